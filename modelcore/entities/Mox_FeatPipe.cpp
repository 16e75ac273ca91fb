#include "Mox_FeatPipe.h"

#include <memory>

#include "Mox_CurveIO.h"
#include "Mox_Ellipse.h"
#include "Mox_FeatSegment.h"
#include "Mox_File.h"
#include "Mox_Hyperbola.h"
#include "Mox_Line.h"
#include "Mox_NurbsCurve.h"
#include "Mox_Parabola.h"
#include "Mox_PolyLine.h"
#include "Mox_Record.h"

namespace {

constexpr std::uint32_t kPipeRecord = 70;
constexpr std::uint32_t kPipeBytes = 12;
constexpr std::uint32_t kFiberRecord = 69;
constexpr std::uint32_t kFiberBytes = 36;

// A curve of the same kind with the same content; null for an unknown kind.
Mox_CurveEntity* CopyCurve(const Mox_CurveEntity* curve) {
    if (!curve) return nullptr;
    switch (curve->GetCurveType()) {
        case MoxCurvePolyLine:
            return new Mox_PolyLine(*static_cast<const Mox_PolyLine*>(curve));
        case MoxCurveEllipse:
            return new Mox_Ellipse(*static_cast<const Mox_Ellipse*>(curve));
        case MoxCurveLine:
            return new Mox_Line(*static_cast<const Mox_Line*>(curve));
        case MoxCurveNurbs:
            return new Mox_NurbsCurve(*static_cast<const Mox_NurbsCurve*>(curve));
        case MoxCurveHyperbola:
            return new Mox_Hyperbola(*static_cast<const Mox_Hyperbola*>(curve));
        case MoxCurveParabola:
            return new Mox_Parabola(*static_cast<const Mox_Parabola*>(curve));
    }
    return nullptr;
}

bool IsFiberRecord(const MoxControl* record) {
    return record->type == kFiberRecord && record->version == 1;
}

void ReadFiberPoints(const MoxControl* record, MOX_PNT32& start, MOX_PNT32& end, MOX_PNT32& center) {
    MoxPayloadReader r(record);
    r.Pnt(start);
    r.Pnt(end);
    r.Pnt(center);
}

}  // namespace

// ---- Mox_Pipe_Fiber_Segment ----

Mox_Pipe_Fiber_Segment::Mox_Pipe_Fiber_Segment() = default;
Mox_Pipe_Fiber_Segment::~Mox_Pipe_Fiber_Segment() {
    delete m_curve;
}

Mox_Pipe_Fiber_Segment::Mox_Pipe_Fiber_Segment(const Mox_Pipe_Fiber_Segment& other)
    : m_start(other.m_start),
      m_end(other.m_end),
      m_center(other.m_center),
      m_curve(CopyCurve(other.m_curve)) {}

Mox_Pipe_Fiber_Segment& Mox_Pipe_Fiber_Segment::operator=(const Mox_Pipe_Fiber_Segment& other) {
    if (this == &other) return *this;
    Mox_CurveEntity* curve = CopyCurve(other.m_curve);
    delete m_curve;
    m_curve = curve;
    m_start = other.m_start;
    m_end = other.m_end;
    m_center = other.m_center;
    return *this;
}

MOX_STATUS Mox_Pipe_Fiber_Segment::SetStartPoint(MOX_PNT32 point) {
    m_start = point;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Pipe_Fiber_Segment::SetEndPoint(MOX_PNT32 point) {
    m_end = point;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Pipe_Fiber_Segment::SetCenterPoint(MOX_PNT32 point) {
    m_center = point;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Pipe_Fiber_Segment::SetCurve(Mox_CurveEntity* curve) {
    if (!curve) return MOX_FAILURE;
    if (m_curve != curve) delete m_curve;
    m_curve = curve;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Pipe_Fiber_Segment::WritePipeFiber(Mox_File* file, MoxSegmentHead* head) const {
    if (!file || !head) return MOX_FAILURE;
    MoxRecordPtr record = MoxMakeRecord(kFiberRecord, kFiberBytes, 1);
    if (!record) return MOX_FAILURE;
    MoxPayloadWriter w(record.get());
    w.Pnt(m_start);
    w.Pnt(m_end);
    w.Pnt(m_center);
    if (!w.Ok() || MoxFeatSegment::Record(file, *head, record) != MOX_SUCCESS) return MOX_FAILURE;
    if (m_curve && Mox_CurveIO::WriteCurve(head, file, m_curve) != MOX_SUCCESS) return MOX_FAILURE;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Pipe_Fiber_Segment::ReadPipeFiber(Mox_File* file, MoxSegmentHead* head) {
    if (!file || !head) return MOX_FAILURE;
    MoxRecordList records;
    MOX_STATUS status = records.Read(file, *head);
    if (status != MOX_SUCCESS) return status;
    MOX_STATUS result = MOX_SUCCESS;
    for (std::size_t i = 0; i < records.Count() && result == MOX_SUCCESS; ++i) {
        const MoxControl* record = records[i];
        if (!record) continue;
        if (IsFiberRecord(record)) {
            if (record->length < kFiberBytes)
                result = MOX_ERR_RECORD_READ;
            else
                ReadFiberPoints(record, m_start, m_end, m_center);
            continue;
        }
        Mox_CurveEntity* curve = nullptr;
        result = Mox_CurveIO::ReadCurve(record, MoxCurveReadScope::Geometry, curve);
        if (curve) SetCurve(curve);
    }
    status = records.Release();
    return status != MOX_SUCCESS ? status : result;
}

// ---- Mox_Feat_Pipe ----

Mox_Feat_Pipe::Mox_Feat_Pipe() = default;
Mox_Feat_Pipe::~Mox_Feat_Pipe() {
    ClearFibers();
}

Mox_Feat_Pipe::Mox_Feat_Pipe(const Mox_Feat_Pipe& other)
    : Mox_Entity(other), m_pipeType(other.m_pipeType), m_sectionType(other.m_sectionType) {
    m_fibers.reserve(other.m_fibers.size());
    for (const Mox_Pipe_Fiber_Segment* fiber : other.m_fibers)
        m_fibers.push_back(new Mox_Pipe_Fiber_Segment(*fiber));
}

Mox_Feat_Pipe& Mox_Feat_Pipe::operator=(const Mox_Feat_Pipe& other) {
    if (this == &other) return *this;
    std::vector<Mox_Pipe_Fiber_Segment*> fibers;
    fibers.reserve(other.m_fibers.size());
    for (const Mox_Pipe_Fiber_Segment* fiber : other.m_fibers)
        fibers.push_back(new Mox_Pipe_Fiber_Segment(*fiber));
    ClearFibers();
    m_fibers.swap(fibers);
    m_pipeType = other.m_pipeType;
    m_sectionType = other.m_sectionType;
    return *this;
}

void Mox_Feat_Pipe::ClearFibers() {
    for (Mox_Pipe_Fiber_Segment* fiber : m_fibers) delete fiber;
    m_fibers.clear();
}

MOX_STATUS Mox_Feat_Pipe::SetPipeType(MoxPipeTypeEnum type) {
    m_pipeType = type;
    return MOX_SUCCESS;
}
MOX_STATUS Mox_Feat_Pipe::SetSectionType(MoxPipeSectionTypeEnum type) {
    m_sectionType = type;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Feat_Pipe::AddPipeFiber(Mox_Pipe_Fiber_Segment* fiber) {
    if (!fiber) return MOX_FAILURE;
    m_fibers.push_back(fiber);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Feat_Pipe::WriteFile(Mox_File* file) const {
    if (!file) return MOX_FAILURE;
    MoxSegmentHead head;
    if (MoxFeatSegment::Begin(file, head, MoxSegPipeFeature, 0) != MOX_SUCCESS) return MOX_FAILURE;
    MoxRecordPtr record = MoxMakeRecord(kPipeRecord, kPipeBytes, 1);
    if (!record) return MOX_FAILURE;
    MoxPayloadWriter w(record.get());
    w.I32(m_pipeType);
    w.I32(m_sectionType);
    w.U32(static_cast<std::uint32_t>(m_fibers.size()));
    if (!w.Ok() || MoxFeatSegment::Record(file, head, record) != MOX_SUCCESS) return MOX_FAILURE;
    for (const Mox_Pipe_Fiber_Segment* fiber : m_fibers)
        if (fiber && fiber->WritePipeFiber(file, &head) != MOX_SUCCESS) return MOX_FAILURE;
    // The feature's END 1008 closes the group.
    return MoxFeatSegment::Finish(file, head);
}

MOX_STATUS Mox_Feat_Pipe::ReadFile(Mox_File* file, MoxSegmentHead* head) {
    if (!file || !head) return MOX_FAILURE;
    MoxRecordList records;
    MOX_STATUS status = records.Read(file, *head);
    if (status != MOX_SUCCESS) return status;
    MOX_STATUS result = MOX_SUCCESS;
    Mox_Pipe_Fiber_Segment* current = nullptr;
    for (std::size_t i = 0; i < records.Count() && result == MOX_SUCCESS; ++i) {
        const MoxControl* record = records[i];
        if (!record) continue;
        if (record->type == kPipeRecord && record->version == 1) {
            if (record->length < kPipeBytes) {
                result = MOX_ERR_RECORD_READ;
                continue;
            }
            // The stored fibre count is not used: the fibre records decide.
            MoxPayloadReader r(record);
            r.I32(m_pipeType);
            r.I32(m_sectionType);
        } else if (IsFiberRecord(record)) {
            if (record->length < kFiberBytes) {
                result = MOX_ERR_RECORD_READ;
                continue;
            }
            auto fiber = std::make_unique<Mox_Pipe_Fiber_Segment>();
            MOX_PNT32 start{0, 0, 0}, end{0, 0, 0}, center{0, 0, 0};
            ReadFiberPoints(record, start, end, center);
            fiber->SetStartPoint(start);
            fiber->SetEndPoint(end);
            fiber->SetCenterPoint(center);
            current = fiber.get();
            m_fibers.push_back(fiber.release());
        } else if (Mox_CurveIO::IsCurveRecord(record->type)) {
            Mox_CurveEntity* curve = nullptr;
            result = Mox_CurveIO::ReadCurve(record, MoxCurveReadScope::Geometry, curve);
            // A curve before the first fibre belongs to none.
            if (curve && current)
                current->SetCurve(curve);
            else
                delete curve;
        }
    }
    status = records.Release();
    return status != MOX_SUCCESS ? status : result;
}
