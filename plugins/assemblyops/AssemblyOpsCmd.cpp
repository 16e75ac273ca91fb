#include "AssemblyOpsCmd.h"

#include <QWidget>

#include "KoltaPrompt.h"
#include "View3DInventorViewer.h"

namespace assemblyops {

void MapFinishCmd(CBaseCmdObj& cmd) {
    cmd.OnMessage(kFinishCmd, [&cmd](WPARAM, LPARAM) -> LRESULT {
        cmd.PostNotify(static_cast<UINT>(-4), 0);
        return 0;
    });
}

QWidget* MainWindowOf(const CBaseCmdObj& cmd) {
    View3DInventorViewer* viewer = cmd.GetIVOViewer();
    QWidget* widget = viewer ? viewer->getWidget() : nullptr;
    return widget ? widget->window() : nullptr;
}

void* PointerParam(const CBaseCmdObj& cmd, const wchar_t* name) {
    SoKAF_Value value;
    void* pointer = nullptr;
    if (cmd.GetParamValue(name, value) != 0 || value.getValue(&pointer) != 0) return nullptr;
    return pointer;
}

void ShowMessage(const wchar_t* text) {
    KoltaMessageBox(text, MB_OK);
}

}  // namespace assemblyops
