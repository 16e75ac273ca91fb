#pragma once

// The component kit's type and placement id as the actions, tools and state read them from the
// nodes of a path.

#include <Inventor/nodes/SoNode.h>

#include <cstdint>
#include <vector>

#include "core/KafPathAccess.h"
#include "doc/SoKAF_ComponentKit.h"

// Kinds of component kit (its typeEnum).
enum KafComponentKind {
    kKafInstanceKit = SoKAF_ComponentKit::InstanceComponentType,
    kKafPrototypeKit = SoKAF_ComponentKit::PrototypeComponentType
};

// True when node is a component kit.
inline bool kafIsComponentKit(const SoNode* node) {
    return node && node->isOfType(SoKAF_ComponentKit::getClassTypeId());
}

// The typeEnum of a component kit; -1 for any other node.
inline int kafComponentKind(SoNode* node) {
    return kafIsComponentKit(node) ? static_cast<SoKAF_ComponentKit*>(node)->typeEnum.getValue() : -1;
}

// True when node is a component kit of the instance type; gives its placement id.
inline bool kafInstanceComponentPlcID(SoNode* node, std::uint32_t& plcId) {
    if (kafComponentKind(node) != kKafInstanceKit) return false;
    plcId = static_cast<SoKAF_ComponentKit*>(node)->getPLCID();
    return true;
}

// The placement IDs of the instance kits on the path from node index `from` to its tail.
inline std::vector<std::uint32_t> kafInstanceLevels(const SoPath* path, int from) {
    std::vector<std::uint32_t> levels;
    for (int i = from; i < kafFullLength(path); ++i) {
        std::uint32_t plcId = 0;
        if (kafInstanceComponentPlcID(path->getNode(i), plcId)) levels.push_back(plcId);
    }
    return levels;
}
