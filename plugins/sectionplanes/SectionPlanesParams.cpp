#include "SectionPlanesParams.h"

#include <Inventor/SoPath.h>

#include "core/KafPathAccess.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"

HWND sectionplanes::MainWindow(const CBaseCmdObj& cmd) {
    CMessageTarget* manager = CMessageTarget::FromHandle(cmd.GetParent());
    return manager ? manager->GetParent() : nullptr;
}

SoKAF_ModelDisplay* sectionplanes::SelectedClipPlane(const CBaseCmdObj& cmd) {
    SoKAF_MainDoc* doc = cmd.GetMainDocKit();
    const int count = doc ? doc->getNumSelected() : 0;
    SoPath* path = count > 0 ? doc->getPath(count - 1) : nullptr;
    SoNode* tail = kafFullTail(path);
    return tail && tail->isOfType(SoKAF_ModelDisplay::getClassTypeId())
               ? static_cast<SoKAF_ModelDisplay*>(tail)
               : nullptr;
}
