#pragma once

// Why the system refused to write a file, in the interface's words.

#include <string>

#include "KoltaPlatformExport.h"

namespace kolta::platform {
// The reason of a refused write (an errno: ENOSPC, EACCES, EROFS, ENOENT, EISDIR, ...); the
// system's own text for an errno without words of ours.
KOLTAPLATFORM_API std::wstring WriteFailureReason(int error);
}  // namespace kolta::platform
