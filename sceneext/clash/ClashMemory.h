#pragma once

#include <functional>

#include "SceneExtExport.h"

// The share of the machine's physical memory still available, which decides whether the clash
// action keeps collected shapes.
namespace SceneExtMemory {

// Available divided by total physical memory; 1 when the figures cannot be read.
SCENEEXT_API double AvailablePhysicalMemoryFraction();
// Replaces the figure's source (tests simulate memory pressure); an empty function puts the
// system's back.
SCENEEXT_API void SetMemoryFractionSource(std::function<double()> source);

}  // namespace SceneExtMemory
