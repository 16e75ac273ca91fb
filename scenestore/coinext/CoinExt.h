#pragma once

#include "SceneStoreExport.h"

// Registers the scene library's additions to Coin (elements, the filtered bounding-box action,
// SoBrepFaceSet, the screen-space sets and the offset text) with Coin's type system. Call after
// SoDB::init and before the first of them is made or read; further calls do nothing.
// The selection form with the event-action pick filter (SoEventFilterSelection) needs no type.
SCENESTORE_API void initCoinExtClass();
