#pragma once

// The private record of the model display kit, shared by its view and quad code and its mouse
// editing.

#include <Inventor/SbBox3f.h>
#include <Inventor/SbPlane.h>
#include <Inventor/SbVec3f.h>
#include <Inventor/elements/SoLazyElement.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "doc/SoKAF_ModelDisplay.h"

class SoKAF_ModelDisplayP {
public:
    typedef std::pair<SoKAF_ModelDisplay::RecordCB*, void*> Callback;

    explicit SoKAF_ModelDisplayP(SoKAF_ModelDisplay* o) : owner(o) {}

    SoKAF_ModelDisplay* owner;
    // The kit a drag that this kit received edits; referenced while it is another kit.
    SoKAF_ModelDisplay* editTarget = nullptr;
    bool capping = true;
    bool cutting = true;
    bool highlight = false;
    int mouseState = 0;  // 0 idle, 1 pressed on the quad, 2 dragged
    int editFlag = -1;   // -1 none, 0 move along the normal, 1 rotate about an edge
    SbVec3f prePnt{0.0f, 0.0f, 0.0f};
    SbVec3f linePnt1{0.0f, 0.0f, 0.0f};
    SbVec3f linePnt2{0.0f, 0.0f, 0.0f};
    SbPlane plane{SbVec3f(0.0f, 0.0f, 1.0f), 0.0f};
    std::uint32_t pressTime = 0;
    SbBox3f clipBox;  // empty
    bool savedFrameSelection = true;
    std::vector<Callback> recBegin;
    std::vector<Callback> recFinish;
    SbVec3f originPnt{0.0f, 0.0f, 0.0f};
    int savedSelectionFilter = 0;
    bool stateSaved = false;  // the two state flags above hold values to restore
    SoColorPacker packer;     // the translucent fill of the highlight passes
};
