#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Mox_DocumentTypes.h"
#include "Mox_Types.h"

class Mox_File;
struct MoxSegmentHead;

// An override that a prototype or a view keeps for one placement path below it. Only
// what is present is stored: display state 1, a colour, a material, a placement.
class MODELCORE_API Mox_InsAttribute {
public:
    Mox_InsAttribute() = default;

    MoxDisplayStateEnum GetDisplayState() const { return m_displayState; }
    MOX_STATUS SetDisplayState(MoxDisplayStateEnum state);
    const MOX_RGBA32& GetColor() const { return m_color; }
    MOX_STATUS SetColor(const MOX_RGBA32& color);
    bool HasColor() const { return m_hasColor; }
    const MOX_MAT32& GetMaterial() const { return m_material; }
    MOX_STATUS SetMaterial(const MOX_MAT32& material);
    bool HasMaterial() const { return m_hasMaterial; }
    MOX_STATUS GetPlacement(std::uint32_t& placementID, MOX_MTX32& placement) const;
    MOX_STATUS SetPlacement(std::uint32_t placementID, const MOX_MTX32& placement);
    bool HasPlacement() const { return m_hasPlacement; }

    // Writes the present overrides as records into the open segment.
    MOX_STATUS WriteFile(MoxSegmentHead* head, Mox_File* file);

    // The instance attribute segment (kind 35): path record, the override's records, finish.
    static MOX_STATUS WriteSegment(const std::wstring& path, Mox_InsAttribute* attribute, Mox_File* file);

    // What the owner adds for each override record read back; a null placement handler
    // skips placement records (prototypes keep none).
    struct Sink {
        std::function<MOX_STATUS(const std::wstring& path, const MOX_RGBA32& color)> color;
        std::function<MOX_STATUS(const std::wstring& path, MoxDisplayStateEnum state)> displayState;
        std::function<MOX_STATUS(const std::wstring& path, const MOX_MAT32& material)> material;
        std::function<MOX_STATUS(const std::wstring& path, std::uint32_t placementID,
                                 const MOX_MTX32& placement)>
            placement;
    };
    // Reads one instance attribute segment whose head has been read. An add that fails
    // ends the reading with its status; the records are released in every case.
    static MOX_STATUS ReadSegment(Mox_File* file, MoxSegmentHead* head, const Sink& sink);

private:
    MoxDisplayStateEnum m_displayState = MoxDisplayShow;
    bool m_hasColor = false;
    MOX_RGBA32 m_color{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_hasMaterial = false;
    MOX_MAT32 m_material{};
    bool m_hasPlacement = false;
    std::uint32_t m_placementID = 0;
    MOX_MTX32 m_placement{};
};
