#pragma once

// The accumulative measure (24733): a measure frame without a measurement behind it.

#include "CMeasureFrameCmd.h"

class CAccumulativeMeasure : public CMeasureFrameCmd {
    KOLTA_DECLARE_DYNCREATE(CAccumulativeMeasure)
public:
    CAccumulativeMeasure() = default;
};
