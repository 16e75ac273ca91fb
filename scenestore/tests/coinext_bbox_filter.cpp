// The pinned-object filter of the bounding-box action.
#include <Inventor/SbBox3f.h>
#include <Inventor/SoType.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include "coinext/SoFace2DSet.h"
#include "coinext/SoFiltPinBoundingBoxAction.h"
#include "support/CoinFixtures.h"

namespace {

// A 20 x 20 pixel square placed at the screen position of (10, 0, 0).
SoFace2DSet* PinnedSquareAt(const SbVec3f& anchor) {
    auto* square = new SoFace2DSet;
    auto* vp = new SoVertexProperty;
    const SbVec3f corners[] = {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}};
    vp->vertex.setValues(0, 4, corners);
    square->vertexProperty = vp;
    square->numVertices = 4;
    square->setCoordType(1);
    square->setStartPosition(anchor);
    square->setLocationFlag(true);
    return square;
}

class BoundingBoxFilter : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::InitCoin();
        root = new SoSeparator;
        root->ref();
        auto* camera = new SoOrthographicCamera;
        camera->position = SbVec3f(0, 0, 50);
        camera->height = 40;
        camera->nearDistance = 1;
        camera->farDistance = 100;
        root->addChild(camera);
        root->addChild(fixtures::ColouredCube(SbVec3f(0, 0, 0), 2.0f, SbColor(1, 1, 1)));
        // Kept in a separator of its own, whose box cache must not mix filtered and plain boxes.
        pinned = new SoSeparator;
        pinned->addChild(PinnedSquareAt(SbVec3f(10, 0, 0)));
        root->addChild(pinned);
    }
    void TearDown() override { root->unref(); }

    SbBox3f Box(int filter, bool plainAction = false) {
        const SbViewportRegion region(400, 400);
        if (plainAction) {
            SoGetBoundingBoxAction action(region);
            action.apply(root);
            return action.getBoundingBox();
        }
        SoFiltPinBoundingBoxAction action(region);
        action.setFiltPin(filter);
        EXPECT_EQ(action.isFiltPin(), filter ? 1 : 0);
        action.apply(root);
        return action.getBoundingBox();
    }

    SoSeparator* root = nullptr;
    SoSeparator* pinned = nullptr;
};

TEST_F(BoundingBoxFilter, PinnedElementIsLeftOutOnlyWhileFiltered) {
    const SbBox3f cube(-1, -1, -1, 1, 1, 1);
    // Alternating on the same scene: the separators' box caches must follow the filter.
    for (int round = 0; round < 2; ++round) {
        const SbBox3f filtered = Box(1);
        EXPECT_TRUE(filtered.getMin().equals(cube.getMin(), 1e-5f)) << "round " << round;
        EXPECT_TRUE(filtered.getMax().equals(cube.getMax(), 1e-5f)) << "round " << round;

        for (bool plain : {false, true}) {
            const SbBox3f all = Box(0, plain);
            EXPECT_NEAR(all.getMin()[0], -1.0f, 1e-5f);
            // 20 pixels of a 400-pixel, 40-unit view are 2 units right of and above the anchor.
            EXPECT_NEAR(all.getMax()[0], 12.0f, 1e-3f) << "plain " << plain;
            EXPECT_NEAR(all.getMax()[1], 2.0f, 1e-3f) << "plain " << plain;
        }
    }
}

TEST(BoundingBoxFilterType, RegisteredUnderTheBoundingBoxAction) {
    fixtures::InitCoin();
    const SoType type = SoFiltPinBoundingBoxAction::getClassTypeId();
    EXPECT_TRUE(type.isDerivedFrom(SoGetBoundingBoxAction::getClassTypeId()));
    SoGetBoundingBoxAction plain{SbViewportRegion()};
    EXPECT_EQ(SoFiltPinBoundingBoxAction::isFiltPin(&plain), 0);
    EXPECT_EQ(SoFiltPinBoundingBoxAction::isFiltPin(nullptr), 0);
}

}  // namespace
