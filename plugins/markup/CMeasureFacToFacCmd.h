#pragma once

// Face to face (24726): the distance between two parallel plane faces.

#include "CFaceMeasureCmd.h"

class CMeasureFacToFacCmd : public CFaceMeasureCmd {
    KOLTA_DECLARE_DYNCREATE(CMeasureFacToFacCmd)
public:
    CMeasureFacToFacCmd() : CFaceMeasureCmd(FACE_TO_FACE) {}
};
