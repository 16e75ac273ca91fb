// The clash engine's display of its results: boxes, cut lines and cut faces drawn under its scene
// node, and the visibility of every instance given back afterwards.
#include <Inventor/SoDB.h>
#include <Inventor/SoFullPath.h>
#include <Inventor/lists/SoPathList.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include "CCollisionManager.h"
#include "RenderTest.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "support/ClashScenes.h"

namespace {

using clashtest::BoxPart;

const int kSize = 240;
const SbColor kRed(1, 0, 0);

SoNode* NamedChild(SoSeparator* root, const char* name) {
    for (int i = 0; i < root->getNumChildren(); ++i)
        if (root->getChild(i)->getName() == name) return root->getChild(i);
    return nullptr;
}

class ClashDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
        clashtest::InitTypes();
        // Two cubes that overlap by half, a third far off to the right, a fourth hidden.
        ASSERT_TRUE(clashtest::BuildBoxes(scene, {{SbVec3f(0, 0, 0), 1},
                                                  {SbVec3f(0.5f, 0, 0), 1},
                                                  {SbVec3f(2.5f, 0, 0), 1},
                                                  {SbVec3f(0, 2, 0), 1}}));
        for (size_t i = 0; i < scene.paths.size(); ++i) paths.push_back(scene.Box(int(i)));
        paths.push_back(scene.Path(""));
        state = scene.doc->getKAFState();
        ASSERT_NE(state, nullptr);
        state->setDocEleVisible(paths[3], 0, true);
        state->setDocEleVisible(paths[2], 1, true);
        engine = CCollisionManager::Create(scene.doc, "CollisionManager");
        SoPathList list;
        for (int i = 0; i < 3; ++i) list.append(paths[i]);
        engine->AddIns1(&list, 0);
        engine->m_fTolerance = 0.1f;
        camera = new SoOrthographicCamera;
        camera->position = SbVec3f(1.75f, 1.5f, 10);
        camera->height = 4.5f;
        camera->nearDistance = 1;
        camera->farDistance = 20;
        root = rendertest::MakeViewRoot(scene.doc, camera);
        root->ref();
    }
    void TearDown() override {
        CCollisionManager::DestroyAll();
        for (SoFullPath* p : paths) p->unref();
        if (root) root->unref();
    }
    std::vector<int> Visibility() {
        std::vector<int> v;
        for (SoFullPath* p : paths) v.push_back(state->getDocEleVisible(p));
        return v;
    }
    // Viewport pixel of a world point on the z = 1 plane.
    QPoint Pixel(const QImage& image, float x, float y) {
        const float scale = kSize / camera->height.getValue();
        const int px = int(kSize / 2 + (x - 1.75f) * scale), py = int(kSize / 2 + (y - 1.5f) * scale);
        return rendertest::FromViewport(image, px, py);
    }

    clashtest::ClashScene scene;
    std::vector<SoFullPath*> paths;
    SoKAF_State* state = nullptr;
    CCollisionManager* engine = nullptr;
    SoOrthographicCamera* camera = nullptr;
    SoSeparator* root = nullptr;
};

TEST_F(ClashDisplayTest, BoxesLinesAndFacesAreDrawnAndVisibilityIsRestored) {
    const std::vector<int> before = Visibility();
    engine->m_bExact = 1;
    engine->Calculate();
    ASSERT_EQ(engine->GetResultCount(), 1);
    const QImage plain = rendertest::Render(root, kSize, kSize);
    rendertest::SavePng(plain, "clash_display_model");

    engine->m_bShowEdge = 1;
    engine->m_bShowCutLine = 1;
    engine->m_bShowCutFace = 1;
    int shownBoxes = 0;
    engine->SetShowInsCB([](SbXfBox3f box, void* n) { *static_cast<int*>(n) += !box.isEmpty(); },
                         &shownBoxes);
    engine->ShowAll();
    EXPECT_EQ(shownBoxes, 1);
    EXPECT_FALSE(engine->IsRunning());
    SoSeparator* node = engine->GetRoot();
    auto* boxes = static_cast<SoSeparator*>(NamedChild(node, "CollisionBoundingBox"));
    ASSERT_NE(boxes, nullptr);
    EXPECT_EQ(boxes->getNumChildren(), 1);
    EXPECT_EQ(boxes->getChild(0)->getName(), SbName("BoundingBox"));
    EXPECT_NE(NamedChild(node, "CollisionCutLine"), nullptr);
    EXPECT_NE(NamedChild(node, "CollisionCutFace"), nullptr);
    // The inputs are shown; the hidden fourth box, no input, stays hidden.
    EXPECT_EQ(state->getDocEleVisible(paths[3]), 0);

    const QImage shown = rendertest::Render(root, kSize, kSize);
    rendertest::SavePng(shown, "clash_display_result");
    // Red lines on the clash box's edge at x = 0.5 and x = 1, none where the cubes do not meet.
    const QPoint left = Pixel(shown, 0.5f, 0.5f), right = Pixel(shown, 1.0f, 0.5f);
    EXPECT_GT(rendertest::CountColor(shown, kRed, 60, QRect(left - QPoint(2, 2), QSize(5, 5))), 0);
    EXPECT_GT(rendertest::CountColor(shown, kRed, 60, QRect(right - QPoint(2, 2), QSize(5, 5))), 0);
    EXPECT_EQ(
        rendertest::CountColor(shown, kRed, 60, QRect(Pixel(shown, 3, 0.5f) - QPoint(6, 6), QSize(13, 13))),
        0);
    // The interference face covers the overlap in front of both cubes.
    const QPoint inside = Pixel(shown, 0.75f, 0.25f);
    EXPECT_NE(shown.pixel(inside), plain.pixel(inside));
    EXPECT_EQ(shown.pixel(Pixel(shown, 0.2f, 0.25f)), plain.pixel(Pixel(shown, 0.2f, 0.25f)));

    engine->ShowEdge(0);
    EXPECT_EQ(NamedChild(node, "CollisionBoundingBox"), nullptr);
    EXPECT_NE(NamedChild(node, "CollisionCutLine"), nullptr);

    engine->ClearColisionTempNode(true);
    EXPECT_EQ(node->getNumChildren(), 0);
    EXPECT_EQ(Visibility(), before);
    const QImage after = rendertest::Render(root, kSize, kSize);
    rendertest::SavePng(after, "clash_display_restored");
    EXPECT_EQ(after, plain);
}

TEST_F(ClashDisplayTest, CurrentResultNavigationWrapsAndDestroyingRestores) {
    const std::vector<int> before = Visibility();
    engine->DelAllIns1();
    // One clash found and two more results made by hand.
    SoPathList list;
    list.append(paths[0]);
    list.append(paths[1]);
    engine->AddIns1(&list, 0);
    engine->Calculate();
    ASSERT_EQ(engine->GetResultCount(), 1);
    engine->AddResult();
    engine->AddResult();
    engine->m_nCurResult = 2;
    engine->ShowNext();
    EXPECT_EQ(engine->m_nCurResult, 0);
    engine->ShowPre();
    EXPECT_EQ(engine->m_nCurResult, 2);
    engine->m_bShowAllResult = 1;
    engine->ShowEdge(1);
    auto* boxes = static_cast<SoSeparator*>(NamedChild(engine->GetRoot(), "CollisionBoundingBox"));
    ASSERT_NE(boxes, nullptr);
    EXPECT_EQ(boxes->getNumChildren(), 3);
    // Without a section-plane maker nothing is made and the busy flag is free again.
    engine->ShowClipPlane(1);
    EXPECT_FALSE(engine->IsRunning());
    // An invalid current index shows nothing beyond hiding the top.
    engine->m_bShowAllResult = 0;
    engine->m_nCurResult = 7;
    engine->ShowIns(0);
    EXPECT_FALSE(engine->IsRunning());
    EXPECT_EQ(state->getDocEleVisible(paths[3]), 0);
    CCollisionManager::Destroy(engine);
    EXPECT_EQ(Visibility(), before);
}

TEST_F(ClashDisplayTest, SectionPlaneGoesThroughTheCurrentClashAndIsRemoved) {
    engine->Calculate();
    ASSERT_EQ(engine->GetResultCount(), 1);
    SoKAF_NodeKit* rootKit = scene.doc->getTopPrototype()->getRootNode();
    ASSERT_NE(rootKit, nullptr);
    const int children = rootKit->getNumChildNodeKit();
    const QImage plain = rendertest::Render(root, kSize, kSize);
    engine->ShowClipPlane(1);
    EXPECT_EQ(engine->m_bShowClipPlane, 1);
    ASSERT_NE(engine->GetClipPlaneKit(), nullptr);
    EXPECT_EQ(rootKit->getNumChildNodeKit(), children + 1);
    const QImage cut = rendertest::Render(root, kSize, kSize);
    rendertest::SavePng(cut, "clash_display_section");
    EXPECT_NE(cut, plain);
    engine->ShowClipPlane(0);
    EXPECT_EQ(engine->GetClipPlaneKit(), nullptr);
    EXPECT_EQ(rootKit->getNumChildNodeKit(), children);
    EXPECT_FALSE(engine->IsRunning());
}

TEST(ClashDisplaySelf, ASelfClashShowsTheWholeInstanceAsItsInterferenceFace) {
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    clashtest::InitTypes();
    // One part whose body holds a unit cube and a smaller cube sticking out of its right side.
    clashtest::ClashScene scene;
    ASSERT_TRUE(clashtest::BuildBoxes(scene, {{SbVec3f(0, 0, 0), 1, SbVec3f(0.75f, 0.25f, 0.25f), 0.5f}}));
    CCollisionManager* engine = CCollisionManager::Create(scene.doc, "CollisionManager");
    SoFullPath* part = scene.Box(0);
    SoPathList list;
    list.append(part);
    engine->AddIns1(&list, 0);
    engine->AddIns1(&list, 1);
    for (int i = 0; i < 2; ++i) engine->SetIns1SelfFlg(i, false);
    engine->m_bIgnoreSameIns = 0;
    engine->m_bExact = 1;
    engine->m_fTolerance = 0.1f;
    engine->Calculate();
    ASSERT_EQ(engine->GetResultCount(), 1);
    auto* camera = new SoOrthographicCamera;
    camera->position = SbVec3f(0.75f, 0.5f, 10);
    camera->height = 2.5f;
    camera->nearDistance = 1;
    camera->farDistance = 20;
    SoSeparator* root = rendertest::MakeViewRoot(scene.doc, camera);
    root->ref();
    const QImage plain = rendertest::Render(root, kSize, kSize);
    engine->m_bShowEdge = 0;
    engine->ShowCutFace(1);
    const QImage shown = rendertest::Render(root, kSize, kSize);
    rendertest::SavePng(shown, "clash_display_self_face");
    root->unref();
    // kSize / 2.5 pixels a unit around (0.75, 0.5): the face lies over the cube and over the
    // part of the small cube outside it; the background beside them stays.
    auto at = [&](float x, float y) {
        const float scale = kSize / 2.5f;
        return rendertest::FromViewport(shown, int(kSize / 2 + (x - 0.75f) * scale),
                                        int(kSize / 2 + (y - 0.5f) * scale));
    };
    for (const QPoint& p : {at(0.25f, 0.5f), at(1.1f, 0.5f)}) EXPECT_NE(shown.pixel(p), plain.pixel(p));
    EXPECT_EQ(shown.pixel(at(1.1f, 0.9f)), plain.pixel(at(1.1f, 0.9f)));
    part->unref();
    CCollisionManager::DestroyAll();
}

}  // namespace
