#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "CDimSymUitity.h"
#include "Mox_ComText.h"
#include "Mox_Ellipse.h"
#include "Mox_Envelope.h"
#include "Mox_Extensionline.h"
#include "Mox_Leader.h"
#include "Mox_PMI.h"
#include "Mox_PolyLine.h"
#include "Mox_SpecialLine.h"
#include "Mox_Text.h"

namespace {

using Points = std::vector<MOX_PNT32>;
constexpr double kPi = 3.14159265358979323846;

struct Curves : CDimSymUitity {
    using CDimSymUitity::ConvertToMoxCurve;
};

// Owns what the builders append.
template <class T>
struct Owned {
    std::vector<T*> items;
    ~Owned() {
        for (T* item : items) delete item;
    }
};

struct Terminator {
    MoxTermTypeEnum type;
    float width, height;
    MOX_PNT32 point;
    MOX_DIR32 direction;
};

Terminator TerminatorOf(const Mox_Leader* leader) {
    Terminator t{};
    leader->GetTerminator(t.type, t.width, t.height, t.point, t.direction);
    return t;
}

void ExpectPoint(const MOX_PNT32& p, double x, double y, double z, double tol = 1e-6) {
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

void ExpectDir(const MOX_DIR32& d, double x, double y, double z, double tol = 1e-6) {
    EXPECT_NEAR(d.x, x, tol);
    EXPECT_NEAR(d.y, y, tol);
    EXPECT_NEAR(d.z, z, tol);
}

MOX_PNT32 OnCircle(double degrees, double radius = 10) {
    return {static_cast<float>(radius * std::cos(degrees * kPi / 180)),
            static_cast<float>(radius * std::sin(degrees * kPi / 180)), 0};
}

}  // namespace

TEST(DimElements, StraightLeaderWithAndWithoutArrow) {
    for (bool arrow : {true, false}) {
        Owned<Mox_Leader> leaders;
        ASSERT_EQ(
            CDimSymUitity::FillLeaderData({{0, 0, 0}, {10, 0, 0}}, {0, 0, 0}, leaders.items, arrow, false),
            0);
        ASSERT_EQ(leaders.items.size(), 1u);
        const Mox_Leader* leader = leaders.items[0];
        EXPECT_EQ(leader->GetLeaderType(), MoxLeaderLinear);
        EXPECT_FALSE(leader->IsStubDelta());
        const Terminator t = TerminatorOf(leader);
        EXPECT_EQ(t.type, arrow ? 4u : 0u);
        EXPECT_FLOAT_EQ(t.width, 3.36f);
        EXPECT_FLOAT_EQ(t.height, 1.12f);
        ExpectPoint(t.point, 0, 0, 0);
        ExpectDir(t.direction, 1, 0, 0);

        ASSERT_EQ(leader->GetAllCurve().size(), 1u);
        const Mox_CurveEntity* curve = leader->GetCurve();
        ASSERT_EQ(curve->GetCurveType(), MoxCurvePolyLine);
        EXPECT_EQ(curve->GetUsageType(), 1u);
        EXPECT_TRUE(curve->GetCurveDispStat());
        const Points& points = static_cast<const Mox_PolyLine*>(curve)->GetPoints();
        ASSERT_EQ(points.size(), 2u);
        ExpectPoint(points[1], 10, 0, 0);
        float lo = 1, hi = 1;
        static_cast<const Mox_PolyLine*>(curve)->GetDomain(lo, hi);
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, 0);
    }

    Owned<Mox_Leader> stub;
    CDimSymUitity::FillLeaderData({{5, 5, 0}, {5, 0, 0}}, {5, 5, 0}, stub.items, true, true);
    ASSERT_EQ(stub.items.size(), 1u);
    EXPECT_TRUE(stub.items[0]->IsStubDelta());
    ExpectDir(TerminatorOf(stub.items[0]).direction, 0, -1, 0);
}

TEST(DimElements, LeaderWithGivenTerminatorType) {
    Owned<Mox_Leader> leaders;
    const MoxTermTypeEnum dot = 5;
    CDimSymUitity::FillLeaderData(dot, {{0, 0, 0}, {0, 3, 4}}, {1, 1, 1}, leaders.items, true);
    CDimSymUitity::FillLeaderData(dot, {{0, 0, 0}, {0, 3, 4}}, {1, 1, 1}, leaders.items, false);
    ASSERT_EQ(leaders.items.size(), 2u);
    EXPECT_EQ(TerminatorOf(leaders.items[0]).type, 5u);
    EXPECT_EQ(TerminatorOf(leaders.items[1]).type, 0u);
    ExpectDir(TerminatorOf(leaders.items[0]).direction, 0, 0.6, 0.8);
    ExpectPoint(TerminatorOf(leaders.items[0]).point, 1, 1, 1);
}

TEST(DimElements, PointsThatGiveNoCurve) {
    Owned<Mox_Leader> leaders;
    EXPECT_EQ(CDimSymUitity::FillLeaderData({{1, 2, 3}, {1, 2, 3}}, {1, 2, 3}, leaders.items, true, false),
              -1);
    EXPECT_EQ(CDimSymUitity::FillLeaderData({{1, 2, 3}}, {1, 2, 3}, leaders.items, true, false), -1);
    EXPECT_EQ(CDimSymUitity::FillLeaderData({}, {1, 2, 3}, leaders.items, true, false), -1);
    EXPECT_EQ(CDimSymUitity::FillLeaderData(4, {{1, 2, 3}, {1, 2, 3}}, {1, 2, 3}, leaders.items, true), -1);
    EXPECT_TRUE(leaders.items.empty());
    EXPECT_EQ(CDimSymUitity::FillSpecLinData(Points{{1, 2, 3}, {1, 2, 3}}), nullptr);
    // Three points of which two are equal still make a polyline.
    ASSERT_EQ(CDimSymUitity::FillLeaderData({{1, 2, 3}, {1, 2, 3}, {4, 2, 3}}, {1, 2, 3}, leaders.items, true,
                                            false),
              0);
    EXPECT_EQ(leaders.items.size(), 1u);

    Mox_CurveEntity* curve = reinterpret_cast<Mox_CurveEntity*>(1);
    Curves::ConvertToMoxCurve({{0, 0, 0}, {1, 0, 0}}, MoxCurveNurbs, curve);
    EXPECT_EQ(curve, nullptr);
    Curves::ConvertToMoxCurve({{0, 0, 0}, {1, 0, 0}}, MoxCurveLine, curve);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->GetCurveType(), MoxCurveLine);
    delete curve;
}

TEST(DimElements, ArcLeaderAndArcCurves) {
    Owned<Mox_Leader> leaders;
    ASSERT_EQ(CDimSymUitity::FillLeaderData({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, 10, leaders.items, nullptr),
              0);
    ASSERT_EQ(leaders.items.size(), 1u);
    EXPECT_EQ(leaders.items[0]->GetLeaderType(), MoxLeaderAngular);
    EXPECT_EQ(TerminatorOf(leaders.items[0]).type, 0u);
    const Mox_CurveEntity* curve = leaders.items[0]->GetCurve();
    ASSERT_EQ(curve->GetCurveType(), MoxCurveEllipse);
    EXPECT_EQ(curve->GetUsageType(), 1u);
    EXPECT_EQ(curve->GetCurveDispType(), MoxCurveDispSolid);
    const auto* arc = static_cast<const Mox_Ellipse*>(curve);
    float a1 = 0, a2 = 0, major = 0, minor = 0;
    arc->GetParameter(a1, a2);
    EXPECT_FLOAT_EQ(a1, 0);
    EXPECT_FLOAT_EQ(a2, static_cast<float>(kPi / 2));
    arc->GetDomain(a1, a2);
    EXPECT_FLOAT_EQ(a2, static_cast<float>(kPi / 2));
    arc->GetRadius(major, minor);
    EXPECT_EQ(major, 10);
    EXPECT_EQ(minor, 10);
    ExpectDir(arc->GetNormal(), 0, 0, 1);
    ExpectDir(arc->GetOriginDir(), 0, 0, 1);
    MOX_DIR32 x, y, z;
    arc->GetXYZDir(x, y, z);
    ExpectDir(x, 1, 0, 0);
    ExpectDir(y, 0, 1, 0);
    ExpectDir(z, 0, 0, 1);
    MOX_PNT32 s, e;
    arc->GetCoordinatePnt(s, e);
    ExpectPoint(e, 0, 10, 0);

    // A null normal or one whose components sum to 0 is computed from the points and
    // written back; any other is used.
    struct Case {
        double in[3], out[3];
    };
    const Case cases[] = {{{0, 0, 0}, {0, 0, 1}}, {{1, -1, 0}, {0, 0, 1}}, {{0, 0, -1}, {0, 0, -1}}};
    for (const Case& c : cases) {
        double normal[3] = {c.in[0], c.in[1], c.in[2]};
        Mox_CurveEntity* made = nullptr;
        Curves::ConvertToMoxCurve({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, 10, made, normal);
        ASSERT_NE(made, nullptr);
        ExpectDir(static_cast<Mox_Ellipse*>(made)->GetNormal(), c.out[0], c.out[1], c.out[2]);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(normal[k], c.out[k], 1e-6);
        delete made;
    }
}

TEST(DimElements, ArrowHeadsOfAnAngularDimension) {
    Owned<Mox_Leader> leaders;
    double up[3] = {0, 0, 1}, down[3] = {0, 0, -1};
    CDimSymUitity::FillLeaderData({0, 0, 0}, OnCircle(10), OnCircle(30), 10, leaders.items, up);
    CDimSymUitity::FillLeaderData({0, 0, 0}, OnCircle(80), OnCircle(60), 10, leaders.items, down);
    CDimSymUitity::SetTerminator(leaders.items);

    const double chord = 2 * 10 * std::sin(kPi / 180);  // one 2-degree step
    const Terminator first = TerminatorOf(leaders.items[0]);
    EXPECT_EQ(first.type, 4u);
    EXPECT_NEAR(first.width, chord, 1e-4);
    EXPECT_NEAR(first.height, chord / 3, 1e-4);
    ExpectPoint(first.point, OnCircle(10).x, OnCircle(10).y, 0, 1e-4);
    ExpectDir(first.direction, -std::sin(11 * kPi / 180), std::cos(11 * kPi / 180), 0, 1e-4);
    const Terminator second = TerminatorOf(leaders.items[1]);
    ExpectPoint(second.point, OnCircle(80).x, OnCircle(80).y, 0, 1e-4);
    ExpectDir(second.direction, std::sin(79 * kPi / 180), -std::cos(79 * kPi / 180), 0, 1e-4);

    // Without draw data (one leader) the whole arc is used in the sense of its normal.
    Owned<Mox_Leader> single;
    CDimSymUitity::FillLeaderData({0, 0, 0}, OnCircle(90), OnCircle(0), 10, single.items, down);
    CDimSymUitity::SetTerminator(single.items);
    const Terminator alone = TerminatorOf(single.items[0]);
    ExpectPoint(alone.point, 0, 10, 0, 1e-4);
    ExpectDir(alone.direction, std::cos(1 * kPi / 180), -std::sin(1 * kPi / 180), 0, 1e-4);

    // A leader that is not an arc stops the walk; the leaders before it keep theirs.
    Owned<Mox_Leader> mixed;
    CDimSymUitity::FillLeaderData({{0, 0, 0}, {1, 0, 0}}, {0, 0, 0}, mixed.items, false, false);
    CDimSymUitity::FillLeaderData({0, 0, 0}, OnCircle(90), OnCircle(0), 10, mixed.items, down);
    CDimSymUitity::SetTerminator(mixed.items);
    EXPECT_EQ(TerminatorOf(mixed.items[0]).type, 0u);
    EXPECT_EQ(TerminatorOf(mixed.items[1]).type, 0u);
    mixed.items.push_back(new Mox_Leader());
    CDimSymUitity::SetTerminator(mixed.items);  // a leader without curves: no crash
}

TEST(DimElements, SpecialAndExtensionLines) {
    std::unique_ptr<Mox_SpecialLine> special(CDimSymUitity::FillSpecLinData(Points{{0, 0, 0}, {5, 5, 0}}));
    ASSERT_TRUE(special);
    EXPECT_EQ(special->GetSpecLinUse(), 0u);
    ASSERT_EQ(special->GetCurves().size(), 1u);
    const Mox_CurveEntity* curve = special->GetCurves()[0];
    EXPECT_EQ(curve->GetCurveType(), MoxCurvePolyLine);
    EXPECT_EQ(curve->GetUsageType(), 5u);
    EXPECT_EQ(curve->GetCurveDispType(), MoxCurveDispDashed);
    EXPECT_TRUE(curve->GetCurveDispStat());

    Mox_SpecialLine* arcLine = nullptr;
    ASSERT_EQ(CDimSymUitity::FillSpecLinData({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, 10, arcLine), 0);
    std::unique_ptr<Mox_SpecialLine> ownedArc(arcLine);
    ASSERT_EQ(arcLine->GetCurves().size(), 1u);
    EXPECT_EQ(arcLine->GetCurves()[0]->GetCurveType(), MoxCurveEllipse);
    EXPECT_EQ(arcLine->GetCurves()[0]->GetUsageType(), 5u);
    EXPECT_EQ(arcLine->GetCurves()[0]->GetCurveDispType(), MoxCurveDispSolid);

    Owned<Mox_Extensionline> lines;
    CDimSymUitity::FillExlineData({{0, 0, 0}, {0, 10, 0}}, lines.items, true);
    CDimSymUitity::FillExlineData({{1, 0, 0}, {1, 10, 0}}, lines.items, MoxCurveDispDashed, false);
    ASSERT_EQ(lines.items.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Mox_Extensionline* line = lines.items[i];
        EXPECT_EQ(line->GetExLineType(), MoxExtensPolyline);
        EXPECT_EQ(line->IsDisplay(), i == 0);
        ASSERT_NE(line->GetCurve(), nullptr);
        ASSERT_EQ(line->GetCurve()->GetCurveType(), MoxCurvePolyLine);
        const auto* poly = static_cast<const Mox_PolyLine*>(line->GetCurve());
        EXPECT_EQ(poly->GetUsageType(), 3u);
        EXPECT_TRUE(poly->GetCurveDispStat());
        EXPECT_EQ(poly->GetCurveDispType(), i == 0 ? MoxCurveDispSolid : MoxCurveDispDashed);
        ASSERT_EQ(poly->GetPoints().size(), 2u);
        ExpectPoint(poly->GetPoints()[1], double(i), 10, 0);
        float lo = 1, hi = 1;
        poly->GetDomain(lo, hi);
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, 0);
    }
    // Coinciding points draw nothing and make no extension line.
    CDimSymUitity::FillExlineData({{3, 3, 3}, {3, 3, 3}}, lines.items, true);
    EXPECT_EQ(lines.items.size(), 2u);
}

TEST(DimElements, EnvelopeOnTheFirstText) {
    Mox_PMI pmi(nullptr);
    CDimSymUitity::FillEnvelope(&pmi, true, 255, 0);  // no composite text: nothing
    auto* empty = new Mox_ComText();
    pmi.AddComText(empty);
    CDimSymUitity::FillEnvelope(&pmi, true, 255, 0);
    EXPECT_EQ(empty->GetEnvelope(), nullptr);

    auto* text = new Mox_Text();
    text->SetInnerLoc({1, 2, 3});
    empty->SetTexts({text});
    CDimSymUitity::FillEnvelope(&pmi, false, 255, 0x00FF8000);
    const Mox_Envelope* envelope = empty->GetEnvelope();
    ASSERT_NE(envelope, nullptr);
    EXPECT_FALSE(envelope->IsHaveFrame());
    const MOX_RGBA32 back = envelope->GetBackgroundColor(), frame = envelope->GetFrameColor();
    EXPECT_FLOAT_EQ(back.r, 1);
    EXPECT_FLOAT_EQ(back.g, 0);
    EXPECT_FLOAT_EQ(back.b, 0);
    EXPECT_FLOAT_EQ(back.a, 0);
    EXPECT_FLOAT_EQ(frame.r, 0);
    EXPECT_FLOAT_EQ(frame.g, 128.0f / 255);
    EXPECT_FLOAT_EQ(frame.b, 1);
    MOX_PNT32 anchor{};
    ASSERT_EQ(envelope->GetAnchorPointByType(MoxAnchorPosition, anchor), 0);
    ExpectPoint(anchor, 1, 2, 3);
    CDimSymUitity::FillEnvelope(nullptr, true, 0, 0);
}

TEST(DimElements, NormalAndRotation) {
    MOX_DIR32 unused[3];
    ExpectDir(CDimSymUitity::GetNoraml({0, 0, 0}, {2, 0, 0}, {0, 3, 0}, unused[0], unused[1], unused[2]), 0,
              0, 1);
    ExpectDir(CDimSymUitity::GetNoraml({0, 0, 0}, {0, 3, 0}, {2, 0, 0}, unused[0], unused[1], unused[2]), 0,
              0, -1);
    const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {2, 0, 0};
    double n[3];
    EXPECT_EQ(CDimSymUitity::GetNoraml(a, b, c, n), -2);  // collinear
    for (double v : n) EXPECT_FALSE(std::isnan(v));

    ExpectPoint(CDimSymUitity::ComputeVecByAngle({0, 0, 1}, {1, 0, 0}, static_cast<float>(kPi / 2), {0, 0, 0},
                                                 {9, 9, 9}, 2),
                0, 2, 0);
    ExpectPoint(CDimSymUitity::ComputeVecByAngle({0, 0, 1}, {3, 0, 0}, static_cast<float>(-kPi / 2),
                                                 {1, 1, 1}, {9, 9, 9}, 1),
                1, 0, 1);
    ExpectPoint(CDimSymUitity::ComputeVecByAngle({0, 0, 1}, {0, 0, 0}, 1, {1, 1, 1}, {9, 9, 9}, 1), 1, 1, 1);
}
