// Adding model files under components and deleting instances, in the model and the scene.
#include <gtest/gtest.h>

#include "CAddModel.h"
#include "CGraphOperation.h"
#include "CRemoveModel.h"
#include "KoltaPrompt.h"
#include "KoltaTestBytes.h"
#include "ModelDetails.h"
#include "Mox_DocumentManager.h"
#include "Mox_Instance.h"
#include "Mox_ProtoType.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/BridgeModels.h"

using namespace bridgefx;

namespace {

class BridgeModels : public testing::Test {
protected:
    void SetUp() override {
        file = folder.WFile("asm.kaf");
        part = folder.WFile("nut.kaf");
        ASSERT_TRUE(WriteAssembly(file, ids, pmi));
        ASSERT_TRUE(WritePart(part, L"Nut"));
        scene = std::make_unique<Scene>(file);
        ASSERT_TRUE(scene->ok());
        manager = doc()->getMoxDocManager();
        ASSERT_NE(manager, nullptr);
    }
    SoKAF_MainDoc* doc() const { return scene->doc(); }
    // The component that holds the instances placed in a kit.
    SoKAF_ComponentKit* Holder(SoKAF_ComponentKit* kit) const {
        return kit->typeEnum.getValue() == SoKAF_ComponentKit::InstanceComponentType ? kit->getPrototype()
                                                                                     : kit;
    }
    std::wstring Decimal(std::initializer_list<std::uint32_t> levels) const {
        std::wstring path = L"PATH|0";
        for (std::uint32_t id : levels) path += L'|' + std::to_wstring(id);
        return path;
    }

    koltatest::TempFolder folder;
    std::wstring file, part;
    Ids ids;
    Pmi pmi;
    std::unique_ptr<Scene> scene;
    Mox_DocumentManager* manager = nullptr;
};

}  // namespace

TEST_F(BridgeModels, AddsUnderTheTopByEitherTopName) {
    for (const wchar_t* top : {L"PATH|0", L"0"}) {
        SCOPED_TRACE(top);
        SoKAF_ComponentKit* topKit = doc()->getTopPrototype();
        const int before = Holder(topKit)->getNumEleChildren();
        CAddModel add;
        add.m_pMainDoc = doc();
        std::wstring newPath = L"stale";
        SoKAF_ComponentKit* kit = add.AddModelPort(part, topKit, top, newPath);
        ASSERT_NE(kit, nullptr);
        const std::uint32_t id = kit->ulInsPlcID.getValue();
        EXPECT_EQ(newPath, L"PATH|0|" + WideHex(id));
        EXPECT_EQ(Holder(topKit)->getNumEleChildren(), before + 1);
        Mox_Instance* instance = manager->GetInstanceByPath(Decimal({id}));
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->GetProtoType()->GetProtoName(), L"Nut");
        EXPECT_EQ(scene->Kit(Hex(id)), kit);
    }
}

TEST_F(BridgeModels, AddsUnderAnInstanceByLongOrBarePath) {
    SoKAF_ComponentKit* sub = scene->Kit(Hex(ids.sub));
    ASSERT_NE(sub, nullptr);
    for (const std::wstring& parent : {L"PATH|0|" + WideHex(ids.sub), WideHex(ids.sub)}) {
        SCOPED_TRACE(parent);
        CAddModel add;
        add.m_pMainDoc = doc();
        std::wstring newPath;
        SoKAF_ComponentKit* kit = add.AddModelPort(part, sub, parent, newPath);
        ASSERT_NE(kit, nullptr);
        const std::uint32_t id = kit->ulInsPlcID.getValue();
        EXPECT_EQ(newPath, L"PATH|0|" + WideHex(ids.sub) + L"|" + WideHex(id));
        // The kit goes into the prototype component below the instance.
        EXPECT_EQ(scene->Kit(Hex(ids.sub) + "|" + Hex(id)), kit);
        EXPECT_NE(manager->GetInstanceByPath(Decimal({ids.sub, id})), nullptr);
    }
}

TEST_F(BridgeModels, RefusesALoopWithOneMessageAndAddsNothing) {
    std::vector<std::wstring> shown;
    ScopedPromptHandler prompts([&](const PromptRequest& r) {
        shown.push_back(r.text);
        return IDOK;
    });
    SoKAF_ComponentKit* topKit = doc()->getTopPrototype();
    const int before = Holder(topKit)->getNumEleChildren();
    const std::size_t modelBefore = manager->GetDefaultTopProtoType()->GetChildInsNum();
    CAddModel add;
    add.m_pMainDoc = doc();
    std::wstring newPath;
    // The open assembly placed inside itself.
    EXPECT_EQ(add.AddModelPort(file, topKit, L"PATH|0", newPath), nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], L"存在环路，无法完成装配操作！");
    EXPECT_TRUE(newPath.empty());
    EXPECT_EQ(Holder(topKit)->getNumEleChildren(), before);
    EXPECT_EQ(manager->GetDefaultTopProtoType()->GetChildInsNum(), modelBefore);
}

TEST_F(BridgeModels, AddFailuresAnswerNullWithoutAMessage) {
    std::vector<std::wstring> shown;
    ScopedPromptHandler prompts([&](const PromptRequest& r) {
        shown.push_back(r.text);
        return IDOK;
    });
    SoKAF_ComponentKit* topKit = doc()->getTopPrototype();
    CAddModel add;
    std::wstring newPath;
    EXPECT_EQ(add.AddModelPort(part, topKit, L"PATH|0", newPath), nullptr);  // no document
    add.m_pMainDoc = doc();
    EXPECT_EQ(add.AddModelPort(part, nullptr, L"PATH|0", newPath), nullptr);
    EXPECT_EQ(add.AddModelPort(folder.WFile("missing.kaf"), topKit, L"PATH|0", newPath), nullptr);
    // A part cannot hold an instance.
    SoKAF_ComponentKit* bolt = scene->Kit(Hex(ids.boltUpper));
    EXPECT_EQ(add.AddModelPort(part, bolt, WideHex(ids.boltUpper), newPath), nullptr);
    EXPECT_TRUE(newPath.empty());
    EXPECT_TRUE(shown.empty());
}

TEST_F(BridgeModels, DeletesANestedInstanceFromModelAndScene) {
    const std::string nested = Hex(ids.sub) + "|" + Hex(ids.nested);
    for (const std::wstring& path : {L"PATH|0|" + WideHex(ids.sub) + L"|" + WideHex(ids.nested),
                                     WideHex(ids.sub) + L"|" + WideHex(ids.nested)}) {
        SCOPED_TRACE(path);
        Scene fresh(file);
        ASSERT_TRUE(fresh.ok());
        ASSERT_NE(fresh.Kit(nested), nullptr);
        // A selection through the kit goes with it.
        fresh.doc()->select(fresh.Kit(nested));
        ASSERT_EQ(fresh.doc()->getNumSelected(), 1);
        ModelDetails details;
        details.DeleteModelbyID(fresh.doc(), path);
        Mox_DocumentManager* model = fresh.doc()->getMoxDocManager();
        EXPECT_EQ(model->GetInstanceByPath(Decimal({ids.sub, ids.nested})), nullptr);
        EXPECT_EQ(fresh.Kit(nested), nullptr);
        EXPECT_EQ(fresh.doc()->getNumSelected(), 0);
        // Its parent and the siblings stay.
        EXPECT_NE(fresh.Kit(Hex(ids.sub)), nullptr);
        EXPECT_NE(model->GetInstanceByPath(Decimal({ids.sub})), nullptr);
        EXPECT_NE(fresh.Kit(Hex(ids.boltUpper)), nullptr);
    }
}

TEST_F(BridgeModels, DeletesATopInstanceAndLeavesTheTopAlone) {
    ModelDetails details;
    details.DeleteModelbyID(doc(), L"PATH|0|" + WideHex(ids.washer));
    EXPECT_EQ(manager->GetInstanceByPath(Decimal({ids.washer})), nullptr);
    EXPECT_EQ(scene->Kit(Hex(ids.washer)), nullptr);
    const int children = Holder(doc()->getTopPrototype())->getNumEleChildren();
    for (const wchar_t* none : {L"PATH|0", L"", L"PATH", L"ff|ff"}) {
        details.DeleteModelbyID(doc(), none);
        EXPECT_EQ(Holder(doc()->getTopPrototype())->getNumEleChildren(), children) << none;
    }
    EXPECT_NE(manager->GetInstanceByPath(Decimal({ids.sub})), nullptr);
}

TEST_F(BridgeModels, TheSceneChangesOnlyAfterTheModelDeletion) {
    // The model no longer holds the instance, the scene still does: neither call removes the kit.
    ASSERT_EQ(manager->DelInstanceByPlcPath(Decimal({ids.boltLower})), MOX_SUCCESS);
    ModelDetails details;
    details.DeleteModelbyID(doc(), WideHex(ids.boltLower));
    EXPECT_NE(scene->Kit(Hex(ids.boltLower)), nullptr);
    CRemoveModel remove;
    remove.m_pMainDoc = doc();
    EXPECT_FALSE(remove.RemoveModel(L"PATH|0|" + WideHex(ids.boltLower)));
    EXPECT_NE(scene->Kit(Hex(ids.boltLower)), nullptr);
}

TEST_F(BridgeModels, RemoveModelAnswersWhetherItRemoved) {
    CRemoveModel remove;
    EXPECT_FALSE(remove.RemoveModel(L"PATH|0|" + WideHex(ids.sub)));  // no document
    remove.m_pMainDoc = doc();
    EXPECT_FALSE(remove.RemoveModel(L""));
    EXPECT_FALSE(remove.RemoveModel(L"PATH|0"));
    // A parent the scene does not hold: nothing is deleted from the model either.
    EXPECT_FALSE(remove.RemoveModel(L"PATH|0|ffff|" + WideHex(ids.nested)));
    EXPECT_TRUE(remove.RemoveModel(L"PATH|0|" + WideHex(ids.sub) + L"|" + WideHex(ids.nested)));
    EXPECT_EQ(manager->GetInstanceByPath(Decimal({ids.sub, ids.nested})), nullptr);
    EXPECT_EQ(scene->Kit(Hex(ids.sub) + "|" + Hex(ids.nested)), nullptr);
    EXPECT_FALSE(remove.RemoveModel(WideHex(ids.sub) + L"|" + WideHex(ids.nested)));
    EXPECT_TRUE(remove.RemoveModel(WideHex(ids.sub)));
    EXPECT_EQ(scene->Kit(Hex(ids.sub)), nullptr);
}

TEST_F(BridgeModels, AnAddedModelCanBeDeletedAgain) {
    CAddModel add;
    add.m_pMainDoc = doc();
    std::wstring newPath;
    SoKAF_ComponentKit* kit = add.AddModelPort(part, scene->Kit(Hex(ids.sub)), WideHex(ids.sub), newPath);
    ASSERT_NE(kit, nullptr);
    const std::uint32_t id = kit->ulInsPlcID.getValue();
    ModelDetails details;
    details.DeleteModelbyID(doc(), newPath);
    EXPECT_EQ(scene->Kit(Hex(ids.sub) + "|" + Hex(id)), nullptr);
    EXPECT_EQ(manager->GetInstanceByPath(Decimal({ids.sub, id})), nullptr);
}
