#include "Mox_SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

#include "Mox_FileCheck.h"

struct Mox_SafeFileP {
    std::string target;
    std::string temp;  // the name the content is written through; empty when no file is held
    int fd = -1;
    bool unnamed = false;  // an O_TMPFILE file: temp is its /proc/self/fd name
    bool failed = false;   // a write or close failed
    bool synced = false;
};

namespace {

const std::string kNoPath;
// Between the target's name and the six random characters of a temporary file's name.
const char kTempMark[] = ".kolta-";
constexpr std::size_t kRandomChars = 6;

std::atomic<bool> g_unnamedFiles{true};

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

// The written file gets the mode of the file it replaces, or that of a newly created file.
mode_t NewFileMode(const std::string& target) {
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    return 0666 & ~CurrentUmask();
}

std::string FdPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// "<folder>/.<name>.kolta-": a temporary file of the target is this and six random characters.
std::string TempPrefix(const std::string& folder, const std::string& name) {
    return folder + "/." + name + kTempMark;
}

bool IsRandomPart(const char* text) {
    std::size_t n = 0;
    for (; text[n]; ++n) {
        const char c = text[n];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return n == kRandomChars;
}

// Links the unnamed file fd into the folder under a new temporary name of the target.
bool LinkUnder(int fd, const std::string& prefix, std::string& linked) {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    const std::string from = FdPath(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        for (std::size_t i = 0; i < kRandomChars; ++i) name.push_back(kChars[random() % (sizeof kChars - 1)]);
        if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            linked = name;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

}  // namespace

void Mox_SafeFile::UseUnnamedFiles(bool use) {
    g_unnamedFiles = use;
}

int Mox_SafeFile::RemoveStaleTemps(const std::string& target) {
    namespace fs = std::filesystem;
    const fs::path path(target);
    const std::string name = path.filename().string();
    if (name.empty()) return 0;
    const std::string folder = path.has_parent_path() ? path.parent_path().string() : std::string(".");
    const std::string lead = "." + name + kTempMark;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    const int dirFd = ::dirfd(dir);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const char* entryName = entry->d_name;
        if (std::string(entryName).compare(0, lead.size(), lead) != 0 ||
            !IsRandomPart(entryName + lead.size()))
            continue;
        // Only a plain file of this user that no writer holds: a save under way keeps its file
        // locked until it is committed, and a process that died holds no lock.
        const int fd = ::openat(dirFd, entryName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held, named;
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, entryName, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == held.st_ino &&
            named.st_dev == held.st_dev && ::unlinkat(dirFd, entryName, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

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
    // A named pipe, a device or a folder at the target is never replaced by a file.
    std::string error;
    if (!Mox_FileCheck::CanWriteFile(target, error)) {
        std::fprintf(stderr, "Kolta: %s\n", error.c_str());
        return false;
    }
    const std::string folder = path.has_parent_path() ? path.parent_path().string() : std::string(".");
    RemoveStaleTemps(target);
    const mode_t mode = NewFileMode(target);

    // A file without a name, linked in at the commit: a crash before it leaves nothing behind.
    // File systems without O_TMPFILE get a named file that the next save removes.
    int fd = -1;
    std::string temp;
    bool unnamed = false;
    if (g_unnamedFiles) {
        fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        if (fd >= 0 && ::access(FdPath(fd).c_str(), F_OK) == 0) {
            temp = FdPath(fd);
            unnamed = true;
        } else if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        temp = TempPrefix(folder, path.filename().string()) + "XXXXXX";
        fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) return false;
    }
    // The lock tells a later save's clean-up that this file is in use.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fchmod(fd, mode) != 0) {
        ::close(fd);
        if (!unnamed) ::unlink(temp.c_str());
        return false;
    }
    m_p->target = target;
    m_p->temp = temp;
    m_p->fd = fd;
    m_p->unnamed = unnamed;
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
    if (m_p->unnamed) {
        // The descriptor is all that holds an unnamed file: it gets its temporary name first.
        std::string linked;
        const std::filesystem::path path(m_p->target);
        const std::string folder = path.has_parent_path() ? path.parent_path().string() : std::string(".");
        if (!LinkUnder(m_p->fd, TempPrefix(folder, path.filename().string()), linked)) {
            m_p->failed = true;
            return false;
        }
        m_p->temp = linked;
        m_p->unnamed = false;
    }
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
    std::string error;
    bool ok = (m_p->synced || Sync()) && !m_p->failed && Mox_FileCheck::CanWriteFile(m_p->target, error);
    if (!error.empty()) std::fprintf(stderr, "Kolta: %s\n", error.c_str());
    if (ok && m_p->unnamed) {
        const std::filesystem::path path(m_p->target);
        const std::string folder = path.has_parent_path() ? path.parent_path().string() : std::string(".");
        if (!replace) {
            // Linked straight to the target, which the link refuses when it exists.
            ok = ::linkat(AT_FDCWD, m_p->temp.c_str(), AT_FDCWD, m_p->target.c_str(), AT_SYMLINK_FOLLOW) == 0;
        } else {
            // A link cannot replace a file: the file gets a temporary name and is renamed over
            // the target, its lock still marking it as in use.
            std::string linked;
            ok = LinkUnder(m_p->fd, TempPrefix(folder, path.filename().string()), linked);
            if (ok && std::rename(linked.c_str(), m_p->target.c_str()) != 0) {
                ::unlink(linked.c_str());
                ok = false;
            }
        }
        // The file was flushed to disk before it got its name.
        ::close(m_p->fd);
        m_p->fd = -1;
    } else if (ok) {
        // A failed close means the data never reached the file.
        ok = Close();
        if (ok && replace) {
            ok = std::rename(m_p->temp.c_str(), m_p->target.c_str()) == 0;
            if (ok) m_p->temp.clear();
        } else if (ok) {
            ok = ::link(m_p->temp.c_str(), m_p->target.c_str()) == 0;
        }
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
    if (!m_p->unnamed && !m_p->temp.empty()) ::unlink(m_p->temp.c_str());
    if (m_p->fd >= 0) ::close(m_p->fd);
    *m_p = Mox_SafeFileP();
}
