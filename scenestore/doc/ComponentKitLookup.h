#pragma once

// Reads the component kit's type and placement id by type name and field name, so that the
// actions need not link the component kit's class.

#include <Inventor/SoType.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFUInt32.h>
#include <Inventor/nodes/SoNode.h>

#include <cstdint>

// True when node is a component kit of the instance type (typeEnum 0); gives its ulInsPlcID.
inline bool kafInstanceComponentPlcID(SoNode* node, std::uint32_t& plcId) {
    static const SoType componentType = SoType::fromName("KAF_ComponentKit");
    const SoType type = componentType.isBad() ? SoType::fromName("KAF_ComponentKit") : componentType;
    if (!node || type.isBad() || !node->isOfType(type)) return false;
    SoField* kind = node->getField("typeEnum");
    SoField* id = node->getField("ulInsPlcID");
    if (!kind || !id || !kind->isOfType(SoSFEnum::getClassTypeId()) ||
        !id->isOfType(SoSFUInt32::getClassTypeId()))
        return false;
    if (static_cast<SoSFEnum*>(kind)->getValue() != 0) return false;
    plcId = static_cast<SoSFUInt32*>(id)->getValue();
    return true;
}
