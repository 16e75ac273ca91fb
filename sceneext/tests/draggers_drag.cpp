// Synthetic mouse drags (press, move, release through one event action) on each dragger of the
// library, seen by an orthographic camera: 50 pixels a world unit, the origin at the viewport's
// centre.
#include <Inventor/SoDB.h>
#include <Inventor/draggers/SoTranslate1Dragger.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "SoCenterballDragger2.h"
#include "SoCuttingPlaneDragger.h"
#include "SoRotateCylindricalDraggerExt.h"
#include "SoTabPlaneDraggerExt.h"
#include "SoTranslate1DraggerExt.h"
#include "support/DraggerScenes.h"

namespace {

constexpr int kSize = 300;
constexpr float kHeight = 6.0f;  // 50 pixels a unit

// A dragger (and optionally a cube) under the front camera, with a mouse to drag it.
class DragScene {
public:
    explicit DragScene(SoDragger* dragger, SoNode* blocker = nullptr)
        : viewport_(kSize, kSize), camera_(dragtest::FrontCamera(kHeight)) {
        auto* content = new SoSeparator;
        if (blocker) content->addChild(blocker);
        content->addChild(dragger);
        root_ = dragtest::Root(camera_, content);
        root_->ref();
        mouse_ = new dragtest::MouseDriver(root_, viewport_);
        dragtest::Watch(dragger, &counts);
    }
    ~DragScene() {
        delete mouse_;
        root_->unref();
    }
    SbVec2s At(float x, float y, float z = 0.0f) const {
        return dragtest::PixelOf(camera_, viewport_, SbVec3f(x, y, z));
    }
    dragtest::MouseDriver& mouse() { return *mouse_; }
    dragtest::CallbackCounts counts;

private:
    SbViewportRegion viewport_;
    SoOrthographicCamera* camera_;
    SoSeparator* root_ = nullptr;
    dragtest::MouseDriver* mouse_ = nullptr;
};

class DraggerDrag : public ::testing::Test {
protected:
    static void SetUpTestSuite() { dragtest::InitTypes(); }
};

void ExpectFullCycle(const dragtest::CallbackCounts& counts) {
    EXPECT_EQ(counts.start, 1);
    EXPECT_GE(counts.motion, 1);
    EXPECT_EQ(counts.finish, 1);
    EXPECT_GE(counts.valueChanged, 1);
}

TEST_F(DraggerDrag, TranslateOneAxisFollowsTheMouseAlongX) {
    auto* dragger = new SoTranslate1DraggerExt;
    DragScene scene(dragger);
    scene.mouse().Drag(scene.At(0.5f, 0.0f), scene.At(1.5f, 0.6f));
    ExpectFullCycle(scene.counts);
    EXPECT_NEAR(dragger->translation.getValue()[0], 1.0f, 0.03f);
    EXPECT_FLOAT_EQ(dragger->translation.getValue()[1], 0.0f);
}

TEST_F(DraggerDrag, RotateCylindricalTurnsAboutItsAxis) {
    auto* dragger = new SoRotateCylindricalDraggerExt;
    DragScene scene(dragger);
    // The cylinder of radius 1.6 picked at its front; 0.8 to the right is 30 degrees round.
    scene.mouse().Drag(scene.At(0.0f, 0.3f), scene.At(0.8f, 0.3f));
    ExpectFullCycle(scene.counts);
    SbVec3f axis;
    float angle = 0.0f;
    dragger->rotation.getValue().getValue(axis, angle);
    EXPECT_NEAR(std::fabs(axis[1]), 1.0f, 1e-3f);
    EXPECT_NEAR(axis[1] * angle, float(M_PI / 6.0), 0.05f);
}

TEST_F(DraggerDrag, TabPlaneTranslatesInItsPlane) {
    auto* dragger = new SoTabPlaneDraggerExt;
    DragScene scene(dragger);
    scene.mouse().Drag(scene.At(0.3f, 0.2f), scene.At(1.3f, -0.3f));
    ExpectFullCycle(scene.counts);
    const SbVec3f moved = dragger->translation.getValue();
    EXPECT_NEAR(moved[0], 1.0f, 0.03f);
    EXPECT_NEAR(moved[1], -0.5f, 0.03f);
    EXPECT_FLOAT_EQ(moved[2], 0.0f);
}

TEST_F(DraggerDrag, PlacementMatrixReportsOnlyChanges) {
    auto* dragger = new SoTabPlaneDraggerExt;
    dragger->ref();
    dragtest::CallbackCounts counts;
    dragtest::Watch(dragger, &counts);
    dragger->setPlcMatrix(SbMatrix::identity());  // already so
    EXPECT_EQ(counts.valueChanged, 0);
    SbMatrix wide;
    wide.setScale(SbVec3f(2.0f, 1.0f, 1.0f));
    dragger->setPlcMatrix(wide);
    EXPECT_EQ(counts.valueChanged, 1);
    EXPECT_EQ(dragger->getPlcMatrix(), wide);
    dragger->setPlcMatrix(wide);
    EXPECT_EQ(counts.valueChanged, 1);

    EXPECT_FALSE(dragger->bPinFlg.getValue());
    dragger->setLocal(SbVec2f(0.25f, 0.75f));
    EXPECT_TRUE(dragger->bPinFlg.getValue());
    EXPECT_EQ(dragger->localPnt.getValue(), SbVec2f(0.25f, 0.75f));
    dragger->unref();
}

TEST_F(DraggerDrag, CuttingPlaneTranslatesFreely) {
    auto* dragger = new SoCuttingPlaneDragger;
    DragScene scene(dragger);
    scene.mouse().Drag(scene.At(-0.2f, 0.4f), scene.At(0.6f, -0.2f));
    ExpectFullCycle(scene.counts);
    const SbVec3f moved = dragger->translation.getValue();
    EXPECT_NEAR(moved[0], 0.8f, 0.03f);
    EXPECT_NEAR(moved[1], -0.6f, 0.03f);
    EXPECT_EQ(dragger->scaleFactor.getValue(), SbVec3f(1, 1, 1));
}

TEST_F(DraggerDrag, CuttingPlaneWithShiftKeepsToTheAxisOfTheFirstMotionAndResumesWithoutAJump) {
    struct Case {
        const char* what;
        SbVec3f first;  // the first adequate motion, Shift held
        int axis;       // the axis it chooses
    };
    const Case cases[] = {
        {"mostly x", SbVec3f(0.6f, 0.2f, 0.0f), 0},
        {"mostly y", SbVec3f(0.2f, -0.6f, 0.0f), 1},
        {"both equal: x", SbVec3f(0.4f, 0.4f, 0.0f), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* dragger = new SoCuttingPlaneDragger;
        DragScene scene(dragger);
        scene.mouse().Press(scene.At(0.0f, 0.0f), true);
        scene.mouse().Move(scene.At(c.first[0], c.first[1]), true);
        SbVec3f expected(0.0f, 0.0f, 0.0f);
        expected[c.axis] = c.first[c.axis];
        const SbVec3f constrained = dragger->translation.getValue();
        EXPECT_NEAR((constrained - expected).length(), 0.0f, 0.03f);
        // Further motion with Shift stays on the axis.
        scene.mouse().Move(scene.At(c.first[0] + 0.2f, c.first[1] + 0.2f), true);
        expected[c.axis] += 0.2f;
        EXPECT_NEAR((dragger->translation.getValue() - expected).length(), 0.0f, 0.03f);
        // Shift let go: the dragger stays, then follows freely from there.
        const SbVec3f released = dragger->translation.getValue();
        scene.mouse().Move(scene.At(c.first[0] + 0.3f, c.first[1] + 0.5f), false);
        EXPECT_NEAR((dragger->translation.getValue() - released).length(), 0.0f, 0.03f);
        scene.mouse().Move(scene.At(c.first[0] + 0.5f, c.first[1] + 0.6f), false);
        EXPECT_NEAR((dragger->translation.getValue() - (released + SbVec3f(0.2f, 0.1f, 0.0f))).length(), 0.0f,
                    0.03f);
        scene.mouse().Release(scene.At(c.first[0] + 0.5f, c.first[1] + 0.6f));
        EXPECT_EQ(scene.counts.finish, 1);
    }
}

TEST_F(DraggerDrag, CenterChangerMovesTheCentreAndLeavesTheMotionTranslation) {
    auto* dragger = new SoCenterballDragger2;
    DragScene scene(dragger);
    // The head of the x centre changer's arrow, beyond the stripes.
    scene.mouse().Drag(scene.At(1.15f, 0.0f), scene.At(1.65f, 0.2f));
    ExpectFullCycle(scene.counts);
    const SbVec3f centre = dragger->center.getValue();
    EXPECT_NEAR(centre[0], 0.5f, 0.03f);
    EXPECT_NEAR(centre[1], 0.0f, 1e-5f);
    EXPECT_NEAR(centre[2], 0.0f, 1e-5f);
    const SbMatrix& motion = dragger->getMotionMatrix();
    EXPECT_NEAR(SbVec3f(motion[3][0], motion[3][1], motion[3][2]).length(), 0.0f, 1e-5f);
    SbVec3f axis;
    float angle = 1.0f;
    dragger->rotation.getValue().getValue(axis, angle);
    EXPECT_NEAR(angle, 0.0f, 1e-5f);
}

TEST_F(DraggerDrag, StripeTurnsTheBallAboutTheCentreItWasMovedTo) {
    auto* dragger = new SoCenterballDragger2;
    DragScene scene(dragger);
    scene.mouse().Drag(scene.At(1.15f, 0.0f), scene.At(1.65f, 0.0f));
    const SbVec3f centre = dragger->center.getValue();
    ASSERT_NEAR(centre[0], 0.5f, 0.03f);
    // The z stripe faces the camera: a quarter disc between +x and +y around the centre.
    const SbVec3f from = centre + SbVec3f(0.45f, 0.3f, 0.0f);
    const SbVec3f to = centre + SbVec3f(-0.3f, 0.45f, 0.0f);
    scene.mouse().Drag(scene.At(from[0], from[1]), scene.At(to[0], to[1]), 8);
    EXPECT_EQ(scene.counts.start, 2);
    SbVec3f axis;
    float angle = 0.0f;
    dragger->rotation.getValue().getValue(axis, angle);
    EXPECT_NEAR(std::fabs(axis[2]), 1.0f, 1e-3f);
    EXPECT_GT(std::fabs(angle), 0.5f);
    EXPECT_NEAR((dragger->center.getValue() - centre).length(), 0.0f, 1e-4f);
}

TEST_F(DraggerDrag, InFrontDraggersTakeTheClickThroughAPartInFront) {
    struct Case {
        const char* what;
        std::function<SoDragger*()> make;
        SbVec3f grip;  // a point of the dragger's geometry
        bool inFront;
    };
    const Case cases[] = {
        {"translate", [] { return static_cast<SoDragger*>(new SoTranslate1DraggerExt); },
         SbVec3f(0.5f, 0.0f, 0.0f), true},
        {"rotate", [] { return static_cast<SoDragger*>(new SoRotateCylindricalDraggerExt); },
         SbVec3f(0.0f, 0.3f, 0.0f), true},
        {"tab plane", [] { return static_cast<SoDragger*>(new SoTabPlaneDraggerExt); },
         SbVec3f(0.3f, 0.2f, 0.0f), true},
        {"centre-ball", [] { return static_cast<SoDragger*>(new SoCenterballDragger2); },
         SbVec3f(1.15f, 0.0f, 0.0f), true},
        {"plain Coin dragger", [] { return static_cast<SoDragger*>(new SoTranslate1Dragger); },
         SbVec3f(0.5f, 0.0f, 0.0f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SoDragger* dragger = c.make();
        DragScene scene(dragger, dragtest::ColouredCube(SbVec3f(0.0f, 0.0f, 3.0f), 3.0f, SbColor(0, 0, 1)));
        const SbVec2s grip = scene.At(c.grip[0], c.grip[1]);
        scene.mouse().Drag(grip, SbVec2s(grip[0] + 20, grip[1] + 5));
        EXPECT_EQ(scene.counts.start, c.inFront ? 1 : 0);
        EXPECT_EQ(scene.counts.valueChanged > 0, c.inFront);
    }
}

}  // namespace
