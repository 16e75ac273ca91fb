#include "CmdPluginHelpers.h"

#include <QWidget>

#include "CBaseCmdObj.h"
#include "KoltaPrompt.h"
#include "View3DInventorViewer.h"

namespace cmdplugin {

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

HWND MainWindowHandle(HWND commandWindow) {
    CMessageTarget* command = CMessageTarget::FromHandle(commandWindow);
    CMessageTarget* manager = command ? CMessageTarget::FromHandle(command->GetParent()) : nullptr;
    return manager ? manager->GetParent() : nullptr;
}

void ShowMessage(const wchar_t* text) {
    KoltaMessageBox(text, MB_OK);
}

}  // namespace cmdplugin
