#include "Mox_PlaneSurface.h"

#include "Mox_File.h"
#include "Mox_RecordCodec.h"

Mox_SurfaceEntity::~Mox_SurfaceEntity() = default;

Mox_PlaneSurface::Mox_PlaneSurface() : Mox_SurfaceEntity(MoxSurfacePlane) {}
Mox_PlaneSurface::~Mox_PlaneSurface() = default;

MOX_STATUS Mox_PlaneSurface::WriteClipPlane(MoxSegmentHead* head, Mox_File* file) const {
    if (!head || !file) return MOX_FAILURE;
    MoxRecord::Builder r(RecordClipPlane, 2, 56);
    if (!r.Ok()) return MOX_FAILURE;
    r.U32(12, GetID());
    r.Pnt(16, m_origin);
    r.Dir(28, m_normal);
    r.Dir(40, m_uDir);
    r.Dir(52, m_vDir);
    r.F32(64, m_distance);
    return file->WriteSegmentRecordData(*head, r.Record()) < 0 ? MOX_FAILURE : MOX_SUCCESS;
}

MOX_STATUS Mox_PlaneSurface::ReadClipPlane(const MoxControl* record, Mox_PlaneSurface*& plane) {
    plane = nullptr;
    MoxRecord::View v(record);
    if (!v.Valid() || v.Type() != RecordClipPlane || (v.Version() != 1 && v.Version() != 2))
        return MOX_SUCCESS;
    if (v.Size() < (v.Version() == 2 ? 68u : 64u)) return MOX_ERR_RECORD_READ;
    Mox_PlaneSurface* p = new (std::nothrow) Mox_PlaneSurface();
    if (!p) return MOX_FAILURE;
    p->SetID(v.U32(12));
    p->m_origin = v.Pnt(16);
    p->m_normal = v.Dir(28);
    p->m_uDir = v.Dir(40);
    p->m_vDir = v.Dir(52);
    if (v.Version() == 2) p->m_distance = v.F32(64);
    plane = p;
    return MOX_SUCCESS;
}
