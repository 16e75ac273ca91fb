#include "EngineModule.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include "KoltaConfigPaths.h"

namespace katrelon {

std::string EngineLibraryPath() {
    const char* configured = std::getenv("KATRELON_ENGINE");
    if (configured && *configured) return configured;
    const std::filesystem::path folder = kolta::config::GetProgramFolder();
    // Installed, the library is in the lib folder beside the program's bin folder.
    const std::filesystem::path installed = folder.parent_path() / "lib" / "libkaTrelon.so";
    std::error_code ec;
    if (!std::filesystem::exists(folder / "libkaTrelon.so", ec) && std::filesystem::exists(installed, ec))
        return installed.string();
    return (folder / "libkaTrelon.so").string();
}

bool LoadEngine(const std::string& path, EngineModule& engine) {
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return false;
    engine.init = reinterpret_cast<InitDtkAPIFn>(dlsym(module, "initDtkAPI"));
    engine.execute = reinterpret_cast<ExecuteExFn>(dlsym(module, "executeEx"));
    engine.close = reinterpret_cast<CloseAPIFn>(dlsym(module, "closeAPI"));
    return engine.init && engine.execute && engine.close;
}

}  // namespace katrelon
