#pragma once

// The playback object's state; internal to the library.

#include <memory>

#include "AnimationPlayFun.h"

class SoKAF_MainDoc;

struct AnimationPlayApiP {
    AnimationPlayApiP();

    float camera[4][4];  // assembled from camera keys: orientation rows 0 to 2, position row 3
    float clipPoint[3] = {0, 0, 0};
    float clipNormal[3] = {0, 0, 0};
    bool clashDisabled = false;  // a run stopped for lack of memory
    // The document whose playback clash engine this object uses (and counts as a user of).
    SoKAF_MainDoc* clashDoc = nullptr;
    std::unique_ptr<AnimationPlayFun> record;
};

// The clash engine's side (AnimationPlayApiClash.cpp).
namespace animplayback {
// Counts the object as a user of the document's playback engine.
void JoinClashEngine(AnimationPlayApiP& p, SoKAF_MainDoc* doc);
// The last user of a document's playback engine destroys it.
void LeaveClashEngine(AnimationPlayApiP& p);
// Removes the clash display of the last playback from the engine this object uses.
void ClearClashDisplay(AnimationPlayApiP& p);
}  // namespace animplayback
