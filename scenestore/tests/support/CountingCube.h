#pragma once

// A cube that counts how often each traversal reaches it, to see caches replay and culling skip.

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoSubNode.h>

class SoTestCountingCube : public SoCube {
    typedef SoCube inherited;
    SO_NODE_HEADER(SoTestCountingCube);

public:
    static void initClass() {
        if (getClassTypeId() == SoType::badType()) SO_NODE_INIT_CLASS(SoTestCountingCube, SoCube, "Cube");
    }
    SoTestCountingCube() { SO_NODE_CONSTRUCTOR(SoTestCountingCube); }

    int renders = 0;
    int boxes = 0;
    int picks = 0;

    void GLRender(SoGLRenderAction* action) override {
        ++renders;
        inherited::GLRender(action);
    }
    void getBoundingBox(SoGetBoundingBoxAction* action) override {
        ++boxes;
        inherited::getBoundingBox(action);
    }
    void rayPick(SoRayPickAction* action) override {
        ++picks;
        inherited::rayPick(action);
    }

protected:
    ~SoTestCountingCube() override = default;
};

#define KAF_TEST_COUNTING_CUBE_SOURCE SO_NODE_SOURCE(SoTestCountingCube)
