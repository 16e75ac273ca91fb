#include "coinext/SoFiltPinBoundingBoxAction.h"

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/elements/SoInt32Element.h>
#include <Inventor/elements/SoSubElement.h>
#include <Inventor/misc/SoState.h>

namespace {

// Holds the filter during a traversal; reading it records a cache dependency.
class SoFiltPinElement : public SoInt32Element {
    typedef SoInt32Element inherited;
    SO_ELEMENT_HEADER(SoFiltPinElement);

public:
    static void initClass() { SO_ELEMENT_INIT_CLASS(SoFiltPinElement, inherited); }
    void init(SoState* state) override {
        inherited::init(state);
        data = 0;
    }
    static void set(SoState* state, int value) { SoInt32Element::set(classStackIndex, state, value); }
    static int get(SoState* state) {
        if (!state->isElementEnabled(classStackIndex)) return 0;
        return SoInt32Element::get(classStackIndex, state);
    }

protected:
    ~SoFiltPinElement() override = default;
};

SO_ELEMENT_SOURCE(SoFiltPinElement);

}  // namespace

SO_ACTION_SOURCE(SoFiltPinBoundingBoxAction);

void SoFiltPinBoundingBoxAction::initClass() {
    if (getClassTypeId() != SoType::badType()) return;
    SoFiltPinElement::initClass();
    // Enabled on the plain action too, so that its traversals read "not filtered".
    SO_ENABLE(SoGetBoundingBoxAction, SoFiltPinElement);
    // A bounding-box cache that recorded the filter is checked by render culling and pick
    // culling in their own states, which must hold the element as well.
    SO_ENABLE(SoGLRenderAction, SoFiltPinElement);
    SO_ENABLE(SoRayPickAction, SoFiltPinElement);
    SO_ACTION_INIT_CLASS(SoFiltPinBoundingBoxAction, SoGetBoundingBoxAction);
    SO_ENABLE(SoFiltPinBoundingBoxAction, SoFiltPinElement);
}

SoFiltPinBoundingBoxAction::SoFiltPinBoundingBoxAction(const SbViewportRegion& region)
    : SoGetBoundingBoxAction(region) {
    SO_ACTION_CONSTRUCTOR(SoFiltPinBoundingBoxAction);
}

SoFiltPinBoundingBoxAction::~SoFiltPinBoundingBoxAction() = default;

void SoFiltPinBoundingBoxAction::beginTraversal(SoNode* node) {
    SoFiltPinElement::set(getState(), filtPin ? 1 : 0);
    inherited::beginTraversal(node);
}

int SoFiltPinBoundingBoxAction::isFiltPin(SoAction* action) {
    if (!action || !action->isOfType(SoGetBoundingBoxAction::getClassTypeId())) return 0;
    SoState* state = action->getState();
    return state ? SoFiltPinElement::get(state) : 0;
}
