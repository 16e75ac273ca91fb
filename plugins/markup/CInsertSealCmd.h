#pragma once

// Places one seal of the user's seal list as a picture note where the view is clicked (24716),
// then ends. The seal comes from the ribbon's gallery ("SealIndex") or, without it, from the
// command's own gallery dialog.

#include <QDialog>
#include <memory>

#include "CBaseCmdObj.h"

class CSealsManager;
class QListWidget;
struct CInsertSealCmdP;

class CInsertSealCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CInsertSealCmd)
public:
    enum : int { SEAL_CANCEL = 0, SEAL_CHOSEN = 2 };

    CInsertSealCmd();
    ~CInsertSealCmd() override;

    void Init() override;
    int Run() override;
    void Mouse_LButtonDown(SoEventCallback* cb) override;
    void Mouse_LButtonUp(SoEventCallback* cb) override;
    void UpdateDataCmd(const UpdateDataType& type, const SoKAF_Value& value) override;

    int GetSealIndex() const;
    CSealsManager* GetSeals() const;
    QDialog* GetDialog() const;

private:
    std::unique_ptr<CInsertSealCmdP> m_p;
};

// The plug-in's seal gallery: one 64 x 64 thumbnail with its name per seal. A click chooses the
// seal; OK posts it to the command, Cancel ends the command.
class CSealListDlg : public QDialog {
public:
    CSealListDlg(CSealsManager* seals, QWidget* parent, CBaseCmdObj* command);
    ~CSealListDlg() override;

    QListWidget* GetList() const { return m_pList; }
    int GetSelected() const { return m_nSelected; }

protected:
    void accept() override;
    void reject() override;

private:
    void fill();

    QListWidget* m_pList;
    CBaseCmdObj* m_pCommand;
    int m_nSelected = -1;
    CSealsManager* m_pSeals;  // not owned
};
