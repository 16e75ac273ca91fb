#pragma once

#include <filesystem>
#include <string>

#include "KoltaCommonExport.h"

namespace KoltaFileSave {

// Writes bytes to a temporary file beside the target, flushes it to disk and renames it
// over the target, so the old file stays whole when anything fails. The new file keeps
// the mode of the file it replaces (0644 for a new one). False on any failure; no
// temporary file is left behind then.
KOLTACOMMON_API bool SaveReplacing(const std::filesystem::path& target, const std::string& bytes);

}  // namespace KoltaFileSave
