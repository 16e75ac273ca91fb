#include "Mox_KAFLog.h"

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "Mox_File.h"
#include "Mox_FileCheck.h"
#include "Mox_Platform.h"
#include "Mox_Utility.h"

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s) {
    const char* ws = " \t\r\n";
    const std::size_t b = s.find_first_not_of(ws);
    if (b == std::string::npos) return std::string();
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// The INI text as narrow text: UTF-16LE files (with BOM) are narrowed, a UTF-8 BOM is dropped.
std::string LoadIniText(const std::string& path, bool& found) {
    std::string special;
    found = Mox_FileCheck::IsRegularFile(path, special);
    if (!found) return std::string();
    std::ifstream in(path, std::ios::binary);
    found = static_cast<bool>(in);
    if (!found) return std::string();
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (raw.size() >= 2 && static_cast<unsigned char>(raw[0]) == 0xFF &&
        static_cast<unsigned char>(raw[1]) == 0xFE) {
        std::u16string units;
        for (std::size_t i = 2; i + 1 < raw.size(); i += 2)
            units.push_back(static_cast<char16_t>(static_cast<unsigned char>(raw[i]) |
                                                  (static_cast<unsigned char>(raw[i + 1]) << 8)));
        return Mox_Platform::WStringToString(Mox_Platform::Utf16ToWString(units));
    }
    if (raw.compare(0, 3, "\xEF\xBB\xBF") == 0) raw.erase(0, 3);
    return raw;
}

// An integer as the profile reader takes it: optional sign, leading digits, else 0.
int ParseProfileInt(const std::string& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    long long n = 0;
    for (; i < value.size() && std::isdigit(static_cast<unsigned char>(value[i])); ++i) {
        n = n * 10 + (value[i] - '0');
        if (n > 0x7FFFFFFF) n = 0x7FFFFFFF;
    }
    return static_cast<int>(negative ? -n : n);
}

}  // namespace

Mox_KAFLog::Mox_KAFLog() : m_log(std::wstring(), Mox_LogFileEx::LOG_MONTH) {}

KAFLog Mox_KAFLog::ReadSwitches(const std::string& iniPath) {
    KAFLog sw{0, 0, 0, 0, 0, 0};
    bool found = false;
    const std::string text = LoadIniText(iniPath, found);
    if (!found) return sw;
    std::uint8_t* fields[6] = {&sw.LogOutput,  &sw.Prototype, &sw.Body,
                               &sw.PMIAndView, &sw.Mesh,      &sw.MetaData};
    const char* keys[6] = {"logoutput", "prototype", "body", "pmiandview", "mesh", "metadata"};
    bool seen[6] = {};
    bool inSection = false;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string::npos) eol = text.size();
        const std::string line = Trim(text.substr(pos, eol - pos));
        pos = eol + 1;
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            inSection =
                close != std::string::npos && Lower(Trim(line.substr(1, close - 1))) == "kafloglevelparam";
            continue;
        }
        const std::size_t eq = line.find('=');
        if (!inSection || eq == std::string::npos) continue;
        const std::string key = Lower(Trim(line.substr(0, eq)));
        for (int k = 0; k < 6; ++k) {
            if (key != keys[k] || seen[k]) continue;  // the first entry of a key counts
            seen[k] = true;
            *fields[k] = ParseProfileInt(Trim(line.substr(eq + 1))) != 0 ? 1 : 0;
        }
    }
    return sw;
}

std::string Mox_KAFLog::SwitchesFilePath() {
    const std::string folder = Mox_Platform::ProgramFolder();
    if (folder.empty()) return "KAFLog.ini";
    return (std::filesystem::path(folder) / "KAFLog.ini").string();
}

std::wstring Mox_KAFLog::ModelLogPath(const std::wstring& targetPath, const std::wstring& cadFileName) {
    const std::wstring folder = Mox_Platform::PathFolder(targetPath);
    // The CAD file name comes from the file being saved: it must not lead out of the folder.
    const std::wstring base = cadFileName.empty() ? std::wstring() : Mox_Utility::SafeBaseName(cadFileName);
    return folder + base + L"_KAF.log";
}

void Mox_KAFLog::InitKAFLog(int printType, int printLevel, const std::wstring& targetPath,
                            const Mox_File* block) {
    m_switches = ReadSwitches(m_iniPath.empty() ? SwitchesFilePath() : m_iniPath);
    if (!block) return;
    const std::wstring path = ModelLogPath(targetPath, block->GetCADFileName());
    // A log this document still holds open from an earlier save is appended to, not replaced.
    if (!(m_log.IsOpen() && m_log.GetFileName() == path)) {
        std::error_code ec;
        std::filesystem::remove(Mox_Platform::WStringToPath(path), ec);
    }
    m_log.SetLogFileName(path.c_str());
    m_log.PrintLogType(printType);
    m_log.PrintLogLevel(printLevel);
}
