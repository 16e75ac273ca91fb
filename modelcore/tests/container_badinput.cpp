// Truncated and corrupted KAF files: every reader answers with a status code and never
// crashes, reads past what it has, or allocates more than the file can hold.
#include <gtest/gtest.h>
#include <lzma.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>

#include "Mox_File.h"
#include "Mox_Platform.h"
#include "Mox_Preview.h"
#include "Mox_Utility.h"
#include "support/kaf_test_bytes.h"

// Under the sanitizers any single allocation above 16 MiB aborts the test: the files here are
// a few kilobytes, so no reader may trust a count or length that large.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "max_allocation_size_mb=16:allocator_may_return_null=0";
}

using namespace kaftest;

namespace {

const std::set<MOX_STATUS> kReaderCodes = {
    MOX_SUCCESS,          MOX_FAILURE,         MOX_ERR_NO_MEMORY,    MOX_ERR_NO_RECORD_ARRAY,
    MOX_ERR_RECORD_ALLOC, MOX_ERR_RECORD_READ, MOX_ERR_SEGMENT_HEAD, MOX_ERR_NOT_KAF,
    MOX_ERR_NEWER_VERSION};

// Three blocks: plain with preview, options, a foreign segment and two prototypes; LZ4; LZMA.
Bytes BuildFixture(TestDoc& doc) {
    const std::string path = TempDir() + "/fixture.kaf";
    const std::wstring wpath = Mox_Platform::StringToWString(path);
    TestProto asmProto{2, L"Asm", MoxProtoAssembly, true, {L"part.kaf"}, 2};
    TestProto part{4, L"Part", MoxProtoPart, true, {}, 1};
    const MoxCompressTypeEnum types[] = {MoxCompressNone, MoxCompressLZ4, MoxCompressLZMA};
    for (MoxCompressTypeEnum type : types) {
        Mox_File f(AsDoc(&doc));
        f.SetKAFPath(wpath);
        f.SetCompressType(type);
        f.SetCADFilePath(L"D:\\m\\asm.asm");
        f.AddOption(L"KAF_PMI_MODE", L"PARA");
        f.AddOption(L"B", L"2");
        if (type == MoxCompressNone) {
            auto* preview = new Mox_Preview();
            preview->SetType(2);
            unsigned char* pic = static_cast<unsigned char*>(std::malloc(6));
            std::memcpy(pic, "JFIF..", 6);
            preview->SetStream(pic);
            preview->SetStreamSize(6);
            f.SetFilePreview(preview);
        }
        f.AddTopProtoType(AsProto(&asmProto));
        f.AddTopProtoType(AsProto(&part));
        EXPECT_EQ(f.WriteCADFile(MoxFileSaveOneFile, true), MOX_SUCCESS);
    }
    Bytes bytes = ReadFile(path);
    // A foreign segment in the first block, after its options, to be passed over.
    const std::size_t titleEnd = 28 + 12 + 3876;
    const std::size_t previewEnd = titleEnd + 28 + 12 + 6 + 11;
    Bytes foreign = Segment(0, 77, {Record(1, 1, {1, 2, 3, 4}), Record(2, 1, {})});
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(previewEnd), foreign.begin(), foreign.end());
    return bytes;
}

// Reads every block of a file the way the loader does; returns the first failing status.
MOX_STATUS ReadAllBlocks(TestDoc& doc, const std::string& path, int* blocks = nullptr) {
    const std::wstring wpath = Mox_Platform::StringToWString(path);
    Mox_File pre(AsDoc(&doc));
    const MOX_STATUS first = pre.PreOpenFile(wpath);
    EXPECT_TRUE(kReaderCodes.count(first)) << first;
    std::FILE* handle = nullptr;
    int n = 0;
    MOX_STATUS status = MOX_SUCCESS;
    do {
        Mox_File f(AsDoc(&doc));
        std::vector<std::wstring> children;
        status = f.OpenCADFile(wpath, handle, children);
        ++n;
        if (status != MOX_SUCCESS && handle) {
            std::fclose(handle);  // the caller's handle, whether handed back or left as it was
            handle = nullptr;
        }
    } while (handle && n < 100);
    if (blocks) *blocks = n;
    return status;
}

}  // namespace

TEST(ContainerBadInput, FixtureReadsWhole) {
    HookScope hooks;
    TestDoc doc;
    const Bytes bytes = BuildFixture(doc);
    const std::string path = TempDir() + "/whole.kaf";
    WriteFile(path, bytes);
    int blocks = 0;
    EXPECT_EQ(ReadAllBlocks(doc, path, &blocks), MOX_SUCCESS);
    EXPECT_EQ(blocks, 3);
}

TEST(ContainerBadInput, EveryPrefixGivesAStatus) {
    HookScope hooks;
    TestDoc doc;
    const Bytes bytes = BuildFixture(doc);
    const std::string path = TempDir() + "/prefix.kaf";
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        WriteFile(path, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
        const MOX_STATUS s = ReadAllBlocks(doc, path);
        ASSERT_TRUE(kReaderCodes.count(s)) << "prefix " << n << " status " << s;
    }
}

TEST(ContainerBadInput, CorruptedHeadsAndLengths) {
    HookScope hooks;
    TestDoc doc;
    const Bytes good = BuildFixture(doc);
    const std::size_t title = 0, titleRec = 28, preview = 28 + 12 + 3876, previewRec = preview + 28;
    const std::size_t foreign = previewRec + 12 + 17, option = foreign + 28 + 16 + 12;
    const std::size_t optionRec = option + 28;
    // The first compressed block starts after the first END 1005.
    std::size_t block2 = 0;
    for (std::size_t o = optionRec; o + 28 <= good.size(); ++o)
        if (GetU32(good, o) == 1 && GetU32(good, o + 16) == 1005 && GetU32(good, o + 20) == 0) {
            block2 = o + 28;
            break;
        }
    ASSERT_GT(block2, 0u);
    const std::size_t compress = block2 + 28 + 12 + 3876, compressRec = compress + 28;
    ASSERT_EQ(GetU32(good, compress + 16), 36u);
    ASSERT_EQ(GetU32(good, option + 16), 9u);
    struct Case {
        const char* name;
        std::size_t offset;
        std::uint32_t value;
    } cases[] = {
        {"title head type", title, 2},
        {"title head version", title + 8, 9},
        {"title record count huge", title + 20, 0xFFFFFFFFu},
        {"title record count 2", title + 20, 2},
        {"title record length huge", titleRec + 4, 0xFFFFFFF4u},
        {"title record length short", titleRec + 4, 10},
        {"title record length zero", titleRec + 4, 0},
        {"title record version 0", titleRec + 8, 0},
        {"preview kind changed", preview + 16, 1},
        {"preview size huge", previewRec + 16, 0x7FFFFFFFu},
        {"preview size one more", previewRec + 16, 7},
        {"foreign record count huge", foreign + 20, 0x10000000u},
        {"option count huge", optionRec + 12, 0xFFFFFFFFu},
        {"option record length", optionRec + 4, 3},
        {"compress record count 0", compress + 20, 0},
        {"compress record length huge", compressRec + 4, 0xFFFFFFF0u},
        {"segment count huge", compressRec + 12, 0xFFFFFFFFu},
        {"segment count short", compressRec + 12, 2},
        {"raw size huge", compressRec + 16, 0xFFFFFFF0u},
        {"raw size small", compressRec + 16, 40},
        {"packed size huge", compressRec + 20, 0xFFFFFFF0u},
        {"packed size short", compressRec + 20, 20},
        {"packed bytes", compressRec + 24, 0xDEADBEEFu},
        {"compress name", block2 + 28 + 12 + 640, 0x005A0037u},  // "7Z" on an LZ4 block
    };
    const std::string path = TempDir() + "/bad.kaf";
    for (const Case& c : cases) {
        Bytes b = good;
        ASSERT_LE(c.offset + 4, b.size()) << c.name;
        for (int i = 0; i < 4; ++i) b[c.offset + i] = static_cast<unsigned char>(c.value >> (8 * i));
        WriteFile(path, b);
        const MOX_STATUS s = ReadAllBlocks(doc, path);
        EXPECT_TRUE(kReaderCodes.count(s)) << c.name << " status " << s;
        if (c.offset == title || c.offset == title + 8) {
            EXPECT_EQ(s, MOX_ERR_NOT_KAF) << c.name;
        }
    }
}

TEST(ContainerBadInput, RandomByteFlips) {
    HookScope hooks;
    TestDoc doc;
    const Bytes good = BuildFixture(doc);
    std::mt19937 gen(20261227);
    const std::string path = TempDir() + "/flip.kaf";
    for (int round = 0; round < 1500; ++round) {
        Bytes b = good;
        const int flips = 1 + static_cast<int>(gen() % 4);
        for (int k = 0; k < flips; ++k) b[gen() % b.size()] ^= static_cast<unsigned char>(1 + gen() % 255);
        WriteFile(path, b);
        const MOX_STATUS s = ReadAllBlocks(doc, path);
        ASSERT_TRUE(kReaderCodes.count(s)) << "round " << round << " status " << s;
    }
}

namespace {

// A raw LZMA stream of n zero bytes (with end marker), made a megabyte at a time so that the
// test itself stays under the allocation limit.
Bytes LzmaOfZeros(std::size_t n) {
    // A small dictionary keeps the encoder under the limit; a reader's larger one takes it.
    lzma_options_lzma opt;
    lzma_lzma_preset(&opt, 1);
    opt.dict_size = 1u << 20;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK) return {};
    const Bytes zeros(1u << 20, 0);
    Bytes out;
    unsigned char buffer[65536];
    std::size_t left = n;
    lzma_ret ret = LZMA_OK;
    while (ret == LZMA_OK) {
        if (stream.avail_in == 0 && left > 0) {
            stream.next_in = zeros.data();
            stream.avail_in = std::min(left, zeros.size());
            left -= stream.avail_in;
        }
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        ret = lzma_code(&stream, left == 0 && stream.avail_in == 0 ? LZMA_FINISH : LZMA_RUN);
        out.insert(out.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
    }
    lzma_end(&stream);
    return ret == LZMA_STREAM_END ? out : Bytes();
}

}  // namespace

// A block of a few kilobytes whose whole stream unpacks about 7,000-fold is refused before its
// 64 MiB are taken (beyond this program's allocation limit) when the file may not unpack that
// much, while a block of the same kind that declares a megabyte reads. Zeros padded behind the
// stream buy nothing: a stream that ends far before its packed size is damaged. A raw size
// beyond what any stream of its packed size can give is refused within the budget too.
TEST(ContainerBadInput, LzmaBlockPastTheBudgetOrItsStreamIsRefusedBeforeItsMemory) {
    struct Case {
        std::size_t raw;
        std::size_t paddedTo;  // 0: the stream as it is
        std::size_t claimed;   // 0: the raw size
        MOX_STATUS status;
    };
    const std::size_t tiny = LzmaOfZeros(1u << 20).size();
    const Case cases[] = {{64u << 20, 0, 0, MOX_FAILURE},
                          {1u << 20, 0, 0, MOX_SUCCESS},
                          {64u << 20, (64u << 20) / 4096, 0, MOX_FAILURE},
                          {1u << 20, 4096, 0, MOX_FAILURE},
                          {1u << 20, 0, (1u << 20) + tiny * Mox_Utility::kLzmaMaxRatio + 1, MOX_FAILURE}};
    Mox_Utility::SetUnpackBudget(32u << 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.raw) + " padded to " + std::to_string(c.paddedTo));
        Bytes packed = LzmaOfZeros(c.raw);
        ASSERT_FALSE(packed.empty());
        if (c.paddedTo) {
            ASSERT_LT(packed.size(), c.paddedTo);
            packed.resize(c.paddedTo, 0);
        }
        Title t;
        t.compressName = L"7Z";
        Bytes file = TitleSegment(t);
        Bytes payload;
        PutU32(payload, 0);  // no segments in it: only its size matters
        PutU32(payload, static_cast<std::uint32_t>(c.claimed ? c.claimed : c.raw));
        PutU32(payload, static_cast<std::uint32_t>(packed.size()));
        payload.insert(payload.end(), packed.begin(), packed.end());
        PutZeros(payload, 3);
        Append(file, Segment(0, 36, {Record(119, 1, payload)}));
        Append(file, Head(0, 1005));
        const std::string path = TempDir() + "/ratio.kaf";
        WriteFile(path, file);
        Mox_File f(nullptr);
        std::FILE* handle = nullptr;
        std::vector<std::wstring> children;
        EXPECT_EQ(f.OpenCADFile(Mox_Platform::StringToWString(path), handle, children), c.status);
        if (handle) std::fclose(handle);
    }
    Mox_Utility::SetUnpackBudget(0);
}
