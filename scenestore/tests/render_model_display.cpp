// Drawing of the clip-plane quad (late, and not cut by the clip planes it stands for), of the
// section depth symbol and of the section cap square, checked by pixel probes; the images go
// to <build>/test-images.

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/nodes/SoClipPlane.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include "RenderTest.h"
#include "SceneTestKits.h"
#include "core/SoFilledHighlightRenderAction.h"
#include "doc/SoKAF_ClipDepthKit.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "geometry/SoCapPlaneKit.h"
#include "support/CoinFixtures.h"
#include "support/HighlightFixtures.h"

namespace {

constexpr int kSize = 300;  // pixels; the cameras show 30 units, 10 pixels a unit
const SbColor kBlack(0, 0, 0);
const SbColor kRed(1, 0, 0);

// Image point of a point in the plane z = 0 for the cameras below (origin at the centre).
QPoint At(float x, float y) {
    return QPoint(kSize / 2 + int(x * 10), kSize / 2 - int(y * 10));
}

SoOrthographicCamera* LookingDown() {
    auto* camera = new SoOrthographicCamera;
    camera->position = SbVec3f(0, 0, 20);
    camera->height = 30;
    camera->nearDistance = 1;
    camera->farDistance = 40;
    return camera;
}

SbColor ColorAt(const QImage& image, const QPoint& p) {
    const QColor c = image.pixelColor(p);
    return SbColor(float(c.redF()), float(c.greenF()), float(c.blueF()));
}

// A user clip plane z = 0 over the box of half size 10: its quad spans -12.5 to 12.5.
SoKAF_ModelDisplay* ClipQuad(const MOX_RGBA32& colour) {
    auto* kit = new SoKAF_ModelDisplay;
    kit->viewTypeEm = SoKAF_ModelDisplay::VIEW_USAGE_USER_CLIPPLANE;
    kit->createClipPlane(SbBox3f(-10, -10, -10, 10, 10, 10), SbVec3f(0, 0, 0), SbVec3f(0, 0, 1), 0.0f,
                         colour);
    return kit;
}

class ModelDisplayRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!rendertest::InitOffscreenRendering()) return;
        InitSceneForTests();
    }
    void SetUp() override {
        if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    }
    void TearDown() override {
        for (SoNode* node : kept) node->unref();
    }
    SoSeparator* Root(SoNode* content, SoCamera* camera) {
        SoSeparator* root = rendertest::MakeViewRoot(content, camera);
        root->ref();
        kept.push_back(root);
        return root;
    }
    std::vector<SoNode*> kept;
};

TEST_F(ModelDisplayRenderTest, QuadIsDrawnLateAndNotCutByTheClipPlanes) {
    // A clip plane keeps x >= 0: the red cube behind the quad loses its left half.
    SoKAF_ModelDisplay* kit = ClipQuad(MOX_RGBA32{0, 1, 0, 1});
    auto* content = new SoSeparator;
    auto* cut = new SoClipPlane;
    cut->plane = SbPlane(SbVec3f(1, 0, 0), 0.0f);
    content->addChild(cut);
    content->addChild(fixtures::ColouredCube(SbVec3f(0, 0, -5), 8.0f, kRed));
    content->addChild(kit);
    SoSeparator* root = Root(content, LookingDown());

    SoFilledHighlightRenderAction action;
    const QImage image = rendertest::RenderInsideFrame(&action, root, kSize, kSize);
    ASSERT_FALSE(image.isNull());
    rendertest::SavePng(image, "model_display_clip_quad");
    EXPECT_EQ(action.getNumVariableEntPaths(), 1);  // registered for the late pass

    // The quad (x and y from -12.5 to 12.5) is a faint green over the black where the plane
    // cuts everything else away, and tints the cube where the cube remains.
    const SbColor leftOfCube = ColorAt(image, At(-8, 3));
    EXPECT_GT(leftOfCube[1], 0.1f);
    EXPECT_LT(leftOfCube[1], 0.4f);
    EXPECT_LT(leftOfCube[0], 0.05f);
    EXPECT_TRUE(rendertest::IsColor(image, At(-2, 0).x(), At(-2, 0).y(), leftOfCube, 8));  // cube cut away
    const SbColor onCube = ColorAt(image, At(2, 0));
    EXPECT_GT(onCube[0], 0.6f);
    EXPECT_GT(onCube[1], 0.1f);
    EXPECT_TRUE(rendertest::IsColor(image, At(-14, 0).x(), At(-14, 0).y(), kBlack, 4));  // beyond the quad
    const QRect quad = rendertest::ColorBounds(image, leftOfCube, 8);
    EXPECT_NEAR(quad.left(), At(-12.5f, 0).x(), 2);
    EXPECT_NEAR(quad.right(), At(12.5f, 0).x(), 2);

    // The same quad as plain nodes is cut by the plane.
    auto* plain = new SoSeparator;
    plain->addChild(cut);
    for (const char* part : {"indexedFaceMaterial", "indexedFaceShapeHints", "indexedFaceSet"})
        plain->addChild(static_cast<SoNode*>(kit->getPart(part, FALSE)));
    const QImage control = rendertest::Render(Root(plain, LookingDown()), kSize, kSize);
    ASSERT_FALSE(control.isNull());
    rendertest::SavePng(control, "model_display_clip_quad_plain");
    EXPECT_TRUE(rendertest::IsColor(control, At(-8, 3).x(), At(-8, 3).y(), kBlack, 4));
    EXPECT_TRUE(rendertest::IsColor(control, At(8, 3).x(), At(8, 3).y(), leftOfCube, 8));
}

TEST_F(ModelDisplayRenderTest, DepthSymbolShowsLineArrowsAndDistance) {
    auto* depth = new SoKAF_ClipDepthKit;
    depth->serializeClipDepth();
    SbVec3f a(-10, 0, 0), b(10, 0, 0);
    float distance = 20.0f;
    depth->updateData(a, b, distance);
    SoSeparator* root = Root(depth, LookingDown());
    rendertest::RenderSettings grey;
    grey.background = SbColor(0.3f, 0.3f, 0.3f);
    const QImage image = rendertest::Render(root, kSize, kSize, grey);
    ASSERT_FALSE(image.isNull());
    rendertest::SavePng(image, "clip_depth_symbol");

    // The line in the default grey between the ends, the arrows dark (they face away from the
    // light), the label near the middle.
    EXPECT_TRUE(rendertest::IsColor(image, At(-3, 0).x(), At(-3, 0).y(), SbColor(0.8f, 0.8f, 0.8f), 24));
    EXPECT_TRUE(rendertest::IsColor(image, At(-12, 0).x(), At(-12, 0).y(), grey.background, 4));
    for (float x : {-7.5f, 7.5f}) {
        const SbColor arrow = ColorAt(image, At(x, 0.4f));
        EXPECT_LT(arrow[0], 0.2f) << x;
    }
    const int label =
        rendertest::CountColor(image, SbColor(0.8f, 0.8f, 0.8f), 40, QRect(At(-1, 3), At(8, 0.3f)));
    EXPECT_GT(label, 20);

    // Hidden, nothing of it is drawn.
    depth->setVisible(false);
    const QImage hidden = rendertest::Render(root, kSize, kSize, grey);
    EXPECT_EQ(rendertest::CountColor(hidden, grey.background, 4), kSize * kSize);
}

TEST_F(ModelDisplayRenderTest, CapSquareLiesInItsPlane) {
    // The plane z = 0 with its normal down: the cap faces up, towards camera and light.
    auto* cap = new SoCapPlaneKit(SbPlane(SbVec3f(0, 0, -1), 0.0f), 5.0f);
    SoSeparator* root = Root(cap, LookingDown());
    const QImage image = rendertest::Render(root, kSize, kSize);
    ASSERT_FALSE(image.isNull());
    rendertest::SavePng(image, "cap_plane_square");
    const SbColor centre = ColorAt(image, At(0, 0));
    EXPECT_GT(centre[0], 0.2f);
    EXPECT_NEAR(centre[0], centre[1], 0.02f);
    EXPECT_NEAR(centre[1], centre[2], 0.02f);
    const QRect square = rendertest::ColorBounds(image, centre, 6);
    EXPECT_NEAR(square.left(), At(-5, 0).x(), 2);
    EXPECT_NEAR(square.right(), At(5, 0).x(), 2);
    EXPECT_NEAR(square.top(), At(0, 5).y(), 2);
    EXPECT_NEAR(square.bottom(), At(0, -5).y(), 2);
    EXPECT_TRUE(rendertest::IsColor(image, At(6, 6).x(), At(6, 6).y(), kBlack, 4));
}

TEST_F(ModelDisplayRenderTest, SelectedQuadTintsLightlyAndIsNeverOutlined) {
    SoKAF_ModelDisplay* kit = ClipQuad(MOX_RGBA32{0, 0, 1, 1});
    auto* selection = new TestHighlightSelection;
    selection->addChild(kit);
    SoSeparator* root = Root(selection, LookingDown());

    // Selected: the selection colour at the quad's own 80 % transparency, not the usual 40 %.
    selection->select(kit);
    SoFilledHighlightRenderAction action;
    QImage image = rendertest::RenderInsideFrame(&action, root, kSize, kSize);
    ASSERT_FALSE(image.isNull());
    rendertest::SavePng(image, "model_display_clip_quad_selected");
    const SbColor tinted = ColorAt(image, At(-5, 5));
    EXPECT_GT(tinted[0], 0.12f);
    EXPECT_LT(tinted[0], 0.3f);
    EXPECT_GT(tinted[2], 0.08f);
    selection->deselectAll();

    // Pre-highlighted: no outline pass reaches the quad.
    selection->highlightChild(0);
    image = rendertest::RenderInsideFrame(&action, root, kSize, kSize);
    ASSERT_FALSE(image.isNull());
    rendertest::SavePng(image, "model_display_clip_quad_prehighlighted");
    EXPECT_EQ(rendertest::CountColor(image, SbColor(0, 1, 0), 40), 0);
    // The quad itself is drawn under the screen-door fill.
    float blue = 0;
    for (int dx = 0; dx < 10; ++dx)
        for (int dy = 0; dy < 10; ++dy) blue += ColorAt(image, At(-5, 5) + QPoint(dx, dy))[2];
    EXPECT_GT(blue / 100, 0.05f);
    selection->highlighted.truncate(0);
}

}  // namespace
