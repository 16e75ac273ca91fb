#pragma once

#include "SceneExtExport.h"

// Registers the scene extension types with Coin's type system. Call once after
// initSceneStoreClass; later calls do nothing.
SCENEEXT_API void initSceneExtClass();
