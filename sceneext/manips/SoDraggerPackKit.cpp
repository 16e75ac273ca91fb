#include "SoDraggerPackKit.h"

#include <Inventor/SbViewVolume.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/draggers/SoDragger.h>
#include <Inventor/elements/SoViewVolumeElement.h>
#include <Inventor/elements/SoViewportRegionElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoMatrixTransform.h>
#include <Inventor/nodes/SoSeparator.h>

#include <algorithm>

#include "DraggerPackParts.h"

namespace {
constexpr float kScreenShare = 0.15f;
}

KAF_KIT_SOURCE(SoDraggerPackKit);

void SoDraggerPackKit::initClass() {
    if (getClassTypeId() != SoType::badType()) return;
    KAF_KIT_INIT_CLASS(SoDraggerPackKit, SoBaseKit);
}

SoDraggerPackKit::SoDraggerPackKit() {
    KAF_KIT_CONSTRUCTOR(SoDraggerPackKit);
    SO_KIT_ADD_CATALOG_ENTRY(topSeparator, SoSeparator, TRUE, this, "", FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(trans, SoMatrixTransform, TRUE, topSeparator, "", TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(dragger, SoDragger, TRUE, topSeparator, "", TRUE);
    SO_KIT_INIT_INSTANCE();
    setUpConnections(TRUE, TRUE);
}

SoDraggerPackKit::~SoDraggerPackKit() = default;

void SoDraggerPackKit::setDragger(SoDragger* dragger) {
    draggers::SetPackDragger(this, dragger);
}
SoDragger* SoDraggerPackKit::getDragger() {
    return draggers::PackDragger(this);
}
void SoDraggerPackKit::setTrans(const SbMatrix& matrix) {
    draggers::SetPackTrans(this, matrix);
}
const SbMatrix& SoDraggerPackKit::getTrans() {
    return draggers::PackTransPart(this)->matrix.getValue();
}
float SoDraggerPackKit::getScale() {
    return draggers::PackScale(this);
}

void SoDraggerPackKit::GLRender(SoGLRenderAction* action) {
    SoState* state = action->getState();
    state->push();
    const SbViewportRegion& viewport = SoViewportRegionElement::get(state);
    // The drawn viewport: a viewer's window, while Coin's offscreen renderer leaves the region's
    // window size at its default.
    const SbVec2s window = viewport.getViewportSizePixels();
    const float target = kScreenShare * float(std::min(window[0], window[1]));
    const SbMatrix& trans = getTrans();
    const SbViewVolume& volume = SoViewVolumeElement::get(state);
    const float s = volume.getWorldToScreenScale(draggers::PackWorldCenter(state, trans),
                                                 target / float(viewport.getViewportSizePixels()[0]));
    SbVec3f t, scale;
    SbRotation r, so;
    trans.getTransform(t, r, scale, so);
    SbMatrix placed;
    placed.setTransform(t, r, SbVec3f(s, s, s));
    draggers::WritePackTrans(this, placed);
    inherited::GLRender(action);
    state->pop();
}
