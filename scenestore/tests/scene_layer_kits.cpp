// Layer kits: a layer set filled from the model's table, the default layer written back, and the
// visibility, selection and presence walks over the leaves of a node tree with groups.

#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoSelection.h>
#include <gtest/gtest.h>

#include "Mox_Information.h"
#include "Mox_Layer.h"
#include "Mox_LayerInfosSet.h"
#include "Mox_PMI.h"
#include "SceneTestKits.h"
#include "core/KafPathAccess.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_Layer.h"
#include "doc/SoKAF_LayerInfosSet.h"
#include "doc/SoKAF_NodeKit.h"
#include "support/KitHooksScope.h"
#include "support/TestPmiKit.h"
#include "support/document_fixture.h"

namespace {

class LayerKitsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitSceneForTests();
        SoKAF_TestPmiKit::initClass();
    }
    void SetUp() override {
        SoKAF_TestPmiKit::registerAsPmiKit(nullptr);
        state = new SoKAF_State;
        state->ref();
        model.proto->SetNodeMode(true);
        // root: A (layer 2), group G (layer 2) of B (layer 2) and C (layer 1), D (no layer).
        a = Leaf(model.root, 2);
        Mox_Node* group = model.AddNode(model.root, MoxNodeTypeGroup, L"G");
        OnLayer(group, 2);
        b = Leaf(group, 2);
        c = Leaf(group, 1);
        d = Leaf(model.root, -1);
        groupID = group->GetID();

        table = new Mox_LayerInfosSet(model.proto);
        const struct {
            int id;
            const wchar_t* name;
            bool display;
        } layers[] = {{1, L"Base", true}, {2, L"Holes", false}, {5, L"Empty", true}};
        for (const auto& l : layers) {
            auto* layer = new Mox_Layer(model.proto);
            layer->SetLayer(l.id);
            layer->SetLayerName(l.name);
            layer->SetDisplay(l.display);
            table->AddLayer(layer);
        }
        table->SetDefaultLayer(2);

        component = new SoKAF_ComponentKit(state);
        component->ref();
        EXPECT_EQ(component->serializeFromMOX_Prototype(model.proto, false), 0);
        ASSERT_NE(component->getRootNode(), nullptr);
        set = new SoKAF_LayerInfosSet(state, component);
        set->ref();
    }
    void TearDown() override {
        if (set) set->unref();
        if (component) component->unref();
        state->unref();
        delete table;
    }
    void OnLayer(Mox_Node* node, int layer) {
        if (layer < 0) return;
        auto* info = new Mox_Information(model.proto);
        info->SetLayer(layer);
        node->AddInfo(info);
    }
    Mox_Node* Leaf(Mox_Node* parent, int layer) {
        Mox_Node* node = model.AddNode(parent, MoxNodeTypePMI, L"Leaf");
        auto* pmi = new Mox_PMI(model.proto);
        pmi->SetOldVersion(true);
        node->SetPMI(pmi);
        OnLayer(node, layer);
        return node;
    }
    SoKAF_NodeKit* Kit(Mox_Node* node) { return Kit(node->GetID()); }
    SoKAF_NodeKit* Kit(std::uint32_t id) {
        SoKAF_NodeKit* root = component->getRootNode();
        if (root->getID() == id) return root;
        for (int i = 0; i < root->getNumChildNodeKit(); ++i) {
            SoKAF_NodeKit* child = root->getChildNodeKit(i);
            if (child->getID() == id) return child;
        }
        return root->getChildNodeKitByID(id);
    }

    docfx::ProtoWithRoot model;
    Mox_Node *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    std::uint32_t groupID = 0;
    Mox_LayerInfosSet* table = nullptr;
    SoKAF_State* state = nullptr;
    SoKAF_ComponentKit* component = nullptr;
    SoKAF_LayerInfosSet* set = nullptr;
    KitHooksScope keptHooks;  // the real kits' hooks come back after the test
};

TEST_F(LayerKitsTest, SetTakesTheModelTableInOrderAndWritesTheDefaultBack) {
    EXPECT_EQ(set->getLayerNumber(), 0);
    EXPECT_EQ(set->getDefaultLayer(), -1);
    EXPECT_EQ(set->serializeFromMoxLayerInfosSet(nullptr), -1);
    ASSERT_EQ(set->serializeFromMoxLayerInfosSet(table), 0);
    EXPECT_EQ(set->getAttachMoxLayerInfosSet(), table);
    EXPECT_EQ(set->getDefaultLayer(), 2);
    ASSERT_EQ(set->getLayerNumber(), 3);
    const struct {
        int id;
        const wchar_t* name;
        bool visible;
    } expected[] = {{1, L"Base", true}, {2, L"Holes", false}, {5, L"Empty", true}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        SoKAF_Layer* layer = set->getLayerByIndex(i);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getID(), expected[i].id);
        EXPECT_EQ(layer->getLayerName(), expected[i].name);
        EXPECT_EQ(layer->isVisible(), expected[i].visible);
        EXPECT_EQ(set->getLayerById(expected[i].id), layer);
    }
    EXPECT_EQ(set->getLayerByIndex(3), nullptr);
    EXPECT_EQ(set->getLayerByIndex(-1), nullptr);
    EXPECT_EQ(set->getLayerById(7), nullptr);

    set->setDefaultLayer(4);
    EXPECT_EQ(set->getDefaultLayer(), 4);
    EXPECT_EQ(table->GetDefaultLayer(), 4);
    // Filling again appends to the layers held.
    EXPECT_EQ(set->serializeFromMoxLayerInfosSet(table), 0);
    EXPECT_EQ(set->getLayerNumber(), 6);
    EXPECT_EQ(set->getLayerById(2), set->getLayerByIndex(1));
    // Without a table only the kit's value changes.
    SoKAF_LayerInfosSet* loose = new SoKAF_LayerInfosSet;
    loose->ref();
    loose->setDefaultLayer(3);
    EXPECT_EQ(loose->getDefaultLayer(), 3);
    EXPECT_EQ(loose->getAttachMoxLayerInfosSet(), nullptr);
    loose->unref();
}

TEST_F(LayerKitsTest, HidingALayerHidesOnlyItsLeavesInsideGroupsToo) {
    ASSERT_EQ(set->serializeFromMoxLayerInfosSet(table), 0);
    SoKAF_Layer* holes = set->getLayerById(2);
    holes->setVisible(true);
    EXPECT_TRUE(holes->isVisible());
    holes->setVisible(false);
    EXPECT_FALSE(holes->isVisible());
    EXPECT_FALSE(Kit(a)->getVisibleFlg());
    EXPECT_FALSE(Kit(b)->getVisibleFlg());
    EXPECT_FALSE(a->GetDispStat());  // written into the model
    EXPECT_FALSE(b->GetDispStat());
    EXPECT_TRUE(Kit(c)->getVisibleFlg());
    EXPECT_TRUE(Kit(d)->getVisibleFlg());
    EXPECT_TRUE(Kit(groupID)->getVisibleFlg());  // the group carries the layer but is no leaf
    EXPECT_TRUE(component->getRootNode()->getVisibleFlg());
    holes->setVisible(true);
    EXPECT_TRUE(Kit(b)->getVisibleFlg());
    EXPECT_TRUE(b->GetDispStat());

    // A layer no leaf lies on changes nothing, its own flag included.
    SoKAF_Layer* empty = set->getLayerById(5);
    EXPECT_FALSE(empty->hasModes());
    empty->setVisible(false);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_TRUE(set->getLayerById(1)->hasModes());
    EXPECT_TRUE(holes->hasModes());
}

TEST_F(LayerKitsTest, ContainsOnlyLeavesOfItsLayer) {
    ASSERT_EQ(set->serializeFromMoxLayerInfosSet(table), 0);
    SoKAF_Layer* base = set->getLayerById(1);
    SoKAF_Layer* holes = set->getLayerById(2);
    EXPECT_TRUE(base->IsContainNodeKit(c->GetID()));
    EXPECT_FALSE(holes->IsContainNodeKit(c->GetID()));
    EXPECT_TRUE(holes->IsContainNodeKit(b->GetID()));
    EXPECT_FALSE(holes->IsContainNodeKit(groupID));
    EXPECT_FALSE(holes->IsContainNodeKit(9999));
    // A layer without a component has no leaves.
    SoKAF_Layer* loose = new SoKAF_Layer;
    loose->ref();
    loose->setID(2);
    EXPECT_FALSE(loose->hasModes());
    EXPECT_FALSE(loose->IsContainNodeKit(b->GetID()));
    loose->setVisible(false);
    EXPECT_TRUE(loose->isVisible());
    loose->unref();
}

TEST_F(LayerKitsTest, NodeKitGivesItsLayerSetOnly) {
    SoKAF_NodeKit* root = component->getRootNode();
    EXPECT_EQ(root->getLayerInfosSet(), nullptr);
    root->kaf_LayerSet = set;
    EXPECT_EQ(root->getLayerInfosSet(), set);
    root->kaf_LayerSet = new SoCube;  // another kind of node is no layer set
    EXPECT_EQ(root->getLayerInfosSet(), nullptr);
    root->kaf_LayerSet = nullptr;
}

TEST_F(LayerKitsTest, HighlightSelectsTheEntitiesOfTheLayersLeaves) {
    ASSERT_EQ(set->serializeFromMoxLayerInfosSet(table), 0);
    SoSelection* selection = new SoSelection;
    selection->ref();
    selection->policy = SoSelection::SHIFT;
    selection->addChild(component);
    selection->select(Kit(c)->getNodeEnt());
    ASSERT_EQ(selection->getNumSelected(), 1);

    set->getLayerById(2)->setHighLight(selection);
    ASSERT_EQ(selection->getNumSelected(), 2);
    EXPECT_EQ(kafFullTail(selection->getPath(0)), Kit(a)->getNodeEnt());
    EXPECT_EQ(kafFullTail(selection->getPath(1)), Kit(b)->getNodeEnt());
    set->getLayerById(5)->setHighLight(selection);
    EXPECT_EQ(selection->getNumSelected(), 0);
    set->getLayerById(5)->setHighLight(nullptr);
    selection->unref();
}

}  // namespace
