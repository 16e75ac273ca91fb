#include "PmiDiameterRadiusBuilder.h"
#include "builder_support.h"

using namespace buildertest;

namespace {

using Builder = void (*)(int*, Mox_CurveEntity*, _mox_locate*, int*, double, Mox_PMI*, int*, double*);

struct Built {
    std::unique_ptr<Mox_PMI> pmi = NewPMI();
    _mox_locate pick{};
};

// The radius-5 circle about the origin in the XY plane, picked at p.
Built BuildOnCircle(Builder build, P3 p, double* view = nullptr, float radius = 5) {
    auto circle = Arc({0, 0, 0}, radius, {radius, 0, 0}, {radius, 0, 0});
    Built b;
    b.pick = Pick(p);
    int mode = 900001, status = 77;
    build(&mode, circle.get(), &b.pick, nullptr, 14, b.pmi.get(), &status, view);
    EXPECT_EQ(status, 77);  // never written
    EXPECT_TRUE(AllFinite(*b.pmi));
    return b;
}

void ExpectFlags(const Mox_PMI& pmi, MoxPMITypeEnum type) {
    EXPECT_EQ(pmi.GetType(), type);
    EXPECT_TRUE(pmi.IsDisplay());
    EXPECT_TRUE(pmi.IsParallelScreen());
    EXPECT_EQ(pmi.GetDim(), 3u);
    ExpectMatrix(pmi.GetDefPlane(), kIdentity);
}

TEST(BuilderDiameter, PickOutsideTheCircle) {
    Built b = BuildOnCircle(PMICreateDiameterDim3D, {20, 0, 0});
    ExpectFlags(*b.pmi, MoxPMIDiameterDim);
    EXPECT_NEAR(b.pick.point[0], 20, 1e-9);
    ASSERT_EQ(b.pmi->GetLeaders().size(), 2u);
    ExpectLeader(*b.pmi, 0, {5, 0, 0}, {20, 0, 0});
    ExpectLeader(*b.pmi, 1, {-5, 0, 0}, {20, 0, 0});
    EXPECT_FALSE(b.pmi->GetLeaders()[0]->IsStubDelta());
    EXPECT_TRUE(b.pmi->GetLeaders()[1]->IsStubDelta());
    EXPECT_EQ(TerminatorOf(*b.pmi, 1).type, 4u);
    Mox_Text* text = OnlyText(*b.pmi);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), L"\u230010.00");
    ExpectPoint(text->GetInnerLoc(), {20, 0, 0});
    ExpectAxes(text, {1, 0, 0}, {0, -1, 0});
}

TEST(BuilderDiameter, PickInsideTheCircle) {
    Built b = BuildOnCircle(PMICreateDiameterDim3D, {2, 0, 0});
    ASSERT_EQ(b.pmi->GetLeaders().size(), 2u);
    ExpectLeader(*b.pmi, 0, {5, 0, 0}, {2, 0, 0});
    ExpectLeader(*b.pmi, 1, {-5, 0, 0}, {2, 0, 0});
    EXPECT_FALSE(b.pmi->GetLeaders()[1]->IsStubDelta());
    ExpectAxes(OnlyText(*b.pmi), {1, 0, 0}, {0, 1, 0});
}

TEST(BuilderRadius, PickOutsideTheCircle) {
    Built b = BuildOnCircle(PMICreateRadiusDim3D, {20, 0, 0});
    ExpectFlags(*b.pmi, MoxPMIRadiusDim);
    ASSERT_EQ(b.pmi->GetLeaders().size(), 1u);
    ExpectLeader(*b.pmi, 0, {5, 0, 0}, {20, 0, 0});
    EXPECT_TRUE(b.pmi->GetLeaders()[0]->IsStubDelta());
    EXPECT_EQ(TerminatorOf(*b.pmi, 0).type, 4u);
    Mox_Text* text = OnlyText(*b.pmi);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), L"R5.00");
    ExpectPoint(text->GetInnerLoc(), {20, 0, 0});
    ExpectAxes(text, {1, 0, 0}, {0, -1, 0});
    float w = 0, h = 0;
    text->GetCharWidthHeight(w, h);
    EXPECT_NEAR(w, 14 / 1.41421356, 1e-4);
    EXPECT_FLOAT_EQ(h, 14);
    const MOX_BOX32 box = b.pmi->GetComText()[0]->GetOuterBox();
    ExpectPoint(box.p1, {0, 0, 0});
    ExpectPoint(box.p2, {0, 0, 0});
}

TEST(BuilderRadius, PickInsideTheCircle) {
    Built b = BuildOnCircle(PMICreateRadiusDim3D, {2, 0, 0});
    ASSERT_EQ(b.pmi->GetLeaders().size(), 2u);
    ExpectLeader(*b.pmi, 0, {5, 0, 0}, {2, 0, 0});
    ExpectLeader(*b.pmi, 1, {0, 0, 0}, {2, 0, 0});
    EXPECT_EQ(TerminatorOf(*b.pmi, 0).type, 4u);
    EXPECT_EQ(TerminatorOf(*b.pmi, 1).type, 0u);
    // Along the leader from the circle to the pick: -x.
    ExpectAxes(OnlyText(*b.pmi), {-1, 0, 0}, {0, -1, 0});
}

TEST(BuilderRadius, PickOnTheCircleGivesNoLeader) {
    Built b = BuildOnCircle(PMICreateRadiusDim3D, {5, 0, 0});
    EXPECT_TRUE(b.pmi->GetLeaders().empty());
    ASSERT_NE(OnlyText(*b.pmi), nullptr);
}

TEST(BuilderDiameterRadius, ViewLookingFromBehindTurnsTheText) {
    double view[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    Built d = BuildOnCircle(PMICreateDiameterDim3D, {20, 0, 0}, view);
    ExpectAxes(OnlyText(*d.pmi), {-1, 0, 0}, {0, 1, 0});
    Built r = BuildOnCircle(PMICreateRadiusDim3D, {20, 0, 0}, view);
    ExpectAxes(OnlyText(*r.pmi), {-1, 0, 0}, {0, 1, 0});
}

TEST(BuilderDiameterRadius, PickIsLeftInPlaneCoordinates) {
    // A circle in the plane z = 4: the pick above it ends in the plane's coordinates.
    auto circle = Arc({0, 0, 4}, 5, {5, 0, 4}, {5, 0, 4});
    auto pmi = NewPMI();
    _mox_locate pick = Pick({20, 0, 9});
    int mode = 900001;
    PMICreateDiameterDim3D(&mode, circle.get(), &pick, nullptr, 14, pmi.get(), nullptr, nullptr);
    EXPECT_NEAR(pick.point[0], 20, 1e-6);
    EXPECT_NEAR(pick.point[1], 0, 1e-6);
    EXPECT_NEAR(pick.point[2], 0, 1e-6);
    ExpectMatrix(pmi->GetDefPlane(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 4, 0, 0, 0, 1});
}

TEST(BuilderDiameterRadius, DegenerateInputNeverGivesNaN) {
    for (Builder build : {PMICreateDiameterDim3D, PMICreateRadiusDim3D}) {
        Built centre = BuildOnCircle(build, {0, 0, 0});  // pick on the centre
        EXPECT_EQ(centre.pmi->GetComText().size(), 1u);
        Built zero = BuildOnCircle(build, {20, 0, 0}, nullptr, 0);  // circle of no radius
        ASSERT_NE(OnlyText(*zero.pmi), nullptr);
    }
    EXPECT_EQ(OnlyText(*BuildOnCircle(PMICreateRadiusDim3D, {20, 0, 0}, nullptr, 0).pmi)->GetText(),
              L"R0.00");
}

TEST(BuilderDiameterRadius, OtherModesAndCurvesLeaveEverythingUntouched) {
    auto circle = Arc({0, 0, 0}, 5, {5, 0, 0}, {5, 0, 0});
    auto line = Line({0, 0, 0}, {1, 0, 0});
    auto flat = Arc({0, 0, 0}, 5, {5, 0, 0}, {5, 0, 0}, {0, 0, 0});  // no normal, no plane
    for (Builder build : {PMICreateDiameterDim3D, PMICreateRadiusDim3D}) {
        auto pmi = NewPMI();
        _mox_locate pick = Pick({20, 0, 3});
        int mode = 900002;
        build(&mode, circle.get(), &pick, nullptr, 14, pmi.get(), nullptr, nullptr);
        mode = 900001;
        build(&mode, line.get(), &pick, nullptr, 14, pmi.get(), nullptr, nullptr);
        build(&mode, nullptr, &pick, nullptr, 14, pmi.get(), nullptr, nullptr);
        build(&mode, flat.get(), &pick, nullptr, 14, pmi.get(), nullptr, nullptr);
        EXPECT_EQ(pick.point[2], 3);
        ExpectMatrix(pmi->GetDefPlane(), kIdentity);
        EXPECT_EQ(pmi->GetType(), MoxPMITypeNotSet);
        EXPECT_TRUE(pmi->GetLeaders().empty());
        EXPECT_TRUE(pmi->GetComText().empty());
    }
}

}  // namespace
