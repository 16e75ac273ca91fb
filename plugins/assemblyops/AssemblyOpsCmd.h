#pragma once

// What the recording commands share with the other plug-ins: the message that ends a command, and
// the window their dialogs and message boxes belong to.

#include <functional>

#include "CBaseCmdObj.h"
#include "CmdPluginHelpers.h"

namespace NS_AnimEngine {
class CAnimEngineManager;
}

namespace assemblyops {

using cmdplugin::kFinishCmd;
using cmdplugin::MainWindowOf;
using cmdplugin::MapFinishCmd;
using cmdplugin::ShowMessage;

// The pointer a named parameter of the command carries, or null when it has none.
void* PointerParam(const CBaseCmdObj& cmd, const wchar_t* name);
// The command's "AEManager" parameter, null when it is absent or null.
NS_AnimEngine::CAnimEngineManager* AnimationManagerOf(const CBaseCmdObj& cmd);
// Moves a modeless dialog, keeping its size, so that its lower-right corner lies 10 pixels left of
// and 35 pixels above that of the main window (its parent's window), there again once a window
// manager has framed it.
void PlaceInMainCorner(QWidget* dialog);
// A pair of arrows without buddy, as an up-down control of the default range reports them: up
// steps with the delta -1, down with +1. The widget is named name, its buttons "up" and "down".
QWidget* UpDownArrows(QWidget* parent, const char* name, std::function<void(int)> step);

}  // namespace assemblyops
