#pragma once

// The scene library's program log: one process-wide log object that the scene document makes and
// owns, and that the kits write their build lines into.

#include "SceneStoreExport.h"

class Mox_LogFileEx;

// The program log, null while there is none.
SCENESTORE_API Mox_LogFileEx* kafProgramLog();
// Installs the program log (not owned); null forgets it.
SCENESTORE_API void kafSetProgramLog(Mox_LogFileEx* log);

// An information line of the level: formatted (vswprintf rules, at most 511 characters) and
// written only when the log exists and its level threshold is at least the level.
SCENESTORE_API void kafLogMsg(int level, const wchar_t* format, ...);
// An error line: as a level-0 information line, but written whatever the output mode.
SCENESTORE_API void kafLogErr(const wchar_t* format, ...);
// A level-0 line written with the output mode set to mode for it (then set back).
SCENESTORE_API void kafLogWithMode(int mode, const wchar_t* format, ...);
// True when a line of the level would be written (the log exists, its threshold is high enough):
// loops ask once rather than per line.
SCENESTORE_API bool kafLogWants(int level);
