#include "coinext/SoFace2DSet.h"

SO_NODE_SOURCE(SoFace2DSet);

void SoFace2DSet::initClass() {
    if (getClassTypeId() != SoType::badType()) return;
    SO_NODE_INIT_CLASS(SoFace2DSet, SoScreenSet, "SoScreenSet");
}

SoFace2DSet::SoFace2DSet() {
    SO_NODE_CONSTRUCTOR(SoFace2DSet);
}

SoFace2DSet::~SoFace2DSet() = default;
