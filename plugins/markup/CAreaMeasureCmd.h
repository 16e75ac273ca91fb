#pragma once

// The area measure (24734): a measure frame without a measurement behind it.

#include "CMeasureFrameCmd.h"

class CAreaMeasureCmd : public CMeasureFrameCmd {
    KOLTA_DECLARE_DYNCREATE(CAreaMeasureCmd)
public:
    CAreaMeasureCmd() = default;
};
