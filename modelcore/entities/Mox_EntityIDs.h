#pragma once

#include <cstdint>

#include "Mox_ProtoIDManager.h"
#include "Mox_ProtoType.h"

// Helpers of the entity classes for their registrations in the prototype's ID manager.
namespace MoxEntityIDs {

inline Mox_ProtoIDManager* Manager(Mox_ProtoType* proto) {
    return proto ? proto->GetProtoIDManager() : nullptr;
}

// Withdraws `id` of one kind only while the manager holds `self` under it, so that an
// object that never won its ID (a duplicate read from a file) leaves the holder registered.
template <class T>
void Withdraw(Mox_ProtoType* proto, std::uint32_t id, T* self,
              MOX_STATUS (Mox_ProtoIDManager::*get)(std::uint32_t, T*&),
              MOX_STATUS (Mox_ProtoIDManager::*del)(std::uint32_t)) {
    Mox_ProtoIDManager* m = Manager(proto);
    if (!m || id == 0) return;
    T* held = nullptr;
    if ((m->*get)(id, held) == MOX_SUCCESS && held == self) (m->*del)(id);
}

// The decimal value of the KAF version of the prototype's model file; negative when the
// prototype has no model file.
double FileVersion(Mox_ProtoType* proto);

}  // namespace MoxEntityIDs
