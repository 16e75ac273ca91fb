#include "Mox_LogFileEx.h"

#include <cerrno>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <system_error>
#include <vector>

#include "Mox_Platform.h"

namespace {

constexpr std::size_t kLineUnits = 772;
constexpr std::size_t kFolderUnits = 260;

std::wstring CutUnits(const std::wstring& text, std::size_t maxUnits) {
    std::size_t units = 0, i = 0;
    for (; i < text.size(); ++i) {
        const std::size_t w = static_cast<std::uint32_t>(text[i]) >= 0x10000 ? 2 : 1;
        if (units + w > maxUnits) break;
        units += w;
    }
    return text.substr(0, i);
}

}  // namespace

Mox_LogFileEx::Mox_LogFileEx() : Mox_LogFileEx(std::wstring(), LOG_MONTH) {}

Mox_LogFileEx::Mox_LogFileEx(const std::wstring& folderPath, LOG_TYPE type)
    : CLogFile(L"KAFLog.log"), m_logType(type) {
    SetPath(folderPath);
}

Mox_LogFileEx::~Mox_LogFileEx() = default;

void Mox_LogFileEx::SetPath(const std::wstring& folderPath) {
    if (folderPath.empty()) return;
    namespace fs = std::filesystem;
    const fs::path dir = Mox_Platform::WStringToPath(folderPath);
    std::error_code ec;
    if (fs::is_directory(dir, ec) || fs::create_directories(dir, ec)) {
        const fs::path full = fs::absolute(dir, ec);
        m_folder = CutUnits(Mox_Platform::PathToWString(ec ? dir : full), kFolderUnits - 1);
        m_hasFolder = true;
        return;
    }
    // A library shows no dialog: the failure goes to stderr and dated logging stays off.
    const int code = ec ? ec.value() : errno;
    std::fprintf(stderr, "Class LogFileEx: %s Create Fail. Exit Now! Error ID :%d\n",
                 Mox_Platform::WStringToPath(folderPath).c_str(), code);
}

void Mox_LogFileEx::SetLogFileName(const wchar_t* name) {
    Lock();
    Close();
    m_logFileName = name ? CutUnits(name, kFolderUnits - 1) : std::wstring();
    Unlock();
}

std::wstring Mox_LogFileEx::DateText() const {
    std::tm t{};
    if (!Mox_Platform::LocalTime(t)) return std::wstring();
    const char* format = m_logType == LOG_YEAR ? "%Y" : m_logType == LOG_MONTH ? "%Y-%m" : "%Y%m%d";
    char text[16] = {};
    std::strftime(text, sizeof text, format, &t);
    return Mox_Platform::StringToWString(text);
}

void Mox_LogFileEx::Log(const std::wstring& text, int level) {
    if (m_printType == 0 || level > m_printLevel) return;
    Lock();
    const std::wstring date = DateText();
    if (!m_logFileName.empty() && m_logFileName != GetFileName()) {
        TakeFileName(m_logFileName);
        Close();
    } else if (date != m_currentDate) {
        if (!m_logFileName.empty()) {
            TakeFileName(m_logFileName);
        } else if (m_hasFolder) {
            TakeFileName(Mox_Platform::PathToWString(Mox_Platform::WStringToPath(m_folder) /
                                                     Mox_Platform::WStringToPath(date + L".log")));
        }
        m_currentDate = date;
        Close();
    }
    // Without a fixed name or a folder there is nowhere to write.
    if ((m_logFileName.empty() && !m_hasFolder) || !OpenFile()) {
        Unlock();
        return;
    }
    WriteLog(text.c_str(), text.size());
    if (m_printType == 2) Flush();
    Unlock();
}

void Mox_LogFileEx::Log0(const std::wstring& text) {
    Lock();
    const int saved = m_printType;
    const int savedLevel = m_printLevel;
    m_printType = 2;
    if (m_printLevel < 0) m_printLevel = 0;
    Log(text, 0);
    m_printType = saved;
    m_printLevel = savedLevel;
    Unlock();
}

std::wstring Mox_LogFileEx::FormatV(const wchar_t* format, std::va_list args) {
    if (!format) return std::wstring();
    std::vector<wchar_t> buffer(kLineUnits);
    for (;;) {
        std::va_list copy;
        va_copy(copy, args);
        const int n = std::vswprintf(buffer.data(), buffer.size(), format, copy);
        va_end(copy);
        if (n >= 0) return CutUnits(std::wstring(buffer.data(), static_cast<std::size_t>(n)), kLineUnits - 1);
        if (buffer.size() >= 65536) return std::wstring();
        buffer.resize(buffer.size() * 4);
    }
}

std::wstring Mox_LogFileEx::Format(const wchar_t* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::wstring text = FormatV(format, args);
    va_end(args);
    return text;
}
