#pragma once

// The string table: user-interface texts by string id, one table per language (Chinese and
// English), chosen at start-up from the language setting. The texts live in data files, one per
// subject and language (strings/zh/<subject>.txt, strings/en/<subject>.txt), built into the library;
// plug-ins and other libraries add their own sections at run time.
//
// Section format, one entry a line:   62202 "前视图"
// The text is UTF-8 in double quotes with the escapes \n, \t, \" and \\; blank lines and lines that
// start with # are ignored.

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "KoltaPlatformExport.h"
#include "PlatformTypes.h"

enum class UiLanguage { Chinese, English };

class KOLTAPLATFORM_API CStringTable {
public:
    // The language setting: 0 is Chinese, every other value English.
    static UiLanguage LanguageFromSetting(int strLanguage);
    static void SetLanguage(UiLanguage language);
    static UiLanguage GetLanguage();  // Chinese until set

    // The text of the current language. An id that table lacks falls back to the other table, as a
    // resource chain does; false and an empty text when neither has it.
    static bool LoadString(UINT id, std::wstring& text);
    static std::wstring LoadString(UINT id);

    // The text of one table only.
    static bool Find(UiLanguage language, UINT id, std::wstring& text);
    static std::size_t Count(UiLanguage language);

    // Adds a section. All or nothing: a malformed line, an id above 65535, text that is not UTF-8 or
    // an id the table already holds with a different text rejects the whole section (false, with the
    // reason in `error`).
    static bool AddSection(UiLanguage language, std::string_view section, std::string* error = nullptr);

    // Problems met while loading the built-in sections (none in a sound build).
    static std::vector<std::string> BuiltInErrors();
};

namespace kolta::platform {
// The current language's text of id for a widget (CStringTable::LoadString as a QString).
KOLTAPLATFORM_API QString Text(UINT id);
// A text written in the code in both languages: the one of the current language, from UTF-8
// for a widget, or the wide argument itself (literals, which outlive every use).
KOLTAPLATFORM_API QString Text(const char* chinese, const char* english);
KOLTAPLATFORM_API const wchar_t* Text(const wchar_t* chinese, const wchar_t* english);
}  // namespace kolta::platform
