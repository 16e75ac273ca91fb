// Terminators of leaders: every type as faces in the annotation plane, the wing across the leader,
// and the corrections of a model terminator before it is drawn.
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "KoltaTestBytes.h"
#include "Mox_Ellipse.h"
#include "Mox_Leader.h"
#include "Mox_LogFileEx.h"
#include "Mox_PolyLine.h"
#include "SceneTestKits.h"
#include "core/KafProgramLog.h"
#include "pmi/LeaderTerminator.h"
#include "pmi/SoKAF_LeaderKit.h"
#include "support/LeaderFixtures.h"

namespace {

constexpr float kAlong = 3.36f;
constexpr float kAcross = 1.12f;

class TerminatorTest : public leaderfix::LeaderKitFixture {};

void ExpectNear(const SbVec3f& got, const SbVec3f& want, const char* what) {
    EXPECT_NEAR(got[0], want[0], 1e-4f) << what;
    EXPECT_NEAR(got[1], want[1], 1e-4f) << what;
    EXPECT_NEAR(got[2], want[2], 1e-4f) << what;
}

// Faces of each terminator type at a leader running 30 degrees above +x: the vertex count of
// each outline (second outline after "+"), and every vertex in the plane z = 0.
struct TypeCase {
    int type;
    std::vector<int> counts;  // numVertices entries; empty: the terminator part stays unset
};

TEST_F(TerminatorTest, EveryTypeGivesItsOutlinesInTheAnnotationPlane) {
    const std::vector<TypeCase> cases = {
        {0, {}},   {1, {3}},     {2, {4}},  {3, {3}},   {4, {3}},     {5, {37}},    {6, {6}},
        {7, {5}},  {8, {4}},     {9, {}},   {10, {37}}, {11, {4}},    {12, {4}},    {13, {3}},
        {14, {5}}, {15, {2, 2}}, {16, {4}}, {17, {4}},  {18, {3, 3}}, {19, {4, 5}}, {20, {7}},
        {21, {7}}, {22, {4}},    {23, {3}}, {24, {3}},  {25, {3}},    {26, {4}},    {40, {4}},
    };
    const float c = std::cos(float(M_PI) / 6), s = std::sin(float(M_PI) / 6);
    const SbVec3f tip(2, 1, 0);
    for (const TypeCase& tc : cases) {
        SCOPED_TRACE(tc.type);
        Renew();
        kit->arrowType = tc.type;
        kit->createLeader({{tip, tip + SbVec3f(c, s, 0) * 20}});
        EXPECT_EQ(faceCounts(), tc.counts);
        int total = 0;
        for (int n : tc.counts) total += n;
        const std::vector<SbVec3f> v = faceVertices();
        EXPECT_EQ(static_cast<int>(v.size()), total);
        for (const SbVec3f& p : v) EXPECT_EQ(p[2], 0.0f);
        auto* vp = faces() ? static_cast<SoVertexProperty*>(faces()->vertexProperty.getValue()) : nullptr;
        if (vp) {
            EXPECT_EQ(vp->normal[0], SbVec3f(0, 0, -1));
            EXPECT_EQ(vp->normalBinding.getValue(), int(SoVertexProperty::OVERALL));
        }
    }
}

// The kit's wing starts unset; the arrow head is then built across the leader in the plane, with
// the tip at the first point and the base s0 along the leader (it used to lean out of the plane).
TEST_F(TerminatorTest, ArrowHeadWingRunsAcrossTheLeaderInThePlane) {
    EXPECT_TRUE(kafleader::isUnsetDirection(kit->arrowDir.getValue()));
    const float c = std::cos(float(M_PI) / 6), s = std::sin(float(M_PI) / 6);
    const SbVec3f tip(2, 1, 0), d(c, s, 0), across(-s, c, 0);
    kit->createLeader({{tip, tip + d * 20}});
    const std::vector<SbVec3f> v = faceVertices();
    ASSERT_EQ(v.size(), 3u);
    ExpectNear(v[0], tip + d * kAlong + across * (kAcross / 2), "first corner");
    ExpectNear(v[1], tip, "tip");
    ExpectNear(v[2], tip + d * kAlong - across * (kAcross / 2), "second corner");
}

TEST_F(TerminatorTest, StoredWingAcrossTheLeaderIsUsedAndOneAlongItIsNot) {
    kafleader::Outline along, across;
    SbVec3f wing(0, 0, 1);  // across a leader along +x, out of the plane: taken as given
    kafleader::buildTerminatorOutline(SbVec3f(1, 0, 0), 2, 2, false, wing, SbVec3f(0, 0, 0), 4, across);
    ASSERT_EQ(across.first.size(), 3u);
    EXPECT_DOUBLE_EQ(across.first[0].z, 1.0);
    wing.setValue(5, 0, 0);  // along the leader: no wing, the leader's own cross direction
    kafleader::buildTerminatorOutline(SbVec3f(1, 0, 0), 2, 2, false, wing, SbVec3f(0, 0, 0), 4, along);
    ASSERT_EQ(along.first.size(), 3u);
    EXPECT_DOUBLE_EQ(along.first[0].y, 1.0);
    EXPECT_DOUBLE_EQ(along.first[0].z, 0.0);
}

TEST_F(TerminatorTest, RecomputedWingIsStoredBeforeTheSymbolIsBuilt) {
    kit->bEndDirFlg = TRUE;
    kit->createLeader({{SbVec3f(0, 0, 0), SbVec3f(10, 0, 0)}});
    // Reference axis (0, 1, 0) for a leader along x: W = -s1 (c2 + c1) with c1 = (0, 0, -1), c2 = (0, 1, 0).
    ExpectNear(kit->arrowDir.getValue(), SbVec3f(0, -kAcross, kAcross), "stored wing");
}

TEST_F(TerminatorTest, ZeroDirectionIsLoggedAndDrawnAlongX) {
    koltatest::TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    Mox_LogFileEx log(folder.path().wstring(), Mox_LogFileEx::LOG_DAY);
    kafSetProgramLog(&log);
    std::unique_ptr<Mox_Leader> leader(
        leaderfix::Leader(4, kAlong, kAcross, {{1, 1, 0}, {1, 9, 0}}, {0, 0, 0}));
    EXPECT_EQ(kit->initData(leader.get(), nullptr), 1);
    kafSetProgramLog(nullptr);
    log.Close();
    std::uintmax_t written = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) written += entry.file_size();
    EXPECT_GT(written, 0u);
    const std::vector<SbVec3f> v = faceVertices();
    ASSERT_EQ(v.size(), 3u);
    ExpectNear(v[1], SbVec3f(1, 1, 0), "tip");
    ExpectNear(v[0], SbVec3f(1 + kAlong, 1 + kAcross / 2, 0), "first corner");
}

TEST_F(TerminatorTest, DirectionAcrossThePlaneTakesTheLeadersOwnDirection) {
    // The second point lies within 0.0001 of the first in x and y and is passed over.
    std::unique_ptr<Mox_Leader> leader(
        leaderfix::Leader(4, kAlong, kAcross, {{0, 0, 0}, {0, 0.00005f, 0}, {2, 2, 0}}, {0, 0, 1}));
    kit->initData(leader.get(), nullptr);
    const std::vector<SbVec3f> v = faceVertices();
    ASSERT_EQ(v.size(), 3u);
    const float h = std::sqrt(0.5f);
    const SbVec3f d(h, h, 0), across(-h, h, 0);
    ExpectNear(v[0], d * kAlong + across * (kAcross / 2), "first corner");
    ExpectNear(v[2], d * kAlong - across * (kAcross / 2), "second corner");
}

TEST_F(TerminatorTest, UnusableModelTerminatorsDrawOnlyTheLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float along, across;
        MOX_DIR32 dir;
    } cases[] = {
        {"first size 0", 0, kAcross, {1, 0, 0}},
        {"second size 0", kAlong, 0, {1, 0, 0}},
        {"NaN direction", kAlong, kAcross, {nan, 0, 0}},
        {"z beyond 1", kAlong, kAcross, {0, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Renew();
        std::unique_ptr<Mox_Leader> leader(
            leaderfix::Leader(4, c.along, c.across, {{0, 0, 0}, {5, 0, 0}}, c.dir));
        kit->initData(leader.get(), nullptr);
        EXPECT_EQ(faces(), nullptr);
        EXPECT_EQ(kit->getPoints().size(), 2u);
    }
}

}  // namespace
