#pragma once

#include <vector>

#include "KoltaCommonExport.h"
#include "Mox_Types.h"

class Mox_ComText;
class Mox_Leader;

// Planar leader routines of the PMI kits, in annotation-plane coordinates (z = 0). The
// dimension argument must be 2; any other value gives false at once.
class KOLTACOMMON_API CPMIUtilityLib {
public:
    CPMIUtilityLib() {}
    CPMIUtilityLib(const CPMIUtilityLib&) {}
    virtual ~CPMIUtilityLib() {}

    // For the two linear leaders of a dimension: 1 for a leader that points inwards, -1
    // for the one whose meeting point lies outside the span of their first points.
    static bool GetEndSymbolDirection(std::vector<Mox_Leader*> leaders, std::vector<int>& directions);
    // The polyline up to where it first enters each text box, one piece per box that it
    // touches, the pieces one after another.
    static bool DivideLeader(unsigned dim, std::vector<MOX_BOX32> boxes, std::vector<MOX_PNT32> polyline,
                             std::vector<MOX_PNT32>& result);
    // One flag per segment: its bounding rectangle overlaps the box (first corner the minimum).
    static bool CheckPntFrmInter(unsigned dim, std::vector<MOX_PNT32> polyline, MOX_BOX32 box,
                                 std::vector<bool>& flags);
    // Crossing of two segments; kind 0 parallel, 1 collinear, 2 crossing lines, -1 bad input.
    // True when the crossing lies on both segments (for kind 0: always true).
    static bool GetLineCrossPoint(unsigned dim, MOX_PNT32 first[2], MOX_PNT32 second[2], unsigned& kind,
                                  MOX_PNT32& crossing);
    // The box with the smaller x and y in its first corner, z 0.
    static MOX_BOX32 ResetTextBox(MOX_BOX32 box);
    // Reserved: answers no boxes.
    static std::vector<MOX_BOX32> GetTextBox(Mox_ComText* comText);
    // Anchor and direction of the terminator from the leader's first polyline.
    static void ResetEndSymData(Mox_Leader* leader, MOX_PNT32& anchor, MOX_DIR32& direction);
};
