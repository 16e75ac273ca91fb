#include "Mox_Extensionline.h"

#include "Mox_CurveEntity.h"
#include "Mox_File.h"
#include "Mox_Record.h"

namespace {
constexpr std::uint32_t kExLineRecord = 13;
// Payload offsets of the extension-line record; version 1 has no display word.
namespace ExLineField {
constexpr std::size_t kType = 0, kDisplay = 4, kSizeV1 = 4, kSizeV2 = 8;
}  // namespace ExLineField
}  // namespace

Mox_Extensionline::Mox_Extensionline() = default;

Mox_Extensionline::~Mox_Extensionline() {
    delete m_curve;
}

MOX_STATUS Mox_Extensionline::SetExLineType(MoxExtensTypeEnum type) {
    m_type = type;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Extensionline::SetCurve(Mox_CurveEntity* curve) {
    if (!curve) return MOX_FAILURE;
    // The line has room for one curve; a replaced one would otherwise be lost unowned.
    if (m_curve != curve) delete m_curve;
    m_curve = curve;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Extensionline::WriteExLine(MoxSegmentHead* head, Mox_File* file) const {
    if (!head || !file) return MOX_FAILURE;
    MoxRecordBuilder rec(kExLineRecord, 2, ExLineField::kSizeV2);
    if (!rec.Ok()) return MOX_FAILURE;
    rec.U32At(ExLineField::kType, m_type);
    rec.U32At(ExLineField::kDisplay, m_display ? 1 : 0);
    return file->WriteSegmentRecordData(*head, rec.Record()) == MOX_SUCCESS ? MOX_SUCCESS : MOX_FAILURE;
}

MOX_STATUS Mox_Extensionline::ReadRecord(const MoxControl* record) {
    MoxPayloadReader rec(record);
    if (!rec.Valid() || rec.Type() != kExLineRecord) return MOX_FAILURE;
    if (rec.Version() != 1 && rec.Version() != 2) return MOX_FAILURE;
    if (!rec.Has(0, rec.Version() == 2 ? ExLineField::kSizeV2 : ExLineField::kSizeV1))
        return MOX_ERR_RECORD_READ;
    m_type = static_cast<MoxExtensTypeEnum>(rec.U32At(ExLineField::kType));
    if (rec.Version() == 2 && (rec.U32At(ExLineField::kDisplay) & 1) == 0) m_display = false;
    return MOX_SUCCESS;
}
