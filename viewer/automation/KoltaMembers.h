#pragma once

#include "CDispatchTable.h"

namespace kolta::automation {

// Fills the table with every member of the viewer's document interface "IKolta", handlers
// left unbound: the properties and methods containers call, and the two methods the type
// library declares without an implementation (GetSelectedWeld, SelectWeld).
void AddKoltaMembers(CDispatchTable& table);

// The interface's name on every transport.
constexpr const char* kKoltaInterface = "IKolta";

}  // namespace kolta::automation
