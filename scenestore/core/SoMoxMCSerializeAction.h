#pragma once

#include "core/SoSerializeAction.h"

class Mox_DocumentManager;
class Mox_Object;
class Mox_ProtoType;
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

    // The prototype a kit writes display states into while action visits it: the current object
    // of a model write-back action, which the document root sets to its default top prototype.
    // Null for every other action and before that object is set, so kits then write nothing.
    static Mox_ProtoType* getWriteTarget(SoAction* action);

private:
    SoMoxMCSerializeActionP* m_p;
};
