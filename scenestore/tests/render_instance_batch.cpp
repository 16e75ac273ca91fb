// The instances of one prototype drawn together under the view's render action: the picture is
// the one an instance-by-instance traversal draws, pixel for pixel, whatever a single instance
// carries of its own (a hidden path, a colour, a user matrix, a hidden kit). The instance-by-
// instance picture is drawn from the same scene with every instance given an explicit "shown"
// override, which leaves each one to draw alone. Images go to <build>/test-images.

#include <Inventor/SoPath.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoClipPlane.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "KoltaTestBytes.h"
#include "RenderTest.h"
#include "SceneTestKits.h"
#include "core/KafInstancedDraw.h"
#include "core/KafPathAccess.h"
#include "core/SoFilledHighlightRenderAction.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "geometry/SoKAF_MeshKit.h"
#include "support/KafModelFixture.h"
#include "support/OpenedScene.h"

namespace {

constexpr int kWidth = 240, kHeight = 160;  // the camera shows 12 x 8 units, 20 pixels a unit

// What a pixel shows: 'r', 'g' or 'b' where that channel leads, 'k' for the black background.
char Kind(const QImage& image, QPoint p) {
    const QColor c = image.pixelColor(p);
    if (c.red() < 30 && c.green() < 30 && c.blue() < 30) return 'k';
    if (c.red() > c.green() + 40 && c.red() > c.blue() + 40) return 'r';
    if (c.green() > c.red() + 40 && c.green() > c.blue() + 40) return 'g';
    if (c.blue() > c.red() + 40 && c.blue() > c.green() + 40) return 'b';
    return '?';
}

// Image point of a point of the plane z = 0 (the camera looks at (0, 1)).
QPoint At(float x, float y) {
    return QPoint(kWidth / 2 + int(x * 20), kHeight / 2 - int((y - 1) * 20));
}

// The red boxes at x = -3 and x = +3 share their prototype: a batch; the green one at y = +3 is
// alone. The model is opened as the viewer opens it, its edges shown.
class InstanceBatchTest : public ::testing::Test {
public:  // the cases below reach into the fixture
    static void SetUpTestSuite() {
        if (rendertest::InitOffscreenRendering()) InitSceneForTests();
    }
    void SetUp() override {
        if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
        ASSERT_TRUE(kafmodel::WriteAssembly(folder.WFile("boxes.kaf"), ids));
    }
    void TearDown() override { Close(); }

    // The model opened afresh, under a camera looking down -z, centred on y = 1 (the red boxes at
    // y = 0, the green one at y = 3).
    bool Open() {
        Close();
        shiftX = 0;
        scene = std::make_unique<kafscene::OpenedScene>(folder.WFile("boxes.kaf"));
        if (!scene->ok()) return false;
        scene->doc()->getKAFState()->setRenderMod(SoKAF_State::RM_FILLED_WITH_OUTLINE);
        camera = new SoOrthographicCamera;
        camera->position = SbVec3f(0, 1, 20);
        camera->height = 8.0f;
        camera->nearDistance = 1.0f;
        camera->farDistance = 40.0f;
        root = rendertest::MakeViewRoot(scene->root(), camera);
        root->ref();
        return true;
    }
    void Close() {
        for (SoPath* path : paths) path->unref();
        paths.clear();
        if (root) root->unref();
        root = nullptr;
        scene.reset();
    }

    // The path of the instance kit at a placement ID, from the view's root.
    SoFullPath* PathTo(std::uint32_t placement) {
        SoKAF_ComponentKit* kit = scene->Kit(Hex(placement));
        if (!kit) return nullptr;
        SoSearchAction search;
        search.setNode(kit);
        search.setInterest(SoSearchAction::FIRST);
        search.apply(root);
        SoPath* path = search.getPath() ? search.getPath()->copy() : nullptr;
        if (!path) return nullptr;
        path->ref();
        paths.push_back(path);
        return kafAsFull(path);
    }
    static std::string Hex(std::uint32_t id) {
        char text[16];
        std::snprintf(text, sizeof text, "%x", id);
        return text;
    }
    QImage Draw(const std::string& name) {
        // As the viewer's fit does: shapes keep boxes, by which they cull themselves.
        SoGetBoundingBoxAction box{SbViewportRegion(kWidth, kHeight)};
        box.apply(root);
        SoFilledHighlightRenderAction action;
        QImage image = rendertest::RenderInsideFrame(&action, root, kWidth, kHeight);
        if (!image.isNull()) rendertest::SavePng(image, name);
        return image;
    }

    koltatest::TempFolder folder;
    kafmodel::Assembly ids;
    std::unique_ptr<kafscene::OpenedScene> scene;
    SoSeparator* root = nullptr;
    SoOrthographicCamera* camera = nullptr;
    float shiftX = 0;  // the camera moved along x
    std::vector<SoPath*> paths;
};

TEST_F(InstanceBatchTest, BatchDrawsThePictureOfInstanceByInstance) {
    struct Case {
        const char* name;
        std::function<void(InstanceBatchTest&)> apply;
        SbVec2f probe;           // in the plane z = 0
        char expected;           // 0: not probed
        bool instanced = false;  // the batch draws its instances in one call
    };
    const std::vector<Case> cases = {
        {"plain", [](InstanceBatchTest&) {}, SbVec2f(3, 0), 'r', true},
        // Three faces of each box in sight, each lit at its own angle.
        {"oblique view",
         [](InstanceBatchTest& t) {
             const SbRotation turn(SbVec3f(1, 1, 0), 0.4f);
             SbVec3f back;
             turn.multVec(SbVec3f(0, 0, 20), back);
             t.camera->orientation = turn;
             t.camera->position = SbVec3f(0, 1, 0) + back;
         },
         SbVec2f(0, 0), 0, true},
        {"shaded without edges",
         [](InstanceBatchTest& t) { t.scene->doc()->getKAFState()->setRenderMod(SoKAF_State::RM_FILLED); },
         SbVec2f(3, 0), 'r', true},
        {"right hidden by its path",
         [](InstanceBatchTest& t) {
             t.scene->doc()->getKAFState()->setDocEleVisible(t.PathTo(t.ids.redRight), 0, true);
         },
         SbVec2f(3, 0), 'k'},
        {"left coloured",
         [](InstanceBatchTest& t) {
             t.scene->Kit(Hex(t.ids.redLeft))->setInsColor(SbColor4f(0, 0, 1, -1), false);
         },
         SbVec2f(-3, 0), 'b'},
        {"right moved by a user matrix",
         [](InstanceBatchTest& t) {
             SbMatrix up;
             up.setTranslate(SbVec3f(0, 2, 0));
             t.scene->doc()->getKAFState()->setUserMatrix(t.PathTo(t.ids.redRight), up, true);
         },
         SbVec2f(3, 2), 'r'},
        // The batch's first instance outside the view, the other inside: each culls itself where it is.
        {"first instance outside the view",
         [](InstanceBatchTest& t) {
             t.camera->position = SbVec3f(5, 1, 20);
             t.shiftX = 5;
         },
         SbVec2f(3, 0), 'r'},
        {"left kit hidden",
         [](InstanceBatchTest& t) { t.scene->Kit(Hex(t.ids.redLeft))->setVisible(false, true); },
         SbVec2f(-3, 0), 'k'},
        {"right see-through",
         [](InstanceBatchTest& t) { t.scene->Kit(Hex(t.ids.redRight))->setInsTransparency(0.5f); },
         SbVec2f(3, 0), 0},
        {"right selected", [](InstanceBatchTest& t) { t.scene->doc()->select(t.PathTo(t.ids.redRight)); },
         SbVec2f(-3, 0), 'r'},
        {"left preselected", [](InstanceBatchTest& t) { t.scene->doc()->highlight(t.PathTo(t.ids.redLeft)); },
         SbVec2f(3, 0), 'r'},
        // Everything at x > 1.5 cut away: the right box goes.
        {"cut by a clip plane",
         [](InstanceBatchTest& t) {
             auto* plane = new SoClipPlane;
             plane->plane = SbPlane(SbVec3f(-1, 0, 0), -1.5f);
             t.scene->doc()->addClipPlaneChild(plane);
         },
         SbVec2f(3, 0), 'k'},
        {"see-through mode",
         [](InstanceBatchTest& t) {
             t.scene->doc()->getKAFState()->setRenderMod(SoKAF_State::RM_TRANSPARENCY);
         },
         SbVec2f(3, 0), 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Open()) << c.name;
        c.apply(*this);
        const std::string tag = std::string("instance-batch-") + std::to_string(&c - cases.data());
        const std::uint64_t draws = KafInstancedDraw::drawCount();
        const QImage batched = Draw(tag);
        ASSERT_FALSE(batched.isNull()) << c.name;
        if (c.instanced) {
            EXPECT_GT(KafInstancedDraw::drawCount(), draws) << c.name;
        }
        // A later frame: the face sets made, the render caches of the elements in use.
        SoKAF_MeshKit::makeFaceSetsBelow(root);
        const QImage later = Draw(tag + "-later");
        EXPECT_TRUE(later == batched) << c.name;
        // Every instance explicitly shown: each draws alone. A hidden one stays hidden (a shown
        // override would show a hidden kit again).
        SoKAF_State* state = scene->doc()->getKAFState();
        for (std::uint32_t placement : {ids.redLeft, ids.redRight, ids.green}) {
            SoFullPath* path = PathTo(placement);
            ASSERT_NE(path, nullptr) << c.name;
            if (state->getDocEleVisible(path) != 0 && scene->Kit(Hex(placement))->getVisibleFlg())
                state->setDocEleVisible(path, 1, true);
        }
        const QImage alone = Draw(tag + "-alone");
        EXPECT_TRUE(batched == alone) << c.name;
        EXPECT_TRUE(Draw(tag + "-alone-later") == alone) << c.name;
        if (c.expected) {
            EXPECT_EQ(Kind(batched, At(c.probe[0] - shiftX, c.probe[1])), c.expected) << c.name;
        }
        // The green box draws alone in both pictures.
        if (c.expected) {
            EXPECT_EQ(Kind(batched, At(0 - shiftX, 3)), 'g') << c.name;
        }
    }
}

}  // namespace
