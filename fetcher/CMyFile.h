#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Local-file tests and opens of the download folder. Opens never follow a symbolic link and
// never wait on a named pipe.
class CMyFile {
public:
    virtual ~CMyFile() = default;
    // True when path is there and is not a folder.
    bool Exists(const std::string& path) const;
    // Its size in bytes; 0 when it is not there.
    std::int64_t GetSize(const std::string& path) const;
    // A regular file opened for reading and writing, made (mode 0600) when missing; null
    // when path is a link or anything but a regular file.
    std::FILE* OpenForUpdate(const std::string& path) const;
    // A regular file opened for reading, or null.
    std::FILE* OpenForRead(const std::string& path) const;
};

// Closes a C stream with its owner.
struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file) std::fclose(file);
    }
};
