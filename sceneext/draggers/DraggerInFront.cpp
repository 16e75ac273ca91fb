#include "DraggerInFront.h"

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/elements/SoPickStyleElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/system/gl.h>

namespace draggers {

namespace {

// The three GL values the in-front state changes, saved on construction and restored on
// destruction.
class SavedDepthState {
public:
    SavedDepthState() {
        glGetDoublev(GL_DEPTH_RANGE, range_);
        glGetIntegerv(GL_DEPTH_FUNC, &function_);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &writeMask_);
    }
    ~SavedDepthState() {
        glDepthRange(range_[0], range_[1]);
        glDepthFunc(GLenum(function_));
        glDepthMask(writeMask_);
    }
    SavedDepthState(const SavedDepthState&) = delete;
    SavedDepthState& operator=(const SavedDepthState&) = delete;

private:
    GLdouble range_[2] = {0.0, 1.0};
    GLint function_ = GL_LESS;
    GLboolean writeMask_ = GL_TRUE;
};

}  // namespace

void RenderInFront(SoGLRenderAction* action, const std::function<void()>& render) {
    SoState* state = action->getState();
    state->push();
    {
        SavedDepthState saved;
        glDepthFunc(GL_ALWAYS);
        glDepthMask(GL_TRUE);
        glDepthRange(0.0, 0.0);
        render();
    }
    state->pop();
}

void PickOnTop(SoRayPickAction* action, const std::function<void()>& pick) {
    SoState* state = action->getState();
    state->push();
    SoPickStyleElement::set(state, SoPickStyleElement::SHAPE_ON_TOP);
    pick();
    state->pop();
}

}  // namespace draggers
