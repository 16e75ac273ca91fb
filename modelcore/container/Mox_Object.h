#pragma once

#include <cstdint>

#include "Mox_Types.h"

class Mox_ProtoType;

// Root of the model classes that are not entities of a prototype.
class MODELCORE_API Mox_Object {
public:
    Mox_Object() = default;
    ~Mox_Object() = default;
};

// Root of the entities of a prototype: an ID unique within its prototype and kind,
// and the owning prototype (not owned).
class MODELCORE_API Mox_Entity : public Mox_Object {
public:
    Mox_Entity() = default;
    // Derived entities hand their owning prototype to the root.
    explicit Mox_Entity(Mox_ProtoType* protoType) : m_protoType(protoType) {}
    virtual ~Mox_Entity();

    std::uint32_t GetID() const { return m_id; }
    // Sets the ID only; registration is the entity's own business.
    MOX_STATUS SetID(std::uint32_t id) {
        m_id = id;
        return MOX_SUCCESS;
    }
    Mox_ProtoType* GetProtoType() const { return m_protoType; }

protected:
    std::uint32_t m_id = 0;
    Mox_ProtoType* m_protoType = nullptr;
};
