// The leaders of a dimension in one kit: their lines cut back where they run into the text box,
// their terminators one after another, and the rebuild in place after the text moved.
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Mox_Ellipse.h"
#include "Mox_Leader.h"
#include "Mox_PMI.h"
#include "Mox_PolyLine.h"
#include "SceneTestKits.h"
#include "coinext/SoLine2DSet.h"
#include "pmi/SoKAF_2dEntityKit.h"
#include "pmi/SoKAF_DimensionKit.h"
#include "pmi/SoKAF_LeaderKit.h"
#include "support/LeaderFixtures.h"

namespace {

using leaderfix::Counts;
using leaderfix::Leaders;
using leaderfix::Points;
using leaderfix::Vertices;

Mox_Leader* Linear(MoxTermTypeEnum type, const Points& points, MOX_DIR32 dir, bool stub = false) {
    return leaderfix::Leader(type, 3.36f, 1.12f, points, dir, stub);
}

// Leader kits owned by a dimension kit.
class LeaderSetTest : public leaderfix::LeaderKitFixture {
protected:
    static void SetUpTestSuite() { InitSceneForTests(); }
    void SetUp() override {
        owner = new SoKAF_DimensionKit;
        owner->ref();
        Renew(owner);
    }
    void TearDown() override {
        LeaderKitFixture::TearDown();
        owner->unref();
    }
    SoKAF_2dEntityKit* owner = nullptr;
};

// Two halves of a linear dimension meeting at (10, 0) inside the text.
Leaders Halves() {
    Leaders l;
    l.list = {Linear(4, {{0, 0, 0}, {10, 0, 0}}, {1, 0, 0}), Linear(4, {{20, 0, 0}, {10, 0, 0}}, {-1, 0, 0})};
    return l;
}

TEST_F(LeaderSetTest, LinesStopAtTheTextBoxAndFollowItWhenItMoves) {
    Leaders halves = Halves();
    Mox_PMI pmi(nullptr);
    ASSERT_EQ(kit->initData(halves.list, MOX_BOX32{{8, -1, 0}, {12, 1, 0}}, &pmi), 1);
    EXPECT_EQ(Counts(lines()), (std::vector<int>{2, 2}));
    EXPECT_EQ(Vertices(lines()), (std::vector<SbVec3f>{{0, 0, 0}, {8, 0, 0}, {20, 0, 0}, {12, 0, 0}}));
    EXPECT_EQ(Counts(faces()), (std::vector<int>{3, 3}));

    kit->serializeFromMOX_Lead(halves.list, SbBox3f(5, -1, 0, 15, 1, 0), 0, false, false);
    EXPECT_EQ(Vertices(lines()), (std::vector<SbVec3f>{{0, 0, 0}, {5, 0, 0}, {20, 0, 0}, {15, 0, 0}}));
    // Facing the screen, the lines run through the text.
    kit->serializeFromMOX_Lead(halves.list, SbBox3f(5, -1, 0, 15, 1, 0), 0, false, true);
    EXPECT_EQ(Vertices(lines()), (std::vector<SbVec3f>{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {10, 0, 0}}));
}

TEST_F(LeaderSetTest, PmiFacingTheScreenKeepsWholeLines) {
    Leaders halves = Halves();
    Mox_PMI pmi(nullptr);
    pmi.SetParallelScreen(true);
    ASSERT_EQ(kit->initData(halves.list, MOX_BOX32{{8, -1, 0}, {12, 1, 0}}, &pmi), 1);
    EXPECT_EQ(Vertices(lines())[1], SbVec3f(10, 0, 0));
}

TEST_F(LeaderSetTest, RebuildWithShorterLinesKeepsTheOldTail) {
    Leaders l;
    l.list = {Linear(4, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {10, 4, 0}}, {1, 0, 0})};
    Mox_PMI pmi(nullptr);
    ASSERT_EQ(kit->initData(l.list, MOX_BOX32{{20, 20, 0}, {30, 30, 0}}, &pmi), 1);
    EXPECT_EQ(Counts(lines()), std::vector<int>{4});
    kit->serializeFromMOX_Lead(l.list, SbBox3f(2, -1, 0, 6, 1, 0), 0, false, false);
    EXPECT_EQ(Counts(lines()), std::vector<int>{2});
    const std::vector<SbVec3f> v = Vertices(lines());
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[1], SbVec3f(2, 0, 0));
    EXPECT_EQ(v[3], SbVec3f(10, 4, 0));
}

TEST_F(LeaderSetTest, TerminatorsOfAllLeadersFollowOneAnother) {
    Leaders l;
    l.list = {Linear(4, {{0, 0, 0}, {5, 0, 0}}, {1, 0, 0}), Linear(2, {{0, 5, 0}, {5, 5, 0}}, {1, 0, 0}),
              Linear(4, {{0, 9, 0}, {5, 9, 0}}, {1, 0, 0})};
    Mox_PMI pmi(nullptr);
    ASSERT_EQ(kit->initData(l.list, MOX_BOX32{{50, 50, 0}, {60, 60, 0}}, &pmi), 1);
    EXPECT_EQ(Counts(faces()), (std::vector<int>{3, 4, 3}));
    const std::vector<SbVec3f> v = Vertices(faces());
    ASSERT_EQ(v.size(), 10u);
    EXPECT_EQ(v[1], SbVec3f(0, 0, 0));
    EXPECT_EQ(v[4], SbVec3f(0, 5, 0));
    EXPECT_EQ(v[8], SbVec3f(0, 9, 0));
}

TEST_F(LeaderSetTest, ZeroDirectionTerminatorIsLeftOutByBuildAndRebuild) {
    Leaders l;
    l.list = {Linear(4, {{0, 0, 0}, {5, 0, 0}}, {0, 0, 0}), Linear(4, {{0, 5, 0}, {5, 5, 0}}, {1, 0, 0})};
    Mox_PMI pmi(nullptr);
    ASSERT_EQ(kit->initData(l.list, MOX_BOX32{{50, 50, 0}, {60, 60, 0}}, &pmi), 1);
    EXPECT_EQ(Counts(faces()), std::vector<int>{3});
    EXPECT_EQ(Vertices(faces())[1], SbVec3f(0, 5, 0));
    kit->serializeFromMOX_Lead(l.list, SbBox3f(50, 50, 0, 60, 60, 0), 0, false, false);
    EXPECT_EQ(Counts(faces()), std::vector<int>{3});
    EXPECT_EQ(Vertices(faces())[1], SbVec3f(0, 5, 0));
}

TEST_F(LeaderSetTest, StubLeaderToTheLeftSetsTheDimensionsSide) {
    Leaders l;
    l.list = {Linear(4, {{10, 0, 0}, {2, 0, 0}}, {-1, 0, 0}, true)};
    Mox_PMI pmi(nullptr);
    ASSERT_EQ(kit->initData(l.list, MOX_BOX32{{0, -1, 0}, {4, 1, 0}}, &pmi), 1);
    EXPECT_EQ(static_cast<SoSFInt32*>(owner->getField("iDir"))->getValue(), 1);
    EXPECT_TRUE(static_cast<SoSFBool*>(owner->getField("bStub"))->getValue());
    auto* stub = static_cast<SoLine2DSet*>(kit->getPart("stubline", FALSE));
    ASSERT_NE(stub, nullptr);
    EXPECT_EQ(stub->startPosition.getValue(), SbVec3f(10, 0, 0));
    EXPECT_EQ(Vertices(stub)[1], SbVec3f(-15, 0, 0));
    // A stub leader of two points is not cut.
    EXPECT_EQ(Vertices(lines())[1], SbVec3f(2, 0, 0));
}

TEST_F(LeaderSetTest, PointsWithoutCoordinatesAreLeftOut) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Leaders l;
    l.list = {Linear(4, {{0, 0, 0}, {nan, 1, 0}, {5, 0, 0}}, {1, 0, 0})};
    Mox_PMI pmi(nullptr);
    pmi.SetParallelScreen(true);
    ASSERT_EQ(kit->initData(l.list, MOX_BOX32{{50, 50, 0}, {60, 60, 0}}, &pmi), 1);
    EXPECT_EQ(Vertices(lines()), (std::vector<SbVec3f>{{0, 0, 0}, {5, 0, 0}}));
}

// An arc leader of an angular dimension about the origin from one point to another.
Mox_Leader* Angular(MOX_PNT32 from, MOX_PNT32 to, float normalZ, float radius = 5) {
    auto* leader = new Mox_Leader;
    leader->SetLeaderType(MoxLeaderAngular);
    leader->SetTerminator(4, 3.36f, 1.12f, from, {0, 1, 0});
    auto* arc = new Mox_Ellipse;
    arc->SetRadius(radius, radius);
    arc->SetNormal({0, 0, normalZ});
    arc->SetCoordiantePnt(from, to);
    leader->AddCurve(arc);
    return leader;
}

TEST_F(LeaderSetTest, AngularLeadersWithoutAnArcBuildNothing) {
    Mox_PMI pmi(nullptr);
    Leaders swept;
    swept.list = {Angular({5, 0, 0}, {3, 4, 0}, 1), Angular({0, 5, 0}, {3, 4, 0}, -1)};
    EXPECT_EQ(kit->initData(swept.list, MOX_BOX32{{50, 50, 0}, {60, 60, 0}}, &pmi), 1);
    for (const SbVec3f& p : kit->getPoints()) EXPECT_NEAR(p.length(), 5.0f, 1e-3f);

    Leaders still;  // the first leader starts and ends at one angle
    still.list = {Angular({5, 0, 0}, {5, 0, 0}, 1), Angular({0, 5, 0}, {0, 5, 0}, -1)};
    Renew(owner);
    EXPECT_EQ(kit->initData(still.list, MOX_BOX32{{50, 50, 0}, {60, 60, 0}}, &pmi), 0);
    EXPECT_EQ(faces(), nullptr);
    EXPECT_TRUE(kit->getPoints().empty());

    Leaders flat;
    flat.list = {Angular({5, 0, 0}, {3, 4, 0}, 1, 0), Angular({0, 5, 0}, {3, 4, 0}, -1, 0)};
    EXPECT_EQ(kit->initData(flat.list, MOX_BOX32{{50, 50, 0}, {60, 60, 0}}, &pmi), 0);
}

TEST_F(LeaderSetTest, NoLeadersBuildNothing) {
    Mox_PMI pmi(nullptr);
    EXPECT_EQ(kit->initData(std::vector<Mox_Leader*>{}, MOX_BOX32{}, &pmi), 0);
    EXPECT_EQ(faces(), nullptr);
    std::vector<Mox_Leader*> none;
    kit->serializeFromMOX_Lead(none, SbBox3f(), 0, false, false);
    EXPECT_TRUE(kit->getPoints().empty());
}

}  // namespace
