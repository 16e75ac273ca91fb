#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "KoltaConfigText.h"

// The viewer's crash handler. On a fatal signal it writes a text file with the signal
// and a backtrace into the crash folder, named "ERLOG_" followed by the local year,
// month, day, hour, minute, second, milliseconds and a number from 0 to 99 (".txt"),
// leaves a note for the next start, and lets the signal end the process as it would
// have (so the system's core-dump policy still applies). The handler only makes
// async-signal-safe calls; nothing is shown from a crashing process.
namespace kolta {
namespace shell {

// The documents folder's KoltaLog subfolder (the program log's folder); empty when there
// is no documents folder.
std::filesystem::path GetCrashFolder();

// Installs the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT, writing into
// folder, which is created now when missing (a folder gone by the time of a crash gets
// no report; the process still ends). False when the folder path is too long or a
// handler cannot be installed.
bool InstallCrashHandler(const std::filesystem::path& folder);

// The report file name for a local time, its milliseconds and a number 0..99.
std::string CrashReportName(const std::tm& local, int milliseconds, int number);

// The report a crash left in folder since the last call, once; the note is removed.
std::optional<std::filesystem::path> TakeCrashReport(const std::filesystem::path& folder);
// What the next start tells the user about a report.
std::wstring CrashNoticeText(const std::filesystem::path& report, kolta::config::TextLanguage language);

}  // namespace shell
}  // namespace kolta
