// Clash checks during playback on boxes: the playback engine of the document, its sharing by
// several playback objects, and the cases that answer no clash.
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <memory>

#include "AnimationPlayApi.h"
#include "CCollisionManager.h"
#include "CGraphOperation.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/ClashScenes.h"

namespace {

using clashtest::BoxPart;

class PlaybackClash : public ::testing::Test {
protected:
    void SetUp() override { clashtest::InitTypes(); }
    void TearDown() override {
        CGraphOperation::SetActiveMainDocKit(nullptr);
        CCollisionManager::DestroyAll();
    }
    // Boxes below the top; the scene becomes the active document.
    void Build(const std::vector<BoxPart>& boxes) {
        ASSERT_TRUE(clashtest::BuildBoxes(scene, boxes));
        CGraphOperation::SetActiveMainDocKit(scene.doc);
    }
    CCollisionManager* Engine() const { return CCollisionManager::Find(scene.doc, "CollisionManagerAE"); }

    clashtest::ClashScene scene;
};

// The second box overlaps the first; the third stands apart.
const std::vector<BoxPart> kBoxes{
    {SbVec3f(0, 0, 0), 1}, {SbVec3f(0.5f, 0.25f, 0.25f), 1}, {SbVec3f(5, 0, 0), 1}};

}  // namespace

TEST_F(PlaybackClash, MovingInstanceAgainstTheActiveComponent) {
    Build(kBoxes);
    AnimationPlayApi api;
    EXPECT_TRUE(api.Collision(scene.paths[1].c_str()));
    CCollisionManager* engine = Engine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->GetIns().size(), 3u);  // every instance of the active component
    EXPECT_EQ(engine->GetIns2().size(), 1u);
    EXPECT_GT(engine->GetResultCount(), 0);
    EXPECT_EQ(engine->m_bShowEdge, 0);
    EXPECT_EQ(engine->m_bShowCutLine, 1);
    // The group of all instances is built once; the moving group is replaced each call.
    EXPECT_FALSE(api.Collision(scene.paths[2].c_str()));
    EXPECT_EQ(Engine(), engine);
    EXPECT_EQ(engine->GetIns().size(), 3u);
    EXPECT_EQ(engine->GetIns2().size(), 1u);
    EXPECT_EQ(engine->GetResultCount(), 0);
    // A path that names no instance.
    EXPECT_FALSE(api.Collision("99"));
}

TEST_F(PlaybackClash, PlayBeginRemovesTheLastPlaybacksClashDisplay) {
    Build(kBoxes);
    AnimationPlayApi api;
    int begun = 0;
    AnimationPlayFun record;
    record.playBegin = [&begun] { ++begun; };
    api.setAnimationPlayFun(&record);
    api.InitColisionData();
    ASSERT_NE(Engine(), nullptr);
    SoSeparator* root = Engine()->GetRoot();
    const int empty = root->getNumChildren();
    ASSERT_TRUE(api.Collision(scene.paths[1].c_str()));
    EXPECT_GT(root->getNumChildren(), empty);  // the cut lines
    api.playBegin();
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(root->getNumChildren(), empty);
}

TEST_F(PlaybackClash, TheClashCommandsEngineKeepsPlaybackOut) {
    Build(kBoxes);
    ASSERT_NE(CCollisionManager::Create(scene.doc, "CollisionManager"), nullptr);
    AnimationPlayApi api;
    EXPECT_FALSE(api.Collision(scene.paths[1].c_str()));
    EXPECT_EQ(Engine(), nullptr);
}

TEST_F(PlaybackClash, WithoutADocumentThereIsNoClash) {
    AnimationPlayApi api;
    EXPECT_FALSE(api.Collision("1"));
    api.ClearColisionData();
}

TEST_F(PlaybackClash, PlaybackObjectsOfOneDocumentShareItsEngine) {
    Build(kBoxes);
    auto first = std::make_unique<AnimationPlayApi>();
    auto second = std::make_unique<AnimationPlayApi>();
    EXPECT_TRUE(first->Collision(scene.paths[1].c_str()));
    CCollisionManager* engine = Engine();
    EXPECT_TRUE(second->Collision(scene.paths[1].c_str()));
    EXPECT_EQ(Engine(), engine);
    // The first goes: the second still checks on the same engine.
    first.reset();
    EXPECT_EQ(Engine(), engine);
    EXPECT_TRUE(second->Collision(scene.paths[1].c_str()));
    // The last user destroys it.
    second.reset();
    EXPECT_EQ(Engine(), nullptr);

    // An engine cleared by one object is freed once; the other sets up a new one.
    first = std::make_unique<AnimationPlayApi>();
    second = std::make_unique<AnimationPlayApi>();
    EXPECT_TRUE(first->Collision(scene.paths[1].c_str()));
    EXPECT_TRUE(second->Collision(scene.paths[1].c_str()));
    first->ClearColisionData();
    EXPECT_EQ(Engine(), nullptr);
    first.reset();
    EXPECT_TRUE(second->Collision(scene.paths[1].c_str()));
    EXPECT_NE(Engine(), nullptr);
    second.reset();
    EXPECT_EQ(Engine(), nullptr);
}

TEST_F(PlaybackClash, AMemoryAbortTurnsChecksOffUntilTheEngineIsSetUpAgain) {
    Build(kBoxes);
    AnimationPlayApi api;
    api.InitColisionData();
    CCollisionManager* engine = Engine();
    ASSERT_NE(engine, nullptr);
    engine->SetMemoryProbe([] { return std::uint64_t(0); });
    EXPECT_FALSE(api.Collision(scene.paths[1].c_str()));
    EXPECT_TRUE(engine->IsAborted());
    engine->SetMemoryProbe(nullptr);
    EXPECT_FALSE(api.Collision(scene.paths[1].c_str()));  // still off
    api.ClearColisionData();
    EXPECT_TRUE(api.Collision(scene.paths[1].c_str()));
}
