#pragma once

#include <string>

#include "KoltaConfigExport.h"

// The configuration library's own user-interface texts (the string table's ids 4800 to
// 5608, in Chinese or English) and the one way it shows a message to the user.
namespace kolta {
namespace config {

enum class TextLanguage { Chinese = 0, English = 1 };

// Text ids of the configuration store.
enum : unsigned {
    kTextWriteConfigError = 4808,
    kTextReadConfigError = 4809,
    kTextNoDefaultConfig = 4810,
    kTextConfigReplaced = 4829,
};

// The language the cache is filled in. Until set: Chinese when the locale variables
// (LC_ALL, LC_MESSAGES, LANG; the first one set) ask for zh, else English.
KOLTACONFIG_API void SetTextLanguage(TextLanguage language);
KOLTACONFIG_API TextLanguage GetTextLanguage();
// The desktop's language by the locale variables alone: Chinese for zh, else English.
KOLTACONFIG_API TextLanguage DesktopLanguage();

// Fills the cache with the texts of the current language; an id already cached keeps
// its first text for the life of the process.
KOLTACONFIG_API void LoadTextCache();
// Empties the cache and fills it again in the current language.
KOLTACONFIG_API void ReloadTextCache();
// The cached text; empty when the id is not cached.
KOLTACONFIG_API std::wstring GetCachedText(unsigned id);

// Shows a text to the user (OK button only). The viewer installs its message box;
// without one the text goes to standard error. A null handler restores that.
using MessageHandler = void (*)(unsigned id, const std::wstring& text);
KOLTACONFIG_API void SetMessageHandler(MessageHandler handler);
KOLTACONFIG_API void ShowCachedText(unsigned id);

}  // namespace config
}  // namespace kolta
