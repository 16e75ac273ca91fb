#pragma once

#include <cstdarg>
#include <string>

#include "LogFile.h"

// The model log: one dated file a year, month or day in a folder, or one fixed file.
class MODELCORE_API Mox_LogFileEx : public CLogFile {
public:
    enum LOG_TYPE { LOG_YEAR = 0, LOG_MONTH = 1, LOG_DAY = 2 };

    Mox_LogFileEx();
    Mox_LogFileEx(const std::wstring& folderPath, LOG_TYPE type);
    ~Mox_LogFileEx() override;

    // The folder of the dated files, null when unset.
    const wchar_t* GetPath() const { return m_hasFolder ? m_folder.c_str() : nullptr; }
    // Closes the file; a null name clears the fixed log file name.
    void SetLogFileName(const wchar_t* name);
    const std::wstring& GetLogFileName() const { return m_logFileName; }
    void PrintLogType(int n) { m_printType = n < 0 ? 0 : n; }
    void PrintLogLevel(int n) { m_printLevel = n < 0 ? 0 : n; }
    int GetPrintType() const { return m_printType; }
    int GetPrintLevel() const { return m_printLevel; }

    // Writes a line unless the print type is 0 or the level is above the print level.
    void Log(const std::wstring& text, int level);
    // Writes the line at level 0, flushed, whatever the print type.
    void Log0(const std::wstring& text);

    // Formats one log line into 772 UTF-16 units the way the writers do (vswprintf:
    // use %ls for wide texts). The result is cut at 771 units.
    static std::wstring Format(const wchar_t* format, ...);
    static std::wstring FormatV(const wchar_t* format, std::va_list args);

protected:
    void SetPath(const std::wstring& folderPath);

private:
    std::wstring DateText() const;

    std::wstring m_folder;
    bool m_hasFolder = false;
    std::wstring m_currentDate;
    std::wstring m_logFileName;
    LOG_TYPE m_logType = LOG_MONTH;
    int m_printLevel = 0;
    int m_printType = 0;
};
