#include "Mox_SpecialLine.h"

#include "Mox_CurveEntity.h"
#include "Mox_File.h"
#include "Mox_PMICurves.h"
#include "Mox_Record.h"

namespace {
constexpr std::uint32_t kSpecialLineRecord = 20;
// Payload offsets of the special-line record.
namespace SpecialLineField {
constexpr std::size_t kUsage = 0, kSize = 4;
}  // namespace SpecialLineField
}  // namespace

Mox_SpecialLine::Mox_SpecialLine() = default;

Mox_SpecialLine::~Mox_SpecialLine() {
    MoxPMICurves::DeleteCurves(m_curves);
}

MOX_STATUS Mox_SpecialLine::SetSpecLinUse(MoxSpecLineUsageEnum usage) {
    m_usage = usage;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_SpecialLine::AddCurve(Mox_CurveEntity* curve) {
    if (!curve) return MOX_FAILURE;
    m_curves.push_back(curve);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_SpecialLine::WriteSpecialLine(MoxSegmentHead* head, Mox_File* file) const {
    if (!head || !file) return MOX_FAILURE;
    MoxRecordBuilder rec(kSpecialLineRecord, 1, SpecialLineField::kSize);
    if (!rec.Ok()) return MOX_FAILURE;
    rec.U32At(SpecialLineField::kUsage, m_usage);
    return file->WriteSegmentRecordData(*head, rec.Record()) == MOX_SUCCESS ? MOX_SUCCESS : MOX_FAILURE;
}

MOX_STATUS Mox_SpecialLine::ReadRecord(const MoxControl* record) {
    MoxPayloadReader rec(record);
    if (!rec.Valid() || rec.Type() != kSpecialLineRecord || rec.Version() != 1) return MOX_FAILURE;
    if (!rec.Has(0, SpecialLineField::kSize)) return MOX_ERR_RECORD_READ;
    m_usage = rec.U32At(SpecialLineField::kUsage);
    return MOX_SUCCESS;
}
