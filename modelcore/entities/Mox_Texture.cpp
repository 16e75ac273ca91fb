#include "Mox_Texture.h"

#include <memory>

#include "Mox_File.h"
#include "Mox_Picture.h"
#include "Mox_Record.h"

namespace {
constexpr std::uint32_t kTextureRecord = 125;
// Payload offsets of the texture record.
namespace TextureField {
constexpr std::size_t kType = 0, kRotation = 4, kUOffset = 8, kVOffset = 12, kUScale = 16, kVScale = 20,
                      kFlips = 24, kSize = 28;
}  // namespace TextureField
constexpr std::uint32_t kPictureRecord = 120;
}  // namespace

Mox_Texture::Mox_Texture() = default;

Mox_Texture::~Mox_Texture() {
    delete m_image;
}

MOX_STATUS Mox_Texture::SetType(MoxTextureMappingTypeEnum type) {
    m_type = type;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Texture::SetRotateAngle(float angle) {
    m_rotation = angle;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Texture::SetUOffset(float offset) {
    m_uOffset = offset;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Texture::SetVOffset(float offset) {
    m_vOffset = offset;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Texture::SetUScale(float scale) {
    m_uScale = scale;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Texture::SetVScale(float scale) {
    m_vScale = scale;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Texture::SetFlipFlag(bool uFlipped, bool vFlipped) {
    m_uFlipped = uFlipped;
    m_vFlipped = vFlipped;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Texture::SetTextureImage(Mox_Picture* image) {
    m_image = image;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Texture::WriteFile(Mox_File* file) const {
    if (!file) return MOX_FAILURE;
    MoxSegmentHead head;
    head.kind = MoxSegTexture;
    head.id = 0;
    if (file->WriteSegmentHeadData(head) != MOX_SUCCESS) return MOX_FAILURE;
    MoxRecordBuilder rec(kTextureRecord, 1, TextureField::kSize);
    if (!rec.Ok()) return MOX_FAILURE;
    rec.U32At(TextureField::kType, m_type);
    rec.F32At(TextureField::kRotation, m_rotation);
    rec.F32At(TextureField::kUOffset, m_uOffset);
    rec.F32At(TextureField::kVOffset, m_vOffset);
    rec.F32At(TextureField::kUScale, m_uScale);
    rec.F32At(TextureField::kVScale, m_vScale);
    rec.U32At(TextureField::kFlips, (m_uFlipped ? 1u : 0u) | (m_vFlipped ? 2u : 0u));
    if (file->WriteSegmentRecordData(head, rec.Record()) != MOX_SUCCESS) return MOX_FAILURE;
    if (m_image && m_image->WriteFile(&head, file) != MOX_SUCCESS) return MOX_FAILURE;
    if (file->WriteSegmentFinishData(head) != MOX_SUCCESS) return MOX_FAILURE;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Texture::ReadFile(Mox_File* file, MoxSegmentHead* head) {
    if (!file || !head) return MOX_FAILURE;
    MoxRecordList records;
    MOX_STATUS status = records.Read(file, *head);
    if (status != MOX_SUCCESS) return status;
    MOX_STATUS recordStatus = MOX_SUCCESS;
    for (std::size_t i = 0; i < records.Count() && recordStatus == MOX_SUCCESS; ++i) {
        MoxPayloadReader rec(records[i]);
        if (!rec.Valid() || rec.Version() != (rec.Type() == kPictureRecord ? 3u : 1u)) continue;
        if (rec.Type() == kTextureRecord) {
            if (!rec.Has(0, TextureField::kSize)) {
                recordStatus = MOX_ERR_RECORD_READ;
                break;
            }
            m_type = rec.U32At(TextureField::kType);
            m_rotation = rec.F32At(TextureField::kRotation);
            m_uOffset = rec.F32At(TextureField::kUOffset);
            m_vOffset = rec.F32At(TextureField::kVOffset);
            m_uScale = rec.F32At(TextureField::kUScale);
            m_vScale = rec.F32At(TextureField::kVScale);
            const std::uint32_t flags = rec.U32At(TextureField::kFlips);
            if (flags & 1) m_uFlipped = true;
            if (flags & 2) m_vFlipped = true;
        } else if (rec.Type() == kPictureRecord) {
            std::unique_ptr<Mox_Picture> picture(new (std::nothrow) Mox_Picture());
            if (!picture) {
                recordStatus = MOX_ERR_NO_MEMORY;
                break;
            }
            recordStatus = picture->ReadRecord(records[i]);
            if (recordStatus != MOX_SUCCESS) break;
            // Only this reader made the earlier image, so it may let it go.
            delete m_image;
            m_image = picture.release();
        }
    }
    status = records.Release();
    return recordStatus != MOX_SUCCESS ? recordStatus : status;
}
