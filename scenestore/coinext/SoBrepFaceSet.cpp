#include "coinext/SoBrepFaceSet.h"

SO_NODE_SOURCE(SoBrepFaceSet);

void SoBrepFaceSet::initClass() {
    if (getClassTypeId() != SoType::badType()) return;
    SO_NODE_INIT_CLASS(SoBrepFaceSet, SoIndexedFaceSet, "SoIndexedFaceSet");
}

SoBrepFaceSet::SoBrepFaceSet() {
    SO_NODE_CONSTRUCTOR(SoBrepFaceSet);
}

SoBrepFaceSet::~SoBrepFaceSet() = default;
