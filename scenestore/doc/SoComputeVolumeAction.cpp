#include "SoComputeVolumeAction.h"

#include <Inventor/elements/SoDrawStyleElement.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/nodekits/SoNodeKitListPart.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoMatrixTransform.h>
#include <Inventor/nodes/SoTransform.h>

#include "KafActionDispatch.h"

KAF_ACTION_SOURCE(SoComputeVolumeAction);

void SoComputeVolumeAction::initClass() {
    KAF_ACTION_INIT_CLASS(SoComputeVolumeAction, SoAction);
    SO_ENABLE(SoComputeVolumeAction, SoModelMatrixElement);
    SO_ENABLE(SoComputeVolumeAction, SoDrawStyleElement);
    SO_ACTION_ADD_METHOD(SoNode, SoAction::nullAction);
    SO_ACTION_ADD_METHOD(SoGroup, kafCallDoAction);
    SO_ACTION_ADD_METHOD(SoMatrixTransform, kafCallDoAction);
    SO_ACTION_ADD_METHOD(SoTransform, kafCallDoAction);
    SO_ACTION_ADD_METHOD(SoNodeKitListPart, kafCallDoAction);
}

SoComputeVolumeAction::SoComputeVolumeAction() {
    KAF_ACTION_CONSTRUCTOR(SoComputeVolumeAction);
}

SoComputeVolumeAction::~SoComputeVolumeAction() {
    m_total = 0.0;
}
