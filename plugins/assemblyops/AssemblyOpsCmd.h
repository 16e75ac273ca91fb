#pragma once

// What the recording commands share with the other plug-ins: the message that ends a command, and
// the window their dialogs and message boxes belong to.

#include "CBaseCmdObj.h"
#include "CmdPluginHelpers.h"

namespace assemblyops {

using cmdplugin::kFinishCmd;
using cmdplugin::MainWindowOf;
using cmdplugin::MapFinishCmd;
using cmdplugin::ShowMessage;

}  // namespace assemblyops
