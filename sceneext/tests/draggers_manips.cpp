// The centre-ball and cutting-plane manipulators: put in place of a transform or clip plane on a
// path, moved through their draggers, and replaced again by a plain node with the values reached.
#include <Inventor/SbPlane.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoPath.h>
#include <Inventor/nodes/SoClipPlane.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/sensors/SoSensorManager.h>
#include <gtest/gtest.h>

#include "CuttingPlaneManip.h"
#include "SoCenterballDragger2.h"
#include "SoCenterballManip2.h"
#include "SoCuttingPlaneDragger.h"
#include "support/DraggerScenes.h"

namespace {

class Manipulators : public ::testing::Test {
protected:
    static void SetUpTestSuite() { dragtest::InitTypes(); }
};

SbMatrix MatrixOf(const SoTransform* node) {
    SbMatrix matrix;
    matrix.setTransform(node->translation.getValue(), node->rotation.getValue(), node->scaleFactor.getValue(),
                        node->scaleOrientation.getValue(), node->center.getValue());
    return matrix;
}

// root > part > node, cube; the path ends at node.
struct PathScene {
    explicit PathScene(SoNode* node) {
        root = new SoSeparator;
        root->ref();
        part = new SoSeparator;
        root->addChild(part);
        part->addChild(node);
        part->addChild(new SoCube);
        path = new SoPath(root);
        path->ref();
        path->append(part);
        path->append(node);
    }
    ~PathScene() {
        path->unref();
        root->unref();
    }
    SoSeparator* root;
    SoSeparator* part;
    SoPath* path;
};

TEST_F(Manipulators, CenterballManipReplacesATransformAndGivesItBackMoved) {
    auto* transform = new SoTransform;
    // A turned placement at the origin: the centre-ball manipulator keeps a translation in the
    // dragger's centre, as Coin's does, so a turn about a placed origin is not what it offers.
    transform->rotation = SbRotation(SbVec3f(0, 0, 1), 0.5f);
    PathScene scene(transform);

    auto* manip = new SoCenterballManip2;
    manip->ref();
    auto* dragger = static_cast<SoCenterballDragger2*>(manip->getDragger());
    ASSERT_NE(dragger, nullptr);
    EXPECT_TRUE(dragger->isOfType(SoCenterballDragger2::getClassTypeId()));
    const SbMatrix before = MatrixOf(transform);
    ASSERT_TRUE(manip->replaceNode(scene.path));
    EXPECT_EQ(scene.part->getChild(0), manip);
    // The manipulator may hold the same placement about another centre.
    EXPECT_TRUE(MatrixOf(manip).equals(before, 1e-5f));

    // Turning the ball turns the manipulated transform about the ball's centre.
    const SbRotation turned(SbVec3f(0, 1, 0), 0.75f);
    dragger->rotation = turned;
    SoDB::getSensorManager()->processDelayQueue(TRUE);  // the dragger's field sensors are delayed
    SbVec3f t, s, origin;
    SbRotation r, so;
    MatrixOf(manip).getTransform(t, r, s, so);
    EXPECT_TRUE(r.equals(turned, 1e-5f));
    MatrixOf(manip).multVecMatrix(SbVec3f(0, 0, 0), origin);
    EXPECT_NEAR(origin.length(), 0.0f, 1e-4f);
    EXPECT_EQ(dragger->center.getValue(), SbVec3f(0, 0, 0));

    auto* restored = new SoTransform;
    const SbMatrix reached = MatrixOf(manip);
    ASSERT_TRUE(manip->replaceManip(scene.path, restored));
    EXPECT_EQ(scene.part->getChild(0), restored);
    EXPECT_TRUE(MatrixOf(restored).equals(reached, 1e-5f));
    manip->unref();
}

TEST_F(Manipulators, CuttingPlaneManipReplacesAClipPlaneAndGivesItBackMoved) {
    auto* clip = new SoClipPlane;
    clip->plane = SbPlane(SbVec3f(0, 1, 0), 0.0f);
    PathScene scene(clip);

    auto* manip = new CuttingPlaneManip;
    manip->ref();
    auto* dragger = manip->getDragger();
    ASSERT_NE(dragger, nullptr);
    ASSERT_TRUE(dragger->isOfType(SoCuttingPlaneDragger::getClassTypeId()));
    ASSERT_TRUE(manip->replaceNode(scene.path));
    EXPECT_EQ(scene.part->getChild(0), manip);

    // Moving the dragger along its y axis moves the plane along its normal.
    static_cast<SoCuttingPlaneDragger*>(dragger)->translation = SbVec3f(0.0f, 0.5f, 0.0f);
    EXPECT_NEAR(manip->plane.getValue().getDistanceFromOrigin(), 0.5f, 1e-5f);
    EXPECT_NEAR((manip->plane.getValue().getNormal() - SbVec3f(0, 1, 0)).length(), 0.0f, 1e-5f);

    auto* restored = new SoClipPlane;
    ASSERT_TRUE(manip->replaceManip(scene.path, restored));
    EXPECT_EQ(scene.part->getChild(0), restored);
    EXPECT_NEAR(restored->plane.getValue().getDistanceFromOrigin(), 0.5f, 1e-5f);
    manip->unref();
}

TEST_F(Manipulators, ReplacingSomethingElseFails) {
    auto* notATransform = new SoCube;
    PathScene scene(notATransform);
    auto* manip = new SoCenterballManip2;
    manip->ref();
    EXPECT_FALSE(manip->replaceNode(scene.path));
    EXPECT_EQ(scene.part->getChild(0), notATransform);
    auto* cutting = new CuttingPlaneManip;
    cutting->ref();
    EXPECT_FALSE(cutting->replaceNode(scene.path));
    EXPECT_EQ(scene.part->getChild(0), notATransform);
    cutting->unref();
    manip->unref();
}

}  // namespace
