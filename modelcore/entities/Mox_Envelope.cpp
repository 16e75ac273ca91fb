#include "Mox_Envelope.h"

#include "Mox_File.h"
#include "Mox_Record.h"

namespace {
constexpr std::uint32_t kEnvelopeRecord = 118;
// Payload offsets of the envelope record: a head of 40 bytes, then anchors of 16 bytes (type, point).
namespace EnvelopeField {
constexpr std::size_t kHasFrame = 0, kBackground = 4, kFrameColor = 20, kAnchorCount = 36, kAnchors = 40,
                      kAnchorBytes = 16, kAnchorPoint = 4;
}  // namespace EnvelopeField
}  // namespace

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
    MoxRecordBuilder rec(kEnvelopeRecord, 1,
                         EnvelopeField::kAnchorBytes * m_anchors.size() + EnvelopeField::kAnchors);
    if (!rec.Ok()) return MOX_FAILURE;
    rec.U32At(EnvelopeField::kHasFrame, m_hasFrame ? 1 : 0);
    rec.RgbaAt(EnvelopeField::kBackground, m_background);
    rec.RgbaAt(EnvelopeField::kFrameColor, m_frameColor);
    rec.U32At(EnvelopeField::kAnchorCount, static_cast<std::uint32_t>(m_anchors.size()));
    std::size_t at = EnvelopeField::kAnchors;
    for (const auto& anchor : m_anchors) {
        rec.U32At(at, anchor.first);
        rec.PntAt(at + EnvelopeField::kAnchorPoint, anchor.second);
        at += EnvelopeField::kAnchorBytes;
    }
    return file->WriteSegmentRecordData(*head, rec.Record()) == MOX_SUCCESS ? MOX_SUCCESS : MOX_FAILURE;
}

MOX_STATUS Mox_Envelope::ReadRecord(const MoxControl* record) {
    MoxPayloadReader rec(record);
    if (!rec.Valid() || rec.Type() != kEnvelopeRecord || rec.Version() != 1) return MOX_FAILURE;
    if (!rec.Has(0, EnvelopeField::kAnchors)) return MOX_ERR_RECORD_READ;
    const std::uint64_t count = rec.U32At(EnvelopeField::kAnchorCount);
    // The point count comes from the file: all of its points must lie within the record.
    if (!rec.Has(EnvelopeField::kAnchors, count * EnvelopeField::kAnchorBytes)) return MOX_ERR_RECORD_READ;
    m_hasFrame = (rec.U32At(EnvelopeField::kHasFrame) & 1) != 0;
    m_background = rec.RgbaAt(EnvelopeField::kBackground);
    m_frameColor = rec.RgbaAt(EnvelopeField::kFrameColor);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::size_t at =
            static_cast<std::size_t>(EnvelopeField::kAnchors + EnvelopeField::kAnchorBytes * i);
        SetAnchorPoint(static_cast<MoxAnchorTypeEnum>(rec.U32At(at)),
                       rec.PntAt(at + EnvelopeField::kAnchorPoint));
    }
    return MOX_SUCCESS;
}
