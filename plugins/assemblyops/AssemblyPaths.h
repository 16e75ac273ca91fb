#pragma once

// Path and key helpers the assembly commands share: instance kits on pick and selection paths,
// placement paths in the scene form, the Ctrl key and quaternions for the recorder.

#include <Inventor/SbLinear.h>

#include <string>

#include "HBhvTypes.h"

class SoFullPath;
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

}  // namespace assemblyops
