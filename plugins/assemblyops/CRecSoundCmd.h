#pragma once

// A sound key of the current animation: the chosen sound file goes into the model's resource
// folder and the animation plays it from there. The command then ends.

#include <memory>

#include "AssemblyOpsExport.h"
#include "CBaseCmdObj.h"

class CRecSoundCmdP;

class ASSEMBLYOPS_API CRecSoundCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CRecSoundCmd)
public:
    CRecSoundCmd();
    ~CRecSoundCmd() override;
    void Init() override;
    int Run() override;

private:
    std::unique_ptr<CRecSoundCmdP> d;
};
