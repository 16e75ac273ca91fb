#include <gtest/gtest.h>

#include "Mox_AssemblyFeature.h"
#include "Mox_GroupFeature.h"
#include "Mox_PatternFeature.h"
#include "Mox_Platform.h"
#include "Mox_ProtoIDManager.h"
#include "Mox_ProtoType.h"
#include "entities_feat_stream.h"

using namespace enttest;
using kaftest::GetU32;

namespace {

Mox_DocumentManager* const kNoDoc = nullptr;
// Groups and patterns refuse to read their children without a document manager; the
// readers only pass it on, so any non-null value serves.
Mox_DocumentManager* FakeDoc() {
    static int token;
    return reinterpret_cast<Mox_DocumentManager*>(&token);
}

// The prototype whose ID manager registers the features of one test.
struct Proto {
    Mox_ProtoType proto{L"P*ASM|a.kaf", nullptr};
};

Bytes HeadPayloadV2(const std::wstring& name, std::int32_t number, std::int32_t type,
                    std::uint32_t children) {
    Bytes b;
    kaftest::PutUtf16Field(b, name, 256);
    PutI32(b, number);
    PutI32(b, type);
    kaftest::PutU32(b, children);
    return b;
}

Bytes Ids(std::initializer_list<std::uint32_t> ids) {
    Bytes b;
    kaftest::PutU32(b, static_cast<std::uint32_t>(ids.size()));
    for (std::uint32_t id : ids) kaftest::PutU32(b, id);
    return b;
}

}  // namespace

TEST(ComponentFeature, PatternRecordsLayout) {
    Mox_ProtoType proto(L"P*ASM|a.kaf", nullptr);
    Mox_PatternFeature pattern(kNoDoc, &proto);
    ASSERT_EQ(pattern.RegisterID(0), MOX_SUCCESS);
    EXPECT_EQ(pattern.GetID(), 1u);
    pattern.SetName(L"阵列1");
    pattern.SetNumber(4);
    pattern.SetType(MoxComponentFeatPattern);
    for (std::uint32_t id : {7u, 8u, 9u}) pattern.AddChildInsPlcID(id);
    const Bytes b = Written([&](Mox_File& f) { return pattern.WriteFile(&f); });
    const auto segments = Parse(b);
    ASSERT_EQ(segments.size(), 1u);  // no END segment
    EXPECT_EQ(segments[0].kind, 28u);
    EXPECT_EQ(segments[0].id, 1u);
    ASSERT_EQ(segments[0].records.size(), 2u);
    const ParsedRecord& head = segments[0].records[0];
    EXPECT_EQ(head.type, 108u);
    EXPECT_EQ(head.version, 2u);
    ASSERT_EQ(head.length, 524u);
    EXPECT_EQ(Mox_Platform::ReadUtf16Field(head.payload.data(), 256), L"阵列1");
    EXPECT_EQ(GetU32(head.payload, 512), 4u);
    EXPECT_EQ(GetU32(head.payload, 516), 2u);
    EXPECT_EQ(GetU32(head.payload, 520), 0u);
    const ParsedRecord& ins = segments[0].records[1];
    EXPECT_EQ(ins.type, 109u);
    ASSERT_EQ(ins.length, 16u);
    EXPECT_EQ(GetU32(ins.payload, 0), 3u);
    EXPECT_EQ(GetU32(ins.payload, 12), 9u);
}

TEST(ComponentFeature, AssemblyRecordLayout) {
    Mox_AssemblyFeature assembly(kNoDoc, nullptr);
    assembly.SetType(MoxComponentFeatAssembly);
    Bytes b = Written([&](Mox_File& f) { return assembly.WriteFile(&f); });
    auto segments = Parse(b);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].kind, 30u);
    ASSERT_EQ(segments[0].records.size(), 2u);
    EXPECT_EQ(segments[0].records[1].type, 110u);
    EXPECT_EQ(segments[0].records[1].length, 1028u);

    assembly.SetPlcPath(L"PATH|0|3|5");
    assembly.AddNodeID(11);
    assembly.AddNodeID(12);
    b = Written([&](Mox_File& f) { return assembly.WriteFile(&f); });
    const Bytes rec = Parse(b)[0].records[1].payload;
    ASSERT_EQ(rec.size(), 1036u);
    EXPECT_EQ(Mox_Platform::ReadUtf16Field(rec.data(), 512), L"PATH|0|3|5");
    EXPECT_EQ(GetU32(rec, 1024), 2u);
    EXPECT_EQ(GetU32(rec, 1032), 12u);
}

TEST(ComponentFeature, NestedFeaturesRoundTripPlainAndCompressed) {
    Proto pr;
    for (bool compressed : {false, true}) {
        auto* pattern = new Mox_PatternFeature(FakeDoc(), &pr.proto);
        pattern->SetType(MoxComponentFeatPattern);
        pattern->SetName(L"inner");
        pattern->AddChildInsPlcID(5);
        auto* assembly = new Mox_AssemblyFeature(FakeDoc(), &pr.proto);
        assembly->SetType(MoxComponentFeatAssembly);
        assembly->SetPlcPath(L"PATH|0|2");
        assembly->AddNodeID(40);
        Mox_GroupFeature group(FakeDoc(), &pr.proto);
        group.SetType(MoxComponentFeatGroup);
        group.SetName(L"outer");
        group.SetNumber(2);
        group.AddChildInsPlcID(1);
        group.AddChildInsPlcID(2);
        group.AddChildComponentFeat(pattern);
        group.AddChildComponentFeat(assembly);
        const Bytes b = Written([&](Mox_File& f) { return group.WriteFile(&f); }, compressed);
        EXPECT_EQ(Kinds(b), (std::vector<std::uint32_t>{29, 28, 30}));

        Reader r(b, compressed);
        MoxSegmentHead head = r.Next();
        Mox_ComponentFeature* read = nullptr;
        ASSERT_EQ(MoxReadComponentFeature(FakeDoc(), &pr.proto, &r.File(), &head, read), MOX_SUCCESS);
        std::unique_ptr<Mox_ComponentFeature> owner(read);
        auto* g = dynamic_cast<Mox_GroupFeature*>(read);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->GetName(), L"outer");
        EXPECT_EQ(g->GetNumber(), 2);
        EXPECT_EQ(g->GetType(), MoxComponentFeatGroup);
        ASSERT_EQ(g->GetChildInsNum(), 2u);
        EXPECT_EQ(g->GetChildInsPlcIDByIndex(1), 2u);
        // The nested assembly feature is read back, not skipped.
        ASSERT_EQ(g->GetChildFeatNum(), 2u);
        auto* p = dynamic_cast<Mox_PatternFeature*>(g->GetChildComponentFeatByIndex(0));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->GetName(), L"inner");
        ASSERT_EQ(p->GetChildInsNum(), 1u);
        auto* a = dynamic_cast<Mox_AssemblyFeature*>(g->GetChildComponentFeatByIndex(1));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->GetPlcPath(), L"PATH|0|2");
        ASSERT_EQ(a->GetNodeNum(), 1u);
        EXPECT_EQ(a->GetNodeIDByIndex(0), 40u);
        EXPECT_TRUE(r.AtEnd());
    }
}

TEST(ComponentFeature, ChildWhoseTypeNamesNoClassIsNeitherWrittenNorCounted) {
    Proto pr;
    Mox_PatternFeature pattern(FakeDoc(), &pr.proto);
    pattern.SetType(MoxComponentFeatPattern);
    auto* odd = new Mox_GroupFeature(FakeDoc(), &pr.proto);
    odd->SetType(static_cast<MoxComponentFeatureEnum>(7));
    auto* mislabelled = new Mox_GroupFeature(FakeDoc(), &pr.proto);
    mislabelled->SetType(MoxComponentFeatPattern);  // says pattern, is a group
    pattern.AddChildComponentFeat(odd);
    pattern.AddChildComponentFeat(mislabelled);
    const Bytes b = Written([&](Mox_File& f) { return pattern.WriteFile(&f); });
    const auto segments = Parse(b);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(GetU32(segments[0].records[0].payload, 520), 0u);
}

TEST(ComponentFeature, OldHeadRecordHasNoNameAndNoChildren) {
    Proto pr;
    Bytes v1;
    PutI32(v1, 6);
    PutI32(v1, 1);
    Bytes file = kaftest::Segment(3, 29, {kaftest::Record(108, 1, v1), kaftest::Record(109, 1, Ids({4, 5}))});
    kaftest::Append(file,
                    kaftest::Segment(9, 28, {kaftest::Record(108, 2, HeadPayloadV2(L"next", 0, 2, 0))}));
    Reader r(file);
    MoxSegmentHead head = r.Next();
    Mox_GroupFeature group(FakeDoc(), &pr.proto);
    ASSERT_EQ(group.ReadFile(&r.File(), &head), MOX_SUCCESS);
    EXPECT_EQ(group.GetName(), L"");
    EXPECT_EQ(group.GetNumber(), 6);
    EXPECT_EQ(group.GetType(), MoxComponentFeatGroup);
    EXPECT_EQ(group.GetChildInsNum(), 2u);
    EXPECT_EQ(group.GetChildFeatNum(), 0u);
    EXPECT_EQ(r.Next().kind, 28u);  // the following segment is left for the caller
}

TEST(ComponentFeature, UnknownChildKindIsSkippedAndCounted) {
    Proto pr;
    Bytes file = kaftest::Segment(1, 28, {kaftest::Record(108, 2, HeadPayloadV2(L"p", 0, 2, 2))});
    kaftest::Append(file, kaftest::Segment(0, 40, {kaftest::Record(126, 1, Bytes(128, 0))}));
    kaftest::Append(file, kaftest::Segment(2, 29, {kaftest::Record(108, 2, HeadPayloadV2(L"g", 0, 1, 0))}));
    Reader r(file);
    MoxSegmentHead head = r.Next();
    Mox_PatternFeature pattern(FakeDoc(), &pr.proto);
    ASSERT_EQ(pattern.ReadFile(&r.File(), &head), MOX_SUCCESS);
    ASSERT_EQ(pattern.GetChildFeatNum(), 1u);
    EXPECT_EQ(pattern.GetChildComponentFeatByIndex(0)->GetName(), L"g");
    EXPECT_TRUE(r.AtEnd());
}

TEST(ComponentFeature, TakenIdLeavesFeatureWithZeroAndReadsToTheEnd) {
    Mox_ProtoType proto(L"P*ASM|a.kaf", nullptr);
    Mox_PatternFeature first(kNoDoc, &proto);
    ASSERT_EQ(first.RegisterID(5), MOX_SUCCESS);
    EXPECT_EQ(first.RegisterID(5), MOX_FAILURE);  // refused: the ID stays

    const Bytes file = kaftest::Segment(
        5, 28, {kaftest::Record(108, 2, HeadPayloadV2(L"dup", 1, 2, 0)), kaftest::Record(109, 1, Ids({3}))});
    Reader r(file);
    MoxSegmentHead head = r.Next();
    {
        Mox_PatternFeature second(FakeDoc(), &proto);
        ASSERT_EQ(second.ReadFile(&r.File(), &head), MOX_SUCCESS);
        EXPECT_EQ(second.GetID(), 0u);
        EXPECT_EQ(second.GetName(), L"dup");
        EXPECT_EQ(second.GetChildInsNum(), 1u);
    }
    // Deleting the second feature did not withdraw the first one's ID.
    Mox_ComponentFeature* found = nullptr;
    ASSERT_EQ(proto.GetProtoIDManager()->GetComponentFeatByID(5, found), MOX_SUCCESS);
    EXPECT_EQ(found, &first);
}

TEST(ComponentFeature, DeletingAFeatureWithdrawsItsIdAndItsChildren) {
    Mox_ProtoType proto(L"P*ASM|a.kaf", nullptr);
    auto* group = new Mox_GroupFeature(kNoDoc, &proto);
    auto* child = new Mox_PatternFeature(kNoDoc, &proto);
    ASSERT_EQ(group->RegisterID(0), MOX_SUCCESS);
    ASSERT_EQ(child->RegisterID(0), MOX_SUCCESS);
    group->AddChildComponentFeat(child);
    EXPECT_EQ(group->AddChildComponentFeat(nullptr), MOX_FAILURE);
    delete group;
    Mox_ComponentFeature* found = nullptr;
    EXPECT_EQ(proto.GetProtoIDManager()->GetComponentFeatByID(1, found), MOX_ERR_NO_OBJECT);
    EXPECT_EQ(proto.GetProtoIDManager()->GetComponentFeatByID(2, found), MOX_ERR_NO_OBJECT);
}

TEST(ComponentFeature, WithoutDocumentManagerGroupsRefuseToReadChildren) {
    const Bytes file = kaftest::Segment(1, 29, {kaftest::Record(108, 2, HeadPayloadV2(L"g", 0, 1, 0))});
    Reader r(file);
    MoxSegmentHead head = r.Next();
    Mox_GroupFeature group(kNoDoc, nullptr);
    EXPECT_EQ(group.ReadFile(&r.File(), &head), MOX_FAILURE);
}

TEST(ComponentFeature, HostileCountsAndNestingFailCleanly) {
    Proto pr;
    // A placement-ID count far beyond the record.
    Bytes huge;
    kaftest::PutU32(huge, 0x40000000u);
    kaftest::PutU32(huge, 1);
    Bytes nodeCount(1024, 0);
    kaftest::PutU32(nodeCount, 0xFFFFFFFFu);
    struct Case {
        Bytes file;
        MOX_STATUS expected;
    } cases[] = {
        {kaftest::Segment(1, 28, {kaftest::Record(109, 1, huge)}), MOX_ERR_RECORD_READ},
        {kaftest::Segment(1, 30, {kaftest::Record(110, 1, nodeCount)}), MOX_ERR_RECORD_READ},
        {kaftest::Segment(1, 28, {kaftest::Record(108, 2, Bytes(100, 0))}), MOX_ERR_RECORD_READ},
        // A child count with no children behind it: the file ends where a head is expected.
        {kaftest::Segment(1, 28, {kaftest::Record(108, 2, HeadPayloadV2(L"p", 0, 2, 1000000))}),
         MOX_ERR_SEGMENT_HEAD},
    };
    for (const Case& c : cases) {
        Reader r(c.file);
        MoxSegmentHead head = r.Next();
        Mox_ComponentFeature* read = nullptr;
        EXPECT_EQ(MoxReadComponentFeature(FakeDoc(), &pr.proto, &r.File(), &head, read), c.expected);
        EXPECT_EQ(read, nullptr);
    }

    // Patterns nested far deeper than any model: refused, not a stack overflow.
    Bytes deep;
    for (int i = 0; i < 5000; ++i)
        kaftest::Append(deep,
                        kaftest::Segment(0, 28, {kaftest::Record(108, 2, HeadPayloadV2(L"", 0, 2, 1))}));
    Reader r(deep);
    MoxSegmentHead head = r.Next();
    Mox_ComponentFeature* read = nullptr;
    EXPECT_EQ(MoxReadComponentFeature(FakeDoc(), &pr.proto, &r.File(), &head, read), MOX_FAILURE);
    EXPECT_EQ(read, nullptr);
}

TEST(ComponentFeature, OverlongNameAndPathAreCutToTheirFields) {
    Proto pr;
    Mox_AssemblyFeature assembly(FakeDoc(), &pr.proto);
    assembly.SetName(std::wstring(300, L'n'));
    assembly.SetPlcPath(std::wstring(600, L'p'));
    const Bytes b = Written([&](Mox_File& f) { return assembly.WriteFile(&f); });
    Reader r(b);
    MoxSegmentHead head = r.Next();
    Mox_AssemblyFeature back(FakeDoc(), &pr.proto);
    ASSERT_EQ(back.ReadFile(&r.File(), &head), MOX_SUCCESS);
    EXPECT_EQ(back.GetName(), std::wstring(255, L'n'));
    EXPECT_EQ(back.GetPlcPath(), std::wstring(511, L'p'));
}
