#include "core/SoSerializeAction.h"

#include "core/KafActionDispatch.h"

KAF_ACTION_SOURCE(SoSerializeAction);

void SoSerializeAction::initClass() {
    KAF_ACTION_INIT_CLASS(SoSerializeAction, SoAction);
    kafBindCommonMethods<SoSerializeAction>();
}

SoSerializeAction::SoSerializeAction() {
    KAF_ACTION_CONSTRUCTOR(SoSerializeAction);
}

SoSerializeAction::~SoSerializeAction() = default;

void SoSerializeAction::reset() {
    m_storing = 0;
}
