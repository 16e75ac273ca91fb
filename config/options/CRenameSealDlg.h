#pragma once

#include <QDialog>
#include <string>

#include "KoltaConfigExport.h"
#include "PlatformTypes.h"

class QLineEdit;

// The small modal dialog that renames a seal. OK sends the new name to the seal page's
// window with the rename message (wParam the name as const wchar_t*), then closes.
class KOLTACONFIG_API CRenameSealDlg : public QDialog {
public:
    CRenameSealDlg(const std::wstring& name, HWND page, QWidget* parent = nullptr);

    QLineEdit* GetNameEdit() const { return m_pEdit; }

protected:
    void accept() override;

private:
    QLineEdit* m_pEdit = nullptr;
    std::wstring m_strName;
    HWND m_hPage;
};
