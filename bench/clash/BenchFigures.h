#pragma once

// Time and memory figures of the clash benchmarks.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace benchfig {

using Clock = std::chrono::steady_clock;
inline double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// A figure of /proc/self/status in KiB ("VmHWM:" peak, "VmRSS:" current).
inline long StatusKiB(const char* key) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long value = -1;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0) value = std::atol(line + n);
    std::fclose(f);
    return value;
}

}  // namespace benchfig
