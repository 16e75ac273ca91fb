#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Mox_PMITypes.h"
#include "Mox_Types.h"

class Mox_File;
struct MoxControl;
struct MoxSegmentHead;

// Frame and background drawn around a composite text, with its anchor points.
class MODELCORE_API Mox_Envelope {
public:
    Mox_Envelope();
    ~Mox_Envelope();

    MOX_STATUS SetBackgroundColor(MOX_RGBA32 color);
    MOX_RGBA32 GetBackgroundColor() const { return m_background; }
    MOX_STATUS SetFrameColor(MOX_RGBA32 color);
    MOX_RGBA32 GetFrameColor() const { return m_frameColor; }
    MOX_STATUS SetFrameFlag(bool drawn);
    bool IsHaveFrame() const { return m_hasFrame; }

    // -1 for type 9; otherwise replaces or adds the point of that type.
    MOX_STATUS SetAnchorPoint(MoxAnchorTypeEnum type, const MOX_PNT32& point);
    // -1022 when there is no point of that type (the out point is left alone).
    MOX_STATUS GetAnchorPointByType(MoxAnchorTypeEnum type, MOX_PNT32& point) const;
    std::vector<MoxAnchorTypeEnum> GetAllAnchorTypes() const;

    // Record 118 into the open segment.
    MOX_STATUS WriteFile(MoxSegmentHead* head, Mox_File* file) const;
    // Fills the envelope from record 118 of version 1.
    MOX_STATUS ReadRecord(const MoxControl* record);

private:
    MOX_RGBA32 m_background{0, 0, 0, 1};
    bool m_hasFrame = true;
    MOX_RGBA32 m_frameColor{0, 0, 0, 1};
    std::map<std::uint32_t, MOX_PNT32> m_anchors;
};
