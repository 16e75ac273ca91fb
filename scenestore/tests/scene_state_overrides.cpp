// Per-path overrides of the scene state (user matrices, visibility, delayed clip planes), the
// placement paths between scene and model, and the display states written into the model and
// read back, through a saved and reopened document.

#include <Inventor/SoFullPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/lists/SoPathList.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "KoltaTestBytes.h"
#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_GlobalIDManager.h"
#include "Mox_InsAttribute.h"
#include "Mox_Instance.h"
#include "Mox_Node.h"
#include "Mox_PlacementPath.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "SceneTestKits.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_Value.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_DocElementKit.h"
#include "support/ModelDocFixtures.h"

namespace {

SoKAF_ComponentKit* Component(int kind, std::uint32_t plcId = 0) {
    auto* kit = new SoKAF_ComponentKit;
    kit->typeEnum = kind;
    kit->ulInsPlcID = plcId;
    return kit;
}

// The top prototype kit places the sub-assembly kit twice (placement IDs a and b); the
// sub-assembly places the part kit once (placement ID p). Prototype kits are shared.
struct SceneAssembly {
    SoSeparator* root = new SoSeparator;  // a plain group above the top kit
    SoKAF_ComponentKit* top = Component(SoKAF_ComponentKit::PrototypeComponentType);
    SoKAF_ComponentKit* instA;
    SoKAF_ComponentKit* instB;
    SoKAF_ComponentKit* sub = Component(SoKAF_ComponentKit::PrototypeComponentType);
    SoKAF_ComponentKit* instP;
    SoKAF_ComponentKit* part = Component(SoKAF_ComponentKit::PrototypeComponentType);
    SoKAF_TestMeshKit* mesh = new SoKAF_TestMeshKit;

    SceneAssembly(std::uint32_t a, std::uint32_t b, std::uint32_t p)
        : instA(Component(SoKAF_ComponentKit::InstanceComponentType, a)),
          instB(Component(SoKAF_ComponentKit::InstanceComponentType, b)),
          instP(Component(SoKAF_ComponentKit::InstanceComponentType, p)) {
        root->ref();
        root->addChild(top);
        TopOf(top)->addChild(instA);
        TopOf(top)->addChild(instB);
        TopOf(instA)->addChild(sub);
        TopOf(instB)->addChild(sub);
        TopOf(sub)->addChild(instP);
        TopOf(instP)->addChild(part);
        TopOf(part)->addChild(mesh);
        TopOf(mesh)->addChild(new SoCube);
    }
    ~SceneAssembly() { root->unref(); }

    // Every full path from the root to the node, in traversal order; referenced by the list.
    SoPathList PathsTo(SoNode* node) const {
        SoSearchAction search;
        search.setNode(node);
        search.setInterest(SoSearchAction::ALL);
        search.setSearchingAll(TRUE);
        search.apply(root);
        return search.getPaths();
    }
    SoFullPath* PathTo(SoNode* node, int which = 0) {
        kept = PathsTo(node);
        return kafAsFull(kept[which]);
    }
    SoPathList kept;
};

class StateOverrides : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitSceneForTests(); }
    void SetUp() override {
        state = new SoKAF_State;
        state->ref();
    }
    void TearDown() override { state->unref(); }

    int Visible(SoPath* path) { return state->getDocEleVisible(kafAsFull(path)); }

    SoKAF_State* state = nullptr;
    SceneAssembly scene{1, 2, 0x1a};
};

// ---- placement paths ----

TEST_F(StateOverrides, ScenePathsAndPlacementPathsConvertBothWays) {
    const SoPathList toPart = scene.PathsTo(scene.instP);
    const SoPathList toTop = scene.PathsTo(scene.top);
    ASSERT_EQ(toPart.getLength(), 2);
    struct Case {
        SoPath* path;
        int result;
        std::string text;
    } cases[] = {
        {toPart[0], 0, "1|1a"},
        {toPart[1], 0, "2|1a"},
        {toTop[0], 0, ""},
    };
    for (const Case& c : cases) {
        std::string text = "unchanged";
        EXPECT_EQ(ScnStoreTools::SoPathToStrPath(c.path, text), c.result) << c.text;
        EXPECT_EQ(text, c.text);
    }
    SoPath* plain = new SoPath(scene.root);
    plain->ref();
    std::string text = "unchanged";
    EXPECT_EQ(ScnStoreTools::SoPathToStrPath(plain, text), -1);
    EXPECT_EQ(text, "unchanged");
    plain->unref();

    // Back from the top prototype kit: the path ends at the same instance kit.
    SoPath* resolved = new SoPath;
    resolved->ref();
    ASSERT_EQ(ScnStoreTools::StrPathToSoPath(scene.top, "2|1a", *resolved), 0);
    EXPECT_EQ(kafFullTail(resolved), scene.instP);
    EXPECT_TRUE(ScnStoreTools::IsPathEqual(kafAsFull(resolved), kafAsFull(toPart[1])));
    EXPECT_FALSE(ScnStoreTools::IsPathEqual(kafAsFull(resolved), kafAsFull(toPart[0])));
    ASSERT_EQ(ScnStoreTools::StrPathToSoPath(scene.top, "", *resolved), 0);
    EXPECT_EQ(kafFullTail(resolved), scene.top);
    for (const char* unknown : {"3", "1|7", "1|1a|1"}) {
        EXPECT_EQ(ScnStoreTools::StrPathToSoPath(scene.top, unknown, *resolved), -1) << unknown;
        EXPECT_EQ(kafFullLength(resolved), 0) << unknown;
    }
    EXPECT_EQ(ScnStoreTools::StrPathToSoPath(scene.root, "1", *resolved), -1);  // no prototype kit there
    resolved->unref();
}

TEST_F(StateOverrides, PathsMatchFromTheirFirstComponentKit) {
    SoFullPath* full = scene.PathTo(scene.instP, 0);  // starts at the plain root
    SoPath* fromTop = full->copy(1);
    fromTop->ref();
    SoPath* longer = scene.PathTo(scene.part, 0)->copy();
    longer->ref();
    full = scene.PathTo(scene.instP, 0);
    EXPECT_TRUE(ScnStoreTools::IsPathEqual(kafAsFull(fromTop), full));
    EXPECT_TRUE(ScnStoreTools::IsPathEqual(full, kafAsFull(fromTop)));
    EXPECT_FALSE(ScnStoreTools::IsPathEqual(kafAsFull(fromTop), kafAsFull(longer)));
    EXPECT_FALSE(ScnStoreTools::IsPathEqual(nullptr, full));
    longer->unref();
    fromTop->unref();
}

// ---- user matrices ----

TEST_F(StateOverrides, UserMatricesKeyedFromTheFirstComponentKit) {
    SbMatrix moved;
    moved.setTranslate(SbVec3f(5, 0, 0));
    SbMatrix nearlyIdentity = SbMatrix::identity();
    nearlyIdentity[3][0] = 0.00005f;

    // No component kit: nothing stored, no notification.
    SoFullPath* toMesh = scene.PathTo(scene.mesh, 0);
    SoPath* meshPath = toMesh->copy();
    meshPath->ref();
    const int before = scene.mesh->startNotifies;
    SoPath* noKit = new SoPath(scene.root);
    noKit->ref();
    state->setUserMatrix(kafAsFull(noKit), moved, true);
    EXPECT_EQ(scene.mesh->startNotifies, before);
    SoPathList keys;
    state->getUserPath(SoKAF_State::UD_USER_MATRIX, keys);
    EXPECT_EQ(keys.getLength(), 0);

    // Near the identity: nothing stored.
    state->setUserMatrix(kafAsFull(meshPath), nearlyIdentity, true);
    EXPECT_EQ(scene.mesh->startNotifies, before + 1);
    SbMatrix out = moved;
    EXPECT_FALSE(state->getUserMatrix(kafAsFull(meshPath), out));

    // A path from above the top kit and one from the top kit match the same override.
    state->setUserMatrix(kafAsFull(meshPath), moved, false);
    SoPath* fromTop = meshPath->copy(1);
    fromTop->ref();
    out = SbMatrix::identity();
    ASSERT_TRUE(state->getUserMatrix(kafAsFull(fromTop), out));
    EXPECT_EQ(out, moved);
    // Through the other placement of the shared sub-assembly: no override.
    EXPECT_FALSE(state->getUserMatrix(scene.PathTo(scene.mesh, 1), out));
    keys.truncate(0);
    state->getUserPath(SoKAF_State::UD_USER_MATRIX, keys);
    ASSERT_EQ(keys.getLength(), 1);
    EXPECT_EQ(keys[0]->getHead(), scene.top);

    // The identity removes it again.
    state->setUserMatrix(kafAsFull(fromTop), nearlyIdentity, false);
    EXPECT_FALSE(state->getUserMatrix(kafAsFull(meshPath), out));

    // removeUserMat removes what the given path contains and notifies even without a match.
    state->setUserMatrix(kafAsFull(meshPath), moved, false);
    const int notified = scene.mesh->startNotifies;
    state->removeUserMat(kafAsFull(meshPath), true);
    EXPECT_FALSE(state->getUserMatrix(kafAsFull(meshPath), out));
    state->removeUserMat(kafAsFull(meshPath), true);
    EXPECT_EQ(scene.mesh->startNotifies, notified + 2);

    state->setUserMatrix(kafAsFull(meshPath), moved, false);
    state->clearUserData();
    EXPECT_FALSE(state->getUserMatrix(kafAsFull(meshPath), out));

    noKit->unref();
    fromTop->unref();
    meshPath->unref();
}

// ---- visibility ----

struct Notified {
    int calls = 0;
    std::string name;
    SoNode* tail = nullptr;
};

void RecordNotify(void* data, SoKAF_Value* value) {
    auto* seen = static_cast<Notified*>(data);
    ++seen->calls;
    seen->name = value->getValueName();
    SoPath* path = new SoPath;
    path->ref();
    if (value->getValue(*path) == 0) seen->tail = kafFullTail(path);
    path->unref();
}

TEST_F(StateOverrides, VisibilityPerPlacementOfASharedPrototype) {
    Notified seen;
    state->addNotifyCallback(&RecordNotify, &seen);
    const SoPathList toPart = scene.PathsTo(scene.instP);
    SoPath* viaA = toPart[0];
    SoPath* viaB = toPart[1];

    EXPECT_EQ(Visible(viaA), -1);
    state->setDocEleVisible(kafAsFull(viaA), 0, true);
    EXPECT_EQ(Visible(viaA), 0);
    EXPECT_EQ(Visible(viaB), -1);  // the same part kit, placed through the other instance
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.name, "setDocEleVisible");
    EXPECT_EQ(seen.tail, scene.instP);

    state->setDocEleVisible(kafAsFull(viaB), 1, false);
    EXPECT_EQ(Visible(viaB), 1);
    EXPECT_EQ(seen.calls, 1);
    SoPathList keys;
    state->getUserPath(SoKAF_State::UD_ELEMENT_VISIBLE, keys);
    EXPECT_EQ(keys.getLength(), 2);

    state->setDocEleVisible(kafAsFull(viaA), -1, false);
    EXPECT_EQ(Visible(viaA), -1);
    state->clearUserData();
    EXPECT_EQ(Visible(viaB), -1);
    state->removeNotifyCallback(&RecordNotify, &seen);
}

TEST_F(StateOverrides, HiddenElementKitShowsAgainWhenItsOverrideGoes) {
    auto* element = new SoKAF_DocElementKit;
    TopOf(scene.instA)->addChild(element);
    struct Step {
        int visibility;
        bool flagBefore;
        bool flagAfter;
        int stored;
    } steps[] = {
        {0, false, false, 0},  // hiding leaves the kit's own flag alone
        {-1, false, true, -1},
        {1, false, true, 1},
        {0, true, true, 0},
    };
    for (const Step& step : steps) {
        element->setVisible(step.flagBefore, false);
        state->setDocEleVisible(scene.PathTo(element), step.visibility, false);
        EXPECT_EQ(element->getVisibleFlg(), step.flagAfter) << step.visibility;
        EXPECT_EQ(state->getDocEleVisible(scene.PathTo(element)), step.stored) << step.visibility;
    }
}

// ---- delayed clip planes ----

TEST_F(StateOverrides, DelayedClipPlanesPerWholePath) {
    const SoPathList toPart = scene.PathsTo(scene.instP);
    const SbPlane cut(SbVec3f(1, 0, 0), 2.0f);
    const SbPlane other(SbVec3f(0, 1, 0), -1.0f);
    state->addDelayedClipPlane(toPart[0], cut);
    state->addDelayedClipPlane(toPart[0], cut);
    state->addDelayedClipPlane(toPart[0], other);
    std::vector<SbPlane> planes;
    ASSERT_EQ(state->getDelayedClipPlane(toPart[0], planes), 0);
    ASSERT_EQ(planes.size(), 2u);
    EXPECT_TRUE(planes[0] == cut);
    EXPECT_TRUE(planes[1] == other);
    EXPECT_EQ(state->getDelayedClipPlane(toPart[1], planes), -1);
    // An equal path made apart matches.
    SoPath* copy = toPart[0]->copy();
    copy->ref();
    EXPECT_EQ(state->getDelayedClipPlane(copy, planes), 0);
    copy->unref();
    state->clearUserData();  // keeps the delayed planes
    EXPECT_EQ(state->getDelayedClipPlane(toPart[0], planes), 0);
    state->clearDelayedClipPlane();
    EXPECT_EQ(state->getDelayedClipPlane(toPart[0], planes), -1);
}

// ---- display states in the model ----

MoxDisplayStateEnum StoredState(const Mox_ProtoType& proto, const std::wstring& path) {
    MoxDisplayStateEnum state = MoxDisplayShow;
    EXPECT_EQ(proto.GetInsDisplayStateByPlcPath(path, state), MOX_SUCCESS)
        << Mox_Platform::WStringToString(path);
    return state;
}

TEST_F(StateOverrides, WriteStateWritesEachStateAndKeepsOtherAttributeContent) {
    Mox_DocumentManager doc;
    Mox_ProtoType proto(L"", &doc);
    const MOX_RGBA32 red{1, 0, 0, 1};
    proto.AddInsColor(L"2", red);                    // shown below, colour kept
    proto.AddInsDisplayState(L"3", MoxDisplayHide);  // no longer hidden in the scene, colour kept
    proto.AddInsColor(L"3", red);
    proto.AddInsDisplayState(L"7", MoxDisplayHide);         // no longer hidden, nothing else: goes
    proto.AddInsDisplayState(L"PATH|0|9", MoxDisplayHide);  // the model's own form: not the scene's

    const SoPathList toPart = scene.PathsTo(scene.instP);
    state->setDocEleVisible(kafAsFull(toPart[0]), 0, false);
    state->setDocEleVisible(scene.PathTo(scene.instB), 1, false);
    ASSERT_EQ(state->writeState(&proto), 0);

    EXPECT_EQ(StoredState(proto, L"1|1a"), MoxDisplayHide);
    EXPECT_EQ(StoredState(proto, L"2"), MoxDisplayShow);
    ASSERT_TRUE(proto.GetInsAttrByPlcPath(L"2"));
    EXPECT_TRUE(proto.GetInsAttrByPlcPath(L"2")->HasColor());
    EXPECT_EQ(StoredState(proto, L"3"), MoxDisplayShow);
    EXPECT_TRUE(proto.GetInsAttrByPlcPath(L"3")->HasColor());
    EXPECT_EQ(proto.GetInsAttrByPlcPath(L"7"), nullptr);
    EXPECT_EQ(StoredState(proto, L"PATH|0|9"), MoxDisplayHide);
    EXPECT_EQ(proto.GetAllInsAttrPlcPath().size(), 4u);
}

TEST_F(StateOverrides, ReadStateHidesOnlyInstancesStoredAsHidden) {
    Mox_DocumentManager doc;
    Mox_ProtoType proto(L"", &doc);
    proto.AddInsDisplayState(L"1|1a", MoxDisplayHide);
    proto.AddInsDisplayState(L"2", MoxDisplayShow);
    proto.AddInsColor(L"2|1a", MOX_RGBA32{0, 1, 0, 1});
    proto.AddInsDisplayState(L"5", MoxDisplayHide);   // no such instance
    proto.AddInsDisplayState(L"zz", MoxDisplayHide);  // not a placement path
    ASSERT_EQ(state->readState(scene.top, &proto), 0);

    const SoPathList toPart = scene.PathsTo(scene.instP);
    EXPECT_EQ(Visible(toPart[0]), 0);
    EXPECT_EQ(Visible(toPart[1]), -1);
    EXPECT_EQ(Visible(scene.PathTo(scene.instB)), -1);
    SoPathList keys;
    state->getUserPath(SoKAF_State::UD_ELEMENT_VISIBLE, keys);
    EXPECT_EQ(keys.getLength(), 1);
}

// ---- through a saved document ----

using docfix::NewPrototype;

TEST_F(StateOverrides, DisplayStatesSurviveSaveAndReopen) {
    koltatest::TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::wstring file = folder.WFile("states.kaf");

    // T places S twice; S places the part P.
    auto doc = std::make_unique<Mox_DocumentManager>();
    Mox_ProtoType* top = NewPrototype(*doc, L"T", MoxProtoAssembly, true);
    ASSERT_EQ(doc->SetDefaultTopProto(top), MOX_SUCCESS);
    Mox_ProtoType* sub = NewPrototype(*doc, L"S", MoxProtoAssembly, false);
    std::wstring first, second, partPath;
    ASSERT_EQ(doc->AddAssemble(L"PATH|0", sub, first), MOX_SUCCESS);
    ASSERT_EQ(doc->AddAssemble(L"PATH|0", sub, second), MOX_SUCCESS);
    ASSERT_EQ(doc->AddNewProto(first, L"P", MoxProtoPart, partPath), MOX_SUCCESS);
    const std::uint32_t a = doc->GetInstanceByPath(first)->GetPlcID();
    const std::uint32_t b = doc->GetInstanceByPath(second)->GetPlcID();
    const std::uint32_t p = doc->GetInstanceByPath(partPath)->GetPlcID();
    ASSERT_NE(a, b);
    top->AddInsColor(Mox_Platform::StringToWString(Mox_PlacementPath({b}).ToHexText()),
                     MOX_RGBA32{0, 0, 1, 1});

    // The scene hides the part in the first placement and shows the second sub-assembly.
    SceneAssembly built(a, b, p);
    const SoPathList toPart = built.PathsTo(built.instP);
    state->setDocEleVisible(kafAsFull(toPart[0]), 0, false);
    state->setDocEleVisible(built.PathTo(built.instB), 1, false);
    ASSERT_EQ(state->writeState(top), 0);
    ASSERT_EQ(doc->SaveDocumentAs(file, MoxFileSaveOneFile), MOX_SUCCESS);
    doc.reset();

    Mox_DocumentManager reopened;
    ASSERT_EQ(reopened.LoadDocument(file), MOX_SUCCESS);
    ASSERT_GT(reopened.GetTopProtoTypeNum(), 0u);
    Mox_ProtoType* readTop = reopened.GetTopProtoTypeByIndex(0);
    ASSERT_EQ(reopened.SetDefaultTopProto(readTop), MOX_SUCCESS);
    // The colour of the second placement came through beside its display state.
    MOX_RGBA32 colour{};
    EXPECT_EQ(readTop->GetInsColorByPlcPath(Mox_Platform::StringToWString(Mox_PlacementPath({b}).ToHexText()),
                                            colour),
              MOX_SUCCESS);
    EXPECT_EQ(colour.b, 1.0f);

    SoKAF_State* fresh = new SoKAF_State;
    fresh->ref();
    SceneAssembly rebuilt(a, b, p);
    ASSERT_EQ(fresh->readState(rebuilt.top, readTop), 0);
    const SoPathList again = rebuilt.PathsTo(rebuilt.instP);
    EXPECT_EQ(fresh->getDocEleVisible(kafAsFull(again[0])), 0);
    EXPECT_EQ(fresh->getDocEleVisible(kafAsFull(again[1])), -1);
    EXPECT_EQ(fresh->getDocEleVisible(rebuilt.PathTo(rebuilt.instB)), -1);
    fresh->unref();
}

}  // namespace
