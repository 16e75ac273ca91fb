#pragma once

#include <string>

#include "KAFconvert.pb.h"
#include "TaskOptionsDlgExport.h"

// The task files every editor of a conversion task reads and writes: the plain encoding of one
// ConvertConfig, nothing before or after it.

// False at once for an empty path; otherwise true only when the whole file parses as one task.
// A file that cannot be opened or ends inside a field gives false (and an empty task).
TASKOPTIONSDLG_API bool ParseConfigFile(const std::wstring& path, QUORIXSOFT::KA::TASK::ConvertConfig& task);
// False at once for an empty path; otherwise replaces the file with the task's encoding, through
// a temporary file and a rename, so that a failed write leaves the old file whole.
TASKOPTIONSDLG_API bool SerializeConfigFile(const std::wstring& path,
                                            const QUORIXSOFT::KA::TASK::ConvertConfig& task);

// The default task file, <documents>/QuorixSoft/KAFConverter/KAFConvertConfig.cfg, its folders
// made when missing and the file seeded from the program's template when absent (never over an
// existing file). Empty when there is no documents folder.
TASKOPTIONSDLG_API std::wstring GetDefaultTaskFile();
