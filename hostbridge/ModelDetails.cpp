#include "ModelDetails.h"

#include "ModelRemoval.h"

void ModelDetails::DeleteModelbyID(SoKAF_MainDoc* doc, const std::wstring& plcPath) {
    hostbridge::RemoveInstance(doc, plcPath, false);
}
