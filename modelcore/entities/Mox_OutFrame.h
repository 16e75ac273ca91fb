#pragma once

#include <cstdint>
#include <vector>

#include "Mox_PMITypes.h"
#include "Mox_Types.h"

class Mox_CurveEntity;
class Mox_File;
struct MoxControl;
struct MoxSegmentHead;

// A frame drawn around a whole annotation (define type 1) or around one of its texts (0).
class MODELCORE_API Mox_OutFrame {
public:
    Mox_OutFrame();
    ~Mox_OutFrame();
    Mox_OutFrame(const Mox_OutFrame&) = delete;
    Mox_OutFrame& operator=(const Mox_OutFrame&) = delete;

    MOX_STATUS SetFrameType(MoxOutFrameUsageEnum type);
    MoxOutFrameUsageEnum GetFrameType() const { return m_frameType; }
    MOX_STATUS SetDefineType(MoxOutFrameDefEnum type);
    MoxOutFrameDefEnum GetDefineType() const { return m_defineType; }

    // Appends a curve; the frame owns it.
    MOX_STATUS SetFrameData(Mox_CurveEntity* curve);
    const std::vector<Mox_CurveEntity*>& GetFrameData() const { return m_curves; }
    std::size_t GetCurvesNum() const { return m_curves.size(); }
    Mox_CurveEntity* GetCurveByIndex(std::size_t index) const;

    // Record 18 into the open segment.
    MOX_STATUS WriteFrame(MoxSegmentHead* head, Mox_File* file) const;
    // Fills the frame from record 18 of version 1 or 2.
    MOX_STATUS ReadRecord(const MoxControl* record);

private:
    MoxOutFrameUsageEnum m_frameType = 0;
    std::vector<Mox_CurveEntity*> m_curves;
    MoxOutFrameDefEnum m_defineType = MoxOutFrameOfPMI;
};
