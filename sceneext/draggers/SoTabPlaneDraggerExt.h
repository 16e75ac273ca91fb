#pragma once

#include <Inventor/draggers/SoTabPlaneDragger.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFVec2f.h>

#include "SceneExtExport.h"
#include "core/SoKAF_Macros.h"

// Coin's tab-plane dragger with a placement matrix between the motion matrix and the geometry,
// scale tabs of a constant screen width outside the plane's border, and an optional pin that keeps
// it under a point of the viewport. Drawn and picked in front of the scene.
class SCENEEXT_API SoTabPlaneDraggerExt : public SoTabPlaneDragger {
    typedef SoTabPlaneDragger inherited;
    KAF_KIT_HEADER(SoTabPlaneDraggerExt);

    SO_KIT_CATALOG_ENTRY_HEADER(plcMatrix);

public:
    // Registers the type; later calls do nothing.
    static void initClass();
    SoTabPlaneDraggerExt();

    SoSFVec2f localPnt;  // viewport point the dragger is pinned to, 0..1 in x and y
    SoSFBool bPinFlg;    // pinned to localPnt

    // Sets the placement matrix; when it changes, the value-changed callbacks run.
    void setPlcMatrix(const SbMatrix& matrix);
    const SbMatrix& getPlcMatrix();
    // Pins the dragger to a viewport point for good.
    void setLocal(const SbVec2f& point);
    // Lays the scale tabs 10 pixels wide outside the plane (0.08 units without an action).
    void reallyAdjustScaleTabPos(SoGLRenderAction* action);

    void GLRender(SoGLRenderAction* action) override;
    void rayPick(SoRayPickAction* action) override;

protected:
    ~SoTabPlaneDraggerExt() override;
};
