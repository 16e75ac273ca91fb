#include "SoPinDraggerPackKit.h"

#include <Inventor/SbPlane.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/draggers/SoDragger.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoProjectionMatrixElement.h>
#include <Inventor/elements/SoViewVolumeElement.h>
#include <Inventor/elements/SoViewingMatrixElement.h>
#include <Inventor/elements/SoViewportRegionElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoMatrixTransform.h>
#include <Inventor/nodes/SoSeparator.h>

#include "DraggerPackParts.h"

namespace {
constexpr float kOversize = 1.02f;
}

KAF_KIT_SOURCE(SoPinDraggerPackKit);

void SoPinDraggerPackKit::initClass() {
    if (getClassTypeId() != SoType::badType()) return;
    KAF_KIT_INIT_CLASS(SoPinDraggerPackKit, SoBaseKit);
}

SoPinDraggerPackKit::SoPinDraggerPackKit() {
    KAF_KIT_CONSTRUCTOR(SoPinDraggerPackKit);
    SO_KIT_ADD_CATALOG_ENTRY(topSeparator, SoSeparator, TRUE, this, "", FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(trans, SoMatrixTransform, TRUE, topSeparator, "", TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(dragger, SoDragger, TRUE, topSeparator, "", TRUE);
    SO_KIT_INIT_INSTANCE();
    setUpConnections(TRUE, TRUE);
}

SoPinDraggerPackKit::~SoPinDraggerPackKit() = default;

void SoPinDraggerPackKit::setDragger(SoDragger* dragger) {
    draggers::SetPackDragger(this, dragger);
}
SoDragger* SoPinDraggerPackKit::getDragger() {
    return draggers::PackDragger(this);
}
void SoPinDraggerPackKit::setTrans(const SbMatrix& matrix) {
    draggers::SetPackTrans(this, matrix);
}
const SbMatrix& SoPinDraggerPackKit::getTrans() {
    return draggers::PackTransPart(this)->matrix.getValue();
}
float SoPinDraggerPackKit::getScale() {
    return draggers::PackScale(this);
}

void SoPinDraggerPackKit::setLocalPnt(SbVec2f point) {
    localPnt = point;
}
SbVec2f SoPinDraggerPackKit::getLocalPnt() const {
    return localPnt;
}
void SoPinDraggerPackKit::setLocalSize(SbVec2f size) {
    localSize = size;
}
SbVec2f SoPinDraggerPackKit::getLocalSize() const {
    return localSize;
}

void SoPinDraggerPackKit::GLRender(SoGLRenderAction* action) {
    SoState* state = action->getState();
    state->push();
    // The rotation that turns the dragger to face the viewer: that of the inverse of the model,
    // viewing and projection matrices.
    SbMatrix toScreen = SoModelMatrixElement::get(state);
    toScreen.multRight(SoViewingMatrixElement::get(state));
    toScreen.multRight(SoProjectionMatrixElement::get(state));
    SbVec3f ignoredT, ignoredS;
    SbRotation facing, ignoredSo;
    toScreen.inverse().getTransform(ignoredT, facing, ignoredS, ignoredSo);

    const SbViewportRegion& viewport = SoViewportRegionElement::get(state);
    // The drawn viewport's height (see SoDraggerPackKit::GLRender).
    const float height = float(viewport.getViewportSizePixels()[1]);
    // The kit's origin: a pinned position of the last frame would drift as the camera moves.
    const SbVec3f center = draggers::PackWorldCenter(state, SbMatrix::identity());
    const SbViewVolume& volume = SoViewVolumeElement::get(state);
    const float s =
        volume.getWorldToScreenScale(center, 0.5f * height / float(viewport.getViewportSizePixels()[0]));
    const float lx = localSize[0];
    const float ly = localSize[1];
    const float depth = -volume.getPlane(0.0f).getDistance(center);
    const SbVec3f pinned = volume.getPlanePoint(depth, localPnt);

    SbMatrix placed;
    placed.setTransform(pinned, facing, SbVec3f(lx * ly * s * kOversize, lx * s * kOversize, s));
    draggers::WritePackTrans(this, placed);
    inherited::GLRender(action);
    state->pop();
}

void SoPinDraggerPackKit::getBoundingBox(SoGetBoundingBoxAction* action) {
    SoState* state = action->getState();
    state->push();
    inherited::getBoundingBox(action);
    state->pop();
}
