#pragma once

#include <cstdint>

#include "Mox_Object.h"
#include "Mox_Types.h"

class Mox_File;
struct MoxSegmentHead;
struct MoxControl;

// Which derived class a curve is; the record type of each is in Mox_CurveIO.
enum MoxCurveTypeEnum : std::uint32_t {
    MoxCurvePolyLine = 1,
    MoxCurveEllipse = 2,
    MoxCurveLine = 3,
    MoxCurveNurbs = 4,
    MoxCurveHyperbola = 5,
    MoxCurveParabola = 6,
};

// What the owner uses a curve for; stored and returned unchanged.
using MoxCurveUsageEnum = std::uint32_t;

// Line style: 1 dashed, 2 (and any other value) solid.
enum MoxCurveDispTypeEnum : std::uint32_t {
    MoxCurveDispDashed = 1,
    MoxCurveDispSolid = 2,
};

// One piece of wire geometry owned by a body, line set, PMI or pipe feature.
class MODELCORE_API Mox_CurveEntity : public Mox_Entity {
public:
    ~Mox_CurveEntity() override;

    // Registers this curve with the owning prototype's ID manager (0 asks for a new ID).
    MOX_STATUS RegisterID(std::uint32_t id);

    MOX_RGBA32 GetColor() const { return m_color; }
    MOX_STATUS SetColor(const MOX_RGBA32& rgba) {
        m_color = rgba;
        return MOX_SUCCESS;
    }
    MoxCurveTypeEnum GetCurveType() const { return m_curveType; }
    MoxCurveUsageEnum GetUsageType() const { return m_usage; }
    void SetUsageType(MoxCurveUsageEnum usage) { m_usage = usage; }
    bool GetCurveDispStat() const { return m_dispStat; }
    MOX_STATUS SetCurveDispStat(bool shown) {
        m_dispStat = shown;
        return MOX_SUCCESS;
    }
    MoxCurveDispTypeEnum GetCurveDispType() const { return m_dispType; }
    MOX_STATUS SetCurveDispType(MoxCurveDispTypeEnum type) {
        m_dispType = type;
        return MOX_SUCCESS;
    }

protected:
    Mox_CurveEntity(Mox_ProtoType* proto, MoxCurveTypeEnum type);
    Mox_CurveEntity(const Mox_CurveEntity&) = default;
    Mox_CurveEntity& operator=(const Mox_CurveEntity&) = default;

private:
    MOX_RGBA32 m_color{-1.0f, -1.0f, -1.0f, -1.0f};
    MoxCurveTypeEnum m_curveType;
    MoxCurveUsageEnum m_usage = 0;
    bool m_dispStat = true;
    MoxCurveDispTypeEnum m_dispType = MoxCurveDispSolid;
};
