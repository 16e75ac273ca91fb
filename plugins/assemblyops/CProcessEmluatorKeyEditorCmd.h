#pragma once

// The key-frame editor as a background command: it puts an editor of its own into the viewer's
// key-frame editor pane and shows it; ending the command closes and deletes the editor and
// hides the pane.

#include <memory>

#include "AssemblyOpsExport.h"
#include "CBaseCmdObj.h"

class CProcessEmluatorKeyEditorCmdP;
class CProcessEmluatorKeyEditorDialog;

class ASSEMBLYOPS_API CProcessEmluatorKeyEditorCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CProcessEmluatorKeyEditorCmd)
public:
    CProcessEmluatorKeyEditorCmd();
    ~CProcessEmluatorKeyEditorCmd() override;
    void Init() override;
    int Run() override;
    void Finish() override;

    // The editor while the command has one.
    CProcessEmluatorKeyEditorDialog* GetDialog() const;

private:
    std::unique_ptr<CProcessEmluatorKeyEditorCmdP> d;
};
