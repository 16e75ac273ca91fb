#include "KoltaConfigPaths.h"

#include <QSettings>
#include <QString>
#include <QVariant>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

#include "KoltaCodePage.h"
#include "Mox_FileCheck.h"
#include "Mox_Platform.h"
#include "Mox_SafeFile.h"

namespace fs = std::filesystem;

namespace {

std::mutex g_mutex;
std::string g_legacyCodePage = "CP936";
fs::path g_templateFolder;

const char* kConfigSeed = "KoltaConfig.cfg";
const char* kConvertSeed = "KAFConvertConfig.cfg";

fs::path EnvPath(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? fs::path(value) : fs::path();
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

void MakeFolder(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) fs::create_directory(path, ec);
}

bool ReadAll(const fs::path& path, std::string& bytes) {
    std::string special;
    if (!Mox_FileCheck::IsRegularFile(path.string(), special)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

namespace kolta {
namespace config {

void WideToUtf8(const wchar_t* text, std::string& out) {
    if (!text || !*text) return;
    out = Mox_Platform::WStringToString(text);
}

void Utf8ToWide(std::wstring& out, const std::string& text) {
    if (text.empty()) return;
    out = Mox_Platform::StringToWString(text);
}

void SetLegacyCodePage(const char* codePage) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_legacyCodePage = codePage && *codePage ? codePage : "CP936";
}

std::string LegacyCodePage() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_legacyCodePage;
}

bool IsValidUtf8(const std::string& bytes) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        int extra;
        char32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= n) return false;
        for (int k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        static const char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

std::wstring WindowsTextToWide(const std::string& bytes) {
    if (IsValidUtf8(bytes)) return Mox_Platform::StringToWString(bytes);
    return KoltaCodePage::LegacyToWide(bytes, LegacyCodePage().c_str());
}

fs::path GetProgramFolder() {
    return fs::path(Mox_Platform::ProgramFolder());
}

fs::path GetTemplateFolder() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_templateFolder.empty()) return g_templateFolder;
    }
    const fs::path program = GetProgramFolder();
    if (program.empty()) return program;
    const fs::path shared = program.parent_path() / "share" / "kolta";
    if (Exists(shared / kConfigSeed)) return shared;
    return program;
}

void SetTemplateFolder(const fs::path& folder) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_templateFolder = folder;
}

fs::path GetHomeFolder() {
    return fs::path(Mox_Platform::HomeFolder());
}

fs::path GetDocumentsFolder() {
    return fs::path(Mox_Platform::DocumentsFolder());
}

fs::path GetKoltaUserFolder() {
    const fs::path documents = GetDocumentsFolder();
    if (documents.empty()) return documents;
    const fs::path company = documents / "QuorixSoft";
    MakeFolder(company);
    const fs::path user = company / "Kolta";
    MakeFolder(user);
    return user;
}

bool SeedFile(const fs::path& seed, const fs::path& target) {
    if (Exists(target)) return true;
    std::string bytes;
    if (seed.empty() || !ReadAll(seed, bytes)) return false;
    // Written under a private name first; the link then refuses an existing target, so a
    // file that appeared meanwhile is never replaced.
    Mox_SafeFile file;
    const bool ok = file.Open(target.string()) && file.Write(bytes.data(), bytes.size()) && file.CommitNew();
    return ok || Exists(target);
}

fs::path GetConvertConfigPath() {
    const fs::path user = GetKoltaUserFolder();
    if (user.empty()) return user;
    const fs::path path = user / kConvertSeed;
    SeedFile(GetTemplateFolder() / kConvertSeed, path);
    return path;
}

static fs::path ConfigHome() {
    const fs::path base = EnvPath("XDG_CONFIG_HOME");
    if (!base.empty()) return base;
    const fs::path home = GetHomeFolder();
    return home.empty() ? home : home / ".config";
}

fs::path GetConverterSettingsFile() {
    const fs::path base = ConfigHome();
    return base.empty() ? base : base / "QuorixSoft" / "Trelonix.conf";
}

fs::path GetViewerSettingsFile() {
    const fs::path base = ConfigHome();
    return base.empty() ? base : base / "QuorixSoft" / "Kolta.conf";
}

void ResolveConvertConfigPath(fs::path& out) {
    const fs::path settings = GetConverterSettingsFile();
    if (Exists(settings)) {
        QSettings store(QString::fromStdString(settings.string()), QSettings::IniFormat);
        const QVariant value = store.value(QStringLiteral("DefaultConfig"));
        // Only a text counts, used as stored (no expansion of references in it).
        if (value.isValid() && value.type() == QVariant::String && !value.toString().isEmpty()) {
            out = fs::path(value.toString().toStdString());
            return;
        }
    }
    const fs::path user = GetConvertConfigPath();
    if (user.empty()) return;
    out = Exists(user) ? user : GetTemplateFolder() / kConvertSeed;
}

}  // namespace config
}  // namespace kolta
