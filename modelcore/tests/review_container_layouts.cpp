// Container layouts checked against bytes and sizes worked out by hand from the format tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "Mox_AesHelper.h"
#include "Mox_File.h"
#include "Mox_Platform.h"
#include "Mox_Record.h"
#include "support/kaf_test_bytes.h"

using namespace kaftest;

namespace {

// The segment buffer's capacity, found through InSegBuffer: the last byte inside, the next not.
bool CapacityIs(const Mox_File& f, std::uint64_t capacity) {
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(f.GetSegBuffer());
    return base != 0 && f.InSegBuffer(reinterpret_cast<const void*>(base + capacity - 1)) &&
           !f.InSegBuffer(reinterpret_cast<const void*>(base + capacity));
}

}  // namespace

TEST(ReviewContainerLayouts, SegmentBufferGrowsByTheStepsOfTheTable) {
    // What is appended first, then next; capacity after each: a head takes the block (40960) or
    // capacity + 40960; a record that does not fit capacity + its bytes + 40960, also when it is
    // the first thing put into a fresh block.
    struct Step {
        bool head;
        std::uint32_t payload;
        std::uint64_t capacity;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"head first", {{true, 0, 40960}}},
        {"small record first", {{false, 100, 40960}}},
        {"large record first", {{false, 50000, 40960 + 50012 + 40960}}},
        {"head then large record", {{true, 0, 40960}, {false, 50000, 40960 + 50012 + 40960}}},
        {"record fills, head grows", {{false, 40960 - 12, 40960}, {true, 0, 40960 + 40960}}},
    };
    for (const Case& c : cases) {
        Mox_File f(nullptr);
        f.SetCompressType(MoxCompressLZ4);
        MoxSegmentHead head;
        head.kind = MoxSegMesh;
        for (const Step& s : c.steps) {
            if (s.head) {
                ASSERT_EQ(f.ApplySegmentHeadBuffer(head), MOX_SUCCESS) << c.name;
            } else {
                MoxRecordPtr r = MoxMakeRecord(2, s.payload, 5);
                ASSERT_EQ(f.ApplySegmentRecordBuffer(head, r.get()), MOX_SUCCESS) << c.name;
            }
            EXPECT_TRUE(CapacityIs(f, s.capacity)) << c.name << " " << s.capacity;
        }
    }
}

TEST(ReviewContainerLayouts, PasswordCipherTextUnderTheDocumentKey) {
    // AES-128-ECB with the key "QMT_B7K9D2X5" and four zero bytes over the zero-padded password,
    // computed with an outside implementation: 32 upper-case digits, high half-byte first.
    Mox_AesHelper::ResetDocumentKey();
    Mox_AesHelper helper;
    struct Case {
        std::wstring password;
        std::wstring cipher;
    } cases[] = {
        {L"abc123", L"093BDF6681686E1BFEC52A5BD94B248B"},
        {L"abcdefghijklmnop", L"31FA90A4C3FC6D1773FD25E916BADD58"},  // fills the block
    };
    for (const Case& c : cases) {
        std::wstring cipher;
        ASSERT_EQ(helper.aesEncrypt(c.password, cipher), MOX_SUCCESS);
        EXPECT_EQ(cipher, c.cipher);
        std::wstring plain;
        ASSERT_EQ(helper.aesUncrypt(c.cipher, plain), MOX_SUCCESS);
        EXPECT_EQ(plain, c.password);
        // Characters after the 32nd are not used.
        ASSERT_EQ(helper.aesUncrypt(c.cipher + L"ZZ", plain), MOX_SUCCESS);
        EXPECT_EQ(plain, c.password);
    }
}

TEST(ReviewContainerLayouts, TitleCountsAreReadAsFullSixtyFourBitFields) {
    // Payload offsets of polygon and prototype count by title version (-1: not stored), and a
    // payload just long enough for them.
    struct Case {
        std::uint32_t version;
        int polygons;
        int protos;
    } cases[] = {{1, 2180, 2188}, {2, -1, 900},    {3, 2052, 2060},
                 {4, 2820, 2828}, {5, 2820, 2828}, {6, 3844, 3852}};
    const std::uint64_t kPolygons = 0x0807060504030201ull;
    const std::uint64_t kProtos = 0x1112131415161718ull;
    for (const Case& c : cases) {
        Bytes p(static_cast<std::size_t>(c.protos) + 8, 0);
        Bytes tag, version;
        PutUtf16Field(tag, L"KAFFILE", 8);
        std::copy(tag.begin(), tag.end(), p.begin());
        const int versionAt = c.version == 1 ? 1664 : c.version == 2 ? 384 : c.version == 3 ? 640 : 384;
        PutUtf16Field(version, L"2.3", 8);
        std::copy(version.begin(), version.end(), p.begin() + versionAt);
        for (int k = 0; k < 8; ++k) {
            if (c.polygons >= 0) p[c.polygons + k] = static_cast<unsigned char>(kPolygons >> (8 * k));
            p[c.protos + k] = static_cast<unsigned char>(kProtos >> (8 * k));
        }
        Bytes file = Segment(0, 7, {Record(32, c.version, p)});
        Append(file, Head(0, 1005));
        const std::string path = TempDir() + "/title.kaf";
        WriteFile(path, file);

        Mox_File f(nullptr);
        std::FILE* handle = nullptr;
        std::vector<std::wstring> children;
        ASSERT_EQ(f.OpenCADFile(Mox_Platform::StringToWString(path), handle, children), MOX_SUCCESS)
            << c.version;
        if (handle) std::fclose(handle);
        EXPECT_EQ(f.GetKAFVersion(), L"2.3") << c.version;
        EXPECT_EQ(f.GetPolygonNum(), c.polygons < 0 ? 0u : kPolygons) << c.version;
        EXPECT_EQ(f.GetProtoTypeNum(), kProtos) << c.version;
    }
}
