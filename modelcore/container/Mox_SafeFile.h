#pragma once

#include <cstddef>
#include <string>

#include "ModelCoreExport.h"

// Whole-file writes that never leave a half-written target behind.
class MODELCORE_API Mox_SafeFile {
public:
    // Writes the bytes to a new temporary file in the target's folder, flushes it to disk and
    // renames it over the target. The target keeps its mode (a new one gets the umask's).
    // On any failure the temporary file is removed, the old target stays whole and the
    // result is false.
    static bool WriteReplacing(const std::string& target, const void* bytes, std::size_t size);
};
