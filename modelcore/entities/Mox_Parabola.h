#pragma once

#include "Mox_CurveEntity.h"

class MODELCORE_API Mox_Parabola : public Mox_CurveEntity {
public:
    Mox_Parabola();
    explicit Mox_Parabola(Mox_ProtoType* proto);
    Mox_Parabola(const Mox_Parabola&) = default;
    Mox_Parabola& operator=(const Mox_Parabola&) = default;
    ~Mox_Parabola() override;

    MOX_PNT32 GetCenterPoint() const { return m_center; }
    MOX_STATUS SetCenterPoint(const MOX_PNT32& p) {
        m_center = p;
        return MOX_SUCCESS;
    }
    MOX_STATUS GetXYZDir(MOX_DIR32& x, MOX_DIR32& y, MOX_DIR32& z) const {
        x = m_xDir;
        y = m_yDir;
        z = m_zDir;
        return MOX_SUCCESS;
    }
    MOX_STATUS SetXYZDir(const MOX_DIR32& x, const MOX_DIR32& y, const MOX_DIR32& z) {
        m_xDir = x;
        m_yDir = y;
        m_zDir = z;
        return MOX_SUCCESS;
    }
    float GetFocalDistance() const { return m_focalDistance; }
    MOX_STATUS SetFocalDistance(float v) {
        m_focalDistance = v;
        return MOX_SUCCESS;
    }
    MOX_PNT32 GetStartPoint() const { return m_start; }
    MOX_STATUS SetStartPoint(const MOX_PNT32& p) {
        m_start = p;
        return MOX_SUCCESS;
    }
    MOX_PNT32 GetEndPoint() const { return m_end; }
    MOX_STATUS SetEndPoint(const MOX_PNT32& p) {
        m_end = p;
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

    MOX_STATUS WriteParabola(MoxSegmentHead* head, Mox_File* file) const;

private:
    float m_domainMin = 0.0f;
    float m_domainMax = 0.0f;
    MOX_PNT32 m_start{};
    MOX_PNT32 m_end{};
    MOX_PNT32 m_center{};
    MOX_DIR32 m_xDir{};
    MOX_DIR32 m_yDir{};
    MOX_DIR32 m_zDir{};
    float m_focalDistance = 0.0f;
};
