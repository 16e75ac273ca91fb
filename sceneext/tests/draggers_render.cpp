// Drawing of the draggers, the pack kits and the viewer-facing transform, offscreen under Xvfb:
// pixel probes, and the images written to <build>/test-images for a person to look at.
#include <Inventor/SoDB.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/draggers/SoTranslate1Dragger.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoRotation.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/sensors/SoFieldSensor.h>
#include <Inventor/sensors/SoNodeSensor.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "RenderTest.h"
#include "SoCenterballDragger2.h"
#include "SoCuttingPlaneDragger.h"
#include "SoDraggerPackKit.h"
#include "SoPinDraggerPackKit.h"
#include "SoRotateCylindricalDraggerExt.h"
#include "SoTabPlaneDraggerExt.h"
#include "SoTransformExt.h"
#include "SoTranslate1DraggerExt.h"
#include "support/DraggerScenes.h"

namespace {

const SbColor kBlue(0.0f, 0.0f, 1.0f);
const SbColor kRed(1.0f, 0.0f, 0.0f);
const SbColor kBlack(0.0f, 0.0f, 0.0f);

class DraggerRender : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
        dragtest::InitTypes();
    }
};

QImage RenderRoot(SoSeparator* root, int width, int height, SoGLRenderAction* action = nullptr) {
    root->ref();
    rendertest::RenderSettings settings;
    settings.action = action;
    QImage image = rendertest::Render(root, width, height, settings);
    root->unrefNoDelete();
    return image;
}

// Pixels of the image that are neither the background nor the colour of the hiding part.
int DraggerPixels(const QImage& image, const SbColor& hiding) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!rendertest::IsColor(image, x, y, hiding, 12) &&
                !rendertest::IsColor(image, x, y, kBlack, 12))
                ++count;
    return count;
}

struct DraggerCase {
    const char* name;
    std::function<SoDragger*()> make;
    bool inFront;
};

const DraggerCase kDraggers[] = {
    {"centerball2", [] { return static_cast<SoDragger*>(new SoCenterballDragger2); }, true},
    {"translate1ext", [] { return static_cast<SoDragger*>(new SoTranslate1DraggerExt); }, true},
    {"rotatecylindricalext", [] { return static_cast<SoDragger*>(new SoRotateCylindricalDraggerExt); }, true},
    {"tabplaneext", [] { return static_cast<SoDragger*>(new SoTabPlaneDraggerExt); }, true},
    {"cuttingplane", [] { return static_cast<SoDragger*>(new SoCuttingPlaneDragger); }, false},
    {"plain_translate1", [] { return static_cast<SoDragger*>(new SoTranslate1Dragger); }, false},
};

// A dragger seen from an oblique front camera, so that its three axes show.
SoSeparator* ObliqueScene(SoNode* content) {
    auto* camera = dragtest::FrontCamera(6.0f);
    camera->orientation = SbRotation(SbVec3f(1.0f, -1.0f, 0.0f), 0.45f);
    SbVec3f eye;
    camera->orientation.getValue().multVec(SbVec3f(0.0f, 0.0f, 10.0f), eye);
    camera->position = eye;
    return dragtest::Root(camera, content);
}

TEST_F(DraggerRender, DefaultGeometryOfEveryDraggerDraws) {
    for (const DraggerCase& c : kDraggers) {
        SCOPED_TRACE(c.name);
        SoSeparator* root = ObliqueScene(c.make());
        root->ref();
        const QImage image = RenderRoot(root, 200, 200);
        root->unref();
        ASSERT_FALSE(image.isNull());
        rendertest::SavePng(image, std::string("dragger_") + c.name);
        EXPECT_GT(DraggerPixels(image, kBlack), 200);
    }
}

TEST_F(DraggerRender, InFrontDraggersShowThroughAPartBeforeThem) {
    for (const DraggerCase& c : kDraggers) {
        SCOPED_TRACE(c.name);
        auto* content = new SoSeparator;
        content->addChild(c.make());
        // Drawn after the dragger and nearer the eye, covering it whole.
        content->addChild(dragtest::ColouredCube(SbVec3f(0.0f, 0.0f, 4.0f), 4.5f, kBlue));
        SoSeparator* root = dragtest::Root(dragtest::FrontCamera(6.0f), content);
        root->ref();
        const QImage image = RenderRoot(root, 200, 200);
        root->unref();
        ASSERT_FALSE(image.isNull());
        rendertest::SavePng(image, std::string("dragger_behind_part_") + c.name);
        const int shown = DraggerPixels(image, kBlue);
        if (c.inFront)
            EXPECT_GT(shown, 100);
        else
            EXPECT_EQ(shown, 0);
    }
}

TEST_F(DraggerRender, TransparentStripesStayInFrontWhenTransparencyIsSorted) {
    SoGLRenderAction sorted(SbViewportRegion(200, 200));
    sorted.setTransparencyType(SoGLRenderAction::SORTED_OBJECT_BLEND);
    auto* content = new SoSeparator;
    content->addChild(dragtest::ColouredCube(SbVec3f(0.0f, 0.0f, 4.0f), 4.5f, kBlue));
    content->addChild(new SoCenterballDragger2);
    SoSeparator* root = dragtest::Root(dragtest::FrontCamera(3.0f), content);
    root->ref();
    const QImage image = RenderRoot(root, 200, 200, &sorted);
    root->unref();
    ASSERT_FALSE(image.isNull());
    rendertest::SavePng(image, "dragger_sorted_transparency");
    // Inside the z stripe (a quarter disc facing the camera, +x +y), away from the arrows.
    const QPoint inside = rendertest::FromViewport(image, 100 + 20, 100 + 15);
    EXPECT_FALSE(rendertest::IsColor(image, inside.x(), inside.y(), kBlue, 12));
}

// The screen extent of a red unit square standing in for a dragger's geometry.
// The caller holds a reference to the root.
QRect RedExtent(SoSeparator* root, int width, int height, const std::string& name) {
    const QImage image = RenderRoot(root, width, height);
    if (image.isNull()) return QRect();
    rendertest::SavePng(image, name);
    return rendertest::ColorBounds(image, kRed, 40);
}

SoTranslate1DraggerExt* SquareDragger() {
    auto* dragger = new SoTranslate1DraggerExt;
    dragger->setPart("translator", dragtest::FlatSquare(kRed));
    return dragger;
}

TEST_F(DraggerRender, PackKitKeepsItsPixelSizeForCameraHeightAndWindowShape) {
    struct Case {
        float cameraHeight;
        int width;
        int height;
    };
    const Case cases[] = {{10.0f, 800, 600}, {40.0f, 800, 600}, {10.0f, 600, 800}, {40.0f, 600, 800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cameraHeight) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        auto* kit = new SoDraggerPackKit;
        kit->setDragger(SquareDragger());
        SbMatrix placed;
        placed.setTransform(SbVec3f(0.1f * c.cameraHeight, 0.0f, 0.0f), SbRotation(SbVec3f(0, 0, 1), 0.3f),
                            SbVec3f(1, 1, 1));
        kit->setTrans(placed);
        SoSeparator* root = dragtest::Root(dragtest::FrontCamera(c.cameraHeight), kit);
        root->ref();
        const QRect red =
            RedExtent(root, c.width, c.height,
                      "packkit_" + std::to_string(int(c.cameraHeight)) + "_" + std::to_string(c.width));
        // 15 % of the smaller side for a unit: the square of side 2 turned by 0.3 rad.
        const float side = 2.0f * 0.15f * 600.0f;
        const float extent = side * (std::cos(0.3f) + std::sin(0.3f));
        EXPECT_NEAR(red.width(), extent, 3.0f);
        EXPECT_NEAR(red.height(), extent, 3.0f);
        // Translation and rotation stay as set; the scale is the screen-derived one.
        SbVec3f t, s;
        SbRotation r, so;
        kit->getTrans().getTransform(t, r, s, so);
        EXPECT_NEAR(t[0], 0.1f * c.cameraHeight, 1e-4f);
        EXPECT_TRUE(r.equals(SbRotation(SbVec3f(0, 0, 1), 0.3f), 1e-5f));
        EXPECT_NEAR(kit->getScale(),
                    0.15f * c.cameraHeight * (c.width > c.height ? 1.0f : 600.0f / 800.0f) *
                        (c.width > c.height ? 1.0f : 800.0f / 600.0f),
                    1e-3f * c.cameraHeight);
        root->unref();
    }
}

TEST_F(DraggerRender, PackKitUnderAPerspectiveCameraSizesAtItsDragger) {
    int first = 0;
    for (float distance : {10.0f, 30.0f}) {
        SCOPED_TRACE(distance);
        auto* kit = new SoDraggerPackKit;
        kit->setDragger(SquareDragger());
        SbMatrix placed;
        placed.setTranslate(SbVec3f(0.2f * distance, 0.0f, 0.0f));  // off the axis of view
        kit->setTrans(placed);
        auto* camera = new SoPerspectiveCamera;
        camera->position = SbVec3f(0.0f, 0.0f, distance);
        camera->nearDistance = 1.0f;
        camera->farDistance = 2.0f * distance;
        auto* root = new SoSeparator;
        root->ref();
        root->addChild(camera);
        root->addChild(kit);
        const QRect red = RedExtent(root, 400, 300, "packkit_perspective_" + std::to_string(int(distance)));
        // About 15 % of the smaller side a unit (the perspective scale is that of a sphere there),
        // and the same however far the camera is.
        EXPECT_NEAR(red.height(), 2.0f * 0.15f * 300.0f, 6.0f);
        if (first == 0)
            first = red.height();
        else
            EXPECT_NEAR(red.height(), first, 2);
        root->unref();
    }
}

// The rectangle holding every pixel that is not the black background.
QRect DrawnBounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!rendertest::IsColor(image, x, y, kBlack, 12)) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

TEST_F(DraggerRender, PackedCenterballLooksTheSameForEveryCameraHeight) {
    QRect first;
    for (float cameraHeight : {10.0f, 40.0f}) {
        SCOPED_TRACE(cameraHeight);
        auto* kit = new SoDraggerPackKit;
        kit->setDragger(new SoCenterballDragger2);
        SoSeparator* root = ObliqueScene(kit);
        root->ref();
        static_cast<SoOrthographicCamera*>(rendertest::CameraOf(root))->height = cameraHeight;
        const QImage image = RenderRoot(root, 400, 300);
        rendertest::SavePng(image, "packkit_centerball_" + std::to_string(int(cameraHeight)));
        const QRect drawn = DrawnBounds(image);
        // The arrows reach 1.275 units out, a unit being 15 % of the 300 pixels.
        EXPECT_GT(drawn.width(), 45);
        if (first.isNull())
            first = drawn;
        else
            EXPECT_LE((drawn.size() - first.size()).width() * (drawn.size() - first.size()).width() +
                          (drawn.size() - first.size()).height() * (drawn.size() - first.size()).height(),
                      4);
        root->unref();
    }
}

TEST_F(DraggerRender, PinKitCentresItsDraggerFacingTheViewer) {
    for (float turn : {0.0f, 0.9f}) {
        SCOPED_TRACE(turn);
        auto* kit = new SoPinDraggerPackKit;
        auto* dragger = new SoTabPlaneDraggerExt;
        dragger->setPart("translator", dragtest::FlatSquare(kRed));
        kit->setDragger(dragger);
        kit->setLocalPnt(SbVec2f(0.5f, 0.5f));
        kit->setLocalSize(SbVec2f(0.5f, 2.0f));
        auto* camera = dragtest::FrontCamera(6.0f);
        camera->orientation = SbRotation(SbVec3f(1.0f, 1.0f, 0.2f), turn);
        SbVec3f eye;
        camera->orientation.getValue().multVec(SbVec3f(0.0f, 0.0f, 10.0f), eye);
        camera->position = eye;
        SoSeparator* root = dragtest::Root(camera, kit);
        root->ref();
        const QRect red = RedExtent(root, 400, 300, "pinkit_" + std::to_string(int(turn * 10)));
        // Half the window height (times 1.02) tall, twice as wide, centred, not skewed.
        EXPECT_NEAR(red.height(), 0.5f * 1.02f * 300.0f, 3.0f);
        EXPECT_NEAR(red.width(), 2.0f * 0.5f * 1.02f * 300.0f, 3.0f);
        EXPECT_NEAR(red.center().x(), 200.0f, 2.0f);
        EXPECT_NEAR(red.center().y(), 150.0f, 2.0f);
        root->unref();
    }
}

TEST_F(DraggerRender, PinnedTabPlaneStaysAtItsViewportPointWithTabsOutside) {
    for (float turn : {0.0f, 0.7f}) {
        SCOPED_TRACE(turn);
        auto* dragger = new SoTabPlaneDraggerExt;
        dragger->setPart("translator", dragtest::FlatSquare(kRed));
        dragger->setLocal(SbVec2f(0.25f, 0.5f));
        auto* camera = dragtest::FrontCamera(8.0f);
        camera->orientation = SbRotation(SbVec3f(0.0f, 1.0f, 0.0f), turn);
        SbVec3f eye;
        camera->orientation.getValue().multVec(SbVec3f(0.0f, 0.0f, 10.0f), eye);
        camera->position = eye + SbVec3f(0.5f, 0.0f, 0.0f);
        SoSeparator* root = dragtest::Root(camera, dragger);
        root->ref();
        const QImage image = RenderRoot(root, 400, 400);
        rendertest::SavePng(image, "tabplane_pinned_" + std::to_string(int(turn * 10)));
        const QRect red = rendertest::ColorBounds(image, kRed, 40);
        EXPECT_NEAR(red.center().x(), 100.0f, 2.0f);
        EXPECT_NEAR(red.center().y(), 200.0f, 2.0f);
        if (turn == 0.0f) {
            // A tab 10 pixels wide beyond the right border, in the tab colour (not red).
            const int row = red.center().y();
            int tab = 0;
            for (int x = red.right() + 1; x < red.right() + 20; ++x)
                if (!rendertest::IsColor(image, x, row, kBlack, 12) &&
                    !rendertest::IsColor(image, x, row, kRed, 40))
                    ++tab;
            EXPECT_NEAR(tab, 10, 2);
        }
        root->unref();
    }
}

TEST_F(DraggerRender, TransformExtFacesTheViewerFromTheViewMatrices) {
    const SbRotation cameraTurn(SbVec3f(1.0f, 1.0f, 0.0f), 0.8f);
    const SbRotation parentTurn(SbVec3f(0.0f, 0.0f, 1.0f), 0.4f);
    auto* content = new SoSeparator;
    auto* parent = new SoRotation;
    parent->rotation = parentTurn;
    content->addChild(parent);
    auto* facing = new SoTransformExt;
    content->addChild(facing);
    content->addChild(dragtest::FlatSquare(kRed));
    auto* camera = dragtest::FrontCamera(6.0f);
    camera->orientation = cameraTurn;
    SbVec3f eye;
    cameraTurn.multVec(SbVec3f(0.0f, 0.0f, 10.0f), eye);
    camera->position = eye;
    SoSeparator* root = dragtest::Root(camera, content);
    root->ref();
    const QRect red = RedExtent(root, 300, 300, "transformext_facing");
    // The square shows as an upright square of side 2 units: 100 pixels.
    EXPECT_NEAR(red.width(), 100, 2);
    EXPECT_NEAR(red.height(), 100, 2);
    // The rotation found cancels the parent's turn and the camera's.
    const SbRotation expected = cameraTurn * parentTurn.inverse();
    EXPECT_TRUE(facing->rotation.getValue().equals(expected, 1e-4f));
    root->unref();
}

void CountWrite(void* data, SoSensor*) {
    ++*static_cast<int*>(data);
}

TEST_F(DraggerRender, RenderingDoesNotAskForAnotherRendering) {
    struct Case {
        const char* what;
        std::function<SoNode*()> make;
    };
    const Case cases[] = {
        {"pack kit",
         [] {
             auto* kit = new SoDraggerPackKit;
             kit->setDragger(new SoCenterballDragger2);
             return static_cast<SoNode*>(kit);
         }},
        {"pin kit",
         [] {
             auto* kit = new SoPinDraggerPackKit;
             kit->setDragger(new SoTabPlaneDraggerExt);
             kit->setLocalPnt(SbVec2f(0.3f, 0.6f));
             kit->setLocalSize(SbVec2f(0.4f, 1.5f));
             return static_cast<SoNode*>(kit);
         }},
        {"pinned tab plane",
         [] {
             auto* dragger = new SoTabPlaneDraggerExt;
             dragger->setLocal(SbVec2f(0.7f, 0.4f));
             return static_cast<SoNode*>(dragger);
         }},
        {"cutting plane", [] { return static_cast<SoNode*>(new SoCuttingPlaneDragger); }},
        {"facing transform",
         [] {
             auto* group = new SoSeparator;
             group->addChild(new SoTransformExt);
             group->addChild(dragtest::FlatSquare(kRed));
             return static_cast<SoNode*>(group);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoSeparator* root = ObliqueScene(c.make());
        root->ref();
        ASSERT_FALSE(RenderRoot(root, 200, 200).isNull());  // makes the parts it needs
        // A new view, then renderings that follow it without notifying anyone.
        auto* camera = static_cast<SoOrthographicCamera*>(rendertest::CameraOf(root));
        camera->orientation = SbRotation(SbVec3f(0.0f, 1.0f, 0.3f), 0.6f);
        camera->height = 7.0f;
        int notified = 0;
        SoNodeSensor watch(&CountWrite, &notified);
        watch.setPriority(0);
        watch.attach(root);
        ASSERT_FALSE(RenderRoot(root, 200, 200).isNull());
        ASSERT_FALSE(RenderRoot(root, 300, 200).isNull());
        EXPECT_EQ(notified, 0);
        watch.detach();
        root->unref();
    }
}

TEST_F(DraggerRender, CuttingPlaneRewritesItsTabsOnlyWhenTheirSizeChanges) {
    auto* dragger = new SoCuttingPlaneDragger;
    auto* camera = dragtest::FrontCamera(4.0f);  // 50 pixels a unit in 200 pixels
    SoSeparator* root = dragtest::Root(camera, dragger);
    root->ref();
    auto* coords =
        static_cast<SoCoordinate3*>(static_cast<SoSFNode*>(dragger->getField("edgeScaleCoords"))->getValue());
    ASSERT_NE(coords, nullptr);
    int writes = 0;
    SoFieldSensor watch(&CountWrite, &writes);
    watch.setPriority(0);
    watch.attach(&coords->point);

    ASSERT_FALSE(RenderRoot(root, 200, 200).isNull());
    const int first = writes;
    EXPECT_GT(first, 0);
    // Ten pixels are 0.2 units: the top tab reaches 0.2 into the square.
    EXPECT_NEAR(coords->point[2][0], -0.1f, 1e-4f);
    EXPECT_NEAR(coords->point[2][1], 0.8f, 1e-4f);
    ASSERT_FALSE(RenderRoot(root, 200, 200).isNull());
    EXPECT_EQ(writes, first);
    camera->height = 8.0f;
    const QImage image = RenderRoot(root, 200, 200);
    rendertest::SavePng(image, "cuttingplane_far");
    EXPECT_GT(writes, first);
    EXPECT_NEAR(coords->point[2][1], 0.6f, 1e-4f);
    watch.detach();
    root->unref();
}

}  // namespace
