#include "core/SoMoxMCSerializeAction.h"

#include "Mox_ProtoType.h"

class SoMoxMCSerializeActionP {
public:
    explicit SoMoxMCSerializeActionP(SoMoxMCSerializeAction* o) : owner(o) {}
    SoMoxMCSerializeAction* owner;
    Mox_DocumentManager* manager = nullptr;  // not owned
    Mox_Object* current = nullptr;           // not owned
};

KAF_ACTION_SOURCE(SoMoxMCSerializeAction);

void SoMoxMCSerializeAction::initClass() {
    KAF_ACTION_INIT_CLASS(SoMoxMCSerializeAction, SoSerializeAction);
}

SoMoxMCSerializeAction::SoMoxMCSerializeAction() : m_p(new SoMoxMCSerializeActionP(this)) {
    KAF_ACTION_CONSTRUCTOR(SoMoxMCSerializeAction);
}

SoMoxMCSerializeAction::~SoMoxMCSerializeAction() {
    delete m_p;
}

void SoMoxMCSerializeAction::setMoxModelCore(Mox_DocumentManager* manager) {
    m_p->manager = manager;
}
Mox_DocumentManager* SoMoxMCSerializeAction::getMoxModelCore() const {
    return m_p->manager;
}
void SoMoxMCSerializeAction::setCurMoxObj(Mox_Object* object) {
    m_p->current = object;
}
Mox_Object* SoMoxMCSerializeAction::getCurMoxObj() const {
    return m_p->current;
}

Mox_ProtoType* SoMoxMCSerializeAction::getWriteTarget(SoAction* action) {
    if (!action || !action->isOfType(getClassTypeId())) return nullptr;
    return static_cast<Mox_ProtoType*>(static_cast<SoMoxMCSerializeAction*>(action)->getCurMoxObj());
}
