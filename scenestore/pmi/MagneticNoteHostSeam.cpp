#include "pmi/MagneticNoteHostSeam.h"

#include "Mox_PMI.h"
#include "core/SoKAF_EntityKit.h"

KafNoteHostHooks& kafNoteHostHooks() {
    static KafNoteHostHooks hooks;
    return hooks;
}

SoKAF_EntityKit* kafNoteHostEntity(SoKAF_FdtKit* host) {
    return host && kafNoteHostHooks().asEntity ? kafNoteHostHooks().asEntity(host) : nullptr;
}

SoKAF_FdtKit* kafNoteHostFromNode(SoNode* node) {
    return node && kafNoteHostHooks().fromNode ? kafNoteHostHooks().fromNode(node) : nullptr;
}

Mox_PMI* kafNoteHostPmi(SoKAF_FdtKit* host) {
    SoKAF_EntityKit* entity = kafNoteHostEntity(host);
    return entity ? static_cast<Mox_PMI*>(entity->getMoxObjCache()) : nullptr;
}

SoType kafNoteHostType() {
    return kafNoteHostHooks().hostType ? kafNoteHostHooks().hostType() : SoType::fromName("KAF_FdtKit");
}
