#pragma once

// The progress dialog of a clash run: "正在进行干涉检测，请稍候..." with "取消". It is modal to the
// application but never blocks the caller: the run's end, handled on the user-interface thread,
// closes it. "取消", Esc and the close box ask the engine to stop; the dialog stays up until the
// worker has reported its end.

#include <QDialog>

#include "ClashCmdsExport.h"

class CCollisionManager;
class QPushButton;

class CLASHCMDS_API CCalculatingDialog : public QDialog {
public:
    CCalculatingDialog(QWidget* parent, CCollisionManager* engine);

    // Opens the dialog for a run, unless that run has already ended (then false, nothing shown).
    bool OpenFor(bool runEnded);
    // Closes the dialog of a run that has ended.
    void CloseRun();
    // True from "取消" until the dialog is opened again.
    bool IsCancelled() const { return m_cancelled; }
    QPushButton* CancelButton() const { return m_cancel; }

    void reject() override;

private:
    CCollisionManager* m_engine;
    QPushButton* m_cancel;
    bool m_cancelled = false;
};
