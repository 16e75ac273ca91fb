#pragma once

// Reads the component kit's type and placement id by type name and field name, so that the
// actions and tools need not link the component kit's class.

#include <Inventor/SoType.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFUInt32.h>
#include <Inventor/nodes/SoNode.h>

#include <cstdint>
#include <vector>

#include "KafPathAccess.h"

// Kinds of component kit (its typeEnum).
enum KafComponentKind { kKafInstanceKit = 0, kKafPrototypeKit = 1 };

// True when node is a component kit.
inline bool kafIsComponentKit(const SoNode* node) {
    static const SoType componentType = SoType::fromName("KAF_ComponentKit");
    const SoType type = componentType.isBad() ? SoType::fromName("KAF_ComponentKit") : componentType;
    return node && !type.isBad() && node->isOfType(type);
}

// The typeEnum of a component kit; -1 for any other node.
inline int kafComponentKind(SoNode* node) {
    if (!kafIsComponentKit(node)) return -1;
    SoField* kind = node->getField("typeEnum");
    if (!kind || !kind->isOfType(SoSFEnum::getClassTypeId())) return -1;
    return static_cast<SoSFEnum*>(kind)->getValue();
}

// True when node is a component kit of the instance type (typeEnum 0); gives its ulInsPlcID.
inline bool kafInstanceComponentPlcID(SoNode* node, std::uint32_t& plcId) {
    if (kafComponentKind(node) != kKafInstanceKit) return false;
    SoField* id = node->getField("ulInsPlcID");
    if (!id || !id->isOfType(SoSFUInt32::getClassTypeId())) return false;
    plcId = static_cast<SoSFUInt32*>(id)->getValue();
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
