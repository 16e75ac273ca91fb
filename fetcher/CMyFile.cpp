#include "CMyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opened without waiting for a partner, so that a named pipe in the folder never blocks; a
// regular file then reads and writes as usual.
std::FILE* OpenRegular(const std::string& path, int flags, const char* mode) {
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    struct stat info {};
    const int status = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || status < 0 ||
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, mode);
    if (!file) ::close(fd);
    return file;
}

}  // namespace

bool CMyFile::Exists(const std::string& path) const {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::int64_t CMyFile::GetSize(const std::string& path) const {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    return static_cast<std::int64_t>(info.st_size);
}

std::FILE* CMyFile::OpenForUpdate(const std::string& path) const {
    return OpenRegular(path, O_RDWR | O_CREAT, "r+b");
}

std::FILE* CMyFile::OpenForRead(const std::string& path) const {
    return OpenRegular(path, O_RDONLY, "rb");
}
