#pragma once

// Axis to axis (24727): the distance between the parallel axes of two circles or arcs.

#include "CCircleMeasureCmd.h"

class CMeasureAxToAxCmd : public CCircleMeasureCmd {
    KOLTA_DECLARE_DYNCREATE(CMeasureAxToAxCmd)
public:
    CMeasureAxToAxCmd();

    // Six points S1, Fc, T1, S2, C2, T2: the axes' starts, the foot of the second centre on the
    // first axis, the second centre and the dimension ends through the text position; false
    // unless two circles are picked.
    bool PreparingData(const SbVec3f& text, double out[6][3], SbVec3f& textOut) const;

protected:
    std::unique_ptr<Mox_PMI> buildMeasure(const SbVec3f& text) override;
};
