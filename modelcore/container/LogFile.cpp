#include "LogFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "Mox_Platform.h"

namespace {

void AppendUtf16Le(std::string& out, const std::u16string& units) {
    for (char16_t u : units) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
}

// Keeps at most maxUnits UTF-16 units, never splitting a character.
std::wstring CutToUnits(const std::wstring& text, std::size_t maxUnits) {
    std::size_t units = 0, i = 0;
    for (; i < text.size(); ++i) {
        const std::size_t w = static_cast<std::uint32_t>(text[i]) >= 0x10000 ? 2 : 1;
        if (units + w > maxUnits) break;
        units += w;
    }
    return text.substr(0, i);
}

}  // namespace

CLogFile::CLogFile() : CLogFile(L"KAFLog.log") {}

CLogFile::CLogFile(const std::wstring& fileName) {
    TakeFileName(fileName);
}

CLogFile::~CLogFile() {
    CLogFile::Close();
}

void CLogFile::TakeFileName(const std::wstring& name) {
    m_fileName = CutToUnits(name, kFileNameUnits - 1);
}

void CLogFile::SetFileName(const std::wstring& name) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_fileName.clear();
    Close();
    TakeFileName(name);
}

bool CLogFile::OpenFile() {
    if (IsOpen()) return true;
    if (m_fileName.empty()) return false;
    const std::string path = Mox_Platform::WStringToPath(m_fileName).native();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    static const unsigned char kBom[2] = {0xFF, 0xFE};
    if (::pwrite(fd, kBom, sizeof kBom, 0) != static_cast<ssize_t>(sizeof kBom) ||
        ::lseek(fd, 0, SEEK_END) < 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

std::size_t CLogFile::Write(const void* bytes, std::size_t count) {
    if (!IsOpen()) return 0;
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(m_fd, p + done, count - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void CLogFile::WriteLog(const wchar_t* text, std::size_t length) {
    if (!IsOpen()) return;
    std::tm t{};
    char clock[16] = "00:00:00";
    if (Mox_Platform::LocalTime(t))
        std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    std::wstring line = L"#-";
    line += Mox_Platform::StringToWString(clock);
    line += L"-# ";
    if (text) line.append(text, length);
    line += L"\r\n";
    std::string bytes;
    AppendUtf16Le(bytes, Mox_Platform::WStringToUtf16(line));
    Write(bytes.data(), bytes.size());
}

void CLogFile::Flush() {
    if (IsOpen()) ::fdatasync(m_fd);
}

void CLogFile::Close() {
    if (!IsOpen()) return;
    ::close(m_fd);
    m_fd = -1;
}

void CLogFile::Log(const std::wstring& text) {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!OpenFile()) return;
    WriteLog(text.c_str(), text.size());
}
