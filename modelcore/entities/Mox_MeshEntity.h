#pragma once

#include <cstdint>

#include "Mox_GeometryAttribute.h"
#include "Mox_Object.h"
#include "Mox_Types.h"

// Common base of mesh components, faces and edges: a bounding box and one owned
// analytic geometry attribute.
class MODELCORE_API Mox_MeshEntity : public Mox_Entity {
public:
    ~Mox_MeshEntity() override;
    Mox_MeshEntity(const Mox_MeshEntity&) = delete;
    Mox_MeshEntity& operator=(const Mox_MeshEntity&) = delete;

    std::uint32_t GetProtoTypeID() const;

    bool HasBoundingBox() const { return m_hasBox; }
    MOX_BOX32 GetBoundingBox() const { return m_box; }
    MOX_STATUS SetBoundingBox(const MOX_BOX32& box) {
        m_box = box;
        m_hasBox = true;
        return MOX_SUCCESS;
    }

    Mox_GeometryAttribute* GetGeoAttr() const { return m_geoAttr; }
    // Takes ownership; an attribute held before is deleted.
    MOX_STATUS SetGeoAttr(Mox_GeometryAttribute* attr);

protected:
    explicit Mox_MeshEntity(Mox_ProtoType* proto) : Mox_Entity(proto) {}

private:
    bool m_hasBox = false;
    MOX_BOX32 m_box{};
    Mox_GeometryAttribute* m_geoAttr = nullptr;
};
