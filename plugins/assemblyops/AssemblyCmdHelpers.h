#pragma once

// What the assembly commands (drag, track, quick assembly, unscrew) share: instance kits on pick
// and selection paths, placement paths in the scene form, the Ctrl key, quaternions for the
// recorder, the single-part refusal and texts shown from the command's window.

#include <Inventor/SbLinear.h>

#include <deque>
#include <string>

#include "HBhvTypes.h"

class CBaseCmdObj;
class SoFullPath;
class SoKAF_MainDoc;
class SoNode;
class SoPath;

namespace assemblyops {

// Ctrl held on the keyboard now.
bool CtrlDown();
// An instance component kit (not a prototype or catalog component).
bool IsInstanceKit(SoNode* node);
// "PATH|0" and the hexadecimal placement IDs of the path's instance components.
std::string PlcPath(const SoPath* path);
NS_AnimEngine::HQuat ToQuat(const SbRotation& rotation);
// Cuts the path back in place to its nearest instance kit; with outermost, on to the outermost
// instance kit below the top.
void CutToInstance(SoFullPath* path, bool outermost);
// The path ends at an instance that is hidden in the model.
bool IsHiddenInstance(const SoFullPath* path);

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
