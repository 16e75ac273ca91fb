// Node, connector and information segments: byte layouts, old record versions, round trips
// through plain and compressed blocks, and damaged input.
#include <gtest/gtest.h>

#include <cstring>

#include "Mox_DocumentManager.h"
#include "Mox_Information.h"
#include "Mox_MetaData.h"
#include "Mox_Node.h"
#include "Mox_NodeConnector.h"
#include "Mox_Record.h"
#include "Mox_UserData.h"
#include "support/document_fixture.h"
#include "support/document_stream.h"
#include "support/kaf_test_bytes.h"

namespace {

using docfx::BlockStream;
using docfx::ProtoWithRoot;
using kaftest::Bytes;
using kaftest::PutF32;
using kaftest::PutU32;
using kaftest::PutZeros;

// Counted UTF-16 text (u32 units + 1, the units, a zero unit), optionally two zero bytes.
void PutCounted(Bytes& b, const std::wstring& text, bool pad) {
    PutU32(b, static_cast<std::uint32_t>(text.size() + 1));
    for (wchar_t c : text) kaftest::PutU16(b, static_cast<std::uint16_t>(c));
    kaftest::PutU16(b, 0);
    if (pad) kaftest::PutU16(b, 0);
}

Bytes NodeRecordV5(std::uint32_t type, std::uint32_t subType, std::uint32_t flags,
                   const std::vector<std::pair<std::uint32_t, std::uint32_t>>& links) {
    Bytes p;
    PutU32(p, type);
    PutU32(p, subType);
    PutU32(p, flags);
    PutZeros(p, 12);
    PutU32(p, static_cast<std::uint32_t>(links.size()));
    for (auto& link : links) {
        PutU32(p, link.first);
        PutU32(p, link.second);
    }
    return kaftest::Record(64, 5, p);
}

Bytes NameRecord(const std::wstring& name) {
    Bytes p;
    PutCounted(p, name, true);
    return kaftest::Record(117, 1, p);
}

Bytes End(std::uint32_t id) {
    return kaftest::Head(id, 1007);
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) kaftest::Append(all, part);
    return all;
}

TEST(NodeSegment, WritesTheExactBytes) {
    ProtoWithRoot f;
    Mox_Node* node = f.AddNode(f.root, static_cast<MoxNodeTypeEnum>(8), L"N");
    node->SetNodeSubType(MoxNodeSubTypeClipLine);
    node->SetDispStat(false);
    Mox_Node* child = f.AddNode(node, MoxNodeTypeGroup);
    auto* info = new Mox_Information(f.proto);
    child->AddInfo(info);  // layer -1

    BlockStream stream(&f.doc, MoxCompressNone);
    ASSERT_EQ(node->WriteFile(stream.Writer()), MOX_SUCCESS);
    ASSERT_EQ(stream.FinishWriting(), MOX_SUCCESS);

    Bytes layer;
    PutU32(layer, 0xFFFFFFFFu);
    const Bytes expected = Concat({
        kaftest::Segment(node->GetID(), 14, {NodeRecordV5(8, 3, 0, {{1, child->GetID()}}), NameRecord(L"N")}),
        End(node->GetID()),
        kaftest::Segment(child->GetID(), 14, {NodeRecordV5(1, 0, 1, {}), NameRecord(L"")}),
        kaftest::Segment(0, 16, {kaftest::Record(68, 1, layer)}),
        End(child->GetID()),
    });
    EXPECT_EQ(stream.Written(), expected);
}

TEST(NodeSegment, ConnectorRecords) {
    ProtoWithRoot f;
    struct Case {
        const char* name;
        std::function<void(Mox_NodeConnector&)> setup;
        std::vector<Bytes> records;
    };
    Bytes base;
    PutU32(base, 900);
    PutU32(base, 4001);
    PutZeros(base, 12);
    Bytes emptyLink;
    PutCounted(emptyLink, L"", true);
    Bytes linkNode;
    PutU32(linkNode, 77);
    Bytes entities;
    PutU32(entities, 1);
    PutU32(entities, 5);
    PutU32(entities, 4030);
    for (float v : {1.f, 2.f, 3.f, 0.f, 0.f, 1.f}) PutF32(entities, v);
    const Case cases[] = {
        {"types only",
         [](Mox_NodeConnector& c) { c.SetEntityType(MoxEntityTypePMI, MoxEntityTypeBody); },
         {kaftest::Record(28, 2, base)}},
        {"empty link text still stored",
         [](Mox_NodeConnector& c) {
             c.SetEntityType(MoxEntityTypePMI, MoxEntityTypeBody);
             c.SetLinkProto(L"");
         },
         {kaftest::Record(28, 2, base), kaftest::Record(29, 1, emptyLink)}},
        {"node and picked face",
         [](Mox_NodeConnector& c) {
             c.SetEntityType(MoxEntityTypePMI, MoxEntityTypeBody);
             c.SetLinkNode(77);
             c.AddSubEntity(SubEntity{5, 4030, {1, 2, 3}, {0, 0, 1}});
         },
         {kaftest::Record(28, 2, base), kaftest::Record(30, 1, linkNode), kaftest::Record(31, 2, entities)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mox_NodeConnector connector(f.proto);
        c.setup(connector);
        BlockStream stream(&f.doc, MoxCompressNone);
        ASSERT_EQ(connector.WriteFile(stream.Writer()), MOX_SUCCESS);
        stream.FinishWriting();
        EXPECT_EQ(stream.Written(), kaftest::Segment(0, 6, c.records));
    }
}

TEST(NodeSegment, OlderConnectorAndNodeRecordVersions) {
    ProtoWithRoot f;
    // Record 31 version 1: 8-byte entries without point and normal; record 28 version 1.
    Bytes base;
    PutU32(base, 20102);
    PutU32(base, 900);
    Bytes entities;
    PutU32(entities, 2);
    for (std::uint32_t v : {11u, 4030u, 12u, 20100u}) PutU32(entities, v);
    BlockStream stream(&f.doc, MoxCompressNone);
    Mox_File* file = stream.ReaderOf(
        kaftest::Segment(0, 6, {kaftest::Record(28, 1, base), kaftest::Record(31, 1, entities)}));
    MoxSegmentHead head;
    ASSERT_EQ(file->ReadSegmentHeadData(head), MOX_SUCCESS);
    Mox_NodeConnector connector(f.proto);
    ASSERT_EQ(connector.ReadFile(file, &head), MOX_SUCCESS);
    MoxEntityTypeEnum owner, target;
    connector.GetEntityType(owner, target);
    EXPECT_EQ(owner, MoxEntityTypeMagneticLine);
    EXPECT_EQ(target, MoxEntityTypePMI);
    auto subs = connector.GetSubEntity();
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(subs[1].entityID, 12u);
    EXPECT_EQ(subs[1].entityType, 20100u);
    EXPECT_EQ(subs[1].point.x, 0.f);
    EXPECT_EQ(subs[1].normal.z, 0.f);
    EXPECT_TRUE(connector.IsLinkEntities());
}

// Record 64 of versions 1 to 4, each with one child link and the display bit clear.
Bytes OldNodeRecord(std::uint32_t version, const std::wstring& name) {
    struct Layout {
        std::size_t nameUnits, flags, count;
    };
    const Layout layouts[] = {{64, 132, 148}, {256, 516, 532}, {512, 1028, 1044}, {0, 4, 20}};
    const Layout& l = layouts[version - 1];
    Bytes p;
    PutU32(p, MoxNodeTypeGroup);
    if (l.nameUnits) kaftest::PutUtf16Field(p, name, l.nameUnits);
    PutU32(p, 0);  // flags: hidden
    PutZeros(p, 12);
    EXPECT_EQ(p.size(), l.count);
    PutU32(p, 1);
    PutU32(p, 5);   // placement ID
    PutU32(p, 40);  // node ID
    return kaftest::Record(64, version, p);
}

TEST(NodeSegment, ReadsOlderNodeRecordVersions) {
    for (std::uint32_t version = 1; version <= 4; ++version) {
        SCOPED_TRACE(version);
        ProtoWithRoot f;
        const std::wstring name = version == 4 ? L"" : L"Old name";
        const Bytes bytes = Concat({kaftest::Segment(30, 14, {OldNodeRecord(version, name)}), End(30),
                                    kaftest::Segment(40, 14, {NodeRecordV5(1, 0, 1, {})}), End(40)});
        BlockStream stream(&f.doc, MoxCompressNone);
        MOX_STATUS status = MOX_FAILURE;
        Mox_Node* node = docfx::ReadRoot(stream.ReaderOf(bytes), f.proto, status);
        ASSERT_EQ(status, MOX_SUCCESS);
        EXPECT_EQ(node->GetNodeName(), name);
        EXPECT_FALSE(node->GetDispStat());
        EXPECT_EQ(node->GetNodeSubType(), 0);
        ASSERT_EQ(node->GetChildNodeNum(), 1u);
        std::uint32_t plc = 0;
        EXPECT_EQ(node->GetChildNode(0, plc)->GetID(), 40u);
        EXPECT_EQ(node->GetChildNode(0, plc)->GetRef(), 1);
        node->Release();
    }
}

TEST(NodeSegment, ReadingContinuesPlacementIDsAfterTheLargest) {
    ProtoWithRoot f;
    const Bytes bytes = Concat({kaftest::Segment(30, 14, {NodeRecordV5(1, 0, 1, {{5, 41}, {3, 42}})}),
                                End(30), kaftest::Segment(41, 14, {NodeRecordV5(1, 0, 1, {})}), End(41),
                                kaftest::Segment(42, 14, {NodeRecordV5(1, 0, 1, {})}), End(42)});
    BlockStream stream(&f.doc, MoxCompressNone);
    MOX_STATUS status = MOX_FAILURE;
    Mox_Node* node = docfx::ReadRoot(stream.ReaderOf(bytes), f.proto, status);
    ASSERT_EQ(status, MOX_SUCCESS);
    Mox_Node* extra = f.AddNode(node, MoxNodeTypeGroup);
    std::uint32_t plc = 0;
    EXPECT_EQ(node->GetChildNode(2, plc), extra);
    EXPECT_EQ(plc, 6u);
    node->Release();
}

TEST(NodeSegment, KeepsOnlyAPayloadOfTheNodesOwnKind) {
    // A metadata segment under a group node: read, then dropped, the node keeps its name.
    ProtoWithRoot f;
    Mox_MetaData entry(f.proto);
    entry.SetTitle(L"Stray");
    BlockStream stream(&f.doc, MoxCompressNone);
    Mox_File* out = stream.Writer();
    MoxSegmentHead meta;
    meta.kind = 12;
    out->WriteSegmentHeadData(meta);
    entry.WriteMetaData(&meta, out);
    out->WriteSegmentFinishData(meta);
    stream.FinishWriting();
    const Bytes metaSegment = stream.Written();

    for (MoxNodeTypeEnum type : {MoxNodeTypeGroup, MoxNodeTypeMetaData}) {
        SCOPED_TRACE(type);
        const Bytes bytes =
            Concat({kaftest::Segment(30, 14, {NodeRecordV5(type, 0, 1, {}), NameRecord(L"Keep")}),
                    metaSegment, kaftest::Segment(0, 99, {kaftest::Record(1, 1, Bytes(7, 1))}), End(30)});
        MOX_STATUS status = MOX_FAILURE;
        BlockStream in(&f.doc, MoxCompressNone);
        Mox_Node* node = docfx::ReadRoot(in.ReaderOf(bytes), f.proto, status);
        ASSERT_EQ(status, MOX_SUCCESS);
        EXPECT_EQ(node->GetNodeName(), L"Keep");
        node->SetNodeType(MoxNodeTypeMetaData);
        if (type == MoxNodeTypeGroup) {
            EXPECT_EQ(node->GetMetaData(), nullptr);
        } else {
            ASSERT_NE(node->GetMetaData(), nullptr);
            EXPECT_EQ(node->GetMetaData()->GetTitle(), L"Stray");
            EXPECT_EQ(node->GetMetaData()->GetNode(), node);
        }
        node->Release();
    }
}

TEST(NodeSegment, PMIAndViewChildrenAreDroppedWhenNotRead) {
    ProtoWithRoot f;
    f.doc.SetPMIViewReadFlag(false);
    const Bytes bytes =
        Concat({kaftest::Segment(30, 14, {NodeRecordV5(1, 0, 1, {{1, 41}, {2, 42}, {3, 43}})}), End(30),
                kaftest::Segment(41, 14, {NodeRecordV5(4, 0, 1, {{1, 44}})}), End(41),
                kaftest::Segment(44, 14, {NodeRecordV5(1, 0, 1, {})}), End(44),
                kaftest::Segment(42, 14, {NodeRecordV5(5, 0, 1, {})}), End(42),
                kaftest::Segment(43, 14, {NodeRecordV5(2, 0, 1, {}), NameRecord(L"Body")}), End(43)});
    BlockStream stream(&f.doc, MoxCompressNone);
    MOX_STATUS status = MOX_FAILURE;
    Mox_Node* node = docfx::ReadRoot(stream.ReaderOf(bytes), f.proto, status);
    ASSERT_EQ(status, MOX_SUCCESS);
    ASSERT_EQ(node->GetChildNodeNum(), 1u);
    std::uint32_t plc = 0;
    EXPECT_EQ(node->GetChildNode(0, plc)->GetNodeName(), L"Body");
    EXPECT_EQ(plc, 3u);
    EXPECT_FALSE(f.Registered(41));
    EXPECT_FALSE(f.Registered(44));
    EXPECT_FALSE(f.Registered(42));
    node->Release();
}

TEST(NodeSegment, SharedAndLoopingLinksStoreOneSubtree) {
    ProtoWithRoot source;
    Mox_Node* a = source.AddNode(source.root, MoxNodeTypeGroup, L"A");
    Mox_Node* b = source.AddNode(source.root, MoxNodeTypeGroup, L"B");
    Mox_Node* shared = source.AddNode(a, MoxNodeTypeGroup, L"Shared");
    std::uint32_t plc = 0;
    b->AddChildNode(shared->GetID(), plc);
    shared->AddChildNode(source.root->GetID(), plc);  // a loop back to the root
    source.AddNode(b, MoxNodeTypeGroup, L"After");

    BlockStream stream(&source.doc, MoxCompressNone);
    ASSERT_EQ(source.root->WriteFile(stream.Writer()), MOX_SUCCESS);
    stream.FinishWriting();
    // The loop would otherwise keep the tree alive past its prototype.
    EXPECT_EQ(shared->DelChildNodeByPlc(1), MOX_SUCCESS);
    EXPECT_EQ(source.root->GetRef(), 1);

    ProtoWithRoot target(false);
    MOX_STATUS status = MOX_FAILURE;
    Mox_Node* root = docfx::ReadRoot(stream.Reader(), target.proto, status);
    ASSERT_EQ(status, MOX_SUCCESS);
    ASSERT_EQ(root->GetChildNodeNum(), 2u);
    Mox_Node* readB = root->GetChildNode(1, plc);
    ASSERT_EQ(readB->GetChildNodeNum(), 1u);  // the second link to the shared node is passed over
    EXPECT_EQ(readB->GetChildNode(0, plc)->GetNodeName(), L"After");
    Mox_Node* readShared = root->GetChildNode(0, plc)->GetChildNode(0, plc);
    EXPECT_EQ(readShared->GetNodeName(), L"Shared");
    EXPECT_EQ(readShared->GetChildNodeNum(), 0u);
    root->Release();
}

// ---- round trips ----

void BuildTree(ProtoWithRoot& f) {
    f.root->SetNodeName(L"Root \u6839");
    Mox_Node* meta = f.AddNode(f.root, MoxNodeTypeMetaData, L"Props");
    auto* entry = new Mox_MetaData(f.proto);
    entry->SetTitle(L"Mass");
    entry->SetType(MoxMetaDataReal);
    entry->SetValue(L"2.5");
    entry->SetUnits(L"kg");
    meta->SetMetaData(entry);
    auto* info = new Mox_Information(f.proto);
    info->SetLayer(4);
    meta->AddInfo(info);

    Mox_Node* pmi = f.AddNode(f.root, MoxNodeTypePMI, L"Note");
    auto* connector = new Mox_NodeConnector(f.proto);
    connector->SetEntityType(MoxEntityTypePMI, MoxEntityTypeBody);
    connector->SetLinkProto(L"Bolt*PRT|Local");
    connector->SetLinkNode(12);
    connector->AddSubEntity(SubEntity{7, 4030, {1.5f, -2.f, 3.f}, {0.f, 1.f, 0.f}});
    connector->AddSubEntity(SubEntity{8, 20100, {4.f, 5.f, 6.f}, {1.f, 0.f, 0.f}});
    pmi->AddNodeConnector(connector);
    auto* second = new Mox_NodeConnector(f.proto);
    second->SetEntityType(MoxEntityTypeView, MoxEntityTypePMI);
    pmi->AddNodeConnector(second);

    Mox_Node* deep = f.AddNode(pmi, MoxNodeTypeGroup, L"Deep");
    deep->SetDispStat(false);
    deep->SetNodeSubType(MoxNodeSubTypeClipLine);
    f.AddNode(f.root, MoxNodeTypeCamera, L"Camera");
}

void ExpectTree(Mox_Node* root) {
    EXPECT_EQ(root->GetNodeName(), L"Root \u6839");
    ASSERT_EQ(root->GetChildNodeNum(), 3u);
    std::uint32_t plc = 0;
    Mox_Node* meta = root->GetChildNode(0, plc);
    EXPECT_EQ(plc, 1u);
    ASSERT_NE(meta->GetMetaData(), nullptr);
    EXPECT_EQ(meta->GetMetaData()->GetTitle(), L"Mass");
    EXPECT_EQ(meta->GetMetaData()->GetType(), MoxMetaDataReal);
    EXPECT_EQ(meta->GetMetaData()->GetValue(), L"2.5");
    EXPECT_EQ(meta->GetMetaData()->GetUnits(), L"kg");
    EXPECT_EQ(meta->GetNodeName(), L"Props");
    ASSERT_EQ(meta->GetInfoNum(), 1u);
    EXPECT_EQ(meta->GetInfoByIndex(0)->GetLayer(), 4);

    Mox_Node* pmi = root->GetChildNode(1, plc);
    EXPECT_EQ(pmi->GetNodeType(), MoxNodeTypePMI);
    ASSERT_EQ(pmi->GetNodeConnectorNum(), 2u);
    Mox_NodeConnector* c = pmi->GetNodeConnectorByIndex(0);
    MoxEntityTypeEnum owner, target;
    c->GetEntityType(owner, target);
    EXPECT_EQ(owner, MoxEntityTypePMI);
    EXPECT_EQ(target, MoxEntityTypeBody);
    EXPECT_EQ(c->GetLinkProto(), L"Bolt*PRT|Local");
    EXPECT_EQ(c->GetLinkNode(), 12u);
    auto subs = c->GetSubEntity();
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(subs[0].entityID, 7u);
    EXPECT_EQ(subs[0].point.x, 1.5f);
    EXPECT_EQ(subs[0].point.y, -2.f);
    EXPECT_EQ(subs[1].entityType, 20100u);
    EXPECT_EQ(subs[1].normal.x, 1.f);
    Mox_NodeConnector* c2 = pmi->GetNodeConnectorByIndex(1);
    EXPECT_FALSE(c2->IsLinkProto() || c2->IsLinkNode() || c2->IsLinkEntities());

    ASSERT_EQ(pmi->GetChildNodeNum(), 1u);
    Mox_Node* deep = pmi->GetChildNode(0, plc);
    EXPECT_EQ(deep->GetNodeName(), L"Deep");
    EXPECT_FALSE(deep->GetDispStat());
    EXPECT_EQ(deep->GetNodeSubType(), MoxNodeSubTypeClipLine);

    Mox_Node* camera = root->GetChildNode(2, plc);
    EXPECT_EQ(camera->GetNodeType(), MoxNodeTypeCamera);
    EXPECT_EQ(camera->GetCamera(), nullptr);
    EXPECT_EQ(plc, 3u);
}

class BlockRoundTrip : public ::testing::TestWithParam<MoxCompressTypeEnum> {};

TEST_P(BlockRoundTrip, NodeTreeMetaDataAndUserData) {
    ProtoWithRoot source;
    BuildTree(source);
    const unsigned char bytes[] = {1, 2, 3, 0, 255, 7};
    Mox_UserData withBytes(source.proto), empty(source.proto);
    withBytes.SetUserData(L"Animation", 3, bytes, sizeof bytes, L"recorded");
    empty.SetUserData(L"AnchorPoint", 1, nullptr, 0, L"");
    Mox_MetaData first(source.proto), second(source.proto);
    first.SetTitle(L"Part number");
    first.SetType(MoxMetaDataText);
    first.SetValue(L"P-100");
    second.SetTitle(L"Count");
    second.SetType(MoxMetaDataInteger);
    second.SetValue(L"3");

    BlockStream stream(&source.doc, GetParam());
    Mox_File* out = stream.Writer();
    ASSERT_EQ(source.root->WriteFile(out), MOX_SUCCESS);
    MoxSegmentHead users;
    users.kind = 20;
    ASSERT_EQ(out->WriteSegmentHeadData(users), MOX_SUCCESS);
    ASSERT_EQ(withBytes.WriteUserData(out, &users), MOX_SUCCESS);
    ASSERT_EQ(empty.WriteUserData(out, &users), MOX_SUCCESS);
    ASSERT_EQ(out->WriteSegmentFinishData(users), MOX_SUCCESS);
    MoxSegmentHead metas;
    metas.kind = 12;
    ASSERT_EQ(out->WriteSegmentHeadData(metas), MOX_SUCCESS);
    ASSERT_EQ(first.WriteMetaData(&metas, out), MOX_SUCCESS);
    ASSERT_EQ(second.WriteMetaData(&metas, out), MOX_SUCCESS);
    ASSERT_EQ(out->WriteSegmentFinishData(metas), MOX_SUCCESS);
    ASSERT_EQ(stream.FinishWriting(), MOX_SUCCESS);

    ProtoWithRoot target(false);
    Mox_File* in = stream.Reader();
    ASSERT_NE(in, nullptr);
    MOX_STATUS status = MOX_FAILURE;
    Mox_Node* root = docfx::ReadRoot(in, target.proto, status);
    ASSERT_EQ(status, MOX_SUCCESS);
    ExpectTree(root);

    MoxSegmentHead head;
    ASSERT_EQ(in->ReadSegmentHeadData(head), MOX_SUCCESS);
    ASSERT_EQ(head.kind, 20u);
    MoxRecordList records;
    ASSERT_EQ(records.Read(in, head), MOX_SUCCESS);
    ASSERT_EQ(records.Count(), 2u);
    std::vector<std::unique_ptr<Mox_UserData>> read;
    for (std::size_t i = 0; i < records.Count(); ++i) {
        const auto* r = reinterpret_cast<const unsigned char*>(records[i]);
        read.emplace_back(Mox_UserData::ReadRecord(target.proto, r, records[i]->length + 12ull, status));
        ASSERT_EQ(status, MOX_SUCCESS);
        ASSERT_NE(read.back(), nullptr);
    }
    records.Release();
    EXPECT_EQ(read[0]->GetName(), L"Animation");
    EXPECT_EQ(read[0]->GetText(), L"recorded");
    EXPECT_EQ(read[0]->GetID(), 3u);
    ASSERT_EQ(read[0]->GetSize(), sizeof bytes);
    EXPECT_EQ(std::memcmp(read[0]->GetBytes(), bytes, sizeof bytes), 0);
    EXPECT_EQ(read[1]->GetName(), L"AnchorPoint");
    EXPECT_EQ(read[1]->GetSize(), 0u);

    ASSERT_EQ(in->ReadSegmentHeadData(head), MOX_SUCCESS);
    ASSERT_EQ(head.kind, 12u);
    Mox_MetaData last(target.proto);
    ASSERT_EQ(last.ReadMetaData(in, &head), MOX_SUCCESS);
    EXPECT_EQ(last.GetTitle(), L"Count");  // the last record wins
    EXPECT_EQ(last.GetValue(), L"3");

    // Everything written was read: the next head comes from past the block's segments.
    if (GetParam() != MoxCompressNone) {
        EXPECT_EQ(in->ReadSegmentHeadData(head), MOX_ERR_SEGMENT_HEAD);
    }
    root->Release();
}

INSTANTIATE_TEST_SUITE_P(Compression, BlockRoundTrip,
                         ::testing::Values(MoxCompressNone, MoxCompressLZ4, MoxCompressLZMA));

// ---- damaged input ----

TEST(NodeSegment, DamagedInputGivesAStatusNeverACrash) {
    const Bytes child = Concat({kaftest::Segment(41, 14, {NodeRecordV5(1, 0, 1, {})}), End(41)});
    const Bytes good = Concat({kaftest::Segment(30, 14, {NodeRecordV5(1, 0, 1, {{1, 41}})}), End(30), child});

    Bytes hugeCount = NodeRecordV5(1, 0, 1, {{1, 41}});
    hugeCount[12 + 24] = 0xFF;  // link count 255 in a record with one link
    Bytes hugeCountOld = OldNodeRecord(2, L"x");
    hugeCountOld[12 + 532 + 3] = 0x40;  // about a billion links
    Bytes shortNode = kaftest::Record(64, 5, Bytes(10, 0));
    Bytes badConnector;
    PutU32(badConnector, 0x10000000);  // sub-entities far beyond the record
    PutZeros(badConnector, 32);
    Bytes badName;
    PutU32(badName, 1000);  // more units than the record holds: taken within the record
    kaftest::PutU16(badName, 'A');
    Bytes metaHuge;
    for (std::uint32_t v : {0x7FFFFFFFu, 4u, 1u, 1u}) PutU32(metaHuge, v);
    PutZeros(metaHuge, 8);
    Bytes shortLayer = kaftest::Record(68, 1, Bytes(2, 0));

    Bytes manyRecords = kaftest::Head(30, 14, 0x20000000u, 0x40000000u);
    Bytes truncated(good.begin(), good.begin() + 40);

    // Nested deeper than a file may be.
    Bytes deep;
    for (std::uint32_t id = 100; id <= 1105; ++id)
        kaftest::Append(deep,
                        Concat({kaftest::Segment(id, 14, {NodeRecordV5(1, 0, 1, {{1, id + 1}})}), End(id)}));

    struct Case {
        const char* name;
        Bytes bytes;
        MOX_STATUS status;
    };
    const Case cases[] = {
        {"intact", good, MOX_SUCCESS},
        {"file ends inside a record", truncated, MOX_ERR_RECORD_READ},
        {"file ends before END", kaftest::Segment(30, 14, {NodeRecordV5(1, 0, 1, {})}), MOX_ERR_SEGMENT_HEAD},
        {"file ends before a child",
         Concat({kaftest::Segment(30, 14, {NodeRecordV5(1, 0, 1, {{1, 41}})}), End(30)}),
         MOX_ERR_SEGMENT_HEAD},
        {"link count past the record", Concat({kaftest::Segment(30, 14, {hugeCount}), End(30), child}),
         MOX_ERR_RECORD_READ},
        {"old link count past the record", Concat({kaftest::Segment(30, 14, {hugeCountOld}), End(30)}),
         MOX_ERR_RECORD_READ},
        {"node record too short", Concat({kaftest::Segment(30, 14, {shortNode}), End(30)}),
         MOX_ERR_RECORD_READ},
        {"record count beyond the file", manyRecords, MOX_ERR_RECORD_READ},
        {"connector count past its record",
         Concat({kaftest::Segment(30, 14, {NodeRecordV5(1, 0, 1, {})}),
                 kaftest::Segment(0, 6, {kaftest::Record(31, 2, badConnector)}), End(30)}),
         MOX_ERR_RECORD_READ},
        {"name count past its record",
         Concat({kaftest::Segment(30, 14, {NodeRecordV5(1, 0, 1, {}), kaftest::Record(117, 1, badName)}),
                 End(30)}),
         MOX_SUCCESS},
        {"metadata counts past their record",
         Concat({kaftest::Segment(30, 14, {NodeRecordV5(7, 0, 1, {})}),
                 kaftest::Segment(0, 12, {kaftest::Record(57, 1, metaHuge)}), End(30)}),
         MOX_ERR_RECORD_READ},
        {"information record too short",
         Concat({kaftest::Segment(30, 14, {NodeRecordV5(1, 0, 1, {})}), kaftest::Segment(0, 16, {shortLayer}),
                 End(30)}),
         MOX_ERR_RECORD_READ},
        {"tree too deep", deep, MOX_FAILURE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProtoWithRoot f;
        BlockStream stream(&f.doc, MoxCompressNone);
        MOX_STATUS status = MOX_FAILURE;
        Mox_Node* node = docfx::ReadRoot(stream.ReaderOf(c.bytes), f.proto, status);
        EXPECT_EQ(status, c.status);
        if (node != nullptr) node->Release();
    }
}

}  // namespace
