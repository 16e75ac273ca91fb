#include "core/SoComputeVolumeAction.h"

#include <Inventor/elements/SoDrawStyleElement.h>
#include <Inventor/elements/SoModelMatrixElement.h>

#include "core/KafActionDispatch.h"

KAF_ACTION_SOURCE(SoComputeVolumeAction);

void SoComputeVolumeAction::initClass() {
    KAF_ACTION_INIT_CLASS(SoComputeVolumeAction, SoAction);
    SO_ENABLE(SoComputeVolumeAction, SoModelMatrixElement);
    SO_ENABLE(SoComputeVolumeAction, SoDrawStyleElement);
    kafBindCommonMethods<SoComputeVolumeAction>();
    kafBindTransforms<SoComputeVolumeAction>();
}

SoComputeVolumeAction::SoComputeVolumeAction() {
    KAF_ACTION_CONSTRUCTOR(SoComputeVolumeAction);
}

SoComputeVolumeAction::~SoComputeVolumeAction() {
    m_total = 0.0;
}
