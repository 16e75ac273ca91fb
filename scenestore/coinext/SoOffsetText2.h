#pragma once

#include <Inventor/fields/SoSFVec2s.h>
#include <Inventor/nodes/SoSubNode.h>
#include <Inventor/nodes/SoText2.h>

#include "SceneStoreExport.h"

// Screen-aligned text with a pixel offset: the text is drawn, picked and boxed pixelOffset pixels
// (x right, y up) away from the screen position of its origin. Under the two-dimensional clip flag
// (SoClip2DElement) it is clipped as a whole at its origin instead of by its raster position.
class SCENESTORE_API SoOffsetText2 : public SoText2 {
    typedef SoText2 inherited;
    SO_NODE_HEADER(SoOffsetText2);

public:
    static void initClass();
    SoOffsetText2();

    SoSFVec2s pixelOffset;

    void GLRender(SoGLRenderAction* action) override;
    void rayPick(SoRayPickAction* action) override;
    void getBoundingBox(SoGetBoundingBoxAction* action) override;

protected:
    ~SoOffsetText2() override;

private:
    // Moves the model matrix so that the origin shows at the offset; false when nothing moved.
    bool applyOffset(SoAction* action);
};
