#pragma once

// Captures the current state into the current animation by the capture kind the viewer set on
// it: the selected instances (visibility, position and rotation), the camera, the visible clip
// planes, or all three; then it ends.

#include <memory>

#include "AssemblyOpsExport.h"
#include "CBaseCmdObj.h"

class CCaptureRecCmdP;

class ASSEMBLYOPS_API CCaptureRecCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CCaptureRecCmd)
public:
    CCaptureRecCmd();
    ~CCaptureRecCmd() override;
    void Init() override;
    int Run() override;

private:
    std::unique_ptr<CCaptureRecCmdP> d;
};
