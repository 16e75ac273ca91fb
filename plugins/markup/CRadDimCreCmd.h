#pragma once

// Radius (24708): the radius dimension of a picked circle or arc.

#include "CArcDimCmdBase.h"

class CRadDimCreCmd : public CArcDimCmdBase {
    KOLTA_DECLARE_DYNCREATE(CRadDimCreCmd)
public:
    CRadDimCreCmd();

protected:
    std::unique_ptr<Mox_PMI> buildDimension(const SbVec3f& text) override;
};
