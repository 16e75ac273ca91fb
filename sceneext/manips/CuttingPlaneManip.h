#pragma once

#include <Inventor/manips/SoClipPlaneManip.h>

#include "SceneExtExport.h"
#include "core/SoKAF_Macros.h"

// A clip-plane manipulator moved by an SoCuttingPlaneDragger. Not registered by initSceneExtClass;
// its initClass registers the dragger as well.
class SCENEEXT_API CuttingPlaneManip : public SoClipPlaneManip {
    typedef SoClipPlaneManip inherited;
    KAF_NODE_HEADER(CuttingPlaneManip);

public:
    // Registers the type (and the dragger's first); later calls do nothing.
    static void initClass();
    CuttingPlaneManip();

protected:
    ~CuttingPlaneManip() override;
};
