#include "coinext/SoOffsetText2.h"

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/elements/SoCullElement.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/system/gl.h>

#include "coinext/ScreenSpace.h"
#include "coinext/SoClip2DElement.h"

SO_NODE_SOURCE(SoOffsetText2);

void SoOffsetText2::initClass() {
    if (getClassTypeId() != SoType::badType()) return;
    SO_NODE_INIT_CLASS(SoOffsetText2, SoText2, "SoText2");
}

SoOffsetText2::SoOffsetText2() {
    SO_NODE_CONSTRUCTOR(SoOffsetText2);
    SO_NODE_ADD_FIELD(pixelOffset, (0, 0));
}

SoOffsetText2::~SoOffsetText2() = default;

bool SoOffsetText2::applyOffset(SoAction* action) {
    const SbVec2s offset = pixelOffset.getValue();
    if (offset[0] == 0 && offset[1] == 0) return false;
    coinext::ScreenView view;
    SoState* state = action->getState();
    if (!coinext::CurrentView(state, view)) return false;
    SbVec2f pixel;
    float distance = 0.0f;
    const SbVec3f origin(0.0f, 0.0f, 0.0f);
    if (!coinext::ProjectObjectPoint(view, origin, pixel, distance)) return false;
    const SbVec3f moved = coinext::UnprojectPixel(view, pixel + SbVec2f(offset[0], offset[1]), distance);
    SoModelMatrixElement::translateBy(state, this, moved - origin);
    return true;
}

void SoOffsetText2::GLRender(SoGLRenderAction* action) {
    SoState* state = action->getState();
    const bool clip2D = SoClip2DElement::isClip2D(state) != 0;
    if (clip2D) {
        SbVec3f anchor;
        SoModelMatrixElement::get(state).multVecMatrix(SbVec3f(0.0f, 0.0f, 0.0f), anchor);
        if (coinext::ClippedAway(state, anchor, true)) return;
    }
    state->push();
    applyOffset(action);
    if (clip2D) {
        // The clip planes stand in the cull element as well, where SoText2 drops a text whose box
        // they cut away: here the anchor alone decides, as it does for the note's leaders and frame.
        if (state->isElementEnabled(SoCullElement::getClassStackIndex()))
            state->getElement(SoCullElement::getClassStackIndex())->init(state);
        glPushAttrib(GL_ENABLE_BIT);
        coinext::DisableGLClipPlanes(state);
    }
    inherited::GLRender(action);
    if (clip2D) glPopAttrib();
    state->pop();
}

void SoOffsetText2::rayPick(SoRayPickAction* action) {
    SoState* state = action->getState();
    state->push();
    applyOffset(action);
    inherited::rayPick(action);
    state->pop();
}

void SoOffsetText2::getBoundingBox(SoGetBoundingBoxAction* action) {
    SoState* state = action->getState();
    state->push();
    applyOffset(action);
    inherited::getBoundingBox(action);
    state->pop();
}
