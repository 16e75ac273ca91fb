// The measurement marks of ScnStoreTools: markers of picked curves, arcs, circles, points, lines
// and faces, handed to the PMI kit of the measurement.

#include <cmath>
#include <memory>

#include "CMathGeolib.h"
#include "CMathVector.h"
#include "Mox_CurveEntity.h"
#include "Mox_Ellipse.h"
#include "Mox_Line.h"
#include "core/KafMarkerHooks.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_EntityDetail.h"
#include "doc/SoKAF_NodeKit.h"

namespace {

KafMarkerHooks g_markerHooks;

constexpr double kLengthTol = 0.01;
constexpr double kAngleTol = 0.00026;

MOX_PNT32 toPnt(const double* p) {
    return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
}

double distance(const double* a, const double* b) {
    double d = 0.0;
    CMathGeolib::znpp00(3, a, b, d);
    return d;
}

// One new marker, handed to a PMI kit or freed at the end of its scope.
class NewMarker {
public:
    explicit NewMarker(SoKAF_State* state)
        : m_marker(state && g_markerHooks.create ? g_markerHooks.create(state) : nullptr) {}
    ~NewMarker() {
        if (m_marker && g_markerHooks.discard) g_markerHooks.discard(m_marker);
    }
    NewMarker(const NewMarker&) = delete;
    NewMarker& operator=(const NewMarker&) = delete;

    SoKAF_Marker* get() const { return m_marker; }
    explicit operator bool() const { return m_marker != nullptr; }
    void handTo(SoKAF_FdtKit* pmi) {
        if (!m_marker) return;
        if (g_markerHooks.appendToPmi) g_markerHooks.appendToPmi(pmi, m_marker);
        m_marker = nullptr;
    }

private:
    SoKAF_Marker* m_marker;
};

void appendCurve(SoKAF_Marker* marker, const Mox_CurveEntity* curve, bool endPoints) {
    if (marker && curve && g_markerHooks.appendCurve) g_markerHooks.appendCurve(marker, curve, endPoints);
}

void appendPoint(SoKAF_Marker* marker, const SbVec3f& point) {
    if (marker && g_markerHooks.appendPoint) g_markerHooks.appendPoint(marker, point);
}

void setColor(SoKAF_Marker* marker, bool red) {
    if (marker && g_markerHooks.setColor) g_markerHooks.setColor(marker, red);
}

void appendLine(SoKAF_Marker* marker, const double* from, const double* to, MoxCurveDispTypeEnum type,
                bool endPoints) {
    Mox_Line line;
    line.SetStartPoint(toPnt(from));
    line.SetEndPoint(toPnt(to));
    line.SetCurveDispType(type);
    appendCurve(marker, &line, endPoints);
}

// The picked curve copied and moved by the matrix; null without a curve.
std::unique_ptr<Mox_CurveEntity> placedCurve(const SoKAF_EntityDetail* detail, const SbMatrix& matrix) {
    const Mox_CurveEntity* picked = detail ? detail->getGeoCurve() : nullptr;
    std::unique_ptr<Mox_CurveEntity> copy(ScnStoreTools::Mox_CurveCopy(picked, nullptr));
    if (copy) ScnStoreTools::TransMox_Curve(matrix, copy.get());
    return copy;
}

double majorRadius(const Mox_Ellipse& arc) {
    float major = 0.0f, minor = 0.0f;
    arc.GetRadius(major, minor);
    return major;
}

// The arc's cross lines and its dashed rest.
void appendArcAids(SoKAF_Marker* marker, const Mox_Ellipse& arc) {
    MOX_DIR32 x{}, y{}, z{};
    arc.GetXYZDir(x, y, z);
    Mox_Line first, second;
    ScnStoreTools::PreviewCrossLinByArc(x, y, arc.GetCenterPoint(), majorRadius(arc), &first, &second);
    appendCurve(marker, &first, true);
    appendCurve(marker, &second, true);
    Mox_Ellipse rest;
    ScnStoreTools::PreviewSupplementByArc(&arc, &rest);
    appendCurve(marker, &rest, false);
}

}  // namespace

void kafSetMarkerHooks(const KafMarkerHooks& hooks) {
    g_markerHooks = hooks;
}

const KafMarkerHooks& kafMarkerHooks() {
    return g_markerHooks;
}

void ScnStoreTools::AppendMarkForDetail(const SoKAF_EntityDetail* detail, const SbMatrix& matrix,
                                        SoKAF_State* state, SoKAF_FdtKit* pmi) {
    if (!detail || !pmi) return;
    NewMarker marker(state);
    if (!marker) return;
    if (g_markerHooks.clear) g_markerHooks.clear(marker.get(), false);
    if (g_markerHooks.appendFromEntityDetail) g_markerHooks.appendFromEntityDetail(marker.get(), *detail);
    if (g_markerHooks.setTransMat) g_markerHooks.setTransMat(marker.get(), matrix);
    marker.handTo(pmi);
}

void ScnStoreTools::AppendMarkForDetail(const SoKAF_EntityDetail* detail, const SbMatrix& matrix,
                                        SoKAF_State*, SoKAF_Marker* marker) {
    if (!marker) return;
    if (std::unique_ptr<Mox_CurveEntity> curve = placedCurve(detail, matrix))
        appendCurve(marker, curve.get(), true);
}

void ScnStoreTools::AppendMarkForAngle(const SoKAF_EntityDetail* detail, const SbMatrix& matrix,
                                       SoKAF_State* state, SoKAF_FdtKit* pmi, Mox_Line* line) {
    AppendMarkForDetail(detail, matrix, state, pmi);
    if (!line || !pmi) return;
    NewMarker marker(state);
    appendCurve(marker.get(), line, true);
    marker.handTo(pmi);
}

bool ScnStoreTools::AppendMarkForArc(SoKAF_Marker* marker, const SoKAF_EntityDetail* detail,
                                     const SbMatrix& matrix, SoKAF_State* state) {
    if (!marker || !detail || !state) return false;
    std::unique_ptr<Mox_CurveEntity> curve = placedCurve(detail, matrix);
    if (!curve || curve->GetCurveType() != MoxCurveEllipse) return false;
    appendCurve(marker, curve.get(), true);
    appendArcAids(marker, static_cast<const Mox_Ellipse&>(*curve));
    return true;
}

bool ScnStoreTools::AppendMarkForArc(SoKAF_NodeKit* nodeKit, const SoKAF_EntityDetail* detail,
                                     const SbMatrix& matrix, SoKAF_State* state) {
    if (!nodeKit || !detail || !state) return false;
    SoKAF_EntityKit* entity = nodeKit->getNodeEnt();
    SoKAF_FdtKit* pmi = entity && g_markerHooks.pmiKitOf ? g_markerHooks.pmiKitOf(entity) : nullptr;
    if (!pmi) return false;
    std::unique_ptr<Mox_CurveEntity> curve = placedCurve(detail, matrix);
    if (!curve) return false;
    const MoxCurveTypeEnum type = curve->GetCurveType();
    if (type != MoxCurveEllipse && type != MoxCurveLine) return false;
    NewMarker marker(state);
    if (!marker) return false;
    appendCurve(marker.get(), curve.get(), true);
    // A picked line is marked by itself only.
    if (type == MoxCurveEllipse) appendArcAids(marker.get(), static_cast<const Mox_Ellipse&>(*curve));
    marker.handTo(pmi);
    return true;
}

bool ScnStoreTools::AppendAidedMarkForC2C(const std::vector<const SoKAF_EntityDetail*>& details,
                                          const std::vector<SbMatrix>& matrices, SoKAF_FdtKit* pmi,
                                          SoKAF_State* state, bool axis) {
    if (!pmi || !state || details.size() != 2 || matrices.size() != 2) return false;
    double centre[2][3], start[2][3], end[2][3], dir[2][3];
    for (int i = 0; i < 2; ++i) {
        NewMarker marker(state);
        if (!marker) return false;
        std::unique_ptr<Mox_CurveEntity> curve = placedCurve(details[i], matrices[i]);
        if (!curve || curve->GetCurveType() != MoxCurveEllipse) return false;
        const auto& circle = static_cast<const Mox_Ellipse&>(*curve);
        appendCurve(marker.get(), &circle, true);
        MOX_DIR32 x{}, y{}, z{};
        circle.GetXYZDir(x, y, z);
        const MOX_PNT32 c = circle.GetCenterPoint();
        std::unique_ptr<Mox_Line> axisLine(CreateAxisEnity(z, c, 2.0 * majorRadius(circle)));
        const MOX_PNT32 s = axisLine->GetStartPoint(), e = axisLine->GetEndPoint();
        const double cs[3] = {c.x, c.y, c.z}, ss[3] = {s.x, s.y, s.z}, es[3] = {e.x, e.y, e.z};
        double along[3], length = 0.0;
        CMathVector::zqvt01(3, es, ss, along);
        CMathVector::zqvt04(3, along, length, dir[i]);
        for (int k = 0; k < 3; ++k) {
            centre[i][k] = cs[k];
            start[i][k] = ss[k];
            end[i][k] = es[k];
        }
        if (axis) appendCurve(marker.get(), axisLine.get(), true);
        appendArcAids(marker.get(), circle);
        marker.handTo(pmi);
    }
    if (axis) return GenerateAxisVertLine(pmi, state, centre[1], start[0], end[0], dir[0]);
    NewMarker between(state);
    appendLine(between.get(), centre[0], centre[1], MoxCurveDispDashed, true);
    between.handTo(pmi);
    return true;
}

bool ScnStoreTools::GenerateAxisVertLine(SoKAF_FdtKit* pmi, SoKAF_State* state, const double* p0,
                                         const double* a, const double* b, const double* direction) {
    if (!pmi || !p0 || !a || !b || !direction) return false;
    NewMarker marker(state);
    if (!marker) return false;
    double unit[3], length = 0.0;
    CMathVector::zqvt04(3, direction, length, unit);
    double foot[3] = {a[0], a[1], a[2]}, t = 0.0, dist = 0.0;
    CMathGeolib::zhpl00(3, p0, 3, a, unit, kLengthTol, kAngleTol, foot, t, dist);
    appendLine(marker.get(), p0, foot, MoxCurveDispDashed, true);
    const double ab = distance(a, b);
    // The axis segment reaches out to the foot when the foot lies beyond it.
    if (ab < distance(foot, a))
        appendLine(marker.get(), b, foot, MoxCurveDispDashed, true);
    else if (ab < distance(foot, b))
        appendLine(marker.get(), a, foot, MoxCurveDispDashed, true);
    marker.handTo(pmi);
    return true;
}

bool ScnStoreTools::AppendAidedMarkForP2P(const SbVec3f& a, const SbVec3f& b, SoKAF_FdtKit* pmi,
                                          SoKAF_State* state, bool red) {
    if (!pmi || !state) return false;
    NewMarker points(state);
    if (!points) return false;
    appendPoint(points.get(), a);
    appendPoint(points.get(), b);
    setColor(points.get(), red);
    points.handTo(pmi);
    NewMarker line(state);
    const double from[3] = {a[0], a[1], a[2]}, to[3] = {b[0], b[1], b[2]};
    appendLine(line.get(), from, to, MoxCurveDispDashed, false);
    line.handTo(pmi);
    return true;
}

bool ScnStoreTools::AppendAidedMarkForL2L(const double* p0, const double* p1,
                                          const SoKAF_EntityDetail* detail, const SbMatrix& matrix,
                                          SoKAF_FdtKit* pmi, SoKAF_State* state, bool red) {
    if (!pmi || !state || !p0 || !p1 || !detail) return false;
    NewMarker points(state);
    if (!points) return false;
    appendPoint(points.get(), SbVec3f(toPnt(p0).x, toPnt(p0).y, toPnt(p0).z));
    appendPoint(points.get(), SbVec3f(toPnt(p1).x, toPnt(p1).y, toPnt(p1).z));
    setColor(points.get(), red);
    points.handTo(pmi);

    NewMarker lines(state);
    appendLine(lines.get(), p0, p1, MoxCurveDispDashed, !red);
    std::unique_ptr<Mox_CurveEntity> curve = placedCurve(detail, matrix);
    if (!curve || curve->GetCurveType() != MoxCurveLine) return false;
    const auto& picked = static_cast<const Mox_Line&>(*curve);
    const MOX_PNT32 s = picked.GetStartPoint(), e = picked.GetEndPoint();
    const double start[3] = {s.x, s.y, s.z}, end[3] = {e.x, e.y, e.z};
    const double toEnd = distance(p0, end), toStart = distance(p0, start), span = distance(start, end);
    // p0 off the segment (beyond rounding of a point on it) is reached from the nearer end.
    if (toEnd + toStart > span + 1e-6 * (1.0 + span))
        appendLine(lines.get(), toEnd < toStart ? end : start, p0, MoxCurveDispDashed, !red);
    lines.handTo(pmi);
    return true;
}

bool ScnStoreTools::AppendMarkForPlane(const SbVec3f& point, const SbVec3f& normal, double size,
                                       SoKAF_State* state, SoKAF_FdtKit* pmi) {
    if (!pmi) return false;
    NewMarker marker(state);
    if (!marker) return false;
    if (g_markerHooks.appendPlane) g_markerHooks.appendPlane(marker.get(), point, normal, size);
    marker.handTo(pmi);
    return true;
}

int ScnStoreTools::ComputeAdiedElmForPlane(const double points[2][3], const double normals[2][3],
                                           double out[4][3]) {
    const double* p0 = points[0];
    const double* p1 = points[1];
    for (int k = 0; k < 3; ++k) out[0][k] = p0[k];
    if (CMathVector::zkvt00(3, normals[0], normals[1], kAngleTol) != 0) return -2;
    double foot[3] = {p0[0], p0[1], p0[2]}, t = 0.0, dist = 0.0;
    CMathGeolib::zhpl00(3, p1, 3, p0, normals[0], kLengthTol, kAngleTol, foot, t, dist);
    for (int k = 0; k < 3; ++k) out[3][k] = foot[k];
    // Faces in one plane, or P1 on the normal through P0: no frame to draw.
    if (distance(p0, foot) < kLengthTol || distance(p1, foot) < kLengthTol) return -3;
    double across[3], w[3], length = 0.0;
    CMathVector::zqvt01(3, p1, foot, across);
    CMathVector::zqvt04(3, across, length, w);
    double g[3] = {p0[0], p0[1], p0[2]};
    CMathGeolib::zhpl00(3, p1, 3, p0, w, kLengthTol, kAngleTol, g, t, dist);
    for (int k = 0; k < 3; ++k) {
        out[1][k] = g[k];
        out[2][k] = p1[k];
    }
    return 0;
}

bool ScnStoreTools::AppendAidedMarkForXX2Face(const double points[4][3], SoKAF_State* state,
                                              SoKAF_FdtKit* pmi, bool middle) {
    if (!pmi) return false;
    NewMarker marker(state);
    if (!marker) return false;
    const MoxCurveDispTypeEnum sides[4] = {MoxCurveDispSolid, MoxCurveDispDashed, MoxCurveDispSolid,
                                           MoxCurveDispDashed};
    for (int i = 0; i < 4; ++i) appendLine(marker.get(), points[i], points[(i + 1) % 4], sides[i], false);
    if (middle) {
        double ab[3], cd[3];
        for (int k = 0; k < 3; ++k) {
            ab[k] = 0.5 * (points[0][k] + points[1][k]);
            cd[k] = 0.5 * (points[2][k] + points[3][k]);
        }
        appendLine(marker.get(), ab, cd, MoxCurveDispDashed, true);
    }
    marker.handTo(pmi);
    return true;
}

void ScnStoreTools::PreviewCrossLinByArc(const MOX_DIR32& x, const MOX_DIR32& y, const MOX_PNT32& centre,
                                         const double radius, Mox_Line* line1, Mox_Line* line2) {
    const double c[3] = {centre.x, centre.y, centre.z};
    const double reach = radius / 3.0;
    const MOX_DIR32* dirs[2] = {&x, &y};
    Mox_Line* lines[2] = {line1, line2};
    for (int i = 0; i < 2; ++i) {
        if (!lines[i]) continue;
        const double d[3] = {dirs[i]->x, dirs[i]->y, dirs[i]->z};
        double from[3] = {c[0], c[1], c[2]}, to[3] = {c[0], c[1], c[2]};
        CMathGeolib::movPnt(3, d, c, -reach, from);
        CMathGeolib::movPnt(3, d, c, reach, to);
        lines[i]->SetStartPoint(toPnt(from));
        lines[i]->SetEndPoint(toPnt(to));
    }
}

void ScnStoreTools::PreviewSupplementByArc(const Mox_Ellipse* source, Mox_Ellipse* target) {
    if (!source || !target) return;
    target->SetCenterPoint(source->GetCenterPoint());
    MOX_PNT32 start{}, end{};
    source->GetCoordinatePnt(start, end);
    target->SetCoordiantePnt(start, end);
    MOX_DIR32 x{}, y{}, z{};
    source->GetXYZDir(x, y, z);
    const MOX_DIR32 reversed{-z.x, -z.y, -z.z};
    target->SetXYZDir(x, y, reversed);
    target->SetNormal(reversed);
    float major = 0.0f, minor = 0.0f;
    source->GetRadius(major, minor);
    target->SetRadius(major, minor);
    target->SetCurveDispType(MoxCurveDispDashed);
}
