#include "PmiLinearDistanceBuilder.h"

#include <cmath>
#include <string>
#include <vector>

#include "CDimSymUitity.h"
#include "CMathGeolib.h"
#include "CMathVector.h"
#include "Mox_Line.h"
#include "Mox_PMI.h"
#include "PmiBuilderSupport.h"

using namespace PmiBuilderSupport;

namespace {

constexpr double kOffsetCap = 10000.0;
constexpr int kDimensionMode = 900001;

// Ends of a line in model coordinates.
bool Ends(const Mox_CurveEntity* curve, double* start, double* end) {
    const auto* line = dynamic_cast<const Mox_Line*>(curve);
    if (!line) return false;
    Widen(line->GetStartPoint(), start);
    Widen(line->GetEndPoint(), end);
    return true;
}

// The dimension line G'H' at the pick's distance w from the measured segment GH.
struct Offset {
    double u[3] = {0, 0, 0};
    double w = 0;
    double G2[3] = {0, 0, 0};
    double H2[3] = {0, 0, 0};
};

void Move(const double* P, const double* u, double w, double* out) {
    MathVec3::Copy(P, out);
    CMathGeolib::movPnt(3, u, P, w, out);
}

Offset OffsetTo(const double* P, const double* G, const double* H) {
    Offset o;
    double K[3] = {0, 0, 0}, t = 0, dist = 0;
    CMathGeolib::zhpl01(3, P, 3, G, H, kPmiTolerance[0], kPmiTolerance[1], K, t, dist);
    double KP[3];
    CMathVector::zqvt01(3, P, K, KP);
    o.w = Unit(KP, o.u);
    Move(G, o.u, o.w, o.G2);
    Move(H, o.u, o.w, o.H2);
    return o;
}

float SquaredDistanceToLine(const double* a, const double* b, const double* p) {
    const float A[3] = {float(a[0]), float(a[1]), float(a[2])};
    const float D[3] = {float(b[0]) - A[0], float(b[1]) - A[1], float(b[2]) - A[2]};
    const float Q[3] = {float(p[0]), float(p[1]), float(p[2])};
    const float dd = D[0] * D[0] + D[1] * D[1] + D[2] * D[2];
    float t = 0.0f;
    if (dd > 0.0f) t = ((Q[0] - A[0]) * D[0] + (Q[1] - A[1]) * D[1] + (Q[2] - A[2]) * D[2]) / dd;
    float sq = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float c = A[i] + t * D[i] - Q[i];
        sq += c * c;
    }
    return sq;
}

// Keeps a far pick from throwing the dimension line out of the model: at most 10000 away,
// or 10000 beyond the first line EF when that line lies along the offset.
void Cap(Offset& o, const double* G, const double* H, const double* E, const double* F) {
    if (!(o.w > kOffsetCap)) return;
    const double lengthEF = Distance(E, F);
    const bool alongOffset =
        SquaredDistanceToLine(G, o.G2, E) <= 0.1f && SquaredDistanceToLine(G, o.G2, F) == 0.0f;
    if (alongOffset) {
        if (o.w - lengthEF <= kOffsetCap) return;
        o.w = lengthEF + kOffsetCap;
    } else {
        o.w = kOffsetCap;
    }
    Move(G, o.u, o.w, o.G2);
    Move(H, o.u, o.w, o.H2);
}

// Text axes along d: direction (d.x, d.y, 0), up (-d.y, d.x, 0); with upright, towards +x, +y.
void AxesAlong(const double* from, const double* to, bool upright, double* dir, double* up) {
    double v[3], d[3];
    CMathVector::zqvt01(3, to, from, v);
    UnitXY(v, d);
    if (upright) {
        d[0] = std::fabs(d[0]);
        d[1] = std::fabs(d[1]);
    }
    const double x[3] = {d[0], d[1], 0}, y[3] = {-d[1], d[0], 0};
    MathVec3::Copy(x, dir);
    MathVec3::Copy(y, up);
}

// Extension line towards the dimension-line end X from the nearer end of the segment AB,
// or none when X lies within AB's span.
void ExLineFromSpan(std::vector<Mox_Extensionline*>& lines, const double* X, const double* A,
                    const double* B) {
    const double span = Distance(A, B), toA = Distance(X, A), toB = Distance(X, B);
    if (toA <= span && toB <= span) return;
    AddExLine(lines, toA < toB ? A : B, X);
}

void Finish(Mox_PMI* pmi, MoxPMITypeEnum type, bool setType, int* status) {
    if (setType) pmi->SetType(type);
    pmi->SetDisplay(true);
    pmi->SetDim(3);
    SetStatus(status, 0);
}

void SetLists(Mox_PMI* pmi, const std::vector<Mox_Leader*>& leaders,
              const std::vector<Mox_Extensionline*>& exLines) {
    if (!leaders.empty()) pmi->SetLeaders(leaders);
    if (!exLines.empty()) pmi->SetExLines(exLines);
}

// The line-and-segment dimension shared by LinDot and ClipLinDot: points in model coordinates.
void BuildLinDot(const Frame& frame, const double* locateY, const double* E0, const double* F0,
                 const double* G0, const double* H0, _mox_locate* pick, double height, Mox_PMI* pmi,
                 int* status) {
    const double value = Distance(G0, H0);
    pmi->SetDefPlane(ToMatrix32(frame.Minv));
    LocateInPlane(pick, frame.origin, frame.x, locateY, frame.M, true);
    const double* P = pick->point;
    double E[3], F[3], G[3], H[3];
    MapPoint(frame.M, E0, E);
    MapPoint(frame.M, F0, F);
    MapPoint(frame.M, G0, G);
    MapPoint(frame.M, H0, H);

    Offset o = OffsetTo(P, G, H);
    Cap(o, G, H, E, F);
    std::vector<Mox_Leader*> leaders;
    AddLeader(leaders, o.G2, P, true, false);
    AddLeader(leaders, o.H2, P, true, false);
    std::vector<Mox_Extensionline*> exLines;
    AddExLine(exLines, G, o.G2);
    AddExLine(exLines, H, o.H2);
    SetLists(pmi, leaders, exLines);

    double dir[3] = {0, 0, 0}, up[3] = {0, 0, 0};
    if (!leaders.empty()) AxesAlong(o.G2, o.H2, false, dir, up);
    AddValueText(pmi, LengthText(value), P, dir, up, height);
    Finish(pmi, MoxPMIDistanceDim, true, status);
}

}  // namespace

void PMICreateLinDistDim3D(Mox_CurveEntity* firstLine, Mox_CurveEntity* measured, _mox_locate* pick,
                           double height, Mox_PMI* pmi, int* status, double* view, Mox_Line* thirdLine) {
    double E0[3], F0[3], G0[3], H0[3], I0[3] = {0, 0, 0}, J0[3] = {0, 0, 0};
    if (!pick || !pmi || !Ends(firstLine, E0, F0) || !Ends(measured, G0, H0) ||
        (thirdLine && !Ends(thirdLine, I0, J0))) {
        SetStatus(status, -1);
        return;
    }
    Frame frame;
    PlaneFromCurves(6, firstLine, measured, view, frame);
    if (!frame.valid) {
        SetStatus(status, -1);
        return;
    }
    const double value = Distance(G0, H0);
    pmi->SetDefPlane(ToMatrix32(frame.Minv));
    LocateInPlane(pick, frame.origin, frame.x, frame.y, frame.M, true);
    const double* P = pick->point;
    double E[3], F[3], G[3], H[3], I[3], J[3];
    MapPoint(frame.M, E0, E);
    MapPoint(frame.M, F0, F);
    MapPoint(frame.M, G0, G);
    MapPoint(frame.M, H0, H);
    MapPoint(frame.M, I0, I);
    MapPoint(frame.M, J0, J);

    Offset o = OffsetTo(P, G, H);
    Cap(o, G, H, E, F);
    std::vector<Mox_Leader*> leaders;
    AddLeader(leaders, o.G2, P, true, false);
    AddLeader(leaders, o.H2, P, true, false);
    // Each end of the segment belongs to a line: the start to the third, the end to the first.
    std::vector<Mox_Extensionline*> exLines;
    if (thirdLine) {
        ExLineFromSpan(exLines, o.G2, I, J);
        ExLineFromSpan(exLines, o.H2, E, F);
    } else {
        AddExLine(exLines, G, o.G2);
        AddExLine(exLines, H, o.H2);
    }
    SetLists(pmi, leaders, exLines);

    double dir[3] = {0, 0, 0}, up[3] = {0, 0, 0};
    if (!leaders.empty()) AxesAlong(o.G2, o.H2, true, dir, up);
    AddValueText(pmi, LengthText(value), P, dir, up, height);
    Finish(pmi, MoxPMIDistanceDim, true, status);
}

void PMICreateLinDotDim3D(Mox_CurveEntity* firstLine, Mox_CurveEntity* measured, _mox_locate* pick,
                          double height, Mox_PMI* pmi, int* status, double* view) {
    double E[3], F[3], G[3], H[3];
    if (!pick || !pmi || !Ends(firstLine, E, F) || !Ends(measured, G, H)) {
        SetStatus(status, -1);
        return;
    }
    Frame frame;
    PlaneFromCurves(6, firstLine, measured, view, frame);
    if (!frame.valid) {
        SetStatus(status, -1);
        return;
    }
    BuildLinDot(frame, frame.y, E, F, G, H, pick, height, pmi, status);
}

void PMICreateClipLinDotDim3D(double* normal, double* origin, double* xPoint, Mox_CurveEntity* firstLine,
                              Mox_CurveEntity* measured, _mox_locate* pick, double height, Mox_PMI* pmi,
                              int* status, double*) {
    double E[3], F[3], G[3], H[3];
    if (!normal || !origin || !xPoint || !pick || !pmi || !Ends(firstLine, E, F) || !Ends(measured, G, H)) {
        SetStatus(status, -1);
        return;
    }
    Frame frame;
    double locateY[3] = {0, 0, 0};
    PlaneFromClip(normal, origin, xPoint, frame, locateY);
    if (!frame.valid) {
        SetStatus(status, -1);
        return;
    }
    BuildLinDot(frame, locateY, E, F, G, H, pick, height, pmi, status);
}

void PMICreateClipDim3D(double* normal, double* origin, double* xPoint, _mox_locate* pick, double height,
                        Mox_PMI* pmi, int* status, double*) {
    if (!normal || !origin || !xPoint || !pick || !pmi) {
        SetStatus(status, -1);
        return;
    }
    Frame frame;
    double locateY[3] = {0, 0, 0};
    PlaneFromClip(normal, origin, xPoint, frame, locateY);
    if (!frame.valid) {
        SetStatus(status, -1);
        return;
    }
    pmi->SetDefPlane(ToMatrix32(frame.Minv));
    LocateInPlane(pick, frame.origin, frame.x, locateY, frame.M, true);
    const double* P = pick->point;
    double G[3], H[3];
    MapPoint(frame.M, origin, G);
    MapPoint(frame.M, xPoint, H);
    const Offset o = OffsetTo(P, G, H);

    // The text stands on the side of the pick.
    double dir[3], up[3], dot = 0;
    AxesAlong(G, H, false, dir, up);
    CMathVector::zqvt02(3, up, o.u, dot);
    if (dot < 0)
        for (int i = 0; i < 3; ++i) {
            dir[i] = -dir[i];
            up[i] = -up[i];
        }
    AddValueText(pmi, LengthText(Distance(G, H)), P, dir, up, height);

    std::vector<Mox_Leader*> leaders;
    AddLeader(leaders, o.G2, P, true, false);
    AddLeader(leaders, o.H2, P, true, false);
    std::vector<Mox_Extensionline*> exLines;
    AddExLine(exLines, G, o.G2);
    AddExLine(exLines, H, o.H2);
    SetLists(pmi, leaders, exLines);
    Finish(pmi, MoxPMITypeNotSet, false, status);
}

void PMICreateDotDistDim3D(Mox_Line* referenceLine, Mox_Line* measured, double height, Mox_PMI* pmi,
                           int* status, double* view) {
    double G[3], H[3], R0[3], R1[3];
    if (!pmi || !Ends(referenceLine, R0, R1) || !Ends(measured, G, H)) {
        SetStatus(status, -1);
        return;
    }
    Frame frame;
    PlaneFromCurves(11, referenceLine, measured, view, frame);
    if (!frame.valid) {
        SetStatus(status, -1);
        return;
    }
    pmi->SetDefPlane(ToMatrix32(frame.Minv));
    MapPoint(frame.M, G, G);
    MapPoint(frame.M, H, H);
    double mid[3];
    for (int i = 0; i < 3; ++i) mid[i] = (G[i] + H[i]) / 2.0;

    std::vector<Mox_Leader*> leaders;
    AddLeader(leaders, G, mid, true, false);
    if (!leaders.empty()) pmi->SetLeaders(leaders);
    AddLeader(leaders, H, mid, true, false);
    if (!leaders.empty()) pmi->SetLeaders(leaders);

    const std::wstring value = LengthText(Distance(G, H));
    double d[3] = {0, 0, 0}, up[3] = {0, 0, 0};
    if (!leaders.empty()) AxesAlong(G, H, true, d, up);
    double dir[3];
    MathVec3::Copy(d, dir);
    if (PointsLeft(frame.Minv, up, view))
        for (int i = 0; i < 3; ++i) {
            dir[i] = -dir[i];
            up[i] = -up[i];
        }
    // Centred on the middle by its estimated width (characters taken 4 wide).
    const double size[2] = {4.0, 4.0}, spacing = 0.0;
    double width = 0.0;
    CDimSymUitity::TxtLineWidth(value, size, &spacing, &width);
    double at[3];
    for (int i = 0; i < 3; ++i) at[i] = mid[i] - width / 2.0 * d[i];
    AddValueText(pmi, value, at, dir, up, height);
    Finish(pmi, MoxPMIDistanceDim, true, status);
}

void PMICreateParallelDim3D(int* kind, int*, Mox_CurveEntity* firstLine, Mox_CurveEntity* measured,
                            Mox_CurveEntity*, _mox_locate* pick, double height, Mox_PMI* pmi, int*,
                            double* view) {
    double E[3], F[3], G[3], H[3];
    if (!kind || *kind != kDimensionMode || !pick || !pmi || !Ends(firstLine, E, F) || !Ends(measured, G, H))
        return;
    Frame frame;
    PlaneFromCurves(2, measured, firstLine, view, frame);
    if (!frame.valid) return;
    // The text axes are the plane's axes as the plane routine gives them.
    double xAxis[3], yAxis[3];
    MathVec3::Copy(frame.x, xAxis);
    MathVec3::Copy(frame.y, yAxis);
    pmi->SetDefPlane(ToMatrix32(frame.Minv));
    LocateInPlane(pick, frame.origin, frame.x, frame.y, frame.M, false);
    const double* P = pick->point;
    MapPoint(frame.M, G, G);
    MapPoint(frame.M, H, H);
    const Offset o = OffsetTo(P, G, H);
    double mid[3];
    for (int i = 0; i < 3; ++i) mid[i] = (o.G2[i] + o.H2[i]) / 2.0;

    std::vector<Mox_Leader*> leaders;
    AddLeader(leaders, o.G2, mid, true, false);
    AddLeader(leaders, o.H2, mid, true, false);
    if (!leaders.empty()) pmi->SetLeaders(leaders);
    AddValueText(pmi, LengthText(Distance(G, H)), P, xAxis, yAxis, height);
    std::vector<Mox_Extensionline*> exLines;
    AddExLine(exLines, G, o.G2);
    AddExLine(exLines, H, o.H2);
    if (!exLines.empty()) pmi->SetExLines(exLines);
    Finish(pmi, MoxPMILinearDim, true, nullptr);
}
