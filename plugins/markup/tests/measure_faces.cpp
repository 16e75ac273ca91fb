// The face measures on the plate model, run by the command manager from the loaded plug-in: the
// faces, lines and points they refuse with their messages, and the distances they store.
#include <Inventor/SoPickedPoint.h>
#include <gtest/gtest.h>

#include "CBaseCmdObj.h"
#include "CCommandMgr.h"
#include "MessageIds.h"
#include "Mox_Node.h"
#include "Mox_NodeConnector.h"
#include "Mox_PMI.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/MeasureFixture.h"

using namespace markup_test;

namespace {

const SbVec2s kEmpty(30, 370);
const SbVec3f kOnPlate(-4.5f, -3.2f, 0);

Mox_PMI* PlaceAndStore(MeasureScene& scene) {
    const std::size_t before = scene.Pmis().size();
    scene.Move(kEmpty);
    scene.Click(kEmpty);
    const std::vector<Mox_PMI*> pmis = scene.Pmis();
    return pmis.size() == before + 1 ? pmis.back() : nullptr;
}

SbVec3f Middle(const SbVec3f line[2]) {
    return (line[0] + line[1]) * 0.5f;
}

TEST(FaceToFaceMeasure, RefusesCurvedTiltedAndCoplanarFaces) {
    MeasureScene scene(MeasureModel::Holes);
    ASSERT_TRUE(scene.ok());
    CBaseCmdObj* cmd = scene.Start(24726);
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(scene.Filter(), 16);
    EXPECT_TRUE(scene.SawStatus(L"请输入测量面1："));

    scene.Click(scene.PixelOf(SbVec3f(8, 0, 0)));
    EXPECT_EQ(cmd->GetNumPickedPoint(), 0);
    EXPECT_TRUE(scene.SawStatus(L"请选择平面！")) << "a cylinder is no plane";
    scene.Click(scene.PixelOf(kOnPlate));
    ASSERT_EQ(cmd->GetNumPickedPoint(), 1);
    scene.Click(scene.PixelOf(SbVec3f(-8, 0, 1.5f)));
    EXPECT_EQ(cmd->GetNumPickedPoint(), 1);
    EXPECT_TRUE(scene.SawStatus(L"面面不平行，请重新输入！"));
    scene.Click(scene.PixelOf(SbVec3f(0, -6, 0)));
    EXPECT_EQ(cmd->GetNumPickedPoint(), 1);
    EXPECT_TRUE(scene.SawStatus(L"两面共面！"));
    scene.Click(scene.PixelOf(SbVec3f(0, 6, 3)));
    ASSERT_EQ(cmd->GetNumPickedPoint(), 2);
    EXPECT_TRUE(scene.SawStatus(L"请输入测量面2："));
    EXPECT_EQ(scene.Filter(), 0);

    Mox_PMI* pmi = PlaceAndStore(scene);
    ASSERT_NE(pmi, nullptr);
    EXPECT_EQ(pmi->GetType(), MoxPMIMeasureFaceFace);
    EXPECT_EQ(ValueText(pmi), L"3.00");
    EXPECT_EQ(pmi->GetNode()->GetNodeConnectorNum(), 2u);
    EXPECT_EQ(cmd->GetNumPickedPoint(), 0);
    EXPECT_EQ(scene.Filter(), 16);
    scene.SavePicture("markup-face-to-face.png");
    koltatest::ProcessPendingEvents();
    ASSERT_EQ(scene.frame().notifies.size(), 1u);
    EXPECT_EQ(scene.frame().notifies[0].code, CMDN_PMI_CREATED);
}

TEST(LineToFaceMeasure, RefusesLinesThatAreNotParallelOrLieInTheFace) {
    MeasureScene scene(MeasureModel::Holes);
    ASSERT_TRUE(scene.ok());
    CBaseCmdObj* cmd = scene.Start(24731);
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(scene.Filter(), 24);
    scene.Click(scene.PixelOf(kOnPlate));
    ASSERT_EQ(cmd->GetNumPickedPoint(), 1);
    EXPECT_TRUE(scene.SawStatus(L"请输入测量面："));

    scene.Click(scene.PixelOf(Middle(kLineUpright)));
    EXPECT_EQ(cmd->GetNumPickedPoint(), 1);
    EXPECT_TRUE(scene.SawStatus(L"线面不平行，请重新输入！"));
    EXPECT_EQ(scene.LastStatus(), L"请选择目标线");
    scene.Click(scene.PixelOf(SbVec3f(2, -4, 0)));
    EXPECT_EQ(cmd->GetNumPickedPoint(), 1);
    EXPECT_TRUE(scene.SawStatus(L"面上线，请重新选择目标直线"));
    scene.Click(scene.PixelOf(SbVec3f(2, 5, 3)));
    ASSERT_EQ(cmd->GetNumPickedPoint(), 2);
    EXPECT_EQ(scene.Filter(), 0);

    Mox_PMI* pmi = PlaceAndStore(scene);
    ASSERT_NE(pmi, nullptr);
    EXPECT_EQ(pmi->GetType(), MoxPMIMeasureLineFace);
    EXPECT_EQ(ValueText(pmi), L"3.00");
    EXPECT_EQ(pmi->GetNode()->GetNodeConnectorNum(), 2u);
    EXPECT_EQ(scene.Filter(), 24);
    scene.SavePicture("markup-line-to-face.png");
}

TEST(PointToFaceMeasure, RefusesPointsInTheFaceAndMeasuresToTheSnappedPoint) {
    MeasureScene scene(MeasureModel::Holes);
    ASSERT_TRUE(scene.ok());
    scene.doc()->getKAFState()->getFontConfig().size = 3.5;
    scene.SetPickRadius(2);
    CBaseCmdObj* cmd = scene.Start(24725);
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(scene.Filter(), 24);
    EXPECT_TRUE(scene.SawStatus(L"请输入测量面："));
    scene.Click(scene.PixelOf(kOnPlate));
    ASSERT_EQ(cmd->GetNumPickedPoint(), 1);
    scene.Click(scene.PixelOf(SbVec3f(0, -6, 0)));  // face 102, in the plate's plane
    EXPECT_EQ(cmd->GetNumPickedPoint(), 1);
    EXPECT_TRUE(scene.SawStatus(L"输入平面与测量点在同一平面！"));

    // On circle A a little past its 0 degree point: the measurement ends at that point.
    const SbVec2s nearFeature = scene.PixelOf(kCircleA.At(3));
    scene.Move(nearFeature);
    EXPECT_EQ(scene.LastStatus(), L"请输入测量点：");
    scene.Click(nearFeature);
    ASSERT_EQ(cmd->GetNumPickedPoint(), 2);
    Mox_PMI* pmi = PlaceAndStore(scene);
    ASSERT_NE(pmi, nullptr);
    EXPECT_EQ(pmi->GetType(), MoxPMIMeasurePointFace);
    EXPECT_EQ(ValueText(pmi), L"0.5");
    Mox_Node* node = pmi->GetNode();
    ASSERT_EQ(node->GetNodeConnectorNum(), 2u);
    const SubEntity snapped = node->GetNodeConnectorByIndex(1)->GetSubEntity().at(0);
    const SbVec3f feature = kCircleA.At(0);
    EXPECT_NEAR(snapped.point.x, feature[0], 1e-5f);
    EXPECT_NEAR(snapped.point.y, feature[1], 1e-5f);
    EXPECT_NEAR(snapped.point.z, feature[2], 1e-5f);
    EXPECT_EQ(scene.LastStatus(), L"请输入测量面：");
    EXPECT_EQ(scene.Filter(), 24);
    scene.SavePicture("markup-point-to-face.png");

    // Ending the command clears the selection and takes both markers away.
    EXPECT_EQ(scene.doc()->getNumMarker(), 2);
    scene.manager().TerminateAllCommand();
    EXPECT_EQ(scene.doc()->getNumMarker(), 0);
    EXPECT_EQ(scene.doc()->getNumSelected(), 0);
}

}  // namespace
