#pragma once

// Small model files written with the model library's own writer: an assembly of coloured
// boxes, for the tests that open files through the scene document.

#include <cstdint>
#include <string>

namespace kafmodel {

// Placement IDs of the assembly's instances below its top prototype "Top": the part "Red"
// (a red box of half size 1) placed twice, at x = -3 and x = +3, and the part "Green" (a green
// box) placed once at y = +3.
struct Assembly {
    std::uint32_t redLeft = 0;
    std::uint32_t redRight = 0;
    std::uint32_t green = 0;
};

// Where the instances stand: the x of each red box and the y of the green one.
struct Layout {
    float redLeftX = -3.0f;
    float redRightX = 3.0f;
    float greenY = 3.0f;
};

// Writes the assembly as one KAF file; a non-empty password protects it. False on failure.
bool WriteAssembly(const std::wstring& file, Assembly& out, const std::wstring& password = L"",
                   const Layout& layout = Layout());

// Writes a chain of `depth` prototypes P1 .. P<depth>, each placing the next one unit further
// along x (the generated chain of ModelCore's tests), with a red box of half size 1 on the part
// at its end, so that the box stands at x = depth - 1. False on failure.
bool WriteChain(const std::wstring& file, std::uint32_t depth);

// Writes an assembly of `levels` levels below the top "Top": each level's prototype places the
// next `copies` times, the last places the part "Box" (a red box of half size 1), so that the
// box has copies^levels placement paths, all of shared prototypes. False on failure.
bool WriteFanOut(const std::wstring& file, std::uint32_t levels, std::uint32_t copies);

}  // namespace kafmodel
