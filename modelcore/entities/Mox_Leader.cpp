#include "Mox_Leader.h"

#include "Mox_CurveEntity.h"
#include "Mox_File.h"
#include "Mox_PMICurves.h"
#include "Mox_Record.h"

namespace {
constexpr std::uint32_t kLeaderRecord = 12;
// Payload offsets of the leader record; version 1 ends before the stub flag.
namespace LeaderField {
constexpr std::size_t kLeaderType = 0, kTermType = 4, kTermWidth = 8, kTermHeight = 12, kTermPoint = 16,
                      kTermDirection = 28, kStubDelta = 40, kSizeV1 = 40, kSizeV2 = 44;
}  // namespace LeaderField
}  // namespace

Mox_Leader::Mox_Leader() = default;

Mox_Leader::~Mox_Leader() {
    MoxPMICurves::DeleteCurves(m_curves);
}

MOX_STATUS Mox_Leader::SetLeaderType(MoxLeaderTypeEnum type) {
    m_leaderType = type;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Leader::SetColor(MOX_RGBA32 color) {
    m_color = color;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Leader::SetTerminator(MoxTermTypeEnum type, float width, float height, const MOX_PNT32& point,
                                     const MOX_DIR32& direction) {
    m_termType = type;
    m_termWidth = width;
    m_termHeight = height;
    m_termPoint = point;
    m_termDirection = direction;
    return MOX_SUCCESS;
}

void Mox_Leader::GetTerminator(MoxTermTypeEnum& type, float& width, float& height, MOX_PNT32& point,
                               MOX_DIR32& direction) const {
    type = m_termType;
    width = m_termWidth;
    height = m_termHeight;
    point = m_termPoint;
    direction = m_termDirection;
}

MOX_STATUS Mox_Leader::SetStubDelta(bool stub) {
    m_stubDelta = stub;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Leader::AddCurve(Mox_CurveEntity* curve) {
    if (!curve) return MOX_FAILURE;
    m_curves.push_back(curve);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Leader::SetCurve(Mox_CurveEntity* curve) {
    return AddCurve(curve);
}

MOX_STATUS Mox_Leader::WriteLeader(MoxSegmentHead* head, Mox_File* file) const {
    if (!head || !file) return MOX_FAILURE;
    MoxRecordBuilder rec(kLeaderRecord, 2, LeaderField::kSizeV2);
    if (!rec.Ok()) return MOX_FAILURE;
    rec.U32At(LeaderField::kLeaderType, m_leaderType);
    rec.U32At(LeaderField::kTermType, m_termType);
    rec.F32At(LeaderField::kTermWidth, m_termWidth);
    rec.F32At(LeaderField::kTermHeight, m_termHeight);
    rec.PntAt(LeaderField::kTermPoint, m_termPoint);
    rec.DirAt(LeaderField::kTermDirection, m_termDirection);
    rec.U32At(LeaderField::kStubDelta, m_stubDelta ? 1 : 0);
    return file->WriteSegmentRecordData(*head, rec.Record()) == MOX_SUCCESS ? MOX_SUCCESS : MOX_FAILURE;
}

MOX_STATUS Mox_Leader::ReadRecord(const MoxControl* record) {
    MoxPayloadReader rec(record);
    if (!rec.Valid() || rec.Type() != kLeaderRecord) return MOX_FAILURE;
    if (rec.Version() != 1 && rec.Version() != 2) return MOX_FAILURE;
    if (!rec.Has(0, rec.Version() == 2 ? LeaderField::kSizeV2 : LeaderField::kSizeV1))
        return MOX_ERR_RECORD_READ;
    m_leaderType = static_cast<MoxLeaderTypeEnum>(rec.U32At(LeaderField::kLeaderType));
    m_termType = rec.U32At(LeaderField::kTermType);
    m_termWidth = rec.F32At(LeaderField::kTermWidth);
    m_termHeight = rec.F32At(LeaderField::kTermHeight);
    m_termPoint = rec.PntAt(LeaderField::kTermPoint);
    m_termDirection = rec.DirAt(LeaderField::kTermDirection);
    if (rec.Version() == 2 && rec.U32At(LeaderField::kStubDelta) != 0) m_stubDelta = true;
    return MOX_SUCCESS;
}
