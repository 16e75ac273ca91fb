#pragma once

// The value types of metadata entries as the page names them, and the check of a value
// against its type.

#include <QString>
#include <string>
#include <vector>

#include "KafPropertyTexts.h"
#include "Mox_DocumentTypes.h"

// The text of a type in the type list and the list view; empty for "not set" and unknown codes.
QString MetaDataTypeText(MoxMetaDataValueTypeEnum type);
// The type a text names; MoxMetaDataNotSet for any other text.
MoxMetaDataValueTypeEnum MetaDataTypeOfText(const QString& text);
// The types the type list offers, in its order: text, integer, real, yes or no.
const std::vector<MoxMetaDataValueTypeEnum>& OfferedMetaDataTypes();

// The texts of a yes-or-no value.
extern const wchar_t* const kMetaDataYes;
extern const wchar_t* const kMetaDataNo;

// True when the value suits the type: an integer is an optional sign and decimal digits within
// 64 bits, a real a finite decimal number ("2.5", "-1e3"; a point, never a comma), a yes-or-no
// value "YES" or "NO"; text and "not set" take anything. Numbers are stored without the blanks
// around them (`stored`); on false `problem` names the message to show.
bool CheckMetaDataValue(MoxMetaDataValueTypeEnum type, const std::wstring& value, std::wstring& stored,
                        KafText& problem);
