#pragma once

#include <cstdint>

#include "Mox_Object.h"
#include "Mox_Types.h"

class Mox_File;
struct MoxSegmentHead;

// How the viewer arranges the notes aligned on a magnetic line.
enum MoxMagneticArrangementEnum : std::int32_t {
    MoxMagneticEqualSpacing = 0,  // spaced equally along the line
    MoxMagneticUserPlaced = 1,    // kept where the user put them
};

// A guide line in the view window along which notes stay aligned: the payload of a
// feature of type 62 (segment 34). The ends are fractions of the window's width and height.
class MODELCORE_API Mox_Feat_MagneticLine : public Mox_Entity {
public:
    Mox_Feat_MagneticLine();
    ~Mox_Feat_MagneticLine() override;

    MOX_PNT32 GetStartPoint() const { return m_start; }
    MOX_STATUS SetStartPoint(MOX_PNT32 point);
    MOX_PNT32 GetEndPoint() const { return m_end; }
    MOX_STATUS SetEndPoint(MOX_PNT32 point);
    bool IsEffective() const { return m_effective; }
    MOX_STATUS SetEffective(bool effective);
    MoxMagneticArrangementEnum GetArrangementType() const { return m_arrangement; }
    MOX_STATUS SetArrangementType(MoxMagneticArrangementEnum type);
    // A component of -1 means unset.
    MOX_RGBA32 GetColor() const { return m_color; }
    MOX_STATUS SetColor(MOX_RGBA32 color);

    MOX_STATUS WriteFile(Mox_File* file) const;
    MOX_STATUS ReadFile(Mox_File* file, MoxSegmentHead* head);

private:
    MOX_PNT32 m_start{0, 0, 0};
    MOX_PNT32 m_end{0, 0, 0};
    bool m_effective = true;
    MoxMagneticArrangementEnum m_arrangement = MoxMagneticEqualSpacing;
    MOX_RGBA32 m_color{-1, -1, -1, -1};
};
