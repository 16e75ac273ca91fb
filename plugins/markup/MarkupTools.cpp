#include "MarkupTools.h"

#include <Inventor/SbLine.h>
#include <Inventor/SbRotation.h>
#include <Inventor/SoPath.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/nodes/SoCamera.h>

#include <QUuid>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "CMathGeolib.h"
#include "CMathVector.h"
#include "Mox_Ellipse.h"
#include "Mox_GeometryAttribute.h"
#include "Mox_Line.h"
#include "Mox_Node.h"
#include "Mox_NodeConnector.h"
#include "Mox_PMI.h"
#include "Mox_Platform.h"
#include "PmiAnnotationPlane.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_EntityDetail.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/UserNoteGroup.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr std::uint32_t kFirstUserNoteId = 500000;
const double kTolerances[2] = {kMarkupLengthTol, kMarkupAngleTol};

const SoKAF_EntityDetail* EntityDetail(const SoDetail* detail) {
    return detail && detail->isOfType(SoKAF_EntityDetail::getClassTypeId())
               ? static_cast<const SoKAF_EntityDetail*>(detail)
               : nullptr;
}

double Distance(const double* a, const double* b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

SbVec3f ViewingDirection(const SoCamera* camera) {
    SbVec3f direction(0, 0, -1);
    if (camera) camera->orientation.getValue().multVec(SbVec3f(0, 0, -1), direction);
    return direction;
}

// The first candidate within the reach of p.
bool FirstNear(const double* p, const std::vector<std::array<double, 3>>& candidates, double* out,
               const SnapReach& reach) {
    for (const auto& c : candidates) {
        if (reach.Reaches(p, c.data())) {
            for (int i = 0; i < 3; ++i) out[i] = c[i];
            return true;
        }
    }
    return false;
}

std::vector<std::array<double, 3>> LineFeaturePoints(const Mox_Line& line) {
    double s[3], e[3];
    ToDoubles(line.GetStartPoint(), s);
    ToDoubles(line.GetEndPoint(), e);
    return {
        {s[0], s[1], s[2]}, {e[0], e[1], e[2]}, {(s[0] + e[0]) / 2, (s[1] + e[1]) / 2, (s[2] + e[2]) / 2}};
}

// The arc's start turned about its axis in 45 degree steps.
std::vector<std::array<double, 3>> ArcFeaturePoints(const Mox_Ellipse& arc) {
    MOX_PNT32 start, end;
    arc.GetCoordinatePnt(start, end);
    MOX_DIR32 x, y, z;
    arc.GetXYZDir(x, y, z);
    double c[3], q[3];
    ToDoubles(arc.GetCenterPoint(), c);
    ToDoubles(start, q);
    const double n[3] = {z.x, z.y, z.z};
    double v[3], w[3];
    CMathVector::zqvt01(3, q, c, v);
    CMathVector::zqvt03(v, n, w);
    std::vector<std::array<double, 3>> points;
    for (int step = 0; step < 8; ++step) {
        const double a = step * 45.0 * kPi / 180.0;
        std::array<double, 3> p{};
        for (int i = 0; i < 3; ++i) p[i] = c[i] + v[i] * std::cos(a) + w[i] * std::sin(a);
        points.push_back(p);
    }
    return points;
}

MoxEntityTypeEnum TargetTypeOf(const SoKAF_NodeKit* kit) {
    switch (kit->typeEnum.getValue()) {
        case SoKAF_NodeKit::BodyType:
            return static_cast<MoxEntityTypeEnum>(4001);
        case SoKAF_NodeKit::MeshType:
            return static_cast<MoxEntityTypeEnum>(1013);
        default:
            return MoxEntityTypeNone;
    }
}

// The node kit the pick lies in, and the placement path of the instance above it (empty without
// one).
KAF_FULL_PATH_ACCESS SoKAF_NodeKit* LinkedNode(const SoPath* path, std::wstring& link) {
    SoKAF_NodeKit* node = nullptr;
    for (int i = kafFullLength(path) - 1; i >= 0; --i) {
        SoNode* at = path->getNode(i);
        if (!node) {
            if (at->isOfType(SoKAF_NodeKit::getClassTypeId())) node = static_cast<SoKAF_NodeKit*>(at);
            continue;
        }
        if (!at->isOfType(SoKAF_ComponentKit::getClassTypeId())) continue;
        if (static_cast<SoKAF_ComponentKit*>(at)->typeEnum.getValue() !=
            SoKAF_ComponentKit::InstanceComponentType)
            continue;
        SoPath* head = path->copy(0, i + 1);
        head->ref();
        std::string text;
        if (ScnStoreTools::SoPathToStrPath(head, text) == 0) link = LocaleToWideText(text.c_str());
        head->unref();
        break;
    }
    return node;
}

// The plane attribute of a world copy of the picked face, as normal and origin.
bool FacePlane(const SoPickedPoint* pick, double normal[3], double origin[3]) {
    std::unique_ptr<Mox_GeometryAttribute> face(PickFaceWorldCopy(pick));
    if (!face || face->GetGeoAttrType() != MoxGeoAttrPlane) return false;
    const auto* plane = static_cast<const Mox_PlaneFaceAttribute*>(face.get());
    const MOX_DIR32 n = plane->GetNormal();
    normal[0] = n.x;
    normal[1] = n.y;
    normal[2] = n.z;
    ToDoubles(plane->GetOrigin(), origin);
    return true;
}

// Completes the face-distance layout of A, G, B, F into A, G, T at A, F, B, T at F.
int CompleteFaceLayout(const SbVec3f& text, const double a[3], const double b[3], const double n1[3],
                       const double n2[3], double out[6][3]) {
    const double points[2][3] = {{a[0], a[1], a[2]}, {b[0], b[1], b[2]}};
    const double normals[2][3] = {{n1[0], n1[1], n1[2]}, {n2[0], n2[1], n2[2]}};
    double aid[4][3];
    const int status = ScnStoreTools::ComputeAdiedElmForPlane(points, normals, aid);
    if (status != 0) return status;
    double t[3], d[3], atA[3], atF[3], param = 0.0;
    ToDoubles(text, t);
    CMathVector::zqvt01(3, aid[3], aid[0], d);
    for (int i = 0; i < 3; ++i) atA[i] = atF[i] = t[i];
    CMathGeolib::zxli00(t, d, aid[0], d, kMarkupLengthTol, kMarkupAngleTol, atA, param);
    CMathGeolib::zxli00(t, d, aid[3], d, kMarkupLengthTol, kMarkupAngleTol, atF, param);
    const double* order[6] = {aid[0], aid[1], atA, aid[3], aid[2], atF};
    for (int p = 0; p < 6; ++p)
        for (int i = 0; i < 3; ++i) out[p][i] = order[p][i];
    return 0;
}

}  // namespace

void ToDoubles(const MOX_PNT32& p, double out[3]) {
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

void ToDoubles(const SbVec3f& p, double out[3]) {
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
}

SbVec3f ToVec(const MOX_PNT32& p) {
    return SbVec3f(p.x, p.y, p.z);
}

SbVec3f ToVec(const double p[3]) {
    return SbVec3f(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
}

bool IsLineOrArc(const Mox_CurveEntity* curve) {
    return curve && (curve->GetCurveType() == MoxCurveLine || curve->GetCurveType() == MoxCurveEllipse);
}

Mox_CurveEntity* PickCurveWorldCopy(const SoPickedPoint* pick) {
    const SoKAF_EntityDetail* detail = pick ? EntityDetail(pick->getDetail()) : nullptr;
    Mox_CurveEntity* curve = detail ? detail->getGeoCurve() : nullptr;
    if (!curve) return nullptr;
    Mox_CurveEntity* copy = ScnStoreTools::Mox_CurveCopy(curve, nullptr);
    if (copy) ScnStoreTools::TransMox_Curve(pick->getObjectToWorld(), copy);
    return copy;
}

Mox_GeometryAttribute* PickFaceWorldCopy(const SoPickedPoint* pick) {
    const SoKAF_EntityDetail* detail = pick ? EntityDetail(pick->getDetail()) : nullptr;
    const Mox_GeometryAttribute* face = detail ? detail->getGeoAttrib() : nullptr;
    if (!face) return nullptr;
    Mox_GeometryAttribute* copy = ScnStoreTools::Mox_GeoAttribCopy(face);
    if (copy) ScnStoreTools::TransMox_Surf(pick->getObjectToWorld(), copy);
    return copy;
}

const SoDetail* PickDetailAndMatrix(const SoPickedPoint* pick, SbMatrix& matrix) {
    if (!pick) return nullptr;
    matrix = pick->getObjectToWorld();
    return pick->getDetail();
}

MOX_MTX32 CameraRotationMatrix(const SoCamera* camera) {
    SbMatrix rotation = SbMatrix::identity();
    if (camera) camera->orientation.getValue().getValue(rotation);
    MOX_MTX32 out{};
    // Coin's matrix maps row vectors: its rows are the camera axes. Transposed, they are columns.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[r * 4 + c] = rotation[c][r];
    return out;
}

SbPlane CameraPlaneThroughMidpoint(const SoCamera* camera, const SbVec3f& a, const SbVec3f& b) {
    return SbPlane(ViewingDirection(camera), (a + b) * 0.5f);
}

SbPlane CameraPlaneThroughCentres(const SoCamera* camera, const SoPickedPoint* first,
                                  const SoPickedPoint* second) {
    SbVec3f centres[2];
    const SoPickedPoint* picks[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        if (picks[i]) centres[i] = picks[i]->getPoint();
        std::unique_ptr<Mox_CurveEntity> curve(PickCurveWorldCopy(picks[i]));
        if (curve && curve->GetCurveType() == MoxCurveEllipse)
            centres[i] = ToVec(static_cast<const Mox_Ellipse*>(curve.get())->GetCenterPoint());
    }
    return CameraPlaneThroughMidpoint(camera, centres[0], centres[1]);
}

int LineRelation(const Mox_Line* p, const Mox_Line* q) {
    if (!p || !q) return LINES_MISSING;
    const SbLine lineQ(ToVec(q->GetStartPoint()), ToVec(q->GetEndPoint()));
    const SbLine lineP(ToVec(p->GetStartPoint()), ToVec(p->GetEndPoint()));
    SbVec3f onQ, onP;
    if (lineQ.getClosestPoints(lineP, onQ, onP)) return onQ.equals(onP, 0.01f) ? LINES_MEET : LINES_SKEW;
    double qs[3], ps[3], pe[3], d[3], unit[3], length = 0.0;
    ToDoubles(q->GetStartPoint(), qs);
    ToDoubles(p->GetStartPoint(), ps);
    ToDoubles(p->GetEndPoint(), pe);
    CMathVector::zqvt01(3, pe, ps, d);
    CMathVector::zqvt04(3, d, length, unit);
    double foot[3] = {ps[0], ps[1], ps[2]}, t = 0.0, distance = 0.0;
    CMathGeolib::zhpl00(3, qs, 3, ps, unit, kMarkupLengthTol, kMarkupAngleTol, foot, t, distance);
    // Within the length tolerance: the rounding of float model points never splits one line in two.
    return distance <= kMarkupLengthTol ? LINES_COLLINEAR : LINES_PARALLEL;
}

bool FootOnLine(const Mox_Line* line, const double point[3], double foot[3]) {
    if (!line || !point || !foot) return false;
    double s[3], e[3], d[3], unit[3], length = 0.0, t = 0.0, distance = 0.0;
    ToDoubles(line->GetStartPoint(), s);
    ToDoubles(line->GetEndPoint(), e);
    CMathVector::zqvt01(3, e, s, d);
    CMathVector::zqvt04(3, d, length, unit);
    return CMathGeolib::zhpl00(3, point, 3, s, unit, kMarkupLengthTol, kMarkupAngleTol, foot, t, distance) ==
           0;
}

std::unique_ptr<SbPlane> AnnotationPlaneOfCurves(int mode, Mox_CurveEntity* first, Mox_CurveEntity* second) {
    if (!first) return nullptr;
    double origin[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    if (PMI3DPlnDef(mode, first, second, nullptr, kTolerances, origin, x, y, nullptr) == 900) return nullptr;
    return std::make_unique<SbPlane>(ToVec(x).cross(ToVec(y)), ToVec(origin));
}

int PlaneOfLinePicks(const SoPickedPoint* first, const SoPickedPoint* second, SbPlane& out) {
    if (!first || !second) return -2;
    std::unique_ptr<Mox_CurveEntity> q(PickCurveWorldCopy(second));
    if (!q) return -3;
    std::unique_ptr<Mox_CurveEntity> p(PickCurveWorldCopy(first));
    const auto* lineP =
        p && p->GetCurveType() == MoxCurveLine ? static_cast<const Mox_Line*>(p.get()) : nullptr;
    const auto* lineQ = q->GetCurveType() == MoxCurveLine ? static_cast<const Mox_Line*>(q.get()) : nullptr;
    const int relation = LineRelation(lineP, lineQ);
    if (relation == LINES_MEET) {
        if (std::unique_ptr<SbPlane> plane = AnnotationPlaneOfCurves(6, q.get(), p.get())) out = *plane;
    }
    return relation;
}

bool SnapReach::Reaches(const double point[3], const double feature[3]) const {
    if (!view || viewport[0] <= 0 || viewport[1] <= 0) return Distance(point, feature) < distance;
    SbVec3f a, b;
    volume.projectToScreen(ToVec(point), a);
    volume.projectToScreen(ToVec(feature), b);
    const float dx = (a[0] - b[0]) * viewport[0], dy = (a[1] - b[1]) * viewport[1];
    return dx * dx + dy * dy < pixels * pixels;
}

bool SnapToCurveFeature(const Mox_CurveEntity* curve, const double point[3], double out[3],
                        const SnapReach& reach) {
    if (!curve || !point || !out) return false;
    switch (curve->GetCurveType()) {
        case MoxCurveLine:
            return FirstNear(point, LineFeaturePoints(*static_cast<const Mox_Line*>(curve)), out, reach);
        case MoxCurveEllipse:
            return FirstNear(point, ArcFeaturePoints(*static_cast<const Mox_Ellipse*>(curve)), out, reach);
        default:
            return false;
    }
}

bool SnapToFeaturePoint(const SoPickedPoint* pick, double out[3], const SnapReach& reach) {
    if (!pick || !out) return false;
    std::unique_ptr<Mox_CurveEntity> curve(PickCurveWorldCopy(pick));
    double p[3];
    ToDoubles(pick->getPoint(), p);
    return SnapToCurveFeature(curve.get(), p, out, reach);
}

void AddPickConnectorAt(Mox_ProtoType* prototype, SoKAF_NodeKit* nodeKit, const SoPath* pickPath,
                        const double point[3], const double normal[3], const SoDetail* detail, Mox_PMI* pmi) {
    const SoKAF_EntityDetail* entity = EntityDetail(detail);
    Mox_Node* pmiNode = pmi ? pmi->GetNode() : nullptr;
    if (!prototype || !nodeKit || !pickPath || !point || !normal || !entity || !pmiNode) return;
    std::wstring link;
    SoKAF_NodeKit* linked = LinkedNode(pickPath, link);
    if (!linked) return;
    auto connector = std::make_unique<Mox_NodeConnector>(prototype);
    if (!link.empty()) connector->SetLinkProto(link);
    connector->SetLinkNode(linked->getID());
    connector->SetEntityType(static_cast<MoxEntityTypeEnum>(900), TargetTypeOf(linked));
    SubEntity sub;
    sub.entityID = entity->getEntityID();
    sub.entityType = static_cast<std::uint32_t>(entity->getEntityType());
    sub.point = {float(point[0]), float(point[1]), float(point[2])};
    sub.normal = {float(normal[0]), float(normal[1]), float(normal[2])};
    connector->AddSubEntity(sub);
    Mox_NodeConnector* kept = connector.get();
    if (pmiNode->AddNodeConnector(connector.get()) != MOX_SUCCESS) return;
    connector.release();  // the node owns it now
    nodeKit->createNodeConnector(kept);
}

void AddPickConnector(Mox_ProtoType* prototype, const SoPickedPoint* pick, SoKAF_NodeKit* nodeKit,
                      Mox_PMI* pmi) {
    if (!pick) return;
    double point[3], normal[3];
    ToDoubles(pick->getPoint(), point);
    ToDoubles(pick->getNormal(), normal);
    AddPickConnectorAt(prototype, nodeKit, pick->getPath(), point, normal, pick->getDetail(), pmi);
}

int FaceFaceGeometry(const SbVec3f& text, const std::vector<const SoPickedPoint*>& picks, double out[6][3]) {
    if (picks.size() != 2 || !picks[0] || !picks[1]) return -1;
    double n1[3], o1[3], n2[3], o2[3], a[3], b[3];
    if (!FacePlane(picks[0], n1, o1) || !FacePlane(picks[1], n2, o2)) return -1;
    ToDoubles(picks[0]->getPoint(), a);
    ToDoubles(picks[1]->getPoint(), b);
    return CompleteFaceLayout(text, a, b, n1, n2, out);
}

int LineFaceGeometry(const SbVec3f& text, const std::vector<const SoPickedPoint*>& picks, double out[6][3]) {
    if (picks.size() != 2 || !picks[0] || !picks[1]) return -1;
    double n[3], o[3], a[3], b[3];
    if (!FacePlane(picks[0], n, o)) return -1;
    std::unique_ptr<Mox_CurveEntity> curve(PickCurveWorldCopy(picks[1]));
    if (!curve || curve->GetCurveType() != MoxCurveLine) return -1;
    const auto* line = static_cast<const Mox_Line*>(curve.get());
    double s[3], e[3], d[3];
    ToDoubles(line->GetStartPoint(), s);
    ToDoubles(line->GetEndPoint(), e);
    CMathVector::zqvt01(3, e, s, d);
    if (CMathVector::zkvt02(3, d, n, kMarkupAngleTol) != 0) return -2;
    ToDoubles(picks[0]->getPoint(), a);
    ToDoubles(picks[1]->getPoint(), b);
    return CompleteFaceLayout(text, a, b, n, n, out);
}

int PointFaceGeometry(const SbVec3f& text, const std::vector<const SoPickedPoint*>& picks, const double* snap,
                      double out[6][3]) {
    if (picks.size() != 2 || !picks[0] || !picks[1] || !picks[1]->getDetail()) return -1;
    double n[3], o[3], a[3], b[3];
    if (!FacePlane(picks[0], n, o)) return -1;
    ToDoubles(picks[0]->getPoint(), a);
    if (snap) {
        for (int i = 0; i < 3; ++i) b[i] = snap[i];
    } else {
        ToDoubles(picks[1]->getPoint(), b);
    }
    double foot[3] = {a[0], a[1], a[2]}, t = 0.0, distance = 0.0;
    CMathGeolib::zhpl00(3, b, 3, a, n, kMarkupLengthTol, kMarkupAngleTol, foot, t, distance);
    if (Distance(foot, a) < kMarkupLengthTol) return -2;
    return CompleteFaceLayout(text, a, b, n, n, out) == 0 ? 0 : -3;
}

int FootOnPickedFace(const SoPickedPoint* face, const double point[3], double foot[3]) {
    double n[3], o[3];
    if (!face || !point || !foot || !FacePlane(face, n, o)) return -1;
    const SbPlane plane(ToVec(n), ToVec(o));
    const SbVec3f q = ToVec(point);
    const SbVec3f unit = plane.getNormal();
    const float delta = plane.getDistance(q);
    const SbVec3f plus = q + unit * delta, minus = q - unit * delta;
    const SbVec3f& best =
        std::fabs(plane.getDistance(plus)) < std::fabs(plane.getDistance(minus)) ? plus : minus;
    ToDoubles(best, foot);
    return 0;
}

unsigned int NextUserNoteId(const std::vector<UserNoteGroup*>& groups) {
    // Ids count up from one above 500000; the largest id in use only ever moves the start up.
    std::int64_t largest = kFirstUserNoteId;
    for (const UserNoteGroup* group : groups) {
        if (!group || group->GetPMIList().empty()) continue;
        largest = std::max<std::int64_t>(largest, group->GetPMIList().rbegin()->first);
    }
    // Notes are filed by signed 32-bit ids.
    if (largest >= INT32_MAX) return 0;
    return static_cast<unsigned int>(largest + 1);
}

std::string NewGuidText() {
    const QUuid id = QUuid::createUuid();
    if (id.isNull()) return {};
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", id.data1, id.data2,
                  id.data3, id.data4[0], id.data4[1], id.data4[2], id.data4[3], id.data4[4], id.data4[5],
                  id.data4[6], id.data4[7]);
    return text;
}

std::wstring LocaleToWideText(const char* text) {
    // The narrow text of this platform is UTF-8.
    return text ? Mox_Platform::StringToWString(text) : std::wstring();
}

void Utf8ToWideText(std::wstring& out, const std::string& text) {
    if (!text.empty()) out = Mox_Platform::StringToWString(text);
}

std::wstring LocalTimeText() {
    std::tm now{};
    if (!Mox_Platform::LocalTime(now)) return {};
    char text[32];
    if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &now) == 0) return {};
    return LocaleToWideText(text);
}
