// Leaders, terminators, extension lines, special lines and envelopes made from points.
#include <Inventor/SbRotation.h>

#include <cmath>
#include <memory>

#include "CDimSymUitity.h"
#include "CMathGeolib.h"
#include "CMathVector.h"
#include "CTessCircle.h"
#include "Mox_ComText.h"
#include "Mox_Ellipse.h"
#include "Mox_Envelope.h"
#include "Mox_Extensionline.h"
#include "Mox_Leader.h"
#include "Mox_Line.h"
#include "Mox_PMI.h"
#include "Mox_PolyLine.h"
#include "Mox_SpecialLine.h"
#include "Mox_Text.h"
#include "PmiColor.h"

namespace {

constexpr MoxTermTypeEnum kArrowHead = 4;
constexpr float kArrowLength = 3.36f;
constexpr float kArrowWidth = 1.12f;
constexpr MoxCurveUsageEnum kLeaderCurve = 1;
constexpr MoxCurveUsageEnum kExLineCurve = 3;
constexpr MoxCurveUsageEnum kSpecialLineCurve = 5;

bool SamePoint(const MOX_PNT32& a, const MOX_PNT32& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Direction of the first segment of a polyline, (0, 0, 0) when there is none.
MOX_DIR32 FirstSegmentDirection(const Mox_CurveEntity* curve) {
    MOX_DIR32 direction{0, 0, 0};
    if (!curve || curve->GetCurveType() != MoxCurvePolyLine) return direction;
    const std::vector<MOX_PNT32>& points = static_cast<const Mox_PolyLine*>(curve)->GetPoints();
    if (points.size() < 2) return direction;
    const double d[3] = {double(points[1].x) - points[0].x, double(points[1].y) - points[0].y,
                         double(points[1].z) - points[0].z};
    double length = 0, unit[3];
    if (CMathVector::zqvt04(3, d, length, unit) == 0)
        direction = {static_cast<float>(unit[0]), static_cast<float>(unit[1]), static_cast<float>(unit[2])};
    return direction;
}

}  // namespace

void CDimSymUitity::polyLinFun(const std::vector<MOX_PNT32>& points, Mox_CurveEntity*& curve) {
    curve = nullptr;
    if (points.size() < 2) return;
    if (points.size() == 2 && SamePoint(points[0], points[1])) return;
    auto line = std::make_unique<Mox_PolyLine>();
    line->SetPoints(points);
    line->SetDomain(0, 0);
    curve = line.release();
}

void CDimSymUitity::ConvertToMoxCurve(const std::vector<MOX_PNT32>& points, const MoxCurveTypeEnum& type,
                                      Mox_CurveEntity*& curve) {
    curve = nullptr;
    if (type == MoxCurvePolyLine) {
        polyLinFun(points, curve);
    } else if (type == MoxCurveLine && points.size() >= 2) {
        auto line = std::make_unique<Mox_Line>();
        line->SetStartPoint(points[0]);
        line->SetEndPoint(points[1]);
        curve = line.release();
    }
}

void CDimSymUitity::ConvertToMoxCurve(MOX_PNT32 centre, MOX_PNT32 start, MOX_PNT32 end, float radius,
                                      Mox_CurveEntity*& curve, double* normal) {
    curve = nullptr;
    if (!std::isfinite(radius)) return;
    MOX_DIR32 n;
    if (normal && std::fabs(normal[0] + normal[1] + normal[2]) > 0) {
        n = {static_cast<float>(normal[0]), static_cast<float>(normal[1]), static_cast<float>(normal[2])};
    } else {
        MOX_DIR32 unused[3];
        n = GetNoraml(centre, start, end, unused[0], unused[1], unused[2]);
    }
    const float a1 = static_cast<float>(std::atan2(double(start.y) - centre.y, double(start.x) - centre.x));
    const float a2 = static_cast<float>(std::atan2(double(end.y) - centre.y, double(end.x) - centre.x));
    auto arc = std::make_unique<Mox_Ellipse>();
    arc->SetParameter(a1, a2);
    arc->SetCenterPoint(centre);
    arc->SetNormal(n);
    arc->SetOriginDir({0, 0, 1});
    arc->SetXYZDir({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    arc->SetRadius(radius, radius);
    arc->SetDomain(a1, a2);
    arc->SetCoordiantePnt(start, end);
    if (normal) {
        normal[0] = n.x;
        normal[1] = n.y;
        normal[2] = n.z;
    }
    curve = arc.release();
}

int CDimSymUitity::FillLeaderData(const std::vector<MOX_PNT32>& points, MOX_PNT32 anchor,
                                  std::vector<Mox_Leader*>& leaders, bool terminator, bool stubDelta) {
    Mox_CurveEntity* raw = nullptr;
    ConvertToMoxCurve(points, MoxCurvePolyLine, raw);
    if (!raw) return -1;
    std::unique_ptr<Mox_CurveEntity> curve(raw);
    auto leader = std::make_unique<Mox_Leader>();
    curve->SetUsageType(kLeaderCurve);
    curve->SetCurveDispStat(true);
    const MOX_DIR32 direction = FirstSegmentDirection(curve.get());
    leader->SetCurve(curve.release());
    leader->SetLeaderType(MoxLeaderLinear);
    leader->SetTerminator(terminator ? kArrowHead : 0, kArrowLength, kArrowWidth, anchor, direction);
    if (stubDelta) leader->SetStubDelta(true);
    leaders.push_back(leader.release());
    return 0;
}

int CDimSymUitity::FillLeaderData(const MoxTermTypeEnum& type, const std::vector<MOX_PNT32>& points,
                                  MOX_PNT32 anchor, std::vector<Mox_Leader*>& leaders, bool useType) {
    Mox_CurveEntity* raw = nullptr;
    ConvertToMoxCurve(points, MoxCurvePolyLine, raw);
    if (!raw) return -1;
    std::unique_ptr<Mox_CurveEntity> curve(raw);
    auto leader = std::make_unique<Mox_Leader>();
    curve->SetUsageType(kLeaderCurve);
    curve->SetCurveDispStat(true);
    const MOX_DIR32 direction = FirstSegmentDirection(curve.get());
    leader->SetCurve(curve.release());
    leader->SetLeaderType(MoxLeaderLinear);
    leader->SetTerminator(useType ? type : 0, kArrowLength, kArrowWidth, anchor, direction);
    leaders.push_back(leader.release());
    return 0;
}

int CDimSymUitity::FillLeaderData(MOX_PNT32 centre, MOX_PNT32 start, MOX_PNT32 end, float radius,
                                  std::vector<Mox_Leader*>& leaders, double* normal) {
    Mox_CurveEntity* raw = nullptr;
    ConvertToMoxCurve(centre, start, end, radius, raw, normal);
    if (!raw) return -1;
    std::unique_ptr<Mox_CurveEntity> curve(raw);
    auto leader = std::make_unique<Mox_Leader>();
    curve->SetUsageType(kLeaderCurve);
    curve->SetCurveDispType(MoxCurveDispSolid);
    curve->SetCurveDispStat(true);
    leader->SetCurve(curve.release());
    leader->SetLeaderType(MoxLeaderAngular);
    leaders.push_back(leader.release());
    return 0;
}

void CDimSymUitity::SetTerminator(std::vector<Mox_Leader*>& leaders) {
    std::vector<double> startAngles, endAngles;
    std::vector<int> directions;
    double sweep = 0;
    const bool drawData = CTessCircle::GetCircleDrawData(leaders, startAngles, endAngles, sweep, directions);
    for (std::size_t i = 0; i < leaders.size(); ++i) {
        Mox_Leader* leader = leaders[i];
        if (!leader) return;
        const std::vector<Mox_CurveEntity*> curves = leader->GetAllCurve();
        if (curves.empty() || !curves.front() || curves.front()->GetCurveType() != MoxCurveEllipse) return;
        Mox_Ellipse* arc = static_cast<Mox_Ellipse*>(curves.front());
        std::vector<MOX_PNT32> points;
        if (drawData) {
            if (i >= startAngles.size() || i >= endAngles.size() || i >= directions.size()) return;
            if (startAngles[i] == endAngles[i]) return;
            CTessCircle::GetCircleDiscretization(arc, startAngles[i], endAngles[i], 0, directions[i], points);
        } else {
            CTessCircle::GetCircleDiscretization(arc, 0, points);
        }
        if (points.size() < 2) return;  // no first segment to point along
        const double d[3] = {double(points[1].x) - points[0].x, double(points[1].y) - points[0].y,
                             double(points[1].z) - points[0].z};
        double length = 0, unit[3];
        CMathVector::zqvt04(3, d, length, unit);
        const MOX_DIR32 direction{static_cast<float>(unit[0]), static_cast<float>(unit[1]),
                                  static_cast<float>(unit[2])};
        const float size = static_cast<float>(length);
        leader->SetTerminator(kArrowHead, size, size / 3, points[0], direction);
    }
}

Mox_SpecialLine* CDimSymUitity::FillSpecLinData(const std::vector<MOX_PNT32>& points) {
    Mox_CurveEntity* raw = nullptr;
    ConvertToMoxCurve(points, MoxCurvePolyLine, raw);
    if (!raw) return nullptr;
    raw->SetCurveDispType(MoxCurveDispDashed);
    raw->SetCurveDispStat(true);
    raw->SetUsageType(kSpecialLineCurve);
    Mox_SpecialLine* line = new Mox_SpecialLine();
    line->SetSpecLinUse(0);
    line->AddCurve(raw);
    return line;
}

int CDimSymUitity::FillSpecLinData(MOX_PNT32 centre, MOX_PNT32 start, MOX_PNT32 end, float radius,
                                   Mox_SpecialLine*& line) {
    Mox_CurveEntity* raw = nullptr;
    ConvertToMoxCurve(centre, start, end, radius, raw, nullptr);
    if (!raw) return -1;
    raw->SetUsageType(kSpecialLineCurve);
    raw->SetCurveDispType(MoxCurveDispSolid);
    raw->SetCurveDispStat(true);
    Mox_SpecialLine* special = new Mox_SpecialLine();
    special->AddCurve(raw);
    line = special;
    return 0;
}

void CDimSymUitity::FillExlineData(const std::vector<MOX_PNT32>& points,
                                   std::vector<Mox_Extensionline*>& lines, bool display) {
    FillExlineData(points, lines, MoxCurveDispSolid, display);
}

void CDimSymUitity::FillExlineData(const std::vector<MOX_PNT32>& points,
                                   std::vector<Mox_Extensionline*>& lines, MoxCurveDispTypeEnum dispType,
                                   bool display) {
    // An extension line of coinciding points draws nothing; like a leader, it is not made.
    Mox_CurveEntity* probe = nullptr;
    polyLinFun(points, probe);
    if (!probe) return;
    std::unique_ptr<Mox_PolyLine> curve(static_cast<Mox_PolyLine*>(probe));
    curve->SetUsageType(kExLineCurve);
    curve->SetDomain(0, 0);
    curve->SetCurveDispType(dispType);
    curve->SetCurveDispStat(true);
    auto line = std::make_unique<Mox_Extensionline>();
    line->SetExLineType(MoxExtensPolyline);
    line->SetCurve(curve.release());
    line->SetDisplay(display);
    lines.push_back(line.release());
}

void CDimSymUitity::FillEnvelope(Mox_PMI* pmi, bool frame, const std::uint32_t& background,
                                 const std::uint32_t& frameColor) {
    if (!pmi || pmi->GetComText().empty() || !pmi->GetComText().front()) return;
    Mox_ComText* comText = pmi->GetComText().front();
    const std::vector<Mox_Text*> texts = comText->GetTexts();
    if (texts.empty() || !texts.front()) return;
    auto envelope = std::make_unique<Mox_Envelope>();
    envelope->SetFrameFlag(frame);
    envelope->SetBackgroundColor(PmiColorFromColorRef(background));
    envelope->SetFrameColor(PmiColorFromColorRef(frameColor));
    envelope->SetAnchorPoint(MoxAnchorPosition, texts.front()->GetInnerLoc());
    comText->SetEnvelope(envelope.release());
}

int CDimSymUitity::GetNoraml(const double* p1, const double* p2, const double* p3, double* normal) {
    double a[3], b[3], ua[3], ub[3], cross[3], length = 0;
    CMathVector::zqvt01(3, p2, p1, a);
    CMathVector::zqvt01(3, p3, p1, b);
    CMathVector::zqvt04(3, a, length, ua);
    CMathVector::zqvt04(3, b, length, ub);
    CMathVector::zqvt03(ua, ub, cross);
    return CMathVector::zqvt04(3, cross, length, normal) == 0 ? 0 : -2;
}

MOX_DIR32 CDimSymUitity::GetNoraml(const MOX_PNT32& p1, const MOX_PNT32& p2, const MOX_PNT32& p3, MOX_DIR32&,
                                   MOX_DIR32&, MOX_DIR32&) {
    const double a[3] = {p1.x, p1.y, p1.z}, b[3] = {p2.x, p2.y, p2.z}, c[3] = {p3.x, p3.y, p3.z};
    double n[3];
    GetNoraml(a, b, c, n);
    return {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])};
}

MOX_PNT32 CDimSymUitity::ComputeVecByAngle(MOX_DIR32 axis, MOX_DIR32 vector, float angle, MOX_PNT32 base,
                                           MOX_PNT32, float length) {
    const SbRotation rotation(SbVec3f(axis.x, axis.y, axis.z), angle);
    SbVec3f rotated;
    rotation.multVec(SbVec3f(vector.x, vector.y, vector.z), rotated);
    const double direction[3] = {rotated[0], rotated[1], rotated[2]};
    const double from[3] = {base.x, base.y, base.z};
    double to[3];
    if (CMathGeolib::movPnt(3, direction, from, length, to) != 0) return base;
    return {static_cast<float>(to[0]), static_cast<float>(to[1]), static_cast<float>(to[2])};
}
