// Instances and instance attribute overrides with their segment (kind 35).
#include <gtest/gtest.h>

#include <cstring>

#include "Mox_DocumentManager.h"
#include "Mox_GlobalIDManager.h"
#include "Mox_InsAttribute.h"
#include "Mox_Instance.h"
#include "Mox_MetaData.h"
#include "Mox_ProtoType.h"
#include "Mox_Record.h"
#include "support/document_stream.h"
#include "support/kaf_test_bytes.h"

namespace {

using docfx::BlockStream;
using kaftest::Bytes;
using kaftest::PutF32;
using kaftest::PutU32;

Bytes PathRecord(const std::wstring& path) {
    Bytes p;
    PutU32(p, static_cast<std::uint32_t>(path.size() + 1));
    for (wchar_t c : path) kaftest::PutU16(p, static_cast<std::uint16_t>(c));
    kaftest::PutU16(p, 0);
    return kaftest::Record(7, 1, p);
}

TEST(Instance, NameFallsBackToThePrototype) {
    Mox_DocumentManager doc;
    Mox_Instance unbound(&doc);
    EXPECT_EQ(unbound.GetInsName(), L"");
    EXPECT_EQ(unbound.GetProtoType(), nullptr);
    EXPECT_EQ(unbound.WriteFile(nullptr, MoxFileSaveOneFile), MOX_FAILURE);

    auto* part = new Mox_ProtoType(L"", &doc);
    part->RegisterID(4);
    part->SetProtoName(L"Bolt");
    part->SetLODCount(3);
    part->AddRef();  // held by the test
    {
        Mox_Instance instance(&doc);
        instance.SetProtoID(4);
        part->AddRef();
        EXPECT_EQ(instance.GetProtoType(), part);
        EXPECT_EQ(instance.GetInsName(), L"Bolt");
        EXPECT_EQ(instance.GetLODCount(), 3u);
        instance.SetInsName(L"Bolt.1");
        EXPECT_EQ(instance.GetInsName(), L"Bolt.1");
        EXPECT_EQ(part->GetRefCount(), 2u);
    }
    EXPECT_EQ(part->GetRefCount(), 1u);  // the instance released its prototype
    part->Release();
    EXPECT_EQ(doc.GetProtoTypeByID(4), nullptr);
}

TEST(Instance, RegistersInTheDocument) {
    Mox_DocumentManager doc;
    Mox_Instance a(&doc), b(&doc);
    ASSERT_EQ(a.RegisterID(0), MOX_SUCCESS);
    EXPECT_EQ(a.GetID(), 1u);
    ASSERT_EQ(b.RegisterID(9), MOX_SUCCESS);
    EXPECT_EQ(b.RegisterID(1), MOX_FAILURE);
    EXPECT_EQ(b.GetID(), 9u);
    EXPECT_EQ(doc.GetInstanceByID(9), &b);
    {
        Mox_Instance unregistered(&doc);  // ID 0: takes nobody's entry with it
    }
    EXPECT_EQ(doc.GetInstanceByID(1), &a);
}

TEST(Instance, LinkTextsBindInstancesToOnePrototypeID) {
    Mox_DocumentManager doc;
    Mox_Instance a(&doc), b(&doc);
    EXPECT_EQ(a.RegProtoLink(L"Bolt*PRT|C:\\m\\bolt.kaf"), MOX_SUCCESS);
    EXPECT_EQ(b.RegProtoLink(L"Bolt*PRT|C:\\m\\bolt.kaf"), MOX_ALREADY_PRESENT);
    EXPECT_NE(a.GetProtoID(), 0u);
    EXPECT_EQ(a.GetProtoID(), b.GetProtoID());
    EXPECT_TRUE(a.GetProtoLink().empty());  // binding does not store the text
    // Nothing is registered under that ID yet: the instances release nothing.
    EXPECT_EQ(a.GetProtoType(), nullptr);
}

TEST(Instance, ReadFileOfAKnownLinkReadsNothing) {
    Mox_DocumentManager doc;
    BlockStream stream(&doc, MoxCompressNone);
    Mox_File* file = stream.ReaderOf({});
    Mox_Instance known(&doc);
    known.SetProtoLink(L"Nut*PRT|n.kaf");
    std::uint32_t id = 0;
    doc.GetGlobalIDManger()->RegProtoLinkString(L"Nut*PRT|n.kaf", id);
    EXPECT_EQ(known.ReadFile(file), MOX_SUCCESS);
    EXPECT_EQ(known.GetProtoID(), id);

    // A new link whose segment is missing: the prototype made for it is deleted again.
    Mox_Instance fresh(&doc);
    fresh.SetProtoLink(L"Washer*PRT|w.kaf");
    EXPECT_EQ(fresh.ReadFile(file), MOX_ERR_SEGMENT_HEAD);
    EXPECT_EQ(fresh.GetProtoType(), nullptr);
    std::uint32_t after = 0;
    EXPECT_EQ(doc.GetGlobalIDManger()->GetProtoIDByLinkString(L"Washer*PRT|w.kaf", after), MOX_ERR_NO_OBJECT);
}

TEST(Instance, OwnMetaData) {
    Mox_DocumentManager doc;
    Mox_Instance instance(&doc);
    for (const wchar_t* value : {L"first", L"second"}) {
        auto* entry = new Mox_MetaData(nullptr);
        entry->SetTitle(L"Tag");
        entry->SetValue(value);
        instance.AddMetaData(entry);
    }
    instance.AddMetaData(nullptr);
    EXPECT_EQ(instance.GetMetaDataNum(), 2u);
    EXPECT_EQ(instance.DelMetaDataByTitle(L"Tag"), MOX_SUCCESS);
    ASSERT_EQ(instance.GetMetaDataNum(), 1u);
    EXPECT_EQ(instance.GetMetaDataByIndex(0)->GetValue(), L"second");
    EXPECT_EQ(instance.GetMetaDataByIndex(1), nullptr);
    EXPECT_EQ(instance.DelMetaDataByTitle(L"tag"), MOX_FAILURE);
}

TEST(InsAttribute, SegmentHoldsOnlyWhatIsPresent) {
    Mox_DocumentManager doc;
    MOX_MTX32 placement{};
    for (int i = 0; i < 16; ++i) placement.m[i] = float(i) + 0.5f;

    Bytes hidden;
    PutU32(hidden, 1);
    Bytes color;
    for (float v : {0.1f, 0.2f, 0.3f, 1.0f}) PutF32(color, v);
    Bytes place;
    PutU32(place, 12);
    for (float v : placement.m) PutF32(place, v);

    struct Case {
        const char* name;
        std::function<void(Mox_InsAttribute&)> setup;
        std::vector<Bytes> records;
    };
    const Case cases[] = {
        {"nothing set", [](Mox_InsAttribute&) {}, {PathRecord(L"PATH|0|3")}},
        {"display state 2 is no override",
         [](Mox_InsAttribute& a) { a.SetDisplayState(MoxDisplayStateEnum(2)); },
         {PathRecord(L"PATH|0|3")}},
        {"hidden, colour and placement in record order",
         [&](Mox_InsAttribute& a) {
             a.SetPlacement(12, placement);
             a.SetColor(MOX_RGBA32{0.1f, 0.2f, 0.3f, 1.0f});
             a.SetDisplayState(MoxDisplayHide);
         },
         {PathRecord(L"PATH|0|3"), kaftest::Record(9, 1, hidden), kaftest::Record(8, 1, color),
          kaftest::Record(116, 1, place)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mox_InsAttribute attribute;
        c.setup(attribute);
        BlockStream stream(&doc, MoxCompressNone);
        ASSERT_EQ(Mox_InsAttribute::WriteSegment(L"PATH|0|3", &attribute, stream.Writer()), MOX_SUCCESS);
        stream.FinishWriting();
        EXPECT_EQ(stream.Written(), kaftest::Segment(0, 35, c.records));
    }
}

TEST(InsAttribute, ReadBackThroughTheOwnersSink) {
    Mox_DocumentManager doc;
    Mox_InsAttribute attribute;
    MOX_MTX32 placement{};
    for (int i = 0; i < 16; ++i) placement.m[i] = -float(i) / 3.f;
    attribute.SetPlacement(77, placement);
    attribute.SetMaterial(MOX_MAT32{{0.25f, 0.5f, 0.75f}});
    BlockStream stream(&doc, MoxCompressLZ4);
    ASSERT_EQ(Mox_InsAttribute::WriteSegment(L"PATH|0|4|8", &attribute, stream.Writer()), MOX_SUCCESS);
    ASSERT_EQ(stream.FinishWriting(), MOX_SUCCESS);

    Mox_File* file = stream.Reader();
    MoxSegmentHead head;
    ASSERT_EQ(file->ReadSegmentHeadData(head), MOX_SUCCESS);
    ASSERT_EQ(head.kind, 35u);
    std::wstring placedPath;
    std::uint32_t placedID = 0;
    MOX_MTX32 placed{};
    MOX_MAT32 material{};
    Mox_InsAttribute::Sink sink;
    sink.material = [&](const std::wstring&, const MOX_MAT32& m) {
        material = m;
        return MOX_SUCCESS;
    };
    sink.placement = [&](const std::wstring& path, std::uint32_t id, const MOX_MTX32& m) {
        placedPath = path;
        placedID = id;
        placed = m;
        return MOX_SUCCESS;
    };
    ASSERT_EQ(Mox_InsAttribute::ReadSegment(file, &head, sink), MOX_SUCCESS);
    EXPECT_EQ(placedPath, L"PATH|0|4|8");
    EXPECT_EQ(placedID, 77u);
    EXPECT_EQ(std::memcmp(&placed, &placement, sizeof placed), 0);
    EXPECT_EQ(material.v[1], 0.5f);
}

TEST(InsAttribute, PrototypeReaderSkipsOtherVersionsAndPlacements) {
    Mox_DocumentManager doc;
    Bytes color;
    for (float v : {1.f, 0.f, 0.f, 1.f}) PutF32(color, v);
    Bytes hidden;
    PutU32(hidden, 1);
    Bytes place(68, 0);
    const Bytes bytes = kaftest::Segment(
        0, 35,
        {PathRecord(L"PATH|0|5"), kaftest::Record(8, 2, color), kaftest::Record(116, 1, place),
         kaftest::Record(9, 1, hidden), kaftest::Record(200, 1, {})});
    BlockStream stream(&doc, MoxCompressNone);
    Mox_File* file = stream.ReaderOf(bytes);
    MoxSegmentHead head;
    ASSERT_EQ(file->ReadSegmentHeadData(head), MOX_SUCCESS);
    Mox_ProtoType owner(L"", &doc);
    Mox_InsAttribute::Sink sink;
    sink.color = [&](const std::wstring& p, const MOX_RGBA32& c) { return owner.AddInsColor(p, c); };
    sink.displayState = [&](const std::wstring& p, MoxDisplayStateEnum s) {
        return owner.AddInsDisplayState(p, s);
    };
    ASSERT_EQ(Mox_InsAttribute::ReadSegment(file, &head, sink), MOX_SUCCESS);
    ASSERT_EQ(owner.GetAllInsAttrPlcPath(), std::vector<std::wstring>{L"PATH|0|5"});
    EXPECT_FALSE(owner.GetInsAttrByPlcPath(L"PATH|0|5")->HasColor());
    MoxDisplayStateEnum state = MoxDisplayShow;
    owner.GetInsDisplayStateByPlcPath(L"PATH|0|5", state);
    EXPECT_EQ(state, MoxDisplayHide);

    // An override before any path record fails the owner's add.
    BlockStream orphan(&doc, MoxCompressNone);
    file = orphan.ReaderOf(kaftest::Segment(0, 35, {kaftest::Record(9, 1, hidden)}));
    ASSERT_EQ(file->ReadSegmentHeadData(head), MOX_SUCCESS);
    EXPECT_EQ(Mox_InsAttribute::ReadSegment(file, &head, sink), MOX_FAILURE);
}

}  // namespace
