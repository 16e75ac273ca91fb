#include "CuttingPlaneManip.h"

#include "SoCuttingPlaneDragger.h"

KAF_NODE_SOURCE(CuttingPlaneManip);

void CuttingPlaneManip::initClass() {
    // The constructor makes the dragger, whose type has to exist by then.
    SoCuttingPlaneDragger::initClass();
    if (getClassTypeId() != SoType::badType()) return;
    KAF_NODE_INIT_CLASS(CuttingPlaneManip, SoClipPlaneManip);
}

CuttingPlaneManip::CuttingPlaneManip() {
    KAF_NODE_CONSTRUCTOR(CuttingPlaneManip);
    setDragger(new SoCuttingPlaneDragger);
}

CuttingPlaneManip::~CuttingPlaneManip() = default;
