#pragma once

// The clash check's option dialog "干涉检查设置" (modeless): the input and exclusion pages under
// tabs "输入" and "排除", the detection mode ("快速干涉", "精确干涉"), the tolerance in millimetres
// with its up-down arrows, "计算" and "关闭". It keeps no copy of the inputs: the pages show the
// engine's groups and are rebuilt after every change.

#include <QDialog>

#include "ClashCmdsExport.h"
#include "PlatformTypes.h"

class CCollisionIgnoreDialog;
class CCollisionInputDialog;
class CCollisionManager;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class SoKAF_MainDoc;

class CLASHCMDS_API CCollisionOptionDialog : public QDialog {
public:
    // The engine is looked up by name ("CollisionManager") in the scene document; it may be
    // missing, and then every control does nothing.
    CCollisionOptionDialog(SoKAF_MainDoc* selectionDoc, SoKAF_MainDoc* doc, HWND commandWnd, QWidget* parent);

    // "计算": checks the tolerance and the inputs, writes them into the engine and starts a run;
    // afterwards the input controls stay disabled until EnableInputs.
    void OnOK();
    // "关闭" and the close box: hides the dialog; without results the command ends.
    void OnClose();
    // The tolerance edit lost the focus: a value within 0.0001 of zero reads "0.0".
    void OnKillFocusTolerance();
    // The up-down arrows: a change of 0 or less adds 1, a larger one subtracts 1.
    void OnDeltaPosTolerance(int delta);
    // Button "计算" follows the engine's input check.
    void UpdateOK();
    void EnableInputs(bool on);
    bool InputsEnabled() const;

    CCollisionManager* Engine() const { return m_engine; }
    CCollisionInputDialog* InputPage() const { return m_input; }
    CCollisionIgnoreDialog* IgnorePage() const { return m_ignore; }
    QTabWidget* Tabs() const { return m_tabs; }
    QComboBox* Mode() const { return m_mode; }
    QLineEdit* Tolerance() const { return m_tolerance; }
    QPushButton* OKButton() const { return m_ok; }
    QPushButton* CloseButton() const { return m_close; }

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CCollisionManager* m_engine = nullptr;
    HWND m_commandWnd = nullptr;
    QTabWidget* m_tabs = nullptr;
    CCollisionInputDialog* m_input = nullptr;
    CCollisionIgnoreDialog* m_ignore = nullptr;
    QComboBox* m_mode = nullptr;
    QLineEdit* m_tolerance = nullptr;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_close = nullptr;
};
