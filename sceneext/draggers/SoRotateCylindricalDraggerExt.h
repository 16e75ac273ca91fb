#pragma once

#include <Inventor/draggers/SoRotateCylindricalDragger.h>

#include "SceneExtExport.h"
#include "core/SoKAF_Macros.h"

// Coin's SoRotateCylindricalDragger (rotation about its local y axis), drawn and picked in front of the
// scene.
class SCENEEXT_API SoRotateCylindricalDraggerExt : public SoRotateCylindricalDragger {
    typedef SoRotateCylindricalDragger inherited;
    KAF_KIT_HEADER(SoRotateCylindricalDraggerExt);

public:
    // Registers the type; later calls do nothing.
    static void initClass();
    SoRotateCylindricalDraggerExt();

    void GLRender(SoGLRenderAction* action) override;
    void rayPick(SoRayPickAction* action) override;

protected:
    ~SoRotateCylindricalDraggerExt() override;
};
