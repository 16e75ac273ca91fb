#include "Mox_PlaneSurface.h"

#include "Mox_File.h"
#include "Mox_Record.h"

Mox_SurfaceEntity::~Mox_SurfaceEntity() = default;

Mox_PlaneSurface::Mox_PlaneSurface() : Mox_SurfaceEntity(MoxSurfacePlane) {}
Mox_PlaneSurface::~Mox_PlaneSurface() = default;

MOX_STATUS Mox_PlaneSurface::WriteClipPlane(MoxSegmentHead* head, Mox_File* file) const {
    if (!head || !file) return MOX_FAILURE;
    MoxRecordBuilder r(RecordClipPlane, 2, 56);
    if (!r.Ok()) return MOX_FAILURE;
    r.U32At(0, GetID());
    r.PntAt(4, m_origin);
    r.DirAt(16, m_normal);
    r.DirAt(28, m_uDir);
    r.DirAt(40, m_vDir);
    r.F32At(52, m_distance);
    return file->WriteSegmentRecordData(*head, r.Record()) < 0 ? MOX_FAILURE : MOX_SUCCESS;
}

MOX_STATUS Mox_PlaneSurface::ReadClipPlane(const MoxControl* record, Mox_PlaneSurface*& plane) {
    plane = nullptr;
    MoxPayloadReader v(record);
    if (!v.Valid() || v.Type() != RecordClipPlane || (v.Version() != 1 && v.Version() != 2))
        return MOX_SUCCESS;
    if (v.Size() < (v.Version() == 2 ? 56u : 52u)) return MOX_ERR_RECORD_READ;
    Mox_PlaneSurface* p = new (std::nothrow) Mox_PlaneSurface();
    if (!p) return MOX_FAILURE;
    p->SetID(v.U32At(0));
    p->m_origin = v.PntAt(4);
    p->m_normal = v.DirAt(16);
    p->m_uDir = v.DirAt(28);
    p->m_vDir = v.DirAt(40);
    if (v.Version() == 2) p->m_distance = v.F32At(52);
    plane = p;
    return MOX_SUCCESS;
}
