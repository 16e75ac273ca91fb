#pragma once

#include <cstdint>
#include <vector>

#include "Mox_PMITypes.h"
#include "Mox_Types.h"

class Mox_CurveEntity;
class Mox_File;
struct MoxControl;
struct MoxSegmentHead;

// A leader of an annotation: a path of curves that ends in a terminator.
class MODELCORE_API Mox_Leader {
public:
    Mox_Leader();
    ~Mox_Leader();
    Mox_Leader(const Mox_Leader&) = delete;
    Mox_Leader& operator=(const Mox_Leader&) = delete;

    MOX_STATUS SetLeaderType(MoxLeaderTypeEnum type);
    MoxLeaderTypeEnum GetLeaderType() const { return m_leaderType; }
    // Kept in memory only: record 12 has no place for it.
    MOX_STATUS SetColor(MOX_RGBA32 color);
    MOX_RGBA32 GetColor() const { return m_color; }

    MOX_STATUS SetTerminator(MoxTermTypeEnum type, float width, float height, const MOX_PNT32& point,
                             const MOX_DIR32& direction);
    void GetTerminator(MoxTermTypeEnum& type, float& width, float& height, MOX_PNT32& point,
                       MOX_DIR32& direction) const;

    MOX_STATUS SetStubDelta(bool stub);
    bool IsStubDelta() const { return m_stubDelta; }

    // Both append; the leader owns the curve.
    MOX_STATUS AddCurve(Mox_CurveEntity* curve);
    MOX_STATUS SetCurve(Mox_CurveEntity* curve);
    std::vector<Mox_CurveEntity*> GetAllCurve() const { return m_curves; }
    // The last curve, null when there is none.
    Mox_CurveEntity* GetCurve() const { return m_curves.empty() ? nullptr : m_curves.back(); }

    // Record 12 into the open segment.
    MOX_STATUS WriteLeader(MoxSegmentHead* head, Mox_File* file) const;
    // Fills the leader from record 12 of version 1 or 2; -1 for another record or version,
    // -1009 for a record shorter than its layout.
    MOX_STATUS ReadRecord(const MoxControl* record);

private:
    MOX_RGBA32 m_color{-1, -1, -1, -1};
    MoxLeaderTypeEnum m_leaderType = MoxLeaderNotSet;
    MoxTermTypeEnum m_termType = 0;
    float m_termWidth = 0;
    float m_termHeight = 0;
    MOX_PNT32 m_termPoint{0, 0, 0};
    MOX_DIR32 m_termDirection{0, 0, 0};
    std::vector<Mox_CurveEntity*> m_curves;
    bool m_stubDelta = false;
};
