#pragma once

#include <chrono>
#include <cstddef>

// The bounds of one download task: how often and how long it is tried, how long a peer may
// keep it waiting, and how large a response header may grow.
struct FetchLimits {
    int attempts = 5;                                    // downloads before the task is given up
    std::chrono::milliseconds retryDelay{10000};         // pause between two attempts
    std::chrono::milliseconds connectTimeout{10000};     // for one connection
    std::chrono::milliseconds receiveTimeout{30000};     // longest silence of the server
    std::chrono::milliseconds taskTime{30 * 60 * 1000};  // all attempts and pauses of a task
    std::size_t headerLimit = 16384;                     // bytes of one response header
};
