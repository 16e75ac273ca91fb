#include "coinext/SoClip2DElement.h"

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/misc/SoState.h>

SO_ELEMENT_SOURCE(SoClip2DElement);

void SoClip2DElement::initClass() {
    if (getClassTypeId() != SoType::badType()) return;
    SO_ELEMENT_INIT_CLASS(SoClip2DElement, inherited);
    SO_ENABLE(SoGLRenderAction, SoClip2DElement);
}

SoClip2DElement::~SoClip2DElement() = default;

void SoClip2DElement::init(SoState* state) {
    inherited::init(state);
    data = 0;
}

void SoClip2DElement::setClip2D(SoState* state, int on) {
    if (!state || !state->isElementEnabled(classStackIndex)) return;
    SoInt32Element::set(classStackIndex, state, on ? 1 : 0);
}

int SoClip2DElement::isClip2D(SoState* state) {
    if (!state || !state->isElementEnabled(classStackIndex)) return 0;
    return SoInt32Element::get(classStackIndex, state);
}
