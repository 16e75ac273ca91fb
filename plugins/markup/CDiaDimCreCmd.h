#pragma once

// Diameter (24707): the diameter dimension of a picked circle or arc.

#include "CArcDimCmdBase.h"

class CDiaDimCreCmd : public CArcDimCmdBase {
    KOLTA_DECLARE_DYNCREATE(CDiaDimCreCmd)
public:
    CDiaDimCreCmd();

protected:
    std::unique_ptr<Mox_PMI> buildDimension(const SbVec3f& text) override;
};
