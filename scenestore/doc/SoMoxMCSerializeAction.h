#pragma once

#include "SoSerializeAction.h"

class Mox_DocumentManager;
class Mox_Object;
class SoMoxMCSerializeActionP;

// Writes the display state of the scene back into the model document before it is saved. The
// document root kit puts its document manager and default top prototype into the action; the
// active component kits write their instances' display states into that prototype.
class SCENESTORE_API SoMoxMCSerializeAction : public SoSerializeAction {
    typedef SoSerializeAction inherited;
    KAF_ACTION_HEADER(SoMoxMCSerializeAction);

public:
    static void initClass();
    SoMoxMCSerializeAction();
    ~SoMoxMCSerializeAction() override;

    void setMoxModelCore(Mox_DocumentManager* manager);
    Mox_DocumentManager* getMoxModelCore() const;
    void setCurMoxObj(Mox_Object* object);
    Mox_Object* getCurMoxObj() const;

private:
    SoMoxMCSerializeActionP* m_p;
};
