#pragma once

#include "Mox_CurveEntity.h"

class MODELCORE_API Mox_Line : public Mox_CurveEntity {
public:
    Mox_Line();
    explicit Mox_Line(Mox_ProtoType* proto);
    Mox_Line(const Mox_Line&) = default;
    Mox_Line& operator=(const Mox_Line&) = default;
    ~Mox_Line() override;

    MOX_PNT32 GetStartPoint() const { return m_start; }
    MOX_PNT32 GetEndPoint() const { return m_end; }
    void SetStartPoint(const MOX_PNT32& p) { m_start = p; }
    void SetEndPoint(const MOX_PNT32& p) { m_end = p; }

    // Appends the line record to the owner's open segment.
    MOX_STATUS WriteLine(MoxSegmentHead* head, Mox_File* file) const;

private:
    MOX_PNT32 m_start{};
    MOX_PNT32 m_end{};
};
