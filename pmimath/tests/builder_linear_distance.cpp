#include "PmiLinearDistanceBuilder.h"
#include "builder_support.h"

using namespace buildertest;

namespace {

double kTopView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The measured segment from the third line (x = 10) to the first line (x = 0), along y = 0.
struct Distances {
    std::unique_ptr<Mox_Line> first = Line({0, 0, 0}, {0, 10, 0});
    std::unique_ptr<Mox_Line> measured = Line({10, 0, 0}, {0, 0, 0});
    std::unique_ptr<Mox_Line> third = Line({10, 0, 0}, {10, 10, 0});
    std::unique_ptr<Mox_PMI> pmi = NewPMI();
    int status = 77;
};

void ExpectDistanceFlags(const Mox_PMI& pmi, MoxPMITypeEnum type) {
    EXPECT_EQ(pmi.GetType(), type);
    EXPECT_TRUE(pmi.IsDisplay());
    EXPECT_FALSE(pmi.IsParallelScreen());
    EXPECT_EQ(pmi.GetDim(), 3u);
}

TEST(BuilderLinDist, ExtensionLinesRunFromTheNearerEndOfEachLine) {
    Distances d;
    _mox_locate pick = Pick({5, -6, 0});
    PMICreateLinDistDim3D(d.first.get(), d.measured.get(), &pick, 3.5, d.pmi.get(), &d.status, kTopView,
                          d.third.get());
    EXPECT_EQ(d.status, 0);
    ExpectDistanceFlags(*d.pmi, MoxPMIDistanceDim);
    ExpectMatrix(d.pmi->GetDefPlane(), kIdentity);
    ASSERT_EQ(d.pmi->GetLeaders().size(), 2u);
    ExpectLeader(*d.pmi, 0, {10, -6, 0}, {5, -6, 0});
    ExpectLeader(*d.pmi, 1, {0, -6, 0}, {5, -6, 0});
    EXPECT_EQ(TerminatorOf(*d.pmi, 0).type, 4u);
    ASSERT_EQ(d.pmi->GetExLines().size(), 2u);
    ExpectExLine(*d.pmi, 0, {10, 0, 0}, {10, -6, 0});
    ExpectExLine(*d.pmi, 1, {0, 0, 0}, {0, -6, 0});
    Mox_Text* text = OnlyText(*d.pmi);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), L"10.00");
    ExpectPoint(text->GetInnerLoc(), {5, -6, 0});
    ExpectAxes(text, {1, 0, 0}, {0, 1, 0});  // towards +x although the segment runs to -x
}

TEST(BuilderLinDist, DimensionLineWithinTheLinesSpansNeedsNoExtensionLine) {
    Distances d;
    _mox_locate pick = Pick({5, 4, 0});
    PMICreateLinDistDim3D(d.first.get(), d.measured.get(), &pick, 3.5, d.pmi.get(), &d.status, kTopView,
                          d.third.get());
    EXPECT_EQ(d.status, 0);
    EXPECT_TRUE(d.pmi->GetExLines().empty());
    ExpectLeader(*d.pmi, 0, {10, 4, 0}, {5, 4, 0});

    // Without the third line both extension lines run from the segment's own ends.
    Distances bare;
    pick = Pick({5, 4, 0});
    PMICreateLinDistDim3D(bare.first.get(), bare.measured.get(), &pick, 3.5, bare.pmi.get(), &bare.status,
                          kTopView, nullptr);
    ASSERT_EQ(bare.pmi->GetExLines().size(), 2u);
    ExpectExLine(*bare.pmi, 0, {10, 0, 0}, {10, 4, 0});
    ExpectExLine(*bare.pmi, 1, {0, 0, 0}, {0, 4, 0});
}

TEST(BuilderLinDist, FarPicksAreCapped) {
    struct Case {
        const char* name;
        P3 firstStart, firstEnd;
        double shift;  // the plane's origin lies where the first line meets the segment
        double expectedY;
    };
    const Case cases[] = {
        {"capped at 10000", {10, 0, 0}, {10, 10, 0}, 10, -10000},
        {"first line along the offset: its length beyond", {0, 0, 0}, {0, -10, 0}, 0, -10010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto first = Line(c.firstStart, c.firstEnd);
        auto measured = Line({0, 0, 0}, {10, 0, 0});
        auto pmi = NewPMI();
        _mox_locate pick = Pick({5, -20000, 0});
        int status = 77;
        PMICreateLinDistDim3D(first.get(), measured.get(), &pick, 3.5, pmi.get(), &status, kTopView, nullptr);
        EXPECT_EQ(status, 0);
        const P3 at = {5 - c.shift, -20000, 0};
        ExpectLeader(*pmi, 0, {-c.shift, c.expectedY, 0}, at, 1e-2);
        ExpectLeader(*pmi, 1, {10 - c.shift, c.expectedY, 0}, at, 1e-2);
    }
}

TEST(BuilderLinDot, TextFollowsTheSegmentAndExtensionLinesItsEnds) {
    Distances d;
    _mox_locate pick = Pick({5, 4, 0});
    PMICreateLinDotDim3D(d.first.get(), d.measured.get(), &pick, 3.5, d.pmi.get(), &d.status, kTopView);
    EXPECT_EQ(d.status, 0);
    ExpectDistanceFlags(*d.pmi, MoxPMIDistanceDim);
    ExpectLeader(*d.pmi, 0, {10, 4, 0}, {5, 4, 0});
    ExpectLeader(*d.pmi, 1, {0, 4, 0}, {5, 4, 0});
    ASSERT_EQ(d.pmi->GetExLines().size(), 2u);
    ExpectExLine(*d.pmi, 0, {10, 0, 0}, {10, 4, 0});
    ExpectExLine(*d.pmi, 1, {0, 0, 0}, {0, 4, 0});
    ExpectAxes(OnlyText(*d.pmi), {-1, 0, 0}, {0, -1, 0});

    // The same in the clip plane z = 0.
    Distances clip;
    pick = Pick({5, 4, 3});
    double normal[3] = {0, 0, 1}, origin[3] = {0, 0, 0}, xPoint[3] = {1, 0, 0};
    PMICreateClipLinDotDim3D(normal, origin, xPoint, clip.first.get(), clip.measured.get(), &pick, 3.5,
                             clip.pmi.get(), &clip.status, nullptr);
    EXPECT_EQ(clip.status, 0);
    EXPECT_NEAR(pick.point[2], 0, 1e-9);
    ExpectDistanceFlags(*clip.pmi, MoxPMIDistanceDim);
    ExpectLeader(*clip.pmi, 0, {10, 4, 0}, {5, 4, 0});
    ExpectExLine(*clip.pmi, 1, {0, 0, 0}, {0, 4, 0});
    ExpectAxes(OnlyText(*clip.pmi), {-1, 0, 0}, {0, -1, 0});
}

TEST(BuilderClipDim, MeasuresTheClipPointsAndSetsNoType) {
    auto pmi = NewPMI();
    _mox_locate pick = Pick({5, -6, 0});
    double normal[3] = {0, 0, 1}, origin[3] = {0, 0, 0}, xPoint[3] = {10, 0, 0};
    int status = 77;
    PMICreateClipDim3D(normal, origin, xPoint, &pick, 3.5, pmi.get(), &status, nullptr);
    EXPECT_EQ(status, 0);
    ExpectDistanceFlags(*pmi, MoxPMITypeNotSet);
    ExpectLeader(*pmi, 0, {0, -6, 0}, {5, -6, 0});
    ExpectLeader(*pmi, 1, {10, -6, 0}, {5, -6, 0});
    ExpectExLine(*pmi, 0, {0, 0, 0}, {0, -6, 0});
    Mox_Text* text = OnlyText(*pmi);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), L"10.00");
    ExpectAxes(text, {-1, 0, 0}, {0, -1, 0});  // up towards the picked side

    // Two coincident clip points give no plane: refused, the PMI stays empty.
    auto refused = NewPMI();
    PMICreateClipDim3D(normal, origin, origin, &pick, 3.5, refused.get(), &status, nullptr);
    EXPECT_EQ(status, -1);
    EXPECT_TRUE(refused->GetComText().empty());
}

TEST(BuilderDotDist, SegmentItselfWithTheTextCentredOnItsMiddle) {
    struct Case {
        const char* name;
        double view[16];
        P3 x, y;
    };
    const Case cases[] = {
        {"screen right +x", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {"screen right -y", {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {-1, 0, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto reference = Line({0, 0, 0}, {0, 10, 0});
        auto measured = Line({0, 0, 0}, {10, 0, 0});
        auto pmi = NewPMI();
        int status = 77;
        double view[16];
        for (int i = 0; i < 16; ++i) view[i] = c.view[i];
        PMICreateDotDistDim3D(reference.get(), measured.get(), 3.5, pmi.get(), &status, view);
        EXPECT_EQ(status, 0);
        ExpectDistanceFlags(*pmi, MoxPMIDistanceDim);
        ExpectMatrix(pmi->GetDefPlane(), kIdentity);
        ASSERT_EQ(pmi->GetLeaders().size(), 2u);
        ExpectLeader(*pmi, 0, {0, 0, 0}, {5, 0, 0});
        ExpectLeader(*pmi, 1, {10, 0, 0}, {5, 0, 0});
        EXPECT_TRUE(pmi->GetExLines().empty());
        Mox_Text* text = OnlyText(*pmi);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetText(), L"10.00");
        // "10.00" is 9 wide with characters 4 wide: it starts 4.5 before the middle.
        ExpectPoint(text->GetInnerLoc(), {0.5, 0, 0});
        ExpectAxes(text, c.x, c.y);
    }
}

TEST(BuilderParallel, DimensionLineAtThePickAndLeadersMeetingInItsMiddle) {
    auto first = Line({0, 0, 0}, {10, 0, 0});
    auto measured = Line({0, 5, 0}, {10, 5, 0});
    auto pmi = NewPMI();
    _mox_locate pick = Pick({5, 9, 0});
    int kind = 900001, status = 77;
    PMICreateParallelDim3D(&kind, nullptr, first.get(), measured.get(), nullptr, &pick, 3.5, pmi.get(),
                           &status, kTopView);
    EXPECT_EQ(status, 77);
    ExpectDistanceFlags(*pmi, MoxPMILinearDim);
    ExpectMatrix(pmi->GetDefPlane(), {1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1, 0, 0, 0, 0, 1});
    EXPECT_NEAR(pick.point[1], 4, 1e-6);
    ExpectLeader(*pmi, 0, {0, 4, 0}, {5, 4, 0});
    ExpectLeader(*pmi, 1, {10, 4, 0}, {5, 4, 0});
    ExpectExLine(*pmi, 0, {0, 0, 0}, {0, 4, 0});
    ExpectExLine(*pmi, 1, {10, 0, 0}, {10, 4, 0});
    Mox_Text* text = OnlyText(*pmi);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), L"10.00");
    ExpectPoint(text->GetInnerLoc(), {5, 4, 0});
    ExpectAxes(text, {1, 0, 0}, {0, 1, 0});

    auto untouched = NewPMI();
    kind = 900002;
    PMICreateParallelDim3D(&kind, nullptr, first.get(), measured.get(), nullptr, &pick, 3.5, untouched.get(),
                           &status, kTopView);
    EXPECT_EQ(untouched->GetType(), MoxPMITypeNotSet);
    EXPECT_TRUE(untouched->GetLeaders().empty());
    EXPECT_TRUE(untouched->GetComText().empty());
}

TEST(BuilderLinearDistance, BadCurvesAreRefusedAndDegenerateOnesGiveNoNaN) {
    auto line = Line({0, 0, 0}, {0, 10, 0});
    auto arc = Arc({0, 0, 0}, 5, {5, 0, 0}, {0, 5, 0});
    auto pmi = NewPMI();
    _mox_locate pick = Pick({5, 4, 0});
    int status = 77;
    PMICreateLinDistDim3D(line.get(), arc.get(), &pick, 3.5, pmi.get(), &status, kTopView, nullptr);
    EXPECT_EQ(status, -1);
    status = 77;
    PMICreateLinDotDim3D(nullptr, line.get(), &pick, 3.5, pmi.get(), &status, kTopView);
    EXPECT_EQ(status, -1);
    EXPECT_TRUE(pmi->GetComText().empty());

    // A measured segment of no length and a pick on it.
    auto point = Line({3, 3, 0}, {3, 3, 0});
    for (P3 p : {P3{3, 3, 0}, P3{5, 4, 0}}) {
        auto built = NewPMI();
        pick = Pick(p);
        status = 77;
        PMICreateLinDotDim3D(line.get(), point.get(), &pick, 3.5, built.get(), &status, kTopView);
        EXPECT_TRUE(status == 0 || status == -1);
        EXPECT_TRUE(AllFinite(*built));
        PMICreateDotDistDim3D(line.get(), point.get(), 3.5, built.get(), &status, kTopView);
        EXPECT_TRUE(AllFinite(*built));
    }
}

}  // namespace
