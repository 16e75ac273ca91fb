#pragma once

// The timed picture programs of the open benchmarks: their size and start-up.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

#include "RenderTest.h"
#include "doc/SceneStoreInit.h"

namespace benchprocess {

constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 600;

// Mesa's software renderer on every core, as a viewer has it (the drawing tests may ask for one
// thread), an offscreen GL context and the scene types; false without a display.
inline bool StartPictureProgram() {
    if (!std::getenv("LP_NUM_THREADS"))
        setenv("LP_NUM_THREADS", std::to_string(std::max(1u, std::thread::hardware_concurrency())).c_str(),
               1);
    if (!rendertest::InitOffscreenRendering()) return false;
    initSceneStoreClass();
    return true;
}

}  // namespace benchprocess
