#pragma once

// Line to face (24731): the distance from a plane face to a straight line parallel to it.

#include "CFaceMeasureCmd.h"

class CMeasureLinToFaceCmd : public CFaceMeasureCmd {
    KOLTA_DECLARE_DYNCREATE(CMeasureLinToFaceCmd)
public:
    CMeasureLinToFaceCmd() : CFaceMeasureCmd(LINE_TO_FACE) {}
};
