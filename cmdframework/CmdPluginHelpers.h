#pragma once

// What the command plug-ins share: the message that ends a command, the main window their dialogs
// and frame messages belong to, and the OK message box.

#include "CmdFrameworkExport.h"
#include "MessageIds.h"
#include "PlatformTypes.h"

class CBaseCmdObj;
class QWidget;

namespace cmdplugin {

// Sent or posted to a command's own window: it notifies the manager (-4), which finishes and
// deletes it.
constexpr UINT kFinishCmd = WM_USER + 101;

// Maps kFinishCmd of the command's window to the -4 notification.
CMDFRAMEWORK_API void MapFinishCmd(CBaseCmdObj& cmd);
// The window of the command's viewer (the main window), or null.
CMDFRAMEWORK_API QWidget* MainWindowOf(const CBaseCmdObj& cmd);
// The main window's message target: the parent of the command manager whose child the command's
// window is; null while there is none.
CMDFRAMEWORK_API HWND MainWindowHandle(HWND commandWindow);
// A message box with an OK button.
CMDFRAMEWORK_API void ShowMessage(const wchar_t* text);

}  // namespace cmdplugin
