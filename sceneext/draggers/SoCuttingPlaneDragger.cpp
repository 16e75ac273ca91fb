#include "SoCuttingPlaneDragger.h"

#include <Inventor/SbLine.h>
#include <Inventor/SbPlane.h>
#include <Inventor/SbRotation.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoViewVolumeElement.h>
#include <Inventor/elements/SoViewportRegionElement.h>
#include <Inventor/events/SoEvent.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoMaterialBinding.h>
#include <Inventor/nodes/SoNormal.h>
#include <Inventor/nodes/SoNormalBinding.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/projectors/SbLineProjector.h>
#include <Inventor/projectors/SbPlaneProjector.h>
#include <Inventor/sensors/SoFieldSensor.h>

#include <cmath>
#include <cstring>

#include "DraggerGeometry.h"
#include "DraggerTabs.h"

KAF_KIT_SOURCE(SoCuttingPlaneDragger);

void SoCuttingPlaneDragger::initClass() {
    if (getClassTypeId() != SoType::badType()) return;
    KAF_KIT_INIT_CLASS(SoCuttingPlaneDragger, SoDragger);
}

SoCuttingPlaneDragger::SoCuttingPlaneDragger() {
    KAF_KIT_CONSTRUCTOR(SoCuttingPlaneDragger);

    SO_KIT_ADD_CATALOG_ENTRY(planeSwitch, SoSwitch, TRUE, geomSeparator, "", FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(translator, SoSeparator, TRUE, planeSwitch, scaleTabs, TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(scaleTabs, SoSeparator, TRUE, planeSwitch, "", FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(scaleTabMaterial, SoMaterial, TRUE, scaleTabs, scaleTabHints, TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(scaleTabHints, SoShapeHints, TRUE, scaleTabs, scaleTabMaterialBinding, TRUE);
    SO_KIT_ADD_CATALOG_ENTRY(scaleTabMaterialBinding, SoMaterialBinding, TRUE, scaleTabs,
                             scaleTabNormalBinding, FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(scaleTabNormalBinding, SoNormalBinding, TRUE, scaleTabs, scaleTabNormal, FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(scaleTabNormal, SoNormal, TRUE, scaleTabs, edgeScaleCoords, FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(edgeScaleCoords, SoCoordinate3, TRUE, scaleTabs, edgeScaleTab0, FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(edgeScaleTab0, SoIndexedFaceSet, TRUE, scaleTabs, edgeScaleTab1, FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(edgeScaleTab1, SoIndexedFaceSet, TRUE, scaleTabs, edgeScaleTab2, FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(edgeScaleTab2, SoIndexedFaceSet, TRUE, scaleTabs, edgeScaleTab3, FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(edgeScaleTab3, SoIndexedFaceSet, TRUE, scaleTabs, cornerScaleCoords, FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(cornerScaleCoords, SoCoordinate3, TRUE, scaleTabs, cornerScaleTab0, FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(cornerScaleTab0, SoIndexedFaceSet, TRUE, scaleTabs, cornerScaleTab1, FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(cornerScaleTab1, SoIndexedFaceSet, TRUE, scaleTabs, cornerScaleTab2, FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(cornerScaleTab2, SoIndexedFaceSet, TRUE, scaleTabs, cornerScaleTab3, FALSE);
    SO_KIT_ADD_CATALOG_ENTRY(cornerScaleTab3, SoIndexedFaceSet, TRUE, scaleTabs, "", FALSE);

    if (SO_KIT_IS_FIRST_INSTANCE()) {
        readDefaultParts(draggers::kCuttingPlaneDraggerName, draggers::kCuttingPlaneDraggerGeometry,
                         int(std::strlen(draggers::kCuttingPlaneDraggerGeometry)));
    }

    SO_KIT_ADD_FIELD(translation, (0.0f, 0.0f, 0.0f));
    SO_KIT_ADD_FIELD(scaleFactor, (1.0f, 1.0f, 1.0f));
    SO_KIT_INIT_INSTANCE();

    setPartAsDefault("translator", "CuttingPlaneTranslator");
    setPartAsDefault("scaleTabMaterial", "cuttingPlaneScaleTabMaterial");
    setPartAsDefault("scaleTabHints", "cuttingPlaneScaleTabHints");
    setSwitchValue(SO_GET_ANY_PART(this, "planeSwitch", SoSwitch), SO_SWITCH_ALL);

    prevsizex = prevsizey = 0.0f;
    reallyAdjustScaleTabSize(nullptr);
    constraintState = kConstraintOff;
    whatkind = 0;
    adjustTabs = 1;

    addStartCallback(&SoCuttingPlaneDragger::startCB);
    addMotionCallback(&SoCuttingPlaneDragger::motionCB);
    addFinishCallback(&SoCuttingPlaneDragger::finishCB);
    addValueChangedCallback(&SoCuttingPlaneDragger::valueChangedCB);
    addOtherEventCallback(&SoCuttingPlaneDragger::metaKeyChangeCB);

    planeProj = new SbPlaneProjector;
    lineProj = new SbLineProjector;
    translFieldSensor = new SoFieldSensor(&SoCuttingPlaneDragger::fieldSensorCB, this);
    translFieldSensor->setPriority(0);
    scaleFieldSensor = new SoFieldSensor(&SoCuttingPlaneDragger::fieldSensorCB, this);
    scaleFieldSensor->setPriority(0);
    setUpConnections(TRUE, TRUE);
}

SoCuttingPlaneDragger::~SoCuttingPlaneDragger() {
    delete translFieldSensor;
    delete scaleFieldSensor;
    delete planeProj;
    delete lineProj;
}

SbBool SoCuttingPlaneDragger::setUpConnections(SbBool onoff, SbBool doitalways) {
    if (!doitalways && connectionsSetUp == onoff) return onoff;
    if (onoff) {
        inherited::setUpConnections(onoff, doitalways);
        fieldSensorCB(this, nullptr);
        if (translFieldSensor->getAttachedField() != &translation) translFieldSensor->attach(&translation);
        if (scaleFieldSensor->getAttachedField() != &scaleFactor) scaleFieldSensor->attach(&scaleFactor);
    } else {
        if (translFieldSensor->getAttachedField()) translFieldSensor->detach();
        if (scaleFieldSensor->getAttachedField()) scaleFieldSensor->detach();
        inherited::setUpConnections(onoff, doitalways);
    }
    const SbBool previous = connectionsSetUp;
    connectionsSetUp = onoff;
    return previous;
}

void SoCuttingPlaneDragger::setDefaultOnNonWritingFields() {
    planeSwitch.setDefault(TRUE);
    scaleTabMaterialBinding.setDefault(TRUE);
    inherited::setDefaultOnNonWritingFields();
}

void SoCuttingPlaneDragger::adjustScaleTabSize() {
    adjustTabs = 1;
}

void SoCuttingPlaneDragger::reallyAdjustScaleTabSize(SoGLRenderAction* action) {
    const SbVec2f size = draggers::TabSize(action, getMotionMatrix());
    const float sx = size[0];
    const float sy = size[1];
    if (sx == prevsizex && sy == prevsizey) return;
    prevsizex = sx;
    prevsizey = sy;
    const float hx = sx * 0.5f;
    const float hy = sy * 0.5f;
    const float edge[16][2] = {{hx, 1.0f},   {-hx, 1.0f},  {-hx, 1.0f - sy}, {hx, 1.0f - sy},
                               {1.0f, -hy},  {1.0f, hy},   {1.0f - sx, hy},  {1.0f - sx, -hy},
                               {-hx, -1.0f}, {hx, -1.0f},  {hx, sy - 1.0f},  {-hx, sy - 1.0f},
                               {-1.0f, hy},  {-1.0f, -hy}, {sx - 1.0f, -hy}, {sx - 1.0f, hy}};
    const float corner[16][2] = {
        {1.0f, 1.0f},   {1.0f - sx, 1.0f},  {1.0f - sx, 1.0f - sy}, {1.0f, 1.0f - sy},
        {1.0f, -1.0f},  {1.0f, sy - 1.0f},  {1.0f - sx, sy - 1.0f}, {1.0f - sx, -1.0f},
        {-1.0f, -1.0f}, {sx - 1.0f, -1.0f}, {sx - 1.0f, sy - 1.0f}, {-1.0f, sy - 1.0f},
        {-1.0f, 1.0f},  {-1.0f, 1.0f - sy}, {sx - 1.0f, 1.0f - sy}, {sx - 1.0f, 1.0f}};
    draggers::SetTabPoints(SO_GET_ANY_PART(this, "edgeScaleCoords", SoCoordinate3), edge);
    draggers::SetTabPoints(SO_GET_ANY_PART(this, "cornerScaleCoords", SoCoordinate3), corner);
}

void SoCuttingPlaneDragger::GLRender(SoGLRenderAction* action) {
    const SbBool notified = enableNotify(FALSE);
    SoCacheElement::invalidate(action->getState());
    reallyAdjustScaleTabSize(action);
    adjustTabs = 0;
    enableNotify(notified);
    inherited::GLRender(action);
}

void SoCuttingPlaneDragger::dragStart() {
    const SbVec3f start = getLocalStartingPoint();
    constraintState = kConstraintOff;
    planeProj->setPlane(SbPlane(SbVec3f(0.0f, 0.0f, 1.0f), start));
    if (getEvent()->wasShiftDown()) {
        getLocalToWorldMatrix().multVecMatrix(start, worldRestartPt);
        constraintState = kConstraintWait;
    }
}

void SoCuttingPlaneDragger::drag() {
    SbVec3f start = getLocalStartingPoint();
    planeProj->setViewVolume(getViewVolume());
    planeProj->setWorkingSpace(getLocalToWorldMatrix());
    const SbVec3f projected = planeProj->project(getNormalizedLocaterPosition());

    const SoEvent* event = getEvent();
    bool restart = false;
    if (event->wasShiftDown() && constraintState == kConstraintOff) {
        constraintState = kConstraintWait;
        setStartLocaterPosition(event->getPosition());
        getLocalToWorldMatrix().multVecMatrix(projected, worldRestartPt);
        restart = true;
    } else if (!event->wasShiftDown() && constraintState != kConstraintOff) {
        constraintState = kConstraintOff;
        restart = true;
    }
    if (restart) {
        // The drag goes on from the point reached, so that a change of Shift makes no jump.
        saveStartParameters();
        SbVec3f world;
        getLocalToWorldMatrix().multVecMatrix(projected, world);
        setStartingPoint(world);
        start = projected;
    }

    SbVec3f motion;
    SbVec3f localRestart(0.0f, 0.0f, 0.0f);
    if (constraintState != kConstraintOff) {
        getWorldToLocalMatrix().multVecMatrix(worldRestartPt, localRestart);
        motion = localRestart - start;
    } else {
        motion = projected - start;
    }
    switch (constraintState) {
        case kConstraintWait: {
            if (!isAdequateConstraintMotion()) return;
            const SbVec3f step = projected - localRestart;
            const int axis = std::fabs(step[1]) > std::fabs(step[0]) ? 1 : 0;
            motion[axis] += step[axis];
            constraintState = axis == 0 ? kConstraintX : kConstraintY;
            break;
        }
        case kConstraintX:
            motion[0] += projected[0] - localRestart[0];
            break;
        case kConstraintY:
            motion[1] += projected[1] - localRestart[1];
            break;
        default:
            break;
    }
    setMotionMatrix(appendTranslation(getStartMotionMatrix(), motion));
}

void SoCuttingPlaneDragger::dragFinish() {
    whatkind = 0;
}

void SoCuttingPlaneDragger::startCB(void*, SoDragger* dragger) {
    static_cast<SoCuttingPlaneDragger*>(dragger)->dragStart();
}

void SoCuttingPlaneDragger::motionCB(void*, SoDragger* dragger) {
    static_cast<SoCuttingPlaneDragger*>(dragger)->drag();
}

void SoCuttingPlaneDragger::finishCB(void*, SoDragger* dragger) {
    static_cast<SoCuttingPlaneDragger*>(dragger)->dragFinish();
}

void SoCuttingPlaneDragger::fieldSensorCB(void* data, SoSensor*) {
    auto* self = static_cast<SoCuttingPlaneDragger*>(data);
    SbMatrix matrix = self->getMotionMatrix();
    self->workFieldsIntoTransform(matrix);
    self->setMotionMatrix(matrix);
}

void SoCuttingPlaneDragger::valueChangedCB(void*, SoDragger* dragger) {
    auto* self = static_cast<SoCuttingPlaneDragger*>(dragger);
    SbVec3f t, s;
    SbRotation r, so;
    self->getMotionMatrix().getTransform(t, r, s, so);
    self->translFieldSensor->detach();
    if (self->translation.getValue() != t) self->translation = t;
    self->translFieldSensor->attach(&self->translation);
    self->scaleFieldSensor->detach();
    if (self->scaleFactor.getValue() != s) self->scaleFactor = s;
    self->scaleFieldSensor->attach(&self->scaleFactor);
}

// Shift changes are handled by the next motion; the scale drag this would serve never happens.
void SoCuttingPlaneDragger::metaKeyChangeCB(void*, SoDragger*) {}
