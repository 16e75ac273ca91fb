// The leader kit: leader lines from model leaders and from the user's points, the stub, and the
// accessors the notes and dimensions read.
#include <Inventor/nodekits/SoNodekitCatalog.h>
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Mox_Ellipse.h"
#include "Mox_Leader.h"
#include "Mox_Line.h"
#include "SceneTestKits.h"
#include "coinext/SoLine2DSet.h"
#include "pmi/SoKAF_LeaderKit.h"
#include "support/LeaderFixtures.h"

namespace {

class LeaderKitTest : public leaderfix::LeaderKitFixture {};

TEST_F(LeaderKitTest, NewKitHasItsDefaultsAndNoPoints) {
    EXPECT_EQ(kit->arrowSize.getValue(), SbVec2f(3.36f, 1.12f));
    EXPECT_EQ(kit->arrowType.getValue(), 4);
    EXPECT_EQ(kit->stubWidth.getValue(), 15.0f);
    EXPECT_FALSE(kit->getFixFlg());
    kit->setFixFlg(true);
    EXPECT_TRUE(kit->getFixFlg());
    ASSERT_NE(lines(), nullptr);
    EXPECT_TRUE(kit->getPoints().empty());
    EXPECT_EQ(faces(), nullptr);
    EXPECT_EQ(kit->getPart("stubline", FALSE), nullptr);
    kit->setTerminatorType(SoKAF_LeaderKit::TermCircle);
    kit->setTerminatorHeightAndWidth(2, 4);
    EXPECT_EQ(kit->arrowType.getValue(), 5);
    EXPECT_EQ(kit->arrowSize.getValue(), SbVec2f(2, 4));
}

TEST_F(LeaderKitTest, PartsFollowOneAnotherUnderTheTopSeparator) {
    const SoNodekitCatalog* catalog = kit->getNodekitCatalog();
    const char* order[] = {"information", "geomsPolyline", "geomsPolylineList", "terminator", "stubline", ""};
    for (int i = 0; i + 1 < 6; ++i) {
        const int part = catalog->getPartNumber(order[i]);
        ASSERT_GE(part, 0) << order[i];
        EXPECT_EQ(catalog->getParentName(part), SbName("topSeparator")) << order[i];
        EXPECT_EQ(catalog->getRightSiblingName(part), SbName(order[i + 1])) << order[i];
    }
    EXPECT_EQ(SoType::fromName("KAF_LeaderKit"), SoKAF_LeaderKit::getClassTypeId());
    EXPECT_EQ(SoKAF_LeaderKit::getClassTypeId().getParent(), SoKAF_BaseKit::getClassTypeId());
    // Built parts come in that order among the top separator's children.
    kit->createLeader({{SbVec3f(0, 0, 0), SbVec3f(5, 0, 0)}});
    kit->CreateStubLine(SbVec3f(5, 0, 0), 15);
    SoGroup* top = TopOf(kit);
    ASSERT_NE(top, nullptr);
    const int line = top->findChild(kit->getPart("geomsPolyline", FALSE));
    const int faces = top->findChild(kit->getPart("terminator", FALSE));
    const int stub = top->findChild(kit->getPart("stubline", FALSE));
    EXPECT_LT(top->findChild(kit->getPart("information", FALSE)), line);
    EXPECT_LT(line, faces);
    EXPECT_LT(faces, stub);
}

TEST_F(LeaderKitTest, ArcAndLineLeadersAreDrawnWithTheirTerminators) {
    // A quarter arc about the origin with radius 5, counter-clockwise from +x.
    Mox_Leader arcLeader;
    arcLeader.SetTerminator(4, 3.36f, 1.12f, {5, 0, 0}, {0, 1, 0});
    auto* arc = new Mox_Ellipse;
    arc->SetCenterPoint({0, 0, 0});
    arc->SetRadius(5, 5);
    arc->SetNormal({0, 0, 1});
    arc->SetDomain(0, float(M_PI) / 2);
    arc->SetCoordiantePnt({5, 0, 0}, {0, 5, 0});
    arcLeader.AddCurve(arc);
    kit->initData(&arcLeader, nullptr);
    ASSERT_NE(faces(), nullptr);
    const std::vector<SbVec3f> points = kit->getPoints();
    ASSERT_GE(points.size(), 5u);
    for (const SbVec3f& p : points) EXPECT_NEAR(p.length(), 5.0f, 1e-4f);
    EXPECT_NEAR(points.back()[1], 5.0f, 1e-4f);

    SoKAF_LeaderKit* second = new SoKAF_LeaderKit;
    second->ref();
    Mox_Leader lineLeader;
    lineLeader.SetTerminator(4, 3.36f, 1.12f, {0, 0, 0}, {1, 0, 0});
    auto* line = new Mox_Line;
    line->SetStartPoint({0, 0, 0});
    line->SetEndPoint({9, 0, 0});
    lineLeader.AddCurve(line);
    second->initData(&lineLeader, nullptr);
    EXPECT_EQ(second->getPoints(), (std::vector<SbVec3f>{SbVec3f(0, 0, 0), SbVec3f(9, 0, 0)}));
    // A line gives no anchor.
    EXPECT_GT(second->anchorpnt.getValue()[0], 1e30f);
    second->unref();

    Mox_Leader bare;
    bare.SetTerminator(4, 3.36f, 1.12f, {0, 0, 0}, {1, 0, 0});
    kit->initData(&bare, nullptr);
    EXPECT_TRUE(kit->getPoints().empty());
    EXPECT_EQ(lines()->numVertices.getNum(), 0);
}

TEST_F(LeaderKitTest, UserPolylinesAreDrawnAndTheFirstGetsTheTerminator) {
    kit->createLeader(
        {{SbVec3f(0, 0, 0), SbVec3f(4, 0, 0), SbVec3f(4, 3, 0)}, {SbVec3f(1, 1, 0), SbVec3f(2, 2, 0)}});
    ASSERT_EQ(lines()->numVertices.getNum(), 2);
    EXPECT_EQ(lines()->numVertices[0], 3);
    EXPECT_EQ(lines()->numVertices[1], 2);
    EXPECT_EQ(kit->getPoints().size(), 5u);
    ASSERT_NE(faces(), nullptr);
    auto* vp = static_cast<SoVertexProperty*>(faces()->vertexProperty.getValue());
    EXPECT_EQ(vp->vertex[1], SbVec3f(0, 0, 0));

    SoKAF_LeaderKit* same = new SoKAF_LeaderKit;
    same->ref();
    same->createLeader({{SbVec3f(1, 1, 0), SbVec3f(1, 1, 0), SbVec3f(5, 1, 0)}});
    EXPECT_EQ(same->getPart("terminator", FALSE), nullptr);
    same->createLeader({{SbVec3f(1, 1, 0)}});
    // The vertex list is sized to two before the points are written.
    EXPECT_EQ(same->getPoints().size(), 2u);
    same->unref();
}

TEST_F(LeaderKitTest, StubIsAScreenLineFromTheAnchorAndMovesToEitherSide) {
    kit->setStub(SbVec3f(1, 1, 0), 15, 0);  // no stub yet: nothing happens
    EXPECT_EQ(kit->getPart("stubline", FALSE), nullptr);
    EXPECT_EQ(kit->CreateStubLine(SbVec3f(3, 4, 0), 15), 0);
    auto* stub = static_cast<SoLine2DSet*>(kit->getPart("stubline", FALSE));
    ASSERT_NE(stub, nullptr);
    EXPECT_EQ(stub->coordType.getValue(), 1);
    EXPECT_TRUE(stub->location.getValue());
    EXPECT_FALSE(stub->renderOnTop.getValue());
    EXPECT_EQ(stub->startPosition.getValue(), SbVec3f(3, 4, 0));
    ASSERT_EQ(stub->numVertices.getNum(), 1);
    EXPECT_EQ(stub->numVertices[0], 2);
    auto* vp = static_cast<SoVertexProperty*>(stub->vertexProperty.getValue());
    EXPECT_EQ(vp->vertex[1], SbVec3f(15, 0, 0));
    kit->setStub(SbVec3f(6, 6, 0), 15, 1);
    EXPECT_EQ(stub->startPosition.getValue(), SbVec3f(6, 6, 0));
    EXPECT_EQ(vp->vertex[1], SbVec3f(-15, 0, 0));

    std::vector<MOX_PNT32> points{{0, 0, 0}, {1, 1, 1}};
    EXPECT_EQ(kit->CreateStubLine3D(SbVec3f(1, 0, 0), SbVec3f(0, 1, 0), 2, points), 0);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].x, 1);
    EXPECT_EQ(points[1].y, 2);
    std::vector<MOX_PNT32> none;
    kit->CreateStubLine3D(SbVec3f(0, 0, 0), SbVec3f(1, 0, 0), 3, none);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].x, 3);
}

TEST(LeaderPointDiffers, ComparesEveryComponentExactly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(pointDiffers({1, 2, 3}, SbVec3f(1, 2, 3)));
    EXPECT_TRUE(pointDiffers({1, 2, 3}, SbVec3f(1, 2, 3.0001f)));
    EXPECT_TRUE(pointDiffers({nan, 2, 3}, SbVec3f(nan, 2, 3)));
}

}  // namespace
