#include "SoTranslate1DraggerExt.h"

#include "DraggerInFront.h"

KAF_KIT_SOURCE(SoTranslate1DraggerExt);

void SoTranslate1DraggerExt::initClass() {
    if (getClassTypeId() != SoType::badType()) return;
    KAF_KIT_INIT_CLASS(SoTranslate1DraggerExt, SoTranslate1Dragger);
}

SoTranslate1DraggerExt::SoTranslate1DraggerExt() {
    KAF_KIT_CONSTRUCTOR(SoTranslate1DraggerExt);
    SO_KIT_INIT_INSTANCE();
}

SoTranslate1DraggerExt::~SoTranslate1DraggerExt() = default;

void SoTranslate1DraggerExt::GLRender(SoGLRenderAction* action) {
    draggers::RenderInFront(action, [&] { inherited::GLRender(action); });
}

void SoTranslate1DraggerExt::rayPick(SoRayPickAction* action) {
    draggers::PickOnTop(action, [&] { inherited::rayPick(action); });
}
