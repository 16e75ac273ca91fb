#pragma once

// A three-level assembly built into a scene document for the scene-operation tests. The top
// prototype "Top" places the sub-assembly "Sub" under placement ID 3 and the part "Bolt" under
// 255; "Sub" places the assembly "Mid" under 0x1a and "Bolt" under 4; "Mid" places "Bolt" under
// 255; "Sub" holds one note. The top's root node holds a numbered note (texts "Note"), a group
// node with two more notes, a metadata node, a user view, two clip-plane views and a section line
// (a body holding one model line, its node kit marked as a clip line); the document holds two
// clip planes named "First" and "Second".

#include <cstdint>
#include <memory>
#include <string>

class Mox_DocumentManager;
class SoClipPlane;
class SoKAF_MainDoc;
class SoPath;
class SoSeparator;

class SoKAF_NodeKit;

namespace opsfx {

struct OpsScene {
    SoSeparator* root = nullptr;
    SoKAF_MainDoc* doc = nullptr;
    std::uint32_t noteID = 0;         // node ID of the note directly under the top's root
    std::uint32_t groupedNoteID = 0;  // node ID of the note inside the group node
    std::uint32_t thirdNoteID = 0;    // a third note inside the group node
    std::uint32_t subNoteID = 0;      // a note under the root of "Sub" (placed once, as 3), ID 0x700
    std::uint32_t groupID = 0;
    std::uint32_t metaID = 0;
    std::uint32_t viewID = 0;               // a user view
    std::uint32_t clipViewIDs[2] = {0, 0};  // two clip-plane views
    std::uint32_t clipLineID = 0;           // the section line's node
    std::uint32_t clipLineCurveID = 0;      // the model line of the section line's body
    std::uint32_t magneticLineID = 0;       // with a magnetic line: its node, holding the first note
    SoClipPlane* planes[2] = {nullptr, nullptr};
    int built = -100;

    // Builds the model in memory; with a file, opens that file instead (clip planes are added
    // either way). With magneticLine the top's root also holds a magnetic line that holds the note
    // directly under it.
    explicit OpsScene(const std::wstring& file = L"", bool magneticLine = false);
    ~OpsScene();
    OpsScene(const OpsScene&) = delete;
    OpsScene& operator=(const OpsScene&) = delete;

    // The path from the document to the component a short placement path names (referenced
    // once), or null.
    SoPath* PathTo(const std::string& shortPath) const;
    int Visibility(const std::string& shortPath) const;
    // The node kit of the magnetic line, or null.
    SoKAF_NodeKit* MagneticLineNodeKit() const;
};

}  // namespace opsfx
