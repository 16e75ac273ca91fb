// Leader edits: new points for the lines with the terminators redrawn in place, and the way of
// the edited points back into the model leaders, through a saved and reopened document.
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "KoltaTestBytes.h"
#include "Mox_DocumentManager.h"
#include "Mox_Ellipse.h"
#include "Mox_Leader.h"
#include "Mox_PMI.h"
#include "Mox_PolyLine.h"
#include "Mox_ProtoType.h"
#include "SceneTestKits.h"
#include "pmi/SoKAF_AnnotationKit.h"
#include "pmi/SoKAF_LeaderKit.h"
#include "support/LeaderFixtures.h"
#include "support/ModelDocFixtures.h"

namespace {

using leaderfix::Leaders;
using leaderfix::Points;
using Lines = std::vector<std::vector<SbVec3f>>;

Mox_Leader* Linear(MoxTermTypeEnum type, float along, float across, const Points& points, MOX_DIR32 dir) {
    return leaderfix::Leader(type, along, across, points, dir);
}

struct Terminator {
    MoxTermTypeEnum type = 0;
    float along = 0, across = 0;
    MOX_PNT32 tip{};
    MOX_DIR32 dir{};
};
Terminator TerminatorOf(const Mox_Leader* leader) {
    Terminator t;
    leader->GetTerminator(t.type, t.along, t.across, t.tip, t.dir);
    return t;
}
const Points& PointsOf(const Mox_Leader* leader) {
    return static_cast<const Mox_PolyLine*>(leader->GetAllCurve().front())->GetPoints();
}

class LeaderEditTest : public leaderfix::LeaderKitFixture {
protected:
    // A dimension kit of two leaders pointing at each other along y = 0.
    void BuildDimension(Leaders& l, MoxTermTypeEnum type = 4) {
        l.list = {Linear(type, 2, 1, {{0, 0, 0}, {10, 0, 0}}, {1, 0, 0}),
                  Linear(type, 2, 1, {{30, 0, 0}, {20, 0, 0}}, {-1, 0, 0})};
        Mox_PMI pmi(nullptr);
        ASSERT_EQ(kit->initData(l.list, MOX_BOX32{{50, 50, 0}, {60, 60, 0}}, &pmi), 1);
    }
};

TEST_F(LeaderEditTest, NewPointsMoveTheLinesAndTheFirstTerminator) {
    Leaders l;
    BuildDimension(l);
    kit->setPoints(Lines{{{0, 5, 0}, {4, 5, 0}, {4, 9, 0}}, {{30, 5, 0}, {20, 5, 0}}});
    ASSERT_EQ(lines()->numVertices.getNum(), 2);
    EXPECT_EQ(lines()->numVertices[0], 3);
    EXPECT_EQ(lines()->numVertices[1], 2);
    EXPECT_EQ(kit->getPoints().size(), 5u);
    const std::vector<SbVec3f> v = faceVertices();
    EXPECT_EQ(v[1], SbVec3f(0, 5, 0));
    EXPECT_EQ(v[0], SbVec3f(2, 5.5f, 0));
    EXPECT_EQ(v[4], SbVec3f(30, 0, 0));  // the second terminator stays

    // Coincident first points: the lines change, the terminator does not.
    kit->setPoints(Lines{{{1, 1, 0}, {1, 1, 0}, {6, 1, 0}}, {{30, 5, 0}, {20, 5, 0}}});
    EXPECT_EQ(kit->getPoints()[0], SbVec3f(1, 1, 0));
    EXPECT_EQ(faceVertices()[1], SbVec3f(0, 5, 0));
}

TEST_F(LeaderEditTest, ReversedTerminatorsPointTheOtherWay) {
    Leaders l;
    BuildDimension(l);
    kit->setPoints(Lines{{{0, 0, 0}, {10, 0, 0}}, {{30, 0, 0}, {20, 0, 0}}}, {true, true}, true);
    const std::vector<SbVec3f> v = faceVertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[1], SbVec3f(0, 0, 0));
    EXPECT_EQ(v[0][0], -2.0f);  // the body toward -(p1 - p0)
    EXPECT_EQ(v[4], SbVec3f(30, 0, 0));
    EXPECT_EQ(v[3][0], 32.0f);
}

TEST_F(LeaderEditTest, DraggedNoteKeepsItsModelTerminatorType) {
    // A circle terminator of 37 points: redrawn as a circle after the drag, not as the kit's arrow.
    Mox_Leader leader;
    leader.SetTerminator(5, 2, 2, {0, 0, 0}, {1, 0, 0});
    auto* line = new Mox_PolyLine;
    line->SetPoints({{0, 0, 0}, {5, 5, 0}});
    leader.AddCurve(line);
    kit->initData(&leader, nullptr);
    ASSERT_EQ(faceVertices().size(), 37u);
    kit->setPoints(Lines{{{3, 3, 0}, {9, 9, 0}}});
    const std::vector<SbVec3f> v = faceVertices();
    ASSERT_EQ(v.size(), 37u);
    for (const SbVec3f& p : v) EXPECT_NEAR((p - SbVec3f(3, 3, 0)).length(), 1.0f, 1e-5f);
}

TEST_F(LeaderEditTest, RedrawOfAnotherTypeRewritesTheFaceCounts) {
    kit->createLeader(Lines{{{0, 0, 0}, {5, 0, 0}}});
    ASSERT_EQ(faceCounts(), std::vector<int>{3});
    kit->setTerminatorType(SoKAF_LeaderKit::TermClosedArrow);
    kit->setPoints(Lines{{{0, 2, 0}, {5, 2, 0}}});
    EXPECT_EQ(faceCounts(), std::vector<int>{4});
    EXPECT_EQ(faceVertices()[3], faceVertices()[0]);
}

TEST_F(LeaderEditTest, SingleLeaderWriteBackMovesOnlyThePoints) {
    std::unique_ptr<Mox_Leader> leader(Linear(7, 2.5f, 1.5f, {{0, 0, 0}, {4, 4, 0}}, {1, 0, 0}));
    kit->initData(leader.get(), nullptr);
    kit->setPoints(Lines{{{1, 2, 0}, {1, 6, 0}, {5, 6, 0}}});
    kit->serializeFromMOX_Lead(leader.get(), true);
    EXPECT_EQ(kit->getAttachedLeader(), leader.get());
    ASSERT_EQ(PointsOf(leader.get()).size(), 3u);
    EXPECT_EQ(PointsOf(leader.get())[2].x, 5);
    const Terminator t = TerminatorOf(leader.get());
    EXPECT_EQ(t.type, 7u);
    EXPECT_EQ(t.along, 2.5f);
    EXPECT_EQ(t.across, 1.5f);
    EXPECT_EQ(t.tip.y, 2);
    EXPECT_EQ(t.dir.y, 1);
    EXPECT_FALSE(leader->IsStubDelta());
    kit->CreateStubLine(SbVec3f(5, 6, 0), 15);
    kit->serializeFromMOX_Lead(leader.get(), true);
    EXPECT_TRUE(leader->IsStubDelta());
}

TEST_F(LeaderEditTest, ZeroLengthLeaderKeepsItsDirection) {
    std::unique_ptr<Mox_Leader> leader(Linear(4, 2, 1, {{0, 0, 0}, {4, 0, 0}}, {1, 0, 0}));
    kit->initData(leader.get(), nullptr);
    kit->setPoints(Lines{{{3, 3, 0}, {3, 3, 0}, {8, 3, 0}}});
    kit->serializeFromMOX_Lead(leader.get(), true);
    const Terminator t = TerminatorOf(leader.get());
    EXPECT_EQ(t.tip.x, 3);
    EXPECT_EQ(t.dir.x, 1);
    EXPECT_EQ(t.dir.y, 0);
    EXPECT_FALSE(std::isnan(t.dir.z));
}

TEST_F(LeaderEditTest, SingleVertexKitOnlyAttachesTheLeader) {
    std::unique_ptr<Mox_Leader> leader(Linear(4, 2, 1, {{0, 0, 0}, {4, 0, 0}}, {1, 0, 0}));
    auto* vp = new SoVertexProperty;
    vp->vertex.setValue(SbVec3f(9, 9, 0));
    lines()->vertexProperty = vp;
    kit->serializeFromMOX_Lead(leader.get(), true);
    EXPECT_EQ(kit->getAttachedLeader(), leader.get());
    EXPECT_EQ(PointsOf(leader.get())[1].x, 4);
}

TEST_F(LeaderEditTest, SingleLeaderRebuildRedrawsFromTheModel) {
    std::unique_ptr<Mox_Leader> leader(Linear(4, 2, 1, {{0, 0, 0}, {4, 0, 0}}, {1, 0, 0}));
    kit->initData(leader.get(), nullptr);
    static_cast<Mox_PolyLine*>(leader->GetCurve())->SetPoints({{0, 2, 0}, {0, 8, 0}, {3, 8, 0}});
    leader->SetTerminator(4, 2, 1, {0, 2, 0}, {0, 1, 0});
    kit->serializeFromMOX_Lead(leader.get(), false);
    EXPECT_EQ(kit->getPoints(), (std::vector<SbVec3f>{{0, 2, 0}, {0, 8, 0}, {3, 8, 0}}));
    EXPECT_EQ(faceVertices()[1], SbVec3f(0, 2, 0));
    EXPECT_EQ(faceVertices()[0], SbVec3f(-0.5f, 4, 0));
}

TEST_F(LeaderEditTest, DimensionWriteBackKeepsTerminatorsAndCurveKinds) {
    Leaders l;
    BuildDimension(l, 1);
    // An arc leader after the two linear ones keeps its arc.
    auto* arcLeader = new Mox_Leader;
    arcLeader->SetTerminator(6, 1, 1, {5, 0, 0}, {0, 1, 0});
    auto* arc = new Mox_Ellipse;
    arc->SetRadius(5, 5);
    arc->SetNormal({0, 0, 1});
    arc->SetDomain(0, 1.5f);
    arcLeader->AddCurve(arc);
    l.list.push_back(arcLeader);
    Mox_PMI pmi(nullptr);
    ASSERT_EQ(kit->initData(l.list, MOX_BOX32{{50, 50, 0}, {60, 60, 0}}, &pmi), 1);
    kit->CreateStubLine(SbVec3f(0, 0, 0), 15);
    std::vector<std::vector<SbVec3f>> moved;
    std::vector<SbVec3f> all = kit->getPoints();
    moved.push_back({{0, 3, 0}, {10, 3, 0}});
    moved.push_back({{30, 3, 0}, {20, 3, 0}});
    moved.push_back(std::vector<SbVec3f>(all.begin() + 4, all.end()));
    kit->setPoints(moved);

    const std::vector<Mox_Leader*> before = l.list;
    kit->serializeFromMOX_Lead(l.list, SbBox3f(), 0, true, false);
    ASSERT_EQ(l.list, before);  // the same model leaders, moved
    for (int i = 0; i < 2; ++i) {
        const Terminator t = TerminatorOf(l.list[i]);
        EXPECT_EQ(t.type, 1u) << i;
        EXPECT_EQ(t.along, 2.0f) << i;
        EXPECT_EQ(t.across, 1.0f) << i;
        EXPECT_EQ(t.tip.y, 3.0f) << i;
        EXPECT_TRUE(l.list[i]->IsStubDelta()) << i;
    }
    EXPECT_EQ(TerminatorOf(l.list[1]).dir.x, -1.0f);
    EXPECT_EQ(PointsOf(l.list[1])[0].x, 30);
    EXPECT_EQ(l.list[2]->GetAllCurve().front(), arc);
    EXPECT_EQ(arc->GetCurveType(), MoxCurveEllipse);
    EXPECT_EQ(TerminatorOf(l.list[2]).type, 6u);
}

TEST_F(LeaderEditTest, SinglePointPolylinesKeepTheirDirectionAndExtraOnesBecomeLeaders) {
    kit->createLeader(Lines{{{0, 0, 0}, {5, 0, 0}}, {{7, 7, 0}}});
    Leaders l;
    l.list = {Linear(4, 2, 1, {{1, 1, 0}, {2, 1, 0}}, {1, 0, 0}),
              Linear(4, 2, 1, {{3, 3, 0}, {3, 9, 0}}, {0, 1, 0})};
    kit->serializeFromMOX_Lead(l.list, SbBox3f(), 0, true, false);
    ASSERT_EQ(l.list.size(), 2u);
    const Terminator second = TerminatorOf(l.list[1]);
    EXPECT_EQ(second.tip.x, 7);
    EXPECT_EQ(second.dir.y, 1);  // nothing past its one vertex is read
    EXPECT_EQ(PointsOf(l.list[1]).size(), 1u);

    Leaders one;
    one.list = {Linear(4, 2, 1, {{1, 1, 0}, {2, 1, 0}}, {1, 0, 0})};
    kit->serializeFromMOX_Lead(one.list, SbBox3f(), 0, true, false);
    ASSERT_EQ(one.list.size(), 2u);
    EXPECT_EQ(PointsOf(one.list[1]).size(), 1u);
    EXPECT_EQ(TerminatorOf(one.list[1]).type, 0u);
}

// ---- through a saved document ----

TEST_F(LeaderEditTest, EditedNoteLeaderIsSavedAndReopenedAsEdited) {
    koltatest::TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::wstring file = folder.WFile("note.kaf");
    const std::vector<SbVec3f> dragged{{2, 1, 0}, {6, 7, 0}, {14, 7, 0}};
    {
        auto doc = std::make_unique<Mox_DocumentManager>();
        Mox_ProtoType* proto = docfix::NewPrototype(*doc, L"Bracket", MoxProtoPart, true);
        ASSERT_EQ(doc->SetDefaultTopProto(proto), MOX_SUCCESS);
        auto* pmi = new Mox_PMI(proto);
        ASSERT_EQ(pmi->RegisterID(0), MOX_SUCCESS);
        pmi->SetType(MoxPMINote);
        Mox_Leader* leader = Linear(13, 2.5f, 1.25f, {{0, 0, 0}, {5, 5, 0}, {12, 5, 0}}, {1, 1, 0});
        leader->SetStubDelta(true);
        pmi->SetLeaders({leader});
        ASSERT_EQ(proto->AddPMI(pmi), MOX_SUCCESS);

        auto* note = new SoKAF_AnnotationKit;
        note->ref();
        note->initData(pmi);
        SoKAF_LeaderKit* kit = note->getLeaderByIndex(0);
        ASSERT_NE(kit, nullptr);
        kit->setPoints(Lines{dragged});
        kit->serializeFromMOX_Lead(leader, true);
        note->unref();
        ASSERT_EQ(doc->SaveDocumentAs(file, MoxFileSaveOneFile), MOX_SUCCESS);
    }
    Mox_DocumentManager reopened;
    ASSERT_EQ(reopened.LoadDocument(file), MOX_SUCCESS);
    ASSERT_EQ(reopened.GetTopProtoTypeNum(), 1u);
    const std::vector<Mox_PMI*> pmis = reopened.GetTopProtoTypeByIndex(0)->GetPMI();
    ASSERT_EQ(pmis.size(), 1u);
    ASSERT_EQ(pmis[0]->GetLeaders().size(), 1u);
    const Mox_Leader* leader = pmis[0]->GetLeaders()[0];
    const Points& points = PointsOf(leader);
    ASSERT_EQ(points.size(), dragged.size());
    for (std::size_t i = 0; i < points.size(); ++i) EXPECT_FALSE(pointDiffers(points[i], dragged[i])) << i;
    const Terminator t = TerminatorOf(leader);
    EXPECT_EQ(t.type, 13u);
    EXPECT_EQ(t.along, 2.5f);
    EXPECT_EQ(t.across, 1.25f);
    EXPECT_FALSE(pointDiffers(t.tip, dragged[0]));
    const SbVec3f d = (dragged[1] - dragged[0]) / (dragged[1] - dragged[0]).length();
    EXPECT_NEAR(t.dir.x, d[0], 1e-6f);
    EXPECT_NEAR(t.dir.y, d[1], 1e-6f);
    EXPECT_TRUE(leader->IsStubDelta());

    // The reopened leader draws where the edited kit drew.
    auto* again = new SoKAF_AnnotationKit;
    again->ref();
    again->initData(pmis[0]);
    EXPECT_EQ(again->getLeaderByIndex(0)->getPoints(), dragged);
    again->unref();
}

}  // namespace
