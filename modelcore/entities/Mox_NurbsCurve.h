#pragma once

#include <vector>

#include "Mox_CurveEntity.h"

// The four lists are independent; nothing ties their lengths to each other or the degree.
class MODELCORE_API Mox_NurbsCurve : public Mox_CurveEntity {
public:
    Mox_NurbsCurve();
    explicit Mox_NurbsCurve(Mox_ProtoType* proto);
    Mox_NurbsCurve(const Mox_NurbsCurve&) = default;
    Mox_NurbsCurve& operator=(const Mox_NurbsCurve&) = default;
    ~Mox_NurbsCurve() override;

    std::uint32_t GetDegree() const { return m_degree; }
    MOX_STATUS SetDegree(std::uint32_t degree) {
        m_degree = degree;
        return MOX_SUCCESS;
    }
    MOX_STATUS GetDomain(float& min, float& max) const {
        min = m_domainMin;
        max = m_domainMax;
        return MOX_SUCCESS;
    }
    MOX_STATUS SetDomain(float min, float max) {
        m_domainMin = min;
        m_domainMax = max;
        return MOX_SUCCESS;
    }
    MOX_STATUS AddKnotMultiplicity(std::uint32_t value) {
        m_knotMultiplicities.push_back(value);
        return MOX_SUCCESS;
    }
    MOX_STATUS AddKnot(float value) {
        m_knots.push_back(value);
        return MOX_SUCCESS;
    }
    MOX_STATUS AddPoint(const MOX_PNT32& point) {
        m_points.push_back(point);
        return MOX_SUCCESS;
    }
    MOX_STATUS AddWeight(float value) {
        m_weights.push_back(value);
        return MOX_SUCCESS;
    }
    std::vector<std::uint32_t> GetKnotMultiplicity() const { return m_knotMultiplicities; }
    std::vector<float> GetKnots() const { return m_knots; }
    std::vector<MOX_PNT32> GetPoints() const { return m_points; }
    std::vector<float> GetWeights() const { return m_weights; }
    MOX_STATUS WriteVertex(float* out, const MOX_PNT32& point) const;

    MOX_STATUS WriteNurbsCurve(MoxSegmentHead* head, Mox_File* file) const;

private:
    friend class Mox_CurveIO;
    float m_domainMin = 0.0f;
    float m_domainMax = 0.0f;
    std::uint32_t m_degree = 0;
    std::vector<std::uint32_t> m_knotMultiplicities;
    std::vector<float> m_knots;
    std::vector<MOX_PNT32> m_points;
    std::vector<float> m_weights;
};
