#include "PmiAngleBuilder.h"
#include "builder_support.h"

using namespace buildertest;

namespace {

constexpr double kR = 7.0710678;  // |(5, 5)|

struct Angle {
    std::unique_ptr<Mox_PMI> pmi = NewPMI();
    _mox_locate pick{};
    int status = 77;
    int flags = 0;
    double special[4][3] = {};
};

Angle AngleDim(P3 a0, P3 a1, P3 b0, P3 b1, P3 text, int mode = 1) {
    auto first = Line(a0, a1), second = Line(b0, b1);
    Angle r;
    r.pick = Pick(text);
    double view[16] = {};
    PMICreateAngleDim(&mode, first.get(), second.get(), &r.pick, 3.5, r.pmi.get(), &r.status, r.flags,
                      r.special, view);
    EXPECT_TRUE(AllFinite(*r.pmi));
    return r;
}

void ExpectArc(const Mox_PMI& pmi, std::size_t i, P3 centre, P3 start, P3 end, double radius, P3 normal) {
    Mox_Ellipse* arc = LeaderArc(pmi, i);
    ASSERT_NE(arc, nullptr);
    MOX_PNT32 s{}, e{};
    arc->GetCoordinatePnt(s, e);
    ExpectPoint(arc->GetCenterPoint(), centre);
    ExpectPoint(s, start);
    ExpectPoint(e, end);
    ExpectDir(arc->GetNormal(), normal);
    float major = 0, minor = 0;
    arc->GetRadius(major, minor);
    EXPECT_NEAR(major, radius, 1e-3);
    const Terminator t = TerminatorOf(pmi, i);
    EXPECT_EQ(t.type, 4u);
    ExpectPoint(t.point, start, 1e-2);
}

void ExpectSpecial(const Mox_PMI& pmi, std::size_t i, P3 a, P3 b) {
    ASSERT_LT(i, pmi.GetSpecialLines().size());
    const auto curves = pmi.GetSpecialLines()[i]->GetCurves();
    ASSERT_EQ(curves.size(), 1u);
    ExpectSegment(curves[0], a, b);
}

TEST(BuilderAngle, RightAngleBetweenTwoLines) {
    Angle r = AngleDim({2, 0, 0}, {10, 0, 0}, {0, 2, 0}, {0, 10, 0}, {5, 5, 0});
    EXPECT_EQ(r.status, 0);
    ExpectMatrix(r.pmi->GetDefPlane(), kIdentity);
    EXPECT_EQ(r.pmi->GetType(), MoxPMIAngularDim);
    EXPECT_TRUE(r.pmi->IsParallelScreen());
    EXPECT_TRUE(r.pmi->IsDisplay());
    EXPECT_EQ(r.pmi->GetDim(), 3u);

    Mox_Text* text = OnlyText(*r.pmi);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), L"90\u00B0");
    ExpectPoint(text->GetInnerLoc(), {5, 5, 0});
    ExpectAxes(text, {0, 0, 0}, {0, 0, 0});

    ASSERT_EQ(r.pmi->GetLeaders().size(), 2u);
    ExpectArc(*r.pmi, 0, {0, 0, 0}, {kR, 0, 0}, {5, 5, 0}, kR, {0, 0, 1});
    ExpectArc(*r.pmi, 1, {0, 0, 0}, {0, kR, 0}, {5, 5, 0}, kR, {0, 0, -1});
    EXPECT_TRUE(r.pmi->GetExLines().empty());
    EXPECT_TRUE(r.pmi->GetSpecialLines().empty());

    EXPECT_EQ(r.flags, 3);
    const P3 expected[4] = {{0, 0, 0}, {2, 0, 0}, {0, 0, 0}, {0, 2, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(r.special[i][0], expected[i].x, 1e-6);
        EXPECT_NEAR(r.special[i][1], expected[i].y, 1e-6);
        EXPECT_NEAR(r.special[i][2], expected[i].z, 1e-6);
    }
}

TEST(BuilderAngle, ExtensionLinesReachTheArc) {
    Angle far = AngleDim({2, 0, 0}, {10, 0, 0}, {0, 2, 0}, {0, 10, 0}, {20, 20, 0});
    ASSERT_EQ(far.pmi->GetExLines().size(), 2u);
    ExpectExLine(*far.pmi, 0, {10, 0, 0}, {28.284, 0, 0});
    ExpectExLine(*far.pmi, 1, {0, 10, 0}, {0, 28.284, 0});

    Angle opposite = AngleDim({2, 0, 0}, {10, 0, 0}, {0, 2, 0}, {0, 10, 0}, {-5, -5, 0});
    ASSERT_EQ(opposite.pmi->GetLeaders().size(), 2u);
    ExpectArc(*opposite.pmi, 0, {0, 0, 0}, {-kR, 0, 0}, {-5, -5, 0}, kR, {0, 0, 1});
    ExpectArc(*opposite.pmi, 1, {0, 0, 0}, {0, -kR, 0}, {-5, -5, 0}, kR, {0, 0, -1});
    ASSERT_EQ(opposite.pmi->GetExLines().size(), 2u);
    ExpectExLine(*opposite.pmi, 0, {0, 0, 0}, {-kR, 0, 0});
    ExpectExLine(*opposite.pmi, 1, {0, 0, 0}, {0, -kR, 0});
}

TEST(BuilderAngle, SameLineTwiceMeasuresZero) {
    Angle r = AngleDim({0, 0, 0}, {10, 0, 0}, {0, 0, 0}, {10, 0, 0}, {5, 5, 0});
    EXPECT_EQ(r.status, 0);
    Mox_Text* text = OnlyText(*r.pmi);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), L"0\u00B0");
}

TEST(BuilderAngle, LinesWithoutLengthOrAPickOnTheVertexAreRefused) {
    struct Case {
        const char* name;
        P3 a0, a1, text;
    };
    const Case cases[] = {
        {"line of no length", {3, 0, 0}, {3, 0, 0}, {5, 5, 0}},
        {"pick on the vertex", {2, 0, 0}, {10, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Angle r = AngleDim(c.a0, c.a1, {0, 2, 0}, {0, 10, 0}, c.text);
        EXPECT_EQ(r.status, -1);
        EXPECT_TRUE(r.pmi->GetLeaders().empty());
        EXPECT_TRUE(r.pmi->GetComText().empty());
        EXPECT_EQ(r.pmi->GetType(), MoxPMITypeNotSet);
    }
}

// Viewing direction +z: the plane of parallel lines then faces +z as well.
const double kTopView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct Angle3D {
    std::unique_ptr<Mox_PMI> pmi = NewPMI();
    std::unique_ptr<Mox_Line> first, second;
    _mox_locate pick{};
    int status = 77, both = 0, other = 0;
};

Angle3D AngleDim3D(P3 a0, P3 a1, P3 pickA, P3 b0, P3 b1, P3 pickB, P3 text, int mode = 1,
                   const double* view = nullptr) {
    Angle3D r;
    r.first = Line(a0, a1);
    r.second = Line(b0, b1);
    _mox_element e1{r.first.get(), {pickA.x, pickA.y, pickA.z}};
    _mox_element e2{r.second.get(), {pickB.x, pickB.y, pickB.z}};
    r.pick = Pick(text);
    double copy[16] = {};
    if (view)
        for (int i = 0; i < 16; ++i) copy[i] = view[i];
    PMICreateAngleDim3D(&mode, &r.both, &r.other, &e1, &e2, &r.pick, nullptr, nullptr, 3.5, r.pmi.get(),
                        &r.status, view ? copy : nullptr);
    EXPECT_EQ(r.both, 1);
    EXPECT_EQ(r.other, 1);
    EXPECT_TRUE(AllFinite(*r.pmi));
    return r;
}

TEST(BuilderAngle3D, ExtensionAndSpecialLinesFollowTheText) {
    const P3 a0{2, 0, 0}, a1{10, 0, 0}, b0{0, 2, 0}, b1{0, 10, 0}, pa{6, 0, 0}, pb{0, 6, 0};
    Angle3D inside = AngleDim3D(a0, a1, pa, b0, b1, pb, {5, 5, 0});
    EXPECT_EQ(inside.status, 0);
    EXPECT_EQ(inside.pmi->GetType(), MoxPMIAngularDim);
    EXPECT_TRUE(inside.pmi->GetExLines().empty());
    EXPECT_TRUE(inside.pmi->GetSpecialLines().empty());
    ExpectArc(*inside.pmi, 0, {0, 0, 0}, {kR, 0, 0}, {5, 5, 0}, kR, {0, 0, 1});
    ExpectArc(*inside.pmi, 1, {0, 0, 0}, {0, kR, 0}, {5, 5, 0}, kR, {0, 0, -1});
    Mox_Text* text = OnlyText(*inside.pmi);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), L"90\u00B0");
    // Up along the radius through the text, reading across it.
    ExpectAxes(text, {-0.7071, 0.7071, 0}, {0.7071, 0.7071, 0});

    Angle3D near = AngleDim3D(a0, a1, pa, b0, b1, pb, {1, 1, 0});
    EXPECT_TRUE(near.pmi->GetExLines().empty());
    ASSERT_EQ(near.pmi->GetSpecialLines().size(), 2u);
    ExpectSpecial(*near.pmi, 0, {2, 0, 0}, {0, 0, 0});
    ExpectSpecial(*near.pmi, 1, {0, 2, 0}, {0, 0, 0});

    Angle3D opposite = AngleDim3D(a0, a1, pa, b0, b1, pb, {-5, -5, 0});
    ASSERT_EQ(opposite.pmi->GetExLines().size(), 2u);
    ExpectExLine(*opposite.pmi, 0, {0, 0, 0}, {-kR, 0, 0});
    ExpectExLine(*opposite.pmi, 1, {0, 0, 0}, {0, -kR, 0});
    ASSERT_EQ(opposite.pmi->GetSpecialLines().size(), 2u);
    ExpectSpecial(*opposite.pmi, 0, {2, 0, 0}, {0, 0, 0});

    Angle3D far =
        AngleDim3D({20, 0, 0}, {30, 0, 0}, {25, 0, 0}, {0, 20, 0}, {0, 30, 0}, {0, 25, 0}, {40, 40, 0});
    ASSERT_EQ(far.pmi->GetExLines().size(), 2u);
    ExpectExLine(*far.pmi, 0, {30, 0, 0}, {56.569, 0, 0});
    ExpectExLine(*far.pmi, 1, {0, 30, 0}, {0, 56.569, 0});
}

TEST(BuilderAngle3D, LineThroughTheVertexTakesTheSideItWasPickedOn) {
    Angle3D forward =
        AngleDim3D({-10, 0, 0}, {10, 0, 0}, {6, 0, 0}, {0, 2, 0}, {0, 10, 0}, {0, 6, 0}, {5, 5, 0});
    EXPECT_EQ(forward.status, 0);
    ASSERT_EQ(forward.pmi->GetExLines().size(), 1u);
    ExpectExLine(*forward.pmi, 0, {0, 0, 0}, {kR, 0, 0});
    ASSERT_EQ(forward.pmi->GetSpecialLines().size(), 1u);
    ExpectSpecial(*forward.pmi, 0, {10, 0, 0}, {0, 0, 0});

    Angle3D reverse =
        AngleDim3D({10, 0, 0}, {-10, 0, 0}, {6, 0, 0}, {0, 2, 0}, {0, 10, 0}, {0, 6, 0}, {5, 5, 0});
    EXPECT_TRUE(reverse.pmi->GetExLines().empty());
    ASSERT_EQ(reverse.pmi->GetSpecialLines().size(), 1u);
    ExpectSpecial(*reverse.pmi, 0, {-10, 0, 0}, {0, 0, 0});
}

TEST(BuilderAngle3D, CoincidentSidesGiveStatus3AndOnlyThePlane) {
    Angle3D r = AngleDim3D({0, 0, 0}, {10, 0, 0}, {6, 0, 0}, {0, 0, 0}, {10, 0, 0}, {6, 0, 0}, {5, 5, 0}, 1,
                           kTopView);
    EXPECT_EQ(r.status, 3);
    ExpectMatrix(r.pmi->GetDefPlane(), kIdentity);
    EXPECT_EQ(r.pmi->GetType(), MoxPMITypeNotSet);
    EXPECT_TRUE(r.pmi->GetLeaders().empty());
    EXPECT_TRUE(r.pmi->GetComText().empty());
}

TEST(BuilderAngle3D, CollinearLinesThroughTheOrigin) {
    Angle3D straight = AngleDim3D({0, 0, 0}, {10, 0, 0}, {6, 0, 0}, {0, 0, 0}, {-10, 0, 0}, {-6, 0, 0},
                                  {0, 5, 0}, 1, kTopView);
    EXPECT_EQ(straight.status, 0);
    ExpectMatrix(straight.pmi->GetDefPlane(), kIdentity);
    EXPECT_EQ(OnlyText(*straight.pmi)->GetText(), L"180\u00B0");
    ASSERT_EQ(straight.pmi->GetLeaders().size(), 2u);
    ExpectArc(*straight.pmi, 0, {0, 0, 0}, {5, 0, 0}, {0, 5, 0}, 5, {0, 0, 1});
    ExpectArc(*straight.pmi, 1, {0, 0, 0}, {-5, 0, 0}, {0, 5, 0}, 5, {0, 0, -1});

    Angle3D same = AngleDim3D({0, 0, 0}, {10, 0, 0}, {6, 0, 0}, {20, 0, 0}, {30, 0, 0}, {25, 0, 0}, {0, 5, 0},
                              1, kTopView);
    EXPECT_EQ(same.status, 3);
}

TEST(BuilderAngle3D, ParallelLinesWithoutAVertexAreRefused) {
    Angle3D r = AngleDim3D({0, 2, 0}, {10, 2, 0}, {6, 2, 0}, {0, 7, 0}, {10, 7, 0}, {6, 7, 0}, {3, 4, 0});
    EXPECT_EQ(r.status, 900);
    EXPECT_TRUE(r.pmi->GetComText().empty());
    EXPECT_TRUE(r.pmi->GetLeaders().empty());
    ExpectPoint(r.second->GetStartPoint(), {0, 7, 0});  // the input stays as it was
}

TEST(BuilderAngle3D, SkewSecondLineIsProjectedIntoThePlane) {
    Angle3D r = AngleDim3D({2, 0, 0}, {10, 0, 0}, {6, 0, 0}, {0, 2, 3}, {0, 10, 3}, {0, 6, 3}, {5, 5, 0});
    EXPECT_EQ(r.status, 0);
    ExpectPoint(r.second->GetStartPoint(), {0, 2, 0});
    ExpectPoint(r.second->GetEndPoint(), {0, 10, 0});
    ExpectMatrix(r.pmi->GetDefPlane(), kIdentity);
    EXPECT_EQ(OnlyText(*r.pmi)->GetText(), L"90\u00B0");
    ExpectArc(*r.pmi, 0, {0, 0, 0}, {kR, 0, 0}, {5, 5, 0}, kR, {0, 0, 1});
}

TEST(BuilderAngle3D, ViewFromBelowMeasuresTheReflexAngle) {
    const double below[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    Angle3D folded =
        AngleDim3D({2, 0, 0}, {10, 0, 0}, {6, 0, 0}, {0, 2, 0}, {0, 10, 0}, {0, 6, 0}, {5, 5, 0}, 1, below);
    EXPECT_EQ(folded.status, 0);
    EXPECT_EQ(OnlyText(*folded.pmi)->GetText(), L"90\u00B0");
    Angle3D reflex =
        AngleDim3D({2, 0, 0}, {10, 0, 0}, {6, 0, 0}, {0, 2, 0}, {0, 10, 0}, {0, 6, 0}, {5, 5, 0}, 0, below);
    EXPECT_EQ(OnlyText(*reflex.pmi)->GetText(), L"270\u00B0");
}

TEST(BuilderAngle, BothBuildersWorkInTheirOwnPlane) {
    Angle r = AngleDim({2, 0, 5}, {10, 0, 5}, {0, 2, 5}, {0, 10, 5}, {5, 5, 9});
    EXPECT_EQ(r.status, 0);
    ExpectMatrix(r.pmi->GetDefPlane(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 5, 0, 0, 0, 1});
    EXPECT_NEAR(r.pick.point[0], 5, 1e-6);
    EXPECT_NEAR(r.pick.point[1], 5, 1e-6);
    EXPECT_NEAR(r.pick.point[2], 0, 1e-6);

    Angle3D s = AngleDim3D({2, 0, 5}, {10, 0, 5}, {6, 0, 5}, {0, 2, 5}, {0, 10, 5}, {0, 6, 5}, {5, 5, 9});
    EXPECT_EQ(s.status, 0);
    ExpectMatrix(s.pmi->GetDefPlane(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 5, 0, 0, 0, 1});
    EXPECT_NEAR(s.pick.point[2], 0, 1e-6);
}

}  // namespace
