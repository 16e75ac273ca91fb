// A converter engine for the console's tests, steered by the environment:
//   FAKE_ENGINE_INIT      the handle initDtkAPI returns (default 1)
//   FAKE_ENGINE_RESULT    what executeEx returns (default 0)
//   FAKE_ENGINE_PROGRESS  progress calls "kind:value,kind:value,..."
//   FAKE_ENGINE_RECORD    a folder: each call is appended to its "calls" file, and
//                         executeEx copies the task it was given to "task.cfg" and
//                         its path to "task-path"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "KoltaConfigPaths.h"
#include "kaTrelonAPI.h"

namespace fs = std::filesystem;

namespace {

int EnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

void Record(const std::string& line) {
    const char* folder = std::getenv("FAKE_ENGINE_RECORD");
    if (!folder) return;
    std::ofstream(fs::path(folder) / "calls", std::ios::app) << line << '\n';
}

}  // namespace

KATRELON_API std::uint64_t initDtkAPI() {
    Record("initDtkAPI");
    return std::uint64_t(EnvInt("FAKE_ENGINE_INIT", 1));
}

KATRELON_API int executeEx(int reserved1, int reserved2, const wchar_t* taskFile, KaTrelonProgress progress) {
    Record("executeEx " + std::to_string(reserved1) + " " + std::to_string(reserved2));
    std::string taskText;
    kolta::config::WideToUtf8(taskFile, taskText);
    const fs::path task(taskText);
    if (const char* folder = std::getenv("FAKE_ENGINE_RECORD")) {
        std::error_code ec;
        fs::copy_file(task, fs::path(folder) / "task.cfg", fs::copy_options::overwrite_existing, ec);
        std::ofstream(fs::path(folder) / "task-path") << task.string();
    }
    if (const char* calls = std::getenv("FAKE_ENGINE_PROGRESS")) {
        std::istringstream in(calls);
        std::string call;
        while (std::getline(in, call, ',')) {
            const std::size_t colon = call.find(':');
            if (colon == std::string::npos) continue;
            progress(std::atoi(call.substr(0, colon).c_str()), std::atoi(call.substr(colon + 1).c_str()),
                     L"step");
        }
    }
    return EnvInt("FAKE_ENGINE_RESULT", 0);
}

KATRELON_API void closeAPI(int reserved1, int reserved2) {
    Record("closeAPI " + std::to_string(reserved1) + " " + std::to_string(reserved2));
}
