// The markers a dimension made in the viewer shows on what it measures, by its kind, and the
// pinned point of a symbol kit.

#include "Mox_Line.h"
#include "ScnStoreTools.h"
#include "SoKAF_2dEntityKit.h"
#include "SoKAF_DimensionKit.h"
#include "SoKAF_EntityDetail.h"
#include "SoKAF_FdtKit.h"
#include "SoKAF_Marker.h"
#include "SoKAF_SymbolKit.h"
#include "UserNoteXml.h"

namespace {
// The detail's curve as a world line; false when it is not a line.
bool worldLine(const SoKAF_EntityDetail* detail, const SbMatrix& matrix, SbVec3f& start, SbVec3f& end) {
    const Mox_CurveEntity* curve = detail ? detail->getGeoCurve() : nullptr;
    if (!curve || curve->GetCurveType() != MoxCurveLine) return false;
    const auto* line = static_cast<const Mox_Line*>(curve);
    const MOX_PNT32 a = line->GetStartPoint(), b = line->GetEndPoint();
    matrix.multVecMatrix(SbVec3f(a.x, a.y, a.z), start);
    matrix.multVecMatrix(SbVec3f(b.x, b.y, b.z), end);
    return true;
}

// The foot of the perpendicular from p onto the line through a and b (a when they coincide).
SbVec3f footOn(const SbVec3f& a, const SbVec3f& b, const SbVec3f& p) {
    SbVec3f d = b - a;
    if (d.normalize() == 0.0f) return a;
    return a + d * (p - a).dot(d);
}

void toDoubles(const SbVec3f& v, double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = v[i];
}

// Plane marks at the first point (every point for kind 0), for kind 2 the second point, then the
// frame between the faces when it can be made.
int faceMeasure(SoKAF_FdtKit* host, SoKAF_State* state, const std::vector<SbVec3f>& points,
                std::vector<SbVec3f> normals, int kind, bool middle) {
    if (points.empty() || normals.size() < points.size()) return 0;
    if (kind == 1 || kind == 2)
        for (std::size_t i = 1; i < normals.size(); ++i) normals[i] = normals[0];
    for (std::size_t i = 0; i < points.size(); ++i)
        if (i == 0 || kind == 0) ScnStoreTools::AppendMarkForPlane(points[i], normals[i], 5.0, state, host);
    if (kind == 2 && points.size() > 1) {
        auto* single = new SoKAF_Marker(state);
        single->ref();
        single->appendPoint(points[1]);
        host->appendMarker(single);
        single->unref();
    }
    if (points.size() < 2) return 0;
    double p[2][3], n[2][3], out[4][3];
    for (int i = 0; i < 2; ++i) {
        toDoubles(points[std::size_t(i)], p[i]);
        toDoubles(normals[std::size_t(i)], n[i]);
    }
    if (ScnStoreTools::ComputeAdiedElmForPlane(p, n, out) == 0)
        ScnStoreTools::AppendAidedMarkForXX2Face(out, state, host, middle);
    return 0;
}
}  // namespace

int kafMakeDimensionMarkers(SoKAF_FdtKit* host, SoKAF_2dEntityKit* dimension,
                            const std::vector<SoKAF_EntityDetail*>& details,
                            const std::vector<SbMatrix>& matrices, const std::vector<SbVec3f>& firstPoints,
                            const std::vector<SbVec3f>& secondPoints) {
    if (!host || !dimension || !dimension->isOfType(SoKAF_DimensionKit::getClassTypeId())) return 0;
    SoKAF_State* state = dimension->getKAFState();
    switch (static_cast<SoKAF_DimensionKit*>(dimension)->typeEnum.getValue()) {
        case 2: {  // angle: both lines
            if (details.size() != 2 || matrices.size() != 2) return -1;
            SbVec3f a, b;
            for (std::size_t i = 0; i < 2; ++i)
                if (!worldLine(details[i], matrices[i], a, b)) return -1;
            for (std::size_t i = 0; i < 2; ++i)
                ScnStoreTools::AppendMarkForAngle(details[i], matrices[i], state, host, nullptr);
            return 0;
        }
        case 4:
        case 6:
        case 28:  // diameter, radius, arc length: the arcs with their centre crosses
            if (details.size() != matrices.size()) return 0;
            for (std::size_t i = 0; i < details.size(); ++i)
                if (details[i])
                    ScnStoreTools::AppendMarkForArc(host->getNodeKit(), details[i], matrices[i], state);
            return 0;
        case 11:  // length
            if (!details.empty() && !matrices.empty())
                ScnStoreTools::AppendMarkForDetail(details[0], matrices[0], state, host);
            return 0;
        case 34:  // point to point
            if (firstPoints.size() == 2)
                ScnStoreTools::AppendAidedMarkForP2P(firstPoints[0], firstPoints[1], host, state, false);
            return 0;
        case 35: {  // point to line: the line and the perpendicular from the point
            if (details.empty() || matrices.empty() || firstPoints.size() < 2) return 0;
            ScnStoreTools::AppendMarkForDetail(details[0], matrices[0], state, host);
            SbVec3f a, b;
            if (worldLine(details[0], matrices[0], a, b)) {
                double foot[3], point[3];
                toDoubles(footOn(a, b, firstPoints[1]), foot);
                toDoubles(firstPoints[1], point);
                ScnStoreTools::AppendAidedMarkForL2L(foot, point, details[0], matrices[0], host, state,
                                                     false);
            }
            return 0;
        }
        case 36:
            if (firstPoints.size() == 2) faceMeasure(host, state, firstPoints, secondPoints, 2, false);
            return 0;
        case 37: {  // line to line
            if (details.size() != 2 || matrices.size() != 2 || !details[0] || !details[1]) return 0;
            SbVec3f a, b, c, d;
            if (!worldLine(details[0], matrices[0], a, b) || !worldLine(details[1], matrices[1], c, d))
                return 0;
            ScnStoreTools::AppendMarkForDetail(details[0], matrices[0], state, host);
            ScnStoreTools::AppendMarkForDetail(details[1], matrices[1], state, host);
            double foot[3], start[3];
            toDoubles(footOn(a, b, c), foot);
            toDoubles(c, start);
            ScnStoreTools::AppendAidedMarkForL2L(foot, start, details[0], matrices[0], host, state, false);
            return 0;
        }
        case 38:
            faceMeasure(host, state, firstPoints, secondPoints, 1, true);
            if (details.size() == 2 && matrices.size() == 2)
                ScnStoreTools::AppendMarkForDetail(details[1], matrices[1], state, host);
            return 0;
        case 39:
            faceMeasure(host, state, firstPoints, secondPoints, 0, true);
            return 0;
        case 40:
        case 41: {  // centre to centre, axis distance
            if (details.size() != matrices.size()) return 0;
            const std::vector<const SoKAF_EntityDetail*> constDetails(details.begin(), details.end());
            ScnStoreTools::AppendAidedMarkForC2C(constDetails, matrices, host, state, false);
            return 0;
        }
        default:
            return 0;
    }
}

void kafSetSymbolFixedPoint(SoKAF_EntityKit* symbolKit, const SbVec2f& point) {
    if (symbolKit && symbolKit->isOfType(SoKAF_SymbolKit::getClassTypeId()))
        static_cast<SoKAF_SymbolKit*>(symbolKit)->SetFixedPnt(point);
}
