#pragma once

#include <Inventor/SbVec2f.h>

class SoKAF_FdtKit;

// The host kit's private record.
class SoKAF_FdtKitP {
public:
    explicit SoKAF_FdtKitP(SoKAF_FdtKit* o) : owner(o) {}
    SoKAF_FdtKit* owner;
    bool drawn = true;
    bool subPmiDrawn = false;
    SoKAF_FdtKit* dragged = nullptr;  // from the press to the release; referenced unless the owner
    bool frameSelection = true;
    // Where the press was and the last move went (normalised), and whether a move was applied.
    SbVec2f pressAt{0, 0};
    SbVec2f lastAt{0, 0};
    bool moved = false;
    // A converted pinned PMI had its plane's x and y translation moved into localPnt.
    bool translationInLocalPnt = false;
};
