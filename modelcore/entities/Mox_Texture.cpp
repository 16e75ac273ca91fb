#include "Mox_Texture.h"

#include <memory>

#include "Mox_File.h"
#include "Mox_Picture.h"
#include "Mox_Record.h"

namespace {
constexpr std::uint32_t kTextureRecord = 125;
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
    MoxRecordBuilder rec(kTextureRecord, 1, 28);
    if (!rec.Ok()) return MOX_FAILURE;
    rec.U32At(0, m_type);
    rec.F32At(4, m_rotation);
    rec.F32At(8, m_uOffset);
    rec.F32At(12, m_vOffset);
    rec.F32At(16, m_uScale);
    rec.F32At(20, m_vScale);
    rec.U32At(24, (m_uFlipped ? 1u : 0u) | (m_vFlipped ? 2u : 0u));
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
            if (!rec.Has(0, 28)) {
                recordStatus = MOX_ERR_RECORD_READ;
                break;
            }
            m_type = rec.U32At(0);
            m_rotation = rec.F32At(4);
            m_uOffset = rec.F32At(8);
            m_vOffset = rec.F32At(12);
            m_uScale = rec.F32At(16);
            m_vScale = rec.F32At(20);
            const std::uint32_t flags = rec.U32At(24);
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
