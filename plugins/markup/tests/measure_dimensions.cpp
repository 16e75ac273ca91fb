// The dimension commands on the box and on the plate with circles, run by the command manager from
// the loaded plug-in: diameter, radius and arc length of a circle, the angle between two edges
// with its refusals, and the length of an edge.
#include <Inventor/SoPickedPoint.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "CBaseCmdObj.h"
#include "CCommandMgr.h"
#include "MeasureCmdCommon.h"
#include "MessageIds.h"
#include "Mox_ComText.h"
#include "Mox_Envelope.h"
#include "Mox_Leader.h"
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

// The same plate drawn 1 mm and 100 mm long: in the same view, a diameter and an arc length read
// alike, their arrowheads and the text's distance from the circle the same in pixels.
TEST(CircleDimensions, ReadAlikeOnASmallAndALargePart) {
    struct Case {
        UINT id;
        const HoleCircle& circle;
        const char* name;
    } cases[] = {{24707, kCircleA, "diameter"}, {24710, kArcE, "arc-length"}};
    for (const Case& c : cases) {
        struct Seen {
            float arrow = 0;  // terminator length, pixels
            float text = 0;   // text anchor from the circle's centre, pixels
        } seen[2];
        const float scales[2] = {1.0f / 12, 100.0f / 12};
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(testing::Message() << c.name << " at scale " << scales[k]);
            MeasureScene scene(MeasureModel::Holes, scales[k]);
            ASSERT_TRUE(scene.ok());
            const HoleCircle circle = c.circle.Scaled(scales[k]);
            CBaseCmdObj* cmd = scene.Start(c.id);
            ASSERT_NE(cmd, nullptr);
            const SbVec2s on = scene.PixelOf(circle.At(c.circle.sweep < 360 ? 60 : 250));
            scene.Move(on);
            scene.Click(on);
            ASSERT_EQ(cmd->GetNumPickedPoint(), 1);
            const SbVec2s centre = scene.PixelOf(circle.centre);
            const SbVec2s textAt(short(centre[0] + 40), short(centre[1] + 70));
            const std::size_t before = scene.Pmis().size();
            scene.Move(textAt);
            scene.Click(textAt);
            ASSERT_EQ(scene.Pmis().size(), before + 1);
            Mox_PMI* pmi = scene.Pmis().back();
            // Model units to pixels at the circle.
            const SbVec2s a = scene.PixelOf(circle.At(0)), b = scene.PixelOf(circle.At(180));
            const float pixelsPerUnit =
                std::hypot(float(a[0] - b[0]), float(a[1] - b[1])) / (2 * circle.radius);
            ASSERT_GT(pixelsPerUnit, 0);
            bool terminator = false;
            for (Mox_Leader* leader : pmi->GetLeaders()) {
                MoxTermTypeEnum type = 0;
                float length = 0, width = 0;
                MOX_PNT32 point{};
                MOX_DIR32 direction{};
                leader->GetTerminator(type, length, width, point, direction);
                if (type == 0) continue;
                terminator = true;
                seen[k].arrow = length * pixelsPerUnit;
                EXPECT_NEAR(width / length, 1.0f / 3, 0.01f);
            }
            EXPECT_TRUE(terminator);
            ASSERT_FALSE(pmi->GetComText().empty());
            ASSERT_FALSE(pmi->GetComText().front()->GetTexts().empty());
            const Mox_Text* text = pmi->GetComText().front()->GetTexts().front();
            float charWidth = 0, charHeight = 0;
            text->GetCharWidthHeight(charWidth, charHeight);
            EXPECT_NEAR(charHeight, float(MeasureTextHeight(scene.doc()->getKAFState())), 1e-3f)
                << "texts keep their height in pixels";
            const MOX_PNT32 inner = text->GetInnerLoc();
            SbVec3f world;
            SoKAF_FdtKit::planeToMatrix(pmi->GetDefPlane().m)
                .multVecMatrix(SbVec3f(inner.x, inner.y, inner.z), world);
            const SbVec2s shown = scene.PixelOf(world);
            seen[k].text = std::hypot(float(shown[0] - centre[0]), float(shown[1] - centre[1]));
            scene.SavePicture(
                (std::string("markup-") + c.name + (k == 0 ? "-1mm.png" : "-100mm.png")).c_str());
        }
        SCOPED_TRACE(c.name);
        EXPECT_GT(seen[0].arrow, 8);
        EXPECT_LT(seen[0].arrow, 40);
        EXPECT_NEAR(seen[0].arrow, seen[1].arrow, seen[1].arrow * 0.1f);
        EXPECT_LT(seen[0].text, 200) << "the value beside the circle";
        EXPECT_NEAR(seen[0].text, seen[1].text, std::max(8.0f, seen[1].text * 0.15f));
    }
}

// A picked edge that is no circle says so, and keeps saying it while the pointer stays on it;
// moved away, the pointer hears the first tip again.
TEST(CircleDimensions, AStraightLineIsNoCircle) {
    const wchar_t* const notCircle = L"拾取的边不是圆或圆弧，请选择圆、圆弧";
    for (const UINT id : {24707u, 24708u}) {
        SCOPED_TRACE(id);
        MeasureScene scene;
        ASSERT_TRUE(scene.ok());
        CBaseCmdObj* cmd = scene.Start(id);
        ASSERT_NE(cmd, nullptr);
        scene.frame().statusTexts.clear();
        const SbVec2s onEdge = scene.PixelOf(SbVec3f(0, -h, h));  // the faces beside it are hit too
        scene.Click(onEdge);
        EXPECT_EQ(cmd->GetNumPickedPoint(), 0);
        EXPECT_EQ(scene.LastStatus(), notCircle);
        scene.Move(SbVec2s(short(onEdge[0] + 2), onEdge[1]));
        EXPECT_EQ(scene.LastStatus(), notCircle) << "still on the refused edge";
        scene.Move(scene.PixelOf(SbVec3f(-h, 0.3f, h)));  // another edge
        EXPECT_EQ(scene.LastStatus(), L"请选择圆、圆弧");
        scene.Move(onEdge);
        EXPECT_EQ(scene.LastStatus(), L"请选择圆、圆弧") << "a refusal is told once it was left";
    }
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
