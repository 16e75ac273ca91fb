#include "SoTransformExt.h"

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoViewingMatrixElement.h>
#include <Inventor/misc/SoState.h>

KAF_NODE_SOURCE(SoTransformExt);

void SoTransformExt::initClass() {
    if (getClassTypeId() != SoType::badType()) return;
    KAF_NODE_INIT_CLASS(SoTransformExt, SoTransform);
}

SoTransformExt::SoTransformExt() {
    KAF_NODE_CONSTRUCTOR(SoTransformExt);
}

SoTransformExt::~SoTransformExt() = default;

void SoTransformExt::GLRender(SoGLRenderAction* action) {
    SoState* state = action->getState();
    SbMatrix modelView = SoModelMatrixElement::get(state);
    modelView.multRight(SoViewingMatrixElement::get(state));
    SbVec3f t, s;
    SbRotation facing, so;
    modelView.inverse().getTransform(t, facing, s, so, center.getValue());
    if (rotation.getValue() != facing) {
        // Written quietly: the rotation follows the view, so a change must not ask for another
        // rendering; caches above depend on the view matrices read here.
        const SbBool notified = enableNotify(FALSE);
        rotation = facing;
        enableNotify(notified);
    }
    inherited::GLRender(action);
}
