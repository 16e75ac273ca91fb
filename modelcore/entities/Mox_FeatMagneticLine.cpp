#include "Mox_FeatMagneticLine.h"

#include "Mox_FeatSegment.h"
#include "Mox_File.h"
#include "Mox_Record.h"

namespace {
constexpr std::uint32_t kLineRecord = 115;
constexpr std::uint32_t kBytesV1 = 32;
constexpr std::uint32_t kBytesV2 = 48;
constexpr std::uint32_t kNotInEffect = 1u << 0;
}  // namespace

Mox_Feat_MagneticLine::Mox_Feat_MagneticLine() = default;
Mox_Feat_MagneticLine::~Mox_Feat_MagneticLine() = default;

MOX_STATUS Mox_Feat_MagneticLine::SetStartPoint(MOX_PNT32 point) {
    m_start = point;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_MagneticLine::SetEndPoint(MOX_PNT32 point) {
    m_end = point;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_MagneticLine::SetEffective(bool effective) {
    m_effective = effective;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_MagneticLine::SetArrangementType(MoxMagneticArrangementEnum type) {
    m_arrangement = type;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_MagneticLine::SetColor(MOX_RGBA32 color) {
    m_color = color;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Feat_MagneticLine::WriteFile(Mox_File* file) const {
    if (!file) return MOX_FAILURE;
    MoxRecordPtr record = MoxMakeRecord(kLineRecord, kBytesV2, 2);
    if (!record) return MOX_FAILURE;
    MoxPayloadWriter w(record.get());
    w.Pnt(m_start);
    w.Pnt(m_end);
    w.U32(m_effective ? 0 : kNotInEffect);
    w.I32(m_arrangement);
    w.Rgba(m_color);
    if (!w.Ok()) return MOX_FAILURE;
    // The feature's END 1008 closes the group.
    return MoxFeatSegment::Single(file, MoxSegMagneticLine, 0, record);
}

MOX_STATUS Mox_Feat_MagneticLine::ReadFile(Mox_File* file, MoxSegmentHead* head) {
    if (!file || !head) return MOX_FAILURE;
    MoxRecordList records;
    MOX_STATUS status = records.Read(file, *head);
    if (status != MOX_SUCCESS) return status;
    bool corrupt = false;
    for (std::size_t i = 0; i < records.Count(); ++i) {
        const MoxControl* record = records[i];
        if (!record || record->type != kLineRecord || (record->version != 1 && record->version != 2))
            continue;
        if (record->length < (record->version == 1 ? kBytesV1 : kBytesV2)) {
            corrupt = true;
            continue;
        }
        MoxPayloadReader r(record);
        std::uint32_t flags = 0;
        std::int32_t arrangement = 0;
        r.Pnt(m_start);
        r.Pnt(m_end);
        r.U32(flags);
        r.I32(arrangement);
        m_arrangement = static_cast<MoxMagneticArrangementEnum>(arrangement);
        if (flags & kNotInEffect) m_effective = false;
        // Version 1 carries no colour: the line keeps the one it had.
        if (record->version == 2) r.Rgba(m_color);
    }
    status = records.Release();
    if (status != MOX_SUCCESS) return status;
    return corrupt ? MOX_ERR_RECORD_READ : MOX_SUCCESS;
}
