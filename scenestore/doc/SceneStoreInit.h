#pragma once

#include "SceneStoreExport.h"

// Sets the Coin environment values the scene relies on where they differ. Changing the
// environment is not safe beside threads that read it: a program calls this before it starts
// any (before its QApplication), and the call in initSceneStoreClass then changes nothing.
SCENESTORE_API void setSceneStoreEnvironment();

// Sets the environment as above, keeps five render caches per separator and registers the
// library's types, actions first so that the kit base can bind into them. Call once after Coin
// is initialised; later calls do nothing.
SCENESTORE_API void initSceneStoreClass();
