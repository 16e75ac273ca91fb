#pragma once

// Centre to centre (24728): the distance between the centres of two circles or arcs.

#include "CCircleMeasureCmd.h"

class CMeasureCntToCntCmd : public CCircleMeasureCmd {
    KOLTA_DECLARE_DYNCREATE(CMeasureCntToCntCmd)
public:
    CMeasureCntToCntCmd();

    // C1, C1', C2, C2': the centres and the dimension ends through the text position; false unless
    // two circles are picked.
    bool PreparingData(const SbVec3f& text, double out[4][3]) const;

protected:
    std::unique_ptr<Mox_PMI> buildMeasure(const SbVec3f& text) override;
};
