#pragma once

#include <cstdint>

#include "Mox_PMITypes.h"
#include "Mox_Types.h"

class Mox_CurveEntity;
class Mox_File;
struct MoxControl;
struct MoxSegmentHead;

// An extension line of a dimension: one curve, a polyline (type 1) or an ellipse (type 2).
class MODELCORE_API Mox_Extensionline {
public:
    Mox_Extensionline();
    ~Mox_Extensionline();
    Mox_Extensionline(const Mox_Extensionline&) = delete;
    Mox_Extensionline& operator=(const Mox_Extensionline&) = delete;

    MOX_STATUS SetExLineType(MoxExtensTypeEnum type);
    MoxExtensTypeEnum GetExLineType() const { return m_type; }
    void SetDisplay(bool display) { m_display = display; }
    bool IsDisplay() const { return m_display; }

    // The line owns the curve; a curve it held before is deleted.
    MOX_STATUS SetCurve(Mox_CurveEntity* curve);
    Mox_CurveEntity* GetCurve() const { return m_curve; }

    // Record 13 into the open segment.
    MOX_STATUS WriteExLine(MoxSegmentHead* head, Mox_File* file) const;
    // Fills the line from record 13 of version 1 or 2.
    MOX_STATUS ReadRecord(const MoxControl* record);

private:
    MoxExtensTypeEnum m_type = MoxExtensNotSet;
    Mox_CurveEntity* m_curve = nullptr;
    bool m_display = true;
};
