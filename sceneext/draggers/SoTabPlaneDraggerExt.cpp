#include "SoTabPlaneDraggerExt.h"

#include <Inventor/SbPlane.h>
#include <Inventor/SbRotation.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoViewVolumeElement.h>
#include <Inventor/elements/SoViewportRegionElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoMatrixTransform.h>

#include <cmath>

#include "DraggerInFront.h"
#include "DraggerTabs.h"

KAF_KIT_SOURCE(SoTabPlaneDraggerExt);

void SoTabPlaneDraggerExt::initClass() {
    if (getClassTypeId() != SoType::badType()) return;
    KAF_KIT_INIT_CLASS(SoTabPlaneDraggerExt, SoTabPlaneDragger);
}

SoTabPlaneDraggerExt::SoTabPlaneDraggerExt() {
    KAF_KIT_CONSTRUCTOR(SoTabPlaneDraggerExt);
    SO_KIT_ADD_CATALOG_ENTRY(plcMatrix, SoMatrixTransform, FALSE, topSeparator, geomSeparator, FALSE);
    SO_KIT_ADD_FIELD(localPnt, (0.0f, 0.0f));
    SO_KIT_ADD_FIELD(bPinFlg, (FALSE));
    SO_KIT_INIT_INSTANCE();
}

SoTabPlaneDraggerExt::~SoTabPlaneDraggerExt() = default;

void SoTabPlaneDraggerExt::setPlcMatrix(const SbMatrix& matrix) {
    auto* part = SO_GET_ANY_PART(this, "plcMatrix", SoMatrixTransform);
    if (part->matrix.getValue() == matrix) return;
    part->matrix = matrix;
    valueChanged();
}

const SbMatrix& SoTabPlaneDraggerExt::getPlcMatrix() {
    return SO_GET_ANY_PART(this, "plcMatrix", SoMatrixTransform)->matrix.getValue();
}

void SoTabPlaneDraggerExt::setLocal(const SbVec2f& point) {
    localPnt = point;
    bPinFlg = TRUE;
}

void SoTabPlaneDraggerExt::reallyAdjustScaleTabPos(SoGLRenderAction* action) {
    const SbVec2f size = draggers::TabSize(action, getMotionMatrix());
    const float sx = size[0];
    const float sy = size[1];
    const float hx = sx * 0.5f;
    const float hy = sy * 0.5f;
    const float edge[16][2] = {
        {-hx, 1.0f},       {hx, 1.0f},        {hx, 1.0f + sy}, {-hx, 1.0f + sy},  // top
        {1.0f + sx, -hy},  {1.0f + sx, hy},   {1.0f, hy},      {1.0f, -hy},       // right
        {-hx, -1.0f - sy}, {hx, -1.0f - sy},  {hx, -1.0f},     {-hx, -1.0f},      // bottom
        {-1.0f - sx, hy},  {-1.0f - sx, -hy}, {-1.0f, -hy},    {-1.0f, hy}};      // left
    const float corner[16][2] = {
        {1.0f + sx, 1.0f + sy},   {1.0f, 1.0f + sy},   {1.0f, 1.0f},   {1.0f + sx, 1.0f},
        {1.0f + sx, -1.0f - sy},  {1.0f + sx, -1.0f},  {1.0f, -1.0f},  {1.0f, -1.0f - sy},
        {-1.0f - sx, -1.0f - sy}, {-1.0f, -1.0f - sy}, {-1.0f, -1.0f}, {-1.0f - sx, -1.0f},
        {-1.0f - sx, 1.0f + sy},  {-1.0f - sx, 1.0f},  {-1.0f, 1.0f},  {-1.0f, 1.0f + sy}};
    draggers::SetTabPoints(SO_GET_ANY_PART(this, "edgeScaleCoords", SoCoordinate3), edge);
    draggers::SetTabPoints(SO_GET_ANY_PART(this, "cornerScaleCoords", SoCoordinate3), corner);
}

void SoTabPlaneDraggerExt::GLRender(SoGLRenderAction* action) {
    SoState* state = action->getState();
    state->push();
    const bool pinned = bPinFlg.getValue();
    if (pinned) {
        const SbMatrix& model = SoModelMatrixElement::get(state);
        const SbViewVolume& volume = SoViewVolumeElement::get(state);
        SbVec3f origin(0.0f, 0.0f, 0.0f);
        model.multVecMatrix(origin, origin);
        const float depth = -volume.getPlane(0.0f).getDistance(origin);
        SbVec3f target = volume.getPlanePoint(depth, localPnt.getValue());
        model.inverse().multVecMatrix(target, target);
        const SbBool notified = enableNotify(FALSE);
        translation = target;
        enableNotify(notified);
    }
    draggers::RenderInFront(action, [&] {
        const SbBool notified = enableNotify(FALSE);
        reallyAdjustScaleTabPos(action);
        enableNotify(notified);
        SoDragger::GLRender(action);
    });
    if (pinned) SoCacheElement::invalidate(state);
    state->pop();
}

void SoTabPlaneDraggerExt::rayPick(SoRayPickAction* action) {
    draggers::PickOnTop(action, [&] { inherited::rayPick(action); });
}
