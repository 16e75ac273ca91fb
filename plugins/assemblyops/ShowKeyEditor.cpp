#include "ShowKeyEditor.h"

#include <QDockWidget>

#include "CAnimationAPI.h"
#include "CProcessEmluatorKeyEditorDialog.h"
#include "CStringTable.h"
#include "KoltaPrompt.h"
#include "doc/SoKAF_MainDoc.h"

using kolta::platform::Text;

using NS_AnimEngine::CAnimationAPI;

namespace {

CProcessEmluatorKeyEditorDialog* EditorIn(QDockWidget* pane) {
    return dynamic_cast<CProcessEmluatorKeyEditorDialog*>(pane->widget());
}

void ShowPane(QDockWidget* pane, bool show) {
    if (show)
        pane->show();
    else
        pane->hide();
}

}  // namespace

int ShowKeyEditor(QDockWidget* pane, View3DInventorViewer* viewer, SoKAF_MainDoc* document,
                  SoKAF_MainDoc* sceneDocument) {
    if (!pane) return 0;
    CAnimationAPI* api = CAnimationAPI::GetInstance(nullptr, nullptr);
    CProcessEmluatorKeyEditorDialog* editor = EditorIn(pane);
    if (!viewer || !document || !sceneDocument || !sceneDocument->getActiveComp()) {
        if (editor) {
            editor->SetViewer(nullptr);
            editor->SetDocuments(nullptr, nullptr);
            editor->SetAnimationManager(nullptr);
            editor->RefreshEditor();
        }
        ShowPane(pane, api->IsEnableRec());
        return 0;
    }
    if (sceneDocument->getTopPrototype() != sceneDocument->getActiveComp()) {
        KoltaMessageBox(Text(L"打开单个件时，不允许录制动画",
                             L"Animations cannot be recorded for a single part opened on its own."),
                        MB_OK);
        api->m_bEnableRec = false;
        return 0;
    }
    pane->setWindowTitle(Text(365));
    if (!editor) {
        editor = new CProcessEmluatorKeyEditorDialog(viewer, api->GetAEManager(), pane, nullptr);
        pane->setWidget(editor);
    }
    editor->SetViewer(viewer);
    editor->SetDocuments(document, sceneDocument);
    editor->SetAnimationManager(api->GetAEManager());
    editor->RefreshEditor();
    if (api->IsEnableRec()) editor->show();
    ShowPane(pane, api->IsEnableRec());
    return 1;
}
