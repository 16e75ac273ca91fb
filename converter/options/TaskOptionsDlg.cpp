#include "TaskOptionsDlg.h"

#include <string>

#include "CConfigPropertyGird.h"
#include "CMyPropertySheet.h"
#include "KoltaPrompt.h"

namespace {

std::wstring PathOf(const wchar_t* path) {
    return path ? std::wstring(path) : std::wstring();
}

}  // namespace

int DoModalConfigDlg(const wchar_t* taskFile, QWidget*, const wchar_t*, const wchar_t*) {
    const taskoptions::WidgetApp app;  // a console front end has none
    if (!taskoptions::WidgetApp::Ready()) return -1;
    CMyPropertySheet sheet(PathOf(taskFile));
    return sheet.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

int DoModalCongifGirdDlg(const wchar_t* taskFile, const wchar_t*, const wchar_t*) {
    const taskoptions::WidgetApp app;
    if (!taskoptions::WidgetApp::Ready()) return -1;
    CConfigPropertyGird dialog;
    dialog.SetTaskFile(PathOf(taskFile));
    return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

CConfigSettingSheet::CConfigSettingSheet() = default;
CConfigSettingSheet::~CConfigSettingSheet() = default;
