#include "SoSerializeAction.h"

#include <Inventor/nodekits/SoNodeKitListPart.h>
#include <Inventor/nodes/SoGroup.h>

#include "KafActionDispatch.h"

KAF_ACTION_SOURCE(SoSerializeAction);

void SoSerializeAction::initClass() {
    KAF_ACTION_INIT_CLASS(SoSerializeAction, SoAction);
    SO_ACTION_ADD_METHOD(SoNode, SoAction::nullAction);
    SO_ACTION_ADD_METHOD(SoGroup, kafCallDoAction);
    SO_ACTION_ADD_METHOD(SoNodeKitListPart, kafCallDoAction);
}

SoSerializeAction::SoSerializeAction() {
    KAF_ACTION_CONSTRUCTOR(SoSerializeAction);
}

SoSerializeAction::~SoSerializeAction() = default;

void SoSerializeAction::reset() {
    m_storing = 0;
}
