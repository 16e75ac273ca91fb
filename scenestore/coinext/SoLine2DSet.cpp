#include "coinext/SoLine2DSet.h"

SO_NODE_SOURCE(SoLine2DSet);

void SoLine2DSet::initClass() {
    if (getClassTypeId() != SoType::badType()) return;
    SO_NODE_INIT_CLASS(SoLine2DSet, SoScreenSet, "SoScreenSet");
}

SoLine2DSet::SoLine2DSet() {
    SO_NODE_CONSTRUCTOR(SoLine2DSet);
}

SoLine2DSet::~SoLine2DSet() = default;
