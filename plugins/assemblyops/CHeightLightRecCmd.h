#pragma once

// A colour flash of the selected parts and PMI, set in a small modeless dialog (colour, count,
// duration) and recorded as colour keys of the current animation. The command stays while the
// dialog is open.

#include <Inventor/SbVec3f.h>

#include <memory>

#include "AssemblyOpsExport.h"
#include "CBaseCmdObj.h"

class CHeightLightRecCmdP;
class CHeightLightRecDialog;

class ASSEMBLYOPS_API CHeightLightRecCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CHeightLightRecCmd)
public:
    CHeightLightRecCmd();
    ~CHeightLightRecCmd() override;
    void Init() override;
    int Run() override;
    void Finish() override;

    // Records count flashes of colour (0..1) over duration seconds for the selection; false
    // without a current animation, while it plays, for a count above what the duration holds
    // (with a message) or when nothing but pictures and stamps is selected.
    bool Rec(SbVec3f colour, int count, float duration);

    // The dialog while it exists.
    CHeightLightRecDialog* GetDialog() const;

private:
    std::unique_ptr<CHeightLightRecCmdP> d;
};
