#include "coinext/SoClipPickElement.h"

#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/elements/SoClipPlaneElement.h>
#include <Inventor/errors/SoDebugError.h>
#include <Inventor/misc/SoState.h>

namespace {

// Reaches the plane list of the clip-plane element without a new element type.
struct ClipPlaneAccess : SoClipPlaneElement {
    static void clear(SoState* state) {
        auto* element = static_cast<SoClipPlaneElement*>(state->getElement(getClassStackIndex()));
        if (element) (element->*(&ClipPlaneAccess::planes)).truncate(0);
    }
};

bool traversing(SoAction* action) {
    return action && action->getState() && action->getCurPath()->getLength() > 0;
}

}  // namespace

SO_ELEMENT_SOURCE(SoClipPickElement);

void SoClipPickElement::initClass() {
    if (getClassTypeId() != SoType::badType()) return;
    SO_ELEMENT_INIT_CLASS(SoClipPickElement, inherited);
    SO_ENABLE(SoRayPickAction, SoClipPickElement);
}

SoClipPickElement::~SoClipPickElement() = default;

void SoClipPickElement::init(SoState* state) {
    inherited::init(state);
    data = 0;
    nested = 0;
}

void SoClipPickElement::push(SoState* state) {
    inherited::push(state);
    nested = 0;
}

void SoClipPickElement::setClipPick(SoRayPickAction* action, int on) {
    if (!traversing(action)) return;
    SoState* state = action->getState();
    if (!state->isElementEnabled(classStackIndex)) return;
    auto* current = const_cast<SoClipPickElement*>(
        static_cast<const SoClipPickElement*>(state->getConstElement(classStackIndex)));
    if (on) {
        if (current->data) {
            ++current->nested;
            return;
        }
        state->push();
        SoInt32Element::set(classStackIndex, state, 1);
        ClipPlaneAccess::clear(state);
        return;
    }
    if (!current->data) return;
    if (current->nested > 0) {
        --current->nested;
        return;
    }
    if (current->getDepth() != state->getDepth()) {
        SoDebugError::postWarning("SoClipPickElement::setClipPick",
                                  "switched off at another traversal depth than on; ignored");
        return;
    }
    state->pop();
}

int SoClipPickElement::isClipPick(SoAction* action) {
    if (!action || !action->getState()) return 0;
    SoState* state = action->getState();
    if (!state->isElementEnabled(classStackIndex)) return 0;
    return SoInt32Element::get(classStackIndex, state);
}
