#include "core/SoKAF_StateElement.h"

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoGetMatrixAction.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/misc/SoState.h>

#include "core/SoComputeVolumeAction.h"
#include "core/SoCreateClipLineAction.h"
#include "core/SoKAF_SearchAction.h"
#include "core/SoSerializeAction.h"

KAF_ELEMENT_SOURCE(SoKAF_StateElement);

void SoKAF_StateElement::initClass() {
    KAF_ELEMENT_INIT_CLASS(SoKAF_StateElement, SoElement);
    SO_ENABLE(SoGLRenderAction, SoKAF_StateElement);
    SO_ENABLE(SoRayPickAction, SoKAF_StateElement);
    SO_ENABLE(SoGetBoundingBoxAction, SoKAF_StateElement);
    SO_ENABLE(SoGetMatrixAction, SoKAF_StateElement);
    SO_ENABLE(SoCallbackAction, SoKAF_StateElement);
    SO_ENABLE(SoSearchAction, SoKAF_StateElement);
    SO_ENABLE(SoHandleEventAction, SoKAF_StateElement);
    SO_ENABLE(SoCreateClipLineAction, SoKAF_StateElement);
    SO_ENABLE(SoComputeVolumeAction, SoKAF_StateElement);
    SO_ENABLE(SoSerializeAction, SoKAF_StateElement);
    SO_ENABLE(SoKAF_SearchAction, SoKAF_StateElement);
}

SoKAF_StateElement::~SoKAF_StateElement() = default;

void SoKAF_StateElement::init(SoState* state) {
    inherited::init(state);
    m_state = nullptr;
}

void SoKAF_StateElement::push(SoState* state) {
    inherited::push(state);
    m_state = static_cast<const SoKAF_StateElement*>(getNextInStack())->m_state;
}

SbBool SoKAF_StateElement::matches(const SoElement* element) const {
    return static_cast<const SoKAF_StateElement*>(element)->m_state == m_state;
}

SoElement* SoKAF_StateElement::copyMatchInfo() const {
    SoKAF_StateElement* copy = static_cast<SoKAF_StateElement*>(getTypeId().createInstance());
    copy->m_state = m_state;
    return copy;
}

void SoKAF_StateElement::set(SoState* state, SoKAF_State* kafState) {
    if (!state || !state->isElementEnabled(classStackIndex)) return;
    SoElement* elem = state->getElement(classStackIndex);
    if (elem && elem->getTypeId().isDerivedFrom(getClassTypeId()))
        static_cast<SoKAF_StateElement*>(elem)->m_state = kafState;
}

SoKAF_State* SoKAF_StateElement::get(SoState* state) {
    if (!state || !state->isElementEnabled(classStackIndex)) return nullptr;
    const SoElement* elem = getConstElement(state, classStackIndex);
    if (!elem || !elem->getTypeId().isDerivedFrom(getClassTypeId())) return nullptr;
    return static_cast<const SoKAF_StateElement*>(elem)->m_state;
}
