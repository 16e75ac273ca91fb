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

// The straight line an edge's drawn polyline runs along: from its first to its last point when no
// point strays from that chord by more than a small part of its length. Null for a bent run, for a
// run shorter than two distinct points, and without the polyline.
Mox_CurveEntity* StraightRun(const SoVertexProperty* vp) {
    const int n = vp ? vp->vertex.getNum() : 0;
    if (n < 2) return nullptr;
    const SbVec3f first = vp->vertex[0], last = vp->vertex[n - 1];
    SbVec3f along = last - first;
    const float length = along.length();
    if (length <= 0.0f) return nullptr;
    along /= length;
    const float tolerance = 1e-4f * length;
    for (int i = 1; i < n - 1; ++i) {
        const SbVec3f off = vp->vertex[i] - first;
        const float t = off.dot(along);
        if (t < -tolerance || t > length + tolerance || (off - along * t).length() > tolerance)
            return nullptr;
    }
    auto* line = new Mox_Line;
    line->SetStartPoint({first[0], first[1], first[2]});
    line->SetEndPoint({last[0], last[1], last[2]});
    return line;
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
    // An edge found without a curve is looked at again along its new polyline.
    if (m_curveMade && !m_curve) m_curveMade = false;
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
        m_curve = attr ? ScnStoreTools::Mox_GeoAttribToCurveEntity(attr) : nullptr;
        // An edge stored without its curve is still a straight line where its polyline is one.
        if (!m_curve && m_entityType == KAF_ENTITY_MESH_EDGE) m_curve = StraightRun(m_vp);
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
