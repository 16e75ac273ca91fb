#pragma once

#include "Mox_SurfaceEntity.h"

class Mox_File;
struct MoxSegmentHead;
struct MoxControl;

// A plane; in the system it is the clipping plane of a saved view.
class MODELCORE_API Mox_PlaneSurface : public Mox_SurfaceEntity {
public:
    enum : std::uint32_t { RecordClipPlane = 27 };

    Mox_PlaneSurface();
    Mox_PlaneSurface(const Mox_PlaneSurface&) = default;
    Mox_PlaneSurface& operator=(const Mox_PlaneSurface&) = default;
    ~Mox_PlaneSurface() override;

    MOX_PNT32 GetOrigin() const { return m_origin; }
    void SetOrigin(const MOX_PNT32& p) { m_origin = p; }
    MOX_DIR32 GetNormal() const { return m_normal; }
    void SetNormal(const MOX_DIR32& n) { m_normal = n; }
    MOX_STATUS GetUVDir(MOX_DIR32& u, MOX_DIR32& v) const {
        u = m_uDir;
        v = m_vDir;
        return MOX_SUCCESS;
    }
    void SetUVDir(const MOX_DIR32& u, const MOX_DIR32& v) {
        m_uDir = u;
        m_vDir = v;
    }
    float GetDistance() const { return m_distance; }
    MOX_STATUS SetDistance(float d) {
        m_distance = d;
        return MOX_SUCCESS;
    }

    // Appends the clip-plane record (type 27, version 2) to the view's open segment;
    // -1 for a missing head or file, a lost buffer or a failed write. The colour is not stored.
    MOX_STATUS WriteClipPlane(MoxSegmentHead* head, Mox_File* file) const;

    // A clip-plane record of version 1 or 2 gives a new plane (the caller owns it);
    // other versions give none and 0; a record shorter than its layout gives -1009.
    static MOX_STATUS ReadClipPlane(const MoxControl* record, Mox_PlaneSurface*& plane);

private:
    MOX_PNT32 m_origin{};
    MOX_DIR32 m_normal{};
    MOX_DIR32 m_uDir{};
    MOX_DIR32 m_vDir{};
    float m_distance = 0.0f;
};
