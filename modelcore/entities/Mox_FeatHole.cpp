#include "Mox_FeatHole.h"

#include <memory>

#include "Mox_EntityLog.h"
#include "Mox_FeatSegment.h"
#include "Mox_File.h"
#include "Mox_KAFLog.h"
#include "Mox_NodeConnector.h"
#include "Mox_Record.h"

namespace {

constexpr std::uint32_t kHoleRecord = 113;
constexpr std::uint32_t kHoleBytes = 116;
constexpr std::uint32_t kAxisRecord = 111;
constexpr std::uint32_t kAxisBytes = 24;
constexpr std::uint32_t kThreadRecord = 112;
constexpr std::uint32_t kThreadBytes = 68;
constexpr std::uint32_t kLimitRecord = 114;
constexpr std::uint32_t kLimitBytes = 12;

// Tolerance bits of record 113, in the order of the hole's six quantities.
constexpr std::uint32_t kHoleTolBits[6] = {1u << 0, 1u << 4, 1u << 12, 1u << 24, 1u << 16, 1u << 20};
// Tolerance bits of record 112: depth, diameter, pitch; then right-handed.
constexpr std::uint32_t kThreadTolBits[3] = {1u << 0, 1u << 4, 1u << 8};
constexpr std::uint32_t kRightThreaded = 1u << 12;

void LogBody(Mox_File* file, const char* line) {
    if (MoxLogOn(file, &KAFLog::Body)) MoxEntityLog::Line(file, "%s", line);
}

// A skipped segment inside a hole group that cannot be read counts as an unreadable segment.
MOX_STATUS SkipNested(Mox_File* file, MoxSegmentHead& head) {
    const MOX_STATUS status = file->SkipSegmentData(head);
    if (status == MOX_SUCCESS || status == MOX_ERR_NO_MEMORY) return status;
    return MOX_ERR_SEGMENT_HEAD;
}

// A known record whose payload is shorter than its layout.
bool IsShort(const MoxControl* record, std::uint32_t bytes) {
    return record->length < bytes;
}

// Reads the segments after a thread's or limit's own segment up to its END: connectors are
// handed to keep (which takes ownership), anything else is passed over.
template <typename Keep>
MOX_STATUS ReadConnectorsUntil(Mox_File* file, std::uint32_t endKind, Keep keep) {
    for (;;) {
        MoxSegmentHead next;
        if (file->ReadSegmentHeadData(next) != MOX_SUCCESS) return MOX_ERR_SEGMENT_HEAD;
        if (next.kind == endKind) return MOX_SUCCESS;
        MOX_STATUS status;
        if (next.kind == MoxSegNodeConnector) {
            auto connector = std::make_unique<Mox_NodeConnector>(nullptr);
            status = connector->ReadFile(file, &next);
            if (status != MOX_SUCCESS) return status;
            keep(connector.release());
            continue;
        }
        status = SkipNested(file, next);
        if (status != MOX_SUCCESS) return status;
    }
}

}  // namespace

// ---- Mox_Feat_Axis ----

MOX_STATUS Mox_Feat_Axis::SetDirection(const MOX_DIR32& direction) {
    m_direction = direction;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Axis::SetOrigin(const MOX_PNT32& origin) {
    m_origin = origin;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Feat_Axis::WriteFeatAxis(Mox_File* file, MoxSegmentHead* head) const {
    if (!file || !head) return MOX_FAILURE;
    MoxRecordPtr record = MoxMakeRecord(kAxisRecord, kAxisBytes, 1);
    if (!record) return MOX_FAILURE;
    MoxPayloadWriter w(record.get());
    w.Dir(m_direction);
    w.Pnt(m_origin);
    if (!w.Ok()) return MOX_FAILURE;
    return MoxFeatSegment::Record(file, *head, record);
}

// ---- Mox_FeatInnerThread ----

Mox_FeatInnerThread::Mox_FeatInnerThread() = default;
Mox_FeatInnerThread::~Mox_FeatInnerThread() {
    delete m_reference;
}

MOX_STATUS Mox_FeatInnerThread::SetThreadType(MoxThreadTypeEnum type) {
    m_threadType = type;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_FeatInnerThread::SetThreadLimitType(MoxThreadLimitTypeEnum type) {
    m_limitType = type;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_FeatInnerThread::SetRightThreaded(bool right) {
    m_rightThreaded = right;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_FeatInnerThread::SetDepth(double depth) {
    m_depth.value = depth;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_FeatInnerThread::SetDepthHasTol(bool has) {
    m_depth.hasTolerance = has;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_FeatInnerThread::SetDepthTol(double tolerance) {
    m_depth.tolerance = tolerance;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_FeatInnerThread::SetDiameter(double diameter) {
    m_diameter.value = diameter;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_FeatInnerThread::SetDiameterHasTol(bool has) {
    m_diameter.hasTolerance = has;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_FeatInnerThread::SetPitch(double pitch) {
    m_pitch.value = pitch;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_FeatInnerThread::SetPitchHasTol(bool has) {
    m_pitch.hasTolerance = has;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_FeatInnerThread::SetPitchTol(double tolerance) {
    m_pitch.tolerance = tolerance;
    return MOX_SUCCESS;
}

void Mox_FeatInnerThread::ReplaceReference(Mox_NodeConnector* reference) {
    if (m_reference != reference) delete m_reference;
    m_reference = reference;
}

MOX_STATUS Mox_FeatInnerThread::SetThreadLimitReference(Mox_NodeConnector* reference) {
    ReplaceReference(m_limitType == MoxThreadLimitToReference ? reference : nullptr);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_FeatInnerThread::WriteFile(Mox_File* file) const {
    if (!file) return MOX_FAILURE;
    MoxSegmentHead head;
    if (MoxFeatSegment::Begin(file, head, MoxSegHoleThread, 0) != MOX_SUCCESS) return MOX_FAILURE;
    MoxRecordPtr record = MoxMakeRecord(kThreadRecord, kThreadBytes, 1);
    const MoxTolerancedValue* values[3] = {&m_depth, &m_diameter, &m_pitch};
    std::uint32_t flags = m_rightThreaded ? kRightThreaded : 0;
    for (int i = 0; i < 3; ++i)
        if (values[i]->hasTolerance) flags |= kThreadTolBits[i];
    bool ok = record != nullptr;
    if (ok) {
        MoxPayloadWriter w(record.get());
        w.I32(m_limitType);
        w.I32(m_threadType);
        w.Zeros(4);
        for (const MoxTolerancedValue* v : values) w.F64(v->value);
        w.U32(flags);
        w.Zeros(4);
        for (const MoxTolerancedValue* v : values) w.F64(v->tolerance);
        ok = w.Ok() && MoxFeatSegment::Record(file, head, record) == MOX_SUCCESS;
    }
    if (!ok) {
        LogBody(file, "■ERROR：螺纹特征记录写入失败！");
        return MOX_FAILURE;
    }
    if (MoxFeatSegment::Finish(file, head) != MOX_SUCCESS) return MOX_FAILURE;
    if (m_reference && m_reference->WriteFile(file) != MOX_SUCCESS) return MOX_FAILURE;
    return MoxFeatSegment::End(file, MoxSegEndHoleThread, 0);
}

MOX_STATUS Mox_FeatInnerThread::ReadFile(Mox_File* file, MoxSegmentHead* head) {
    if (!file || !head) return MOX_FAILURE;
    MoxRecordList records;
    MOX_STATUS status = records.Read(file, *head);
    if (status != MOX_SUCCESS) return status;
    bool corrupt = false;
    for (std::size_t i = 0; i < records.Count(); ++i) {
        const MoxControl* record = records[i];
        if (!record || record->type != kThreadRecord || record->version != 1) continue;
        if (IsShort(record, kThreadBytes)) {
            corrupt = true;
            continue;
        }
        MoxPayloadReader r(record);
        std::int32_t limitType = 0;
        double values[3] = {0, 0, 0};
        double tolerances[3] = {0, 0, 0};
        std::uint32_t flags = 0;
        r.I32(limitType);
        r.I32(m_threadType);
        r.Skip(4);
        for (double& v : values) r.F64(v);
        r.U32(flags);
        r.Skip(4);
        for (double& t : tolerances) r.F64(t);
        m_limitType = static_cast<MoxThreadLimitTypeEnum>(limitType);
        MoxTolerancedValue* targets[3] = {&m_depth, &m_diameter, &m_pitch};
        for (int k = 0; k < 3; ++k) {
            targets[k]->value = values[k];
            if (flags & kThreadTolBits[k]) {
                targets[k]->hasTolerance = true;
                targets[k]->tolerance = tolerances[k];
            }
        }
        m_rightThreaded = (flags & kRightThreaded) != 0;
    }
    if (records.Release() != MOX_SUCCESS) return MOX_ERR_SEGMENT_HEAD;
    if (corrupt) return MOX_ERR_RECORD_READ;
    // Whatever the limit type: what the file holds is kept.
    return ReadConnectorsUntil(file, MoxSegEndHoleThread,
                               [this](Mox_NodeConnector* connector) { ReplaceReference(connector); });
}

// ---- Mox_FeatLimit ----

Mox_FeatLimit::Mox_FeatLimit() = default;
Mox_FeatLimit::~Mox_FeatLimit() {
    delete m_reference;
}

MOX_STATUS Mox_FeatLimit::SetType(MoxLimitTypeEnum type) {
    m_type = type;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_FeatLimit::SetValue(double value) {
    m_value = value;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_FeatLimit::SetReferenceObject(Mox_NodeConnector* reference) {
    if (m_reference != reference) delete m_reference;
    m_reference = reference;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_FeatLimit::WriteFile(Mox_File* file) const {
    if (!file) return MOX_FAILURE;
    MoxSegmentHead head;
    if (MoxFeatSegment::Begin(file, head, MoxSegHoleLimit, 0) != MOX_SUCCESS) return MOX_FAILURE;
    MoxRecordPtr record = MoxMakeRecord(kLimitRecord, kLimitBytes, 1);
    bool ok = record != nullptr;
    if (ok) {
        MoxPayloadWriter w(record.get());
        w.I32(m_type);
        w.F64(m_value);
        ok = w.Ok() && MoxFeatSegment::Record(file, head, record) == MOX_SUCCESS;
    }
    if (!ok) {
        LogBody(file, "■ERROR：Limit特征记录写入失败！");
        return MOX_FAILURE;
    }
    if (MoxFeatSegment::Finish(file, head) != MOX_SUCCESS) return MOX_FAILURE;
    if (m_reference && m_reference->WriteFile(file) != MOX_SUCCESS) return MOX_FAILURE;
    if (MoxFeatSegment::End(file, MoxSegEndHoleLimit, 0) != MOX_SUCCESS) {
        LogBody(file, "■ERROR：Limit特征-END段写入失败！");
        return MOX_FAILURE;
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_FeatLimit::ReadFile(Mox_File* file, MoxSegmentHead* head) {
    if (!file || !head) return MOX_FAILURE;
    MoxRecordList records;
    MOX_STATUS status = records.Read(file, *head);
    if (status != MOX_SUCCESS) return status;
    bool corrupt = false;
    for (std::size_t i = 0; i < records.Count(); ++i) {
        const MoxControl* record = records[i];
        if (!record || record->type != kLimitRecord || record->version != 1) continue;
        if (IsShort(record, kLimitBytes)) {
            corrupt = true;
            continue;
        }
        MoxPayloadReader r(record);
        r.I32(m_type);
        r.F64(m_value);
    }
    if (records.Release() != MOX_SUCCESS) return MOX_ERR_SEGMENT_HEAD;
    if (corrupt) return MOX_ERR_RECORD_READ;
    return ReadConnectorsUntil(file, MoxSegEndHoleLimit,
                               [this](Mox_NodeConnector* connector) { SetReferenceObject(connector); });
}

// ---- Mox_Feat_Hole ----

Mox_Feat_Hole::Mox_Feat_Hole() = default;

Mox_Feat_Hole::~Mox_Feat_Hole() {
    delete m_axis;
    delete m_thread;
    delete m_limit;
}

MOX_STATUS Mox_Feat_Hole::SetType(MoxHoleTypeEnum type) {
    m_holeType = type;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Hole::SetAnchorType(MoxHoleAnchorTypeEnum type) {
    m_anchorType = type;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Hole::SetBottomType(MoxHoleBottomTypeEnum type) {
    m_bottomType = type;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Feat_Hole::SetFeatAxis(Mox_Feat_Axis* axis) {
    if (m_axis != axis) delete m_axis;
    m_axis = axis;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Feat_Hole::SetInnerThread(Mox_FeatInnerThread* thread) {
    if (m_thread != thread) delete m_thread;
    m_thread = thread;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Feat_Hole::SetFeatLimit(Mox_FeatLimit* limit) {
    if (m_limit != limit) delete m_limit;
    m_limit = limit;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Feat_Hole::SetDepth(double v) {
    m_depth.value = v;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Hole::SetDepthHasTol(bool has) {
    m_depth.hasTolerance = has;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Hole::SetDepthWithTol(double t) {
    m_depth.tolerance = t;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Hole::SetDiameter(double v) {
    m_diameter.value = v;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Hole::SetDiameterHasTol(bool has) {
    m_diameter.hasTolerance = has;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Hole::SetDiameterWithTol(double t) {
    m_diameter.tolerance = t;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Hole::SetBottomAngle(double v) {
    m_bottomAngle.value = v;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Hole::SetBottomAngleHasTol(bool has) {
    m_bottomAngle.hasTolerance = has;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Hole::SetBottomAngleTol(double t) {
    m_bottomAngle.tolerance = t;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Hole::SetCounterAngle(double v) {
    m_counterAngle.value = v;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Hole::SetCounterAngleHasTol(bool has) {
    m_counterAngle.hasTolerance = has;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Hole::SetCounterAngleTol(double t) {
    m_counterAngle.tolerance = t;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Hole::SetCounterDepth(double v) {
    m_counterDepth.value = v;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Hole::SetCounterDepthHasTol(bool has) {
    m_counterDepth.hasTolerance = has;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Hole::SetCounterDepthTol(double t) {
    m_counterDepth.tolerance = t;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Hole::SetCounterDiameter(double v) {
    m_counterDiameter.value = v;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Hole::SetCounterDiameterHasTol(bool has) {
    m_counterDiameter.hasTolerance = has;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Hole::SetCounterDiameterTol(double t) {
    m_counterDiameter.tolerance = t;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Feat_Hole::WriteFile(Mox_File* file) const {
    if (!file) return MOX_FAILURE;
    MoxSegmentHead head;
    if (MoxFeatSegment::Begin(file, head, MoxSegHole, 0) != MOX_SUCCESS) return MOX_FAILURE;
    const MoxTolerancedValue* values[6] = {&m_depth,        &m_diameter,     &m_bottomAngle,
                                           &m_counterAngle, &m_counterDepth, &m_counterDiameter};
    std::uint32_t flags = 0;
    for (int i = 0; i < 6; ++i)
        if (values[i]->hasTolerance) flags |= kHoleTolBits[i];
    MoxRecordPtr record = MoxMakeRecord(kHoleRecord, kHoleBytes, 1);
    bool ok = record != nullptr;
    if (ok) {
        MoxPayloadWriter w(record.get());
        w.I32(m_anchorType);
        w.I32(m_holeType);
        w.I32(m_bottomType);
        for (const MoxTolerancedValue* v : values) w.F64(v->value);
        w.U32(flags);
        w.Zeros(4);
        for (const MoxTolerancedValue* v : values) w.F64(v->tolerance);
        ok = w.Ok() && MoxFeatSegment::Record(file, head, record) == MOX_SUCCESS;
    }
    if (!ok) {
        LogBody(file, "■ERROR：孔特征记录写入失败！");
        return MOX_FAILURE;
    }
    if (m_axis && m_axis->WriteFeatAxis(file, &head) != MOX_SUCCESS) {
        LogBody(file, "■ERROR：轴特征记录写入失败！");
        return MOX_FAILURE;
    }
    if (MoxFeatSegment::Finish(file, head) != MOX_SUCCESS) return MOX_FAILURE;
    if (m_thread && m_thread->WriteFile(file) != MOX_SUCCESS) return MOX_FAILURE;
    if (m_limit && m_limit->WriteFile(file) != MOX_SUCCESS) return MOX_FAILURE;
    if (MoxFeatSegment::End(file, MoxSegEndHole, 0) != MOX_SUCCESS) {
        LogBody(file, "■ERROR：孔特征-END段写入失败！");
        return MOX_FAILURE;
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Feat_Hole::ReadFile(Mox_File* file, MoxSegmentHead* head) {
    if (!file || !head) return MOX_FAILURE;
    MoxRecordList records;
    MOX_STATUS status = records.Read(file, *head);
    if (status != MOX_SUCCESS) return status;
    bool corrupt = false;
    for (std::size_t i = 0; i < records.Count(); ++i) {
        const MoxControl* record = records[i];
        if (!record || record->version != 1) continue;
        if (record->type == kHoleRecord) {
            if (IsShort(record, kHoleBytes)) {
                corrupt = true;
                continue;
            }
            MoxPayloadReader r(record);
            r.I32(m_anchorType);
            r.I32(m_holeType);
            r.I32(m_bottomType);
            MoxTolerancedValue* targets[6] = {&m_depth,        &m_diameter,     &m_bottomAngle,
                                              &m_counterAngle, &m_counterDepth, &m_counterDiameter};
            for (MoxTolerancedValue* t : targets) r.F64(t->value);
            std::uint32_t flags = 0;
            r.U32(flags);
            r.Skip(4);
            for (int k = 0; k < 6; ++k) {
                double tolerance = 0;
                r.F64(tolerance);
                // A clear bit leaves the quantity untoleranced, whatever its slot holds.
                if (flags & kHoleTolBits[k]) {
                    targets[k]->hasTolerance = true;
                    targets[k]->tolerance = tolerance;
                }
            }
        } else if (record->type == kAxisRecord) {
            if (IsShort(record, kAxisBytes)) {
                corrupt = true;
                continue;
            }
            MoxPayloadReader r(record);
            MOX_DIR32 direction{0, 0, 0};
            MOX_PNT32 origin{0, 0, 0};
            r.Dir(direction);
            r.Pnt(origin);
            auto* axis = new Mox_Feat_Axis();
            axis->SetDirection(direction);
            axis->SetOrigin(origin);
            SetFeatAxis(axis);
        }
    }
    if (records.Release() != MOX_SUCCESS) return MOX_ERR_SEGMENT_HEAD;
    if (corrupt) return MOX_ERR_RECORD_READ;
    for (;;) {
        MoxSegmentHead next;
        status = file->ReadSegmentHeadData(next);
        if (status != MOX_SUCCESS) return status;
        if (next.kind == MoxSegEndHole) return MOX_SUCCESS;
        if (next.kind == MoxSegHoleThread) {
            auto thread = std::make_unique<Mox_FeatInnerThread>();
            status = thread->ReadFile(file, &next);
            if (status != MOX_SUCCESS) return status;
            SetInnerThread(thread.release());
        } else if (next.kind == MoxSegHoleLimit) {
            auto limit = std::make_unique<Mox_FeatLimit>();
            status = limit->ReadFile(file, &next);
            if (status != MOX_SUCCESS) return status;
            SetFeatLimit(limit.release());
        } else {
            status = SkipNested(file, next);
            if (status != MOX_SUCCESS) return status;
        }
    }
}
