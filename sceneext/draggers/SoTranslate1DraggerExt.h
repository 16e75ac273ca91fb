#pragma once

#include <Inventor/draggers/SoTranslate1Dragger.h>

#include "SceneExtExport.h"
#include "core/SoKAF_Macros.h"

// Coin's SoTranslate1Dragger (translation along its local x axis), drawn and picked in front of the scene.
class SCENEEXT_API SoTranslate1DraggerExt : public SoTranslate1Dragger {
    typedef SoTranslate1Dragger inherited;
    KAF_KIT_HEADER(SoTranslate1DraggerExt);

public:
    // Registers the type; later calls do nothing.
    static void initClass();
    SoTranslate1DraggerExt();

    void GLRender(SoGLRenderAction* action) override;
    void rayPick(SoRayPickAction* action) override;

protected:
    ~SoTranslate1DraggerExt() override;
};
