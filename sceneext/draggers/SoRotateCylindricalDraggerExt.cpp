#include "SoRotateCylindricalDraggerExt.h"

#include "DraggerInFront.h"

KAF_KIT_SOURCE(SoRotateCylindricalDraggerExt);

void SoRotateCylindricalDraggerExt::initClass() {
    if (getClassTypeId() != SoType::badType()) return;
    KAF_KIT_INIT_CLASS(SoRotateCylindricalDraggerExt, SoRotateCylindricalDragger);
}

SoRotateCylindricalDraggerExt::SoRotateCylindricalDraggerExt() {
    KAF_KIT_CONSTRUCTOR(SoRotateCylindricalDraggerExt);
    SO_KIT_INIT_INSTANCE();
}

SoRotateCylindricalDraggerExt::~SoRotateCylindricalDraggerExt() = default;

void SoRotateCylindricalDraggerExt::GLRender(SoGLRenderAction* action) {
    draggers::RenderInFront(action, [&] { inherited::GLRender(action); });
}

void SoRotateCylindricalDraggerExt::rayPick(SoRayPickAction* action) {
    draggers::PickOnTop(action, [&] { inherited::rayPick(action); });
}
