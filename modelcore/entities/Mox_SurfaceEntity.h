#pragma once

#include <cstdint>

#include "Mox_Object.h"
#include "Mox_Types.h"

enum MoxSurfaceTypeEnum : std::uint32_t {
    MoxSurfaceNone = 0,
    MoxSurfacePlane = 1,
};

// An analytic surface of a prototype.
class MODELCORE_API Mox_SurfaceEntity : public Mox_Entity {
public:
    Mox_SurfaceEntity() = default;
    Mox_SurfaceEntity(const Mox_SurfaceEntity&) = default;
    Mox_SurfaceEntity& operator=(const Mox_SurfaceEntity&) = default;
    ~Mox_SurfaceEntity() override;

    MOX_RGBA32 GetColor() const { return m_color; }
    MOX_STATUS SetColor(const MOX_RGBA32& rgba) {
        m_color = rgba;
        return MOX_SUCCESS;
    }
    MoxSurfaceTypeEnum GetType() const { return m_type; }

protected:
    explicit Mox_SurfaceEntity(MoxSurfaceTypeEnum type) : m_type(type) {}

private:
    MOX_RGBA32 m_color{-1.0f, -1.0f, -1.0f, -1.0f};
    MoxSurfaceTypeEnum m_type = MoxSurfaceNone;
};
