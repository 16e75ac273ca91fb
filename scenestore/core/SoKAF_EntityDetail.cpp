#include "core/SoKAF_EntityDetail.h"

#include <Inventor/nodes/SoVertexProperty.h>

#include "Mox_Ellipse.h"
#include "Mox_GeometryAttribute.h"
#include "Mox_Line.h"
#include "Mox_MeshEntity.h"
#include "core/ScnStoreTools.h"

KAF_DETAIL_SOURCE(SoKAF_EntityDetail);

namespace {

bool IsMeshEntityType(type_global type) {
    return type == KAF_ENTITY_MESH_FACE || type == KAF_ENTITY_MESH_EDGE;
}

}  // namespace

void SoKAF_EntityDetail::initClass() {
    KAF_DETAIL_INIT_CLASS(SoKAF_EntityDetail, SoDetail);
}

SoKAF_EntityDetail::SoKAF_EntityDetail() = default;

SoKAF_EntityDetail::SoKAF_EntityDetail(const SoKAF_EntityDetail& other) : SoDetail() {
    *this = other;
}

SoKAF_EntityDetail& SoKAF_EntityDetail::operator=(const SoKAF_EntityDetail& other) {
    if (this == &other) return *this;
    m_entity = other.m_entity;
    m_entityID = other.m_entityID;
    m_entityType = other.m_entityType;
    m_start = other.m_start;
    m_count = other.m_count;
    m_lod = other.m_lod;
    m_coordIdx = other.m_coordIdx;
    setVertexProp(other.m_vp);
    // The curve cache stays this detail's own.
    return *this;
}

SoKAF_EntityDetail::~SoKAF_EntityDetail() {
    if (m_vp) m_vp->unref();
    dropCurve();
}

SoDetail* SoKAF_EntityDetail::copy() const {
    SoKAF_EntityDetail* copy = new SoKAF_EntityDetail;
    *copy = *this;
    return copy;
}

void SoKAF_EntityDetail::valueChanged(int) {}

void SoKAF_EntityDetail::setMoxEntity(Mox_Entity* entity, const type_global& type) {
    if (!entity) return;
    valueChanged(0);
    m_entity = entity;
    m_entityID = entity->GetID();
    m_entityType = type;
    dropCurve();
}

void SoKAF_EntityDetail::appendCoordIdx(int a, int b, int c) {
    m_coordIdx.insert(m_coordIdx.end(), {a, b, c, -1});
}

void SoKAF_EntityDetail::appendCoordIdx(int a) {
    m_coordIdx.push_back(a);
}

void SoKAF_EntityDetail::setVertexProp(SoVertexProperty* vp) {
    if (vp) vp->ref();
    if (m_vp) m_vp->unref();
    m_vp = vp;
}

Mox_GeometryAttribute* SoKAF_EntityDetail::getGeoAttrib() const {
    if (!m_entity || !IsMeshEntityType(m_entityType)) return nullptr;
    return static_cast<const Mox_MeshEntity*>(m_entity)->GetGeoAttr();
}

Mox_CurveEntity* SoKAF_EntityDetail::getGeoCurve() const {
    if (m_curveMade) return m_curve;
    if (!m_entity) return nullptr;
    if (IsMeshEntityType(m_entityType)) {
        const Mox_GeometryAttribute* attr = getGeoAttrib();
        if (!attr) return nullptr;
        m_curve = ScnStoreTools::Mox_GeoAttribToCurveEntity(attr);
        m_curveMade = true;
        return m_curve;
    }
    if (m_entityType == KAF_ENTITY_CURVE) {
        m_curve = ScnStoreTools::Mox_CurveCopy(static_cast<const Mox_CurveEntity*>(m_entity), nullptr);
        m_curveMade = true;
        return m_curve;
    }
    return nullptr;
}

void SoKAF_EntityDetail::dropCurve() const {
    delete m_curve;
    m_curve = nullptr;
    m_curveMade = false;
}
