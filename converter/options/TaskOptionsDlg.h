#pragma once

// The entry points of the converter settings library, for converter front ends that load it.

#include "CConvertTaskOptionsDlg.h"
#include "TaskOptionsDlgExport.h"

class QWidget;

extern "C" {

// Shows the settings sheet modally on the caller's task file (may be null or empty) and the
// user's default task file; OK writes them, Cancel writes nothing. The other arguments are
// not used. 1 after OK, 2 after Cancel, -1 when no dialog can be shown (no display). Makes a
// widget application for the call when the process has none.
TASKOPTIONSDLG_API int DoModalConfigDlg(const wchar_t* taskFile, QWidget* parent, const wchar_t* unused1,
                                        const wchar_t* unused2);

// The same for the property-grid dialog (fourteen settings in one list); OK writes the caller's
// task file and the default task file.
TASKOPTIONSDLG_API int DoModalCongifGirdDlg(const wchar_t* taskFile, const wchar_t* unused1,
                                            const wchar_t* unused2);
}

// Kept for the front ends that create it; it holds nothing.
class TASKOPTIONSDLG_API CConfigSettingSheet {
public:
    CConfigSettingSheet();
    ~CConfigSettingSheet();
    CConfigSettingSheet(const CConfigSettingSheet&) = default;
    CConfigSettingSheet& operator=(const CConfigSettingSheet&) = default;
};
