#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

// The bounds of one download task: how often and how long it is tried, how long a peer may
// keep it waiting, how large a response header and the file may grow, and how much room it
// leaves in the download folder.
struct FetchLimits {
    int attempts = 5;                                    // downloads before the task is given up
    std::chrono::milliseconds retryDelay{10000};         // pause between two attempts
    std::chrono::milliseconds connectTimeout{10000};     // for one connection
    std::chrono::milliseconds receiveTimeout{30000};     // longest silence of the server
    std::chrono::milliseconds taskTime{30 * 60 * 1000};  // all attempts and pauses of a task
    std::size_t headerLimit = 16384;                     // bytes of one response header
    int redirects = 5;                                   // to other http:// addresses, followed
    std::int64_t maxFileSize = std::int64_t(16) << 30;   // the largest file a task takes
    std::uint64_t keepFree = std::uint64_t(64) << 20;    // bytes the download leaves free
    // The rate floor: a body that brings fewer than stallBytes in any stallTime (1 kB/s over
    // 30 s) has stalled, and the task ends; a response header is to be whole within
    // receiveTimeout, and one that is still coming then is not asked for again.
    std::chrono::milliseconds stallTime{30000};
    std::int64_t stallBytes = 30000;
    // The free bytes of the download folder; null asks the file system (statvfs).
    bool (*freeSpace)(const char* folder, std::uint64_t& bytes) = nullptr;
};
