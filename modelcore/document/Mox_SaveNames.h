#pragma once

// The names a Save As starts from.

#include <string>

#include "ModelCoreExport.h"

// True when the name ends in ".kaf" or ".KAF" (other cases are not KAF endings here).
MODELCORE_API bool Mox_HasKafEnding(const std::wstring& name);

// The name proposed for saving a model loaded from the path: the file's name without its
// ".kaf"/".KAF" endings, every other dot as "_", no double quotes ("gear.rev.kaf" gives
// "gear_rev", "part.KAF.kaf" gives "part").
MODELCORE_API std::wstring Mox_DefaultSaveName(const std::wstring& loadPath);
