// The markers a dimension made in the viewer shows on what it measures, by its kind, and the
// pinned point of a symbol kit.

#include "CMathGeolib.h"
#include "Mox_Line.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_EntityDetail.h"
#include "geometry/SoKAF_Marker.h"
#include "pmi/SoKAF_2dEntityKit.h"
#include "pmi/SoKAF_DimensionKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "pmi/SoKAF_SymbolKit.h"
#include "pmi/UserNoteXml.h"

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

void toSegment(const SbVec3f& a, const SbVec3f& b, double out[2][3]) {
    toDoubles(a, out[0]);
    toDoubles(b, out[1]);
}

// A dashed model line between two points.
Mox_Line auxiliaryLine(const double* from, const double* to) {
    Mox_Line line;
    line.SetStartPoint(MOX_PNT32{float(from[0]), float(from[1]), float(from[2])});
    line.SetEndPoint(MOX_PNT32{float(to[0]), float(to[1]), float(to[2])});
    line.SetCurveDispType(MoxCurveDispDashed);
    return line;
}
}  // namespace

SoKAF_FdtKit* SoKAF_DimensionKit::markerHost() const {
    SoKAF_EntityKit* parent = getParentEnt();
    return parent && parent->isOfType(SoKAF_FdtKit::getClassTypeId()) ? static_cast<SoKAF_FdtKit*>(parent)
                                                                      : nullptr;
}

int SoKAF_DimensionKit::makeMarkerFormNodeConnector(const std::vector<SoKAF_EntityDetail*>& details,
                                                    const std::vector<SbMatrix>& matrices,
                                                    const std::vector<SbVec3f>& firstPoints,
                                                    const std::vector<SbVec3f>& secondPoints) {
    switch (typeEnum.getValue()) {
        case AngularDimension:
            return makeMarkerForAngle(details, matrices);
        case DiameterDimension:
        case RadiusDimension:
        case ArcLenDimension:
            return makeMarkerForCircle(details, matrices);
        case LengthDimension:
            return makeMarkerForLinLen(details, matrices);
        case PNT2PNTDimension:
            return makeMarkerForP2P(firstPoints);
        case PNT2LINDimension:
            if (details.empty() || matrices.empty() || firstPoints.size() < 2) return 0;
            return makeMarkerForL2P(details[0], matrices[0], firstPoints[1][0], firstPoints[1][1],
                                    firstPoints[1][2]);
        case PNT2FACDimension:
            return firstPoints.size() == 2 ? makeMarkForFaceMeasure(firstPoints, secondPoints, 2, false) : 0;
        case LIN2LINDimension:
            return makeMarkerForL2L(details, matrices);
        case LIN2FACDimension: {
            const int result = makeMarkForFaceMeasure(firstPoints, secondPoints, 1, true);
            SoKAF_FdtKit* host = markerHost();
            if (host && details.size() == 2 && matrices.size() == 2)
                ScnStoreTools::AppendMarkForDetail(details[1], matrices[1], getKAFState(), host);
            return result;
        }
        case FAC2FACDimension:
            return makeMarkForFaceMeasure(firstPoints, secondPoints, 0, true);
        case CEN2CENDimension:
            return makeMarkForC2C(details, matrices, false);
        case WheelBaseDimension:
            return makeMarkForC2C(details, matrices, true);
        default:
            return 0;
    }
}

int SoKAF_DimensionKit::makeMarkerForAngle(const std::vector<SoKAF_EntityDetail*>& details,
                                           const std::vector<SbMatrix>& matrices) {
    if (details.size() != 2 || matrices.size() != 2) return -1;
    SbVec3f ends[2][2];
    for (std::size_t i = 0; i < 2; ++i)
        if (!worldLine(details[i], matrices[i], ends[i][0], ends[i][1])) return -1;
    SoKAF_FdtKit* host = markerHost();
    if (!host) return 0;
    double first[2][3], second[2][3];
    // The computation fills only the lines of the flags it sets.
    double lines[4][3] = {};
    toSegment(ends[0][0], ends[0][1], first);
    toSegment(ends[1][0], ends[1][1], second);
    int flags = 0;
    if (CMathGeolib::GetAngleDimSpecialLineData(first, second, flags, lines) != 0) flags = 0;
    for (int i = 0; i < 2; ++i) {
        const bool aided = flags & (1 << i);
        Mox_Line aux = aided ? auxiliaryLine(lines[2 * i], lines[2 * i + 1]) : Mox_Line();
        ScnStoreTools::AppendMarkForAngle(details[std::size_t(i)], matrices[std::size_t(i)], getKAFState(),
                                          host, aided ? &aux : nullptr);
    }
    return 0;
}

int SoKAF_DimensionKit::makeMarkerForCircle(const std::vector<SoKAF_EntityDetail*>& details,
                                            const std::vector<SbMatrix>& matrices) {
    SoKAF_FdtKit* host = markerHost();
    if (!host || details.size() != matrices.size()) return 0;
    for (std::size_t i = 0; i < details.size(); ++i)
        if (details[i])
            ScnStoreTools::AppendMarkForArc(host->getNodeKit(), details[i], matrices[i], getKAFState());
    return 0;
}

int SoKAF_DimensionKit::makeMarkerForLinLen(const std::vector<SoKAF_EntityDetail*>& details,
                                            const std::vector<SbMatrix>& matrices) {
    SoKAF_FdtKit* host = markerHost();
    if (host && !details.empty() && !matrices.empty())
        ScnStoreTools::AppendMarkForDetail(details[0], matrices[0], getKAFState(), host);
    return 0;
}

int SoKAF_DimensionKit::makeMarkerForP2P(const std::vector<SbVec3f>& points) {
    SoKAF_FdtKit* host = markerHost();
    if (!host) return -1;
    if (points.size() == 2)
        ScnStoreTools::AppendAidedMarkForP2P(points[0], points[1], host, getKAFState(), false);
    return 0;
}

int SoKAF_DimensionKit::makeMarkerForL2P(SoKAF_EntityDetail* detail, const SbMatrix& matrix, float x, float y,
                                         float z) {
    SoKAF_FdtKit* host = markerHost();
    if (!host || !detail) return 0;
    ScnStoreTools::AppendMarkForDetail(detail, matrix, getKAFState(), host);
    SbVec3f a, b;
    if (!worldLine(detail, matrix, a, b)) return 0;
    const SbVec3f point(x, y, z);
    double foot[3], at[3];
    toDoubles(footOn(a, b, point), foot);
    toDoubles(point, at);
    ScnStoreTools::AppendAidedMarkForL2L(foot, at, detail, matrix, host, getKAFState(), false);
    return 0;
}

int SoKAF_DimensionKit::makeMarkerForL2L(const std::vector<SoKAF_EntityDetail*>& details,
                                         const std::vector<SbMatrix>& matrices) {
    SoKAF_FdtKit* host = markerHost();
    if (!host || details.size() != 2 || matrices.size() != 2 || !details[0] || !details[1]) return 0;
    SbVec3f a, b, c, d;
    if (!worldLine(details[0], matrices[0], a, b) || !worldLine(details[1], matrices[1], c, d)) return 0;
    ScnStoreTools::AppendMarkForDetail(details[0], matrices[0], getKAFState(), host);
    ScnStoreTools::AppendMarkForDetail(details[1], matrices[1], getKAFState(), host);
    double foot[3], start[3];
    toDoubles(footOn(a, b, c), foot);
    toDoubles(c, start);
    ScnStoreTools::AppendAidedMarkForL2L(foot, start, details[0], matrices[0], host, getKAFState(), false);
    return 0;
}

int SoKAF_DimensionKit::makeMarkForFaceMeasure(const std::vector<SbVec3f>& points,
                                               const std::vector<SbVec3f>& given, int kind, bool flag) {
    SoKAF_FdtKit* host = markerHost();
    SoKAF_State* state = getKAFState();
    if (!host || points.empty() || given.size() < points.size()) return 0;
    std::vector<SbVec3f> normals = given;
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
        ScnStoreTools::AppendAidedMarkForXX2Face(out, state, host, flag);
    return 0;
}

int SoKAF_DimensionKit::makeMarkForC2C(const std::vector<SoKAF_EntityDetail*>& details,
                                       const std::vector<SbMatrix>& matrices, bool axis) {
    SoKAF_FdtKit* host = markerHost();
    if (!host || details.size() != matrices.size()) return 0;
    const std::vector<const SoKAF_EntityDetail*> constDetails(details.begin(), details.end());
    ScnStoreTools::AppendAidedMarkForC2C(constDetails, matrices, host, getKAFState(), axis);
    return 0;
}

void kafSetSymbolFixedPoint(SoKAF_EntityKit* symbolKit, const SbVec2f& point) {
    if (symbolKit && symbolKit->isOfType(SoKAF_SymbolKit::getClassTypeId()))
        static_cast<SoKAF_SymbolKit*>(symbolKit)->SetFixedPnt(point);
}
