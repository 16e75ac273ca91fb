#pragma once

#include <cstddef>
#include <mutex>
#include <string>

#include "ModelCoreExport.h"

// A UTF-16LE log file with a byte-order mark; each line "#-HH:MM:SS-# text" CR LF.
// One line is written at a time under the object's lock.
class MODELCORE_API CLogFile {
public:
    CLogFile();
    explicit CLogFile(const std::wstring& fileName);
    virtual ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    const std::wstring& GetFileName() const { return m_fileName; }
    bool IsOpen() const { return m_fd >= 0; }
    // Closes the file and takes the new name (at most 279 units).
    void SetFileName(const std::wstring& name);
    // Writes one line of `length` units of text when the file is open.
    virtual void WriteLog(const wchar_t* text, std::size_t length);
    void Flush();
    virtual void Close();
    // Opens the file when needed and writes the text as one line.
    void Log(const std::wstring& text);

protected:
    bool OpenFile();
    std::size_t Write(const void* bytes, std::size_t count);
    void Lock() { m_lock.lock(); }
    void Unlock() { m_lock.unlock(); }
    void TakeFileName(const std::wstring& name);

    static constexpr std::size_t kFileNameUnits = 280;

private:
    std::recursive_mutex m_lock;
    std::wstring m_fileName;
    int m_fd = -1;
};
