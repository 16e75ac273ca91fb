#include "Mox_Envelope.h"

#include "Mox_File.h"
#include "Mox_Record.h"

namespace {
constexpr std::uint32_t kEnvelopeRecord = 118;
}

Mox_Envelope::Mox_Envelope() = default;
Mox_Envelope::~Mox_Envelope() = default;

MOX_STATUS Mox_Envelope::SetBackgroundColor(MOX_RGBA32 color) {
    m_background = color;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Envelope::SetFrameColor(MOX_RGBA32 color) {
    m_frameColor = color;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Envelope::SetFrameFlag(bool drawn) {
    m_hasFrame = drawn;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Envelope::SetAnchorPoint(MoxAnchorTypeEnum type, const MOX_PNT32& point) {
    if (type == MoxAnchorNotStored) return MOX_FAILURE;
    m_anchors[type] = point;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Envelope::GetAnchorPointByType(MoxAnchorTypeEnum type, MOX_PNT32& point) const {
    auto it = m_anchors.find(type);
    if (it == m_anchors.end()) return MOX_ERR_NO_ANCHOR;
    point = it->second;
    return MOX_SUCCESS;
}

std::vector<MoxAnchorTypeEnum> Mox_Envelope::GetAllAnchorTypes() const {
    std::vector<MoxAnchorTypeEnum> types;
    for (const auto& anchor : m_anchors) types.push_back(static_cast<MoxAnchorTypeEnum>(anchor.first));
    return types;
}

MOX_STATUS Mox_Envelope::WriteFile(MoxSegmentHead* head, Mox_File* file) const {
    if (!head || !file) return MOX_FAILURE;
    MoxRecordBuilder rec(kEnvelopeRecord, 1, 16 * m_anchors.size() + 40);
    if (!rec.Ok()) return MOX_FAILURE;
    rec.U32At(0, m_hasFrame ? 1 : 0);
    rec.RgbaAt(4, m_background);
    rec.RgbaAt(20, m_frameColor);
    rec.U32At(36, static_cast<std::uint32_t>(m_anchors.size()));
    std::size_t at = 40;
    for (const auto& anchor : m_anchors) {
        rec.U32At(at, anchor.first);
        rec.PntAt(at + 4, anchor.second);
        at += 16;
    }
    return file->WriteSegmentRecordData(*head, rec.Record()) == MOX_SUCCESS ? MOX_SUCCESS : MOX_FAILURE;
}

MOX_STATUS Mox_Envelope::ReadRecord(const MoxControl* record) {
    MoxPayloadReader rec(record);
    if (!rec.Valid() || rec.Type() != kEnvelopeRecord || rec.Version() != 1) return MOX_FAILURE;
    if (!rec.Has(0, 40)) return MOX_ERR_RECORD_READ;
    const std::uint64_t count = rec.U32At(36);
    // The point count comes from the file: all of its points must lie within the record.
    if (!rec.Has(40, count * 16)) return MOX_ERR_RECORD_READ;
    m_hasFrame = (rec.U32At(0) & 1) != 0;
    m_background = rec.RgbaAt(4);
    m_frameColor = rec.RgbaAt(20);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::size_t at = static_cast<std::size_t>(40 + 16 * i);
        SetAnchorPoint(static_cast<MoxAnchorTypeEnum>(rec.U32At(at)), rec.PntAt(at + 4));
    }
    return MOX_SUCCESS;
}
