#pragma once

#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFMatrix.h>
#include <Inventor/nodes/SoShape.h>

#include "SceneStoreExport.h"
#include "core/SoKAF_Macros.h"

// A small XYZ triad (red, green and blue arrows with their letters) drawn over everything in a
// square viewport of its own, centred on the screen position of the frame's origin and turned
// with the frame and the camera. It has no bounding box and is never picked.
class SCENESTORE_API SoAxisCross : public SoShape {
    typedef SoShape inherited;
    KAF_NODE_HEADER(SoAxisCross);

public:
    SoSFInt32 axiscrossSize;     // side of its viewport, in percent of the smaller view side
    SoSFMatrix axiscrossMatrix;  // rotation turns the arrows; translation is the centre

    static void initClass();
    SoAxisCross();

    void GLRender(SoGLRenderAction* action) override;

protected:
    ~SoAxisCross() override;
    void computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center) override;
    void generatePrimitives(SoAction* action) override;
};
