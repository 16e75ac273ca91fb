#pragma once

// The texts of the KAF properties tool, in Chinese and English. The tool links only the model
// library and Qt, so its few texts live here rather than in the viewer's string tables.

#include <QString>

enum class KafTextLanguage { Chinese, English };

enum class KafText {
    PageTitle,
    WindowTitle,  // %1: the file name
    NameLabel,
    TypeLabel,
    ValueLabel,
    UnitsLabel,
    ListLabel,
    Add,
    Modify,
    Delete,
    TypeYesNo,
    TypeInteger,
    TypeReal,
    TypeText,
    ColumnName,
    ColumnType,
    ColumnValue,
    ColumnUnits,
    Ok,
    Cancel,
    Apply,
    FileMissing,
    NotKaf,
    NeedPassword,
    NewerVersion,
    LoadFailed,
    NoPrototype,
    ReadOnly,
    SaveFailed,
    NotInteger,
    NotReal,
    NotYesNo,
};

// The desktop's language: Chinese when the locale of messages (LC_ALL, else LC_MESSAGES, else
// LANG) starts with zh, else English.
KafTextLanguage KafLanguageFromLocale();
void SetKafTextLanguage(KafTextLanguage language);
KafTextLanguage GetKafTextLanguage();

// The text in the current language; control texts keep their "&" mnemonic.
QString KafString(KafText text);
