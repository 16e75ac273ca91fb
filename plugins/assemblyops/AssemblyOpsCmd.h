#pragma once

// What the recording commands share: the message that ends a command, and the window their
// dialogs and message boxes belong to.

#include "CBaseCmdObj.h"

class QWidget;

namespace assemblyops {

// Sent to a command's own window: it notifies the manager (-4), which finishes and deletes it.
constexpr UINT kFinishCmd = WM_USER + 101;

// Maps kFinishCmd of the command's window to the -4 notification.
void MapFinishCmd(CBaseCmdObj& cmd);
// The window of the command's viewer (the main window), or null.
QWidget* MainWindowOf(const CBaseCmdObj& cmd);
// A message box with an OK button.
void ShowMessage(const wchar_t* text);
// The pointer a named parameter of the command carries, or null when it has none.
void* PointerParam(const CBaseCmdObj& cmd, const wchar_t* name);

}  // namespace assemblyops
