// The filled-highlight render action on a test scene: the selection tint behind the parts in
// front of it, the pre-highlight outline through the stencil buffer with its screen-door fill, the
// late-drawn kits of the second pass, and the element kits' render caches.
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/lists/SoPathList.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSelection.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>
#include <gtest/gtest.h>

#include "RenderTest.h"
#include "SceneTestKits.h"
#include "core/SoFilledHighlightRenderAction.h"
#include "doc/SoKAF_DocElementKit.h"
#include "geometry/SoKAF_PntMarkerKit.h"
#include "support/CoinFixtures.h"
#include "support/CountingCube.h"
#include "support/HighlightFixtures.h"

// A point-marker kit that counts its passes and draws what the test puts into it.
class SoKAF_TestLateKit : public SoKAF_PntMarkerKit {
    typedef SoKAF_PntMarkerKit inherited;
    KAF_KIT_HEADER(SoKAF_TestLateKit);

public:
    static void initClass() { KAF_KIT_INIT_CLASS(SoKAF_TestLateKit, SoKAF_PntMarkerKit); }
    SoKAF_TestLateKit() {
        KAF_KIT_CONSTRUCTOR(SoKAF_TestLateKit);
        SO_KIT_INIT_INSTANCE();
        setKAF_Info(nullptr);  // no marker colour over the test's own content
    }
    int ordinaryPasses = 0;
    int latePasses = 0;
    void GLRender(SoGLRenderAction* action) override {
        if (action->isOfType(SoFilledHighlightRenderAction::getClassTypeId())) {
            auto* filled = static_cast<SoFilledHighlightRenderAction*>(action);
            if (!filled->isRenderingVariableEntPaths() && !filled->isHeightlighting()) {
                ++ordinaryPasses;
                filled->addVariableEntPath(action->getCurPath());
                return;
            }
            if (filled->isRenderingVariableEntPaths()) ++latePasses;
        }
        inherited::GLRender(action);
    }

protected:
    ~SoKAF_TestLateKit() override = default;
};

KAF_KIT_SOURCE(SoKAF_TestLateKit);

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 100;
const SbColor kBlue(0, 0, 1);
const SbColor kGrey(0.5f, 0.5f, 0.5f);
const SbColor kRed(1, 0, 0);
const SbColor kGreen(0, 1, 0);
const SbColor kYellow(1, 1, 0);
const SbColor kBlack(0, 0, 0);

class HighlightRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!rendertest::InitOffscreenRendering()) return;
        InitSceneForTests();
        SoTestCountingCube::initClass();
        SoKAF_TestLateKit::initClass();
    }
    void SetUp() override {
        if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
        // Two blue cubes side by side under the selection node, a grey slab in front of the
        // left one; the camera looks down -z.
        selection = new TestHighlightSelection;
        selection->addChild(fixtures::ColouredCube(SbVec3f(-2.5f, 0, 0), 2.0f, kBlue));
        selection->addChild(fixtures::ColouredCube(SbVec3f(2.5f, 0, 0), 2.0f, kBlue));
        auto* content = new SoSeparator;
        content->addChild(selection);
        front = fixtures::ColouredCube(SbVec3f(-2.5f, -0.5f, 3.0f), 1.0f, kGrey);
        content->addChild(front);
        auto* camera = new SoOrthographicCamera;
        camera->position = SbVec3f(0, 0, 20);
        camera->height = 5.0f;
        camera->nearDistance = 1.0f;
        camera->farDistance = 40.0f;
        root = rendertest::MakeViewRoot(content, camera);
        root->ref();
    }
    void TearDown() override {
        if (selection) {  // the paths of both lists reference the node
            selection->highlighted.truncate(0);
            selection->deselectAll();
        }
        if (root) root->unref();
    }

    QImage Draw(SoGLRenderAction* action, const char* name) {
        QImage image = rendertest::RenderInsideFrame(action, root, kWidth, kHeight);
        if (!image.isNull()) rendertest::SavePng(image, name);
        return image;
    }
    // Image centre of the left (selected) and right (pre-highlighted) cubes.
    static QPoint Left() { return QPoint(kWidth / 2 - 50, kHeight / 2); }
    static QPoint Right() { return QPoint(kWidth / 2 + 50, kHeight / 2); }

    SoSeparator* root = nullptr;
    TestHighlightSelection* selection = nullptr;
    SoSeparator* front = nullptr;
};

TEST_F(HighlightRenderTest, SelectionTintAndPreHighlightOutline) {
    selection->select(selection->getChild(0));
    selection->highlightChild(1);
    SoFilledHighlightRenderAction action;
    const QImage image = Draw(&action, "highlight_selected_and_prehighlighted");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(action.isHeightlighting(), 0);

    // The selected cube: 60 % selection colour over the blue, also where the grey slab covers it.
    const SbColor tint(0.6f, 0.0f, 0.4f);
    EXPECT_TRUE(rendertest::IsColor(image, Left().x() + 15, Left().y() - 15, tint, 16));
    // Where the grey slab lies in front, the slab shows untouched.
    EXPECT_TRUE(rendertest::IsColor(image, Left().x(), Left().y() + 5, kGrey, 0));
    EXPECT_EQ(rendertest::CountColor(image, kBlue, 16, QRect(Left() - QPoint(20, 20), QSize(41, 41))), 0);

    // The pre-highlighted cube: a green rim about three pixels wide just outside its silhouette
    // (the cube spans 40 pixels), and a screen-door fill of red and blue inside.
    const QRect rim = rendertest::ColorBounds(image, kGreen, 40);
    ASSERT_FALSE(rim.isEmpty());
    EXPECT_NEAR(rim.left(), Right().x() - 20 - 3, 2);
    EXPECT_NEAR(rim.right(), Right().x() + 20 + 2, 2);
    EXPECT_NEAR(rim.top(), Right().y() - 20 - 3, 2);
    EXPECT_NEAR(rim.bottom(), Right().y() + 20 + 2, 2);
    const QRect inside(Right() - QPoint(15, 15), QSize(31, 31));
    EXPECT_EQ(rendertest::CountColor(image, kGreen, 40, inside), 0);
    const int red = rendertest::CountColor(image, kRed, 40, inside);
    const int blue = rendertest::CountColor(image, kBlue, 40, inside);
    EXPECT_GT(red, 31 * 31 / 4);
    EXPECT_GT(blue, 31 * 31 / 8);
    EXPECT_EQ(red + blue, 31 * 31);
    EXPECT_TRUE(rendertest::IsColor(image, 5, 5, kBlack, 0));  // background untouched
}

// A part in front of a highlighted one keeps its own look in every stage: no fill, no outline,
// no edges of the part behind it.
TEST_F(HighlightRenderTest, HighlightsStayBehindThePartsInFrontOfThem) {
    struct Case {
        const char* name;
        bool selected;  // else pre-highlighted
    };
    for (const Case& c : {Case{"selected", true}, Case{"pre-highlighted", false}}) {
        SCOPED_TRACE(c.name);
        selection->highlighted.truncate(0);
        selection->deselectAll();
        if (c.selected)
            selection->select(selection->getChild(0));
        else
            selection->highlightChild(0);
        SoFilledHighlightRenderAction action;
        const QImage image =
            Draw(&action, c.selected ? "highlight_behind_selected" : "highlight_behind_hovered");
        ASSERT_FALSE(image.isNull());
        // The slab covers 20 x 20 pixels from the cube's middle down to its lower edge, where
        // the outline's six pixels run across it.
        const QRect slab(Left().x() - 9, Left().y() + 1, 18, 18);
        EXPECT_EQ(rendertest::CountColor(image, kGrey, 0, slab), slab.width() * slab.height());
        // Beside the slab the cube is highlighted.
        EXPECT_FALSE(rendertest::IsColor(image, Left().x() + 15, Left().y() - 15, kBlue, 16));
        if (c.selected) continue;
        // The outline along the cube's top edge, outside it.
        EXPECT_GT(rendertest::CountColor(image, kGreen, 40, QRect(Left().x() - 15, Left().y() - 24, 31, 3)),
                  40);
    }
}

TEST_F(HighlightRenderTest, VisibleAndPreviewSwitchThePassesOff) {
    selection->select(selection->getChild(0));
    selection->highlightChild(1);
    SoFilledHighlightRenderAction action;
    action.setPreview(0);
    QImage image = Draw(&action, "highlight_preview_off");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(rendertest::CountColor(image, kGreen, 40), 0);
    EXPECT_TRUE(rendertest::IsColor(image, Right().x(), Right().y(), kBlue, 16));
    EXPECT_TRUE(rendertest::IsColor(image, Left().x() + 15, Left().y() - 15, SbColor(0.6f, 0, 0.4f), 16));

    action.setPreview(1);
    action.setVisible(0);
    image = Draw(&action, "highlight_invisible");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(rendertest::CountColor(image, kGreen, 40), 0);
    EXPECT_TRUE(rendertest::IsColor(image, Left().x() + 15, Left().y() - 15, kBlue, 16));
    EXPECT_TRUE(rendertest::IsColor(image, Left().x(), Left().y() + 5, kGrey, 16));  // the slab in front
}

TEST_F(HighlightRenderTest, NewSelectionColourFillsAtOnce) {
    selection->select(selection->getChild(0));
    SoFilledHighlightRenderAction action;
    Draw(&action, "highlight_red");
    action.setSelColor(kGreen);
    EXPECT_EQ(action.getSelColor(), kGreen);
    const QImage image = Draw(&action, "highlight_green");
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(rendertest::IsColor(image, Left().x() + 15, Left().y() - 15, SbColor(0, 0.6f, 0.4f), 16));
    EXPECT_EQ(rendertest::CountColor(image, kRed, 40), 0);

    // The dashed boxes keep their red.
    action.setDrawBoundingBoxFlg(true);
    const QImage boxed = Draw(&action, "highlight_green_boxed");
    ASSERT_FALSE(boxed.isNull());
    EXPECT_GT(rendertest::CountColor(boxed, kRed, 40), 20);
    const QRect bounds = rendertest::ColorBounds(boxed, kRed, 40);
    EXPECT_NEAR(bounds.center().x(), Left().x(), 2);
    EXPECT_NEAR(bounds.center().y(), Left().y(), 2);
}

TEST_F(HighlightRenderTest, LateKitsDrawInTheSecondPassUntilTheyLeave) {
    auto* late = new SoKAF_TestLateKit;
    TopOf(late)->addChild(fixtures::ColouredCube(SbVec3f(0, 0, 0), 1.0f, kYellow));
    auto* holder = new SoSeparator;
    holder->addChild(late);
    root->addChild(holder);

    SoFilledHighlightRenderAction action;
    QImage image = Draw(&action, "highlight_late_kit");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(late->ordinaryPasses, 1);
    EXPECT_EQ(late->latePasses, 1);
    EXPECT_EQ(action.getNumVariableEntPaths(), 1);
    EXPECT_TRUE(rendertest::IsColor(image, kWidth / 2, kHeight / 2, kYellow, 16));

    // The same path again is refused; a path inside no listed one removes nothing.
    SoPath* listed = new SoPath(root);
    listed->ref();
    listed->append(root->findChild(holder));
    listed->append(late);
    EXPECT_EQ(action.addVariableEntPath(listed), -1);
    SoPath* other = new SoPath(selection);
    other->ref();
    EXPECT_EQ(action.removeVariableEntPath(other), -1);
    other->unref();

    // A second frame registers nothing new.
    Draw(&action, "highlight_late_kit_again");
    EXPECT_EQ(action.getNumVariableEntPaths(), 1);
    EXPECT_EQ(late->latePasses, 2);

    // Taken out of the scene, the kit leaves the list at the next frame.
    holder->removeChild(late);
    image = Draw(&action, "highlight_late_kit_removed");
    EXPECT_EQ(action.getNumVariableEntPaths(), 0);
    EXPECT_EQ(rendertest::CountColor(image, kYellow, 16), 0);
    listed->unref();
}

TEST_F(HighlightRenderTest, RemovingAPathRemovesEveryListedPathBelowIt) {
    SoFilledHighlightRenderAction action;
    SoPath* a = new SoPath(root);
    a->ref();
    a->append(2);  // the content separator
    SoPath* b = a->copy();
    b->ref();
    b->append(0);
    SoPath* c = b->copy();
    c->ref();
    c->append(1);
    EXPECT_EQ(action.addVariableEntPath(b), 0);
    EXPECT_EQ(action.addVariableEntPath(c), 0);
    EXPECT_EQ(action.addVariableEntPath(c), -1);
    EXPECT_EQ(action.getNumVariableEntPaths(), 2);
    EXPECT_EQ(action.removeVariableEntPath(a), 0);
    EXPECT_EQ(action.getNumVariableEntPaths(), 0);
    EXPECT_EQ(action.removeVariableEntPath(a), -1);
    EXPECT_EQ(action.addVariableEntPath(b), 0);
    action.clearVariableEntPath();
    EXPECT_EQ(action.getNumVariableEntPaths(), 0);
    a->unref();
    b->unref();
    c->unref();
}

TEST_F(HighlightRenderTest, ElementRenderCachesOnlyUnderTheOrdinaryPass) {
    // One element drawn three times in a frame: a cache recorded at the first replays after it.
    auto* element = new SoKAF_DocElementKit;
    auto* cube = new SoTestCountingCube;
    element->setPart("elementChildren", new SoGroup);
    static_cast<SoGroup*>(element->getPart("elementChildren", FALSE))->addChild(cube);
    auto* scene = new SoSeparator;
    for (int i = 0; i < 3; ++i) scene->addChild(element);
    root->replaceChild(2, scene);
    selection = nullptr;  // gone with the content

    struct Case {
        const char* name;
        SoKAF_DocElementKit::CacheEnabled mode;
        bool filledAction;
        bool replays;
    };
    const Case cases[] = {
        {"off", SoKAF_DocElementKit::OFF, true, false},
        {"on, plain action", SoKAF_DocElementKit::ON, false, false},
        {"on", SoKAF_DocElementKit::ON, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        element->renderCaching = c.mode;
        cube->renders = 0;
        SoFilledHighlightRenderAction filled;
        SoGLRenderAction plain(SbViewportRegion(kWidth, kHeight));
        Draw(c.filledAction ? static_cast<SoGLRenderAction*>(&filled) : &plain, "highlight_cache");
        if (c.replays)
            EXPECT_LT(cube->renders, 3);
        else
            EXPECT_EQ(cube->renders, 3);
    }

    // Culling works on the caching route only, from a valid box cache: an element out of view
    // is skipped.
    element->renderCaching = SoKAF_DocElementKit::ON;
    element->boundingBoxCaching = SoKAF_DocElementKit::ON;
    element->getTrans(true)->translation = SbVec3f(0, 50, 0);
    SoGetBoundingBoxAction boxes(SbViewportRegion(kWidth, kHeight));
    boxes.apply(element);
    struct Cull {
        SoKAF_DocElementKit::CacheEnabled culling;
        bool culled;
    };
    for (const Cull& c : {Cull{SoKAF_DocElementKit::OFF, false}, Cull{SoKAF_DocElementKit::ON, true}}) {
        SCOPED_TRACE(c.culling);
        element->renderCulling = c.culling;
        boxes.apply(element);  // the field change threw the box cache away
        cube->renders = 0;
        SoFilledHighlightRenderAction culling;
        Draw(&culling, "highlight_cull");
        if (c.culled)
            EXPECT_EQ(cube->renders, 0);
        else
            EXPECT_GT(cube->renders, 0);
    }
    element->getTrans(true)->translation = SbVec3f(0, 0, 0);

    // Hidden without notification, a recorded cache would still replay: within a frame the
    // flag is read before any cache.
    element->setVisible(false, false);
    cube->renders = 0;
    SoFilledHighlightRenderAction filled;
    Draw(&filled, "highlight_cache_hidden");
    EXPECT_EQ(cube->renders, 0);
}

}  // namespace
