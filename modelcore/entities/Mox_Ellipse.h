#pragma once

#include "Mox_CurveEntity.h"

class MODELCORE_API Mox_Ellipse : public Mox_CurveEntity {
public:
    Mox_Ellipse();
    explicit Mox_Ellipse(Mox_ProtoType* proto);
    Mox_Ellipse(const Mox_Ellipse&) = default;
    Mox_Ellipse& operator=(const Mox_Ellipse&) = default;
    ~Mox_Ellipse() override;

    MOX_PNT32 GetCenterPoint() const { return m_center; }
    MOX_STATUS SetCenterPoint(const MOX_PNT32& p) {
        m_center = p;
        return MOX_SUCCESS;
    }
    void GetXYZDir(MOX_DIR32& x, MOX_DIR32& y, MOX_DIR32& z) const {
        x = m_xDir;
        y = m_yDir;
        z = m_zDir;
    }
    MOX_STATUS SetXYZDir(const MOX_DIR32& x, const MOX_DIR32& y, const MOX_DIR32& z) {
        m_xDir = x;
        m_yDir = y;
        m_zDir = z;
        return MOX_SUCCESS;
    }
    void GetRadius(float& major, float& minor) const {
        major = m_majorRadius;
        minor = m_minorRadius;
    }
    MOX_STATUS SetRadius(float major, float minor) {
        m_majorRadius = major;
        m_minorRadius = minor;
        return MOX_SUCCESS;
    }
    // Start and end point of the arc.
    void GetCoordinatePnt(MOX_PNT32& start, MOX_PNT32& end) const {
        start = m_startPoint;
        end = m_endPoint;
    }
    MOX_STATUS SetCoordiantePnt(const MOX_PNT32& start, const MOX_PNT32& end) {
        m_startPoint = start;
        m_endPoint = end;
        return MOX_SUCCESS;
    }
    void GetParameter(float& start, float& end) const {
        start = m_startParam;
        end = m_endParam;
    }
    MOX_STATUS SetParameter(float start, float end) {
        m_startParam = start;
        m_endParam = end;
        return MOX_SUCCESS;
    }
    void GetDomain(float& min, float& max) const {
        min = m_domainMin;
        max = m_domainMax;
    }
    MOX_STATUS SetDomain(float min, float max) {
        m_domainMin = min;
        m_domainMax = max;
        return MOX_SUCCESS;
    }
    MOX_DIR32 GetNormal() const { return m_normal; }
    void SetNormal(const MOX_DIR32& n) { m_normal = n; }
    MOX_DIR32 GetOriginDir() const { return m_originDir; }
    void SetOriginDir(const MOX_DIR32& d) { m_originDir = d; }

    MOX_STATUS WriteEllipse(MoxSegmentHead* head, Mox_File* file) const;

private:
    float m_domainMin = 0.0f;
    float m_domainMax = 0.0f;
    MOX_PNT32 m_center{};
    MOX_DIR32 m_xDir{};
    MOX_DIR32 m_yDir{};
    MOX_DIR32 m_zDir{};
    float m_majorRadius = 0.0f;
    float m_minorRadius = 0.0f;
    MOX_PNT32 m_startPoint{};
    MOX_PNT32 m_endPoint{};
    float m_startParam = 0.0f;
    float m_endParam = 0.0f;
    MOX_DIR32 m_normal{};
    MOX_DIR32 m_originDir{};
};
