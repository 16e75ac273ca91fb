#include "Mox_Picture.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "Mox_File.h"
#include "Mox_Platform.h"
#include "Mox_Record.h"

namespace {

constexpr std::uint32_t kPictureRecord = 120;
constexpr std::size_t kPathUnits = 512;

// Fields every version of record 120 keeps in place; the picture bytes follow their count.
namespace PictureField {
constexpr std::size_t kType = 0, kLocation = 4, kDisplaySize = 16;
}  // namespace PictureField

// Offsets of the fields of record 120 by version, counted from the payload; 0 where a version
// lacks the field (no optional field lies at 0).
struct PictureLayout {
    std::size_t actualSize, scale, nc, saveStyle, path, count;
};

const PictureLayout* LayoutOf(std::uint32_t version) {
    static const PictureLayout layouts[] = {
        {0, 0, 0, 24, 28, 1052},
        {24, 0, 32, 36, 40, 1064},
        {24, 32, 40, 44, 48, 1072},
    };
    if (version < 1 || version > 3) return nullptr;
    return &layouts[version - 1];
}

}  // namespace

Mox_Picture::Mox_Picture() = default;
Mox_Picture::~Mox_Picture() = default;

MOX_STATUS Mox_Picture::SetType(MoxPictureTypeEnum type) {
    m_type = type;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Picture::SetLocation(const MOX_PNT32& location) {
    m_location = location;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Picture::SetDisplayWidth(float width) {
    m_displayWidth = width;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Picture::SetDisplayHeight(float height) {
    m_displayHeight = height;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Picture::SetActualWidth(float width) {
    m_actualWidth = width;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Picture::SetActualHeight(float height) {
    m_actualHeight = height;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Picture::SetScaleX(float scale) {
    m_scaleX = scale;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Picture::SetScaleY(float scale) {
    m_scaleY = scale;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Picture::SetNC(std::int32_t components) {
    m_nc = components;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Picture::SetPictureSaveStyle(MoxPicSaveStyleEnum style) {
    m_saveStyle = style;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Picture::SetPictureSavePath(const std::wstring& path) {
    m_savePath = path;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Picture::SetData(std::uint32_t count, const unsigned char* bytes) {
    if ((count == 0) != (bytes == nullptr)) return MOX_FAILURE;
    if (count == 0) {
        std::vector<unsigned char>().swap(m_bytes);
        return MOX_SUCCESS;
    }
    try {
        m_bytes.assign(bytes, bytes + count);
    } catch (const std::bad_alloc&) {
        return MOX_ERR_NO_MEMORY;
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Picture::GetData(std::uint32_t& count, unsigned char*& bytes) const {
    count = static_cast<std::uint32_t>(m_bytes.size());
    if (count == 0) return MOX_SUCCESS;
    unsigned char* copy = static_cast<unsigned char*>(std::malloc(count));
    if (!copy) return MOX_FAILURE;
    std::memcpy(copy, m_bytes.data(), count);
    bytes = copy;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Picture::WriteFile(MoxSegmentHead* head, Mox_File* file) const {
    if (!head || !file) return MOX_FAILURE;
    const std::size_t count = m_bytes.size();
    const PictureLayout& at = *LayoutOf(3);
    MoxRecordBuilder rec(kPictureRecord, 3, at.count + 7 + count);
    if (!rec.Ok()) return MOX_FAILURE;
    rec.U32At(PictureField::kType, m_type);
    rec.PntAt(PictureField::kLocation, m_location);
    rec.F32At(PictureField::kDisplaySize, m_displayWidth);
    rec.F32At(PictureField::kDisplaySize + 4, m_displayHeight);
    rec.F32At(at.actualSize, m_actualWidth);
    rec.F32At(at.actualSize + 4, m_actualHeight);
    rec.F32At(at.scale, m_scaleX);
    rec.F32At(at.scale + 4, m_scaleY);
    rec.U32At(at.nc, static_cast<std::uint32_t>(m_nc));
    rec.U32At(at.saveStyle, m_saveStyle);
    // A path too long for the field is cut on a character boundary.
    rec.Utf16FieldAt(at.path, m_savePath, kPathUnits);
    rec.U32At(at.count, static_cast<std::uint32_t>(count));
    rec.BytesAt(at.count + 4, m_bytes.data(), count);
    if (file->WriteSegmentRecordData(*head, rec.Record()) != MOX_SUCCESS) return MOX_FAILURE;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Picture::ReadRecord(const MoxControl* record) {
    MoxPayloadReader rec(record);
    if (!rec.Valid() || rec.Type() != kPictureRecord) return MOX_FAILURE;
    const PictureLayout* layout = LayoutOf(rec.Version());
    if (!layout) return MOX_FAILURE;
    if (!rec.Has(0, layout->count + 4)) return MOX_ERR_RECORD_READ;
    const std::uint32_t count = rec.U32At(layout->count);
    // The byte count comes from the file: it must lie within the record.
    if (!rec.Has(layout->count + 4, count)) return MOX_ERR_RECORD_READ;

    m_type = rec.U32At(PictureField::kType);
    m_location = rec.PntAt(PictureField::kLocation);
    m_displayWidth = rec.F32At(PictureField::kDisplaySize);
    m_displayHeight = rec.F32At(PictureField::kDisplaySize + 4);
    if (layout->actualSize) {
        m_actualWidth = rec.F32At(layout->actualSize);
        m_actualHeight = rec.F32At(layout->actualSize + 4);
    }
    if (layout->scale) {
        m_scaleX = rec.F32At(layout->scale);
        m_scaleY = rec.F32At(layout->scale + 4);
    }
    if (layout->nc) m_nc = static_cast<std::int32_t>(rec.U32At(layout->nc));
    m_saveStyle = static_cast<MoxPicSaveStyleEnum>(rec.U32At(layout->saveStyle));
    m_savePath = Mox_Platform::ReadUtf16Field(rec.Payload() + layout->path, kPathUnits);
    return SetData(count, count ? rec.Payload() + layout->count + 4 : nullptr);
}
