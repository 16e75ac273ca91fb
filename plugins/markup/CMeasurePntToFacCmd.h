#pragma once

// Point to face (24725): the distance from a plane face to a point, snapped to a feature point of its edge.

#include "CFaceMeasureCmd.h"

class CMeasurePntToFacCmd : public CFaceMeasureCmd {
    KOLTA_DECLARE_DYNCREATE(CMeasurePntToFacCmd)
public:
    CMeasurePntToFacCmd() : CFaceMeasureCmd(POINT_TO_FACE) {}
};
