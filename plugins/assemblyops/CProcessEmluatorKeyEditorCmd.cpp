#include "CProcessEmluatorKeyEditorCmd.h"

#include <QDockWidget>
#include <QPointer>

#include "AssemblyOpsCmd.h"
#include "CAnimEngineManager.h"
#include "CGraphOperation.h"
#include "CProcessEmluatorKeyEditorDialog.h"
#include "CStringTable.h"
#include "doc/SoKAF_MainDoc.h"

using kolta::platform::Text;

using NS_AnimEngine::CAnimEngineManager;

KOLTA_IMPLEMENT_DYNCREATE(CProcessEmluatorKeyEditorCmd, CBaseCmdObj)

namespace {
constexpr UINT kShowMessageBox = WM_USER + 102;
}

class CProcessEmluatorKeyEditorCmdP {
public:
    QDockWidget* pane = nullptr;
    QPointer<CProcessEmluatorKeyEditorDialog> dialog;
    CProcessEmluatorKeyEditorCmd* owner = nullptr;
    CAnimEngineManager* manager = nullptr;
    // Set once the command is being ended: the editor's close asks for the end once more.
    bool finishing = false;
};

CProcessEmluatorKeyEditorCmd::CProcessEmluatorKeyEditorCmd()
    : d(std::make_unique<CProcessEmluatorKeyEditorCmdP>()) {
    d->owner = this;
    OnMessage(assemblyops::kFinishCmd, [this](WPARAM, LPARAM) -> LRESULT {
        if (!d->finishing) PostNotify(static_cast<UINT>(-4), 0);
        return 0;
    });
    OnMessage(kShowMessageBox, [](WPARAM w, LPARAM) -> LRESULT {
        if (const auto* text = reinterpret_cast<const wchar_t*>(w)) assemblyops::ShowMessage(text);
        return 0;
    });
}

CProcessEmluatorKeyEditorCmd::~CProcessEmluatorKeyEditorCmd() {
    d->finishing = true;
    delete d->dialog.data();
}

CProcessEmluatorKeyEditorDialog* CProcessEmluatorKeyEditorCmd::GetDialog() const {
    return d->dialog.data();
}

void CProcessEmluatorKeyEditorCmd::Init() {
    CBaseCmdObj::Init();
    if (void* pointer = assemblyops::PointerParam(*this, L"AEManager"))
        d->manager = static_cast<CAnimEngineManager*>(pointer);
    if (void* pointer = assemblyops::PointerParam(*this, L"AEPane"))
        d->pane = static_cast<QDockWidget*>(pointer);
}

int CProcessEmluatorKeyEditorCmd::Run() {
    CBaseCmdObj::Run();
    SoKAF_MainDoc* active = CGraphOperation::m_pActiveMainDocKit;
    if (active && active->getTopPrototype() != active->getActiveComp()) {
        assemblyops::ShowMessage(
            Text(L"打开子件时，不允许录制动画",
                 L"Animations cannot be recorded while a sub-assembly or part is opened."));
        PostMessage(assemblyops::kFinishCmd);
        return 0;
    }
    if (d->pane) d->pane->setWindowTitle(Text(365));
    if (!d->dialog) {
        d->dialog = new CProcessEmluatorKeyEditorDialog(GetIVOViewer(), d->manager, d->pane, GetSafeHwnd());
        if (d->pane) d->pane->setWidget(d->dialog);
    }
    d->dialog->show();
    if (d->pane) d->pane->show();
    return 0;
}

void CProcessEmluatorKeyEditorCmd::Finish() {
    d->finishing = true;
    if (d->dialog) {
        d->dialog->close();
        delete d->dialog.data();
    }
    if (d->pane) {
        if (d->pane->widget() == nullptr || d->pane->widget() == d->dialog) d->pane->setWidget(nullptr);
        d->pane->hide();
    }
    CBaseCmdObj::Finish();
}
