#pragma once

#include <vector>

#include "Mox_CurveEntity.h"

class MODELCORE_API Mox_PolyLine : public Mox_CurveEntity {
public:
    Mox_PolyLine();
    explicit Mox_PolyLine(Mox_ProtoType* proto);
    Mox_PolyLine(const Mox_PolyLine&) = default;
    Mox_PolyLine& operator=(const Mox_PolyLine&) = default;
    ~Mox_PolyLine() override;

    // Valid while the polyline lives.
    const std::vector<MOX_PNT32>& GetPoints() const { return m_points; }
    void SetPoints(const std::vector<MOX_PNT32>& points) { m_points = points; }
    void SetPoints(std::vector<MOX_PNT32>&& points) { m_points = std::move(points); }
    void GetDomain(float& min, float& max) const {
        min = m_domainMin;
        max = m_domainMax;
    }
    MOX_STATUS SetDomain(float min, float max) {
        m_domainMin = min;
        m_domainMax = max;
        return MOX_SUCCESS;
    }
    // Stores x, y, z of the point into three consecutive floats.
    MOX_STATUS WriteVertex(float* out, const MOX_PNT32& point) const;

    MOX_STATUS WritePolyline(MoxSegmentHead* head, Mox_File* file) const;

private:
    float m_domainMin = 0.0f;
    float m_domainMax = 0.0f;
    std::vector<MOX_PNT32> m_points;
};
