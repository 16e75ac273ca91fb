#pragma once

// The deletion that ModelDetails and CRemoveModel share.

#include <string>

class SoKAF_MainDoc;

namespace hostbridge {

enum class RemoveResult { Removed, NoPath, NoParent, NotInModel };

// Deletes the instance at the scene-form path from the document's model and then from the
// parent's component in the scene. With needParent a parent that the scene does not hold (or
// that is no instance or prototype component) deletes nothing; without it the model deletion
// still runs.
RemoveResult RemoveInstance(SoKAF_MainDoc* doc, const std::wstring& plcPath, bool needParent);

}  // namespace hostbridge
