#pragma once

#include "PlatformTypes.h"

// What the view tells the parts made for it above it (the playback callbacks, the zoom boxes
// and the picture-note editor); the view owns them and lets go of them first as it goes. A
// view without parts does nothing of this.
class IViewParts {
public:
    virtual ~IViewParts() = default;

    // Hint 0 after the document showed a new scene, 3 before the document is emptied.
    virtual void OnViewUpdate(int /*hint*/) {}
    // The commands the parts answer (the zoom boxes') and their updates; false for another id.
    virtual bool OnCommand(UINT /*id*/) { return false; }
    virtual bool OnUpdateCommand(UINT /*id*/, bool& /*enabled*/, int& /*check*/) const { return false; }
    // A rubber band ended in the zoom-box mode: zoom box 1 shows its area.
    virtual void OnZoomBand() {}
    // Picture notes are being deleted: the editor lets go of every picture.
    virtual void DetachPictures() {}
};
