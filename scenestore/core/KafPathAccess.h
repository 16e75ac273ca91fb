#pragma once

#include <Inventor/SoFullPath.h>

// Full length and nodes of a path, hidden kit parts included. Coin reads these through its
// SoFullPath view of a plain SoPath (a class without members of its own), which the vptr check
// of the sanitizer would report as a bad downcast.
__attribute__((no_sanitize("vptr"))) inline int kafFullLength(const SoPath* path) {
    return path ? static_cast<const SoFullPath*>(path)->getLength() : 0;
}

__attribute__((no_sanitize("vptr"))) inline SoNode* kafFullTail(const SoPath* path) {
    return path && kafFullLength(path) > 0 ? static_cast<const SoFullPath*>(path)->getTail() : nullptr;
}

// The full view of a path, for the calls that take one.
__attribute__((no_sanitize("vptr"))) inline SoFullPath* kafAsFull(SoPath* path) {
    return static_cast<SoFullPath*>(path);
}
__attribute__((no_sanitize("vptr"))) inline const SoFullPath* kafAsFull(const SoPath* path) {
    return static_cast<const SoFullPath*>(path);
}

// For functions that call SoFullPath members on plain paths (see above).
#define KAF_FULL_PATH_ACCESS __attribute__((no_sanitize("vptr")))
