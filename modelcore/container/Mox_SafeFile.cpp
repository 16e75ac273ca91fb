#include "Mox_SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

struct Mox_SafeFileP {
    std::string target;
    std::string temp;  // empty when no temporary file is held
    int fd = -1;
    bool failed = false;  // a write or close failed
    bool synced = false;
};

namespace {

const std::string kNoPath;

bool WriteAll(int fd, const unsigned char* p, std::size_t left) {
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// The process's file-creation mask, read without changing it (umask() would, for a moment,
// for every thread).
mode_t CurrentUmask() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    unsigned mask = 022;
    if (status) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
        }
        std::fclose(status);
    }
    return static_cast<mode_t>(mask);
}

// mkstemp makes private files; the written file gets the mode of the file it replaces, or
// that of a newly created file.
mode_t NewFileMode(const std::string& target) {
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    return 0666 & ~CurrentUmask();
}

}  // namespace

bool Mox_SafeFile::WriteReplacing(const std::string& target, const void* bytes, std::size_t size) {
    Mox_SafeFile file;
    return file.Open(target) && file.Write(bytes, size) && file.Commit();
}

Mox_SafeFile::Mox_SafeFile() : m_p(std::make_unique<Mox_SafeFileP>()) {}

Mox_SafeFile::~Mox_SafeFile() {
    if (m_p) Abandon();
}

Mox_SafeFile::Mox_SafeFile(Mox_SafeFile&&) noexcept = default;
Mox_SafeFile& Mox_SafeFile::operator=(Mox_SafeFile&& other) noexcept {
    if (this != &other) {
        if (m_p) Abandon();
        m_p = std::move(other.m_p);
    }
    return *this;
}

bool Mox_SafeFile::Open(const std::string& target) {
    namespace fs = std::filesystem;
    if (!m_p) m_p = std::make_unique<Mox_SafeFileP>();
    Abandon();
    const fs::path path(target);
    if (path.filename().empty()) return false;
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    if (::fchmod(fd, NewFileMode(target)) != 0) {
        ::close(fd);
        ::unlink(pattern.c_str());
        return false;
    }
    m_p->target = target;
    m_p->temp = pattern;
    m_p->fd = fd;
    return true;
}

bool Mox_SafeFile::IsOpen() const {
    return m_p && !m_p->temp.empty();
}

const std::string& Mox_SafeFile::Target() const {
    return m_p ? m_p->target : kNoPath;
}

const std::string& Mox_SafeFile::TempPath() const {
    return m_p ? m_p->temp : kNoPath;
}

bool Mox_SafeFile::Write(const void* bytes, std::size_t size) {
    if (!IsOpen() || m_p->fd < 0 || m_p->failed) return false;
    m_p->synced = false;
    if (!WriteAll(m_p->fd, static_cast<const unsigned char*>(bytes), size)) m_p->failed = true;
    return !m_p->failed;
}

bool Mox_SafeFile::Close() {
    if (!IsOpen()) return false;
    if (m_p->fd >= 0 && ::close(m_p->fd) != 0) m_p->failed = true;
    m_p->fd = -1;
    return !m_p->failed;
}

bool Mox_SafeFile::Sync() {
    if (!IsOpen() || m_p->failed) return false;
    if (m_p->fd >= 0) {
        m_p->synced = ::fsync(m_p->fd) == 0;
    } else {
        const int fd = ::open(m_p->temp.c_str(), O_RDONLY | O_CLOEXEC);
        m_p->synced = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
    }
    return m_p->synced;
}

bool Mox_SafeFile::Finish(bool replace) {
    if (!IsOpen()) return false;
    bool ok = (m_p->synced || Sync()) && Close();
    if (ok && replace) {
        ok = std::rename(m_p->temp.c_str(), m_p->target.c_str()) == 0;
        if (ok) m_p->temp.clear();
    } else if (ok) {
        ok = ::link(m_p->temp.c_str(), m_p->target.c_str()) == 0;
    }
    Abandon();
    return ok;
}

bool Mox_SafeFile::Commit() {
    return Finish(true);
}

bool Mox_SafeFile::CommitNew() {
    return Finish(false);
}

void Mox_SafeFile::Abandon() {
    if (!m_p) return;
    if (m_p->fd >= 0) ::close(m_p->fd);
    if (!m_p->temp.empty()) ::unlink(m_p->temp.c_str());
    *m_p = Mox_SafeFileP();
}
