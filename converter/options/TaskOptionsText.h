#pragma once

#include <QString>

#include "TaskOptionsDlgExport.h"

// The settings dialog's own texts (ids 2000 to 2105), Chinese and English, in the language
// the configuration library chose (the locale's unless the program set one).
namespace taskoptions {

// Texts of the library that its pages do not name by a control.
enum : unsigned {
    kTextNumberExpected = 2100,
    kTextIntRange = 2101,
    kTextRealRange = 2102,
    kTextWriteFailed = 2103,
    kTextOk = 2104,
    kTextCancel = 2105,
};

TASKOPTIONSDLG_API QString Text(unsigned id);
// A text of the dialogs' own (UTF-8) in the same language: the Chinese or the English one.
TASKOPTIONSDLG_API QString Text(const char* chinese, const char* english);
// The Chinese text whatever the language (the fixed texts of the dialogs).
TASKOPTIONSDLG_API QString ChineseText(unsigned id);

}  // namespace taskoptions
