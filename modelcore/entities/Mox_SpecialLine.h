#pragma once

#include <cstdint>
#include <vector>

#include "Mox_PMITypes.h"
#include "Mox_Types.h"

class Mox_CurveEntity;
class Mox_File;
struct MoxControl;
struct MoxSegmentHead;

// An additional line of an annotation, such as the bent line of an angle dimension.
class MODELCORE_API Mox_SpecialLine {
public:
    Mox_SpecialLine();
    ~Mox_SpecialLine();
    Mox_SpecialLine(const Mox_SpecialLine&) = delete;
    Mox_SpecialLine& operator=(const Mox_SpecialLine&) = delete;

    MOX_STATUS SetSpecLinUse(MoxSpecLineUsageEnum usage);
    MoxSpecLineUsageEnum GetSpecLinUse() const { return m_usage; }

    // Appends; the line owns the curve.
    MOX_STATUS AddCurve(Mox_CurveEntity* curve);
    std::vector<Mox_CurveEntity*> GetCurves() const { return m_curves; }

    // Record 20 into the open segment.
    MOX_STATUS WriteSpecialLine(MoxSegmentHead* head, Mox_File* file) const;
    // Fills the line from record 20 of version 1.
    MOX_STATUS ReadRecord(const MoxControl* record);

private:
    MoxSpecLineUsageEnum m_usage = 0;
    std::vector<Mox_CurveEntity*> m_curves;
};
