#include <gtest/gtest.h>

#include <cstdlib>

#include "Mox_Picture.h"
#include "entities_pmi_fixture.h"

using namespace enttest;

namespace {

// Record 120 as an old writer stored it: the fields a version has, a path field of 512
// units, the byte count and the bytes.
Bytes OldPicturePayload(std::uint32_t version, const std::wstring& path, const Bytes& data) {
    Bytes p;
    kaftest::PutU32(p, 3);                         // type
    PutFloats(p, {1.5f, 2.5f, 3.5f});              // location
    PutFloats(p, {40.0f, 30.0f});                  // display size
    if (version >= 2) PutFloats(p, {4.0f, 3.0f});  // actual size
    if (version >= 3) PutFloats(p, {2.0f, 0.5f});  // scales
    if (version >= 2) kaftest::PutU32(p, 4);       // NC
    kaftest::PutU32(p, 1);                         // save style
    kaftest::PutUtf16Field(p, path, 512);
    kaftest::PutU32(p, static_cast<std::uint32_t>(data.size()));
    p.insert(p.end(), data.begin(), data.end());
    kaftest::PutZeros(p, 3);
    return p;
}

Bytes PictureRecordBytes(Mox_DocumentManager* doc, const Mox_Picture& picture) {
    Bytes bytes = WrittenSegment(doc, MoxSegPMI, [&](MoxSegmentHead* head, Mox_File* file) {
        EXPECT_EQ(picture.WriteFile(head, file), MOX_SUCCESS);
    });
    auto segments = ParseSegments(bytes);
    EXPECT_EQ(segments.size(), 1u);
    return segments.at(0).records.at(0);
}

}  // namespace

TEST(EntitiesPicture, WritesVersion3LayoutWithAndWithoutBytes) {
    Model model;
    Mox_Picture empty;
    Bytes r = PictureRecordBytes(&model.doc, empty);
    ASSERT_EQ(r.size(), 1091u);
    EXPECT_EQ(U32(r, 0), 120u);
    EXPECT_EQ(U32(r, 4), 1079u);
    EXPECT_EQ(U32(r, 8), 3u);
    EXPECT_EQ(U32(r, 1084), 0u);

    Mox_Picture picture;
    picture.SetType(3);
    picture.SetLocation({1, 2, 3});
    picture.SetDisplayWidth(10);
    picture.SetDisplayHeight(20);
    picture.SetActualWidth(2);
    picture.SetActualHeight(2);
    picture.SetScaleX(1.25f);
    picture.SetScaleY(0.75f);
    picture.SetNC(3);
    picture.SetPictureSaveStyle(MoxPicSavePixels);
    picture.SetPictureSavePath(L"seal.png");
    const unsigned char data[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ASSERT_EQ(picture.SetData(12, data), MOX_SUCCESS);
    r = PictureRecordBytes(&model.doc, picture);
    ASSERT_EQ(r.size(), 1103u);
    EXPECT_EQ(U32(r, 4), 1091u);
    EXPECT_EQ(U32(r, 12), 3u);
    EXPECT_EQ(F32(r, 20), 2.0f);
    EXPECT_EQ(F32(r, 44), 1.25f);
    EXPECT_EQ(F32(r, 48), 0.75f);
    EXPECT_EQ(U32(r, 52), 3u);
    EXPECT_EQ(U32(r, 56), 1u);
    EXPECT_EQ(r[60], 's');
    EXPECT_EQ(U32(r, 1084), 12u);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(r[1088 + i], i + 1);
    EXPECT_EQ(r[1100] | r[1101] | r[1102], 0);
}

TEST(EntitiesPicture, LongSavePathKeepsItsTerminatorInTheField) {
    Model model;
    Mox_Picture picture;
    picture.SetPictureSavePath(std::wstring(511, L'p'));
    Bytes r = PictureRecordBytes(&model.doc, picture);
    EXPECT_EQ(r[60 + 2 * 510], 'p');
    EXPECT_EQ(r[60 + 2 * 511] | r[61 + 2 * 511], 0);

    // 600 units do not fit: the path is cut so that the zero unit still ends the field.
    picture.SetPictureSavePath(std::wstring(600, L'q'));
    r = PictureRecordBytes(&model.doc, picture);
    Mox_Picture back;
    ASSERT_EQ(back.ReadRecord(RecordBlocks({r})[0]), MOX_SUCCESS);
    EXPECT_EQ(back.GetPictureSavePath(), std::wstring(511, L'q'));
}

TEST(EntitiesPicture, ReadsOlderVersionsWithTheirDefaults) {
    struct Case {
        std::uint32_t version;
        float actualWidth, scaleX;
        std::int32_t nc;
    } cases[] = {{1, 0, 0, 0}, {2, 4, 0, 4}, {3, 4, 2, 4}};
    for (const Case& c : cases) {
        const Bytes data = {9, 8, 7, 6, 5};
        RecordBlocks blocks({Record(120, c.version, OldPicturePayload(c.version, L"a.bmp", data))});
        Mox_Picture picture;
        ASSERT_EQ(picture.ReadRecord(blocks[0]), MOX_SUCCESS) << c.version;
        EXPECT_EQ(picture.GetType(), 3u);
        EXPECT_EQ(picture.GetLocation().z, 3.5f);
        EXPECT_EQ(picture.GetDisplayHeight(), 30.0f);
        EXPECT_EQ(picture.GetActualWidth(), c.actualWidth) << c.version;
        EXPECT_EQ(picture.GetScaleX(), c.scaleX) << c.version;
        EXPECT_EQ(picture.GetNC(), c.nc) << c.version;
        EXPECT_EQ(picture.GetPictureSaveStyle(), MoxPicSavePixels);
        EXPECT_EQ(picture.GetPictureSavePath(), L"a.bmp");
        std::uint32_t count = 0;
        unsigned char* bytes = nullptr;
        ASSERT_EQ(picture.GetData(count, bytes), MOX_SUCCESS);
        ASSERT_EQ(count, 5u);
        EXPECT_EQ(Bytes(bytes, bytes + count), data);
        std::free(bytes);
    }
}

TEST(EntitiesPicture, ByteCountBeyondTheRecordIsRefused) {
    Bytes payload = OldPicturePayload(3, L"x", {1, 2, 3, 4});
    // Claim far more bytes than the record holds.
    payload[1072] = 0xFF;
    payload[1073] = 0xFF;
    payload[1074] = 0xFF;
    payload[1075] = 0x7F;
    RecordBlocks blocks({Record(120, 3, payload)});
    Mox_Picture picture;
    EXPECT_EQ(picture.ReadRecord(blocks[0]), MOX_ERR_RECORD_READ);
    std::uint32_t count = 1;
    unsigned char* bytes = nullptr;
    EXPECT_EQ(picture.GetData(count, bytes), MOX_SUCCESS);
    EXPECT_EQ(count, 0u);

    // A record cut inside its fixed fields is refused the same way.
    Bytes cut = Record(120, 3, Bytes(200, 0));
    RecordBlocks shortBlock({cut});
    EXPECT_EQ(picture.ReadRecord(shortBlock[0]), MOX_ERR_RECORD_READ);
}

TEST(EntitiesPicture, SavePathWithoutTerminatorEndsAtItsField) {
    Bytes payload = OldPicturePayload(3, L"", {});
    // 512 units of 'z' and no zero unit: the path must stop at the field's end.
    for (std::size_t i = 0; i < 512; ++i) {
        payload[48 + 2 * i] = 'z';
        payload[49 + 2 * i] = 0;
    }
    RecordBlocks blocks({Record(120, 3, payload)});
    Mox_Picture picture;
    ASSERT_EQ(picture.ReadRecord(blocks[0]), MOX_SUCCESS);
    EXPECT_EQ(picture.GetPictureSavePath(), std::wstring(512, L'z'));
}

TEST(EntitiesPicture, SetDataAndGetDataOwnership) {
    Mox_Picture picture;
    const unsigned char data[3] = {1, 2, 3};
    EXPECT_EQ(picture.SetData(5, nullptr), MOX_FAILURE);
    EXPECT_EQ(picture.SetData(0, data), MOX_FAILURE);
    std::uint32_t count = 7;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&count);
    EXPECT_EQ(picture.GetData(count, bytes), MOX_SUCCESS);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(bytes, reinterpret_cast<unsigned char*>(&count));  // no block handed out

    ASSERT_EQ(picture.SetData(3, data), MOX_SUCCESS);
    unsigned char* copy = nullptr;
    ASSERT_EQ(picture.GetData(count, copy), MOX_SUCCESS);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, data);
    EXPECT_EQ(copy[2], 3);
    std::free(copy);
    EXPECT_EQ(picture.SetData(0, nullptr), MOX_SUCCESS);
    EXPECT_EQ(picture.GetData(count, copy), MOX_SUCCESS);
    EXPECT_EQ(count, 0u);
}
