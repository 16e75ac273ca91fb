#include "EngineModule.h"

#include <dlfcn.h>

#include <cstdlib>

#include "KoltaConfigPaths.h"

namespace katrelon {

std::string EngineLibraryPath() {
    const char* configured = std::getenv("KATRELON_ENGINE");
    if (configured && *configured) return configured;
    return (kolta::config::GetProgramFolder() / "libkaTrelon.so").string();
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
