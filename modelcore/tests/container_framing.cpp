#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "Mox_File.h"
#include "Mox_Platform.h"
#include "Mox_Record.h"
#include "Mox_Utility.h"
#include "support/kaf_test_bytes.h"

using namespace kaftest;

namespace {

MoxRecordPtr MakeRecord(std::uint32_t type, std::uint32_t version, const Bytes& payload) {
    MoxRecordPtr r = MoxMakeRecord(type, static_cast<std::uint32_t>(payload.size()), version);
    if (!payload.empty()) std::memcpy(MoxPayload(r.get()), payload.data(), payload.size());
    return r;
}

// Writes one segment with the given records and an END head through the ...Data calls.
void WriteSample(Mox_File& f) {
    MoxSegmentHead head;
    head.id = 42;
    head.kind = MoxSegBody;
    head.recordCount = 99;  // forced to 0 by the writer
    head.type = 5;
    ASSERT_EQ(f.WriteSegmentHeadData(head), MOX_SUCCESS);
    EXPECT_EQ(head.type, 1u);
    EXPECT_EQ(head.recordCount, 0u);
    auto a = MakeRecord(24, 5, {1, 2, 3, 4, 5});
    auto empty = MakeRecord(117, 1, {});
    ASSERT_EQ(f.WriteSegmentRecordData(head, a.get()), MOX_SUCCESS);
    ASSERT_EQ(f.WriteSegmentRecordData(head, empty.get()), MOX_SUCCESS);
    EXPECT_EQ(head.recordCount, 2u);
    EXPECT_EQ(head.recordBytes, 17u + 12u);
    ASSERT_EQ(f.WriteSegmentFinishData(head), MOX_SUCCESS);
    MoxSegmentHead end;
    end.id = 42;
    end.kind = MoxSegEndBody;
    ASSERT_EQ(f.WriteSegmentHeadData(end), MOX_SUCCESS);
}

Bytes SampleBytes() {
    Bytes b = Segment(42, 2, {Record(24, 5, {1, 2, 3, 4, 5}), Record(117, 1, {})});
    Append(b, Head(42, 1002));
    return b;
}

struct OpenFile {
    std::FILE* f;
    explicit OpenFile(const std::string& path, const char* mode) : f(std::fopen(path.c_str(), mode)) {}
    ~OpenFile() {
        if (f) std::fclose(f);
    }
};

}  // namespace

TEST(ContainerFraming, DirectWriteMatchesLayout) {
    const std::string path = TempDir() + "/direct.bin";
    {
        OpenFile out(path, "wb");
        Mox_File f(nullptr);
        f.SetFileHandle(out.f);
        WriteSample(f);
        f.SetFileHandle(nullptr);
    }
    EXPECT_EQ(ReadFile(path), SampleBytes());
}

TEST(ContainerFraming, BufferedWriteMatchesLayoutAndCountsEndHeads) {
    Mox_File f(nullptr);
    f.SetCompressType(MoxCompressLZ4);
    WriteSample(f);
    EXPECT_EQ(f.GetCompressSegmentNum(), 2u);  // the END head counts
    const Bytes expected = SampleBytes();
    ASSERT_EQ(f.GetSegBufferUsed(), expected.size());
    EXPECT_EQ(Bytes(f.GetSegBuffer(), f.GetSegBuffer() + f.GetSegBufferUsed()), expected);
}

TEST(ContainerFraming, BufferGrowsPastItsFirstStep) {
    Mox_File f(nullptr);
    f.SetCompressType(MoxCompressLZMA);
    MoxSegmentHead head;
    head.kind = MoxSegMesh;
    ASSERT_EQ(f.WriteSegmentHeadData(head), MOX_SUCCESS);
    MoxRecordPtr big = MoxMakeRecord(2, 100000, 5);
    std::memset(MoxPayload(big.get()), 0xAB, 100000);
    ASSERT_EQ(f.WriteSegmentRecordData(head, big.get()), MOX_SUCCESS);
    ASSERT_EQ(f.WriteSegmentFinishData(head), MOX_SUCCESS);
    ASSERT_EQ(f.GetSegBufferUsed(), 28u + 100012u);
    const unsigned char* b = f.GetSegBuffer();
    EXPECT_EQ(MoxBytes::GetU32(b + 20), 1u);
    EXPECT_EQ(MoxBytes::GetU32(b + 24), 100012u);
    EXPECT_EQ(b[28 + 12 + 99999], 0xAB);
}

TEST(ContainerFraming, ReadsSegmentsBackDirectly) {
    const std::string path = TempDir() + "/read.bin";
    WriteFile(path, SampleBytes());
    OpenFile in(path, "rb");
    Mox_File f(nullptr);
    f.SetFileHandle(in.f);
    MoxSegmentHead head;
    ASSERT_EQ(f.ReadSegmentHeadData(head), MOX_SUCCESS);
    EXPECT_EQ(head.id, 42u);
    EXPECT_EQ(head.kind, 2u);
    ASSERT_EQ(head.recordCount, 2u);
    MoxRecordList records;
    ASSERT_EQ(records.Read(&f, head), MOX_SUCCESS);
    EXPECT_EQ(records[0]->type, 24u);
    EXPECT_EQ(records[0]->length, 5u);
    EXPECT_EQ(records[0]->version, 5u);
    EXPECT_EQ(MoxPayload(records[0])[4], 5);
    EXPECT_EQ(records[1]->length, 0u);  // a 12-byte block
    EXPECT_EQ(records.Release(), MOX_SUCCESS);
    ASSERT_EQ(f.ReadSegmentHeadData(head), MOX_SUCCESS);
    EXPECT_EQ(head.kind, 1002u);
    EXPECT_EQ(head.recordCount, 0u);
    EXPECT_EQ(f.ReadSegmentHeadData(head), MOX_ERR_SEGMENT_HEAD);  // file ends where a head is expected
    f.SetFileHandle(nullptr);
}

TEST(ContainerFraming, ReadsFromBufferThenSwitchesBackToFile) {
    const Bytes raw = SampleBytes();
    unsigned char* packed = nullptr;
    const int n =
        Mox_Utility::LZ4_CompressRecord(raw.data(), static_cast<std::uint32_t>(raw.size()), 9, packed);
    ASSERT_GT(n, 0);
    Bytes payload;
    PutU32(payload, 2);
    PutU32(payload, static_cast<std::uint32_t>(raw.size()));
    PutU32(payload, static_cast<std::uint32_t>(n));
    payload.insert(payload.end(), packed, packed + n);
    PutZeros(payload, 3);
    std::free(packed);
    Bytes file = Segment(0, 36, {Record(119, 1, payload)});
    Append(file, Head(0, 1005));

    const std::string path = TempDir() + "/after.bin";
    WriteFile(path, file);
    OpenFile in(path, "rb");
    Mox_File f(nullptr);
    f.SetCompressType(MoxCompressLZ4);
    f.SetFileHandle(in.f);
    MoxSegmentHead head;
    ASSERT_EQ(f.ReadSegmentHeadData(head), MOX_SUCCESS);
    ASSERT_EQ(head.kind, 36u);
    ASSERT_EQ(f.ReadCompress(head), MOX_SUCCESS);
    EXPECT_TRUE(f.IsBufferMode());
    const std::uint32_t kinds[] = {2, 1002, 1005};
    for (std::uint32_t kind : kinds) {
        ASSERT_EQ(f.ReadSegmentHeadData(head), MOX_SUCCESS);
        EXPECT_EQ(head.kind, kind);
        EXPECT_EQ(f.IsBufferMode(), kind != 1005);
        ASSERT_EQ(f.SkipSegmentData(head), MOX_SUCCESS);
    }
    f.ClearSegBuffer();
    f.SetFileHandle(nullptr);
}

TEST(ContainerFraming, FailuresOfRecordReads) {
    struct Case {
        const char* name;
        Bytes bytes;
        MOX_STATUS expected;
    };
    Bytes shortPayload = Head(1, 2, 1, 20);
    Append(shortPayload, Record(24, 1, Bytes(8, 7)));
    shortPayload.resize(shortPayload.size() - 3);
    Bytes shortHead = Head(1, 2, 1, 20);
    Append(shortHead, Bytes{1, 0, 0, 0, 5});
    Bytes hugeLength = Head(1, 2, 1, 20);
    PutU32(hugeLength, 24);
    PutU32(hugeLength, 0xFFFFFFF8u);  // would wrap a 32-bit length + 12
    PutU32(hugeLength, 1);
    Bytes hugeCount = Head(1, 2, 0x40000000u, 0);
    const Case cases[] = {
        {"payload cut", shortPayload, MOX_ERR_RECORD_READ},
        {"record head cut", shortHead, MOX_ERR_RECORD_READ},
        {"length past the end", hugeLength, MOX_ERR_RECORD_READ},
        {"count past the end", hugeCount, MOX_ERR_RECORD_READ},
    };
    for (const Case& c : cases) {
        const std::string path = TempDir() + "/bad.bin";
        WriteFile(path, c.bytes);
        OpenFile in(path, "rb");
        Mox_File f(nullptr);
        f.SetFileHandle(in.f);
        MoxSegmentHead head;
        ASSERT_EQ(f.ReadSegmentHeadData(head), MOX_SUCCESS) << c.name;
        MoxRecordList records;
        EXPECT_EQ(records.Read(&f, head), c.expected) << c.name;
        EXPECT_EQ(records.Release(), MOX_SUCCESS) << c.name;
        f.SetFileHandle(nullptr);
    }
}

TEST(ContainerFraming, FinishWithoutRecordArray) {
    Mox_File f(nullptr);
    MoxSegmentHead head;
    head.recordCount = 2;
    EXPECT_EQ(f.ReadSegmentFinish(head, nullptr), MOX_ERR_NO_RECORD_ARRAY);
    EXPECT_EQ(f.ReadSegmentFinishData(head, nullptr), MOX_ERR_NO_RECORD_ARRAY);
    head.recordCount = 0;
    EXPECT_EQ(f.ReadSegmentFinish(head, nullptr), MOX_SUCCESS);
}

TEST(ContainerFraming, BufferedRecordsMustLieInsideTheBuffer) {
    Mox_File f(nullptr);
    Bytes b = Head(1, 2, 1, 40);
    Append(b, Record(24, 1, Bytes(20, 1)));
    b.resize(b.size() - 1);
    unsigned char* copy = static_cast<unsigned char*>(std::malloc(b.size()));
    std::memcpy(copy, b.data(), b.size());
    f.SetSegBuffer(copy, static_cast<std::uint32_t>(b.size()));
    MoxSegmentHead head;
    ASSERT_EQ(f.ReadSegmentHeadBuffer(head), MOX_SUCCESS);
    MoxControl* records[1] = {nullptr};
    EXPECT_EQ(f.ReadSegmentAllRecordBuffer(head, records), MOX_ERR_RECORD_READ);
    EXPECT_EQ(records[0], nullptr);
    EXPECT_FALSE(f.IsBufferMode());  // reading from the buffer has ended
    EXPECT_EQ(f.ReadSegmentHeadData(head), MOX_ERR_SEGMENT_HEAD);
}

TEST(ContainerFraming, FailedWritesAreCountedAndReported) {
    const std::string path = TempDir() + "/ro.bin";
    WriteFile(path, {});
    OpenFile ro(path, "rb");  // writes to a read-only stream fail
    Mox_File f(nullptr);
    f.SetFileHandle(ro.f);
    MoxSegmentHead head;
    EXPECT_EQ(f.WriteSegmentHead(head), MOX_ERR_SEGMENT_WRITE);
    auto r = MakeRecord(24, 1, Bytes(4000, 1));  // larger than the stream's buffer
    EXPECT_EQ(f.WriteSegmentRecord(head, r.get()), MOX_ERR_SEGMENT_WRITE);
    EXPECT_EQ(head.recordCount, 1u);
    EXPECT_EQ(head.recordBytes, 4012u);
    EXPECT_EQ(f.WriteSegmentRecordData(head, r.get()), MOX_FAILURE);
    EXPECT_EQ(f.WriteSegmentHeadData(head), MOX_FAILURE);
    f.SetFileHandle(nullptr);
    Mox_File none(nullptr);
    EXPECT_EQ(none.WriteSegmentFinish(head), MOX_ERR_SEGMENT_FINISH);
    EXPECT_EQ(none.WriteSegmentFinishData(head), MOX_FAILURE);
}

TEST(ContainerFraming, NameRecordLayout) {
    // Record 117: n = L + 1, the units with their zero, two zero bytes; 2n + 6 payload bytes.
    struct Case {
        std::wstring name;
        std::size_t payload;
    } cases[] = {{L"", 8}, {L"Bolt", 16}, {L"\U0001F600", 12}};
    for (const auto& c : cases) {
        const std::size_t bytes = MoxCountedTextBytes(c.name);
        ASSERT_EQ(bytes, c.payload);
        MoxRecordPtr r = MoxMakeRecord(117, static_cast<std::uint32_t>(bytes), 1);
        MoxPayloadWriter w(r.get());
        ASSERT_TRUE(w.CountedText(c.name));
        EXPECT_EQ(w.Offset(), bytes);
        EXPECT_EQ(MoxBytes::GetU32(MoxPayload(r.get())), (bytes - 6) / 2);
        MoxPayloadReader rd(r.get());
        std::wstring back;
        ASSERT_TRUE(rd.CountedText(back));
        EXPECT_EQ(back, c.name);
        EXPECT_EQ(rd.Remaining(), 0u);
    }
}

TEST(ContainerFraming, PayloadAccessIsBounded) {
    MoxRecordPtr r = MoxMakeRecord(1, 10, 1);
    MoxPayloadWriter w(r.get());
    EXPECT_TRUE(w.U32(7));
    EXPECT_TRUE(w.F32(1.5f));
    EXPECT_FALSE(w.U64(1));  // 2 bytes left
    EXPECT_FALSE(w.Ok());
    MoxPayloadReader rd(r.get());
    std::uint32_t u = 0;
    float f = 0;
    EXPECT_TRUE(rd.U32(u));
    EXPECT_TRUE(rd.F32(f));
    EXPECT_EQ(u, 7u);
    EXPECT_EQ(f, 1.5f);
    std::uint64_t big = 99;
    EXPECT_FALSE(rd.U64(big));
    EXPECT_EQ(big, 99u);
    EXPECT_FALSE(rd.Has(4, 0xFFFFFFFFFFFFFFF0ull));
    EXPECT_FALSE(rd.CountFits(0x80000000u, 4));
    std::wstring text = L"kept";
    MoxPayloadReader counted(r.get());
    EXPECT_FALSE(counted.CountedText(text));  // count 7 needs 14 bytes
    EXPECT_EQ(text, L"kept");
    MOX_RGBA32 unset{-1, -1, -1, -1};
    MoxRecordPtr c = MoxMakeRecord(2, 16, 1);
    MoxPayloadWriter cw(c.get());
    ASSERT_TRUE(cw.Rgba(unset));
    MOX_RGBA32 back{};
    MoxPayloadReader cr(c.get());
    ASSERT_TRUE(cr.Rgba(back));
    EXPECT_EQ(back.r, -1.0f);
    EXPECT_EQ(back.a, -1.0f);
}

TEST(ContainerFraming, ReadsFromAMemoryStream) {
    Bytes bytes = SampleBytes();
    std::FILE* mem = fmemopen(bytes.data(), bytes.size(), "rb");
    ASSERT_NE(mem, nullptr);
    Mox_File f(nullptr);
    f.SetFileHandle(mem);
    EXPECT_EQ(f.RemainingReadBytes(), bytes.size());
    MoxSegmentHead head;
    ASSERT_EQ(f.ReadSegmentHeadData(head), MOX_SUCCESS);
    MoxRecordList records;
    ASSERT_EQ(records.Read(&f, head), MOX_SUCCESS);
    EXPECT_EQ(records[0]->length, 5u);
    records.Release();
    f.SetFileHandle(nullptr);
    std::fclose(mem);
}

namespace {

void PutU32At(Bytes& b, std::size_t offset, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<unsigned char>(v >> (8 * i));
}

// A compress segment packing `raw` (which holds `segments` heads) with LZ4.
Bytes CompressSegment(const Bytes& raw, std::uint32_t segments) {
    unsigned char* packed = nullptr;
    const int n =
        Mox_Utility::LZ4_CompressRecord(raw.data(), static_cast<std::uint32_t>(raw.size()), 9, packed);
    EXPECT_GT(n, 0);
    Bytes payload;
    PutU32(payload, segments);
    PutU32(payload, static_cast<std::uint32_t>(raw.size()));
    PutU32(payload, static_cast<std::uint32_t>(n > 0 ? n : 0));
    if (n > 0) payload.insert(payload.end(), packed, packed + n);
    PutZeros(payload, 3);
    std::free(packed);
    return Segment(0, 36, {Record(119, 1, payload)});
}

}  // namespace

TEST(ContainerFraming, BufferedRecordsOutliveTheEndOfBufferMode) {
    // The second record's 5-byte payload leaves the third off its alignment.
    Bytes raw = Segment(42, 2,
                        {Record(24, 1, {1, 2, 3, 4, 5, 6, 7, 8}), Record(25, 1, {1, 2, 3, 4, 5}),
                         Record(26, 1, {9, 9, 9, 9})});
    Append(raw, Head(42, 1002));
    Bytes file = CompressSegment(raw, 2);
    Append(file, Head(0, 1005));
    const std::string path = TempDir() + "/kept.bin";
    WriteFile(path, file);
    OpenFile in(path, "rb");
    Mox_File f(nullptr);
    f.SetCompressType(MoxCompressLZ4);
    f.SetFileHandle(in.f);
    MoxSegmentHead head;
    ASSERT_EQ(f.ReadSegmentHeadData(head), MOX_SUCCESS);
    ASSERT_EQ(f.ReadCompress(head), MOX_SUCCESS);
    ASSERT_EQ(f.ReadSegmentHeadData(head), MOX_SUCCESS);
    ASSERT_EQ(head.kind, 2u);
    MoxRecordList records;
    ASSERT_EQ(records.Read(&f, head), MOX_SUCCESS);
    ASSERT_EQ(records.Count(), 3u);
    const std::uint32_t types[] = {24, 25, 26}, lengths[] = {8, 5, 4};
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_NE(records[i], nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(records[i]) % alignof(MoxControl), 0u) << i;
        EXPECT_EQ(records[i]->type, types[i]);
        EXPECT_EQ(records[i]->length, lengths[i]);
        EXPECT_EQ(records[i]->version, 1u);
    }
    EXPECT_EQ(MoxPayload(records[0])[7], 8);
    EXPECT_EQ(MoxPayload(records[1])[4], 5);
    EXPECT_EQ(MoxPayload(records[2])[3], 9);
    records.Drop(0);
    EXPECT_EQ(records[0], nullptr);
    // The last buffered head, then the file again, while the list still holds records.
    ASSERT_EQ(f.ReadSegmentHeadData(head), MOX_SUCCESS);
    EXPECT_EQ(head.kind, 1002u);
    ASSERT_EQ(f.ReadSegmentHeadData(head), MOX_SUCCESS);
    EXPECT_EQ(head.kind, 1005u);
    EXPECT_FALSE(f.IsBufferMode());
    EXPECT_EQ(records.Release(), MOX_SUCCESS);
    f.ClearSegBuffer();
    f.SetFileHandle(nullptr);
}

TEST(ContainerFraming, CompressSegmentInsideCompressedData) {
    Bytes inner = Segment(42, 2, {Record(24, 1, {1, 2, 3, 4})});
    Append(inner, Head(42, 1002));
    Bytes file = CompressSegment(CompressSegment(inner, 2), 1);
    Append(file, Head(0, 1005));
    const std::string path = TempDir() + "/nested.bin";
    WriteFile(path, file);
    OpenFile in(path, "rb");
    Mox_File f(nullptr);
    f.SetCompressType(MoxCompressLZ4);
    f.SetFileHandle(in.f);
    MoxSegmentHead head;
    ASSERT_EQ(f.ReadSegmentHeadData(head), MOX_SUCCESS);
    ASSERT_EQ(f.ReadCompress(head), MOX_SUCCESS);
    ASSERT_EQ(f.ReadSegmentHeadData(head), MOX_SUCCESS);
    ASSERT_EQ(head.kind, 36u);
    // Unpacking replaces the buffer that the compress record was read from.
    ASSERT_EQ(f.ReadCompress(head), MOX_SUCCESS);
    EXPECT_TRUE(f.IsBufferMode());
    ASSERT_EQ(f.ReadSegmentHeadData(head), MOX_SUCCESS);
    ASSERT_EQ(head.kind, 2u);
    MoxRecordList records;
    ASSERT_EQ(records.Read(&f, head), MOX_SUCCESS);
    ASSERT_EQ(records.Count(), 1u);
    EXPECT_EQ(records[0]->type, 24u);
    EXPECT_EQ(MoxPayload(records[0])[3], 4);
    EXPECT_EQ(records.Release(), MOX_SUCCESS);
    ASSERT_EQ(f.ReadSegmentHeadData(head), MOX_SUCCESS);
    EXPECT_EQ(head.kind, 1002u);
    ASSERT_EQ(f.ReadSegmentHeadData(head), MOX_SUCCESS);
    EXPECT_EQ(head.kind, 1005u);
    f.ClearSegBuffer();
    f.SetFileHandle(nullptr);
}

TEST(ContainerFraming, Lz4CompressSegmentUnpacksOverItsOwnInput) {
    Bytes big;
    for (int i = 0; i < 20000; ++i) big.push_back(static_cast<unsigned char>((i * 7) % 13));
    Bytes raw = Segment(42, 2, {Record(24, 1, big), Record(25, 1, {1, 2, 3})});
    Append(raw, Head(42, 1002));
    const Bytes good = CompressSegment(raw, 2);
    const std::size_t packedAt = 28 + 12 + 12;
    ASSERT_LT(good.size(), raw.size() / 4);  // shrinks well, so it is unpacked over itself

    struct Case {
        const char* name;
        Bytes bytes;
        MOX_STATUS expected;
    };
    Bytes shortRaw = good, longRaw = good, cutStream = good, cutFile = good;
    PutU32At(shortRaw, packedAt - 8, static_cast<std::uint32_t>(raw.size() - 1));
    PutU32At(longRaw, packedAt - 8, static_cast<std::uint32_t>(raw.size() + 1));
    PutU32At(cutStream, packedAt - 4, GetU32(good, packedAt - 4) + 4);  // claims the 3 zeros and more
    cutFile.resize(cutFile.size() - 2);
    const Case cases[] = {
        {"whole", good, MOX_SUCCESS},
        {"raw size one short", shortRaw, MOX_FAILURE},
        {"raw size one long", longRaw, MOX_FAILURE},
        {"packed size past the record", cutStream, MOX_FAILURE},
        {"file ends inside the record", cutFile, MOX_ERR_RECORD_READ},
    };
    for (const Case& c : cases) {
        Bytes file = c.bytes;
        if (c.expected != MOX_ERR_RECORD_READ) Append(file, Head(0, 1005));
        const std::string path = TempDir() + "/inplace.bin";
        WriteFile(path, file);
        OpenFile in(path, "rb");
        Mox_File f(nullptr);
        f.SetCompressType(MoxCompressLZ4);
        f.SetFileHandle(in.f);
        MoxSegmentHead head;
        ASSERT_EQ(f.ReadSegmentHeadData(head), MOX_SUCCESS) << c.name;
        ASSERT_EQ(f.ReadCompress(head), c.expected) << c.name;
        EXPECT_EQ(f.IsBufferMode(), c.expected == MOX_SUCCESS) << c.name;
        if (c.expected == MOX_SUCCESS) {
            ASSERT_EQ(f.GetSegBufferUsed(), raw.size());
            EXPECT_EQ(Bytes(f.GetSegBuffer(), f.GetSegBuffer() + raw.size()), raw);
            ASSERT_EQ(f.ReadSegmentHeadData(head), MOX_SUCCESS);
            ASSERT_EQ(head.kind, 2u);
            MoxRecordList records;
            ASSERT_EQ(records.Read(&f, head), MOX_SUCCESS);
            ASSERT_EQ(records.Count(), 2u);
            EXPECT_EQ(Bytes(MoxPayload(records[0]), MoxPayload(records[0]) + records[0]->length), big);
            EXPECT_EQ(records.Release(), MOX_SUCCESS);
            ASSERT_EQ(f.ReadSegmentHeadData(head), MOX_SUCCESS);
            EXPECT_EQ(head.kind, 1002u);
        }
        if (c.expected != MOX_ERR_RECORD_READ) {
            // The whole compress record is consumed, its trailing zeros included.
            ASSERT_EQ(f.ReadSegmentHeadData(head), MOX_SUCCESS) << c.name;
            EXPECT_EQ(head.kind, 1005u) << c.name;
        }
        f.ClearSegBuffer();
        f.SetFileHandle(nullptr);
    }
}
