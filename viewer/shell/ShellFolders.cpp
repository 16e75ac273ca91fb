#include "ShellFolders.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace fs = std::filesystem;

namespace {

std::mutex g_mutex;
fs::path g_workDir;
pid_t g_workDirOwner = 0;

}  // namespace

namespace kolta {
namespace shell {

fs::path GetTempWorkDir() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_workDirOwner == ::getpid() && !g_workDir.empty()) return g_workDir;
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    std::string pattern = ((ec ? fs::path("/tmp") : temp) / "KoltaWork-XXXXXX").string();
    if (!::mkdtemp(&pattern[0])) {
        std::printf("Cannot create the work folder %s: error %d.\n", pattern.c_str(), errno);
        return fs::path();
    }
    g_workDir = pattern;
    g_workDirOwner = ::getpid();
    return g_workDir;
}

void RemoveTempWorkDir() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_workDirOwner != ::getpid() || g_workDir.empty()) return;
    std::error_code ec;
    fs::remove_all(g_workDir, ec);
    g_workDir.clear();
    g_workDirOwner = 0;
}

}  // namespace shell
}  // namespace kolta
