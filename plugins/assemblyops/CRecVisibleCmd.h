#pragma once

// Fade-in and fade-out of the selected parts and PMI, recorded as visibility keys of the
// current animation in one call; the command then ends.

#include <memory>

#include "AssemblyOpsExport.h"
#include "CBaseCmdObj.h"

class CRecVisibleCmdP;

class ASSEMBLYOPS_API CRecVisibleCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNAMIC(CRecVisibleCmd)
public:
    ~CRecVisibleCmd() override;
    void Init() override;
    int Run() override;

protected:
    explicit CRecVisibleCmd(bool fadeIn);

private:
    std::unique_ptr<CRecVisibleCmdP> d;
};

class ASSEMBLYOPS_API CRecVisibleONCmd : public CRecVisibleCmd {
    KOLTA_DECLARE_DYNCREATE(CRecVisibleONCmd)
public:
    CRecVisibleONCmd() : CRecVisibleCmd(true) {}
};

// Hides its targets at once, whether the recording succeeds or not.
class ASSEMBLYOPS_API CRecVisibleOFFCmd : public CRecVisibleCmd {
    KOLTA_DECLARE_DYNCREATE(CRecVisibleOFFCmd)
public:
    CRecVisibleOFFCmd() : CRecVisibleCmd(false) {}
};
