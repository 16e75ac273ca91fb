// Line sets and spatial points of bodies, with their segments and records.
#include "Mox_LineSet.h"

#include <memory>

#include "Mox_CurveIO.h"
#include "Mox_EntityIDs.h"
#include "Mox_EntityLog.h"
#include "Mox_File.h"
#include "Mox_KAFLog.h"
#include "Mox_NameRecord.h"
#include "Mox_Record.h"
#include "Mox_SpacialPointEntity.h"

namespace {
constexpr std::uint32_t kRecordLineSetBase = 63;
// Payload offsets of the line-set base record as written (version 4); the display word and the colour stand
// where they do in every version.
namespace LineSetField {
constexpr std::size_t kLineCount = 0, kDisplay = 4, kColor = 8, kType = 24, kSizeV4 = 36;
// Versions 1 to 3 keep the name at 24 (a text, 64 and 256 units), versions 2 and 3 the type after it.
constexpr std::size_t kNameOld = 24, kTypeV2 = 152, kTypeV3 = 536;
}  // namespace LineSetField
// Payload offsets of the spacial-point record; the name is a counted text.
namespace SpacialPointField {
constexpr std::size_t kId = 0, kDisplay = 4, kType = 8, kColor = 12, kPosition = 28, kName = 40;
}  // namespace SpacialPointField
constexpr std::uint32_t kRecordSpacialPoint = 73;
}  // namespace

Mox_LineSet::Mox_LineSet(Mox_ProtoType* proto) : Mox_Entity(proto) {}

Mox_LineSet::~Mox_LineSet() {
    for (Mox_CurveEntity* c : m_lines) delete c;
    MoxEntityIDs::Withdraw<Mox_LineSet>(m_protoType, m_id, this, &Mox_ProtoIDManager::GetLineSetByID,
                                        &Mox_ProtoIDManager::DelLineSetByID);
}

MOX_STATUS Mox_LineSet::RegisterID(std::uint32_t id) {
    Mox_ProtoIDManager* m = MoxEntityIDs::Manager(m_protoType);
    if (!m) return MOX_FAILURE;
    std::uint32_t settled = id;
    if (m->RegLineSetID(this, settled) != MOX_SUCCESS) return MOX_FAILURE;
    m_id = settled;
    return MOX_SUCCESS;
}

std::uint32_t Mox_LineSet::GetProtoTypeID() const {
    return m_protoType ? m_protoType->GetID() : 0;
}

MOX_STATUS Mox_LineSet::AddLine(Mox_CurveEntity* curve) {
    if (curve) m_lines.push_back(curve);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_LineSet::WriteLineSet(Mox_File* file) {
    if (!file) return MOX_FAILURE;
    if (m_lines.empty()) return MOX_SUCCESS;
    const bool log = MoxLogOn(file, &KAFLog::Body);
    if (log) MoxEntityLog::Line(file, "【LineSet段】输出 LineSet ID：%u", m_id);
    MoxSegmentHead head;
    head.id = m_id;
    head.kind = MoxSegLineSet;
    if (file->WriteSegmentHeadData(head) != MOX_SUCCESS) {
        if (log) MoxEntityLog::Line(file, "%s", "■ERROR：LineSet段-头记录写入失败！");
        return MOX_FAILURE;
    }
    bool failed = false;
    MoxRecordBuilder base(kRecordLineSetBase, 4, LineSetField::kSizeV4);
    if (!base.Ok()) return MOX_FAILURE;
    base.U32At(LineSetField::kLineCount, static_cast<std::uint32_t>(m_lines.size()));
    base.U32At(LineSetField::kDisplay, m_display ? 1u : 0u);
    base.RgbaAt(LineSetField::kColor, m_color);
    base.U32At(LineSetField::kType, static_cast<std::uint32_t>(m_type));
    if (file->WriteSegmentRecordData(head, base.Record()) != MOX_SUCCESS) failed = true;
    if (MoxNameRecord::Write(head, file, m_name) != MOX_SUCCESS) return MOX_FAILURE;
    for (const Mox_CurveEntity* c : m_lines)
        if (Mox_CurveIO::WriteCurve(&head, file, c) != MOX_SUCCESS) failed = true;
    if (file->WriteSegmentFinishData(head) != MOX_SUCCESS) {
        if (log) MoxEntityLog::Line(file, "%s", "■ERROR：LineSet段Finish时失败！");
        return MOX_FAILURE;
    }
    return failed ? MOX_FAILURE : MOX_SUCCESS;
}

MOX_STATUS Mox_LineSet::ReadFile(Mox_File* file, MoxSegmentHead* head) {
    if (!file || !head) return MOX_FAILURE;
    RegisterID(head->id);  // a refusal leaves the set with ID 0
    MoxRecordList records;
    MOX_STATUS st = records.Read(file, *head);
    for (std::size_t i = 0; st == MOX_SUCCESS && i < records.Count(); ++i) {
        const MoxPayloadReader v(records[i]);
        if (!v.Valid()) continue;
        if (v.Type() == MoxNameRecord::kType) {
            MoxNameRecord::Read(records[i], m_name);
        } else if (v.Type() == kRecordLineSetBase && v.Version() >= 1 && v.Version() <= 4) {
            // Display state and colour lie at the same place in every version.
            static const std::uint64_t needed[] = {0, 24, 156, 540, 28};
            if (v.Size() < needed[v.Version()]) {
                st = MOX_ERR_RECORD_READ;
                break;
            }
            m_display = v.U32At(LineSetField::kDisplay) != 0;
            m_color = v.RgbaAt(LineSetField::kColor);
            switch (v.Version()) {
                case 1:
                    m_name = v.TextAt(LineSetField::kNameOld);
                    break;
                case 2:
                    m_name = Mox_Platform::ReadUtf16Field(v.Payload() + LineSetField::kNameOld, 64);
                    m_type = static_cast<MoxLineSetTypeEnum>(v.U32At(LineSetField::kTypeV2));
                    break;
                case 3:
                    m_name = Mox_Platform::ReadUtf16Field(v.Payload() + LineSetField::kNameOld, 256);
                    m_type = static_cast<MoxLineSetTypeEnum>(v.U32At(LineSetField::kTypeV3));
                    break;
                default:
                    m_type = static_cast<MoxLineSetTypeEnum>(v.U32At(LineSetField::kType));
                    break;
            }
        } else if (Mox_CurveIO::IsCurveRecord(v.Type())) {
            Mox_CurveEntity* curve = nullptr;
            st = Mox_CurveIO::ReadCurve(records[i], MoxCurveReadScope::Geometry, curve);
            if (curve) m_lines.push_back(curve);
        }
    }
    const MOX_STATUS finish = records.Release();
    return st != MOX_SUCCESS ? st : finish;
}

// ---- spatial points ----

Mox_SpacialPointEntity::~Mox_SpacialPointEntity() = default;

std::uint32_t Mox_SpacialPointEntity::GetProtoTypeID() const {
    return m_pointProto ? m_pointProto->GetID() : 0;
}

MOX_STATUS Mox_SpacialPointEntity::WriteSpacialPoint(MoxSegmentHead* head, Mox_File* file) const {
    if (!head || !file) return MOX_FAILURE;
    const std::u16string name = Mox_Platform::WStringToUtf16(m_name);
    MoxRecordBuilder r(kRecordSpacialPoint, 1, SpacialPointField::kName + 6 + 2 * (name.size() + 1));
    if (!r.Ok()) return MOX_FAILURE;
    r.U32At(SpacialPointField::kId, m_pointID);
    r.U32At(SpacialPointField::kDisplay, m_display ? 1u : 0u);
    r.U32At(SpacialPointField::kType, static_cast<std::uint32_t>(m_type));
    r.RgbaAt(SpacialPointField::kColor, m_color);
    r.PntAt(SpacialPointField::kPosition, m_position);
    r.CountedTextAt(SpacialPointField::kName, name);
    return file->WriteSegmentRecordData(*head, r.Record()) != MOX_SUCCESS ? MOX_FAILURE : MOX_SUCCESS;
}

MOX_STATUS Mox_SpacialPointEntity::TakeRecord(const MoxControl* record) {
    const MoxPayloadReader v(record);
    if (!v.Valid() || v.Type() != kRecordSpacialPoint || v.Version() != 1) return 1;
    std::wstring name;
    if (v.Size() < SpacialPointField::kName + 4 || !v.CountedTextAt(SpacialPointField::kName, name))
        return MOX_ERR_RECORD_READ;
    m_pointID = v.U32At(SpacialPointField::kId);
    m_display = v.U32At(SpacialPointField::kDisplay) != 0;
    m_type = static_cast<MoxSpacialPointTypeEnum>(v.U32At(SpacialPointField::kType));
    m_color = v.RgbaAt(SpacialPointField::kColor);
    m_position = v.PntAt(SpacialPointField::kPosition);
    m_name = std::move(name);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_SpacialPointEntity::ReadSpacialPoint(Mox_File* file, MoxSegmentHead* head) {
    if (!file || !head) return MOX_FAILURE;
    MoxRecordList records;
    MOX_STATUS st = records.Read(file, *head);
    for (std::size_t i = 0; st == MOX_SUCCESS && i < records.Count(); ++i) {
        const MOX_STATUS taken = TakeRecord(records[i]);
        if (taken < 0) st = taken;
    }
    const MOX_STATUS finish = records.Release();
    return st != MOX_SUCCESS ? st : finish;
}
