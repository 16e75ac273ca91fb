#pragma once

#include "Mox_CurveEntity.h"

class MODELCORE_API Mox_Hyperbola : public Mox_CurveEntity {
public:
    Mox_Hyperbola();
    explicit Mox_Hyperbola(Mox_ProtoType* proto);
    Mox_Hyperbola(const Mox_Hyperbola&) = default;
    Mox_Hyperbola& operator=(const Mox_Hyperbola&) = default;
    ~Mox_Hyperbola() override;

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
    float GetSemiAxis() const { return m_semiAxis; }
    MOX_STATUS SetSemiAxis(float v) {
        m_semiAxis = v;
        return MOX_SUCCESS;
    }
    float GetSemiImgAxis() const { return m_semiImgAxis; }
    MOX_STATUS SetSemiImgAxis(float v) {
        m_semiImgAxis = v;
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

    MOX_STATUS WriteHyperbola(MoxSegmentHead* head, Mox_File* file) const;

private:
    float m_domainMin = 0.0f;
    float m_domainMax = 0.0f;
    MOX_PNT32 m_center{};
    MOX_DIR32 m_xDir{};
    MOX_DIR32 m_yDir{};
    MOX_DIR32 m_zDir{};
    float m_semiAxis = 0.0f;
    float m_semiImgAxis = 0.0f;
    MOX_PNT32 m_start{};
    MOX_PNT32 m_end{};
};
