// Search, count, volume and interference actions, the write-back and matrix actions, and the kit
// base's dispatch into them.

#include <Inventor/SoFullPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>
#include <gtest/gtest.h>

#include "Mox_DocumentManager.h"
#include "Mox_Line.h"
#include "SceneTestKits.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_GetMatrixAction.h"
#include "core/SoSerializeAction.h"
#include "doc/SoComputeInterfereAction.h"

namespace {

class ActionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitSceneForTests(); }
    void SetUp() override {
        root = new SoSeparator;
        root->ref();
    }
    void TearDown() override { root->unref(); }

    SoKAF_TestMeshKit* Mesh(std::uint64_t faces, double volume = 0.0) {
        SoKAF_TestMeshKit* kit = new SoKAF_TestMeshKit;
        kit->data.faceCount = faces;
        kit->data.volume = volume;
        return kit;
    }
    // Puts child into the kit's top separator, as the kits hold their content.
    static void Nest(SoKAF_BaseKit* kit, SoNode* child) { TopOf(kit)->addChild(child); }
    SoSeparator* root = nullptr;
};

TEST_F(ActionTest, SearchFlagsFollowTheCriteria) {
    struct Case {
        const char* what;
        std::function<void(SoKAF_SearchAction&)> set;
        int flags;
    };
    const Case cases[] = {
        {"entity", [](SoKAF_SearchAction& a) { a.setEntityID(3, 4030); }, 5},
        {"node", [](SoKAF_SearchAction& a) { a.setNode(nullptr); }, 1},
        {"type and name",
         [](SoKAF_SearchAction& a) {
             a.setType(SoCube::getClassTypeId());
             a.setName("x");
         },
         6},
    };
    for (const Case& c : cases) {
        SoKAF_SearchAction action;
        c.set(action);
        EXPECT_EQ(action.getFind(), c.flags) << c.what;
        action.reset();
        EXPECT_EQ(action.getFind(), 0) << c.what;
    }
}

TEST_F(ActionTest, EntitySearchFindsTheFirstMatchingKitAndStops) {
    SoKAF_TestMeshKit* outer = Mesh(0);
    SoKAF_TestMeshKit* target = Mesh(0);
    SoKAF_TestMeshKit* twin = Mesh(0);
    for (SoKAF_TestMeshKit* k : {target, twin}) {
        k->data.entityID = 42;
        k->data.entityType = 1013;
    }
    root->addChild(new SoCube);  // a plain node is skipped
    root->addChild(outer);
    Nest(outer, target);
    root->addChild(twin);

    SoKAF_SearchAction action;
    action.setEntityID(42, 1013);
    action.apply(root);
    EXPECT_TRUE(action.isFound());
    EXPECT_EQ(action.getNode(), target);
    ASSERT_NE(action.getPath(), nullptr);
    EXPECT_EQ(kafFullTail(action.getPath()), target);
    EXPECT_EQ(action.getEntityID(), 42u);  // entity criteria survive reset
    action.reset();
    EXPECT_EQ(action.getPath(), nullptr);
    EXPECT_EQ(action.getEntityType(), 1013u);

    SoKAF_SearchAction miss;
    miss.setEntityID(43, 1013);
    miss.apply(root);
    EXPECT_FALSE(miss.isFound());
    EXPECT_EQ(miss.getPath(), nullptr);
    EXPECT_EQ(miss.getEntDetail(), nullptr);
}

TEST_F(ActionTest, SearchInterestLastAndAllKeepPaths) {
    SoSeparator* a = new SoSeparator;
    root->addChild(a);
    SoPath* p1 = new SoPath(root);
    SoPath* p2 = new SoPath(root);
    p2->append(a);
    p1->ref();
    p2->ref();
    {
        SoKAF_SearchAction last;
        last.setInterest(SoKAF_SearchAction::LAST);
        last.addPath(p1);
        last.addPath(p2);
        EXPECT_EQ(last.getPath(), p2);
        EXPECT_FALSE(last.isFound());
        SoKAF_SearchAction all;
        all.setInterest(SoKAF_SearchAction::ALL);
        all.addPath(p1);
        all.addPath(p2);
        EXPECT_EQ(all.getPaths().getLength(), 2);
        EXPECT_EQ(all.getPath(), nullptr);
        EXPECT_EQ(p1->getRefCount(), 2);  // the caller's and the list's
    }
    EXPECT_EQ(p1->getRefCount(), 1);
    EXPECT_EQ(p2->getRefCount(), 1);
    p1->unref();
    p2->unref();
}

TEST_F(ActionTest, CountTotalsAreTheSameEachTimeOverASharedSubGraph) {
    SoKAF_TestMeshKit* shared = Mesh(6);
    shared->data.edgeCount = 12;
    shared->data.lodTriangles[0] = 10;
    shared->data.lodTriangles[1] = 4;
    for (int i = 0; i < 2; ++i) {
        SoKAF_TestInstanceKit* instance = new SoKAF_TestInstanceKit;
        Nest(instance, shared);
        root->addChild(instance);
    }
    SoCountInfoAction count;
    for (int pass = 0; pass < 2; ++pass) {
        count.apply(root);
        EXPECT_EQ(count.getInsCount(), 2u) << pass;
        EXPECT_EQ(count.getFaceCount(), 12u) << pass;
        EXPECT_EQ(count.getEdgeCount(), 24u) << pass;
        EXPECT_EQ(count.getTrianCount(0), 20u) << pass;
        EXPECT_EQ(count.getTrianCount(1), 8u) << pass;
        EXPECT_EQ(count.getTrianCount(5), 0u) << pass;
        EXPECT_EQ(count.getWireSetCount(), 0u) << pass;
        EXPECT_EQ(count.getPMICount(), 0u) << pass;
    }
}

TEST_F(ActionTest, VolumeSumsMeshKitsBelowGroupsAndKits) {
    SoKAF_TestInstanceKit* holder = new SoKAF_TestInstanceKit;
    Nest(holder, Mesh(0, 2.5));
    SoGroup* group = new SoGroup;
    group->addChild(Mesh(0, 1.0));
    group->addChild(Mesh(0, -4.0));  // negative volumes add nothing
    root->addChild(holder);
    root->addChild(group);
    SoComputeVolumeAction volume;
    volume.apply(root);
    EXPECT_DOUBLE_EQ(volume.getTotalVolume(), 3.5);
    volume.apply(root);  // accumulates across applications
    EXPECT_DOUBLE_EQ(volume.getTotalVolume(), 7.0);

    SoSeparator* empty = new SoSeparator;
    empty->ref();
    empty->addChild(new SoKAF_TestInstanceKit);
    SoComputeVolumeAction none;
    none.apply(empty);
    EXPECT_DOUBLE_EQ(none.getTotalVolume(), 0.0);
    empty->unref();
}

// A kit built from a model object but still without one is skipped by every action.
TEST_F(ActionTest, KitWithoutItsModelObjectIsSkipped) {
    SoKAF_TestMeshKit* orphan = Mesh(100, 100.0);
    orphan->modelBound = true;
    orphan->data.entityID = 1;
    orphan->data.entityType = 1013;
    Mox_Line model;
    SoKAF_TestMeshKit* bound = Mesh(3, 1.0);
    bound->modelBound = true;
    bound->attach(&model);
    SoKAF_TestMeshKit* inner = Mesh(5, 2.0);
    Nest(orphan, inner);
    root->addChild(orphan);
    root->addChild(bound);

    SoCountInfoAction count;
    count.apply(root);
    EXPECT_EQ(count.getFaceCount(), 3u);
    SoComputeVolumeAction volume;
    volume.apply(root);
    EXPECT_DOUBLE_EQ(volume.getTotalVolume(), 1.0);
    SoKAF_SearchAction search;
    search.setEntityID(1, 1013);
    search.apply(root);
    EXPECT_FALSE(search.isFound());
    SoSerializeAction serialize;
    serialize.apply(root);
    EXPECT_EQ(orphan->serializeVisits, 0);
    EXPECT_EQ(bound->serializeVisits, 1);
    SoCreateClipLineAction clip;
    clip.apply(root);
    EXPECT_EQ(clip.getNumClipLine(), 0);
}

TEST_F(ActionTest, TerminatedSearchIsNotCarriedIntoKits) {
    SoKAF_TestMeshKit* kit = Mesh(0);
    SoKAF_TestMeshKit* inner = Mesh(0);
    inner->data.entityID = 9;
    inner->data.entityType = 4001;
    Nest(kit, inner);
    root->addChild(kit);
    SoKAF_SearchAction action;
    action.setEntityID(9, 4001);
    action.setFound();
    SoKAF_BaseKit::kafSearchS(&action, kit);
    EXPECT_EQ(action.getNode(), nullptr);
    SoCube* cube = new SoCube;
    cube->ref();
    SoKAF_BaseKit::kafSearchS(&action, cube);  // not a kit: nothing happens
    cube->unref();
}

TEST_F(ActionTest, SerializeActionsReachKitsAndKeepTheirSettings) {
    SoKAF_TestMeshKit* kit = Mesh(0);
    SoKAF_TestMeshKit* inner = Mesh(0);
    Nest(kit, inner);
    root->addChild(kit);

    SoMoxMCSerializeAction writeBack;  // inherits the plain serialize action's bindings
    writeBack.setStoringFlg(1);
    writeBack.setFileName(L"/tmp/model.kaf");
    writeBack.apply(root);
    EXPECT_EQ(kit->serializeVisits, 1);
    EXPECT_EQ(inner->serializeVisits, 1);
    EXPECT_EQ(writeBack.getMoxModelCore(), nullptr);  // only the document root sets these
    EXPECT_EQ(writeBack.getCurMoxObj(), nullptr);
    writeBack.reset();
    EXPECT_EQ(writeBack.isStoring(), 0);
    EXPECT_EQ(writeBack.getFileName(), L"/tmp/model.kaf");

    Mox_DocumentManager manager;
    Mox_Line object;
    writeBack.setMoxModelCore(&manager);
    writeBack.setCurMoxObj(&object);
    writeBack.apply(root);  // kept across a traversal
    EXPECT_EQ(writeBack.getMoxModelCore(), &manager);
    EXPECT_EQ(writeBack.getCurMoxObj(), &object);
    EXPECT_TRUE(writeBack.isOfType(SoSerializeAction::getClassTypeId()));
}

TEST_F(ActionTest, OnlyAModelWriteBackWithItsPrototypeWritesIntoTheModel) {
    Mox_DocumentManager manager;
    Mox_ProtoType* proto = new Mox_ProtoType(L"", &manager);
    proto->AddRef();
    SoKAF_TestMeshKit* kit = Mesh(0);
    kit->displayPath = L"1|1a";
    root->addChild(kit);
    auto written = [&] {
        MoxDisplayStateEnum state = MoxDisplayShow;
        return proto->GetInsDisplayStateByPlcPath(L"1|1a", state) == MOX_SUCCESS && state == MoxDisplayHide;
    };

    SoSerializeAction plain;
    plain.setStoringFlg(1);
    plain.apply(root);
    EXPECT_EQ(kit->serializeVisits, 1);
    EXPECT_FALSE(written());

    SoMoxMCSerializeAction withoutTarget;  // no document root set a prototype
    withoutTarget.setMoxModelCore(&manager);
    withoutTarget.apply(root);
    EXPECT_EQ(kit->serializeVisits, 2);
    EXPECT_FALSE(written());

    SoMoxMCSerializeAction writeBack;
    writeBack.setMoxModelCore(&manager);
    writeBack.setCurMoxObj(proto);
    writeBack.apply(root);
    EXPECT_TRUE(written());
    EXPECT_EQ(SoMoxMCSerializeAction::getWriteTarget(&writeBack), proto);
    EXPECT_EQ(SoMoxMCSerializeAction::getWriteTarget(&plain), nullptr);
    EXPECT_EQ(SoMoxMCSerializeAction::getWriteTarget(nullptr), nullptr);
    proto->Release();
}

TEST_F(ActionTest, MatrixActionCarriesTheUserMatrixFlag) {
    SoTransform* move = new SoTransform;
    move->translation.setValue(1, 2, 3);
    SoCube* cube = new SoCube;
    root->addChild(move);
    root->addChild(cube);
    SoKAF_GetMatrixAction action{SbViewportRegion()};
    EXPECT_EQ(action.isWithUserMatrixFlg(), 1);
    action.setWithUserMatrixFlg(0);
    EXPECT_EQ(action.isWithUserMatrixFlg(), 0);
    SoPath* path = new SoPath(root);
    path->ref();
    path->append(cube);
    action.apply(path);
    EXPECT_EQ(action.getMatrix()[3][0], 1.0f);
    EXPECT_EQ(action.getMatrix()[3][2], 3.0f);
    path->unref();
}

TEST_F(ActionTest, SegmentAgainstScreenBox) {
    const MOX_BOX32 box{{0, 0, 5}, {30, 10, -5}};  // three times wider than high
    struct Case {
        const char* what;
        SbVec2f start, end;
        int result;
        SbVec2f hit;
    };
    const Case cases[] = {
        {"top and right", {20, 15}, {35, 0}, 1, {(25 + 30) * 0.5f, (10 + 5) * 0.5f}},
        {"left only", {-10, 5}, {5, 5}, 1, {0, 5}},
        {"top and bottom", {15, 20}, {15, -20}, 1, {15, 5}},
        {"inside", {5, 2}, {25, 8}, 1, {5, 2}},
        {"outside", {40, 40}, {50, 60}, 0, {40, 40}},
        {"outside but in the width", {10, 20}, {20, 30}, 0, {10, 20}},
    };
    for (const Case& c : cases) {
        SbVec2f hit(-99, -99);
        EXPECT_EQ(SoComputeInterfereAction::CalculateInterfere(c.start, c.end, box, hit), c.result) << c.what;
        EXPECT_NEAR(hit[0], c.hit[0], 1e-4) << c.what;
        EXPECT_NEAR(hit[1], c.hit[1], 1e-4) << c.what;
    }
    // Corners in the other order give the same answer.
    const MOX_BOX32 flipped{{30, 10, 0}, {0, 0, 0}};
    SbVec2f hit;
    EXPECT_EQ(SoComputeInterfereAction::CalculateInterfere({5, 2}, {25, 8}, flipped, hit), 1);
}

TEST_F(ActionTest, PointToLineDistance) {
    EXPECT_FLOAT_EQ(SoComputeInterfereAction::GetVerticalDim({0, 0}, {10, 0}, {3, 4}), 4.0f);
    EXPECT_FLOAT_EQ(SoComputeInterfereAction::GetVerticalDim({0, 0}, {3, 4}, {4, -3}), 5.0f);
    EXPECT_FLOAT_EQ(SoComputeInterfereAction::GetVerticalDim({1, 1}, {1, 1}, {3, 4}), -1.0f);
}

// Component kits nested through their top separators, and the path from the first to the last.
SoPath* ComponentChain(const std::vector<std::pair<const char*, const char*>>& kinds) {
    std::vector<SoNode*> kits;
    for (const auto& k : kinds) {
        SoNode* kit = MakeByName("KAF_ComponentKit");
        SetField(kit, "typeEnum", k.first);
        SetField(kit, "ulInsPlcID", k.second);
        kits.push_back(kit);
    }
    SoPath* path = new SoPath(kits.front());
    for (std::size_t i = 1; i < kits.size(); ++i) {
        SoSeparator* top = TopOf(kits[i - 1]);
        top->addChild(kits[i]);
        path->append(top);
        path->append(kits[i]);
    }
    return path;
}

TEST_F(ActionTest, PlacementPathTextOfInstanceComponents) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> chain;
        bool prefix;
        std::string text;
    };
    const Case cases[] = {
        {{{"InstanceComponentType", "255"}, {"PrototypeComponentType", "3"}, {"InstanceComponentType", "16"}},
         false,
         "ff|10"},
        {{{"PrototypeComponentType", "7"},
          {"InstanceComponentType", "1"},
          {"PrototypeComponentType", "0"},
          {"InstanceComponentType", "26"}},
         true,
         "PATH|0|1|1a"},
        {{{"PrototypeComponentType", "7"}, {"VirtualComponentType", "9"}}, false, ""},
        {{{"PrototypeComponentType", "7"}}, true, "PATH|0"},
    };
    for (const Case& c : cases) {
        SoPath* path = ComponentChain(c.chain);
        path->ref();
        std::string text = "old";
        SoComputeInterfereAction::GetNodePlcPath(path, text, c.prefix);
        EXPECT_EQ(text, c.text);
        path->unref();
    }
    std::string text = "old";
    SoComputeInterfereAction::GetNodePlcPath(nullptr, text, true);
    EXPECT_EQ(text, "");
}

TEST_F(ActionTest, PathSearchesByType) {
    root->addChild(new SoCube);
    SoSeparator* inner = new SoSeparator;
    inner->addChild(new SoCube);
    root->addChild(inner);
    SoType cube = SoCube::getClassTypeId();
    SoPathList paths;
    paths.append(new SoPath(root));  // replaced
    SoComputeInterfereAction::SearchPathsByType(root, cube, paths);
    ASSERT_EQ(paths.getLength(), 2);
    SoType sep = SoSeparator::getClassTypeId();
    SoFullPath* second = reinterpret_cast<SoFullPath*>(paths[1]);
    EXPECT_EQ(SoComputeInterfereAction::GetNodeFromFullPathByType(second, sep), inner);
    SoType kit = SoKAF_BaseKit::getClassTypeId();
    EXPECT_EQ(SoComputeInterfereAction::GetNodeFromFullPathByType(second, kit), nullptr);
}

}  // namespace
