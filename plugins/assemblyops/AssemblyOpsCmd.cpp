#include "AssemblyOpsCmd.h"

#include <QWidget>

#include "core/SoKAF_Value.h"

namespace assemblyops {

void* PointerParam(const CBaseCmdObj& cmd, const wchar_t* name) {
    SoKAF_Value value;
    void* pointer = nullptr;
    if (cmd.GetParamValue(name, value) != 0 || value.getValue(&pointer) != 0) return nullptr;
    return pointer;
}

NS_AnimEngine::CAnimEngineManager* AnimationManagerOf(const CBaseCmdObj& cmd) {
    return static_cast<NS_AnimEngine::CAnimEngineManager*>(PointerParam(cmd, L"AEManager"));
}

void PlaceInMainCorner(QWidget* dialog) {
    QWidget* main = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (!main) return;
    const QRect frame = main->frameGeometry();
    const QSize size = dialog->frameGeometry().size();
    dialog->move(frame.right() - 10 - size.width() + 1, frame.bottom() - 35 - size.height() + 1);
}

}  // namespace assemblyops
