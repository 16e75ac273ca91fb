#pragma once

// The unscrew command ("旋开"): chosen instances move along an axis while they turn about it, in
// equal steps recorded as keys of the current animation, optionally fading out afterwards. Its
// dialog collects the instances in groups and previews the motion in a private behaviour manager.

#include <memory>

#include "AssemblyOpsExport.h"
#include "CBaseCmdObj.h"

class CXcrewCmdP;
class CXcrewDialog;

class ASSEMBLYOPS_API CXcrewCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CXcrewCmd)
public:
    CXcrewCmd();
    ~CXcrewCmd() override;
    void Init() override;
    int Run() override;
    void Finish() override;
    long SelectioningCB(const SoPickedPoint* pick) override;
    void SelectionPathCB(const SoPath* path) override;
    void DeselectionPathCB(const SoPath* path) override;

    CXcrewDialog* GetDialog() const;
    // Shown in a message box from the command's window, after the scene callback returns.
    void PostText(const wchar_t* text);

private:
    std::unique_ptr<CXcrewCmdP> d;
};
