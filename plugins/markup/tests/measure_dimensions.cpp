// The dimension commands on the box and on the plate with circles, run by the command manager from
// the loaded plug-in: diameter, radius and arc length of a circle, the angle between two edges
// with its refusals, and the length of an edge.
#include <Inventor/SoPickedPoint.h>
#include <gtest/gtest.h>

#include "CBaseCmdObj.h"
#include "CCommandMgr.h"
#include "MessageIds.h"
#include "Mox_ComText.h"
#include "Mox_Envelope.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
#include "Mox_Text.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_MainDoc.h"
#include "pmi/SoKAF_FdtKit.h"
#include "support/MeasureFixture.h"

using namespace markup_test;

namespace {

constexpr float h = kBoxHalf;
const SbVec2s kEmpty(30, 370);

// Places the text of a picked dimension in empty space and stores it; the new PMI or null.
Mox_PMI* PlaceAndStore(MeasureScene& scene) {
    const std::size_t before = scene.Pmis().size();
    scene.Move(kEmpty);
    scene.Click(kEmpty);
    const std::vector<Mox_PMI*> pmis = scene.Pmis();
    return pmis.size() == before + 1 ? pmis.back() : nullptr;
}

float TextHeight(Mox_PMI* pmi) {
    for (Mox_ComText* block : pmi->GetComText())
        for (Mox_Text* text : block->GetTexts()) {
            float width = 0, height = 0;
            text->GetCharWidthHeight(width, height);
            return height;
        }
    return 0;
}

TEST(CircleDimensions, DiameterRadiusAndArcLengthOfAPickedCircle) {
    struct Case {
        UINT id;
        const wchar_t* firstTip;
        MoxPMITypeEnum type;
        const wchar_t* value;  // part of the dimension text
        const HoleCircle& circle;
    } cases[] = {
        {24707, L"请选择圆、圆弧", MoxPMIDiameterDim, L"2.00", kCircleA},
        {24708, L"请选择圆、圆弧", MoxPMIRadiusDim, L"1.00", kCircleA},
        {24710, L"请选择基准对象", MoxPMIArcLengthDim, L"3.14", kArcE},
        {24710, L"请选择基准对象", MoxPMIArcLengthDim, L"6.28",
         kCircleA},  // a closed circle: its whole length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        MeasureScene scene(MeasureModel::Holes);
        ASSERT_TRUE(scene.ok());
        CBaseCmdObj* cmd = scene.Start(c.id);
        ASSERT_NE(cmd, nullptr);
        EXPECT_EQ(scene.Filter(), 8);
        EXPECT_TRUE(scene.SawStatus(c.firstTip));
        const SbVec2s onA = scene.PixelOf(c.circle.At(c.circle.sweep < 360 ? 60 : 250));
        scene.Move(onA);
        scene.Click(onA);
        ASSERT_EQ(cmd->GetNumPickedPoint(), 1);
        EXPECT_TRUE(scene.SawStatus(L"请指定尺寸位置"));
        EXPECT_EQ(scene.Filter(), 0);
        Mox_PMI* pmi = PlaceAndStore(scene);
        ASSERT_NE(pmi, nullptr);
        EXPECT_EQ(pmi->GetType(), c.type);
        EXPECT_EQ(pmi->GetPMISource(), MoxPMIFromViewer);
        EXPECT_NE(ValueText(pmi).find(c.value), std::wstring::npos) << ValueText(pmi);
        EXPECT_EQ(pmi->GetNode()->GetNodeConnectorNum(), 1u);
        EXPECT_EQ(cmd->GetNumPickedPoint(), 0) << "waiting for the next circle";
        EXPECT_EQ(scene.Filter(), 8);
        if (c.type == MoxPMIArcLengthDim) {
            // Without envelope parameters: a grey background and a black frame.
            EXPECT_TRUE(scene.SawStatus(L"长度尺寸创建成功"));
            ASSERT_FALSE(pmi->GetComText().empty());
            const Mox_Envelope* envelope = pmi->GetComText().front()->GetEnvelope();
            ASSERT_NE(envelope, nullptr);
            EXPECT_NEAR(envelope->GetBackgroundColor().r, 192 / 255.0f, 1e-3f);
            EXPECT_NEAR(envelope->GetBackgroundColor().b, 192 / 255.0f, 1e-3f);
            EXPECT_NEAR(envelope->GetFrameColor().r, 0.0f, 1e-6f);
        }
        scene.SavePicture(c.id == 24707          ? "markup-diameter.png"
                          : c.id == 24708        ? "markup-radius.png"
                          : c.circle.sweep < 360 ? "markup-arc-length.png"
                                                 : "markup-circle-length.png");
        koltatest::ProcessPendingEvents();
        ASSERT_EQ(scene.frame().notifies.size(), 1u);
        EXPECT_EQ(scene.frame().notifies[0].code, CMDN_PMI_CREATED);
        EXPECT_EQ(scene.frame().notifies[0].idFrom, pmi->GetNode()->GetID());
        // A right click after a pick clears it; the next pick starts over.
        scene.Click(onA);
        ASSERT_EQ(cmd->GetNumPickedPoint(), 1);
        scene.RightClick(kEmpty);
        EXPECT_EQ(cmd->GetNumPickedPoint(), 0);
        EXPECT_EQ(scene.Filter(), 8);
    }
}

TEST(CircleDimensions, AStraightLineIsNoCircle) {
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    CBaseCmdObj* cmd = scene.Start(24707);
    ASSERT_NE(cmd, nullptr);
    scene.frame().statusTexts.clear();
    scene.Click(scene.PixelOf(SbVec3f(0, -h, h)));  // on the edge, the faces beside it hit too
    EXPECT_EQ(cmd->GetNumPickedPoint(), 0);
    EXPECT_EQ(scene.LastStatus(), L"请选择圆、圆弧");
}

TEST(AngleDimension, MeetingEdgesAndTheRefusals) {
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    CBaseCmdObj* cmd = scene.Start(24709);
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(scene.Filter(), 8);
    EXPECT_TRUE(scene.SawStatus(L"请选择基准对象1（直线）"));
    // On the drawn edges, where the faces beside them are hit too.
    const SbVec2s topFront = scene.PixelOf(SbVec3f(0, -h, h));           // along x at y = -h, z = h
    const SbVec2s topLeft = scene.PixelOf(SbVec3f(-h, 0.3f, h));         // along y, meets it at a corner
    const SbVec2s bottomBack = scene.BesideEdge(SbVec3f(0, h, -h));      // parallel to the first
    const SbVec2s bottomRight = scene.BesideEdge(SbVec3f(h, 0.3f, -h));  // skew to the first

    scene.Click(kEmpty);
    EXPECT_EQ(cmd->GetNumPickedPoint(), 0) << "clicks do nothing before two lines";
    scene.Click(topFront);
    ASSERT_EQ(cmd->GetNumPickedPoint(), 1);
    scene.Click(topFront);
    EXPECT_EQ(cmd->GetNumPickedPoint(), 1) << "the same line is dropped";
    scene.Click(bottomBack);
    EXPECT_EQ(cmd->GetNumPickedPoint(), 1);
    EXPECT_TRUE(scene.SawStatus(L"无法在平行线上定义角度尺寸"));
    scene.Click(bottomRight);
    EXPECT_EQ(cmd->GetNumPickedPoint(), 1);
    EXPECT_TRUE(scene.SawStatus(L"两线异面"));
    EXPECT_EQ(scene.Filter(), 8);
    scene.Move(topLeft);
    scene.Click(topLeft);
    ASSERT_EQ(cmd->GetNumPickedPoint(), 2);

    // The text inside the corner's right angle, on the top face.
    const SbVec2s inside = scene.PixelOf(SbVec3f(-h + 1.2f, -h + 1.2f, h));
    scene.Move(inside);
    scene.Click(inside);
    const std::vector<Mox_PMI*> pmis = scene.Pmis();
    ASSERT_EQ(pmis.size(), 1u);
    EXPECT_EQ(pmis[0]->GetType(), MoxPMIAngularDim);
    EXPECT_NE(ValueText(pmis[0]).find(L"90"), std::wstring::npos) << ValueText(pmis[0]);
    EXPECT_EQ(pmis[0]->GetNode()->GetNodeConnectorNum(), 2u);
    EXPECT_EQ(cmd->GetNumPickedPoint(), 0);
    scene.SavePicture("markup-angle.png");
}

TEST(AngleDimension, ACircleIsNoLine) {
    MeasureScene scene(MeasureModel::Holes);
    ASSERT_TRUE(scene.ok());
    CBaseCmdObj* cmd = scene.Start(24709);
    ASSERT_NE(cmd, nullptr);
    scene.Click(scene.PixelOf(kCircleA.At(250)));
    EXPECT_EQ(cmd->GetNumPickedPoint(), 0);
    EXPECT_TRUE(scene.SawStatus(L"请选择直线"));
}

TEST(LengthDimension, PreviewsOnHoverAndStoresWithTheLeastTextHeight) {
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    scene.doc()->getKAFState()->getFontConfig().size = 3.5;
    CBaseCmdObj* cmd = scene.Start(24730);
    ASSERT_NE(cmd, nullptr);
    EXPECT_TRUE(scene.SawStatus(L"请选择直线"));
    const SbVec2s edge = scene.BesideEdge(SbVec3f(0, -h, h));
    scene.Move(edge);
    SoKAF_FdtKit* preview = scene.PreviewKit();
    ASSERT_NE(preview, nullptr);
    EXPECT_GT(preview->getNumMarker(), 0) << "the hovered line is marked with its dimension";
    scene.Click(edge);
    ASSERT_EQ(cmd->GetNumPickedPoint(), 1);
    EXPECT_EQ(scene.Filter(), 0);
    Mox_PMI* pmi = PlaceAndStore(scene);
    ASSERT_NE(pmi, nullptr);
    EXPECT_EQ(pmi->GetType(), MoxPMILengthDim);
    EXPECT_EQ(ValueText(pmi), L"4.00");
    EXPECT_FLOAT_EQ(TextHeight(pmi), 14.0f);
    EXPECT_TRUE(scene.SawStatus(L"长度尺寸创建成功"));
    EXPECT_EQ(pmi->GetNode()->GetNodeConnectorNum(), 1u);
    EXPECT_EQ(scene.Filter(), 8);
}

}  // namespace
