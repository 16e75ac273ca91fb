// The boxes of plain instances, answered from their prototype's box under their placements: the
// same box as a traversal without any cache (moved, rotated, hidden and coloured instances, and
// after a placement changes), and picks culled by the placed box.

#include <Inventor/SbRotation.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KoltaTestBytes.h"
#include "RenderTest.h"
#include "SceneTestKits.h"
#include "coinext/SoFiltPinBoundingBoxAction.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/KafModelFixture.h"
#include "support/OpenedScene.h"

namespace {

std::string Hex(std::uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", id);
    return text;
}

SbMatrix Placement(float angleZ, const SbVec3f& at) {
    SbMatrix m;
    m.setTransform(at, SbRotation(SbVec3f(0, 0, 1), angleZ), SbVec3f(1, 1, 1));
    return m;
}

// The box of a traversal that keeps and uses no box cache.
SbBox3f UncachedBox(SoNode* root) {
    SoFiltPinBoundingBoxAction action{SbViewportRegion(100, 100)};
    action.setFiltPin(1);
    action.apply(root);
    return action.getBoundingBox();
}

SbBox3f Box(SoNode* root) {
    SoGetBoundingBoxAction action{SbViewportRegion(100, 100)};
    action.apply(root);
    return action.getBoundingBox();
}

void ExpectBox(const SbBox3f& box, const SbVec3f& min, const SbVec3f& max, const std::string& what) {
    ASSERT_FALSE(box.isEmpty()) << what;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(box.getMin()[i], min[i], 1e-4f) << what << " min " << i;
        EXPECT_NEAR(box.getMax()[i], max[i], 1e-4f) << what << " max " << i;
    }
}

// The last instance kit of a picked path.
KAF_FULL_PATH_ACCESS SoKAF_ComponentKit* PickedInstance(const SoPath* picked) {
    const SoFullPath* path = kafAsFull(picked);
    SoKAF_ComponentKit* hit = nullptr;
    for (int i = 0; i < path->getLength(); ++i) {
        SoNode* node = path->getNode(i);
        if (node->isOfType(SoKAF_ComponentKit::getClassTypeId()) &&
            static_cast<SoKAF_ComponentKit*>(node)->typeEnum.getValue() ==
                SoKAF_ComponentKit::InstanceComponentType)
            hit = static_cast<SoKAF_ComponentKit*>(node);
    }
    return hit;
}

// The red boxes (half size 1) at x = -3 and x = +3 share their prototype; the green one stands
// at y = +3.
class InstanceBoxTest : public ::testing::Test {
public:
    static void SetUpTestSuite() { InitSceneForTests(); }
    void SetUp() override {
        ASSERT_TRUE(kafmodel::WriteAssembly(folder.WFile("boxes.kaf"), ids));
        scene = std::make_unique<kafscene::OpenedScene>(folder.WFile("boxes.kaf"));
        ASSERT_TRUE(scene->ok());
    }
    SoKAF_ComponentKit* Kit(std::uint32_t placement) const { return scene->Kit(Hex(placement)); }

    koltatest::TempFolder folder;
    kafmodel::Assembly ids;
    std::unique_ptr<kafscene::OpenedScene> scene;
};

TEST_F(InstanceBoxTest, PlacedPrototypeBoxesGiveTheUncachedBox) {
    const float r = std::sqrt(2.0f);
    struct Case {
        const char* name;
        std::function<void(InstanceBoxTest&)> apply;
        SbVec3f min, max;
    };
    const std::vector<Case> cases = {
        {"as opened", [](InstanceBoxTest&) {}, SbVec3f(-4, -1, -1), SbVec3f(4, 4, 1)},
        {"right turned by 45 degrees",
         [](InstanceBoxTest& t) {
             ASSERT_EQ(t.Kit(t.ids.redRight)->setMatrix(Placement(float(M_PI / 4), SbVec3f(3, 0, 0)), false),
                       0);
         },
         SbVec3f(-4, -r, -1), SbVec3f(3 + r, 4, 1)},
        {"left moved, hidden and coloured",
         [](InstanceBoxTest& t) {
             SoKAF_ComponentKit* left = t.Kit(t.ids.redLeft);
             ASSERT_EQ(left->setMatrix(Placement(0, SbVec3f(-6, -2, 5)), false), 0);
             left->setVisible(false, true);  // a hidden instance still counts
             left->setInsColor(SbColor4f(0, 0, 1, 0.5f), false);
         },
         SbVec3f(-7, -3, -1), SbVec3f(4, 4, 6)},
        {"green turned, moved and hidden by its path",
         [](InstanceBoxTest& t) {
             SoKAF_ComponentKit* green = t.Kit(t.ids.green);
             ASSERT_EQ(green->setMatrix(Placement(float(M_PI / 2), SbVec3f(0, 10, 0)), false), 0);
             SoSearchAction search;
             search.setNode(green);
             search.apply(t.scene->root());
             ASSERT_NE(search.getPath(), nullptr);
             t.scene->doc()->getKAFState()->setDocEleVisible(kafAsFull(search.getPath()), 0, true);
         },
         SbVec3f(-4, -1, -1), SbVec3f(4, 11, 1)},
    };
    SoSeparator* root = nullptr;
    for (const Case& c : cases) {
        SetUp();
        root = scene->root();
        Box(root);  // the prototypes' caches made by a first pass, as after an open
        c.apply(*this);
        const SbBox3f first = Box(root);
        ExpectBox(first, c.min, c.max, c.name);
        ExpectBox(Box(root), c.min, c.max, std::string(c.name) + ", again");
        const SbBox3f uncached = UncachedBox(root);
        ExpectBox(uncached, c.min, c.max, std::string(c.name) + ", uncached");
    }
    // A placement changed after the boxes were answered moves the box with it.
    SoKAF_ComponentKit* right = Kit(ids.redRight);
    ASSERT_EQ(right->setMatrix(Placement(0, SbVec3f(20, 0, 0)), false), 0);
    ExpectBox(Box(root), SbVec3f(-4, -1, -1), SbVec3f(21, 11, 1), "right moved afterwards");
    ExpectBox(UncachedBox(root), SbVec3f(-4, -1, -1), SbVec3f(21, 11, 1), "right moved afterwards, uncached");
}

TEST_F(InstanceBoxTest, PicksAreCulledByThePlacedBox) {
    ASSERT_EQ(Kit(ids.redRight)->setMatrix(Placement(float(M_PI / 4), SbVec3f(3, 0, 0)), false), 0);
    auto* camera = new SoOrthographicCamera;
    camera->position = SbVec3f(0, 1, 20);
    camera->height = 8.0f;
    SoSeparator* root = rendertest::MakeViewRoot(scene->root(), camera);
    root->ref();
    Box(root);
    Box(root);  // the boxes answered from the prototype's cache
    struct Probe {
        float x, y;
        SoKAF_ComponentKit* expected;
    };
    // Just inside the turned box's corner, which reaches x = 3 + sqrt(2); beyond it; the left box.
    const std::vector<Probe> probes = {
        {4.3f, 0.0f, Kit(ids.redRight)}, {4.5f, 0.0f, nullptr}, {-3.0f, 0.5f, Kit(ids.redLeft)}};
    for (const Probe& p : probes) {
        SoRayPickAction pick{SbViewportRegion(240, 160)};
        pick.setRay(SbVec3f(p.x, p.y, 20), SbVec3f(0, 0, -1));
        pick.apply(root);
        const SoPickedPoint* point = pick.getPickedPoint();
        SoKAF_ComponentKit* hit = point ? PickedInstance(point->getPath()) : nullptr;
        EXPECT_EQ(hit, p.expected) << p.x << ", " << p.y;
    }
    root->unref();
}

}  // namespace
