#pragma once

#include <Inventor/nodes/SoTransform.h>

#include "SceneExtExport.h"
#include "core/SoKAF_Macros.h"

// A transform that turns its children to face the viewer: at every rendering its rotation becomes
// the one that cancels the accumulated model and view rotation, worked out from the traversal's
// model and viewing matrices. Translation, scale and centre act as in SoTransform; other actions
// use the rotation of the last rendering.
class SCENEEXT_API SoTransformExt : public SoTransform {
    typedef SoTransform inherited;
    KAF_NODE_HEADER(SoTransformExt);

public:
    // Registers the type; later calls do nothing.
    static void initClass();
    SoTransformExt();

    void GLRender(SoGLRenderAction* action) override;

protected:
    ~SoTransformExt() override;
};
