#pragma once

// What the recording commands share with the other plug-ins: the message that ends a command, and
// the window their dialogs and message boxes belong to.

#include <deque>
#include <string>

#include "CBaseCmdObj.h"
#include "CmdPluginHelpers.h"

class SoKAF_MainDoc;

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
// and 35 pixels above that of the main window (its parent's window).
void PlaceInMainCorner(QWidget* dialog);

// With a single part open (the active component has no element children): shows the message and
// ends the command; true then.
bool EndIfSinglePart(CBaseCmdObj& cmd, SoKAF_MainDoc* doc, const wchar_t* message);

// Texts posted to a command's own window (WM_USER+102) and shown there in an OK message box, once
// the scene callback that raised them has returned. Lives as long as the command.
class PostedTexts {
public:
    explicit PostedTexts(CBaseCmdObj& cmd);
    void Post(const wchar_t* text);

private:
    CBaseCmdObj& m_cmd;
    std::deque<std::wstring> m_texts;
};

}  // namespace assemblyops
