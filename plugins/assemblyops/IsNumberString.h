#pragma once

#include <string>

#include "AssemblyOpsExport.h"

// True for a plain decimal number as the plug-in's dialogs accept it: digits, a '-' only at
// the start and one '.' after it. The empty text and a lone '-' pass; "+1", ".5", "1e3" do not.
ASSEMBLYOPS_API bool IsNumberString(std::string text);
// The same for wide text (taken as UTF-8 first).
ASSEMBLYOPS_API bool IsNumberString(std::wstring text);
