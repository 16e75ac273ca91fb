#pragma once

#include <string>

#include "Mox_Types.h"
#include "SceneStoreExport.h"

class Mox_DocumentManager;

// A KAF file's model loaded on a thread of its own while the window is built, for the open that
// follows: the open of the same path takes the loaded model while the file is still the one read
// (device, inode, size and modification time), else loads it anew. One file at a time; a second
// Start, or Drop, lets the earlier one go.
namespace KafReadAhead {

SCENESTORE_API void Start(const std::wstring& path);
// The model loaded ahead of this path, with its load's status, or null (none, the file changed
// since); the caller owns it. A load of another path is waited for and let go: the open that
// follows loads alone.
SCENESTORE_API Mox_DocumentManager* Take(const std::wstring& path, MOX_STATUS& status);
// Waits for a load that no open took and frees its model.
SCENESTORE_API void Drop();

}  // namespace KafReadAhead
