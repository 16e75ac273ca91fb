#pragma once

#include <Inventor/details/SoDetail.h>

#include <cstdint>
#include <vector>

#include "SceneStoreExport.h"
#include "core/SoKAF_Macros.h"
#include "core/SoKAF_SearchAction.h"

class Mox_CurveEntity;
class Mox_Entity;
class Mox_GeometryAttribute;
class SoVertexProperty;

// Entity type codes the geometry kits give their details.
enum : type_global {
    KAF_ENTITY_CURVE = 120,
    KAF_ENTITY_MESH = 1013,
    KAF_ENTITY_BODY = 4001,
    KAF_ENTITY_MESH_FACE = 4030,
    KAF_ENTITY_LINESET_CURVE = 20001,
    KAF_ENTITY_MESH_EDGE = 20100,
};

// The pick detail of the scene: the model entity behind a picked piece of geometry, where the
// entity's geometry lies in the kit's shape (level, start index, count) and, once picked, the
// picked vertex indices and vertices.
class SCENESTORE_API SoKAF_EntityDetail : public SoDetail {
    typedef SoDetail inherited;
    KAF_DETAIL_HEADER(SoKAF_EntityDetail);

public:
    static void initClass();
    SoKAF_EntityDetail();
    SoKAF_EntityDetail(const SoKAF_EntityDetail& other);
    SoKAF_EntityDetail& operator=(const SoKAF_EntityDetail& other);
    ~SoKAF_EntityDetail() override;

    SoDetail* copy() const override;

    // A null entity changes nothing; otherwise the cached curve is dropped.
    void setMoxEntity(Mox_Entity* entity, const type_global& type);
    Mox_Entity* getMoxEntity() const { return m_entity; }
    std::uint32_t getEntityID() const { return m_entityID; }
    type_global getEntityType() const { return m_entityType; }

    void setIndex(unsigned int index) { m_start = index; }
    unsigned int getIndex() const { return m_start; }
    void setCount(unsigned int count) { m_count = count; }
    unsigned int getCount() const { return m_count; }
    void setLODIdx(int lod) { m_lod = lod; }
    int getLODIdx() const { return m_lod; }
    // Whether [start index, start index + count) holds the position.
    bool holds(unsigned int position) const { return position >= m_start && position - m_start < m_count; }

    // One triangle: a, b, c, -1.
    void appendCoordIdx(int a, int b, int c);
    void appendCoordIdx(int a);
    const std::vector<int>& getCoordIdxList() const { return m_coordIdx; }

    // Referenced while held.
    void setVertexProp(SoVertexProperty* vp);
    SoVertexProperty* getVertexProp() const { return m_vp; }

    // The analytic attribute of a mesh face or edge, else null.
    Mox_GeometryAttribute* getGeoAttrib() const;
    // The picked curve, built once and kept by the detail (null is kept as well).
    Mox_CurveEntity* getGeoCurve() const;

protected:
    // Called by setMoxEntity before the entity changes.
    virtual void valueChanged(int which);

private:
    void dropCurve() const;

    Mox_Entity* m_entity = nullptr;
    std::uint32_t m_entityID = 0;
    type_global m_entityType = 0;
    int m_lod = 0;
    unsigned int m_start = 0;
    unsigned int m_count = 0;
    std::vector<int> m_coordIdx;
    SoVertexProperty* m_vp = nullptr;
    mutable Mox_CurveEntity* m_curve = nullptr;
    mutable bool m_curveMade = false;
};
