#pragma once

// Small model files written with the model library's own writer: an assembly of coloured
// boxes, for the tests that open files through the scene document.

#include <cstdint>
#include <string>

#include "Mox_Types.h"

class Mox_DocumentManager;
class Mox_ProtoType;

namespace kafmodel {

// A prototype in a block of its own with a group root node, as a converter makes it; a top one
// is also a top prototype of the document.
Mox_ProtoType* NewPrototype(Mox_DocumentManager& doc, const std::wstring& name, MoxProtoTypeEnum type,
                            bool top);

// Placement IDs of the assembly's instances below its top prototype "Top": the part "Red"
// (a red box of half size 1) placed twice, at x = -3 and x = +3, and the part "Green" (a green
// box) placed once at y = +3.
struct Assembly {
    std::uint32_t redLeft = 0;
    std::uint32_t redRight = 0;
    std::uint32_t green = 0;
};

// Writes the assembly as one KAF file; a non-empty password protects it. False on failure.
bool WriteAssembly(const std::wstring& file, Assembly& out, const std::wstring& password = L"");

}  // namespace kafmodel
