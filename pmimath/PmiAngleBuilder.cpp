#include "PmiAngleBuilder.h"

#include <cmath>
#include <string>
#include <vector>

#include "CDimSymUitity.h"
#include "CMathGeolib.h"
#include "CMathVector.h"
#include "Mox_Line.h"
#include "Mox_PMI.h"
#include "Mox_SpecialLine.h"
#include "PmiAnnotationPlane.h"
#include "PmiBuilderSupport.h"

using namespace PmiBuilderSupport;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegree = 180.0 / kPi;
constexpr int kParallel = 900;
constexpr int kSidesCoincide = 3;

void Ends(const Mox_Line* line, double seg[2][3]) {
    Widen(line->GetStartPoint(), seg[0]);
    Widen(line->GetEndPoint(), seg[1]);
}

void MapSegment(const double M[4][4], double seg[2][3]) {
    MapPoint(M, seg[0], seg[0]);
    MapPoint(M, seg[1], seg[1]);
}

// Crossing of the two segments' lines; false (point untouched) when they are parallel.
bool Cross(const double a[2][3], const double b[2][3], double* point) {
    double first[6] = {a[0][0], a[0][1], a[0][2], a[1][0], a[1][1], a[1][2]};
    double second[6] = {b[0][0], b[0][1], b[0][2], b[1][0], b[1][1], b[1][2]};
    double result[3] = {0, 0, 0};
    if (LinToLinCross(result, first, second) == kParallel) return false;
    MathVec3::Copy(result, point);
    return true;
}

// The angle text in degrees, ending in the degree sign.
std::wstring AngleText(double radians, const int* mode) {
    double degrees = radians * kDegree;
    if (mode && *mode == 1 && degrees > 180.0) degrees = 360.0 - degrees;
    int length = 0;
    char* narrow = nullptr;
    if (CDimSymUitity::AngValToStr(degrees, &length, &narrow) != 0) return std::wstring();
    std::wstring text = TakeNarrowText(narrow);
    // The code page's angle mark becomes the degree sign that the PMI kits look for.
    if (!text.empty()) text.pop_back();
    return text + L"\u00B0";
}

void Finish(Mox_PMI* pmi, int* status) {
    pmi->SetType(MoxPMIAngularDim);
    pmi->SetParallelScreen(true);
    pmi->SetDisplay(true);
    pmi->SetDim(3);
    SetStatus(status, 0);
}

void AddArcLeader(std::vector<Mox_Leader*>& leaders, const double* V, const double* start, const double* end,
                  double R) {
    CDimSymUitity::FillLeaderData(Pnt(V), Pnt(start), Pnt(end), static_cast<float>(R), leaders, nullptr);
}

double DistanceToLine(const double* p, const double seg[2][3]) {
    double F[3] = {0, 0, 0}, t = 0, dist = 0, D[3];
    CMathVector::zqvt01(3, seg[1], seg[0], D);
    if (CMathGeolib::zhpl00(3, p, 3, seg[0], D, kPmiTolerance[0], kPmiTolerance[1], F, t, dist) != 0)
        return 0.0;
    return dist;
}

}  // namespace

void PMICreateAngleDim(int* mode, Mox_Line* first, Mox_Line* second, _mox_locate* pick, double height,
                       Mox_PMI* pmi, int* status, int& specialFlags, double specialLines[4][3],
                       double* view) {
    if (!first || !second || !pick || !pmi || !specialLines) {
        SetStatus(status, -1);
        return;
    }
    Frame frame;
    PlaneFromCurves(6, first, second, view, frame);
    double line1[2][3], line2[2][3];
    Ends(first, line1);
    Ends(second, line2);
    MapSegment(frame.M, line1);
    MapSegment(frame.M, line2);
    _mox_locate moved = *pick;
    LocateInPlane(&moved, frame.origin, frame.x, frame.y, frame.M, true);
    const double* T = moved.point;

    int extensionFlags = 0;
    double L[4][3] = {}, angle = 0, V[3] = {0, 0, 0};
    if (!frame.valid || CMathGeolib::GetAngleDimData(line1, line2, T, extensionFlags, L, angle, V) != 0) {
        SetStatus(status, -1);
        return;
    }
    *pick = moved;
    pmi->SetDefPlane(ToMatrix32(frame.Minv));
    double S[4][3] = {};
    CMathGeolib::GetAngleDimSpecialLineData(line1, line2, specialFlags, S);
    for (int i = 0; i < 4; ++i) MapPoint(frame.Minv, S[i], specialLines[i]);

    const std::wstring text = AngleText(angle, mode);
    std::vector<Mox_Extensionline*> exLines;
    if (extensionFlags == 1 || extensionFlags == 3) AddExLine(exLines, L[0], L[1]);
    if (extensionFlags == 2 || extensionFlags == 3) AddExLine(exLines, L[2], L[3]);
    if (!exLines.empty()) pmi->SetExLines(exLines);

    const double R = Distance(T, V);
    std::vector<Mox_Leader*> leaders;
    AddArcLeader(leaders, V, L[1], T, R);
    AddArcLeader(leaders, V, L[3], T, R);
    if (!leaders.empty()) {
        pmi->SetLeaders(leaders);
        CDimSymUitity::SetTerminator(leaders);
    }

    const double zero[3] = {0, 0, 0};
    AddValueText(pmi, text, T, zero, zero, height);
    Finish(pmi, status);
}

namespace {

// Normal of the plane of two directions that may be parallel, facing the viewer.
void CommonNormal(const double s1[3], const double e1[3], const double s2[3], const double e2[3],
                  const double* view, double P[3]) {
    double w1[3], w2[3], d[3];
    CMathVector::zqvt01(3, s1, e1, d);
    Unit(d, w1);
    CMathVector::zqvt01(3, s2, e2, d);
    Unit(d, w2);
    const double tol = kPmiTolerance[1];
    double c[3];
    if (CMathVector::zkvt00(3, w1, w2, tol) == 1) {
        CMathVector::zqvt03(w1, w2, c);
    } else {
        CMathVector::zqvt01(3, s1, s2, d);
        const double xw[3] = {1, 0, 0}, yw[3] = {0, 1, 0};
        if (Unit(d, w2) == 0.0) MathVec3::Copy(xw, w2);
        if (CMathVector::zkvt00(3, w1, w2, tol) == 1) {
            CMathVector::zqvt03(w1, w2, c);
        } else {
            CMathVector::zqvt03(w1, xw, c);
            double magnitude = 0;
            CMathVector::zqvt06(3, c, magnitude);
            if (magnitude * magnitude < 1e-18) CMathVector::zqvt03(w1, yw, c);
        }
    }
    Unit(c, P);
    if (view) {
        const double vz[3] = {view[2], view[6], view[10]};
        double dot = 0;
        CMathVector::zqvt02(3, P, vz, dot);
        if (dot < 0)
            for (int i = 0; i < 3; ++i) P[i] = -P[i];
    }
}

void ProjectAlong(const double* p, const double* origin, const double* n, double* out) {
    double hit[3], t = 0;
    MathVec3::Copy(p, out);
    if (CMathGeolib::zxli00(p, n, origin, n, kPmiTolerance[0], kPmiTolerance[1], hit, t) == 0)
        MathVec3::Copy(hit, out);
}

// Foot of p on the segment's line.
void Foot(const double* p, const double seg[2][3], double* F) {
    double t = 0, dist = 0;
    MathVec3::Copy(seg[0], F);
    CMathGeolib::zhpl01(3, p, 3, seg[0], seg[1], kPmiTolerance[0], kPmiTolerance[1], F, t, dist);
}

// Extension and special lines of one side: A is where its arc starts.
void SideLines(const double seg[2][3], const double* V, const double* A, double R,
               std::vector<Mox_Extensionline*>& exLines, Mox_PMI* pmi) {
    const bool startFarther = Distance(seg[0], V) >= Distance(seg[1], V);
    const double* F = startFarther ? seg[0] : seg[1];
    const double* N = startFarther ? seg[1] : seg[0];
    double a[3], f[3], theta = 0;
    CMathVector::zqvt01(3, A, V, a);
    CMathVector::zqvt01(3, F, V, f);
    CMathVector::zqvt05(3, a, f, theta);
    theta *= kDegree;

    bool special = false;
    if (theta < 1.0) {
        if (Distance(F, V) < R) AddExLine(exLines, F, A);
        special = Distance(N, V) > R;
    } else if (std::fabs(theta - 180.0) < 1.0) {
        AddExLine(exLines, V, A);
        special = true;
    }
    // A line that ends at the vertex needs no line to reach it.
    if (!special || Distance(seg[1], V) < 0.1) return;
    const std::vector<MOX_PNT32> points = {Pnt(N), Pnt(V)};
    if (Mox_SpecialLine* line = CDimSymUitity::FillSpecLinData(points)) pmi->AddSpecialLine(line);
}

}  // namespace

void PMICreateAngleDim3D(int* mode, int* both, int* other, _mox_element* first, _mox_element* second,
                         _mox_locate* pick, int*, double*, double height, Mox_PMI* pmi, int* status,
                         double* view) {
    if (both) *both = 1;
    if (other) *other = 1;
    Mox_Line* line1 = first ? dynamic_cast<Mox_Line*>(first->curve) : nullptr;
    Mox_Line* line2 = second ? dynamic_cast<Mox_Line*>(second->curve) : nullptr;
    if (!line1 || !line2 || !pick || !pmi) {
        SetStatus(status, -1);
        return;
    }
    double viewCopy[16] = {};
    if (view)
        for (int i = 0; i < 16; ++i) viewCopy[i] = view[i];
    double* v = view ? viewCopy : nullptr;

    double seg1[2][3], seg2[2][3];
    Ends(line1, seg1);
    Ends(line2, seg2);
    double P[3];
    CommonNormal(seg1[0], seg1[1], seg2[0], seg2[1], v, P);

    // The second line and its pick come into the plane of the first line.
    double pick2[3];
    ProjectAlong(seg2[0], seg1[0], P, seg2[0]);
    ProjectAlong(seg2[1], seg1[0], P, seg2[1]);
    ProjectAlong(second->point, seg1[0], P, pick2);
    double V[3] = {0, 0, 0};
    // Parallel lines have no vertex; only lines on one line through the origin keep a meaning.
    if (!Cross(seg1, seg2, V) &&
        (DistanceToLine(V, seg1) > kPmiTolerance[0] || DistanceToLine(V, seg2) > kPmiTolerance[0])) {
        SetStatus(status, kParallel);
        return;
    }
    Mox_Line projected;
    projected.SetStartPoint(Pnt(seg2[0]));
    projected.SetEndPoint(Pnt(seg2[1]));
    Frame frame;
    PlaneFromCurves(6, line1, &projected, v, frame);
    if (!frame.valid) {
        SetStatus(status, -1);
        return;
    }
    line2->SetStartPoint(projected.GetStartPoint());
    line2->SetEndPoint(projected.GetEndPoint());
    Widen(line2->GetStartPoint(), seg2[0]);
    Widen(line2->GetEndPoint(), seg2[1]);
    pmi->SetDefPlane(ToMatrix32(frame.Minv));

    double G1[3], G2[3], s1[3], s2[3], d[3], angle = 0;
    Foot(first->point, seg1, G1);
    Foot(pick2, seg2, G2);
    CMathVector::zqvt01(3, G1, V, d);
    Unit(d, s1);
    CMathVector::zqvt01(3, G2, V, d);
    Unit(d, s2);
    CMathVector::zqvt13(s1, s2, frame.z, angle);
    if (angle == 0.0) {
        SetStatus(status, kSidesCoincide);
        return;
    }
    const std::wstring text = AngleText(angle, mode);

    // Everything further in plane coordinates.
    MapSegment(frame.M, seg1);
    MapSegment(frame.M, seg2);
    double Vp[3];
    MapPoint(frame.M, V, Vp);
    Cross(seg1, seg2, Vp);
    MapDirection(frame.M, s1, s1);
    MapDirection(frame.M, s2, s2);
    LocateInPlane(pick, frame.origin, frame.x, frame.y, frame.M, true);
    const double* T = pick->point;
    double VT[3], t[3];
    CMathVector::zqvt01(3, T, Vp, VT);
    const double R = Unit(VT, t);

    // A text in the vertical angle takes the arcs onto the opposite rays.
    const double up[3] = {0, 0, 1};
    double sweep = 0, toText = 0, fromOpposite = 0;
    const double minus1[3] = {-s1[0], -s1[1], -s1[2]};
    CMathVector::zqvt13(s1, s2, up, sweep);
    CMathVector::zqvt13(s1, t, up, toText);
    CMathVector::zqvt13(minus1, t, up, fromOpposite);
    const double side = (sweep <= kPi && toText > sweep && fromOpposite <= sweep) ? -1.0 : 1.0;
    double A1[3], A2[3];
    for (int i = 0; i < 3; ++i) {
        A1[i] = Vp[i] + side * R * s1[i];
        A2[i] = Vp[i] + side * R * s2[i];
    }
    std::vector<Mox_Leader*> leaders;
    AddArcLeader(leaders, Vp, A1, T, R);
    AddArcLeader(leaders, Vp, A2, T, R);
    if (!leaders.empty()) {
        pmi->SetLeaders(leaders);
        CDimSymUitity::SetTerminator(leaders);
    }

    std::vector<Mox_Extensionline*> exLines;
    SideLines(seg1, Vp, A1, R, exLines, pmi);
    SideLines(seg2, Vp, A2, R, exLines, pmi);
    if (!exLines.empty()) pmi->SetExLines(exLines);

    // Text up along the radius through it, facing up on the screen.
    double Y[3] = {-t[0], -t[1], -t[2]}, dot = 0;
    const double screenUp[3] = {viewCopy[1], viewCopy[5], viewCopy[9]};
    CMathVector::zqvt02(3, Y, screenUp, dot);
    if (!(dot < 0))
        for (int i = 0; i < 3; ++i) Y[i] = -Y[i];
    const double X[3] = {-Y[1], Y[0], 0};
    AddValueText(pmi, text, T, X, Y, height);
    Finish(pmi, status);
}
