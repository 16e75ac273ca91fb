#include <gtest/gtest.h>

#include <cstdlib>

#include "Mox_Picture.h"
#include "Mox_ProtoIDManager.h"
#include "Mox_Render.h"
#include "Mox_Texture.h"
#include "entities_pmi_fixture.h"

using namespace enttest;

namespace {

Mox_Render* TexturedRender(Mox_ProtoType* proto, bool withImage) {
    Mox_Render* render = new Mox_Render(proto);
    EXPECT_EQ(render->RegisterID(0), MOX_SUCCESS);
    render->SetTextureName(L"Wood");
    Mox_Texture* texture = new Mox_Texture();
    texture->SetType(2);
    texture->SetRotateAngle(0.5f);
    texture->SetUOffset(0.1f);
    texture->SetVOffset(0.2f);
    texture->SetUScale(3.0f);
    texture->SetVScale(4.0f);
    texture->SetFlipFlag(false, true);
    if (withImage) {
        Mox_Picture* image = new Mox_Picture();
        const unsigned char pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        image->SetActualWidth(2);
        image->SetActualHeight(1);
        image->SetNC(4);
        image->SetPictureSaveStyle(MoxPicSavePixels);
        image->SetData(8, pixels);
        texture->SetTextureImage(image);
    }
    render->SetTexture(texture);
    return render;
}

// Reads the render whose segments start the reader's file.
MOX_STATUS ReadRender(SegmentFile& file, Mox_Render& render) {
    Mox_File* reader = file.Reader();
    MoxSegmentHead head = file.NextHead();
    EXPECT_EQ(head.kind, std::uint32_t(MoxSegRender));
    return render.ReadFile(reader, &head);
}

}  // namespace

TEST(EntitiesRender, WithoutTextureIsOneSegmentAndItsEnd) {
    Model model;
    Mox_Render render(model.proto);
    ASSERT_EQ(render.RegisterID(7), MOX_SUCCESS);
    render.SetTextureName(L"Steel");
    SegmentFile file(&model.doc);
    ASSERT_EQ(render.WriteFile(file.Writer()), MOX_SUCCESS);
    auto segments = ParseSegments(file.Written());
    ASSERT_EQ(Kinds(segments), (std::vector<std::uint32_t>{40, 1014}));
    EXPECT_EQ(segments[0].id, 7u);
    EXPECT_EQ(segments[1].id, 0u);
    ASSERT_EQ(segments[0].records.size(), 1u);
    const Bytes& r = segments[0].records[0];
    EXPECT_EQ(U32(r, 0), 126u);
    EXPECT_EQ(U32(r, 4), 128u);
    EXPECT_EQ(r[12], 'S');
}

TEST(EntitiesRender, TextureWithoutImageHasOnlyItsOwnRecord) {
    Model model;
    std::unique_ptr<Mox_Render> render(TexturedRender(model.proto, false));
    SegmentFile file(&model.doc);
    ASSERT_EQ(render->WriteFile(file.Writer()), MOX_SUCCESS);
    auto segments = ParseSegments(file.Written());
    ASSERT_EQ(Kinds(segments), (std::vector<std::uint32_t>{40, 41, 1014}));
    ASSERT_EQ(RecordTypes(segments[1]), (std::vector<std::uint32_t>{125}));
    const Bytes& r = segments[1].records[0];
    EXPECT_EQ(U32(r, 4), 28u);
    EXPECT_EQ(U32(r, 12), 2u);
    EXPECT_EQ(F32(r, 28), 3.0f);
    EXPECT_EQ(U32(r, 36), 2u);  // V flipped only
}

TEST(EntitiesRender, RoundTripsPlainAndCompressed) {
    for (MoxCompressTypeEnum compress : {MoxCompressNone, MoxCompressLZ4, MoxCompressLZMA}) {
        Model writerModel;
        std::unique_ptr<Mox_Render> render(TexturedRender(writerModel.proto, true));
        SegmentFile file(&writerModel.doc, compress);
        ASSERT_EQ(render->WriteFile(file.Writer()), MOX_SUCCESS);

        Model readerModel;
        Mox_Render back(readerModel.proto);
        ASSERT_EQ(ReadRender(file, back), MOX_SUCCESS) << compress;
        EXPECT_EQ(back.GetID(), render->GetID());
        EXPECT_EQ(back.GetTextureName(), L"Wood");
        Mox_Render* found = nullptr;
        EXPECT_EQ(readerModel.proto->GetProtoIDManager()->GetRenderByID(back.GetID(), found), MOX_SUCCESS);
        EXPECT_EQ(found, &back);
        Mox_Texture* texture = back.GetTexture();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetType(), 2u);
        EXPECT_EQ(texture->GetRotateAngle(), 0.5f);
        EXPECT_EQ(texture->GetUOffset(), 0.1f);
        EXPECT_EQ(texture->GetVOffset(), 0.2f);
        EXPECT_EQ(texture->GetUScale(), 3.0f);
        EXPECT_EQ(texture->GetVScale(), 4.0f);
        EXPECT_FALSE(texture->IsUFlipped());
        EXPECT_TRUE(texture->IsVFlipped());
        Mox_Picture* image = texture->GetTextureImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetNC(), 4);
        std::uint32_t count = 0;
        unsigned char* bytes = nullptr;
        ASSERT_EQ(image->GetData(count, bytes), MOX_SUCCESS);
        EXPECT_EQ(Bytes(bytes, bytes + count), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
        std::free(bytes);
    }
}

TEST(EntitiesRender, TextureImageOfAnOlderPictureVersionIsNotRead) {
    Model model;
    Bytes picture(1071, 0);  // version 2 layout without bytes
    Bytes texture;
    kaftest::PutU32(texture, 1);
    PutFloats(texture, {0, 0, 0, 1, 1});
    kaftest::PutU32(texture, 1);  // U flipped
    Bytes bytes = kaftest::Segment(5, 40, {Record(126, 1, Bytes(128, 0))});
    kaftest::Append(bytes, kaftest::Segment(0, 41, {Record(125, 1, texture), Record(120, 2, picture)}));
    kaftest::Append(bytes, kaftest::Segment(0, 19, {Record(1, 1, {})}));  // a stranger, passed over
    kaftest::Append(bytes, kaftest::Head(0, 1014));
    SegmentFile file(&model.doc, bytes);
    Mox_Render render(model.proto);
    ASSERT_EQ(ReadRender(file, render), MOX_SUCCESS);
    ASSERT_NE(render.GetTexture(), nullptr);
    EXPECT_TRUE(render.GetTexture()->IsUFlipped());
    EXPECT_FALSE(render.GetTexture()->IsVFlipped());
    EXPECT_EQ(render.GetTexture()->GetTextureImage(), nullptr);
}

TEST(EntitiesRender, NameOf63UnitsEndsWithItsZeroUnitAndLongerNamesAreCut) {
    Model model;
    for (std::size_t length : {63u, 80u}) {
        Mox_Render render(model.proto);
        render.SetTextureName(std::wstring(length, L'n'));
        SegmentFile file(&model.doc);
        ASSERT_EQ(render.WriteFile(file.Writer()), MOX_SUCCESS);
        const Bytes r = ParseSegments(file.Written())[0].records[0];
        EXPECT_EQ(r[12 + 2 * 62], 'n');
        EXPECT_EQ(r[12 + 2 * 63] | r[13 + 2 * 63], 0);
        Mox_Render back(model.proto);
        ASSERT_EQ(ReadRender(file, back), MOX_SUCCESS);
        EXPECT_EQ(back.GetTextureName(), std::wstring(63, L'n'));
    }
}

TEST(EntitiesRender, RenderIdIsWithdrawnOnlyByItsHolder) {
    Model model;
    Mox_ProtoIDManager* ids = model.proto->GetProtoIDManager();
    auto first = std::make_unique<Mox_Render>(model.proto);
    ASSERT_EQ(first->RegisterID(3), MOX_SUCCESS);
    {
        Mox_Render duplicate(model.proto);
        EXPECT_EQ(duplicate.RegisterID(3), MOX_FAILURE);
        EXPECT_EQ(duplicate.GetID(), 0u);
    }
    Mox_Render* found = nullptr;
    EXPECT_EQ(ids->GetRenderByID(3, found), MOX_SUCCESS);
    EXPECT_EQ(found, first.get());
    first.reset();
    EXPECT_NE(ids->GetRenderByID(3, found), MOX_SUCCESS);
}

TEST(EntitiesRender, TruncatedTextureSegmentFailsWithoutLeaking) {
    Model model;
    Bytes bytes = kaftest::Segment(5, 40, {Record(126, 1, Bytes(128, 0))});
    kaftest::Append(bytes, kaftest::Segment(0, 41, {Record(125, 1, Bytes(28, 0))}));
    bytes.resize(bytes.size() - 10);  // the file ends inside the texture record
    SegmentFile file(&model.doc, bytes);
    Mox_Render render(model.proto);
    EXPECT_NE(ReadRender(file, render), MOX_SUCCESS);
    EXPECT_EQ(render.GetTexture(), nullptr);
}
