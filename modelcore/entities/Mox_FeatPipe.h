#pragma once

#include <cstdint>
#include <vector>

#include "Mox_Object.h"
#include "Mox_Types.h"

class Mox_CurveEntity;
class Mox_File;
struct MoxSegmentHead;

// Stored and written unchanged.
using MoxPipeTypeEnum = std::int32_t;
using MoxPipeSectionTypeEnum = std::int32_t;

// One fibre of a pipe: its end and centre points and its centre curve (owned).
class MODELCORE_API Mox_Pipe_Fiber_Segment {
public:
    Mox_Pipe_Fiber_Segment();
    ~Mox_Pipe_Fiber_Segment();
    // A copy owns a copy of the curve, of the same kind.
    Mox_Pipe_Fiber_Segment(const Mox_Pipe_Fiber_Segment& other);
    Mox_Pipe_Fiber_Segment& operator=(const Mox_Pipe_Fiber_Segment& other);

    MOX_PNT32 GetStartPoint() const { return m_start; }
    MOX_STATUS SetStartPoint(MOX_PNT32 point);
    MOX_PNT32 GetEndPoint() const { return m_end; }
    MOX_STATUS SetEndPoint(MOX_PNT32 point);
    MOX_PNT32 GetCenterPoint() const { return m_center; }
    MOX_STATUS SetCenterPoint(MOX_PNT32 point);
    Mox_CurveEntity* GetCurve() const { return m_curve; }
    // Takes ownership (a curve held before is deleted); -1 for null.
    MOX_STATUS SetCurve(Mox_CurveEntity* curve);

    // Record 69 and the curve's record into the open segment.
    MOX_STATUS WritePipeFiber(Mox_File* file, MoxSegmentHead* head) const;
    // Reads the records of the segment whose head has been read: points from record 69,
    // the centre curve from a curve record.
    MOX_STATUS ReadPipeFiber(Mox_File* file, MoxSegmentHead* head);

private:
    MOX_PNT32 m_start{0, 0, 0};
    MOX_PNT32 m_end{0, 0, 0};
    MOX_PNT32 m_center{0, 0, 0};
    Mox_CurveEntity* m_curve = nullptr;
};

// A cable run made of fibre segments: the payload of a feature of type 61 (segment 18).
class MODELCORE_API Mox_Feat_Pipe : public Mox_Entity {
public:
    Mox_Feat_Pipe();
    ~Mox_Feat_Pipe() override;
    // Copies own copies of the fibres; assignment replaces the fibres held.
    Mox_Feat_Pipe(const Mox_Feat_Pipe& other);
    Mox_Feat_Pipe& operator=(const Mox_Feat_Pipe& other);

    MoxPipeTypeEnum GetPipeType() const { return m_pipeType; }
    MOX_STATUS SetPipeType(MoxPipeTypeEnum type);
    MoxPipeSectionTypeEnum GetSectionType() const { return m_sectionType; }
    MOX_STATUS SetSectionType(MoxPipeSectionTypeEnum type);

    std::uint32_t GetPipeFiberNum() const { return static_cast<std::uint32_t>(m_fibers.size()); }
    // Null for an index not below the count.
    Mox_Pipe_Fiber_Segment* GetPipeFiber(std::uint32_t index) const {
        return index < m_fibers.size() ? m_fibers[index] : nullptr;
    }
    // Takes ownership; -1 for null.
    MOX_STATUS AddPipeFiber(Mox_Pipe_Fiber_Segment* fiber);

    MOX_STATUS WriteFile(Mox_File* file) const;
    MOX_STATUS ReadFile(Mox_File* file, MoxSegmentHead* head);

private:
    void ClearFibers();

    MoxPipeTypeEnum m_pipeType = 0;
    MoxPipeSectionTypeEnum m_sectionType = 0;
    std::vector<Mox_Pipe_Fiber_Segment*> m_fibers;
};
