#pragma once

// The clash check command (25217). It computes nothing itself: it finds or creates the document's
// clash engine "CollisionManager", hangs its callbacks on it, opens the option dialog, shows the
// progress dialog while the engine's worker runs, puts the progress into the status bar, fits the
// camera to what the engine shows and lists the results in the viewer's clash pane; Finish takes
// all of it down again, the engine included.
//
// Threads: the engine's per-pair and finish callbacks run on its worker and only post to the
// command's window; everything else runs on the user-interface thread.

#include <Inventor/SbXfBox3f.h>

#include <memory>

#include "CBaseCmdObj.h"
#include "ClashCmdsExport.h"

class CCalculatingDialog;
class CCollisionManager;
class CCollisionOptionCmdP;
class CCollisionOptionDialog;
class CCollisionResultDialog;

// Messages of the command's window.
constexpr UINT WM_CLASH_FINISH_CMD = WM_USER + 101;    // ends the command
constexpr UINT WM_CLASH_MESSAGE_BOX = WM_USER + 143;   // wParam a wide text: an OK message box
constexpr UINT WM_CLASH_SHOW_RESULT = WM_USER + 144;   // shows the result list
constexpr UINT WM_CLASH_SHOW_OPTIONS = WM_USER + 258;  // stops a run and toggles the option dialog

class CLASHCMDS_API CCollisionOptionCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CCollisionOptionCmd)
public:
    ~CCollisionOptionCmd() override;

    void Init() override;
    int Run() override;
    void Finish() override;

    // The engine the command found or made (null before Run and after Finish), and its dialogs.
    CCollisionManager* GetEngine() const;
    CCollisionOptionDialog* GetOptionDialog() const;
    CCollisionResultDialog* GetResultDialog() const;
    CCalculatingDialog* GetCalculatingDialog() const;
    // Runs started and runs whose end the user-interface thread has handled.
    int GetStartedRuns() const;
    int GetHandledRuns() const;

    // The engine's callbacks; data is the command. Null data does nothing.
    static void StartCalculateCB(void* data);
    static void CalculateCB(void* data);
    static void CalculateFinishCB(void* data);
    static void ShowInsCB(SbXfBox3f box, void* data);

protected:
    CCollisionOptionCmd();

private:
    friend class CCollisionOptionCmdP;
    std::unique_ptr<CCollisionOptionCmdP> d;
};
