#pragma once

#include <Inventor/actions/SoAction.h>
#include <Inventor/nodekits/SoNodeKitListPart.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoMatrixTransform.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoTransform.h>

// The common dispatcher of the library's actions: lets the node traverse itself.
inline void kafCallDoAction(SoAction* action, SoNode* node) {
    node->doAction(action);
}

// The node binding every library action starts from: plain nodes are skipped, groups and node-kit
// list parts pass the action to their children; kits bind their own dispatchers.
template <class Action>
void kafBindCommonMethods() {
    Action::addMethod(SoNode::getClassTypeId(), SoAction::nullAction);
    Action::addMethod(SoGroup::getClassTypeId(), kafCallDoAction);
    Action::addMethod(SoNodeKitListPart::getClassTypeId(), kafCallDoAction);
}

// For actions that follow placements: transforms apply themselves to the model matrix.
template <class Action>
void kafBindTransforms() {
    Action::addMethod(SoMatrixTransform::getClassTypeId(), kafCallDoAction);
    Action::addMethod(SoTransform::getClassTypeId(), kafCallDoAction);
}
