#pragma once

// The scene library's program log into a file of its own for one test; the lines read back as
// text.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "KoltaTestBytes.h"
#include "Mox_LogFileEx.h"
#include "Mox_Platform.h"
#include "core/KafProgramLog.h"

class CapturedLog {
public:
    explicit CapturedLog(const std::string& name, int level = 2, int mode = 1)
        : m_path(std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()) + ".log")) {
        std::filesystem::remove(m_path);
        m_log.SetLogFileName(m_path.wstring().c_str());
        m_log.PrintLogType(mode);
        m_log.PrintLogLevel(level);
        kafSetProgramLog(&m_log);
    }
    ~CapturedLog() {
        kafSetProgramLog(nullptr);
        m_log.Close();
        std::filesystem::remove(m_path);
    }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;
    std::wstring Text() {
        m_log.Flush();
        const koltatest::Bytes bytes = koltatest::ReadFile(m_path.string());
        std::u16string units;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
        return Mox_Platform::Utf16ToWString(units);
    }
    Mox_LogFileEx& Log() { return m_log; }

private:
    std::filesystem::path m_path;
    Mox_LogFileEx m_log;
};
