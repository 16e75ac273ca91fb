#pragma once

// A picture key of the current animation: the chosen picture goes into the model's resource
// folder and is placed over the rectangle the user drags in the view. The command ends after the
// placement, on a cancelled file choice, or when the picture is already animated.

#include <memory>

#include "AssemblyOpsExport.h"
#include "CBaseCmdObj.h"

class CRecImageCmdP;

class ASSEMBLYOPS_API CRecImageCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CRecImageCmd)
public:
    CRecImageCmd();
    ~CRecImageCmd() override;
    void Init() override;
    int Run() override;
    void Mouse_LButtonDown(SoEventCallback* cb) override;
    void Location2EventCB(SoEventCallback* cb) override;
    void Mouse_LButtonUp(SoEventCallback* cb) override;

    // The rectangle in client pixels of the view (y down): press at the first corner, release at
    // the second.
    void Press(int x, int y);
    void MoveTo(int x, int y);
    void Release(int x, int y);

private:
    std::unique_ptr<CRecImageCmdP> d;
};
