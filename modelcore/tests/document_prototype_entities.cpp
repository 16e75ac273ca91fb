// Bodies, PMI and views hung into a prototype's node tree, and payload segments through the
// node reader and writer.
#include <gtest/gtest.h>

#include "Mox_Body.h"
#include "Mox_Camera.h"
#include "Mox_File.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
#include "Mox_ProtoIDManager.h"
#include "Mox_ProtoType.h"
#include "Mox_View.h"
#include "support/document_fixture.h"
#include "support/document_stream.h"
#include "support/kaf_test_bytes.h"

namespace {

using docfx::BlockStream;
using docfx::ProtoWithRoot;

Mox_Body* NewBody(Mox_ProtoType* proto, const std::wstring& name) {
    auto* body = new Mox_Body(proto);
    body->RegisterID(0);
    body->SetName(name);
    return body;
}

Mox_View* NewView(Mox_ProtoType* proto, const std::wstring& name, MoxViewUsageEnum usage) {
    auto* view = new Mox_View(proto);
    view->RegisterID(0);
    view->SetName(name);
    view->SetUsageType(usage);
    return view;
}

TEST(ProtoTypeTree, EntitiesHangUnderTheRoot) {
    ProtoWithRoot f;
    f.proto->SetDataStatus(false);
    ASSERT_EQ(f.proto->AddBody(NewBody(f.proto, L"Shaft")), MOX_SUCCESS);
    EXPECT_TRUE(f.proto->IsDirtyData());
    EXPECT_TRUE(f.proto->IsNodeMode());
    f.proto->SetDataStatus(false);
    ASSERT_EQ(f.proto->AddView(NewView(f.proto, L"Front", MoxViewUser)), MOX_SUCCESS);
    EXPECT_FALSE(f.proto->IsDirtyData());
    f.proto->AddView(NewView(f.proto, L"Home", MoxViewDefault));
    auto* pmi = new Mox_PMI(f.proto);
    pmi->RegisterID(0);
    pmi->SetName(L"Note 1");
    ASSERT_EQ(f.proto->AddPMI(pmi), MOX_SUCCESS);

    ASSERT_EQ(f.proto->GetBodyNum(), 1u);
    EXPECT_EQ(f.proto->GetBody(0)->GetName(), L"Shaft");
    EXPECT_EQ(f.proto->GetBody(0)->GetNode()->GetNodeName(), L"Shaft");  // the node takes the name
    EXPECT_EQ(f.proto->GetBody(1), nullptr);
    ASSERT_EQ(f.proto->GetViewNum(), 2u);
    ASSERT_NE(f.proto->GetDefaultView(), nullptr);
    EXPECT_EQ(f.proto->GetDefaultView()->GetName(), L"Home");
    ASSERT_EQ(f.proto->GetPMI().size(), 1u);

    // Renaming a view node renames the view.
    f.proto->GetView(0)->GetNode()->SetNodeName(L"Side");
    EXPECT_EQ(f.proto->GetView(0)->GetName(), L"Side");

    const std::uint32_t pmiID = pmi->GetID();
    EXPECT_EQ(f.proto->DelPMIByID(pmiID + 100), MOX_FAILURE);
    EXPECT_EQ(f.proto->DelPMIByID(pmiID), MOX_SUCCESS);
    EXPECT_TRUE(f.proto->GetPMI().empty());

    const std::uint32_t homeID = f.proto->GetDefaultView()->GetID();
    EXPECT_EQ(f.proto->DeleteView(homeID), MOX_SUCCESS);
    EXPECT_EQ(f.proto->GetViewNum(), 1u);
    EXPECT_EQ(f.proto->GetDefaultView(), nullptr);
    EXPECT_EQ(f.proto->DeleteView(9999), MOX_SUCCESS);
}

TEST(ProtoTypeTree, WalksFollowEveryTreeChange) {
    ProtoWithRoot f;
    Mox_Body* first = NewBody(f.proto, L"1");
    f.proto->AddBody(first);
    EXPECT_EQ(f.proto->GetBodyNum(), 1u);
    Mox_Node* group = f.AddNode(f.root, MoxNodeTypeGroup);
    Mox_Node* inner = f.AddNode(group, MoxNodeTypeBody);
    inner->SetBody(NewBody(f.proto, L"2"));
    ASSERT_EQ(f.proto->GetBodyNum(), 2u);
    EXPECT_EQ(f.proto->GetBody(1)->GetName(), L"2");
    delete first;
    ASSERT_EQ(f.proto->GetBodyNum(), 1u);
    EXPECT_EQ(f.proto->GetBody(0)->GetName(), L"2");
    inner->SetNodeType(MoxNodeTypeGroup);
    EXPECT_EQ(f.proto->GetBodyNum(), 0u);
    inner->SetNodeType(MoxNodeTypeBody);
    f.root->DelChildNodeByPlc(2);  // the group, and with it the body node
    EXPECT_EQ(f.proto->GetBodyNum(), 0u);
    EXPECT_EQ(f.proto->GetBody(0), nullptr);
}

TEST(ProtoTypeTree, RemoveAllViewKeepsOtherNodesAndDeeperViews) {
    ProtoWithRoot f;
    f.proto->AddView(NewView(f.proto, L"A", MoxViewUser));
    f.proto->AddBody(NewBody(f.proto, L"Body"));
    f.proto->AddView(NewView(f.proto, L"B", MoxViewUser));
    Mox_Node* group = f.AddNode(f.root, MoxNodeTypeGroup);
    Mox_Node* deep = f.AddNode(group, MoxNodeTypeView);
    deep->SetView(NewView(f.proto, L"Deep", MoxViewUser));
    ASSERT_EQ(f.proto->RemoveAllView(), MOX_SUCCESS);
    EXPECT_EQ(f.root->GetChildNodeNum(), 2u);
    EXPECT_EQ(f.proto->GetBodyNum(), 1u);
    ASSERT_EQ(f.proto->GetViewNum(), 1u);
    EXPECT_EQ(f.proto->GetView(0)->GetName(), L"Deep");

    ProtoWithRoot empty(false);
    EXPECT_EQ(empty.proto->RemoveAllView(), MOX_ERR_NO_TOP_NODE);
    Mox_Body* loose = NewBody(empty.proto, L"Loose");
    EXPECT_EQ(empty.proto->AddBody(loose), MOX_ERR_NO_TOP_NODE);  // not taken: no node made
    EXPECT_EQ(loose->GetNode(), nullptr);
    delete loose;
}

TEST(ProtoTypeTree, DeletingAPayloadDeletesItsNode) {
    ProtoWithRoot f;
    Mox_Body* body = NewBody(f.proto, L"Gone");
    f.proto->AddBody(body);
    const std::uint32_t nodeID = body->GetNode()->GetID();
    delete body;
    EXPECT_FALSE(f.Registered(nodeID));
    EXPECT_EQ(f.root->GetChildNodeNum(), 0u);
}

TEST(ProtoTypeTree, PayloadSegmentsRoundTripAndMismatchedOnesAreDropped) {
    ProtoWithRoot source;
    source.proto->AddBody(NewBody(source.proto, L"Shaft"));
    source.proto->AddView(NewView(source.proto, L"Home", MoxViewDefault));
    BlockStream stream(&source.doc, MoxCompressLZMA);
    ASSERT_EQ(source.root->WriteFile(stream.Writer()), MOX_SUCCESS);
    ASSERT_EQ(stream.FinishWriting(), MOX_SUCCESS);

    ProtoWithRoot target(false);
    MOX_STATUS status = MOX_FAILURE;
    Mox_Node* root = docfx::ReadRoot(stream.Reader(), target.proto, status);
    ASSERT_EQ(status, MOX_SUCCESS);
    target.proto->SetTopNode(root);
    ASSERT_EQ(target.proto->GetBodyNum(), 1u);
    EXPECT_EQ(target.proto->GetBody(0)->GetName(), L"Shaft");
    EXPECT_EQ(target.proto->GetBody(0)->GetNode()->GetNodeName(), L"Shaft");
    ASSERT_NE(target.proto->GetDefaultView(), nullptr);
    EXPECT_EQ(target.proto->GetDefaultView()->GetName(), L"Home");

    // The same body segment under a view node: read, not kept, never taken for a view.
    ProtoWithRoot single;
    Mox_Body* body = NewBody(single.proto, L"Stray");
    BlockStream bodyStream(&single.doc, MoxCompressNone);
    ASSERT_EQ(body->WriteFile(bodyStream.Writer()), MOX_SUCCESS);
    bodyStream.FinishWriting();
    delete body;
    kaftest::Bytes node;
    kaftest::PutU32(node, MoxNodeTypeView);
    kaftest::PutZeros(node, 4);
    kaftest::PutU32(node, 1);
    kaftest::PutZeros(node, 16);
    const kaftest::Bytes bytes = [&] {
        kaftest::Bytes all = kaftest::Segment(50, 14, {kaftest::Record(64, 5, node)});
        kaftest::Append(all, bodyStream.Written());
        kaftest::Append(all, kaftest::Head(50, 1007));
        return all;
    }();
    ProtoWithRoot reader(false);
    BlockStream in(&reader.doc, MoxCompressNone);
    Mox_Node* viewNode = docfx::ReadRoot(in.ReaderOf(bytes), reader.proto, status);
    ASSERT_EQ(status, MOX_SUCCESS);
    EXPECT_EQ(viewNode->GetView(), nullptr);
    EXPECT_EQ(reader.proto->GetProtoIDManager()->GetBodyByID(1, body), MOX_ERR_NO_OBJECT);
    viewNode->Release();
}

TEST(ProtoTypeTree, OldFilesKeepPMIIDsAsNodeIDs) {
    ProtoWithRoot f(false);
    Mox_File block(&f.doc);
    block.SetOldVersion(true);
    f.proto->SetFile(&block);
    auto* root = new Mox_Node(&f.doc, f.proto);
    root->SetNodeType(MoxNodeTypeGroup);
    root->AddRef();
    f.proto->SetTopNode(root);
    auto* pmi = new Mox_PMI(f.proto);
    pmi->RegisterID(7);
    ASSERT_EQ(f.proto->ConvertPMI(pmi), MOX_SUCCESS);
    EXPECT_EQ(pmi->GetNode()->GetID(), 7u);
    Mox_Body* body = NewBody(f.proto, L"B");
    ASSERT_EQ(f.proto->ConvertBody(body), MOX_SUCCESS);
    EXPECT_EQ(body->GetNode()->GetID(), 8u);
    EXPECT_EQ(root->RegisterID(0), MOX_SUCCESS);  // the root takes the next free ID
    EXPECT_EQ(root->GetID(), 9u);
    f.proto->SetFile(nullptr);
}

TEST(ProtoTypeTree, CameraNodesStoreNoCamera) {
    ProtoWithRoot f;
    Mox_Node* node = f.AddNode(f.root, MoxNodeTypeCamera, L"Cam");
    auto* camera = new Mox_Camera(f.proto);
    ASSERT_EQ(node->SetCamera(camera), MOX_SUCCESS);
    EXPECT_EQ(node->GetCamera(), camera);
    BlockStream stream(&f.doc, MoxCompressNone);
    ASSERT_EQ(node->WriteFile(stream.Writer()), MOX_SUCCESS);
    stream.FinishWriting();
    const kaftest::Bytes written = stream.Written();
    // The node segment, then at once its END.
    const std::size_t nodeBytes = 28 + kaftest::GetU32(written, 24);
    ASSERT_EQ(written.size(), nodeBytes + 28);
    EXPECT_EQ(kaftest::GetU32(written, nodeBytes + 16), 1007u);
    delete camera;  // takes its node with it
    EXPECT_EQ(f.root->GetChildNodeNum(), 0u);
}

}  // namespace
