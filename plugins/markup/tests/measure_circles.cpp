// The axis-to-axis and centre-to-centre measures on a plate with two parallel holes, run by the
// command manager from the loaded plug-in: the refused pairs and the two distances.
#include <Inventor/SoPickedPoint.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "CBaseCmdObj.h"
#include "CCommandMgr.h"
#include "MessageIds.h"
#include "Mox_ComText.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
#include "Mox_Text.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/MeasureFixture.h"

using namespace markup_test;

namespace {

const SbVec2s kEmpty(30, 370);

struct Case {
    UINT id;
    MoxPMITypeEnum type;
    const wchar_t* value;
};

TEST(CircleMeasures, RefuseConcentricAndTiltedCirclesAndMeasureTheHoles) {
    // Axis to axis: the axes lie 6 apart; centre to centre: the centres also differ by 2 in height.
    for (const Case& c :
         {Case{24727, MoxPMIMeasureAxisAxis, L"6.00"}, Case{24728, MoxPMIMeasureCenterCenter, L"6.32"}}) {
        SCOPED_TRACE(c.id);
        MeasureScene scene(MeasureModel::Holes);
        ASSERT_TRUE(scene.ok());
        CBaseCmdObj* cmd = scene.Start(c.id);
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(scene.Filter(), 8);
        EXPECT_TRUE(scene.SawStatus(L"请输入圆弧1："));

        scene.Click(scene.PixelOf(SbVec3f(1, -3, 0)));
        EXPECT_EQ(cmd->GetNumPickedPoint(), 0) << "the plate is no circle";
        scene.Click(scene.PixelOf(kCircleA.At(270)));
        ASSERT_EQ(cmd->GetNumPickedPoint(), 1);
        scene.Click(scene.PixelOf(kCircleC.At(270)));
        EXPECT_EQ(cmd->GetNumPickedPoint(), 1) << "the same centre";
        EXPECT_EQ(cmd->GetNumPickedPoint(), 1);
        if (c.id == 24727) {
            scene.Click(scene.PixelOf(kCircleD.At(90)));
            EXPECT_EQ(cmd->GetNumPickedPoint(), 1) << "axes not parallel";
        }
        EXPECT_TRUE(scene.SawStatus(L"请输入圆弧2：") || c.id == 24728);
        scene.Move(scene.PixelOf(kCircleB.At(270)));
        scene.Click(scene.PixelOf(kCircleB.At(270)));
        ASSERT_EQ(cmd->GetNumPickedPoint(), 2);
        EXPECT_EQ(scene.Filter(), 0);
        EXPECT_TRUE(scene.SawStatus(L"请输入圆弧2："));

        scene.Move(kEmpty);
        scene.Click(kEmpty);
        const std::vector<Mox_PMI*> pmis = scene.Pmis();
        ASSERT_EQ(pmis.size(), 1u);
        EXPECT_EQ(pmis[0]->GetType(), c.type);
        EXPECT_EQ(pmis[0]->GetPMISource(), MoxPMIFromViewer);
        EXPECT_EQ(ValueText(pmis[0]), c.value);
        EXPECT_EQ(pmis[0]->GetNode()->GetNodeConnectorNum(), 2u);
        EXPECT_EQ(cmd->GetNumPickedPoint(), 0);
        EXPECT_EQ(scene.Filter(), 8);
        scene.SavePicture(c.id == 24727 ? "markup-axis-to-axis.png" : "markup-centre-to-centre.png");
        koltatest::ProcessPendingEvents();
        ASSERT_EQ(scene.frame().notifies.size(), 1u);
        EXPECT_EQ(scene.frame().notifies[0].code, CMDN_PMI_CREATED);

        // A right click between picks starts over; ending the command takes its markers away.
        scene.Click(scene.PixelOf(kCircleA.At(270)));
        scene.RightClick(kEmpty);
        EXPECT_EQ(cmd->GetNumPickedPoint(), 0);
        const int markers = scene.doc()->getNumMarker();
        EXPECT_EQ(markers, 2);
        scene.manager().TerminateAllCommand();
        EXPECT_EQ(scene.doc()->getNumMarker(), 0);
    }
}

}  // namespace
