#include "Mox_Feat.h"

#include <memory>
#include <new>

#include "Mox_FeatArrow.h"
#include "Mox_FeatHole.h"
#include "Mox_FeatMagneticLine.h"
#include "Mox_FeatPipe.h"
#include "Mox_FeatSegment.h"
#include "Mox_File.h"
#include "Mox_NodePayload.h"
#include "Mox_ProtoIDManager.h"
#include "Mox_ProtoType.h"
#include "Mox_Record.h"

namespace {

constexpr std::uint32_t kFeatRecord = 71;

// The feature a node carries is stored as segment kind 17.
const bool kFeatRegistered = MoxNodePayloads::Register([] {
    auto handler = MoxNodePayloads::StoredHandler<Mox_Feat>(MoxNodeTypeNone, MoxSegFeature);
    return handler;
}());

// The feature type that a payload segment kind belongs to; 0 for other kinds.
MoxFeatTypeEnum TypeOfPayloadKind(std::uint32_t kind) {
    switch (kind) {
        case MoxSegHole:
            return MoxFeatTypeHole;
        case MoxSegPipeFeature:
            return MoxFeatTypePipe;
        case MoxSegMagneticLine:
            return MoxFeatTypeMagneticLine;
        case MoxSegLineArrow:
        case MoxSegCircularArrow:
        case MoxSegRightAngleArrow:
            return MoxFeatTypeArrow;
        default:
            return MoxFeatTypeNone;
    }
}

// A new payload of the segment's class, read from the segment whose head was just read.
MOX_STATUS ReadPayloadObject(Mox_File* file, MoxSegmentHead& head, std::unique_ptr<Mox_Entity>& out) {
    switch (head.kind) {
        case MoxSegHole: {
            auto hole = std::make_unique<Mox_Feat_Hole>();
            const MOX_STATUS status = hole->ReadFile(file, &head);
            out = std::move(hole);
            return status;
        }
        case MoxSegPipeFeature: {
            auto pipe = std::make_unique<Mox_Feat_Pipe>();
            const MOX_STATUS status = pipe->ReadFile(file, &head);
            out = std::move(pipe);
            return status;
        }
        case MoxSegMagneticLine: {
            auto line = std::make_unique<Mox_Feat_MagneticLine>();
            const MOX_STATUS status = line->ReadFile(file, &head);
            out = std::move(line);
            return status;
        }
        case MoxSegLineArrow: {
            auto arrow = std::make_unique<Mox_Feat_LineArrow>();
            const MOX_STATUS status = arrow->ReadFile(file, &head);
            out = std::move(arrow);
            return status;
        }
        case MoxSegCircularArrow: {
            auto arrow = std::make_unique<Mox_Feat_CircularArrow>();
            const MOX_STATUS status = arrow->ReadFile(file, &head);
            out = std::move(arrow);
            return status;
        }
        case MoxSegRightAngleArrow: {
            auto arrow = std::make_unique<Mox_Feat_RightAngleArrow>();
            const MOX_STATUS status = arrow->ReadFile(file, &head);
            out = std::move(arrow);
            return status;
        }
        default:
            return MOX_FAILURE;
    }
}

// The arrow's own writer, chosen by its type; an arrow whose type does not name its class
// writes nothing.
MOX_STATUS WriteArrow(const Mox_Feat_Arrow* arrow, Mox_File* file) {
    switch (arrow->GetType()) {
        case MoxArrowLine:
            if (auto* a = dynamic_cast<const Mox_Feat_LineArrow*>(arrow)) return a->WriteFile(file);
            break;
        case MoxArrowCircular:
            if (auto* a = dynamic_cast<const Mox_Feat_CircularArrow*>(arrow)) return a->WriteFile(file);
            break;
        case MoxArrowRightAngle:
            if (auto* a = dynamic_cast<const Mox_Feat_RightAngleArrow*>(arrow)) return a->WriteFile(file);
            break;
    }
    return MOX_SUCCESS;
}

}  // namespace

Mox_Feat::Mox_Feat(Mox_ProtoType* protoType) : Mox_Entity(protoType) {}

Mox_Feat::~Mox_Feat() {
    delete m_payload;
    m_payload = nullptr;
    if (m_id != 0 && m_protoType && m_protoType->GetProtoIDManager()) {
        // Only withdraw an ID that is this feature's own registration.
        Mox_ProtoIDManager* ids = m_protoType->GetProtoIDManager();
        Mox_Feat* registered = nullptr;
        if (ids->GetFeatByID(m_id, registered) == MOX_SUCCESS && registered == this) ids->DelFeatByID(m_id);
    }
}

MOX_STATUS Mox_Feat::SetFeatType(MoxFeatTypeEnum type) {
    m_featType = type;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat::SetFeatName(const std::wstring& name) {
    m_name = name;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat::SetActiveed(bool active) {
    m_active = active;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Feat::RegisterID(std::uint32_t id) {
    if (!m_protoType || !m_protoType->GetProtoIDManager()) return MOX_FAILURE;
    std::uint32_t chosen = id;
    if (m_protoType->GetProtoIDManager()->RegFeatID(this, chosen) != MOX_SUCCESS) return MOX_FAILURE;
    m_id = chosen;
    return MOX_SUCCESS;
}

Mox_Feat_Pipe* Mox_Feat::GetFeatPipe() const {
    return m_featType == MoxFeatTypePipe ? dynamic_cast<Mox_Feat_Pipe*>(m_payload) : nullptr;
}

Mox_Feat_MagneticLine* Mox_Feat::GetMagneticLine() const {
    return m_featType == MoxFeatTypeMagneticLine ? dynamic_cast<Mox_Feat_MagneticLine*>(m_payload) : nullptr;
}

Mox_Feat_Arrow* Mox_Feat::GetArrow() const {
    return m_featType == MoxFeatTypeArrow ? dynamic_cast<Mox_Feat_Arrow*>(m_payload) : nullptr;
}

void Mox_Feat::ReplacePayload(Mox_Entity* payload) {
    if (m_payload != payload) delete m_payload;
    m_payload = payload;
}

MOX_STATUS Mox_Feat::SetFeatPipe(Mox_Feat_Pipe* pipe) {
    if (m_featType != MoxFeatTypePipe) return MOX_FAILURE;
    ReplacePayload(pipe);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Feat::SetMagneticLine(Mox_Feat_MagneticLine* line) {
    if (m_featType != MoxFeatTypeMagneticLine) return MOX_FAILURE;
    ReplacePayload(line);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Feat::SetArrow(Mox_Feat_Arrow* arrow) {
    if (m_featType != MoxFeatTypeArrow) return MOX_FAILURE;
    ReplacePayload(arrow);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Feat::WritePayload(Mox_File* file) const {
    if (!m_payload) return MOX_SUCCESS;
    switch (m_featType) {
        case MoxFeatTypeHole:
            if (auto* hole = dynamic_cast<const Mox_Feat_Hole*>(m_payload)) return hole->WriteFile(file);
            break;
        case MoxFeatTypePipe:
            if (auto* pipe = dynamic_cast<const Mox_Feat_Pipe*>(m_payload)) return pipe->WriteFile(file);
            break;
        case MoxFeatTypeMagneticLine:
            if (auto* line = dynamic_cast<const Mox_Feat_MagneticLine*>(m_payload))
                return line->WriteFile(file);
            break;
        case MoxFeatTypeArrow:
            if (auto* arrow = dynamic_cast<const Mox_Feat_Arrow*>(m_payload)) return WriteArrow(arrow, file);
            break;
        default:
            break;
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Feat::WriteFile(Mox_File* file) const {
    if (!file) return MOX_FAILURE;
    MoxSegmentHead head;
    if (MoxFeatSegment::Begin(file, head, MoxSegFeature, m_id) != MOX_SUCCESS) return MOX_FAILURE;
    const std::uint64_t bytes = 8 + MoxCountedTextBytes(m_name);
    if (bytes > UINT32_MAX) return MOX_FAILURE;
    MoxRecordPtr record = MoxMakeRecord(kFeatRecord, static_cast<std::uint32_t>(bytes), 2);
    if (!record) return MOX_FAILURE;
    MoxPayloadWriter w(record.get());
    w.I32(m_featType);
    w.U32(m_active ? 1 : 0);
    w.CountedText(m_name);
    if (!w.Ok() || MoxFeatSegment::Record(file, head, record) != MOX_SUCCESS) return MOX_FAILURE;
    if (MoxFeatSegment::Finish(file, head) != MOX_SUCCESS) return MOX_FAILURE;
    if (WritePayload(file) != MOX_SUCCESS) return MOX_FAILURE;
    return MoxFeatSegment::End(file, MoxSegEndFeature, m_id);
}

MOX_STATUS Mox_Feat::ReadPayload(Mox_File* file, MoxSegmentHead& head) {
    std::unique_ptr<Mox_Entity> payload;
    if (ReadPayloadObject(file, head, payload) != MOX_SUCCESS) return MOX_FAILURE;
    // Only a payload of the class the type names is kept, so that the typed getters and
    // the writer never take it for another class.
    if (TypeOfPayloadKind(head.kind) == m_featType) ReplacePayload(payload.release());
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Feat::ReadFile(Mox_File* file, MoxSegmentHead* head) {
    if (!file || !head) return MOX_FAILURE;
    MoxRecordList records;
    MOX_STATUS status = records.Read(file, *head);
    if (status != MOX_SUCCESS) return status;
    RegisterID(head->id);  // a taken ID leaves the feature with 0; reading goes on
    bool corrupt = false;
    for (std::size_t i = 0; i < records.Count(); ++i) {
        const MoxControl* record = records[i];
        if (!record || record->type != kFeatRecord || (record->version != 1 && record->version != 2))
            continue;
        MoxPayloadReader r(record);
        std::int32_t type = 0;
        std::uint32_t active = 0;
        std::wstring name;
        bool ok = r.I32(type) && r.U32(active);
        if (ok && record->version == 1)
            ok = r.Utf16Field(r.Remaining() / 2, name);
        else if (ok)
            ok = r.CountedText(name, false);
        if (!ok) {
            corrupt = true;
            continue;
        }
        m_featType = static_cast<MoxFeatTypeEnum>(type);
        m_active = active != 0;
        m_name = name;
    }
    status = records.Release();
    if (status != MOX_SUCCESS) return status;
    if (corrupt) return MOX_ERR_RECORD_READ;
    for (;;) {
        MoxSegmentHead next;
        status = file->ReadSegmentHeadData(next);
        if (status != MOX_SUCCESS) return status;
        if (next.kind == MoxSegEndFeature) return MOX_SUCCESS;
        if (TypeOfPayloadKind(next.kind) != MoxFeatTypeNone) {
            if (ReadPayload(file, next) != MOX_SUCCESS) return MOX_FAILURE;
            continue;
        }
        status = file->SkipSegmentData(next);
        if (status != MOX_SUCCESS) return status;
    }
}
