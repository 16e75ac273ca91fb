#pragma once

// Models with saved views for the views-pane tests, written through the model library from the
// bundled sample (its note and its views "Isometric", usage 3, and "Section at the pin", usage 4,
// both linked to the note): a third view "Front base" (usage 2, looking along -Z, no links), and
// optionally a user clip plane (usage 9) and a second note "Spare note" linked to nothing.

#include <cstdint>
#include <filesystem>

namespace viewsfix {

struct Options {
    bool clipPlaneView = false;
    bool spareNote = false;
    // A magnetic line "Guide line" (a body node with the line as its feature) linked to "Front base".
    bool magneticLine = false;
};

// The node id of the magnetic line, 0 without one.
struct Ids {
    std::uint32_t magneticLine = 0;
};

// Writes the model into file; false on failure.
bool WriteThreeViews(const std::filesystem::path& sample, const std::filesystem::path& file,
                     const Options& options = {}, Ids* ids = nullptr);

}  // namespace viewsfix
