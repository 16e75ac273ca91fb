#include <gtest/gtest.h>
#include <lzma.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "Mox_File.h"
#include "Mox_Platform.h"
#include "Mox_Utility.h"
#include "support/kaf_test_bytes.h"

using namespace kaftest;

namespace {

Bytes Repetitive(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>("KAF mesh data "[i % 14]);
    return b;
}

Bytes Random(std::size_t n, unsigned seed = 7) {
    std::mt19937 gen(seed);
    Bytes b(n);
    for (auto& c : b) c = static_cast<unsigned char>(gen());
    return b;
}

struct Packed {
    unsigned char* bytes = nullptr;
    int size = 0;
    ~Packed() { std::free(bytes); }
};

}  // namespace

TEST(ContainerCompress, UtilityRoundTrips) {
    const Bytes inputs[] = {Bytes{'x'}, Repetitive(200000), Random(70000)};
    for (const Bytes& in : inputs) {
        for (int level : {1, 3, 5, 9, 16}) {
            Packed p;
            p.size = Mox_Utility::LZ4_CompressRecord(in.data(), static_cast<std::uint32_t>(in.size()), level,
                                                     p.bytes);
            ASSERT_GT(p.size, 0) << level;
            Packed back;
            back.size = Mox_Utility::LZ4_DeCompressRecord(p.bytes, p.size,
                                                          static_cast<std::uint32_t>(in.size()), back.bytes);
            ASSERT_EQ(back.size, static_cast<int>(in.size()));
            EXPECT_EQ(std::memcmp(back.bytes, in.data(), in.size()), 0);
        }
        Packed z;
        z.size =
            Mox_Utility::Zip7_CompressRecord(in.data(), static_cast<std::uint32_t>(in.size()), 5, z.bytes);
        ASSERT_GT(z.size, 0);
        ASSERT_NE(z.bytes, nullptr);  // also when the data did not shrink
        Packed back;
        back.size = Mox_Utility::Zip7_DeCompressRecord(z.bytes, z.size, static_cast<std::uint32_t>(in.size()),
                                                       back.bytes);
        ASSERT_EQ(back.size, static_cast<int>(in.size()));
        EXPECT_EQ(std::memcmp(back.bytes, in.data(), in.size()), 0);
    }
}

TEST(ContainerCompress, Lz4LevelsWithoutCompressor) {
    const Bytes in = Repetitive(100);
    for (int level : {4, 17, 40}) {
        unsigned char* out = nullptr;
        EXPECT_EQ(Mox_Utility::LZ4_CompressRecord(in.data(), 100, level, out), 0);
        EXPECT_EQ(out, nullptr);
    }
}

TEST(ContainerCompress, LzmaReadsStreamsWithAndWithoutEndMarker) {
    const Bytes raw = Repetitive(50000);
    const Bytes marked = LzmaWithEndMarker(raw);
    ASSERT_FALSE(marked.empty());
    Packed back;
    back.size = Mox_Utility::Zip7_DeCompressRecord(marked.data(), static_cast<std::uint32_t>(marked.size()),
                                                   static_cast<std::uint32_t>(raw.size()), back.bytes);
    ASSERT_EQ(back.size, static_cast<int>(raw.size()));
    EXPECT_EQ(std::memcmp(back.bytes, raw.data(), raw.size()), 0);
}

TEST(ContainerCompress, BrokenStreamsFail) {
    const Bytes raw = Random(30000);
    Packed z;
    z.size = Mox_Utility::Zip7_CompressRecord(raw.data(), 30000, 5, z.bytes);
    ASSERT_GT(z.size, 100);
    unsigned char* out = nullptr;
    EXPECT_EQ(Mox_Utility::Zip7_DeCompressRecord(z.bytes, z.size / 2, 30000, out), -1);  // cut short
    EXPECT_EQ(out, nullptr);
    // A raw size of nothing in front of a whole stream: refused, its buffer freed once.
    EXPECT_EQ(Mox_Utility::Zip7_DeCompressRecord(z.bytes, z.size, 0, out), -1);
    EXPECT_EQ(out, nullptr);
    // A forged raw size costs only what the stream yields.
    Packed big;
    big.size = Mox_Utility::Zip7_DeCompressRecord(z.bytes, z.size, 0x7FFFFFF0u, big.bytes);
    EXPECT_NE(big.size, 0x7FFFFFF0);
    Packed l;
    l.size = Mox_Utility::LZ4_CompressRecord(raw.data(), 30000, 9, l.bytes);
    EXPECT_EQ(Mox_Utility::LZ4_DeCompressRecord(l.bytes, 10, 0x7FFFFFF0u, out),
              -1);  // refused before allocating
    EXPECT_LE(Mox_Utility::LZ4_DeCompressRecord(l.bytes, l.size / 2, 30000, out), 0);
    EXPECT_EQ(out, nullptr);
}

namespace {

struct WrittenBlock {
    std::string path;
    Bytes bytes;
};

// Writes a block with two options and two prototypes, compressed by `type`.
WrittenBlock WriteSampleBlock(TestDoc& doc, MoxCompressTypeEnum type, std::vector<TestProto>& protos) {
    WrittenBlock w;
    w.path = TempDir() + "/c.kaf";
    Mox_File f(AsDoc(&doc));
    f.SetKAFPath(Mox_Platform::StringToWString(w.path));
    f.SetCompressType(type);
    f.AddOption(L"KAF_PMI_MODE", L"POLY");
    f.AddOption(L"Z", L"26");
    for (TestProto& p : protos) f.AddTopProtoType(AsProto(&p));
    EXPECT_EQ(f.WriteCADFile(MoxFileSaveOneFile, false), MOX_SUCCESS);
    w.bytes = ReadFile(w.path);
    return w;
}

}  // namespace

TEST(ContainerCompress, CompressedBlocksRoundTrip) {
    HookScope hooks;
    ClockScope clock(2024, 3, 7, 9, 5, 30);
    struct Case {
        MoxCompressTypeEnum type;
        const wchar_t* name;
        std::int32_t level;
    } cases[] = {{MoxCompressLZ4, L"LZ4", 9}, {MoxCompressLZMA, L"7Z", 5}};
    for (const Case& c : cases) {
        TestDoc doc;
        std::vector<TestProto> protos = {{3, L"Top", MoxProtoAssembly, true, {L"sub.kaf"}, 3},
                                         {8, L"Pin", MoxProtoPart, true, {}, 1}};
        const WrittenBlock w = WriteSampleBlock(doc, c.type, protos);

        // The uncompressed form of the same block: option segment and prototype segments.
        Bytes plain = Segment(0, 9, {Record(35, 1, OptionPayload({L"KAF_PMI_MODE=POLY", L"Z=26"}))});
        Append(plain, ProtoSegments(protos[0]));
        Append(plain, ProtoSegments(protos[1]));
        const std::uint32_t heads = 1 + (1 + 3 * 2 + 1) + (1 + 1 * 2 + 1);

        Title t;
        t.time = L"2024年3月7日9时5分30秒";
        t.compressName = c.name;
        t.level = c.level;
        const Bytes title = TitleSegment(t);
        ASSERT_GT(w.bytes.size(), title.size() + 28 + 12 + 12 + 28);
        EXPECT_TRUE(std::equal(title.begin(), title.end(), w.bytes.begin()));
        const std::size_t seg = title.size();
        EXPECT_EQ(GetU32(w.bytes, seg + 16), 36u);  // compress segment
        EXPECT_EQ(GetU32(w.bytes, seg + 20), 1u);
        const std::size_t rec = seg + 28;
        EXPECT_EQ(GetU32(w.bytes, rec), 119u);
        const std::uint32_t packed = GetU32(w.bytes, rec + 20);
        EXPECT_EQ(GetU32(w.bytes, rec + 4), packed + 15);
        EXPECT_EQ(GetU32(w.bytes, rec + 12), heads);
        EXPECT_EQ(GetU32(w.bytes, rec + 16), plain.size());
        EXPECT_EQ(w.bytes.size(), rec + 12 + packed + 15 + 28);
        EXPECT_EQ(GetU32(w.bytes, w.bytes.size() - 12), 1005u);

        Mox_File back(AsDoc(&doc));
        std::FILE* handle = nullptr;
        std::vector<std::wstring> children;
        ASSERT_EQ(back.OpenCADFile(Mox_Platform::StringToWString(w.path), handle, children), MOX_SUCCESS);
        EXPECT_EQ(handle, nullptr);
        EXPECT_EQ(back.GetCompressType(), c.type);
        EXPECT_EQ(back.GetOptionOfPmiMode(), MoxPMIModePoly);
        ASSERT_EQ(back.GetTopProtoTypeNum(), 2u);
        EXPECT_EQ(FromProto(back.GetTopProtoTypeByIndex(0))->nestedBodies, 3u);
        EXPECT_EQ(FromProto(back.GetTopProtoTypeByIndex(1))->name, L"Pin");
        EXPECT_EQ(children, std::vector<std::wstring>{L"sub.kaf"});
        EXPECT_EQ(back.GetSegBuffer(), nullptr);  // freed when the block is done
    }
}

TEST(ContainerCompress, EmptyCompressedBlockHasNoCompressSegment) {
    HookScope hooks;
    TestDoc doc;
    std::vector<TestProto> none;
    const std::string path = TempDir() + "/e.kaf";
    Mox_File f(AsDoc(&doc));
    f.SetKAFPath(Mox_Platform::StringToWString(path));
    f.SetCompressType(MoxCompressLZ4);
    ASSERT_EQ(f.WriteCADFile(MoxFileSaveOneFile, false), MOX_SUCCESS);
    const Bytes b = ReadFile(path);
    ASSERT_EQ(b.size(), 28u + 12 + 3876 + 28);
    EXPECT_EQ(GetU32(b, b.size() - 12), 1005u);
    EXPECT_EQ(b[28 + 12 + 640], 'L');          // the title still names the compression
    EXPECT_EQ(GetU32(b, 28 + 12 + 3860), 9u);  // and its level
}

TEST(ContainerCompress, DataThatDoesNotShrinkStillSaves) {
    for (MoxCompressTypeEnum type : {MoxCompressLZ4, MoxCompressLZMA}) {
        const std::string path = TempDir() + "/r.kaf";
        const Bytes noise = Random(65536, 11);
        {
            std::FILE* out = std::fopen(path.c_str(), "wb");
            Mox_File f(nullptr);
            f.SetCompressType(type);
            f.SetFileHandle(out);
            MoxSegmentHead head;
            head.kind = MoxSegUserData;
            ASSERT_EQ(f.WriteSegmentHeadData(head), MOX_SUCCESS);
            MoxRecordPtr r = MoxMakeRecord(74, static_cast<std::uint32_t>(noise.size()), 2);
            std::memcpy(MoxPayload(r.get()), noise.data(), noise.size());
            ASSERT_EQ(f.WriteSegmentRecordData(head, r.get()), MOX_SUCCESS);
            ASSERT_EQ(f.WriteSegmentFinishData(head), MOX_SUCCESS);
            EXPECT_EQ(f.WriteCompress(), MOX_SUCCESS);
            f.SetFileHandle(nullptr);
            std::fclose(out);
        }
        std::FILE* in = std::fopen(path.c_str(), "rb");
        Mox_File f(nullptr);
        f.SetCompressType(type);
        f.SetFileHandle(in);
        MoxSegmentHead head;
        ASSERT_EQ(f.ReadSegmentHeadData(head), MOX_SUCCESS);
        ASSERT_EQ(f.ReadCompress(head), MOX_SUCCESS);
        ASSERT_EQ(f.ReadSegmentHeadData(head), MOX_SUCCESS);
        EXPECT_EQ(head.kind, 20u);
        MoxRecordList records;
        ASSERT_EQ(records.Read(&f, head), MOX_SUCCESS);
        ASSERT_EQ(records[0]->length, noise.size());
        EXPECT_EQ(std::memcmp(MoxPayload(records[0]), noise.data(), noise.size()), 0);
        records.Release();
        f.ClearSegBuffer();
        f.SetFileHandle(nullptr);
        std::fclose(in);
    }
}

TEST(ContainerCompress, RawSizeMismatchFailsTheBlock) {
    const Bytes raw = Segment(0, 9, {Record(35, 1, OptionPayload({L"A=1"}))});
    for (MoxCompressTypeEnum type : {MoxCompressLZ4, MoxCompressLZMA}) {
        Packed p;
        p.size = type == MoxCompressLZ4 ? Mox_Utility::LZ4_CompressRecord(
                                              raw.data(), static_cast<std::uint32_t>(raw.size()), 9, p.bytes)
                                        : Mox_Utility::Zip7_CompressRecord(
                                              raw.data(), static_cast<std::uint32_t>(raw.size()), 5, p.bytes);
        ASSERT_GT(p.size, 0);
        for (std::uint32_t claimed :
             {static_cast<std::uint32_t>(raw.size() - 1), static_cast<std::uint32_t>(raw.size() + 9)}) {
            Title t;
            t.compressName = type == MoxCompressLZ4 ? L"LZ4" : L"7Z";
            Bytes file = TitleSegment(t);
            Bytes payload;
            PutU32(payload, 1);
            PutU32(payload, claimed);
            PutU32(payload, static_cast<std::uint32_t>(p.size));
            payload.insert(payload.end(), p.bytes, p.bytes + p.size);
            PutZeros(payload, 3);
            Append(file, Segment(0, 36, {Record(119, 1, payload)}));
            Append(file, Head(0, 1005));
            const std::string path = TempDir() + "/m.kaf";
            WriteFile(path, file);
            Mox_File f(nullptr);
            std::FILE* handle = nullptr;
            std::vector<std::wstring> children;
            EXPECT_EQ(f.OpenCADFile(Mox_Platform::StringToWString(path), handle, children), MOX_FAILURE);
            if (handle) std::fclose(handle);
        }
    }
}

TEST(ContainerCompress, UtilityHelpers) {
    struct Case {
        const wchar_t* version;
        bool old;
    } cases[] = {{L"2.1", true}, {L"2.2", false}, {L"2.354", false},
                 {L"", true},    {L"abc", true},  {L"2.19", true}};
    for (const auto& c : cases) EXPECT_EQ(Mox_Utility::IsOldVersion(c.version), c.old) << c.version;
    EXPECT_DOUBLE_EQ(Mox_Utility::VersionValue(L"2.354"), 2.354);
    EXPECT_EQ(Mox_Utility::ReplaceImproperCode(L"a?b*c"), L"a_b_c");
    EXPECT_EQ(Mox_Utility::ReplaceImproperCode(L"<>:\"/\\|ok"), L"_______ok");
    EXPECT_EQ(Mox_Utility::SafeBaseName(L".."), L"_");
    EXPECT_EQ(Mox_Utility::SafeBaseName(L"../a\nb"), L".._a_b");
    const double m[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {0, 0, 0, 1}};
    MOX_DIR32 u{}, v{};
    EXPECT_EQ(Mox_Utility::TransMatrixToUV(m, u, v), MOX_SUCCESS);
    EXPECT_EQ(u.x, 5.0f);
    EXPECT_EQ(u.z, 7.0f);
    EXPECT_EQ(v.x, -9.0f);
    EXPECT_EQ(v.z, -11.0f);
}

// A declared raw size is taken only when the packed bytes can give it: LZ4 at most 255-fold,
// LZMA at most 4096-fold (the project's most repetitive models, 100,000 instances of one box,
// give about 1,060-fold) or up to 1 MiB whatever the packed size.
TEST(ContainerCompress, RawSizesBeyondWhatThePackedBytesCanGiveAreRefused) {
    constexpr std::uint32_t kMiB = 1u << 20;
    struct Case {
        MoxCompressTypeEnum type;
        std::uint32_t packed, raw;
        bool plausible;
    };
    const Case cases[] = {
        {MoxCompressLZ4, 100, 100 * 255 + 64, true},
        {MoxCompressLZ4, 100, 100 * 255 + 65, false},
        {MoxCompressLZ4, 0, 64, true},
        {MoxCompressLZMA, 10, kMiB, true},
        {MoxCompressLZMA, 10, kMiB + 1, false},
        {MoxCompressLZMA, 1000, Mox_Utility::kLzmaMaxRatio * 1000, true},
        {MoxCompressLZMA, 1000, Mox_Utility::kLzmaMaxRatio * 1000 + 1, false},
        {MoxCompressLZMA, 307700, 2150000000u, false},  // the 7,000-fold block
        {MoxCompressLZMA, 600000, 0x80000000u, false},  // beyond what one allocation may hold
        {MoxCompressNone, 100, 100, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mox_Utility::PlausibleRawSize(c.type, c.packed, c.raw), c.plausible)
            << c.type << " " << c.packed << " " << c.raw;

    // A whole stream of zeros, packed 7,000-fold, reads back; the same stream claiming more than
    // any stream of its length can give is refused before it is unpacked.
    const Bytes zeros(8 * kMiB, 0);
    const Bytes packed = LzmaWithEndMarker(zeros);
    ASSERT_FALSE(packed.empty());
    ASSERT_GT(zeros.size(), packed.size() * 4096);
    Packed whole;
    whole.size = Mox_Utility::Zip7_DeCompressRecord(packed.data(), static_cast<std::uint32_t>(packed.size()),
                                                    static_cast<std::uint32_t>(zeros.size()), whole.bytes);
    EXPECT_EQ(whole.size, static_cast<int>(zeros.size()));
    const std::uint32_t claimed =
        static_cast<std::uint32_t>(packed.size() * Mox_Utility::kLzmaMaxRatio + kMiB + 1);
    unsigned char* out = nullptr;
    EXPECT_EQ(Mox_Utility::Zip7_DeCompressRecord(packed.data(), static_cast<std::uint32_t>(packed.size()),
                                                 claimed, out),
              -1);
    EXPECT_EQ(out, nullptr);
    // The same stream's first megabyte is no such claim.
    const Bytes small(kMiB, 0);
    const Bytes smallPacked = LzmaWithEndMarker(small);
    Packed back;
    back.size = Mox_Utility::Zip7_DeCompressRecord(
        smallPacked.data(), static_cast<std::uint32_t>(smallPacked.size()), kMiB, back.bytes);
    EXPECT_EQ(back.size, static_cast<int>(kMiB));
}

// Only the packed bytes the stream really uses count: a short stream padded with zeros to a
// larger packed size stops with an error, and so does any whole stream that ends far before its
// packed size.
TEST(ContainerCompress, LzmaPaddingBehindTheStreamIsNoPackedData) {
    constexpr std::uint32_t kMiB = 1u << 20;
    const Bytes zeros(8 * kMiB, 0);
    const Bytes p = LzmaWithEndMarker(zeros);
    ASSERT_FALSE(p.empty());
    const std::uint32_t declared = static_cast<std::uint32_t>(4 * p.size());
    ASSERT_TRUE(
        Mox_Utility::PlausibleRawSize(MoxCompressLZMA, declared, static_cast<std::uint32_t>(zeros.size())));
    Bytes padded(p);
    padded.resize(declared, 0);
    unsigned char* out = nullptr;
    EXPECT_EQ(Mox_Utility::Zip7_DeCompressRecord(padded.data(), declared,
                                                 static_cast<std::uint32_t>(zeros.size()), out),
              -1);
    EXPECT_EQ(out, nullptr);

    // A stream of ordinary data reads at its own size, not with a long tail behind it; a
    // stream cut short does not read either.
    const Bytes raw = Repetitive(300000);
    Packed q;
    q.size = Mox_Utility::Zip7_CompressRecord(raw.data(), static_cast<std::uint32_t>(raw.size()), 5, q.bytes);
    ASSERT_GT(q.size, 16);
    struct Case {
        std::size_t packedSize;
        int result;
    };
    const std::size_t whole = static_cast<std::size_t>(q.size);
    const Case cases[] = {{whole, static_cast<int>(raw.size())}, {whole + 4096, -1}, {whole - 8, -1}};
    for (const Case& c : cases) {
        Bytes stream(q.bytes, q.bytes + std::min(whole, c.packedSize));
        stream.resize(c.packedSize, 0);
        Packed back;
        back.size =
            Mox_Utility::Zip7_DeCompressRecord(stream.data(), static_cast<std::uint32_t>(stream.size()),
                                               static_cast<std::uint32_t>(raw.size()), back.bytes);
        EXPECT_EQ(back.size, c.result) << c.packedSize;
        if (back.size > 0) {
            EXPECT_EQ(std::memcmp(back.bytes, raw.data(), raw.size()), 0);
        }
    }
}

// The blocks read from one handle share the budget they are given: each takes its raw size.
TEST(ContainerCompress, BlocksOfOneFileShareTheirUnpackBudget) {
    const Bytes raw = Segment(0, 9, {Record(35, 1, OptionPayload({L"A=1"}))});
    Packed p;
    p.size = Mox_Utility::Zip7_CompressRecord(raw.data(), static_cast<std::uint32_t>(raw.size()), 5, p.bytes);
    ASSERT_GT(p.size, 0);
    Bytes file;
    for (int block = 0; block < 2; ++block) {
        Title t;
        t.compressName = L"7Z";
        Append(file, TitleSegment(t));
        Bytes payload;
        PutU32(payload, 1);
        PutU32(payload, static_cast<std::uint32_t>(raw.size()));
        PutU32(payload, static_cast<std::uint32_t>(p.size));
        payload.insert(payload.end(), p.bytes, p.bytes + p.size);
        PutZeros(payload, 3);
        Append(file, Segment(0, 36, {Record(119, 1, payload)}));
        Append(file, Head(0, 1005));
    }
    const std::string path = TempDir() + "/two.kaf";
    WriteFile(path, file);
    struct Case {
        std::uint64_t budget;
        MOX_STATUS first, second;
    };
    const Case cases[] = {
        {2 * raw.size(), MOX_SUCCESS, MOX_SUCCESS},
        {2 * raw.size() - 1, MOX_SUCCESS, MOX_FAILURE},
        {raw.size() - 1, MOX_FAILURE, MOX_FAILURE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.budget);
        std::uint64_t left = c.budget;
        std::FILE* handle = nullptr;
        std::vector<std::wstring> children;
        Mox_File first(nullptr);
        first.SetUnpackBudget(&left);
        EXPECT_EQ(first.OpenCADFile(Mox_Platform::StringToWString(path), handle, children), c.first);
        if (c.first != MOX_SUCCESS) {
            if (handle) std::fclose(handle);
            continue;
        }
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(first.GetOptions().size(), 1u);
        Mox_File second(nullptr);
        second.SetUnpackBudget(&left);
        EXPECT_EQ(second.OpenCADFile(Mox_Platform::StringToWString(path), handle, children), c.second);
        if (handle) std::fclose(handle);
    }
}

// A name from model data or another file becomes one whole file name inside the chosen folder:
// note files, package names, instance and CAD file names all go through this one rule.
TEST(ContainerCompress, SafeBaseNameKeepsTheWholeNameInsideTheFolder) {
    struct Case {
        const wchar_t* name;
        const wchar_t* base;
    } cases[] = {
        {L"note.xml", L"note.xml"},
        {L"../../escape.txt", L".._.._escape.txt"},
        {L"C:\\m\\win.txt", L"C:_m_win.txt"},
        {L"/etc/passwd", L"_etc_passwd"},
        {L"Bolt M8/DIN 933", L"Bolt M8_DIN 933"},
        {L"a\nb\x7f.kaf", L"a_b_.kaf"},
        {L"c:name", L"c:name"},
        {L"..", L"_"},
        {L".", L"_"},
        {L"...", L"..."},
        {L"dir/", L"dir_"},
        {L"", L"_"},
        {L"零件_$2.prt.kaf", L"零件_$2.prt.kaf"},
    };
    for (const Case& c : cases) {
        const std::wstring base = Mox_Utility::SafeBaseName(c.name);
        EXPECT_EQ(base, c.base) << Mox_Platform::WStringToString(c.name);
        EXPECT_EQ(base.find_first_of(L"/\\"), std::wstring::npos);
    }
    // A caller with a fallback of its own gets what it gave for a name with nothing usable.
    for (const wchar_t* none : {L"", L".", L".."}) EXPECT_EQ(Mox_Utility::SafeBaseName(none, L""), L"");
    EXPECT_EQ(Mox_Utility::SafeBaseName(L"a/b", L""), L"a_b");
}

namespace {

// The keys of a long animation, as its user data holds them.
Bytes AnimationKeys(std::size_t n) {
    static const char key[] = "<Key t=\"0\" x=\"0\" y=\"0\" z=\"0\"/>";
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(key[i % (sizeof key - 1)]);
    return b;
}

Bytes Joined(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// liblzma's decoder of the .lzma format on the stream with the KAF properties and its size: an
// unpacker of its own for what the library packs.
bool LiblzmaUnpacks(const unsigned char* packed, std::size_t size, const Bytes& raw) {
    Bytes file = {0x5D, 0x00, 0x00, 0x00, 0x01};
    for (int i = 0; i < 8; ++i)
        file.push_back(static_cast<unsigned char>(std::uint64_t(raw.size()) >> (8 * i)));
    file.insert(file.end(), packed, packed + size);
    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&s, UINT64_MAX) != LZMA_OK) return false;
    Bytes out(raw.size() + 1);
    s.next_in = file.data();
    s.avail_in = file.size();
    s.next_out = out.data();
    s.avail_out = out.size();
    const lzma_ret r = lzma_code(&s, LZMA_FINISH);
    const std::size_t got = out.size() - s.avail_out;
    lzma_end(&s);
    return r == LZMA_STREAM_END && got == raw.size() && std::memcmp(out.data(), raw.data(), got) == 0;
}

}  // namespace

// Whatever the content, what the LZMA packer writes is within the reader's bounds and unpacks to
// the same bytes: where the library's stream would unpack beyond the plausible ratio (data that
// repeats for megabytes, at its start or all through), the packer writes one that does not.
TEST(ContainerCompress, LzmaPackingAlwaysReadsBack) {
    constexpr std::size_t kMiB = 1u << 20;
    const struct {
        const char* what;
        Bytes raw;
        std::size_t mostPacked;
    } cases[] = {
        {"zeros", Bytes(16 * kMiB, 0), 16 * kMiB / 1000},
        {"animation keys", AnimationKeys(24 * kMiB), 24 * kMiB / 1000},
        {"keys, then noise", Joined(AnimationKeys(12 * kMiB), Random(kMiB)), kMiB + kMiB / 20},
        {"noise, then zeros", Joined(Random(20000), Bytes(12 * kMiB, 0)), 20000 + 12 * kMiB / 1000},
        {"a short run", Bytes(kMiB, 0), 4096},
        {"mesh data", Repetitive(300000), 300000 / 10},
    };
    for (const auto& c : cases) {
        Packed p;
        p.size = Mox_Utility::Zip7_CompressRecord(c.raw.data(), static_cast<std::uint32_t>(c.raw.size()), 5,
                                                  p.bytes);
        ASSERT_GT(p.size, 0) << c.what;
        EXPECT_LE(static_cast<std::size_t>(p.size), c.mostPacked) << c.what;
        EXPECT_TRUE(Mox_Utility::PlausibleRawSize(MoxCompressLZMA, static_cast<std::uint32_t>(p.size),
                                                  static_cast<std::uint32_t>(c.raw.size())))
            << c.what;
        Packed back;
        back.size = Mox_Utility::Zip7_DeCompressRecord(p.bytes, static_cast<std::uint32_t>(p.size),
                                                       static_cast<std::uint32_t>(c.raw.size()), back.bytes);
        ASSERT_EQ(back.size, static_cast<int>(c.raw.size())) << c.what;
        EXPECT_EQ(std::memcmp(back.bytes, c.raw.data(), c.raw.size()), 0) << c.what;
        EXPECT_TRUE(LiblzmaUnpacks(p.bytes, static_cast<std::size_t>(p.size), c.raw)) << c.what;
        std::printf("%s: %zu bytes packed into %d\n", c.what, c.raw.size(), p.size);
    }
}
