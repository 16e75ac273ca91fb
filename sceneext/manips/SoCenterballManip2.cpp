#include "SoCenterballManip2.h"

#include <Inventor/nodes/SoSurroundScale.h>

#include "SoCenterballDragger2.h"

KAF_NODE_SOURCE(SoCenterballManip2);

void SoCenterballManip2::initClass() {
    SoCenterballDragger2::initClass();
    if (getClassTypeId() != SoType::badType()) return;
    KAF_NODE_INIT_CLASS(SoCenterballManip2, SoTransformManip);
}

SoCenterballManip2::SoCenterballManip2() {
    KAF_NODE_CONSTRUCTOR(SoCenterballManip2);
    auto* dragger = new SoCenterballDragger2;
    setDragger(dragger);
    auto* scale = static_cast<SoSurroundScale*>(dragger->getPart("surroundScale", TRUE));
    scale->numNodesUpToContainer = 4;
    scale->numNodesUpToReset = 3;
}

SoCenterballManip2::~SoCenterballManip2() = default;

void SoCenterballManip2::setDragger(SoDragger* newDragger) {
    inherited::setDragger(newDragger);
}

void SoCenterballManip2::fieldSensorCB(void* data, SoSensor* sensor) {
    inherited::fieldSensorCB(data, sensor);
}

void SoCenterballManip2::valueChangedCB(void* data, SoDragger* dragger) {
    inherited::valueChangedCB(data, dragger);
}
