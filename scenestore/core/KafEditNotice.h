#pragma once

// Told when a mouse edit of a kit has changed what a save writes into the model (a clip plane
// or a magnetic line dragged to a new place): the viewer marks its document changed, as it does
// for the scene operations' changes. Null tells nobody.

#include "SceneStoreExport.h"

using KafEditNotice = void (*)();

SCENESTORE_API KafEditNotice& kafEditNotice();
// Calls the notice when one is installed.
SCENESTORE_API void kafNoticeEdit();
