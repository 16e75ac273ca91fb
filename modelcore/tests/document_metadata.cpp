// Metadata (record 57) and user data (record 74): layouts, versions and damaged records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Mox_MetaData.h"
#include "Mox_Record.h"
#include "Mox_UserData.h"
#include "support/document_fixture.h"
#include "support/document_stream.h"
#include "support/kaf_test_bytes.h"

namespace {

using docfx::BlockStream;
using docfx::ProtoWithRoot;
using kaftest::Bytes;
using kaftest::PutU16;
using kaftest::PutU32;
using kaftest::PutZeros;

// One record written into a segment of the given kind, as the file holds it.
template <typename WriteFn>
Bytes WrittenSegment(Mox_DocumentManager* doc, std::uint32_t kind, WriteFn write) {
    BlockStream stream(doc, MoxCompressNone);
    Mox_File* file = stream.Writer();
    MoxSegmentHead head;
    head.kind = kind;
    file->WriteSegmentHeadData(head);
    EXPECT_EQ(write(file, &head), MOX_SUCCESS);
    file->WriteSegmentFinishData(head);
    stream.FinishWriting();
    return stream.Written();
}

Bytes MetaPayload(std::uint32_t lt, std::uint32_t type, std::uint32_t lv, std::uint32_t lu,
                  const std::u16string& texts) {
    Bytes p;
    for (std::uint32_t v : {lt, type, lv, lu}) PutU32(p, v);
    for (char16_t c : texts) PutU16(p, c);
    return p;
}

TEST(MetaData, RecordLayout) {
    ProtoWithRoot f;
    Mox_MetaData entry(f.proto);
    entry.SetTitle(L"A");
    entry.SetType(MoxMetaDataBool);
    const Bytes written = WrittenSegment(
        &f.doc, 12, [&](Mox_File* file, MoxSegmentHead* head) { return entry.WriteMetaData(head, file); });
    Bytes payload = MetaPayload(2, 1, 1, 1, std::u16string(u"A\0\0\0\0", 5));
    ASSERT_EQ(payload.size(), 26u);
    EXPECT_EQ(written, kaftest::Segment(0, 12, {kaftest::Record(57, 1, payload)}));

    EXPECT_EQ(entry.WriteMetaData(nullptr, nullptr), MOX_FAILURE);
}

TEST(MetaData, LastRecordWinsAndOtherVersionsArePassedOver) {
    ProtoWithRoot f;
    const Bytes bytes =
        kaftest::Segment(0, 12,
                         {kaftest::Record(57, 1, MetaPayload(2, 4, 2, 1, std::u16string(u"a\0x\0\0\0", 6))),
                          kaftest::Record(57, 2, MetaPayload(2, 2, 2, 1, std::u16string(u"v\0y\0\0\0", 6))),
                          kaftest::Record(99, 1, Bytes(3, 0)),
                          kaftest::Record(57, 1,
                                          MetaPayload(3, 3, 4, 3,
                                                      std::u16string(u"Mm\0"
                                                                     u"2.5\0"
                                                                     u"kg\0\0",
                                                                     10)))});
    BlockStream stream(&f.doc, MoxCompressNone);
    Mox_File* file = stream.ReaderOf(bytes);
    MoxSegmentHead head;
    ASSERT_EQ(file->ReadSegmentHeadData(head), MOX_SUCCESS);
    Mox_MetaData entry(f.proto);
    ASSERT_EQ(entry.ReadMetaData(file, &head), MOX_SUCCESS);
    EXPECT_EQ(entry.GetTitle(), L"Mm");
    EXPECT_EQ(entry.GetType(), MoxMetaDataReal);
    EXPECT_EQ(entry.GetValue(), L"2.5");
    EXPECT_EQ(entry.GetUnits(), L"kg");
}

TEST(MetaData, DamagedRecordsStayInsideTheRecord) {
    struct Case {
        const char* name;
        Bytes payload;
        MOX_STATUS status;
        std::wstring title;
    };
    const Case cases[] = {
        {"counts of zero", MetaPayload(0, 1, 0, 0, u""), MOX_SUCCESS, L""},
        {"title without its zero", MetaPayload(2, 1, 1, 1, std::u16string(u"ab\0\0", 4)), MOX_SUCCESS, L"ab"},
        {"title count past the record", MetaPayload(0x80000000u, 1, 1, 1, u"ab"), MOX_ERR_RECORD_READ,
         L"keep"},
        {"counts overflowing 32 bits", MetaPayload(0xFFFFFFFFu, 1, 0xFFFFFFFFu, 2, u"ab"),
         MOX_ERR_RECORD_READ, L"keep"},
        {"shorter than its counts", Bytes(6, 0), MOX_ERR_RECORD_READ, L"keep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProtoWithRoot f;
        BlockStream stream(&f.doc, MoxCompressNone);
        Mox_File* file = stream.ReaderOf(kaftest::Segment(0, 12, {kaftest::Record(57, 1, c.payload)}));
        MoxSegmentHead head;
        ASSERT_EQ(file->ReadSegmentHeadData(head), MOX_SUCCESS);
        Mox_MetaData entry(f.proto);
        entry.SetTitle(L"keep");
        EXPECT_EQ(entry.ReadMetaData(file, &head), c.status);
        EXPECT_EQ(entry.GetTitle(), c.title);
    }
}

TEST(UserData, SetAndGetCopyTheBytes) {
    ProtoWithRoot f;
    Mox_UserData data(f.proto);
    unsigned char bytes[4] = {9, 8, 7, 6};
    ASSERT_EQ(data.SetUserData(L"Animation", 2, bytes, 4, L"text"), MOX_SUCCESS);
    bytes[0] = 0;  // the user data keeps its own copy
    std::wstring name, text;
    std::uint32_t id = 0;
    std::uint64_t size = 0;
    void* out = nullptr;
    ASSERT_EQ(data.GetUserData(name, id, out, size, text), MOX_SUCCESS);
    EXPECT_EQ(name, L"Animation");
    EXPECT_EQ(id, 2u);
    EXPECT_EQ(text, L"text");
    ASSERT_EQ(size, 4u);
    EXPECT_EQ(static_cast<unsigned char*>(out)[0], 9);
    std::free(out);

    Mox_UserData empty(f.proto);
    empty.SetUserData(L"E", 1, nullptr, 0, L"");
    void* untouched = &size;
    EXPECT_EQ(empty.GetUserData(name, id, untouched, size, text), MOX_SUCCESS);
    EXPECT_EQ(untouched, &size);
    EXPECT_EQ(size, 0u);
}

Bytes UserPayloadV2(const std::wstring& text, const std::wstring& name, std::uint32_t id, const Bytes& data) {
    Bytes p;
    kaftest::PutUtf16Field(p, text, 256);
    kaftest::PutUtf16Field(p, name, 256);
    PutU32(p, id);
    PutU32(p, static_cast<std::uint32_t>(data.size()));
    kaftest::Append(p, data);
    PutZeros(p, 3);
    return p;
}

TEST(UserData, RecordLayout) {
    ProtoWithRoot f;
    const Bytes ten = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    struct Case {
        Bytes data;
        std::size_t payload;
    };
    for (const Case& c : {Case{ten, 1045}, Case{{}, 1035}}) {
        Mox_UserData data(f.proto);
        data.SetUserData(L"Anchor", 7, c.data.data(), c.data.size(), L"note");
        const Bytes expected = UserPayloadV2(L"note", L"Anchor", 7, c.data);
        ASSERT_EQ(expected.size(), c.payload);
        EXPECT_EQ(WrittenSegment(
                      &f.doc, 20,
                      [&](Mox_File* file, MoxSegmentHead* head) { return data.WriteUserData(file, head); }),
                  kaftest::Segment(0, 20, {kaftest::Record(74, 2, expected)}));
    }
    // Texts keep at most 255 units so that the zero unit fits.
    Mox_UserData longName(f.proto);
    longName.SetUserData(std::wstring(300, L'n'), 1, nullptr, 0, L"");
    const Bytes written = WrittenSegment(
        &f.doc, 20, [&](Mox_File* file, MoxSegmentHead* head) { return longName.WriteUserData(file, head); });
    const std::size_t nameField = 28 + 12 + 512;
    EXPECT_EQ(written[nameField + 2 * 254], 'n');
    EXPECT_EQ(written[nameField + 2 * 255], 0);
}

TEST(UserData, ReadsBothVersionsAndRefusesSizesPastTheRecord) {
    ProtoWithRoot f;
    Bytes v1;
    kaftest::PutUtf16Field(v1, L"old text", 64);
    kaftest::PutUtf16Field(v1, L"Old", 64);
    PutU32(v1, 4);
    PutU32(v1, 3);
    kaftest::Append(v1, Bytes{0xAA, 0xBB, 0xCC});
    ASSERT_EQ(v1.size(), 267u);  // the data at payload offset 264

    Bytes tooBig = UserPayloadV2(L"t", L"n", 1, Bytes{1, 2, 3});
    tooBig[1028] = 0xFF;  // a stored size of 255 in a record that holds 3
    Bytes hugeSize = UserPayloadV2(L"t", L"n", 1, Bytes{});
    for (int i = 0; i < 4; ++i) hugeSize[1028 + i] = 0xFF;

    struct Case {
        const char* name;
        Bytes record;
        MOX_STATUS status;
        bool made;
    };
    const Case cases[] = {
        {"version 1", kaftest::Record(74, 1, v1), MOX_SUCCESS, true},
        {"version 2", kaftest::Record(74, 2, UserPayloadV2(L"t", L"n", 1, Bytes{5})), MOX_SUCCESS, true},
        {"version 3 is passed over", kaftest::Record(74, 3, UserPayloadV2(L"t", L"n", 1, Bytes{5})),
         MOX_SUCCESS, false},
        {"size past the record", kaftest::Record(74, 2, tooBig), MOX_ERR_RECORD_READ, false},
        {"size of 4 GiB", kaftest::Record(74, 2, hugeSize), MOX_ERR_RECORD_READ, false},
        {"shorter than its fields", kaftest::Record(74, 2, Bytes(600, 0)), MOX_ERR_RECORD_READ, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MOX_STATUS status = MOX_FAILURE;
        std::unique_ptr<Mox_UserData> data(
            Mox_UserData::ReadRecord(f.proto, c.record.data(), c.record.size(), status));
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(data != nullptr, c.made);
    }
    MOX_STATUS status = MOX_FAILURE;
    const Bytes record = kaftest::Record(74, 1, v1);
    std::unique_ptr<Mox_UserData> old(
        Mox_UserData::ReadRecord(f.proto, record.data(), record.size(), status));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->GetText(), L"old text");
    EXPECT_EQ(old->GetName(), L"Old");
    EXPECT_EQ(old->GetID(), 4u);
    ASSERT_EQ(old->GetSize(), 3u);
    EXPECT_EQ(old->GetBytes()[2], 0xCC);
    EXPECT_EQ(old->GetProtoType(), f.proto);
}

}  // namespace
