#pragma once

#include "SceneStoreExport.h"

// Sets the Coin environment values the scene relies on, keeps five render caches per separator
// and registers the library's types, actions first so that the kit base can bind into them.
// Call once after Coin is initialised; later calls do nothing.
SCENESTORE_API void initSceneStoreClass();
