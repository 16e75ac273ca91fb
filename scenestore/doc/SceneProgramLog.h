#pragma once

#include <string>

#include "SceneStoreExport.h"

class Mox_LogFileEx;

// The scene library's program log: one process-wide log object, not owned here; null until the
// scene document hands one in. Kits write through the helpers, which do nothing without a log.
SCENESTORE_API Mox_LogFileEx* sceneProgramLog();
SCENESTORE_API void setSceneProgramLog(Mox_LogFileEx* log);
// An error line, written whatever the log's output mode.
SCENESTORE_API void sceneLogError(const std::wstring& text);
// Whether a line of the level would be written.
SCENESTORE_API bool sceneLogWants(int level);
SCENESTORE_API void sceneLog(const std::wstring& text, int level);
