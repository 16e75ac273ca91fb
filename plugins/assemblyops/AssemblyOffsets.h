#pragma once

// The rules of the quick-assembly dialog's typed values: the user offsets (position in model
// units, angles in degrees), their spin steps, and whether a reference lies on the assembly
// instance.

#include <Inventor/SbLinear.h>

#include <string>
#include <vector>

#include "AssemblyOpsExport.h"

namespace assemblyops {

constexpr float kMaxPositionOffset = 1000000;

// The six offset texts, X, Y, Z each; reading may rewrite them.
struct OffsetTexts {
    std::wstring position[3];
    std::wstring angle[3];
};

// Reads the offsets. Texts that are no plain numbers give zero offsets and their message (a bad
// position leaves both zero, a bad angle keeps the position). A position beyond +-1000000 is held
// there, an angle beyond +-360 loses whole turns towards zero; both are written back with two
// decimals. The messages to show, in order, go to messages.
ASSEMBLYOPS_API void ReadOffsets(OffsetTexts& texts, SbVec3f& position, SbVec3f& angle,
                                 std::vector<std::wstring>& messages);
// One spin of an offset edit: +step for a delta of 0 or less, -step above, with two decimals.
ASSEMBLYOPS_API std::wstring SpinOffset(const std::wstring& text, int delta, double step);
// True when the placement path names the instance or something below it, comparing whole
// "|"-separated pieces ("PATH|0|1a" is not below "PATH|0|1").
ASSEMBLYOPS_API bool PathIsOnInstance(const std::wstring& path, const std::wstring& instance);

}  // namespace assemblyops
