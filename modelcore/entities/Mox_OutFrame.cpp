#include "Mox_OutFrame.h"

#include "Mox_CurveEntity.h"
#include "Mox_EntityLog.h"
#include "Mox_File.h"
#include "Mox_KAFLog.h"
#include "Mox_PMICurves.h"
#include "Mox_Record.h"

namespace {
constexpr std::uint32_t kFrameRecord = 18;
// Payload offsets of the frame record; the reader needs the fields its version knows.
namespace FrameField {
constexpr std::size_t kFrameType = 0, kDefineType = 4, kCurveCount = 8, kSizeV1 = 4, kSizeV2 = 8,
                      kSizeWritten = 12;
}  // namespace FrameField
}  // namespace

Mox_OutFrame::Mox_OutFrame() = default;

Mox_OutFrame::~Mox_OutFrame() {
    MoxPMICurves::DeleteCurves(m_curves);
}

MOX_STATUS Mox_OutFrame::SetFrameType(MoxOutFrameUsageEnum type) {
    m_frameType = type;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_OutFrame::SetDefineType(MoxOutFrameDefEnum type) {
    m_defineType = type;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_OutFrame::SetFrameData(Mox_CurveEntity* curve) {
    if (!curve) return MOX_FAILURE;
    m_curves.push_back(curve);
    return MOX_SUCCESS;
}

Mox_CurveEntity* Mox_OutFrame::GetCurveByIndex(std::size_t index) const {
    return index < m_curves.size() ? m_curves[index] : nullptr;
}

MOX_STATUS Mox_OutFrame::WriteFrame(MoxSegmentHead* head, Mox_File* file) const {
    if (!head || !file) return MOX_FAILURE;
    MoxRecordBuilder rec(kFrameRecord, 2, FrameField::kSizeWritten);
    if (!rec.Ok()) return MOX_FAILURE;
    rec.U32At(FrameField::kFrameType, m_frameType);
    rec.U32At(FrameField::kDefineType, m_defineType);
    rec.U32At(FrameField::kCurveCount, static_cast<std::uint32_t>(m_curves.size()));
    if (file->WriteSegmentRecordData(*head, rec.Record()) != MOX_SUCCESS) {
        if (MoxLogOn(file, &KAFLog::PMIAndView)) MoxEntityLog::Line(file, "■ERROR：OutFrame记录写入失败！");
        return MOX_FAILURE;
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_OutFrame::ReadRecord(const MoxControl* record) {
    MoxPayloadReader rec(record);
    if (!rec.Valid() || rec.Type() != kFrameRecord) return MOX_FAILURE;
    if (rec.Version() != 1 && rec.Version() != 2) return MOX_FAILURE;
    if (!rec.Has(0, rec.Version() == 2 ? FrameField::kSizeV2 : FrameField::kSizeV1))
        return MOX_ERR_RECORD_READ;
    m_frameType = rec.U32At(FrameField::kFrameType);
    if (rec.Version() == 2)
        m_defineType = static_cast<MoxOutFrameDefEnum>(rec.U32At(FrameField::kDefineType));
    return MOX_SUCCESS;
}
