#pragma once

// Marks what libTaskOptionsDlg exports; everything else stays hidden.
#if defined(TASKOPTIONSDLG_BUILDING)
#define TASKOPTIONSDLG_API __attribute__((visibility("default")))
#else
#define TASKOPTIONSDLG_API
#endif
