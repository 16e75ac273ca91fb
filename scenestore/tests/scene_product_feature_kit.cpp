// Product feature kits: groups and patterns of a prototype's instances, their names, placement
// ids and nesting, and how instances find the feature that groups them.

#include <gtest/gtest.h>

#include <vector>

#include "Mox_GroupFeature.h"
#include "Mox_PatternFeature.h"
#include "SceneTestEnv.h"
#include "SceneTestKits.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_ProFeatureKit.h"
#include "support/AssemblyFixture.h"

namespace {

template <class Feature>
Feature* MakeFeature(Mox_ProtoType* proto, std::uint32_t id, const std::wstring& name,
                     MoxComponentFeatureEnum type, const std::vector<std::uint32_t>& placementIds) {
    auto* feature = new Feature(proto->GetDocumentManager(), proto);
    feature->RegisterID(id);
    feature->SetName(name);
    feature->SetType(type);
    for (std::uint32_t plcId : placementIds) feature->AddChildInsPlcID(plcId);
    return feature;
}

class ProFeatureKitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitSceneForTests(); }
    void SetUp() override {
        state = new SoKAF_State;
        state->ref();
    }
    void TearDown() override {
        if (top) top->unref();
        state->unref();
    }
    SoKAF_ComponentKit* Build() {
        top = new SoKAF_ComponentKit(state);
        top->ref();
        EXPECT_EQ(top->serializeFromMOX_Prototype(model.top.proto, false), 0);
        return top;
    }
    SoKAF_ComponentKit* Instance(int index) {
        return static_cast<SoKAF_ComponentKit*>(top->getEleChild(index));
    }

    asmfx::Assembly model;
    SoKAF_State* state = nullptr;
    SoKAF_ComponentKit* top = nullptr;
};

TEST_F(ProFeatureKitTest, GroupNamesItselfAndHoldsItsInstances) {
    model.top.proto->AddComponentFeature(
        MakeFeature<Mox_GroupFeature>(model.top.proto, 500, L"Bolts", MoxComponentFeatGroup, {1, 2, 3}));
    Build();
    ASSERT_EQ(top->getNBProFeat(), 1);
    SoKAF_ProFeatureKit* group = top->getProFeat(0);
    ASSERT_NE(group, nullptr);
    std::wstring name;
    group->getKAFName(name);
    EXPECT_EQ(name, L"Bolts(组)");
    EXPECT_EQ(group->getID(), 500u);
    EXPECT_EQ(group->typeEnum.getValue(), SoKAF_ProFeatureKit::UNKNOWN);
    ASSERT_EQ(group->getNumEleChildren(), 3);
    ASSERT_EQ(group->childInsPLCID.getNum(), 3);
    for (int i = 0; i < 3; ++i) {
        SoKAF_ComponentKit* instance = Instance(i);
        EXPECT_EQ(group->childInsPLCID[i], instance->getPLCID());
        EXPECT_EQ(group->getEleChild(i), instance);
        EXPECT_EQ(instance->getParentProFeatID(), 500u);
        EXPECT_EQ(instance->getParentProFeat(), group);
    }
    EXPECT_EQ(top->getNumEleChildren(), 3);  // still the prototype's children
    EXPECT_EQ(top->getProFeatByID(500), group);
    EXPECT_EQ(top->getProFeatByID(0), nullptr);  // instance kits are not features
}

TEST_F(ProFeatureKitTest, PatternWithoutAnyInstanceOfItsOwnerIsLeftOut) {
    model.top.proto->AddComponentFeature(
        MakeFeature<Mox_PatternFeature>(model.top.proto, 600, L"Holes", MoxComponentFeatPattern, {0, 9}));
    Build();
    EXPECT_EQ(top->getNBProFeat(), 0);
    EXPECT_EQ(Instance(0)->getParentProFeat(), nullptr);

    auto* lone = new SoKAF_ProFeatureKit(state, top);
    lone->ref();
    EXPECT_EQ(lone->serializeFromMOX_CompFeat(nullptr, false), -1);
    lone->unref();
}

TEST_F(ProFeatureKitTest, NestedPatternInstancesFollowAtTheirPlace) {
    auto* group = MakeFeature<Mox_GroupFeature>(model.top.proto, 700, L"Frame", MoxComponentFeatGroup, {1});
    // 77 places nothing: its index keeps 0.
    auto* pattern =
        MakeFeature<Mox_PatternFeature>(model.top.proto, 701, L"Row", MoxComponentFeatPattern, {2, 77, 3});
    group->AddChildComponentFeat(pattern);
    model.top.proto->AddComponentFeature(group);
    Build();
    ASSERT_EQ(top->getNBProFeat(), 1);
    SoKAF_ProFeatureKit* frame = top->getProFeat(0);
    ASSERT_EQ(frame->getNumEleChildren(), 2);
    SoKAF_ProFeatureKit* row = top->getProFeatByID(701);
    ASSERT_NE(row, nullptr);
    std::wstring name;
    row->getKAFName(name);
    EXPECT_EQ(name, L"Row(阵列)");
    ASSERT_EQ(row->childInsPLCID.getNum(), 3);
    EXPECT_EQ(row->childInsPLCID[0], 2u);
    EXPECT_EQ(row->childInsPLCID[1], 0u);
    EXPECT_EQ(row->childInsPLCID[2], 3u);
    EXPECT_EQ(Instance(2)->getParentProFeat(), row);

    std::vector<SoKAF_ComponentKit*> own;
    EXPECT_EQ(frame->getChildrenIns(own, false), 1);
    EXPECT_EQ(own, std::vector<SoKAF_ComponentKit*>{Instance(0)});
    std::vector<SoKAF_ComponentKit*> all{nullptr};  // entries held before count too
    EXPECT_EQ(frame->getChildrenIns(all, true), 4);
    EXPECT_EQ(all, (std::vector<SoKAF_ComponentKit*>{nullptr, Instance(0), Instance(1), Instance(2)}));
}

}  // namespace
