#pragma once

#include <filesystem>

#include "KoltaConfigPaths.h"

// The folders the viewer works in.
namespace kolta {
namespace shell {

// The folder of the running program, the user's documents folder, the user folder
// (documents/QuorixSoft/Kolta, created when missing) and the user's conversion-task
// file: the configuration library's, so both agree.
using kolta::config::GetConvertConfigPath;
using kolta::config::GetDocumentsFolder;
using kolta::config::GetKoltaUserFolder;
using kolta::config::GetProgramFolder;

// The process's private work folder: "KoltaWork-XXXXXX" made by mkdtemp (mode 0700)
// under the temporary folder, the same for every call in one process (a forked child
// gets its own). Empty, after a line on standard output, when it cannot be made.
std::filesystem::path GetTempWorkDir();
// Removes this process's work folder with its content, when it made one.
void RemoveTempWorkDir();

}  // namespace shell
}  // namespace kolta
