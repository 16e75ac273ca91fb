#pragma once

#include <string>

#include "kaTrelonAPI.h"

namespace katrelon {

// The engine's entry points, loaded by name at run time and never unloaded.
struct EngineModule {
    InitDtkAPIFn init = nullptr;
    ExecuteExFn execute = nullptr;
    CloseAPIFn close = nullptr;
};

// The engine library: $KATRELON_ENGINE when set, else libkaTrelon.so beside the program
// (or, installed, in the lib folder beside its bin folder).
std::string EngineLibraryPath();

// False when the library cannot be loaded or lacks one of the three functions.
bool LoadEngine(const std::string& path, EngineModule& engine);

}  // namespace katrelon
