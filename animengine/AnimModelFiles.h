#pragma once

// The animation files that go with a model file: the animation file "<model>AE.xml" and the
// resource folder "<model>_aeres" beside it (the model's extension replaced, case kept), and
// the animation text stored in the model as user data "Animation".

#include <string>

#include "AnimEngineExport.h"

class Mox_DocumentManager;

namespace NS_AnimEngine {

class CAnimEngineManager;

// The path with the extension of its last part replaced by the suffix ("AE.xml", "_aeres");
// the suffix is appended when the name has no extension.
ANIMENGINE_API std::wstring ReplaceModelExtension(const std::wstring& path, const std::wstring& suffix);
ANIMENGINE_API std::wstring AnimationFilePath(const std::wstring& modelPath);
// The resource folder by the one rule of HBhvUtility::GetResourceFolder.
ANIMENGINE_API std::wstring AnimationResourceFolder(const std::wstring& modelPath);

// Copies the resource folder of the loaded model, recursively and overwriting, to the one of
// the saved model. A missing source copies nothing and is no failure; false with the target
// and the reason when a copy failed.
ANIMENGINE_API bool CopyAnimationResources(const std::wstring& loadPath, const std::wstring& savedPath,
                                           std::wstring& error);

// Replaces the default top prototype's user data "Animation" (ID 1) with the animations' XML
// text; false without animations, prototype or memory.
ANIMENGINE_API bool StoreAnimationUserData(Mox_DocumentManager* manager,
                                           const CAnimEngineManager* animations);

}  // namespace NS_AnimEngine
