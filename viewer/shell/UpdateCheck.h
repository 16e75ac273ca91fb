#pragma once

#include <filesystem>
#include <functional>

#include "CKoltaConfigOption.h"
#include "KoltaConfigPaths.h"

// The check for program updates through the optional update agent "libPatchRunner.so"
// in the program folder, which is not installed by default: updates come from the
// package manager. Nothing here downloads or runs anything else.
namespace kolta {
namespace shell {

// Loads the agent from folder by its full path and calls its UpdateCheck(2, mode)
// (mode 1: the automatic check at start, 2: asked for in the About box); its result,
// or -1 when there is no agent or it lacks the export.
int RunUpdateCheck(int mode, const std::filesystem::path& folder = kolta::config::GetProgramFolder());

// The automatic check: when the user parameter "strUpdate" is 1, runs the check on a
// thread of its own and hands the result to done on that thread (the caller moves it to
// the user-interface thread). False, and nothing started, otherwise.
bool StartUpdateCheck(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig& config, std::function<void(int)> done,
                      const std::filesystem::path& folder = kolta::config::GetProgramFolder());

// On the user-interface thread: a result of 1 turns the automatic check off
// ("strUpdate" 0) and writes the configuration. True when it was written.
bool ApplyUpdateResult(QUORIXSOFT::KOLTA::CONFIG::KoltaConfig& config, CKoltaConfigOption& store, int result);

}  // namespace shell
}  // namespace kolta
