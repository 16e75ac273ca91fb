#include "Mox_PlaneSurface.h"

#include "Mox_File.h"
#include "Mox_Record.h"

namespace {
// Clip-plane record 27, payload offsets; version 1 ends before the distance.
namespace ClipField {
constexpr std::size_t kId = 0, kOrigin = 4, kNormal = 16, kUDir = 28, kVDir = 40, kDistance = 52;
constexpr std::size_t kSizeV1 = 52, kSizeV2 = 56;
}  // namespace ClipField
}  // namespace

Mox_SurfaceEntity::~Mox_SurfaceEntity() = default;

Mox_PlaneSurface::Mox_PlaneSurface() : Mox_SurfaceEntity(MoxSurfacePlane) {}
Mox_PlaneSurface::~Mox_PlaneSurface() = default;

MOX_STATUS Mox_PlaneSurface::WriteClipPlane(MoxSegmentHead* head, Mox_File* file) const {
    if (!head || !file) return MOX_FAILURE;
    MoxRecordBuilder r(RecordClipPlane, 2, ClipField::kSizeV2);
    if (!r.Ok()) return MOX_FAILURE;
    r.U32At(ClipField::kId, GetID());
    r.PntAt(ClipField::kOrigin, m_origin);
    r.DirAt(ClipField::kNormal, m_normal);
    r.DirAt(ClipField::kUDir, m_uDir);
    r.DirAt(ClipField::kVDir, m_vDir);
    r.F32At(ClipField::kDistance, m_distance);
    return file->WriteSegmentRecordData(*head, r.Record()) < 0 ? MOX_FAILURE : MOX_SUCCESS;
}

MOX_STATUS Mox_PlaneSurface::ReadClipPlane(const MoxControl* record, Mox_PlaneSurface*& plane) {
    plane = nullptr;
    MoxPayloadReader v(record);
    if (!v.Valid() || v.Type() != RecordClipPlane || (v.Version() != 1 && v.Version() != 2))
        return MOX_SUCCESS;
    if (v.Size() < (v.Version() == 2 ? ClipField::kSizeV2 : ClipField::kSizeV1)) return MOX_ERR_RECORD_READ;
    Mox_PlaneSurface* p = new (std::nothrow) Mox_PlaneSurface();
    if (!p) return MOX_FAILURE;
    p->SetID(v.U32At(ClipField::kId));
    p->m_origin = v.PntAt(ClipField::kOrigin);
    p->m_normal = v.DirAt(ClipField::kNormal);
    p->m_uDir = v.DirAt(ClipField::kUDir);
    p->m_vDir = v.DirAt(ClipField::kVDir);
    if (v.Version() == 2) p->m_distance = v.F32At(ClipField::kDistance);
    plane = p;
    return MOX_SUCCESS;
}
