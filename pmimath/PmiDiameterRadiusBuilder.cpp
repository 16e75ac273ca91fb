#include "PmiDiameterRadiusBuilder.h"

#include <string>
#include <vector>

#include "Mox_ComText.h"
#include "Mox_Ellipse.h"
#include "Mox_PMI.h"
#include "Mox_Text.h"
#include "PmiBuilderSupport.h"

using namespace PmiBuilderSupport;

namespace {

constexpr int kDimensionMode = 900001;

// What both dimensions read of the circle and the pick, in plane coordinates.
struct CircleAtPick {
    Frame frame;
    double C[3] = {0, 0, 0};   // centre
    double L[3] = {0, 0, 0};   // pick
    double D[3] = {0, 0, 0};   // unit from the centre towards the pick (zero on the centre)
    double P1[3] = {0, 0, 0};  // point of the circle towards the pick
    double r = 0;
    double dist = 0;
};

Mox_Ellipse* Circle(const int* mode, Mox_CurveEntity* arc, _mox_locate* pick, Mox_PMI* pmi) {
    if (!mode || *mode != kDimensionMode || !arc || !pick || !pmi) return nullptr;
    return dynamic_cast<Mox_Ellipse*>(arc);
}

// False when the circle gives no plane (a null normal); nothing is touched then.
bool Prepare(Mox_Ellipse* circle, _mox_locate* pick, const double* view, Mox_PMI* pmi, CircleAtPick& c) {
    PlaneFromCurves(5, circle, nullptr, view, c.frame);
    if (!c.frame.valid) return false;
    pmi->SetDefPlane(ToMatrix32(c.frame.Minv));
    Widen(circle->GetCenterPoint(), c.C);
    float major = 0, minor = 0;
    circle->GetRadius(major, minor);
    c.r = major;

    LocateInPlane(pick, c.frame.origin, c.frame.x, c.frame.y, c.frame.M, true);
    MathVec3::Copy(pick->point, c.L);
    MapPoint(c.frame.M, c.C, c.C);

    double toPick[3];
    for (int i = 0; i < 3; ++i) toPick[i] = c.L[i] - c.C[i];
    c.dist = Unit(toPick, c.D);
    for (int i = 0; i < 3; ++i) c.P1[i] = c.C[i] + c.r * c.D[i];
    return true;
}

// Text axes turned round when the text would read right to left on the screen.
void KeepReadable(const CircleAtPick& c, const double* view, double* ax, double* ay) {
    if (!PointsLeft(c.frame.Minv, ax, view)) return;
    for (int i = 0; i < 3; ++i) {
        ax[i] = -ax[i];
        ay[i] = -ay[i];
    }
}

}  // namespace

void PMICreateDiameterDim3D(int* mode, Mox_CurveEntity* arc, _mox_locate* pick, int*, double height,
                            Mox_PMI* pmi, int*, double* view) {
    Mox_Ellipse* circle = Circle(mode, arc, pick, pmi);
    if (!circle) return;
    CircleAtPick c;
    if (!Prepare(circle, pick, view, pmi, c)) return;

    double ax[3] = {c.D[0], c.D[1], 0}, ay[3] = {-c.D[1], c.D[0], 0};
    const std::wstring value = LengthText(2.0 * c.r);
    const std::wstring text = value.empty() ? value : L"\u2300" + value;

    std::vector<Mox_Leader*> leaders;
    AddLeader(leaders, c.P1, c.L, true, false);
    if (!leaders.empty()) pmi->SetLeaders(leaders);

    double P2[3];
    for (int i = 0; i < 3; ++i) P2[i] = c.C[i] - c.r * c.D[i];
    // On or outside the circle the text lies flat beside a stub.
    const bool stub = c.dist >= c.r;
    if (stub) {
        const double flatX[3] = {1, 0, 0}, flatY[3] = {0, -1, 0};
        MathVec3::Copy(flatX, ax);
        MathVec3::Copy(flatY, ay);
    }
    KeepReadable(c, view, ax, ay);

    AddLeader(leaders, P2, c.L, true, stub);
    if (!leaders.empty()) pmi->SetLeaders(leaders);

    AddValueText(pmi, text, c.L, ax, ay, height);
    pmi->SetType(MoxPMIDiameterDim);
    pmi->SetParallelScreen(true);
    pmi->SetDisplay(true);
    pmi->SetDim(3);
}

void PMICreateRadiusDim3D(int* mode, Mox_CurveEntity* arc, _mox_locate* pick, int*, double height,
                          Mox_PMI* pmi, int*, double* view) {
    Mox_Ellipse* circle = Circle(mode, arc, pick, pmi);
    if (!circle) return;
    CircleAtPick c;
    if (!Prepare(circle, pick, view, pmi, c)) return;

    const double h = height > 0.0 ? height : 3.5;
    const double w = h / 1.41421356;
    const std::wstring value = LengthText(c.r);
    const std::wstring text = value.empty() ? value : L"R" + value;

    double ax[3] = {1, 0, 0}, ay[3] = {0, -1, 0};
    std::vector<Mox_Leader*> leaders;
    if (c.dist < c.r) {
        // Inside: an arrow onto the circle and a plain line back to the centre.
        double fromArc[3], toPick[3], U[3];
        Widen(Pnt(c.P1), fromArc);
        Widen(Pnt(c.L), toPick);
        for (int i = 0; i < 3; ++i) U[i] = toPick[i] - fromArc[i];
        Unit(U, U);
        AddLeader(leaders, c.P1, c.L, true, false);
        if (!leaders.empty()) pmi->SetLeaders(leaders);
        AddLeader(leaders, c.C, c.L, false, false);
        if (!leaders.empty()) pmi->SetLeaders(leaders);
        const double insideX[3] = {U[0], U[1], 0}, insideY[3] = {-U[1], U[0], 0};
        MathVec3::Copy(insideX, ax);
        MathVec3::Copy(insideY, ay);
    }
    KeepReadable(c, view, ax, ay);
    if (c.dist > c.r) {
        AddLeader(leaders, c.P1, c.L, true, true);
        if (!leaders.empty()) pmi->SetLeaders(leaders);
    }

    if (!text.empty()) {
        Mox_Text* made = new Mox_Text();
        made->SetInnerLoc(Pnt(c.L));
        made->SetText(text);
        made->SetInnerXYAxis(Dir(ax), Dir(ay));
        made->SetCharWidthHeight(static_cast<float>(w), static_cast<float>(h));
        Mox_ComText* comText = new Mox_ComText();
        comText->SetTexts({made});
        comText->SetOuterBox({{0, 0, 0}, {0, 0, 0}});
        pmi->AddComText(comText);
    }
    pmi->SetType(MoxPMIRadiusDim);
    pmi->SetDisplay(true);
    pmi->SetDim(3);
    pmi->SetParallelScreen(true);
}
