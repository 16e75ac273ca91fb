#include "Mox_FileCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Why a file of that mode is not a regular file; null for a regular one.
const char* NotRegularReason(mode_t mode) {
    if (S_ISREG(mode)) return nullptr;
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a named pipe (FIFO), not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

std::string FileReason(const std::string& path, const char* why) {
    return (path.empty() ? std::string("(no file name)") : path) + ": " + why;
}

}  // namespace

int Mox_FileCheck::OpenRegularFile(const std::string& path, std::string& error) {
    error.clear();
    if (path.empty()) {
        error = FileReason(path, "no file given");
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A socket does not open at all: its kind says more than ENXIO. errno stays the open's.
        const int openError = errno;
        struct stat info {};
        const char* why = ::stat(path.c_str(), &info) == 0 ? NotRegularReason(info.st_mode) : nullptr;
        error = FileReason(path, why ? why : std::strerror(openError));
        errno = openError;
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = FileReason(path, std::strerror(errno));
        ::close(fd);
        return -1;
    }
    if (const char* why = NotRegularReason(info.st_mode)) {
        error = FileReason(path, why);
        ::close(fd);
        return -1;
    }
    // Reads of a regular file block as they should.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error = FileReason(path, std::strerror(errno));
        ::close(fd);
        return -1;
    }
    return fd;
}

std::FILE* Mox_FileCheck::OpenRegularStream(const std::string& path, std::string& error) {
    const int fd = OpenRegularFile(path, error);
    if (fd < 0) return nullptr;
    std::FILE* stream = ::fdopen(fd, "rb");
    if (!stream) {
        error = FileReason(path, std::strerror(errno));
        ::close(fd);
    }
    return stream;
}

bool Mox_FileCheck::IsRegularFile(const std::string& path, std::string& error) {
    const int fd = OpenRegularFile(path, error);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool Mox_FileCheck::CanWriteFile(const std::string& path, std::string& error) {
    error.clear();
    if (path.empty()) {
        error = FileReason(path, "no file given");
        return false;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return true;
        error = FileReason(path, std::strerror(errno));
        return false;
    }
    if (const char* why = NotRegularReason(info.st_mode)) {
        error = FileReason(path, why);
        return false;
    }
    return true;
}

bool Mox_FileCheck::SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}
