#pragma once

#include <cstdint>

#include "Mox_Types.h"

class Mox_File;
class Mox_ProtoType;
struct MoxSegmentHead;

// Attaches a layer number to a node.
class MODELCORE_API Mox_Information {
public:
    explicit Mox_Information(Mox_ProtoType* protoType) : m_protoType(protoType) {}

    std::int32_t GetLayer() const { return m_layer; }
    MOX_STATUS SetLayer(std::int32_t layer) {
        m_layer = layer;
        return MOX_SUCCESS;
    }
    Mox_ProtoType* GetProtoType() const { return m_protoType; }

    // The information segment (kind 16).
    MOX_STATUS WriteFile(Mox_File* file);
    MOX_STATUS ReadFile(Mox_File* file, MoxSegmentHead* head);

private:
    Mox_ProtoType* m_protoType = nullptr;
    std::int32_t m_layer = -1;
};
