#pragma once

// The suffix of a serial-number note (component or weld-spot balloon) picked in the view: 24722
// appends the configured suffix, 24723 edits it in a small dialog. Both renumber the note among
// the notes of its suffix and stay for further picks.

#include <QDialog>
#include <string>

#include "CBaseCmdObj.h"

struct CNoteSuffixAddCmdP;
struct CNoteSuffixEditCmdP;
class Mox_PMI;
class QLineEdit;
class SoKAF_FdtKit;

class CNoteSuffixAddCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CNoteSuffixAddCmd)
public:
    CNoteSuffixAddCmd();
    ~CNoteSuffixAddCmd() override;

    void Init() override;
    void Finish() override;
    void UpdateDataCmd(const UpdateDataType& type, const SoKAF_Value& value) override;
    void SelectionPathCB(const SoPath* path) override;

private:
    CNoteSuffixAddCmdP* m_p;
    SoKAF_FdtKit* m_pKit = nullptr;
    int m_nSavedFilter = 0;
};

class CNoteSuffixEditCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CNoteSuffixEditCmd)
public:
    CNoteSuffixEditCmd();
    ~CNoteSuffixEditCmd() override;

    void Init() override;
    void Finish() override;
    void UpdateDataCmd(const UpdateDataType& type, const SoKAF_Value& value) override;
    void SelectionPathCB(const SoPath* path) override;

private:
    CNoteSuffixEditCmdP* m_p;
    SoKAF_FdtKit* m_pKit = nullptr;
    int m_nSavedFilter = 0;
};

// The suffix editor of 24723: OK writes a changed suffix (an empty one becomes "*").
class CNoteSuffixEditDlg : public QDialog {
public:
    CNoteSuffixEditDlg(QWidget* parent, CBaseCmdObj* owner);
    void SetPMI(Mox_PMI* pmi) { m_pPMI = pmi; }
    void SetSuffix(const std::wstring& suffix);

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onOk();

    CBaseCmdObj* m_pOwner;
    Mox_PMI* m_pPMI = nullptr;
    std::wstring m_suffix;
    QLineEdit* m_pEdit;
};
