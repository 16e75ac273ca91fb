#pragma once

// Arc length (24710): the length dimension of a picked circle or arc, its text in an envelope.

#include "CArcDimCmdBase.h"

class CArcLenDimCreCmd : public CArcDimCmdBase {
    KOLTA_DECLARE_DYNCREATE(CArcLenDimCreCmd)
public:
    CArcLenDimCreCmd();

protected:
    std::unique_ptr<Mox_PMI> buildDimension(const SbVec3f& text) override;
};
