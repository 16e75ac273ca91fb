#include "core/SoCreateClipLineAction.h"

#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/elements/SoClipPlaneElement.h>
#include <Inventor/elements/SoCoordinateElement.h>
#include <Inventor/elements/SoCullElement.h>
#include <Inventor/elements/SoDrawStyleElement.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoOverrideElement.h>
#include <Inventor/elements/SoShapeHintsElement.h>

#include <cmath>
#include <memory>

#include "Mox_Ellipse.h"
#include "Mox_GeometryAttribute.h"
#include "Mox_Line.h"
#include "Mox_PolyLine.h"
#include "core/KafActionDispatch.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_BaseKit.h"
#include "core/SoKAF_StateElement.h"
#include "geometry/MeshTools.h"

class SoCreateClipLineActionP {
public:
    explicit SoCreateClipLineActionP(SoCreateClipLineAction* o) : owner(o) {}
    ~SoCreateClipLineActionP() {
        for (Mox_CurveEntity* c : curves) delete c;
    }
    SoCreateClipLineAction* owner;
    SbPlane plane{SbVec3f(0.0f, 0.0f, 1.0f), 0.0f};
    MOX_RGBA32 colour{-1.0f, -1.0f, -1.0f, -1.0f};
    std::vector<Mox_CurveEntity*> curves;
};

KAF_ACTION_SOURCE(SoCreateClipLineAction);

void SoCreateClipLineAction::initClass() {
    KAF_ACTION_INIT_CLASS(SoCreateClipLineAction, SoAction);
    SO_ENABLE(SoCreateClipLineAction, SoClipPlaneElement);
    SO_ENABLE(SoCreateClipLineAction, SoModelMatrixElement);
    SO_ENABLE(SoCreateClipLineAction, SoDrawStyleElement);
    SO_ENABLE(SoCreateClipLineAction, SoCullElement);
    SO_ENABLE(SoCreateClipLineAction, SoOverrideElement);
    SO_ENABLE(SoCreateClipLineAction, SoShapeHintsElement);
    SO_ENABLE(SoCreateClipLineAction, SoCoordinateElement);
    kafBindCommonMethods<SoCreateClipLineAction>();
    kafBindTransforms<SoCreateClipLineAction>();
}

SoCreateClipLineAction::SoCreateClipLineAction() : m_p(new SoCreateClipLineActionP(this)) {
    KAF_ACTION_CONSTRUCTOR(SoCreateClipLineAction);
}

SoCreateClipLineAction::~SoCreateClipLineAction() {
    delete m_p;
}

void SoCreateClipLineAction::setClipPlane(const SbPlane& plane) {
    m_p->plane = plane;
}
void SoCreateClipLineAction::setClipLColor(const MOX_RGBA32& colour) {
    m_p->colour = colour;
}
int SoCreateClipLineAction::getNumClipLine() const {
    return static_cast<int>(m_p->curves.size());
}
Mox_CurveEntity* SoCreateClipLineAction::getClipLine(int index) const {
    if (index < 0 || index >= getNumClipLine()) return nullptr;
    return m_p->curves[static_cast<std::size_t>(index)];
}
std::vector<Mox_CurveEntity*>& SoCreateClipLineAction::getClipLines() {
    return m_p->curves;
}

void SoCreateClipLineAction::beginTraversal(SoNode* node) {
    const SoType docType = SoType::fromName("KAF_MainDoc");
    if (!docType.isBad()) {
        SoSearchAction search;
        search.setType(docType, TRUE);
        search.setInterest(SoSearchAction::FIRST);
        search.apply(node);
        SoNode* doc = kafFullTail(search.getPath());
        if (doc && doc->isOfType(SoKAF_BaseKit::getClassTypeId()))
            SoKAF_StateElement::set(getState(), static_cast<SoKAF_BaseKit*>(doc)->getKAFState());
    }
    SoCullElement::addPlane(getState(), m_p->plane);
    traverse(node);
}

namespace {

enum class CurveKind { Line, Arc, None };

MOX_PNT32 toPnt(const _vtx& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

SbVec3f axisOf(const Mox_GeometryAttribute* attr) {
    const MOX_DIR32 a = static_cast<const Mox_RevolutionFaceAttribute*>(attr)->GetRevoAxis();
    return SbVec3f(a.x, a.y, a.z);
}

CurveKind chooseKind(const Mox_GeometryAttribute* attr, const SbVec3f& n) {
    if (!attr) return CurveKind::None;
    switch (attr->GetGeoAttrType()) {
        case MoxGeoAttrPlane:
            return CurveKind::Line;
        case MoxGeoAttrRevolution:
            return ScnStoreTools::IsParallel(n, axisOf(attr)) ? CurveKind::Arc : CurveKind::None;
        case MoxGeoAttrCylinder:
        case MoxGeoAttrCone: {
            const SbVec3f axis = axisOf(attr);
            if (ScnStoreTools::IsParallel(n, axis)) return CurveKind::Arc;
            return std::fabs(n.dot(axis)) < 0.00001f ? CurveKind::Line : CurveKind::None;
        }
        case MoxGeoAttrSphere:
            return CurveKind::Arc;
        default:
            return CurveKind::None;
    }
}

Mox_CurveEntity* makeLine(const std::vector<_vtx>& pts, const std::vector<int>& chain) {
    Mox_Line* line = new Mox_Line;
    line->SetStartPoint(toPnt(pts[static_cast<std::size_t>(chain.front())]));
    line->SetEndPoint(toPnt(pts[static_cast<std::size_t>(chain.back())]));
    return line;
}

Mox_CurveEntity* makePolyLine(const std::vector<_vtx>& pts, const std::vector<int>& chain) {
    std::vector<MOX_PNT32> points;
    points.reserve(chain.size());
    for (int i : chain) points.push_back(toPnt(pts[static_cast<std::size_t>(i)]));
    Mox_PolyLine* poly = new Mox_PolyLine;
    poly->SetPoints(std::move(points));
    return poly;
}

MOX_DIR32 normalised(MOX_DIR32 d) {
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (len == 0.0f) return d;
    return {d.x / len, d.y / len, d.z / len};
}

// An arc through the chain's first, middle and last points; a closed chain (first point again at
// the end) takes its circle through points a third and two thirds along. Null when the three
// points are collinear.
Mox_CurveEntity* makeArc(const std::vector<_vtx>& pts, const std::vector<int>& chain) {
    const std::size_t k = chain.size();
    const MOX_PNT32 s = toPnt(pts[static_cast<std::size_t>(chain.front())]);
    const MOX_PNT32 e = toPnt(pts[static_cast<std::size_t>(chain.back())]);
    const bool closed = k > 3 && chain.front() == chain.back();
    MOX_PNT32 a = s, b, c = e;
    if (closed) {
        b = toPnt(pts[static_cast<std::size_t>(chain[(k - 1) / 3])]);
        c = toPnt(pts[static_cast<std::size_t>(chain[2 * (k - 1) / 3])]);
    } else {
        b = toPnt(pts[static_cast<std::size_t>(chain[(k - 1) / 2])]);
    }
    double r = 0.0;
    MOX_DIR32 n{0.0f, 0.0f, 0.0f};
    MOX_PNT32 z{0.0f, 0.0f, 0.0f};
    ScnStoreTools::MakeCircle(a, b, c, r, n, z);
    if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) return nullptr;
    const MOX_DIR32 x = normalised({s.x - z.x, s.y - z.y, s.z - z.z});
    const MOX_DIR32 nn = normalised(n);
    const MOX_DIR32 y{x.y * nn.z - x.z * nn.y, x.z * nn.x - x.x * nn.z, x.x * nn.y - x.y * nn.x};
    Mox_Ellipse* arc = new Mox_Ellipse;
    arc->SetCoordiantePnt(s, e);
    arc->SetNormal(n);
    arc->SetXYZDir(x, y, n);
    arc->SetCenterPoint(z);
    arc->SetRadius(static_cast<float>(r), static_cast<float>(r));
    return arc;
}

}  // namespace

Mox_CurveEntity* SoCreateClipLineAction::AnalyticSectionCurve(const std::vector<_vtx>& points,
                                                              const std::vector<int>& chain,
                                                              const Mox_GeometryAttribute* attribute,
                                                              const SbVec3f& normal) {
    if (chain.empty()) return nullptr;
    for (int i : chain)
        if (i < 0 || static_cast<std::size_t>(i) >= points.size()) return nullptr;
    switch (chooseKind(attribute, normal)) {
        case CurveKind::Line:
            return makeLine(points, chain);
        case CurveKind::Arc:
            return makeArc(points, chain);
        default:
            return nullptr;
    }
}

int SoCreateClipLineAction::genClipline(const SbVec3f* coords, int count,
                                        std::vector<std::vector<int>> faceTriangles,
                                        std::vector<Mox_GeometryAttribute*> faceAttributes,
                                        const SbMatrix& modelMatrix) {
    if (!coords || count <= 0) return 0;
    std::vector<_vtx> vertices(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        vertices[static_cast<std::size_t>(i)] = {coords[i][0], coords[i][1], coords[i][2]};

    SbPlane local = m_p->plane;
    local.transform(modelMatrix.inverse());
    const SbVec3f nf = local.getNormal();
    const double d = local.getDistanceFromOrigin();
    const _vtx n{nf[0], nf[1], nf[2]};
    const _vtx planePoint{n.x * d, n.y * d, n.z * d};

    for (std::size_t f = 0; f < faceTriangles.size(); ++f) {
        std::vector<_vtx> points;
        std::vector<std::vector<int>> chains, inPlane;
        MeshTools::CalculateSections(vertices, faceTriangles[f], planePoint, n, points, chains, inPlane);
        if (chains.empty()) continue;
        const Mox_GeometryAttribute* attr = f < faceAttributes.size() ? faceAttributes[f] : nullptr;
        for (const std::vector<int>& chain : chains) {
            if (chain.empty()) continue;
            // Few points make a line whatever the face; a chain without an analytic curve keeps
            // its points as a polyline.
            Mox_CurveEntity* curve =
                points.size() < 4 ? makeLine(points, chain) : AnalyticSectionCurve(points, chain, attr, nf);
            if (!curve) curve = makePolyLine(points, chain);
            ScnStoreTools::TransMox_Curve(modelMatrix, curve);
            curve->SetColor(m_p->colour);
            m_p->curves.push_back(curve);
        }
    }
    return 0;
}
