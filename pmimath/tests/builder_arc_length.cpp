#include "PmiArcLengthBuilder.h"
#include "builder_support.h"

using namespace buildertest;

namespace {

// Screen right +x, viewing direction +z: the plane of a line along x is the XY plane.
double kTopView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct Result {
    std::unique_ptr<Mox_PMI> pmi = NewPMI();
    _mox_locate pick{};
    int status = 77;
};

Result LineDimension(P3 p, double* view = kTopView) {
    auto line = Line({0, 0, 0}, {10, 0, 0});
    Result r;
    r.pick = Pick(p);
    PMICreateArcDim3D(nullptr, line.get(), &r.pick, 3.5, r.pmi.get(), &r.status, view, nullptr, nullptr);
    EXPECT_TRUE(AllFinite(*r.pmi));
    return r;
}

TEST(BuilderArcLength, LineDimensionStandsOnThePickedSide) {
    struct Case {
        P3 pick;
        P3 lineStart, lineEnd;
        P3 x, y;
    };
    const Case cases[] = {
        {{5, 5, 0}, {0, 5, 0}, {10, 5, 0}, {1, 0, 0}, {0, 1, 0}},
        {{5, -5, 0}, {0, -5, 0}, {10, -5, 0}, {-1, 0, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        Result r = LineDimension(c.pick);
        EXPECT_EQ(r.status, 0);
        ExpectMatrix(r.pmi->GetDefPlane(), kIdentity);
        ASSERT_EQ(r.pmi->GetLeaders().size(), 2u);
        ExpectLeader(*r.pmi, 0, c.lineStart, c.pick);
        ExpectLeader(*r.pmi, 1, c.lineEnd, c.pick);
        EXPECT_EQ(TerminatorOf(*r.pmi, 0).type, 4u);
        ExpectPoint(TerminatorOf(*r.pmi, 1).point, c.lineEnd);
        ASSERT_EQ(r.pmi->GetExLines().size(), 2u);
        ExpectExLine(*r.pmi, 0, {0, 0, 0}, c.lineStart);
        ExpectExLine(*r.pmi, 1, {10, 0, 0}, c.lineEnd);
        Mox_Text* text = OnlyText(*r.pmi);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetText(), L"10.00");
        ExpectPoint(text->GetInnerLoc(), c.pick);
        ExpectAxes(text, c.x, c.y);
        EXPECT_EQ(r.pmi->GetType(), MoxPMITypeNotSet);
        EXPECT_TRUE(r.pmi->IsParallelScreen());
        EXPECT_TRUE(r.pmi->IsDisplay());
        EXPECT_EQ(r.pmi->GetDim(), 3u);
    }
}

TEST(BuilderArcLength, PickOnTheLineKeepsTheDimensionLineOnIt) {
    Result r = LineDimension({4, 0, 0});
    EXPECT_EQ(r.status, 0);
    ExpectLeader(*r.pmi, 0, {0, 0, 0}, {4, 0, 0});
    ExpectLeader(*r.pmi, 1, {10, 0, 0}, {4, 0, 0});
    EXPECT_TRUE(r.pmi->GetExLines().empty());  // zero-length extension lines are not made
}

// The quarter arc of radius 10 about the origin from +x to +y, with its chords to the pick.
Result ArcDimension(P3 start, P3 end, P3 pick, double* view, bool clip = false) {
    auto arc = Arc({0, 0, 0}, 10, start, end);
    auto chord1 = Line(start, pick);
    auto chord2 = Line(pick, end);
    Result r;
    r.pick = Pick(pick);
    if (clip) {
        double normal[3] = {0, 0, 1}, origin[3] = {0, 0, 0}, xPoint[3] = {1, 0, 0};
        PMICreateClipArcDim3D(nullptr, normal, origin, xPoint, arc.get(), &r.pick, 2, r.pmi.get(), &r.status,
                              view, chord1.get(), chord2.get());
    } else {
        PMICreateArcDim3D(nullptr, arc.get(), &r.pick, 2, r.pmi.get(), &r.status, view, chord1.get(),
                          chord2.get());
    }
    EXPECT_TRUE(AllFinite(*r.pmi));
    return r;
}

void ExpectArcLeader(const Mox_PMI& pmi, std::size_t i, P3 start, P3 end, P3 normal, float radius) {
    Mox_Ellipse* arc = LeaderArc(pmi, i);
    ASSERT_NE(arc, nullptr);
    MOX_PNT32 s{}, e{};
    arc->GetCoordinatePnt(s, e);
    ExpectPoint(s, start);
    ExpectPoint(e, end);
    ExpectPoint(arc->GetCenterPoint(), {0, 0, 0});
    ExpectDir(arc->GetNormal(), normal);
    float major = 0, minor = 0;
    arc->GetRadius(major, minor);
    EXPECT_NEAR(major, radius, 1e-3);
    EXPECT_EQ(pmi.GetLeaders()[i]->GetLeaderType(), MoxLeaderAngular);
}

constexpr double kS = 14.1421356;  // 20 / sqrt(2)

TEST(BuilderArcLength, QuarterArcWithoutViewPlacesTheTextInside) {
    Result r = ArcDimension({10, 0, 0}, {0, 10, 0}, {kS, kS, 0}, nullptr);
    EXPECT_EQ(r.status, 0);
    ExpectMatrix(r.pmi->GetDefPlane(), kIdentity);
    ASSERT_EQ(r.pmi->GetLeaders().size(), 2u);
    ExpectArcLeader(*r.pmi, 0, {20, 0, 0}, {kS, kS, 0}, {0, 0, 1}, 20);
    ExpectArcLeader(*r.pmi, 1, {0, 20, 0}, {kS, kS, 0}, {0, 0, -1}, 20);
    EXPECT_EQ(TerminatorOf(*r.pmi, 0).type, 4u);
    ExpectPoint(TerminatorOf(*r.pmi, 0).point, {20, 0, 0});
    ASSERT_EQ(r.pmi->GetExLines().size(), 2u);
    ExpectExLine(*r.pmi, 0, {10, 0, 0}, {20, 0, 0});
    ExpectExLine(*r.pmi, 1, {0, 10, 0}, {0, 20, 0});

    Mox_Text* text = OnlyText(*r.pmi);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), L"15.71");
    ExpectPoint(text->GetInnerLoc(), {18 / 1.41421356, 18 / 1.41421356, 0});
    // Axes a quarter of the text (5 characters, 5.657 wide) further along the arc.
    const double a = std::atan2(kS + 1.0, kS - 1.0);
    ExpectAxes(text, {-std::sin(a), std::cos(a), 0}, {std::cos(a), std::sin(a), 0});
    EXPECT_EQ(r.pmi->GetType(), MoxPMITypeNotSet);
}

TEST(BuilderArcLength, TextReadingLeftIsTurnedAndMovedOutside) {
    Result r = ArcDimension({10, 0, 0}, {0, 10, 0}, {kS, kS, 0}, kTopView);
    EXPECT_EQ(r.status, 0);
    Mox_Text* text = OnlyText(*r.pmi);
    ASSERT_NE(text, nullptr);
    ExpectPoint(text->GetInnerLoc(), {22 / 1.41421356, 22 / 1.41421356, 0});
    MOX_DIR32 x{}, y{};
    text->GetInnerXYAxis(x, y);
    EXPECT_GT(x.x, 0.5f);   // reads to the right
    EXPECT_LT(y.y, -0.5f);  // up points to the centre
}

TEST(BuilderArcLength, MajorArcLeadersRunRoundThroughItsMiddle) {
    Result r = ArcDimension({10, 0, 0}, {0, -10, 0}, {-kS, kS, 0}, nullptr);
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.pmi->GetLeaders().size(), 2u);
    ExpectArcLeader(*r.pmi, 0, {20, 0, 0}, {-kS, kS, 0}, {0, 0, 1}, 20);
    ExpectArcLeader(*r.pmi, 1, {0, -20, 0}, {-kS, kS, 0}, {0, 0, -1}, 20);
    EXPECT_EQ(OnlyText(*r.pmi)->GetText(), L"47.12");
}

TEST(BuilderArcLength, ClipPlaneSetsTheArcLengthType) {
    Result arc = ArcDimension({10, 0, 0}, {0, 10, 0}, {kS, kS, 0}, nullptr, true);
    EXPECT_EQ(arc.status, 0);
    EXPECT_EQ(arc.pmi->GetType(), MoxPMIArcLengthDim);
    EXPECT_FALSE(arc.pmi->IsParallelScreen());
    ExpectMatrix(arc.pmi->GetDefPlane(), kIdentity);
    EXPECT_EQ(OnlyText(*arc.pmi)->GetText(), L"15.71");

    auto line = Line({0, 0, 0}, {10, 0, 0});
    auto pmi = NewPMI();
    _mox_locate pick = Pick({5, 5, 7});
    double normal[3] = {0, 0, 1}, origin[3] = {0, 0, 2}, xPoint[3] = {1, 0, 2};
    int status = 77;
    PMICreateClipArcDim3D(nullptr, normal, origin, xPoint, line.get(), &pick, 3.5, pmi.get(), &status,
                          nullptr, nullptr, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(pmi->GetType(), MoxPMITypeNotSet);
    ExpectMatrix(pmi->GetDefPlane(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 2, 0, 0, 0, 1});
    EXPECT_NEAR(pick.point[2], 0, 1e-9);  // the pick in plane coordinates
    // The line lies 2 below the plane: the dimension line rises to the pick's plane.
    ExpectLeader(*pmi, 0, {0, 5, 0}, {5, 5, 0});
    ExpectExLine(*pmi, 0, {0, 0, -2}, {0, 5, 0});
}

TEST(BuilderArcLength, DegenerateInputIsRefusedAndLeavesThePMI) {
    auto zeroArc = Arc({0, 0, 0}, 0, {0, 0, 0}, {0, 0, 0});
    auto arc = Arc({0, 0, 0}, 10, {10, 0, 0}, {0, 10, 0});
    auto chord = Line({10, 0, 0}, {0, 10, 0});
    auto polyline = std::make_unique<Mox_PolyLine>();
    struct Case {
        const char* name;
        Mox_CurveEntity* curve;
        P3 pick;
        Mox_Line* chord;
    };
    const Case cases[] = {
        {"arc of no radius", zeroArc.get(), {5, 5, 0}, chord.get()},
        {"pick on the centre", arc.get(), {0, 0, 0}, chord.get()},
        {"arc without chords", arc.get(), {5, 5, 0}, nullptr},
        {"neither line nor ellipse", polyline.get(), {5, 5, 0}, chord.get()},
        {"no curve", nullptr, {5, 5, 0}, chord.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pmi = NewPMI();
        _mox_locate pick = Pick(c.pick);
        int status = 77;
        PMICreateArcDim3D(nullptr, c.curve, &pick, 3.5, pmi.get(), &status, kTopView, c.chord, c.chord);
        EXPECT_EQ(status, -1);
        EXPECT_TRUE(pmi->GetLeaders().empty());
        EXPECT_TRUE(pmi->GetComText().empty());
        EXPECT_FALSE(pmi->IsParallelScreen());
        ExpectMatrix(pmi->GetDefPlane(), kIdentity);
    }
    // A clip plane without direction cannot carry a dimension.
    auto line = Line({0, 0, 0}, {10, 0, 0});
    auto pmi = NewPMI();
    _mox_locate pick = Pick({5, 5, 0});
    double normal[3] = {0, 0, 1}, origin[3] = {0, 0, 0};
    int status = 77;
    PMICreateClipArcDim3D(nullptr, normal, origin, origin, line.get(), &pick, 3.5, pmi.get(), &status,
                          nullptr, nullptr, nullptr);
    EXPECT_EQ(status, -1);
    EXPECT_TRUE(pmi->GetLeaders().empty());
}

}  // namespace
