#pragma once

#include <filesystem>
#include <string>

#include "KoltaConfigExport.h"

// Folders, seed files and text conversions of the configuration library. Paths are
// native (UTF-8 bytes); wide text is std::wstring.
namespace kolta {
namespace config {

// UTF-16/32 text to UTF-8; a null or empty text leaves out unchanged.
KOLTACONFIG_API void WideToUtf8(const wchar_t* text, std::string& out);
// UTF-8 to wide text; an empty text leaves out unchanged.
KOLTACONFIG_API void Utf8ToWide(std::wstring& out, const std::string& text);

// The legacy code page (an iconv name such as "CP936") in which Windows-written narrow
// texts are read when they are not UTF-8. CP936 (GBK) unless set otherwise.
KOLTACONFIG_API void SetLegacyCodePage(const char* codePage);
KOLTACONFIG_API std::string LegacyCodePage();
// Narrow text of a Windows-written file: UTF-8 when it is valid UTF-8, else decoded
// from the legacy code page.
KOLTACONFIG_API std::wstring WindowsTextToWide(const std::string& bytes);
KOLTACONFIG_API bool IsValidUtf8(const std::string& bytes);

// The user guide Help opens, relative to the program's folder: installed, share/doc/kolta beside
// bin/, as in the build tree. The shipped configuration names it as "strHelpAddress".
constexpr const char* kDefaultHelpAddress = "../share/doc/kolta/guide.html";

// The folder of the running program's executable; empty when it cannot be read.
KOLTACONFIG_API std::filesystem::path GetProgramFolder();
// Where the seed files "KoltaConfig.cfg" and "KAFConvertConfig.cfg" are taken from:
// the folder set by SetTemplateFolder; else <program folder>/../share/kolta when it
// holds them (an installed program); else the program folder (the build tree).
KOLTACONFIG_API std::filesystem::path GetTemplateFolder();
// An empty path returns to the search above.
KOLTACONFIG_API void SetTemplateFolder(const std::filesystem::path& folder);

// The user's home folder ($HOME, else the password database); empty when unknown.
KOLTACONFIG_API std::filesystem::path GetHomeFolder();
// $XDG_DOCUMENTS_DIR, else the documents folder of the desktop's user-dirs.dirs, else
// ~/Documents (created when missing); empty when there is no home folder.
KOLTACONFIG_API std::filesystem::path GetDocumentsFolder();
// The documents folder followed by QuorixSoft/Kolta, each level created when missing;
// empty (and nothing created) when there is no documents folder.
KOLTACONFIG_API std::filesystem::path GetKoltaUserFolder();
// The user's "KAFConvertConfig.cfg" in the user folder, seeded from the template when
// missing (never over an existing file); empty when there is no user folder.
KOLTACONFIG_API std::filesystem::path GetConvertConfigPath();
// The conversion-task file the conversion settings edit: the converter's DefaultConfig
// setting when it holds a text, else GetConvertConfigPath (or the template when the
// user's copy could not be made). out is left unchanged when neither exists.
KOLTACONFIG_API void ResolveConvertConfigPath(std::filesystem::path& out);
// The settings file that stands for the converter's registry key
// (~/.config/QuorixSoft/Trelonix.conf, or under $XDG_CONFIG_HOME).
KOLTACONFIG_API std::filesystem::path GetConverterSettingsFile();
// The settings file that stands for the viewer's registry key
// (~/.config/QuorixSoft/Kolta.conf, or under $XDG_CONFIG_HOME); empty without a home.
KOLTACONFIG_API std::filesystem::path GetViewerSettingsFile();

// Copies the seed file to target unless target exists; the copy appears whole or not
// at all. True when target exists afterwards.
KOLTACONFIG_API bool SeedFile(const std::filesystem::path& seed, const std::filesystem::path& target);

}  // namespace config
}  // namespace kolta
