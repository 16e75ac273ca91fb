#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "ModelCoreExport.h"

// Files the program reads and writes by name. A read opens the path without waiting for a
// partner (O_NONBLOCK, cleared once open, so that a named pipe or a device never blocks the
// caller) and takes only a regular file (a link is followed); error then names the file and
// says why: "<path>: is a folder, not a file", "<path>: is a named pipe (FIFO), not a regular
// file", "... is a device ...", "... is a socket ...", or the system's reason ("No such file or
// directory", ...).
class MODELCORE_API Mox_FileCheck {
public:
    // The open descriptor (O_CLOEXEC), or -1.
    static int OpenRegularFile(const std::string& path, std::string& error);
    // The same as a C stream for reading ("rb"), or null.
    static std::FILE* OpenRegularStream(const std::string& path, std::string& error);
    // The check alone, for readers that open the file themselves (a library, a stream class):
    // the file is opened as above and closed again.
    static bool IsRegularFile(const std::string& path, std::string& error);
    // True when a write may put a file at path: nothing is there, or a regular file (a link is
    // followed); else false with the reason as above. A write never replaces a named pipe, a
    // device, a socket or a folder.
    static bool CanWriteFile(const std::string& path, std::string& error);
    // Whether two stat results are of one file, unchanged between them: the same device, inode,
    // size and modification time.
    static bool SameFile(const struct stat& a, const struct stat& b);
};
