// Notes with leaders: one leader kit per model leader, the side, stub and anchor the leaders hand
// to the note, and the leaders added and removed later.
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include "Mox_Leader.h"
#include "Mox_PMI.h"
#include "Mox_PolyLine.h"
#include "SceneTestKits.h"
#include "coinext/SoLine2DSet.h"
#include "pmi/SoKAF_AnnotationKit.h"
#include "pmi/SoKAF_LeaderKit.h"

namespace {

Mox_Leader* NoteLeader(std::initializer_list<MOX_PNT32> points, bool stub) {
    auto* leader = new Mox_Leader;
    const MOX_PNT32 tip = *points.begin();
    leader->SetTerminator(4, 3.36f, 1.12f, tip, {1, 0, 0});
    leader->SetStubDelta(stub);
    auto* line = new Mox_PolyLine;
    line->SetPoints(std::vector<MOX_PNT32>(points));
    leader->AddCurve(line);
    return leader;
}

class AnnotationKitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitSceneForTests(); }
    void SetUp() override {
        kit = new SoKAF_AnnotationKit;
        kit->ref();
    }
    void TearDown() override { kit->unref(); }
    SoKAF_AnnotationKit* kit = nullptr;
};

TEST_F(AnnotationKitTest, RegistersUnderItsSceneName) {
    EXPECT_EQ(SoType::fromName("KAF_AnnotationKit"), SoKAF_AnnotationKit::getClassTypeId());
    EXPECT_TRUE(SoKAF_AnnotationKit::getClassTypeId().isDerivedFrom(SoKAF_2dEntityKit::getClassTypeId()));
    EXPECT_EQ(SoType::fromName("KAF_LeaderKit"), SoKAF_LeaderKit::getClassTypeId());
}

TEST_F(AnnotationKitTest, LeadersGiveTheNoteTheirSideStubAndAnchor) {
    Mox_PMI pmi(nullptr);
    // The first leader ends toward +x without a stub, the second toward -x with one.
    pmi.SetLeaders(
        {NoteLeader({{0, 0, 0}, {10, 5, 0}}, false), NoteLeader({{0, 0, 0}, {4, 4, 0}, {-6, 4, 0}}, true)});
    EXPECT_EQ(kit->initData(&pmi), 1);
    ASSERT_EQ(kit->getLeaderNum(), 2);
    EXPECT_EQ(kit->getMoxObjCache(), &pmi);
    EXPECT_EQ(kit->iDir.getValue(), 1);
    EXPECT_TRUE(kit->bStub.getValue());
    EXPECT_EQ(kit->anchorpnt.getValue(), SbVec3f(-6, 4, 0));

    SoKAF_LeaderKit* second = kit->getLeaderByIndex(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getOwner(), kit);
    EXPECT_EQ(second->anchorpnt.getValue(), SbVec3f(-6, 4, 0));
    auto* stub = static_cast<SoLine2DSet*>(second->getPart("stubline", FALSE));
    ASSERT_NE(stub, nullptr);
    EXPECT_EQ(stub->startPosition.getValue(), SbVec3f(-6, 4, 0));
    auto* vp = static_cast<SoVertexProperty*>(stub->vertexProperty.getValue());
    ASSERT_EQ(vp->vertex.getNum(), 2);
    EXPECT_EQ(vp->vertex[1], SbVec3f(-15, 0, 0));
    EXPECT_EQ(kit->getLeaderByIndex(0)->getPart("stubline", FALSE), nullptr);

    std::vector<MOX_PNT32> ends;
    kit->getLeadDspData(nullptr, ends);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].x, 10);
    EXPECT_EQ(ends[1].x, -6);
}

TEST_F(AnnotationKitTest, NoteWithoutLeadersStillGetsTheLeaderGroup) {
    EXPECT_EQ(kit->getLeaderNum(), 0);
    EXPECT_EQ(kit->getPart("leaders", FALSE), nullptr);
    Mox_PMI pmi(nullptr);
    EXPECT_EQ(kit->initData(&pmi), 1);
    EXPECT_NE(kit->getPart("leaders", FALSE), nullptr);
    EXPECT_EQ(kit->getLeaderNum(), 0);
}

TEST_F(AnnotationKitTest, LeadersAreAddedFoundAndRemoved) {
    SoKAF_LeaderKit* added = nullptr;
    int index = -1;
    kit->createLeader(added, index);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(added->getOwner(), nullptr);
    // An added leader does not write the note's fields.
    added->createLeader({{SbVec3f(0, 0, 0), SbVec3f(-5, 1, 0)}});
    EXPECT_EQ(kit->iDir.getValue(), 0);
    kit->createLeader(added, index);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(kit->getLeaderNum(), 2);
    EXPECT_EQ(kit->getLeaderByIndex(-1), nullptr);
    EXPECT_EQ(kit->getLeaderByIndex(2), nullptr);

    kit->removeLeader(7);
    kit->removeLeader(static_cast<SoKAF_LeaderKit*>(nullptr));
    EXPECT_EQ(kit->getLeaderNum(), 2);
    kit->removeLeader(added);
    EXPECT_EQ(kit->getLeaderNum(), 1);
    kit->removeLeader(0);
    EXPECT_EQ(kit->getLeaderNum(), 0);
    kit->createLeader(added, index);
    kit->removeAllLeader();
    EXPECT_EQ(kit->getLeaderNum(), 0);
}

TEST_F(AnnotationKitTest, RebuildingAppendsTheModelLeadersAgain) {
    Mox_PMI pmi(nullptr);
    pmi.SetLeaders({NoteLeader({{0, 0, 0}, {3, 3, 0}}, false)});
    kit->initData(&pmi);
    kit->initData(&pmi);
    EXPECT_EQ(kit->getLeaderNum(), 2);
}

TEST_F(AnnotationKitTest, LeaderEndsSkipOtherNodesAndEmptyLines) {
    auto* group = new SoGroup;
    group->ref();
    group->addChild(new SoCube);
    auto* empty = new SoKAF_LeaderKit;
    group->addChild(empty);
    auto* drawn = new SoKAF_LeaderKit;
    drawn->createLeader({{SbVec3f(1, 2, 0), SbVec3f(7, 8, 0)}});
    group->addChild(drawn);
    std::vector<MOX_PNT32> ends;
    kit->getLeadDspData(group, ends);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].x, 7);
    EXPECT_EQ(ends[0].y, 8);
    group->unref();
}

}  // namespace
