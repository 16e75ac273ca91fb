#pragma once

// Timed whole-process runs of the open benchmarks: a program run to its end with its output
// thrown away, repeated in turns with the program it is compared with, and its median.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace benchprocess {

inline double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Wall time of the program run to its end, or a negative time when it failed; with peakKB, the
// program's peak resident memory in KiB; with waitStatus, how it ended (as wait() tells it).
inline double Run(const std::vector<std::string>& command, long* peakKB = nullptr,
                  int* waitStatus = nullptr) {
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const double t0 = Now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return -1.0;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double seconds = Now() - t0;
    if (peakKB) *peakKB = usage.ru_maxrss;
    if (waitStatus) *waitStatus = status;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1.0;
}

// The median, or a negative time when there is none.
inline double Median(std::vector<double> times) {
    if (times.empty()) return -1.0;
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2.0;
}

// One timed program: its command, the file it writes, its wall times so far.
struct Timed {
    Timed(std::vector<std::string> c, std::string p) : command(std::move(c)), png(std::move(p)) {}
    std::vector<std::string> command;
    std::string png;
    std::vector<double> times;
    bool failed = false;
    void RunOnce() {
        if (failed) return;
        std::filesystem::remove(png);
        const double t = Run(command);
        failed = t < 0.0 || !std::filesystem::exists(png);
        times.push_back(t);
    }
    // The median, or a negative time when a run failed.
    double Median() const { return failed ? -1.0 : benchprocess::Median(times); }
};

// A time for the tables: seconds with two decimals, "failed" for a negative time.
inline std::string Seconds(double t) {
    char text[32];
    if (t < 0.0)
        std::snprintf(text, sizeof text, "failed");
    else
        std::snprintf(text, sizeof text, "%.2f", t);
    return text;
}

// The machine's load averages, for the figures of a shared machine.
inline std::string Load() {
    std::ifstream in("/proc/loadavg");
    double a = 0, b = 0, c = 0;
    in >> a >> b >> c;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", a, b, c);
    return text;
}

// The running program's own path, to start it again in its timed mode.
inline std::string Self(const char* fallback) {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, std::size_t(n)) : std::string(fallback);
}

}  // namespace benchprocess
