#pragma once

#include <Inventor/SbLinear.h>
#include <Inventor/nodekits/SoBaseKit.h>

#include "SceneExtExport.h"
#include "core/SoKAF_Macros.h"

class SoDragger;

// Holds a dragger pinned to a viewport point, facing the viewer and sized relative to the window
// height; localPnt and localSize are to be set right after construction.
class SCENEEXT_API SoPinDraggerPackKit : public SoBaseKit {
    typedef SoBaseKit inherited;
    KAF_KIT_HEADER(SoPinDraggerPackKit);

    SO_KIT_CATALOG_ENTRY_HEADER(topSeparator);
    SO_KIT_CATALOG_ENTRY_HEADER(trans);
    SO_KIT_CATALOG_ENTRY_HEADER(dragger);

public:
    // Registers the type; later calls do nothing.
    static void initClass();
    SoPinDraggerPackKit();

    void setDragger(SoDragger* dragger);
    // The dragger part, created when absent (test its type before use).
    SoDragger* getDragger();
    // Sets the placement matrix when it differs from the current one.
    void setTrans(const SbMatrix& matrix);
    const SbMatrix& getTrans();
    // The x scale of the placement matrix: dragger lengths times this are world lengths.
    float getScale();

    void setLocalPnt(SbVec2f point);
    SbVec2f getLocalPnt() const;
    // x: the dragger's height as a share of the window height; y: its width-to-height ratio.
    void setLocalSize(SbVec2f size);
    SbVec2f getLocalSize() const;

    void GLRender(SoGLRenderAction* action) override;

protected:
    ~SoPinDraggerPackKit() override;
    void getBoundingBox(SoGetBoundingBoxAction* action) override;

private:
    // Not fields: neither written to files nor notifying the kit. The defaults (the viewport's
    // centre, half the window height, square) only stand in until the user sets them.
    SbVec2f localPnt{0.5f, 0.5f};
    SbVec2f localSize{0.5f, 1.0f};
};
