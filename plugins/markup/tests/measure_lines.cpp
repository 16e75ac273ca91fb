// The line measures on the box model, run by the command manager from the loaded plug-in: line to
// line between parallel edges, point to line with a snapped point, and their refusals.
#include <Inventor/SoPickedPoint.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "CBaseCmdObj.h"
#include "CCommandMgr.h"
#include "MeasureCmdCommon.h"
#include "MessageIds.h"
#include "Mox_ComText.h"
#include "Mox_Node.h"
#include "Mox_NodeConnector.h"
#include "Mox_PMI.h"
#include "Mox_Text.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "support/MeasureFixture.h"

using namespace markup_test;

namespace {

constexpr float h = kBoxHalf;

const SbVec2s kEmpty(40, 360);

// Silhouette edges of the box as the scene's camera shows it.
struct Edges {
    SbVec2s topFront, bottomBack, topLeft;
    explicit Edges(MeasureScene& scene)
        : topFront(scene.PixelOf(SbVec3f(0, -h, h))),       // (-h, -h, h) to (h, -h, h), on it
          bottomBack(scene.BesideEdge(SbVec3f(0, h, -h))),  // parallel to it, across the box
          topLeft(scene.PixelOf(SbVec3f(-h, 0.3f, h))) {}   // meets the first at (-h, -h, h)
};

TEST(LineToLineMeasure, MeasuresBetweenParallelEdgesAndRefusesOthers) {
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    CBaseCmdObj* cmd = scene.Start(24713);
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(scene.Filter(), 8);
    EXPECT_TRUE(scene.SawStatus(L"请选择基准对象1（直线）"));
    const Edges edges(scene);

    // Before any pick the hovered edge previews its length, with the edge marked.
    scene.Move(edges.topFront);
    SoKAF_FdtKit* preview = scene.PreviewKit();
    ASSERT_NE(preview, nullptr);
    EXPECT_GT(preview->getNumMarker(), 0);

    scene.Click(edges.topFront);
    ASSERT_EQ(cmd->GetNumPickedPoint(), 1);
    scene.Click(edges.topFront);
    EXPECT_EQ(cmd->GetNumPickedPoint(), 1) << "the same edge again is dropped";
    scene.Move(edges.topLeft);
    EXPECT_EQ(scene.LastStatus(), L"请选择基准对象2（直线）");
    scene.Click(edges.topLeft);
    EXPECT_EQ(cmd->GetNumPickedPoint(), 1);
    EXPECT_TRUE(scene.SawStatus(L"两线不平行,无法测量距离"));
    EXPECT_EQ(scene.Filter(), 0) << "a refused second line ends the picking until a reset";
    scene.RightClick(kEmpty);
    EXPECT_EQ(cmd->GetNumPickedPoint(), 0);
    EXPECT_EQ(scene.Filter(), 8);

    scene.Click(edges.topFront);
    scene.Move(edges.bottomBack);
    scene.Click(edges.bottomBack);
    ASSERT_EQ(cmd->GetNumPickedPoint(), 2);
    scene.Move(kEmpty);
    scene.Click(kEmpty);
    const std::vector<Mox_PMI*> pmis = scene.Pmis();
    ASSERT_EQ(pmis.size(), 1u);
    EXPECT_EQ(pmis[0]->GetType(), MoxPMIMeasureLineLine);
    EXPECT_EQ(pmis[0]->GetPMISource(), MoxPMIFromViewer);
    EXPECT_EQ(ValueText(pmis[0]), L"5.66") << "the box's diagonal across two faces";
    EXPECT_EQ(pmis[0]->GetNode()->GetNodeConnectorNum(), 2u);
    EXPECT_EQ(cmd->GetNumPickedPoint(), 0);
    EXPECT_EQ(scene.Filter(), 8);
    scene.SavePicture("markup-line-to-line.png");
    koltatest::ProcessPendingEvents();
    ASSERT_EQ(scene.frame().notifies.size(), 1u);
    EXPECT_EQ(scene.frame().notifies[0].code, CMDN_PMI_CREATED);
    EXPECT_EQ(scene.frame().notifies[0].idFrom, pmis[0]->GetNode()->GetID());
}

TEST(PointToLineMeasure, SnapsThePointAndRefusesPointsOnTheLine) {
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    CBaseCmdObj* cmd = scene.Start(24712);
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(scene.Filter(), 24);
    EXPECT_TRUE(scene.SawStatus(L"请选择直线"));
    const Edges edges(scene);

    scene.Click(scene.PixelOf(SbVec3f(0.5f, 0.5f, h)));
    EXPECT_EQ(cmd->GetNumPickedPoint(), 0) << "a face is no line";
    scene.Click(edges.topFront);
    ASSERT_EQ(cmd->GetNumPickedPoint(), 1);
    // A point of the top face 0.05 from the line.
    scene.Click(scene.PixelOf(SbVec3f(0.4f, -h + 0.05f, h)));
    EXPECT_EQ(cmd->GetNumPickedPoint(), 1);
    EXPECT_TRUE(scene.SawStatus(L"点在线上，不能创建点线距离！"));

    // Near the lower end of the upright at x = y = ... (h, -h): it snaps to (h, -h, -h).
    const SbVec2s nearEnd = scene.BesideEdge(SbVec3f(h, -h, -h + 0.05f));
    scene.Move(nearEnd);
    scene.Click(nearEnd);
    ASSERT_EQ(cmd->GetNumPickedPoint(), 2);
    EXPECT_EQ(scene.Filter(), 0);
    EXPECT_TRUE(scene.SawStatus(L"请选择目标点"));
    scene.Move(kEmpty);
    scene.Click(kEmpty);
    const std::vector<Mox_PMI*> pmis = scene.Pmis();
    ASSERT_EQ(pmis.size(), 1u);
    EXPECT_EQ(pmis[0]->GetType(), MoxPMIMeasurePointLine);
    EXPECT_EQ(ValueText(pmis[0]), L"4.00");
    Mox_Node* node = pmis[0]->GetNode();
    ASSERT_EQ(node->GetNodeConnectorNum(), 2u);
    const SubEntity snapped = node->GetNodeConnectorByIndex(1)->GetSubEntity().at(0);
    EXPECT_FLOAT_EQ(snapped.point.x, h);
    EXPECT_FLOAT_EQ(snapped.point.y, -h);
    EXPECT_FLOAT_EQ(snapped.point.z, -h);
    EXPECT_EQ(cmd->GetNumPickedPoint(), 0);
    EXPECT_EQ(scene.Filter(), 24);
    scene.SavePicture("markup-point-to-line.png");
}

}  // namespace
