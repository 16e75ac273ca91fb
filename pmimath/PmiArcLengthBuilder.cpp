#include "PmiArcLengthBuilder.h"

#include <cmath>
#include <string>
#include <vector>

#include "CDimSymUitity.h"
#include "CMathGeolib.h"
#include "CMathVector.h"
#include "Mox_ComText.h"
#include "Mox_Ellipse.h"
#include "Mox_Line.h"
#include "Mox_PMI.h"
#include "PmiBuilderSupport.h"

using namespace PmiBuilderSupport;

namespace {

constexpr double kPi = 3.141592653589793;

struct ArcInput {
    Mox_CurveEntity* curve = nullptr;
    Mox_Line* line = nullptr;
    Mox_Ellipse* arc = nullptr;
    Mox_Line* firstChord = nullptr;
    Mox_Line* secondChord = nullptr;
};

// A line, or an arc of a positive radius with both chords; false for anything else.
bool ReadCurve(Mox_CurveEntity* curve, Mox_Line* firstChord, Mox_Line* secondChord, ArcInput& in) {
    if (!curve) return false;
    in.curve = curve;
    if (curve->GetCurveType() == MoxCurveLine) {
        in.line = dynamic_cast<Mox_Line*>(curve);
        return in.line != nullptr;
    }
    in.arc = dynamic_cast<Mox_Ellipse*>(curve);
    if (!in.arc || !firstChord || !secondChord) return false;
    float major = 0, minor = 0;
    in.arc->GetRadius(major, minor);
    if (!(major > 0.0f) || !std::isfinite(major)) return false;
    in.firstChord = firstChord;
    in.secondChord = secondChord;
    return true;
}

void Negate(double* a, double* b) {
    for (int i = 0; i < 3; ++i) {
        a[i] = -a[i];
        b[i] = -b[i];
    }
}

// Length dimension of a straight segment, the dimension line moved out to the pick.
void BuildLine(const Mox_Line* line, const Frame& frame, const double* P, double height, Mox_PMI* pmi) {
    double S[3], E[3];
    Widen(line->GetStartPoint(), S);
    Widen(line->GetEndPoint(), E);
    MapPoint(frame.M, S, S);
    MapPoint(frame.M, E, E);

    double d[3], SE[3];
    CMathVector::zqvt01(3, E, S, SE);
    UnitXY(SE, d);
    double dir[3] = {d[0], d[1], 0}, up[3] = {-d[1], d[0], 0};

    double F[3] = {0, 0, 0}, t = 0, dist = 0;
    CMathGeolib::zhpl01(3, P, 3, S, E, kPmiTolerance[0], kPmiTolerance[1], F, t, dist);
    double PF[3], u[3];
    CMathVector::zqvt01(3, P, F, PF);
    const double h = Unit(PF, u);
    double dot = 0;
    CMathVector::zqvt02(3, up, u, dot);
    if (dot < 0) Negate(dir, up);

    // A pick on the line leaves the dimension line on the segment.
    double S2[3], E2[3];
    MathVec3::Copy(S, S2);
    MathVec3::Copy(E, E2);
    CMathGeolib::movPnt(3, u, S, h, S2);
    CMathGeolib::movPnt(3, u, E, h, E2);

    double length = 0;
    CMathGeolib::znpp00(3, E, S, length);
    AddValueText(pmi, LengthText(length), P, dir, up, height);

    std::vector<Mox_Leader*> leaders;
    AddLeader(leaders, S2, P, true, false);
    AddLeader(leaders, E2, P, true, false);
    if (!leaders.empty()) {
        CDimSymUitity::SetTerminator(leaders);
        pmi->SetLeaders(leaders);
    }
    std::vector<Mox_Extensionline*> exLines;
    AddExLine(exLines, S, S2);
    AddExLine(exLines, E, E2);
    if (!exLines.empty()) pmi->SetExLines(exLines);
}

// Normal that fixes the arc's sense: that of the plane of the two chords.
void ChordNormal(const ArcInput& in, double* normal) {
    Frame chords;
    PlaneFromCurves(6, in.firstChord, in.secondChord, nullptr, chords);
    double x[3], y[3];
    MathVec3::Copy(chords.x, x);
    MathVec3::Copy(chords.y, y);
    CMathVector::zqvt03(x, y, normal);
}

// Point at distance radius from the centre towards p.
void Towards(const double* centre, const double* p, double radius, double* out) {
    double d[3], u[3];
    CMathVector::zqvt01(3, p, centre, d);
    Unit(d, u);
    for (int i = 0; i < 3; ++i) out[i] = centre[i] + radius * u[i];
}

struct ArcLayout {
    double C[3], Cp[3], A0[3], B0[3], A0p[3], B0p[3];
    double A[3], B[3], Pr[3];
    double r = 0, R = 0;
};

// Arc-length dimension: arcs of the pick's radius from both ends of the arc to the pick.
void BuildArc(const ArcInput& in, const Frame& frame, const double* P, double height, const double* view,
              const ArcLayout& g, Mox_PMI* pmi) {
    double nc[3];
    ChordNormal(in, nc);
    double a[3], b[3], sweep = 0;
    CMathVector::zqvt01(3, g.A0, g.C, a);
    CMathVector::zqvt01(3, g.B0, g.C, b);
    CMathVector::zqvt13(a, b, nc, sweep);

    std::vector<Mox_Leader*> leaders;
    const float R = static_cast<float>(g.R);
    if (sweep <= kPi) {
        CDimSymUitity::FillLeaderData(Pnt(g.Cp), Pnt(g.A), Pnt(g.Pr), R, leaders, nullptr);
        CDimSymUitity::FillLeaderData(Pnt(g.Cp), Pnt(g.B), Pnt(g.Pr), R, leaders, nullptr);
    } else {
        // The major arc: both leaders run round through its middle, in opposite senses.
        double F[3] = {0, 0, 0}, t = 0, dist = 0;
        CMathGeolib::zhpl01(2, g.Cp, 3, g.A0p, g.B0p, kPmiTolerance[0], kPmiTolerance[1], F, t, dist);
        double CF[3], q[3], Mj[3], n[3] = {0, 0, 0};
        CMathVector::zqvt01(3, g.Cp, F, CF);
        UnitXY(CF, q);
        for (int i = 0; i < 3; ++i) Mj[i] = g.Cp[i] + g.R * q[i];
        CDimSymUitity::GetNoraml(g.Cp, g.A0p, Mj, n);
        double n1[3] = {n[0], n[1], n[2]}, n2[3] = {-n[0], -n[1], -n[2]};
        CDimSymUitity::FillLeaderData(Pnt(g.Cp), Pnt(g.A), Pnt(g.Pr), R, leaders, n1);
        CDimSymUitity::FillLeaderData(Pnt(g.Cp), Pnt(g.B), Pnt(g.Pr), R, leaders, n2);
    }
    if (!leaders.empty()) {
        CDimSymUitity::SetTerminator(leaders);
        pmi->SetLeaders(leaders);
    }

    // Text along the arc, its up radial; turned round when it would read right to left.
    double CP[3], v[3];
    CMathVector::zqvt01(3, P, g.Cp, CP);
    UnitXY(CP, v);
    double up[3] = {v[0], v[1], 0}, dir[3] = {-v[1], v[0], 0};
    const bool flipped = PointsLeft(frame.Minv, dir, view);
    if (flipped) Negate(dir, up);

    const double ends[2][3] = {{g.A0[0], g.A0[1], g.A0[2]}, {g.B0[0], g.B0[1], g.B0[2]}};
    double arcLength = 0;
    char* narrow = nullptr;
    std::wstring value;
    if (CDimSymUitity::ArcValToStr(g.C, g.r, ends, nc, &arcLength, &narrow) == 0)
        value = TakeNarrowText(narrow);

    // Axes taken a quarter of the text further along the arc, nearer the text's middle.
    const double width = static_cast<double>(value.size()) * (height / 1.41421356) * 0.8;
    double Q[3], CQ[3], v2[3];
    for (int i = 0; i < 3; ++i) Q[i] = P[i] + width / 4.0 * dir[i];
    CMathVector::zqvt01(3, Q, g.Cp, CQ);
    UnitXY(CQ, v2);
    double up2[3] = {v2[0], v2[1], 0}, dir2[3] = {-v2[1], v2[0], 0};
    if (flipped) Negate(dir2, up2);

    double T[3];
    Towards(g.Cp, P, flipped ? g.R + height : g.R - height, T);
    if (!value.empty()) {
        const std::vector<std::wstring> lines = {value};
        const MOX_PNT32 at[1] = {Pnt(T)};
        const MOX_DIR32 axes[2] = {Dir(dir2), Dir(up2)};
        Mox_ComText* comText = nullptr;
        CDimSymUitity::FillTextData(lines, at, axes, height, comText);
        if (comText) pmi->AddComText(comText);
    }

    std::vector<Mox_Extensionline*> exLines;
    AddExLine(exLines, g.A0p, g.A);
    AddExLine(exLines, g.B0p, g.B);
    if (!exLines.empty()) pmi->SetExLines(exLines);
}

// Arc geometry in the plane; false when the pick lies on the centre (no dimension radius).
bool LayOutArc(const Mox_Ellipse* arc, const Frame& frame, const double* P, ArcLayout& g) {
    Widen(arc->GetCenterPoint(), g.C);
    MapPoint(frame.M, g.C, g.Cp);
    float major = 0, minor = 0;
    arc->GetRadius(major, minor);
    g.r = major;
    double CP[3], u[3];
    CMathVector::zqvt01(3, P, g.Cp, CP);
    g.R = Unit(CP, u);
    if (!(g.R > 0.0)) return false;
    for (int i = 0; i < 3; ++i) g.Pr[i] = g.Cp[i] + g.R * u[i];
    MOX_PNT32 start{}, end{};
    arc->GetCoordinatePnt(start, end);
    Widen(start, g.A0);
    Widen(end, g.B0);
    MapPoint(frame.M, g.A0, g.A0p);
    MapPoint(frame.M, g.B0, g.B0p);
    Towards(g.Cp, g.A0p, g.R, g.A);
    Towards(g.Cp, g.B0p, g.R, g.B);
    return true;
}

// Both builders once the plane is known: the pick into the plane, then the dimension.
void Build(const ArcInput& in, const Frame& frame, const double* locateY, _mox_locate* pick, double height,
           const double* view, bool clip, Mox_PMI* pmi, int* status) {
    if (!frame.valid) {
        SetStatus(status, -1);
        return;
    }
    LocateInPlane(pick, frame.origin, frame.x, locateY, frame.M, true);
    const double* P = pick->point;
    ArcLayout g;
    if (in.arc && !LayOutArc(in.arc, frame, P, g)) {
        SetStatus(status, -1);
        return;
    }

    pmi->SetDefPlane(ToMatrix32(frame.Minv));
    if (in.line)
        BuildLine(in.line, frame, P, height, pmi);
    else
        BuildArc(in, frame, P, height, view, g, pmi);

    if (!clip)
        pmi->SetParallelScreen(true);
    else if (in.arc)
        pmi->SetType(MoxPMIArcLengthDim);
    pmi->SetDisplay(true);
    pmi->SetDim(3);
    SetStatus(status, 0);
}

}  // namespace

int ProjLocateToPln(const double* point, double* out, const double* origin, const double* xAxis,
                    const double* yAxis) {
    double cross[3], magnitude = 0, n[3], length = 0;
    if (CMathVector::zqvt08(xAxis, yAxis, magnitude, cross) != 0) return -1;
    if (CMathVector::zqvt04(3, cross, length, n) != 0) return -1;
    double hit[3], t = 0;
    if (CMathGeolib::zxli00(point, n, origin, n, kPmiTolerance[0], kPmiTolerance[1], hit, t) != 0) return -1;
    MathVec3::Copy(hit, out);
    return 0;
}

void PMICreateArcDim3D(int*, Mox_CurveEntity* curve, _mox_locate* pick, double height, Mox_PMI* pmi,
                       int* status, double* view, Mox_Line* firstChord, Mox_Line* secondChord) {
    ArcInput in;
    if (!pick || !pmi || !ReadCurve(curve, firstChord, secondChord, in)) {
        SetStatus(status, -1);
        return;
    }
    Frame frame;
    PlaneFromCurves(in.line ? 7 : 4, curve, nullptr, view, frame);
    Build(in, frame, frame.y, pick, height, view, false, pmi, status);
}

void PMICreateClipArcDim3D(int*, double* normal, double* origin, double* xPoint, Mox_CurveEntity* curve,
                           _mox_locate* pick, double height, Mox_PMI* pmi, int* status, double* view,
                           Mox_Line* firstChord, Mox_Line* secondChord) {
    ArcInput in;
    if (!normal || !origin || !xPoint || !pick || !pmi || !ReadCurve(curve, firstChord, secondChord, in)) {
        SetStatus(status, -1);
        return;
    }
    Frame frame;
    double locateY[3] = {0, 0, 0};
    PlaneFromClip(normal, origin, xPoint, frame, locateY);
    Build(in, frame, locateY, pick, height, view, true, pmi, status);
}
