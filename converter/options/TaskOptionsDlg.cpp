#include "TaskOptionsDlg.h"

#include <QApplication>
#include <memory>
#include <string>

#include "CMyPropertySheet.h"
#include "KoltaPrompt.h"

int DoModalConfigDlg(const wchar_t* taskFile, QWidget*, const wchar_t*, const wchar_t*) {
    // A console front end has no widget application; one lives for this call.
    static int argc = 1;
    static char name[] = "TaskOptionsDlg";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication> own;
    if (!QApplication::instance()) own = std::make_unique<QApplication>(argc, argv);

    CMyPropertySheet sheet(taskFile ? std::wstring(taskFile) : std::wstring());
    return sheet.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

CConfigSettingSheet::CConfigSettingSheet() = default;
CConfigSettingSheet::~CConfigSettingSheet() = default;
