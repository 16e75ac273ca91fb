// Node trees in memory: links, reference counts, payloads and destruction order.
#include <gtest/gtest.h>

#include "Mox_Information.h"
#include "Mox_MetaData.h"
#include "Mox_Node.h"
#include "Mox_NodeConnector.h"
#include "Mox_ProtoIDManager.h"
#include "support/document_fixture.h"

namespace {

using docfx::ProtoWithRoot;

TEST(Node, Defaults) {
    ProtoWithRoot f;
    Mox_Node node(&f.doc, f.proto);
    EXPECT_EQ(node.GetID(), 0u);
    EXPECT_EQ(node.GetNodeType(), 0);
    EXPECT_EQ(node.GetNodeSubType(), 0);
    EXPECT_TRUE(node.GetNodeName().empty());
    EXPECT_TRUE(node.GetDispStat());
    EXPECT_EQ(node.GetRef(), 0);
    EXPECT_EQ(node.GetMetaData(), nullptr);
    EXPECT_EQ(node.GetFeat(), nullptr);
    EXPECT_EQ(node.GetDocManager(), &f.doc);

    Mox_NodeConnector connector(f.proto);
    MoxEntityTypeEnum owner, target;
    connector.GetEntityType(owner, target);
    EXPECT_EQ(owner, 0);
    EXPECT_EQ(target, 0);
    EXPECT_FALSE(connector.IsLinkProto() || connector.IsLinkNode() || connector.IsLinkEntities());
    EXPECT_EQ(connector.GetLinkNode(), 0u);

    Mox_Information info(f.proto);
    EXPECT_EQ(info.GetLayer(), -1);
}

TEST(Node, PlacementIDsCountUpPerParentAndAreNotReused) {
    ProtoWithRoot f;
    Mox_Node* a = f.AddNode(f.root, MoxNodeTypeGroup);
    Mox_Node* b = f.AddNode(f.root, MoxNodeTypeGroup);
    std::uint32_t plc = 0;
    EXPECT_EQ(f.root->GetChildNode(0, plc), a);
    EXPECT_EQ(plc, 1u);
    EXPECT_EQ(f.root->GetChildNode(1, plc), b);
    EXPECT_EQ(plc, 2u);
    EXPECT_EQ(a->GetRef(), 1);
    ASSERT_EQ(a->GetParentNodeNum(), 1u);
    EXPECT_EQ(a->GetParentNodeByIndex(0), f.root);
    EXPECT_EQ(a->GetParentNodeByIndex(1), nullptr);

    // An unregistered node ID keeps its link and still uses up a placement ID.
    EXPECT_EQ(f.root->AddChildNode(777, plc), MOX_FAILURE);
    EXPECT_EQ(plc, 3u);
    EXPECT_EQ(f.root->GetChildNodeNum(), 3u);
    EXPECT_EQ(f.root->GetChildNode(2, plc), nullptr);
    plc = 99;
    EXPECT_EQ(f.root->GetChildNode(3, plc), nullptr);
    EXPECT_EQ(plc, 99u);

    EXPECT_EQ(f.root->DelChildNodeByPlc(42), MOX_FAILURE);
    EXPECT_EQ(f.root->DelChildNodeByPlc(3), MOX_SUCCESS);  // node not registered: the link stays
    EXPECT_EQ(f.root->GetChildNodeNum(), 3u);
    EXPECT_EQ(f.root->RemoveChild(3), MOX_SUCCESS);
    EXPECT_EQ(f.root->RemoveChild(3), MOX_FAILURE);

    std::uint32_t id = a->GetID();
    EXPECT_EQ(f.root->DelChildNodeByPlc(1), MOX_SUCCESS);  // last reference: deleted
    EXPECT_FALSE(f.Registered(id));
    f.AddNode(f.root, MoxNodeTypeGroup);
    f.root->GetChildNode(1, plc);
    EXPECT_EQ(plc, 4u);
}

TEST(Node, ReleaseDeletesOnTheLastReference) {
    ProtoWithRoot f;
    Mox_Node* node = new Mox_Node(&f.doc, f.proto);
    node->RegisterID(0);
    const std::uint32_t id = node->GetID();
    node->AddRef();
    node->AddRef();
    EXPECT_EQ(node->Release(), MOX_ALREADY_PRESENT);
    EXPECT_EQ(node->GetRef(), 1);
    EXPECT_EQ(node->Release(), MOX_SUCCESS);
    EXPECT_FALSE(f.Registered(id));

    Mox_Node* fresh = new Mox_Node(&f.doc, f.proto);  // count 0
    EXPECT_EQ(fresh->Release(), MOX_SUCCESS);
}

TEST(Node, RegisterIDRefusesATakenID) {
    ProtoWithRoot f;
    Mox_Node other(&f.doc, f.proto);
    EXPECT_EQ(other.RegisterID(f.root->GetID()), MOX_ALREADY_PRESENT);
    EXPECT_EQ(other.GetID(), 0u);
}

TEST(Node, PayloadSettersAnswerOnlyForTheirType) {
    ProtoWithRoot f;
    Mox_Node* group = f.AddNode(f.root, MoxNodeTypeGroup, L"G");
    Mox_MetaData* entry = new Mox_MetaData(f.proto);
    EXPECT_EQ(group->SetMetaData(entry), MOX_FAILURE);
    EXPECT_EQ(entry->GetNode(), nullptr);
    EXPECT_EQ(group->SetBody(nullptr), MOX_FAILURE);

    Mox_Node* meta = f.AddNode(f.root, MoxNodeTypeMetaData, L"M");
    ASSERT_EQ(meta->SetMetaData(entry), MOX_SUCCESS);
    EXPECT_EQ(entry->GetNode(), meta);
    EXPECT_EQ(meta->GetMetaData(), entry);
    EXPECT_EQ(meta->GetBody(), nullptr);
    // Metadata does not share the node's name.
    meta->SetNodeName(L"Renamed");
    EXPECT_EQ(meta->GetNodeName(), L"Renamed");
    // A different node type hides the payload from the typed getter.
    meta->SetNodeType(MoxNodeTypeGroup);
    EXPECT_EQ(meta->GetMetaData(), nullptr);
    meta->SetNodeType(MoxNodeTypeMetaData);
    EXPECT_EQ(meta->GetMetaData(), entry);
}

TEST(Node, MetaDataAndItsNodeEndTogether) {
    {
        ProtoWithRoot f;
        Mox_Node* meta = f.AddNode(f.root, MoxNodeTypeMetaData);
        const std::uint32_t id = meta->GetID();
        Mox_MetaData* entry = new Mox_MetaData(f.proto);
        meta->SetMetaData(entry);
        delete entry;  // takes the node with it, off the root
        EXPECT_FALSE(f.Registered(id));
        EXPECT_EQ(f.root->GetChildNodeNum(), 0u);
    }
    {
        ProtoWithRoot f;
        Mox_Node* meta = f.AddNode(f.root, MoxNodeTypeMetaData);
        meta->SetMetaData(new Mox_MetaData(f.proto));
        // Releasing the node deletes the entry (the leak checker sees it otherwise).
        EXPECT_EQ(f.root->DelChildNodeByPlc(1), MOX_SUCCESS);
        EXPECT_EQ(f.root->GetChildNodeNum(), 0u);
    }
}

TEST(Node, OwnsInfosAndConnectorsUntilTakenOut) {
    ProtoWithRoot f;
    Mox_Node* node = f.AddNode(f.root, MoxNodeTypePMI);
    node->AddInfo(nullptr);
    node->AddNodeConnector(nullptr);
    EXPECT_EQ(node->GetInfoNum(), 0u);
    node->AddInfo(new Mox_Information(f.proto));
    EXPECT_EQ(node->GetInfoByIndex(1), nullptr);

    auto* byLink = new Mox_NodeConnector(f.proto);
    byLink->SetLinkProto(L"Bolt*PRT|Local");
    auto* byNode = new Mox_NodeConnector(f.proto);
    byNode->SetLinkNode(5);
    byNode->SetEntityType(MoxEntityTypePMI, MoxEntityTypeMeshCom);
    auto* kept = new Mox_NodeConnector(f.proto);
    node->AddNodeConnector(byLink);
    node->AddNodeConnector(byNode);
    node->AddNodeConnector(kept);
    EXPECT_EQ(node->GetNodeConnectorByIndex(3), nullptr);

    EXPECT_EQ(node->DelNodeConnector(std::wstring(L"nothing")), MOX_FAILURE);
    EXPECT_EQ(node->DelNodeConnector(std::wstring(L"Bolt*PRT|Local")), MOX_SUCCESS);
    EXPECT_EQ(node->DelNodeConnector(5u, 900u), MOX_FAILURE);  // the target type differs
    EXPECT_EQ(node->DelNodeConnector(5u, 1013u), MOX_SUCCESS);
    ASSERT_EQ(node->GetNodeConnectorNum(), 1u);
    EXPECT_EQ(node->GetNodeConnectorByIndex(0), kept);
    // Taken out means no longer owned.
    delete byLink;
    delete byNode;

    // The exact connector, even when an earlier one carries the same link text.
    auto* viewLink = new Mox_NodeConnector(f.proto);
    viewLink->SetLinkProto(L"1|2");
    viewLink->SetLinkNode(7);
    auto* partLink = new Mox_NodeConnector(f.proto);
    partLink->SetLinkProto(L"1|2");
    node->AddNodeConnector(viewLink);
    node->AddNodeConnector(partLink);
    EXPECT_EQ(node->RemoveNodeConnector(nullptr), MOX_FAILURE);
    EXPECT_EQ(node->RemoveNodeConnector(partLink), MOX_SUCCESS);
    EXPECT_EQ(node->RemoveNodeConnector(partLink), MOX_FAILURE);
    ASSERT_EQ(node->GetNodeConnectorNum(), 2u);
    EXPECT_EQ(node->GetNodeConnectorByIndex(1), viewLink);
    delete partLink;
}

TEST(Node, SharedChildOutlivesEitherParent) {
    ProtoWithRoot f;
    Mox_Node* p1 = f.AddNode(f.root, MoxNodeTypeGroup);
    Mox_Node* p2 = f.AddNode(f.root, MoxNodeTypeGroup);
    Mox_Node* shared = f.AddNode(p1, MoxNodeTypeGroup);
    std::uint32_t plc = 0;
    p2->AddChildNode(shared->GetID(), plc);
    EXPECT_EQ(shared->GetRef(), 2);
    const std::uint32_t id = shared->GetID();

    EXPECT_EQ(f.root->DelChildNodeByPlc(1), MOX_SUCCESS);  // p1 goes, the child stays
    ASSERT_TRUE(f.Registered(id));
    EXPECT_EQ(shared->GetRef(), 1);
    ASSERT_EQ(shared->GetParentNodeNum(), 1u);
    EXPECT_EQ(shared->GetParentNodeByIndex(0), p2);

    delete shared;  // unlinks itself from p2 only, never from the deleted p1
    EXPECT_EQ(p2->GetChildNodeNum(), 0u);
}

TEST(Node, DeletingANodeUnlinksItAndReleasesItsChildren) {
    ProtoWithRoot f;
    Mox_Node* mid = f.AddNode(f.root, MoxNodeTypeGroup);
    Mox_Node* leaf = f.AddNode(mid, MoxNodeTypeGroup);
    const std::uint32_t leafID = leaf->GetID();
    Mox_Node* keep = f.AddNode(f.root, MoxNodeTypeGroup);
    delete mid;
    EXPECT_FALSE(f.Registered(leafID));
    ASSERT_EQ(f.root->GetChildNodeNum(), 1u);
    std::uint32_t plc = 0;
    EXPECT_EQ(f.root->GetChildNode(0, plc), keep);
    EXPECT_EQ(plc, 2u);
}

TEST(Node, PrototypeTeardownDeletesTheWholeTree) {
    auto* f = new ProtoWithRoot();
    Mox_Node* parent = f->root;
    for (int depth = 0; depth < 50; ++depth) {
        Mox_Node* child = f->AddNode(parent, depth % 2 ? MoxNodeTypeMetaData : MoxNodeTypeGroup);
        if (depth % 2) child->SetMetaData(new Mox_MetaData(f->proto));
        child->AddInfo(new Mox_Information(f->proto));
        child->AddNodeConnector(new Mox_NodeConnector(f->proto));
        f->AddNode(parent, MoxNodeTypeGroup);
        parent = child;
    }
    delete f;  // the sanitizers report any node, entry or connector left or freed twice
}

}  // namespace
