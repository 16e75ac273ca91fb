// The clash engine on small assemblies of boxes: registry, inputs, expansion, runs on the worker
// and on the caller's thread, exact volumes, stopping, the memory guard and failures.
#include <Inventor/SoDB.h>
#include <Inventor/SoFullPath.h>
#include <Inventor/lists/SoPathList.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "CCollisionManager.h"
#include "CMessageTarget.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/ClashScenes.h"

// The engine's private steps of the interference volume.
class CCollisionManagerTestAccess {
public:
    static std::vector<_vtx>& ParallelPoints(CCollisionManager* engine) { return engine->m_vecParallelPnt; }
    static void ParallelFaceCrossPoints(CCollisionManager* engine) {
        engine->CalculateParallelFaceCrossPnt();
    }
    static void SetPairThreads(CCollisionManager* engine, unsigned threads) {
        engine->m_nPairThreads = threads;
    }
    static int CrossPoint(CCollisionManager* engine, const _vtx& p) {
        return engine->CrossPointIndex(p, *engine->AddResult());
    }
};

namespace {

using clashtest::BoxPart;
using clashtest::ClashScene;

const BoxPart kUnitCube{SbVec3f(0, 0, 0), 1.0f};
// A unit cube and, in the same body, a cube of edge 0.5 sticking out of its side.
const BoxPart kTwinCubes{SbVec3f(0, 0, 0), 1.0f, SbVec3f(0.75f, 0.25f, 0.25f), 0.5f};

class ClashEngineTest : public ::testing::Test {
protected:
    void SetUp() override { clashtest::InitTypes(); }
    void TearDown() override {
        for (SoFullPath* p : held) p->unref();
        CCollisionManager::DestroyAll();
    }

    CCollisionManager* Engine(const std::vector<BoxPart>& boxes) {
        if (!clashtest::BuildBoxes(scene, boxes)) return nullptr;
        return CCollisionManager::Create(scene.doc, "CollisionManager");
    }
    SoFullPath* Hold(SoFullPath* path) {
        if (path) held.push_back(path);
        return path;
    }
    // Every box into group 1.
    void AddAllBoxes(CCollisionManager* engine, int source = 0) {
        SoPathList list;
        for (size_t i = 0; i < scene.paths.size(); ++i) list.append(Hold(scene.Box(int(i))));
        engine->AddIns1(&list, source);
    }

    ClashScene scene;
    std::vector<SoFullPath*> held;
};

struct FinishRecord {
    std::atomic<int> calls{0};
    std::atomic<int> stopFlag{-1};
    std::atomic<int> aborted{-1};
    CCollisionManager* engine = nullptr;
};

void OnFinish(void* data) {
    auto* record = static_cast<FinishRecord*>(data);
    record->stopFlag = record->engine->GetStopFlg();
    record->aborted = record->engine->IsAborted() ? 1 : 0;
    ++record->calls;
}

TEST_F(ClashEngineTest, RegistryOwnsEnginesAndReplacesOnlyTheSameName) {
    ASSERT_TRUE(clashtest::BuildBoxes(scene, {kUnitCube}));
    CCollisionManager* clash = CCollisionManager::Create(scene.doc, "CollisionManager");
    ASSERT_NE(clash, nullptr);
    EXPECT_EQ(CCollisionManager::Find(scene.doc, "CollisionManager"), clash);
    SoNode* node = CCollisionManager::GetCollisionManagerNode(scene.doc, "CollisionManager");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getUserData(), clash);
    EXPECT_EQ(CCollisionManager::GetCollisionManagerNode(scene.doc, "collisionmanager"), nullptr);
    EXPECT_EQ(CCollisionManager::GetCollisionManagerNode(nullptr, "CollisionManager"), nullptr);

    // Another name leaves the first engine alive: its owner still holds it.
    CCollisionManager* playback = CCollisionManager::Create(scene.doc, "CollisionManagerAE");
    EXPECT_EQ(CCollisionManager::Find(scene.doc, "CollisionManager"), clash);
    EXPECT_EQ(clash->GetDocument(), scene.doc);
    EXPECT_NE(playback, clash);
    // The same name replaces the old engine and its node.
    CCollisionManager* again = CCollisionManager::Create(scene.doc, "CollisionManagerAE");
    EXPECT_EQ(CCollisionManager::Find(scene.doc, "CollisionManagerAE"), again);
    EXPECT_EQ(CCollisionManager::GetCollisionManagerNode(scene.doc, "CollisionManagerAE")->getUserData(),
              again);
    int named = 0;
    for (int i = 0; i < scene.doc->getNumTempChildren(); ++i)
        named += std::string(scene.doc->getTmpChildByIndex(i)->getName().getString()) == "CollisionManagerAE";
    EXPECT_EQ(named, 1);

    EXPECT_TRUE(CCollisionManager::Destroy(scene.doc, "CollisionManager"));
    EXPECT_FALSE(CCollisionManager::Destroy(scene.doc, "CollisionManager"));
    EXPECT_EQ(CCollisionManager::GetCollisionManagerNode(scene.doc, "CollisionManager"), nullptr);
    EXPECT_EQ(CCollisionManager::Create(nullptr, "CollisionManager"), nullptr);
}

TEST_F(ClashEngineTest, InputsSkipDuplicatesAndOtherNodesAndCheckIndices) {
    CCollisionManager* engine = Engine({kUnitCube, {SbVec3f(3, 0, 0), 1}, {SbVec3f(6, 0, 0), 1}});
    ASSERT_NE(engine, nullptr);
    SoPathList list;
    list.append(Hold(scene.Box(0)));
    list.append(Hold(scene.Box(1)));
    auto* notKit = new SoPath(new SoSeparator);
    list.append(notKit);
    engine->AddIns1(&list, 0);
    engine->AddIns1(&list, 0);
    ASSERT_EQ(engine->GetIns().size(), 2u);
    EXPECT_TRUE(engine->GetIns()[0].bSelfFlg);
    EXPECT_EQ(engine->GetIns()[1].nID, 2);
    // The id counter moves on for a skipped duplicate too.
    SoPathList more;
    more.append(Hold(scene.Box(0)));
    more.append(Hold(scene.Box(2)));
    engine->AddIns1(&more, 0);
    ASSERT_EQ(engine->GetIns().size(), 3u);
    EXPECT_EQ(engine->GetIns()[2].nID, 4);
    // The same instance as an assembly is another entry.
    SoPathList one;
    one.append(Hold(scene.Box(0)));
    engine->AddIns1(&one, 1);
    EXPECT_EQ(engine->GetIns().size(), 4u);

    engine->DelIns1(5);
    EXPECT_EQ(engine->GetIns().size(), 4u);
    EXPECT_FALSE(engine->GetIns1SelfFlg(5));
    EXPECT_THROW(engine->DelIns1(-1), std::out_of_range);
    EXPECT_THROW(engine->GetIns1SelfFlg(-1), std::out_of_range);
    engine->SetIns1SelfFlg(0, false);
    EXPECT_FALSE(engine->GetIns1SelfFlg(0));
    engine->DelIns1(0);
    EXPECT_EQ(engine->GetIns().size(), 3u);

    _collisionIns record;
    record.pPath = Hold(scene.Box(2));
    record.nID = 99;
    engine->AddIns2(record, 0);
    ASSERT_EQ(engine->GetIns2().size(), 1u);
    EXPECT_EQ(engine->GetIns2()[0].nID, 1);

    engine->ClearData();
    EXPECT_TRUE(engine->GetIns().empty());
    EXPECT_TRUE(engine->GetIns2().empty());
    EXPECT_EQ(engine->GetResultCount(), 0);
    EXPECT_NE(CCollisionManager::GetCollisionManagerNode(scene.doc, "CollisionManager"), nullptr);
}

TEST_F(ClashEngineTest, CheckInputAndExpansionCountAssemblyChildren) {
    // Two loose boxes, then a sub-assembly of three (its path comes last).
    ASSERT_TRUE(clashtest::BuildWithAssembly(scene,
                                             {kUnitCube,
                                              {SbVec3f(3, 0, 0), 1},
                                              {SbVec3f(0, 3, 0), 1},
                                              {SbVec3f(3, 3, 0), 1},
                                              {SbVec3f(6, 3, 0), 1}},
                                             2));
    CCollisionManager* engine = CCollisionManager::Create(scene.doc, "CollisionManager");
    ASSERT_EQ(scene.paths.size(), 6u);
    EXPECT_EQ(engine->CheckInput(), 0);
    SoPathList assembly;
    assembly.append(Hold(scene.Path(scene.paths[5])));
    engine->AddIns1(&assembly, 1);
    EXPECT_EQ(engine->CheckInput(), 3);  // one assembly with three children
    engine->SetIns1SelfFlg(0, false);
    EXPECT_EQ(engine->CheckInput(), 0);
    engine->SetIns1SelfFlg(0, true);

    engine->GetAllInputIns();
    EXPECT_EQ(engine->GetInputIns().size(), 4u);  // the assembly and its three children
    EXPECT_EQ(engine->GetTotalPair(), 3);
    std::vector<SoFullPath*> steps;
    engine->GetInputInsSteps(kafAsFull(engine->GetIns()[0].pPath), steps);
    EXPECT_EQ(steps.size(), 4u);

    // Two loose boxes and the assembly: three input pairs and three sibling pairs.
    SoPathList loose;
    loose.append(Hold(scene.Box(0)));
    loose.append(Hold(scene.Box(1)));
    engine->AddIns1(&loose, 0);
    engine->GetAllInputIns();
    EXPECT_EQ(engine->GetTotalPair(), 6);

    engine->m_bTwoGroup = 1;
    EXPECT_EQ(engine->CheckInput(), 0);
    SoPathList second;
    second.append(Hold(scene.Box(2)));
    engine->AddIns2(&second, 0);
    EXPECT_EQ(engine->CheckInput(), 1);
    engine->GetAllInputIns();
    EXPECT_EQ(engine->GetTotalPair(), 3);  // three in group 1 times one
}

TEST_F(ClashEngineTest, GetResultReplacesTheArrayAndResultsAreRemovable) {
    CCollisionManager* engine = Engine({kUnitCube});
    ASSERT_NE(engine, nullptr);
    engine->AddResult()->fMinDistance = 1;
    engine->AddResult()->fMinDistance = 2;
    std::vector<_collisionResult> out(5);
    out[0].nIndex = 42;
    engine->GetResult(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].nIndex, 1);
    EXPECT_EQ(out[1].fMinDistance, 2);
    EXPECT_THROW(engine->DelResult(2), std::out_of_range);
    EXPECT_THROW(engine->DelResult(-1), std::out_of_range);
    engine->DelResult(0);
    ASSERT_EQ(engine->GetResultCount(), 1);
    engine->GetResult(out);
    EXPECT_EQ(out[0].nIndex, 2);  // numbers stay until a run renumbers them
}

TEST_F(ClashEngineTest, CoplanarContactsBecomeClosedIntersectionLoops) {
    CCollisionManager* engine = Engine({kUnitCube});
    ASSERT_NE(engine, nullptr);
    using Access = CCollisionManagerTestAccess;
    // Without a result or without points nothing happens.
    Access::ParallelPoints(engine) = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    Access::ParallelFaceCrossPoints(engine);
    EXPECT_EQ(Access::ParallelPoints(engine).size(), 3u);
    // A cut point of the pair already numbered keeps its number in the loop.
    ASSERT_EQ(Access::CrossPoint(engine, {1, 1, 0}), 0);
    // Two triangles of a unit square, the second one twice: one loop around the square.
    Access::ParallelPoints(engine) = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 1, 0},
                                      {0, 1, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    Access::ParallelFaceCrossPoints(engine);
    EXPECT_TRUE(Access::ParallelPoints(engine).empty());
    std::vector<_collisionResult> results;
    engine->GetResult(results);
    ASSERT_EQ(results.size(), 1u);
    const _collisionResult& r = results[0];
    ASSERT_EQ(r.vecCrossLine.size(), 1u);
    const std::vector<int>& loop = r.vecCrossLine[0];
    ASSERT_EQ(loop.size(), 5u);
    EXPECT_EQ(loop.front(), loop.back());
    EXPECT_EQ(r.vecCrossPnt.size(), 4u);
    EXPECT_EQ(std::count(loop.begin(), loop.end(), 0), loop.front() == 0 ? 2 : 1);
    for (int v : loop) ASSERT_LT(v, int(r.vecCrossPnt.size()));
    Access::ParallelFaceCrossPoints(engine);
    engine->GetResult(results);
    EXPECT_EQ(results[0].vecCrossLine.size(), 1u);
}

// What a row of the mode table checks: every box against every other; a sub-assembly against
// the part nested in it; one part entered twice (picked and as an assembly).
enum class Inputs { EachBox, Nested, SameTwice };

// Fast and exact mode over the scenes of the table.
struct ModeCase {
    const char* name;
    std::vector<BoxPart> boxes;
    int exact;
    int results;
    int kind;
    double volume;  // magnitude, or < 0 when not checked
    Inputs inputs = Inputs::EachBox;
};

class ClashModeTest : public ClashEngineTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ClashModeTest, RunGivesTheExpectedResults) {
    const ModeCase& c = GetParam();
    CCollisionManager* engine = nullptr;
    if (c.inputs == Inputs::Nested) {
        // The boxes as the parts of one sub-assembly, whose path comes last.
        ASSERT_TRUE(clashtest::BuildWithAssembly(scene, c.boxes, 0));
        engine = CCollisionManager::Create(scene.doc, "CollisionManager");
        SoPathList list;
        list.append(Hold(scene.Path(scene.paths.back())));
        list.append(Hold(scene.Box(0)));
        engine->AddIns1(&list, 0);
    } else {
        engine = Engine(c.boxes);
        ASSERT_NE(engine, nullptr);
        AddAllBoxes(engine);
        if (c.inputs == Inputs::SameTwice) {
            AddAllBoxes(engine, 1);
            engine->m_bIgnoreSameIns = 0;
        }
    }
    ASSERT_NE(engine, nullptr);
    // Only the pair of inputs itself, not the parts inside an input against each other.
    if (c.inputs != Inputs::EachBox)
        for (int i = 0; i < int(engine->GetIns().size()); ++i) engine->SetIns1SelfFlg(i, false);
    engine->m_fTolerance = 0.1f;
    engine->m_bExact = c.exact;
    FinishRecord finish;
    finish.engine = engine;
    engine->SetCalculateFinshCB(&OnFinish, &finish);
    engine->Calculate();
    EXPECT_EQ(finish.calls.load(), 1);
    EXPECT_EQ(finish.aborted.load(), 0);
    ASSERT_EQ(engine->GetResultCount(), c.results) << c.name;
    if (!c.results) return;
    std::vector<_collisionResult> results;
    engine->GetResult(results);
    EXPECT_EQ(results[0].nIndex, 1);
    EXPECT_EQ(results[0].nType, c.kind);
    if (c.kind == 0) {
        EXPECT_FALSE(results[0].vecCrossLine.empty());
    }
    if (c.volume >= 0) {
        EXPECT_NEAR(std::abs(results[0].fVolume), c.volume, 1e-4) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, ClashModeTest,
    ::testing::Values(ModeCase{"OverlapFast", {kUnitCube, {SbVec3f(0.5f, 0, 0), 1}}, 0, 1, 0, -1},
                      ModeCase{"OverlapExact", {kUnitCube, {SbVec3f(0.5f, 0, 0), 1}}, 1, 1, 0, 0.5},
                      ModeCase{"OverlapShiftedExact",
                               {kUnitCube, {SbVec3f(0.5f, 0.25f, 0.125f), 1}},
                               1,
                               1,
                               0,
                               0.5 * 0.75 * 0.875},
                      ModeCase{"GapFast", {kUnitCube, {SbVec3f(1.05f, 0, 0), 1}}, 0, 1, 1, -1},
                      ModeCase{"GapExact", {kUnitCube, {SbVec3f(1.05f, 0, 0), 1}}, 1, 0, 0, -1},
                      ModeCase{"InsideFast", {{SbVec3f(0, 0, 0), 3}, {SbVec3f(1, 1, 1), 1}}, 0, 0, 0, -1},
                      ModeCase{"InsideExact", {{SbVec3f(0, 0, 0), 3}, {SbVec3f(1, 1, 1), 1}}, 1, 0, 0, -1},
                      ModeCase{"ClearFast", {kUnitCube, {SbVec3f(2, 0, 0), 1}}, 0, 0, 0, -1},
                      // A part whose two box meshes overlap clashes with what holds it, and with
                      // itself, over its whole welded mesh: both boxes.
                      ModeCase{"NestedFast", {kTwinCubes}, 0, 1, 0, -1, Inputs::Nested},
                      ModeCase{"NestedExact", {kTwinCubes}, 1, 1, 0, 1 + 0.125, Inputs::Nested},
                      ModeCase{"SelfExact", {kTwinCubes}, 1, 1, 0, 1 + 0.125, Inputs::SameTwice},
                      // Without a clash inside it, a nested part gives no result at all.
                      ModeCase{"NestedClearExact", {kUnitCube}, 1, 0, 0, -1, Inputs::Nested}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(ClashEngineTest, WorkerTestsThreeSeparatePartsAsThreePairs) {
    CCollisionManager* engine = Engine({kUnitCube, {SbVec3f(3, 0, 0), 1}, {SbVec3f(6, 0, 0), 1}});
    AddAllBoxes(engine);
    engine->m_fTolerance = 0.1f;
    FinishRecord finish;
    finish.engine = engine;
    std::atomic<int> started{0}, pairs{0};
    engine->SetStartCalculateCB([](void* n) { ++*static_cast<std::atomic<int>*>(n); }, &started);
    engine->SetCalculateCB([](void* n) { ++*static_cast<std::atomic<int>*>(n); }, &pairs);
    engine->SetCalculateFinshCB(&OnFinish, &finish);
    ASSERT_TRUE(engine->StartCalculate());
    EXPECT_EQ(started.load(), 1);
    engine->WaitCalculate();
    EXPECT_EQ(engine->GetTotalPair(), 3);
    EXPECT_EQ(engine->GetCurPair(), 3);
    EXPECT_EQ(pairs.load(), 3);
    EXPECT_EQ(finish.calls.load(), 1);
    EXPECT_EQ(engine->GetResultCount(), 0);
    EXPECT_FALSE(engine->IsRunning());
    // The next run starts again after the joined worker.
    ASSERT_TRUE(engine->StartCalculate());
    engine->WaitCalculate();
    EXPECT_EQ(finish.calls.load(), 2);
}

// A per-pair callback that holds the worker until the test lets it go or a stop is asked.
struct Gate {
    std::atomic<int> entered{0};
    std::atomic<int> open{0};
    CCollisionManager* engine = nullptr;
};
void HoldAtPair(void* data) {
    auto* gate = static_cast<Gate*>(data);
    ++gate->entered;
    while (!gate->open.load() && !gate->engine->GetStopFlg())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
void WaitEntered(Gate& gate) {
    while (!gate.entered.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(ClashEngineTest, StopDuringRunReachesFinishWithStopFlagAndBusyStartIsRefused) {
    CCollisionManager* engine =
        Engine({kUnitCube, {SbVec3f(0.5f, 0, 0), 1}, {SbVec3f(3, 0, 0), 1}, {SbVec3f(3.5f, 0, 0), 1}});
    AddAllBoxes(engine);
    engine->m_fTolerance = 0.1f;
    Gate gate;
    gate.engine = engine;
    FinishRecord finish;
    finish.engine = engine;
    engine->SetCalculateCB(&HoldAtPair, &gate);
    engine->SetCalculateFinshCB(&OnFinish, &finish);
    ASSERT_TRUE(engine->StartCalculate());
    WaitEntered(gate);
    // Refused before anything the worker uses is freed.
    const size_t expanded = engine->GetInputIns().size();
    EXPECT_FALSE(engine->StartCalculate());
    EXPECT_EQ(engine->GetInputIns().size(), expanded);
    engine->ShowEdge(1);  // display operations wait for the run too
    engine->StopCalculate();
    EXPECT_EQ(finish.calls.load(), 1);
    EXPECT_EQ(finish.stopFlag.load(), 1);
    EXPECT_LT(engine->GetCurPair(), 6);
    EXPECT_EQ(engine->GetStopFlg(), 0);
    EXPECT_FALSE(engine->IsRunning());
}

TEST_F(ClashEngineTest, MemoryGuardReadsTheInjectedProbe) {
    CCollisionManager* engine = Engine({kUnitCube, {SbVec3f(0.5f, 0, 0), 1}});
    AddAllBoxes(engine);
    engine->m_fTolerance = 0.1f;
    FinishRecord finish;
    finish.engine = engine;
    engine->SetCalculateFinshCB(&OnFinish, &finish);
    std::atomic<int> probes{0};
    // Plenty available: the run goes on whatever the machine's used memory is.
    engine->SetMemoryProbe([&probes] {
        ++probes;
        return std::uint64_t(64) << 30;
    });
    engine->Calculate();
    EXPECT_GT(probes.load(), 0);
    EXPECT_EQ(engine->GetResultCount(), 1);
    EXPECT_FALSE(engine->IsAborted());
    EXPECT_TRUE(engine->GetMessages().empty());

    engine->SetMemoryProbe([] { return std::uint64_t(1) << 20; });
    engine->Calculate();
    EXPECT_EQ(engine->GetResultCount(), 0);
    EXPECT_TRUE(engine->IsAborted());
    EXPECT_EQ(finish.calls.load(), 2);
    ASSERT_EQ(engine->GetMessages().size(), 1u);
    EXPECT_EQ(engine->GetMessages()[0], L"剩余内存过少，继续计算系统可能崩溃，计算被中止！");
}

TEST_F(ClashEngineTest, FailureInsideRunCallsFinishWithAbortedFlag) {
    CCollisionManager* engine = Engine({kUnitCube, {SbVec3f(0.5f, 0, 0), 1}});
    AddAllBoxes(engine);
    FinishRecord finish;
    finish.engine = engine;
    engine->SetCalculateFinshCB(&OnFinish, &finish);
    engine->SetCalculateCB([](void*) { throw std::runtime_error("client failure"); }, nullptr);
    ASSERT_TRUE(engine->StartCalculate());
    engine->WaitCalculate();
    EXPECT_EQ(finish.calls.load(), 1);
    EXPECT_EQ(finish.aborted.load(), 1);
    EXPECT_EQ(finish.stopFlag.load(), 0);
    EXPECT_EQ(engine->GetResultCount(), 0);
    EXPECT_FALSE(engine->IsRunning());
    ASSERT_EQ(engine->GetMessages().size(), 1u);
    EXPECT_EQ(engine->GetMessages()[0], L"计算异常，干涉计算被中止！");
}

// Placement 1 and placement 0x12 are siblings: the pair is tested, not taken for nested.
TEST_F(ClashEngineTest, SiblingsWhosePathsShareLeadingDigitsAreTestedAsAPair) {
    std::vector<BoxPart> boxes;
    for (int i = 0; i < 18; ++i) boxes.push_back({SbVec3f(3.0f * float(i), 10, 0), 1});
    boxes[0] = kUnitCube;
    boxes[17] = {SbVec3f(0.5f, 0, 0), 1};
    CCollisionManager* engine = Engine(boxes);
    ASSERT_NE(engine, nullptr);
    ASSERT_EQ(scene.paths[0], "1");
    ASSERT_EQ(scene.paths[17], "12");
    SoPathList one, two;
    one.append(Hold(scene.Box(0)));
    two.append(Hold(scene.Box(17)));
    engine->AddIns1(&one, 0);
    engine->AddIns2(&two, 0);
    engine->m_bTwoGroup = 1;
    engine->m_fTolerance = 0.1f;
    engine->Calculate();
    ASSERT_EQ(engine->GetResultCount(), 1);
    std::vector<_collisionResult> results;
    engine->GetResult(results);
    EXPECT_EQ(results[0].nType, 0);
}

TEST_F(ClashEngineTest, AssemblyChildrenAreTestedAmongThemselves) {
    ASSERT_TRUE(
        clashtest::BuildWithAssembly(scene, {kUnitCube, {SbVec3f(0.5f, 0, 0), 1}, {SbVec3f(5, 0, 0), 1}}, 0));
    CCollisionManager* engine = CCollisionManager::Create(scene.doc, "CollisionManager");
    SoPathList assembly;
    assembly.append(Hold(scene.Path(scene.paths[3])));
    engine->AddIns1(&assembly, 1);
    engine->m_fTolerance = 0.1f;
    engine->Calculate();
    EXPECT_EQ(engine->GetCurPair(), 3);
    ASSERT_EQ(engine->GetResultCount(), 1);
    std::vector<_collisionResult> results;
    engine->GetResult(results);
    // Sibling results name the assembly as their input.
    EXPECT_EQ(results[0].pTopPath1, engine->GetIns()[0].pPath);
    EXPECT_EQ(results[0].pTopPath2, engine->GetIns()[0].pPath);
}

// A hidden instance chosen as one of the visible parts (source 2) is left out; picked (source 0),
// its pair is tested (the scene itself hands no shapes of a hidden instance to the action).
TEST_F(ClashEngineTest, HiddenInstancesAreSkippedOnlyAsVisibleParts) {
    CCollisionManager* engine = Engine({kUnitCube, {SbVec3f(0.5f, 0, 0), 1}});
    SoFullPath* hidden = Hold(scene.Box(1));
    scene.doc->getKAFState()->setDocEleVisible(hidden, 0, true);
    engine->m_fTolerance = 0.1f;
    for (int source : {2, 0}) {
        engine->DelAllIns1();
        AddAllBoxes(engine, source);
        engine->Calculate();
        EXPECT_EQ(engine->GetCurPair(), source == 2 ? 0 : 1) << "source " << source;
        EXPECT_EQ(engine->GetInputIns().size(), source == 2 ? 1u : 2u);
    }
}

// An assembly and one of its own parts are no pair of separate instances: the part is tested
// with itself (one box: nothing found) and the assembly's children among themselves.
TEST_F(ClashEngineTest, AssemblyAndItsOwnPartAreNotTestedAsAPair) {
    ASSERT_TRUE(clashtest::BuildWithAssembly(scene, {{SbVec3f(0, 0, 0), 1}, {SbVec3f(3, 0, 0), 1}}, 0));
    CCollisionManager* engine = CCollisionManager::Create(scene.doc, "CollisionManager");
    SoPathList list;
    list.append(Hold(scene.Path(scene.paths[2])));
    list.append(Hold(scene.Box(0)));
    engine->AddIns1(&list, 0);
    engine->m_fTolerance = 0.1f;
    engine->Calculate();
    EXPECT_EQ(engine->GetResultCount(), 0);
    EXPECT_EQ(engine->GetCurPair(), 2);  // the nested pair, then the two children
}

// Many parts, entered out of their order in space: the clashes come in the order of the loop's
// pairs, with their kinds, and every pair is counted and reported as started, whether the box
// sweep leaves it out or not; as separate inputs and as the children of one assembly, with the
// pair tests on several threads and on as many as the engine takes.
TEST_F(ClashEngineTest, ManyPartsGiveTheirClashesInPairOrder) {
    // Pair p: two cubes 0.5 into each other, 0.05 apart or 0.5 apart, by p % 3.
    const float second[] = {0.5f, 1.05f, 1.5f};
    const int pairCount = 14;
    std::vector<BoxPart> boxes;
    for (int p = 0; p < pairCount; ++p) {
        boxes.push_back({SbVec3f(4.0f * float(p % 7), 4.0f * float(p / 7), 0), 1});
        boxes.push_back({SbVec3f(4.0f * float(p % 7) + second[p % 3], 4.0f * float(p / 7), 0), 1});
    }
    const int n = static_cast<int>(boxes.size());
    // The input order: every third box first, then the rest backwards.
    std::vector<int> order;
    for (int b = 0; b < n; b += 3) order.push_back(b);
    for (int b = n - 1; b >= 0; --b)
        if (b % 3) order.push_back(b);
    for (int run = 0; run < 4; ++run) {
        const bool asAssembly = run % 2 == 1;
        ClashScene built;
        ASSERT_TRUE(asAssembly ? clashtest::BuildWithAssembly(built, boxes, 0)
                               : clashtest::BuildBoxes(built, boxes));
        CCollisionManager* engine = CCollisionManager::Create(built.doc, "CollisionManager");
        std::vector<int> input = asAssembly ? std::vector<int>() : order;
        if (asAssembly)
            for (int b = 0; b < n; ++b) input.push_back(b);
        std::vector<SoFullPath*> box;
        for (int b = 0; b < n; ++b) box.push_back(Hold(built.Box(b)));
        SoPathList list;
        if (asAssembly)
            list.append(Hold(built.Path(built.paths[size_t(n)])));
        else
            for (int b : input) list.append(box[size_t(b)]);
        engine->AddIns1(&list, asAssembly ? 1 : 0);
        engine->m_fTolerance = 0.1f;
        // The pair tests spread over threads, then left to the engine.
        CCollisionManagerTestAccess::SetPairThreads(engine, run < 2 ? 4 : 0);
        std::atomic<int> started{0};
        engine->SetCalculateCB([](void* c) { ++*static_cast<std::atomic<int>*>(c); }, &started);
        engine->Calculate();
        EXPECT_EQ(engine->GetTotalPair(), n * (n - 1) / 2) << asAssembly;
        EXPECT_EQ(engine->GetCurPair(), n * (n - 1) / 2) << asAssembly;
        EXPECT_EQ(started.load(), n * (n - 1) / 2) << asAssembly;
        // The expected clashes by loop position: partners 2p and 2p + 1 of a touching pair.
        std::vector<std::vector<int>> expected;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                const int a = std::min(input[i], input[j]), b = std::max(input[i], input[j]);
                if (a % 2 == 0 && b == a + 1 && (a / 2) % 3 != 2) expected.push_back({i, j, (a / 2) % 3});
            }
        std::vector<_collisionResult> results;
        engine->GetResult(results);
        std::vector<std::vector<int>> found;
        for (const _collisionResult& r : results) {
            int i = -1, j = -1;
            for (int k = 0; k < n; ++k) {
                if (ScnStoreTools::IsPathEqual(r.pPath1, box[size_t(input[k])])) i = k;
                if (ScnStoreTools::IsPathEqual(r.pPath2, box[size_t(input[k])])) j = k;
            }
            found.push_back({i, j, r.nType});
        }
        EXPECT_EQ(found, expected) << asAssembly;
        for (size_t k = 0; k < results.size(); ++k) EXPECT_EQ(results[k].nIndex, int(k) + 1);
        CCollisionManager::Destroy(engine);
    }
}

// The worker's messages and progress reach a target on the test's thread through its event loop.
TEST_F(ClashEngineTest, WorkerMessagesAndProgressGoThroughTheMessageLayer) {
    int argc = 1;
    char name[] = "clash_engine";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    CMessageTarget target;
    ASSERT_TRUE(target.CreateTarget(nullptr, 0));
    std::vector<std::wstring> boxes, progress;
    target.OnMessage(WM_USER + 200, [&boxes](WPARAM icon, LPARAM text) {
        EXPECT_EQ(icon, WPARAM(0x30));
        boxes.emplace_back(reinterpret_cast<const wchar_t*>(text));
        return LRESULT(0);
    });
    target.OnMessage(WM_FRAME_STATUS_TEXT, [&progress](WPARAM, LPARAM text) {
        progress.emplace_back(reinterpret_cast<const wchar_t*>(text));
        return LRESULT(1);
    });
    CCollisionManager* engine = Engine({kUnitCube, {SbVec3f(3, 0, 0), 1}, {SbVec3f(6, 0, 0), 1}});
    AddAllBoxes(engine);
    engine->SetMessageTarget(target.GetSafeHwnd(), WM_USER + 200);
    engine->SetProgressTarget(target.GetSafeHwnd());
    int calls = 0;
    engine->SetMemoryProbe([&calls]() -> std::uint64_t { return ++calls > 2 ? 0 : std::uint64_t(1) << 40; });
    ASSERT_TRUE(engine->StartCalculate());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((engine->IsRunning() || boxes.empty()) && std::chrono::steady_clock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    engine->WaitCalculate();
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], L"剩余内存过少，继续计算系统可能崩溃，计算被中止！");
    // Progress is sent with a time-out, so a slow event loop may miss some; those that arrive
    // come in order.
    const std::vector<std::wstring> expected{L"干涉检查进度：1/3", L"干涉检查进度：2/3"};
    ASSERT_FALSE(progress.empty());
    ASSERT_LE(progress.size(), expected.size());
    size_t at = 0;
    for (const auto& text : progress) {
        while (at < expected.size() && expected[at] != text) ++at;
        EXPECT_LT(at, expected.size()) << "unexpected or out of order";
        ++at;
    }
}

}  // namespace
