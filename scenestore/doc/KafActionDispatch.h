#pragma once

#include <Inventor/actions/SoAction.h>
#include <Inventor/nodes/SoNode.h>

// The common dispatcher of the library's actions: lets the node traverse itself.
inline void kafCallDoAction(SoAction* action, SoNode* node) {
    node->doAction(action);
}
