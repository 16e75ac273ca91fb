// A dimension's leaders on screen: filled arrow heads lying flat in the annotation plane and the
// lines stopping at the text box.
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoText2.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include "Mox_Leader.h"
#include "Mox_PMI.h"
#include "Mox_PolyLine.h"
#include "RenderTest.h"
#include "SceneTestKits.h"
#include "pmi/SoKAF_LeaderKit.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr float kUnitsHigh = 40;  // the camera shows 40 units over 240 pixels: 6 pixels a unit
const SbColor kRed(1, 0, 0);
const SbColor kGreen(0, 1, 0);

Mox_Leader* Half(MOX_PNT32 tip, MOX_PNT32 end, MOX_DIR32 dir) {
    auto* leader = new Mox_Leader;
    leader->SetLeaderType(MoxLeaderLinear);
    leader->SetTerminator(4, 6, 3, tip, dir);
    auto* line = new Mox_PolyLine;
    line->SetPoints({tip, end});
    leader->AddCurve(line);
    return leader;
}

// The image pixel of a point of the annotation plane.
QPoint Pixel(float x, float y) {
    const float perUnit = kHeight / kUnitsHigh;
    return QPoint(int(kWidth / 2 + (x - 20) * perUnit), int(kHeight / 2 - y * perUnit));
}

TEST(LeaderRender, ArrowsLieFlatAndLinesStopAtTheTextBox) {
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    InitSceneForTests();
    std::vector<Mox_Leader*> leaders{Half({0, 0, 0}, {20, 0, 0}, {1, 0, 0}),
                                     Half({40, 0, 0}, {20, 0, 0}, {-1, 0, 0})};
    Mox_PMI pmi(nullptr);
    auto* kit = new SoKAF_LeaderKit;
    ASSERT_EQ(kit->initData(leaders, MOX_BOX32{{15, -3, 0}, {25, 3, 0}}, &pmi), 1);

    auto* content = new SoSeparator;
    auto* flat = new SoLightModel;
    flat->model = SoLightModel::BASE_COLOR;
    content->addChild(flat);
    auto* red = new SoBaseColor;
    red->rgb = kRed;
    content->addChild(red);
    content->addChild(kit);
    // The text box and its text.
    auto* box = new SoSeparator;
    auto* green = new SoBaseColor;
    green->rgb = kGreen;
    box->addChild(green);
    auto* frame = new SoLineSet;
    auto* vp = new SoVertexProperty;
    const SbVec3f corners[5] = {{15, -3, 0}, {25, -3, 0}, {25, 3, 0}, {15, 3, 0}, {15, -3, 0}};
    vp->vertex.setValues(0, 5, corners);
    frame->vertexProperty = vp;
    box->addChild(frame);
    auto* at = new SoTranslation;
    at->translation = SbVec3f(17, -1, 0);
    box->addChild(at);
    auto* text = new SoText2;
    text->string = "40.00";
    box->addChild(text);
    content->addChild(box);

    auto* camera = new SoOrthographicCamera;
    camera->position = SbVec3f(20, 0, 5);  // the plane lies halfway between the near and far planes
    camera->height = kUnitsHigh;
    SoSeparator* root = rendertest::MakeViewRoot(content, camera);
    root->ref();
    const QImage image = rendertest::Render(root, kWidth, kHeight);
    root->unref();
    for (Mox_Leader* l : leaders) delete l;
    ASSERT_FALSE(image.isNull());
    rendertest::SavePng(image, "leader_arrows_text_box");

    auto red_at = [&](float x, float y) {
        const QPoint p = Pixel(x, y);
        return rendertest::IsColor(image, p.x(), p.y(), kRed);
    };
    // Both lines run up to the box.
    EXPECT_TRUE(red_at(10, 0));
    EXPECT_TRUE(red_at(30, 0));
    EXPECT_TRUE(red_at(14.3f, 0));
    // Inside the box nothing of the lines is drawn.
    EXPECT_EQ(rendertest::CountColor(image, kRed, 24, QRect(Pixel(15.6f, 2.5f), Pixel(24.4f, -2.5f))), 0);
    // The arrow heads are filled across the leader: 4.5 units from the tip the head is 2.25 wide.
    for (float x : {4.5f, 35.5f}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(red_at(x, 0.8f));
        EXPECT_TRUE(red_at(x, -0.8f));
        EXPECT_FALSE(red_at(x, 2.0f));
    }
    // The heads are mirror images about the leader: as high above it as below.
    const int above = rendertest::CountColor(image, kRed, 24, QRect(Pixel(0.5f, 3), Pixel(6.5f, 0.4f)));
    const int below = rendertest::CountColor(image, kRed, 24, QRect(Pixel(0.5f, -0.4f), Pixel(6.5f, -3)));
    EXPECT_GT(above, 20);
    EXPECT_NEAR(above, below, 4);
}

}  // namespace
