#include <Inventor/SbMatrix.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "CTessCircle.h"
#include "Mox_ComText.h"
#include "Mox_Ellipse.h"
#include "Mox_Leader.h"
#include "Mox_PMI.h"
#include "Mox_Text.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
double Rad(double degrees) {
    return degrees * kPi / 180;
}
double Deg(double radians) {
    return radians * 180 / kPi;
}

MOX_PNT32 OnCircle(double degrees, double radius = 10) {
    return {static_cast<float>(radius * std::cos(Rad(degrees))),
            static_cast<float>(radius * std::sin(Rad(degrees))), 0};
}

// Circular arc about the origin from one angle to another, sense by the normal's z.
std::unique_ptr<Mox_Ellipse> Arc(double from, double to, float nz, float radius = 10) {
    auto arc = std::make_unique<Mox_Ellipse>();
    arc->SetCenterPoint({0, 0, 0});
    arc->SetRadius(radius, radius);
    arc->SetCoordiantePnt(OnCircle(from, radius), OnCircle(to, radius));
    arc->SetNormal({0, 0, nz});
    return arc;
}

std::unique_ptr<Mox_Leader> ArcLeader(double from, double to, float nz) {
    auto leader = std::make_unique<Mox_Leader>();
    leader->SetCurve(Arc(from, to, nz).release());
    leader->SetLeaderType(MoxLeaderAngular);
    return leader;
}

double AngleOf(const MOX_PNT32& p) {
    double a = std::atan2(p.y, p.x);
    return Deg(a < 0 ? a + 2 * kPi : a);
}

}  // namespace

TEST(PmiTessCircle, ArcPolylines) {
    std::vector<MOX_PNT32> points;
    ASSERT_TRUE(CTessCircle::MakeArcDiscretization({0, 0, 0}, 10, 0, kPi / 2, 0, 1, points));
    ASSERT_EQ(points.size(), 46u);
    for (std::size_t i = 0; i < points.size(); ++i) EXPECT_NEAR(AngleOf(points[i]), 2.0 * i, 1e-4) << i;

    points.clear();
    CTessCircle::MakeArcDiscretization({0, 0, 0}, 10, 0, kPi / 2, 0, -1, points);
    ASSERT_EQ(points.size(), 136u);
    EXPECT_NEAR(AngleOf(points[1]), 358, 1e-4);
    EXPECT_NEAR(AngleOf(points[45]), 270, 1e-4);
    EXPECT_NEAR(AngleOf(points.back()), 90, 1e-4);

    points.clear();
    CTessCircle::MakeArcDiscretization({0, 0, 0}, 10, 0, Rad(5), 0, 1, points);
    ASSERT_EQ(points.size(), 5u);
    EXPECT_NEAR(AngleOf(points[1]), 1.25, 1e-4);

    points.clear();
    CTessCircle::MakeArcDiscretization({0, 0, 5}, 10, 1, 1, 0, 1, points);
    ASSERT_EQ(points.size(), 181u);
    for (const MOX_PNT32& p : points) EXPECT_EQ(p.z, 0);

    // A given sweep is used as it is; a sweep that is not a number draws nothing.
    points.clear();
    CTessCircle::MakeArcDiscretization({0, 0, 0}, 10, 0, Rad(10), Rad(20), 1, points);
    EXPECT_EQ(points.size(), 11u);
    points.clear();
    CTessCircle::MakeArcDiscretization({0, 0, 0}, 10, 0, NAN, 0, 1, points);
    EXPECT_TRUE(points.empty());

    // Angles so far apart that the sweep is far past any int of steps: below zero it is drawn
    // in four steps like any backward sweep, above the limit not at all.
    const struct {
        int direction;
        std::size_t points;
    } far[] = {{1, 5u}, {-1, 0u}};
    for (const auto& c : far) {
        points.clear();
        ASSERT_TRUE(CTessCircle::MakeArcDiscretization({0, 0, 0}, 10, 1e300, -1e300, 0, c.direction, points));
        EXPECT_EQ(points.size(), c.points) << c.direction;
    }
}

TEST(PmiTessCircle, AngleOfAPoint) {
    struct Case {
        MOX_PNT32 point;
        bool ok;
        double angle;
    };
    const Case cases[] = {
        {{10, 0, 0}, true, 0},
        {{0, -10, 0}, true, 3 * kPi / 2},
        {{10.5f, 0, 0}, true, 2 * kPi},
        {{11.5f, 0, 0}, false, -1},
        {{-10.5f, 0, 0}, true, kPi},
        {{0, 10, 0}, true, kPi / 2},
        {{-7.0710678f, -7.0710678f, 0}, true, Rad(225)},
    };
    for (const Case& c : cases) {
        double angle = -1;
        EXPECT_EQ(CTessCircle::GetCircleAngleParameter(2, c.point, {0, 0, 0}, 10, angle), c.ok);
        EXPECT_NEAR(angle, c.angle, 1e-6);
    }
    double angle = -1;
    EXPECT_FALSE(CTessCircle::GetCircleAngleParameter(3, {10, 0, 0}, {0, 0, 0}, 10, angle));
    EXPECT_FALSE(CTessCircle::GetCircleAngleParameter(2, {10, 0, 0}, {0, 0, 0}, 0, angle));
    EXPECT_EQ(angle, -1);
}

TEST(PmiTessCircle, ArcAngleData) {
    struct Case {
        double s0, s1, e0, e1;
        float z0, z1;
        bool ok;
        double sweep;
        std::vector<int> directions;
    };
    const Case cases[] = {
        {10, 80, 30, 60, 1, -1, true, 70, {1, -1}},
        {10, 80, 30, 60, -1, 1, true, 290, {-1, 1}},
        {350, 40, 10, 20, -1, 1, true, 310, {1, 1}},
        {10, 80, 30, 60, 1, 1, false, -1, {}},
        {40, 40, 30, 60, 1, -1, false, -1, {}},
        // Case A with the first end angle above the range, near the upper start: the leader
        // that starts there turns.
        {10, 80, 100, 60, 1, -1, true, 70, {1, 1}},
    };
    for (const Case& c : cases) {
        double sweep = -1;
        std::vector<int> directions;
        EXPECT_EQ(CTessCircle::GetArcAngleData({Rad(c.s0), Rad(c.s1)}, {Rad(c.e0), Rad(c.e1)}, {c.z0, c.z1},
                                               sweep, directions),
                  c.ok);
        EXPECT_NEAR(c.ok ? Deg(sweep) : sweep, c.sweep, 1e-9);
        EXPECT_EQ(directions, c.directions);
    }
    double sweep = -1;
    std::vector<int> directions;
    EXPECT_FALSE(CTessCircle::GetArcAngleData({0.1}, {0.2}, {1}, sweep, directions));
    EXPECT_EQ(sweep, -1);
}

TEST(PmiTessCircle, DrawDataOfLeaders) {
    auto first = ArcLeader(10, 30, 1), second = ArcLeader(80, 60, -1);
    std::vector<double> starts, ends;
    std::vector<int> directions;
    double sweep = 0;
    ASSERT_TRUE(CTessCircle::GetCircleDrawData({first.get(), second.get()}, starts, ends, sweep, directions));
    EXPECT_NEAR(Deg(sweep), 70, 1e-4);
    EXPECT_EQ(directions, (std::vector<int>{1, -1}));
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NEAR(Deg(starts[1]), 80, 1e-4);
    EXPECT_NEAR(Deg(ends[0]), 30, 1e-4);

    Mox_Leader linear;
    linear.SetLeaderType(MoxLeaderLinear);
    starts.clear(), ends.clear(), directions.clear();
    EXPECT_FALSE(CTessCircle::GetCircleDrawData({first.get(), &linear}, starts, ends, sweep, directions));
    EXPECT_EQ(starts.size(), 1u);  // the first leader's entry stays
    Mox_Leader noCurve;
    noCurve.SetLeaderType(MoxLeaderAngular);
    EXPECT_FALSE(CTessCircle::GetCircleDrawData({&noCurve}, starts, ends, sweep, directions));
}

TEST(PmiTessCircle, WholeArcAndAngleForms) {
    auto arc = Arc(0, 90, 1);
    std::vector<MOX_PNT32> points;
    CTessCircle::GetCircleDiscretization(arc.get(), 0, points);
    EXPECT_EQ(points.size(), 46u);
    points.clear();
    auto clockwise = Arc(0, 90, -1);
    CTessCircle::GetCircleDiscretization(clockwise.get(), 0, points);
    EXPECT_EQ(points.size(), 136u);
    points.clear();
    CTessCircle::GetCircleDiscretization(clockwise.get(), 1, points);  // the given sense wins
    EXPECT_EQ(points.size(), 46u);
    points.clear();
    CTessCircle::GetCircleDiscretization(arc.get(), Rad(90), Rad(180), 0, 0, points);
    ASSERT_EQ(points.size(), 46u);
    EXPECT_NEAR(AngleOf(points.back()), 180, 1e-4);
}

TEST(PmiTessCircle, PointOnArc) {
    auto quarter = Arc(0, 90, 1);
    auto on = [&](Mox_Ellipse* arc, double degrees) {
        const MOX_PNT32 p = OnCircle(degrees, 12);
        const float xyz[3] = {p.x, p.y, p.z};
        return CTessCircle::IsPntOnArc(xyz, arc);
    };
    EXPECT_TRUE(on(quarter.get(), 45));
    EXPECT_TRUE(on(quarter.get(), 90));
    EXPECT_FALSE(on(quarter.get(), 100));
    EXPECT_FALSE(on(quarter.get(), 270));
    auto reversed = Arc(0, 90, -1);
    EXPECT_FALSE(on(reversed.get(), 45));
    EXPECT_TRUE(on(reversed.get(), 180));
    auto half = Arc(0, 180, 1);
    EXPECT_TRUE(on(half.get(), 270));
    const float p[3] = {1, 1, 0};
    EXPECT_FALSE(CTessCircle::IsPntOnArc(p, nullptr));
}

TEST(PmiTessCircle, ProlongArcToAPoint) {
    Mox_PMI pmi(nullptr);
    pmi.SetType(MoxPMIAngularDim);
    auto leader = ArcLeader(0, 90, 1);
    std::vector<Mox_Leader*> leaders{leader.get()};

    std::vector<MOX_PNT32> points;
    CTessCircle::UpdateTessCricleData(leaders, OnCircle(120, 15), &pmi, points);
    ASSERT_EQ(points.size(), 16u);
    EXPECT_NEAR(AngleOf(points.front()), 90, 1e-3);
    EXPECT_NEAR(AngleOf(points.back()), 120, 1e-3);

    points.clear();
    CTessCircle::UpdateTessCricleData(leaders, OnCircle(330, 15), &pmi, points);
    ASSERT_EQ(points.size(), 15u);
    EXPECT_NEAR(AngleOf(points[1]), 358, 1e-3);
    EXPECT_NEAR(AngleOf(points.back()), 330, 1e-3);

    points.clear();
    CTessCircle::UpdateTessCricleData(leaders, OnCircle(45, 15), &pmi, points);  // already on the arc
    EXPECT_TRUE(points.empty());

    pmi.SetPMISource(MoxPMIFromViewer);
    CTessCircle::UpdateTessCricleData(leaders, OnCircle(120, 15), &pmi, points);
    EXPECT_TRUE(points.empty());
}

TEST(PmiTessCircle, RectifyArcDataTurnsArcsLargerThanTheValue) {
    Mox_PMI pmi(nullptr);
    auto* text = new Mox_Text();
    text->SetText(L"30.5\u00B0");
    auto* comText = new Mox_ComText();
    comText->SetTexts({text});
    pmi.AddComText(comText);
    // 90 degrees counter-clockwise and 300 counter-clockwise (the other way round of 60).
    auto* fits = new Mox_Leader();
    fits->SetCurve(Arc(0, 30, 1).release());
    auto* tooLong = new Mox_Leader();
    tooLong->SetCurve(Arc(60, 0, 1).release());
    pmi.SetLeaders({fits, tooLong});
    CTessCircle::RectifyArcData(&pmi);
    EXPECT_EQ(static_cast<Mox_Ellipse*>(fits->GetCurve())->GetNormal().z, 1);
    EXPECT_EQ(static_cast<Mox_Ellipse*>(tooLong->GetCurve())->GetNormal().z, -1);
}

TEST(PmiTessCircle, Circumcircle) {
    Mox_Ellipse arc;
    ASSERT_TRUE(
        CTessCircle::ComputeCircumcircle(SbXfBox3f(SbVec3f(0, 0, 0), SbVec3f(4, 2, 0)), {0, 0, 0}, arc));
    MOX_PNT32 start{}, end{};
    arc.GetCoordinatePnt(start, end);
    EXPECT_FLOAT_EQ(start.x, 4);
    EXPECT_FLOAT_EQ(start.y, 2);
    EXPECT_FLOAT_EQ(end.x, 0);
    EXPECT_FLOAT_EQ(end.y, 2);
    EXPECT_FLOAT_EQ(arc.GetCenterPoint().x, 2);
    EXPECT_FLOAT_EQ(arc.GetCenterPoint().y, 0);
    float major = 0, minor = 0, a1 = 0, a2 = 0;
    arc.GetRadius(major, minor);
    EXPECT_FLOAT_EQ(major, std::sqrt(8.0f));
    EXPECT_FLOAT_EQ(minor, std::sqrt(8.0f));
    arc.GetParameter(a1, a2);
    EXPECT_NEAR(Deg(a1), 45, 1e-4);
    EXPECT_NEAR(Deg(a2), 135, 1e-4);
    EXPECT_EQ(arc.GetNormal().z, 1);

    ASSERT_TRUE(
        CTessCircle::ComputeCircumcircle(SbXfBox3f(SbVec3f(0, 0, 0), SbVec3f(2, 4, 0)), {0, 0, 0}, arc));
    arc.GetCoordinatePnt(start, end);
    EXPECT_FLOAT_EQ(start.x, 0);
    EXPECT_FLOAT_EQ(start.y, 4);
    EXPECT_FLOAT_EQ(end.x, 0);
    EXPECT_FLOAT_EQ(end.y, 0);
    EXPECT_FLOAT_EQ(arc.GetCenterPoint().x, 2);
    EXPECT_FLOAT_EQ(arc.GetCenterPoint().y, 2);

    // The box's matrix moves the corners.
    SbXfBox3f moved(SbVec3f(0, 0, 0), SbVec3f(4, 2, 0));
    SbMatrix shift;
    shift.setTranslate(SbVec3f(10, 0, 0));
    moved.setTransform(shift);
    CTessCircle::ComputeCircumcircle(moved, {0, 0, 0}, arc);
    EXPECT_FLOAT_EQ(arc.GetCenterPoint().x, 12);

    // An empty box has no corners: the arc is left as it was, with no NaN.
    EXPECT_TRUE(CTessCircle::ComputeCircumcircle(SbXfBox3f(), {0, 0, 0}, arc));
    EXPECT_FLOAT_EQ(arc.GetCenterPoint().x, 12);
}

TEST(PmiTessCircle, BaseLineDirection) {
    double o[2] = {0, 0}, x[2] = {1, 0}, y[3] = {0, 1, 0};
    EXPECT_EQ(CTessCircle::SetBasLinDir(o, x), 1);
    EXPECT_EQ(CTessCircle::SetBasLinDir(x, o), 0);
    EXPECT_EQ(CTessCircle::SetBasLinDir(x, x), 0);
    double up[3] = {0, 5, 0}, ref[3] = {1, 0, 0};
    EXPECT_EQ(CTessCircle::SetBasLinDir(up, o, ref), 0);  // a right angle
    EXPECT_EQ(CTessCircle::SetBasLinDir(x, o, ref), 0);
    EXPECT_EQ(CTessCircle::SetBasLinDir(o, x, ref), 1);
    EXPECT_EQ(CTessCircle::SetBasLinDir(o, o, y), 0);  // a null vector
}
