// Scene state: defaults, clamps, caches, user configuration, notify callbacks, prototype refreshes
// and the traversal element.

#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTexture2.h>
#include <gtest/gtest.h>

#include "SceneTestKits.h"
#include "core/SoKAF_Value.h"

namespace {

class StateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitSceneForTests(); }
    void SetUp() override {
        state = new SoKAF_State;
        state->ref();
    }
    void TearDown() override { state->unref(); }
    SoKAF_State* state = nullptr;
};

TEST_F(StateTest, NewStateDefaults) {
    EXPECT_EQ(state->getRenderMod(), SoKAF_State::RM_FILLED);
    EXPECT_EQ(state->getLODLevel(), 1);
    EXPECT_EQ(state->getCurLODIndex(), 0);
    EXPECT_FALSE(state->isLODIndexChanged());
    EXPECT_FLOAT_EQ(state->getScreenArea(), 450000.0f);
    EXPECT_FLOAT_EQ(state->getEliminatePCT(), 0.03f);
    EXPECT_FLOAT_EQ(state->getModBoxLength(), 1.0f);
    EXPECT_EQ(state->getSelectionFilterType(), 9867);
    EXPECT_TRUE(state->isDispPMI());
    EXPECT_FALSE(state->isDispSubPMI());
    EXPECT_TRUE(state->isDispWireSet());
    EXPECT_FALSE(state->isDispSubWireSet());
    EXPECT_FALSE(state->isTopDsp());
    EXPECT_TRUE(state->getDragging());
    EXPECT_TRUE(state->getFrameSelectionStatus());
    EXPECT_TRUE(state->getComputerPMIBoxFlg());
    EXPECT_FALSE(state->getUseLOD());
    EXPECT_FALSE(state->getCappingFlg());
    EXPECT_EQ(state->getClipPlanesNumber(), 0u);
    EXPECT_FALSE(state->getApplyToSelState());
    EXPECT_TRUE(state->getClipUnionState());
    EXPECT_EQ(state->getClipPlane(), nullptr);
    EXPECT_EQ(state->getMainDoc(), nullptr);
    EXPECT_EQ(state->getMouseAction(), 0);
    EXPECT_FALSE(state->getPickData().bValid);
    EXPECT_EQ(state->getFontConfig().face, "QX_bold.ttf");
    EXPECT_DOUBLE_EQ(state->getFontConfig().size, 3.5);
    EXPECT_EQ(state->getFontConfig().colour, 65280u);
    EXPECT_EQ(state->getSuffixConfig(), L"");
    bool hp[6];
    state->getHighPerformanceFlg(hp[0], hp[1], hp[2], hp[3], hp[4], hp[5]);
    const bool expected[6] = {true, true, true, true, false, false};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(hp[i], expected[i]) << i;
    std::vector<std::string> l1, l2, l3;
    EXPECT_EQ(state->getSnappingFilterType(l1, l2, l3), 0);
    EXPECT_EQ(l1, std::vector<std::string>{"INS"});
    EXPECT_EQ(l2, std::vector<std::string>{"ALL"});
    EXPECT_TRUE(l3.empty());
}

TEST_F(StateTest, LevelsOfDetailAndSizesAreClamped) {
    struct Case {
        int set;
        int stored;
    };
    for (const Case& c : {Case{0, 1}, Case{-4, 1}, Case{1, 1}, Case{2, 2}, Case{5, 2}}) {
        state->setLODLevel(c.set);
        EXPECT_EQ(state->getLODLevel(), c.stored) << c.set;
    }
    state->setLODLevel(2);
    state->setCurLODIndex(-1);
    EXPECT_EQ(state->getCurLODIndex(), 1);
    state->setCurLODIndex(7);
    EXPECT_EQ(state->getCurLODIndex(), 7);

    state->setEliminatePCT(5.0f);
    EXPECT_FLOAT_EQ(state->getEliminatePCT(), 0.05f);
    state->setModBoxLength(20.0f);
    state->setModBoxLength(-1.0f);
    state->setModBoxLength(0.0f);
    EXPECT_FLOAT_EQ(state->getModBoxLength(), 20.0f);
}

TEST_F(StateTest, SnappingFiltersAppendTokensAndRefuseBadTexts) {
    EXPECT_EQ(state->setSnappingFilterType("", "X", ""), -1);
    EXPECT_EQ(state->setSnappingFilterType("X", "", ""), -1);
    EXPECT_EQ(state->setSnappingFilterType(std::string(1024, 'a'), "X", ""), -1);
    EXPECT_EQ(state->setSnappingFilterType("X", std::string(1024, 'a'), ""), -1);
    EXPECT_EQ(state->setSnappingFilterType("A|B||", "C", ""), 0);
    EXPECT_EQ(state->setSnappingFilterType(std::string(1023, 'a'), "D", "ignored"), 0);
    std::vector<std::string> l1, l2, l3;
    state->getSnappingFilterType(l1, l2, l3);
    EXPECT_EQ(l1, (std::vector<std::string>{"INS", "A", "B", std::string(1023, 'a')}));
    EXPECT_EQ(l2, (std::vector<std::string>{"ALL", "C", "D"}));
    EXPECT_TRUE(l3.empty());
}

TEST_F(StateTest, PickDataValidityAndPath) {
    PICKDATA pick;
    pick.pickPoint[0] = 4.0f;
    pick.path = reinterpret_cast<SoPath*>(0x10);
    EXPECT_EQ(state->setPickData(pick), 0);
    EXPECT_TRUE(state->getPickData().bValid);
    EXPECT_FLOAT_EQ(state->getPickData().pickPoint[0], 4.0f);
    EXPECT_EQ(state->clearPickData(), 0);
    EXPECT_FALSE(state->getPickData().bValid);
    EXPECT_EQ(state->getPickData().path, nullptr);
    EXPECT_FLOAT_EQ(state->getPickData().pickPoint[0], 4.0f);
}

TEST_F(StateTest, MaterialsAreSharedPerColourUntilUserDataIsCleared) {
    SoMaterial* red = state->getMaterial(0xFF000080u);
    EXPECT_EQ(state->getMaterial(0xFF000080u), red);
    EXPECT_NE(state->getMaterial(0x00FF0000u), red);
    EXPECT_FLOAT_EQ(red->diffuseColor[0][0], 1.0f);
    EXPECT_FLOAT_EQ(red->diffuseColor[0][1], 0.0f);
    EXPECT_NEAR(red->transparency[0], 128.0f / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(red->specularColor[0][0], 0.7f);
    EXPECT_FLOAT_EQ(red->ambientColor[0][0], 0.1f);
    EXPECT_FLOAT_EQ(red->shininess[0], 0.1f);
    red->ref();  // keep it alive to compare
    state->clearUserData();
    EXPECT_EQ(red->getRefCount(), 1);
    EXPECT_NE(state->getMaterial(0xFF000080u), red);
    red->unref();
}

TEST_F(StateTest, TexturesReplaceByIdAndSurviveReAdding) {
    SoTexture2* first = new SoTexture2;
    SoTexture2* second = new SoTexture2;
    first->ref();
    second->ref();
    EXPECT_EQ(state->addTexture2(7, first), 0);
    EXPECT_EQ(state->addTexture2(7, second), 1);
    EXPECT_EQ(state->getTexture2(7), second);
    EXPECT_EQ(first->getRefCount(), 1);
    EXPECT_EQ(state->addTexture2(7, second), 1);  // the same object again stays alive
    EXPECT_EQ(second->getRefCount(), 2);
    EXPECT_EQ(state->getTexture2(8), nullptr);
    state->clearUserData();
    EXPECT_EQ(state->getTexture2(7), nullptr);
    EXPECT_EQ(second->getRefCount(), 1);
    first->unref();
    second->unref();
}

TEST_F(StateTest, UserConfigurationReplacesByName) {
    state->setUserConfig("LogLevel", SoKAF_Value(1, "LogLevel"));
    state->setUserConfig("LogLevel", SoKAF_Value(2, "LogLevel"));
    SoKAF_Value out;
    ASSERT_EQ(state->getUserConfig("LogLevel", out), 0);
    int level = 0;
    EXPECT_EQ(out.getValue(level), 0);
    EXPECT_EQ(level, 2);
    SoKAF_Value untouched(5, "x");
    EXPECT_EQ(state->getUserConfig("LogOutputMode", untouched), -1);
    EXPECT_EQ(untouched.getValueName(), "x");
    state->clearUserData();  // the user configuration stays
    EXPECT_EQ(state->getUserConfig("LogLevel", out), 0);
}

struct Heard {
    std::vector<std::string> names;
    std::vector<bool> values;
    std::vector<int> order;
};
void HearFirst(void* data, SoKAF_Value* value) {
    Heard* h = static_cast<Heard*>(data);
    bool on = false;
    value->getValue(on);
    h->names.push_back(value->getValueName());
    h->values.push_back(on);
    h->order.push_back(1);
}
void HearSecond(void* data, SoKAF_Value*) {
    static_cast<Heard*>(data)->order.push_back(2);
}

TEST_F(StateTest, NotifyCallbacksHearDisplaySwitchChangesInOrder) {
    Heard heard;
    state->addNotifyCallback(HearFirst, &heard);
    state->addNotifyCallback(HearSecond, &heard);
    state->setDispPMI(true);  // no change: nothing heard
    EXPECT_TRUE(heard.names.empty());
    state->setDispPMI(false);
    state->setDispWireSet(false);
    state->setDispSubPMI(true);
    state->setDispSubWireSet(true);
    EXPECT_EQ(heard.names, (std::vector<std::string>{"setDispPMI", "setDispWireSet", "setDispSubPMI",
                                                     "setDispSubWireSet"}));
    EXPECT_EQ(heard.values, (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(heard.order, (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 2}));

    state->removeNotifyCallback(HearFirst, &heard);
    heard.order.clear();
    state->setDispPMI(true);
    EXPECT_EQ(heard.order, std::vector<int>{2});
    state->removeNotifyCallback(HearSecond, &heard);
    state->setDispPMI(false);
    EXPECT_EQ(heard.order, std::vector<int>{2});
}

TEST_F(StateTest, SettingsRefreshEveryPrototypeKitAsTheyShould) {
    SoKAF_TestMeshKit* a = new SoKAF_TestMeshKit;
    SoKAF_TestMeshKit* b = new SoKAF_TestMeshKit;
    a->ref();
    b->ref();
    state->insertPrototype(2, a);
    state->insertPrototype(1, b);
    state->insertPrototype(2, b);  // an existing id stays
    EXPECT_EQ(state->findPrototype(2), a);
    EXPECT_EQ(state->findPrototype(3), nullptr);

    struct Step {
        const char* what;
        std::function<void()> call;
        int refreshes;
    };
    const Step steps[] = {
        {"same render mode", [&] { state->setRenderMod(SoKAF_State::RM_FILLED); }, 0},
        {"other render mode", [&] { state->setRenderMod(SoKAF_State::RM_WIREFRAME); }, 1},
        {"PMI display unchanged", [&] { state->setDispPMI(true); }, 1},
        {"sub-PMI display", [&] { state->setDispSubPMI(true); }, 1},
        {"sub-wire-set display", [&] { state->setDispSubWireSet(false); }, 1},
        {"wire-set display", [&] { state->setDispWireSet(false); }, 0},
        {"clear caches", [&] { state->clearAllCache(); }, 1},
    };
    for (const Step& s : steps) {
        a->startNotifies = b->startNotifies = 0;
        s.call();
        EXPECT_EQ(a->startNotifies, s.refreshes) << s.what;
        EXPECT_EQ(b->startNotifies, s.refreshes) << s.what;
    }
    EXPECT_EQ(state->getRenderMod(), SoKAF_State::RM_WIREFRAME);

    state->removePrototype(2);
    EXPECT_EQ(state->findPrototype(2), nullptr);
    state->clearUserData();
    EXPECT_EQ(state->findPrototype(1), nullptr);
    a->unref();
    b->unref();
}

TEST_F(StateTest, KitsHoldOneReferenceOnTheirState) {
    EXPECT_EQ(state->getRefCount(), 1);
    SoKAF_TestMeshKit* kit = new SoKAF_TestMeshKit(state);
    kit->ref();
    EXPECT_EQ(kit->getKAFState(), state);
    EXPECT_EQ(state->getRefCount(), 2);
    SoKAF_State* other = new SoKAF_State;
    other->ref();
    kit->useState(other);
    EXPECT_EQ(state->getRefCount(), 1);
    EXPECT_EQ(other->getRefCount(), 2);
    kit->unref();
    EXPECT_EQ(other->getRefCount(), 1);
    other->unref();

    SoKAF_TestMeshKit* bare = new SoKAF_TestMeshKit;
    bare->ref();
    EXPECT_EQ(bare->getKAFState(), nullptr);
    bare->unref();
}

SoCallbackAction::Response StoreAndRead(void* data, SoCallbackAction* action, const SoNode*) {
    auto* io = static_cast<std::pair<SoKAF_State*, SoKAF_State*>*>(data);
    SoKAF_StateElement::set(action->getState(), io->first);
    io->second = SoKAF_StateElement::get(action->getState());
    return SoCallbackAction::CONTINUE;
}

TEST_F(StateTest, ElementCarriesTheStateThroughATraversal) {
    SoSeparator* root = new SoSeparator;
    root->ref();
    root->addChild(new SoCube);
    std::pair<SoKAF_State*, SoKAF_State*> io{state, nullptr};
    SoCallbackAction callback;
    callback.addPreCallback(SoCube::getClassTypeId(), StoreAndRead, &io);
    callback.apply(root);
    EXPECT_EQ(io.second, state);

    // An action that does not enable the element gives null and stores nothing.
    SoWriteAction write;
    EXPECT_EQ(SoKAF_StateElement::get(write.getState()), nullptr);
    SoKAF_StateElement::set(write.getState(), state);
    root->unref();
}

}  // namespace
