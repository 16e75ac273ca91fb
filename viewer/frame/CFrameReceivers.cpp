#include "CFrameReceivers.h"

#include <Inventor/nodes/SoCamera.h>

#include <QDockWidget>

#include "CCommandHost.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "CProcessEmluatorBar.h"
#include "View3DInventorViewer.h"

bool CFrameReceivers::IsModelLoaded() const {
    const CKoltaDoc* document = m_frame.GetActiveDocument();
    return document && document->HasModel();
}

bool CFrameReceivers::HasActiveScene() const {
    const CKoltaDoc* document = m_frame.GetActiveDocument();
    return document && document->GetSceneDocument() && m_frame.GetActiveView();
}

void CFrameReceivers::UpdateAllViews(int hint) {
    if (CKoltaDoc* document = m_frame.GetActiveDocument()) document->UpdateAllViews(hint);
}

void CFrameReceivers::ViewAll() {
    CKoltaView* view = m_frame.GetActiveView();
    if (View3DInventorViewer* viewer = view ? view->GetViewer() : nullptr) viewer->viewAll();
}

void CFrameReceivers::FlyToOrientation(float x, float y, float z, float w) {
    // Turned at once, then framed.
    CKoltaView* view = m_frame.GetActiveView();
    View3DInventorViewer* viewer = view ? view->GetViewer() : nullptr;
    SoCamera* camera = viewer ? viewer->getCamera() : nullptr;
    if (!camera) return;
    camera->orientation.setValue(x, y, z, w);
    viewer->viewAll();
}

void CFrameReceivers::TogglePlay() {
    CKoltaDoc* document = m_frame.GetActiveDocument();
    if (document && m_frame.GetRibbonBar())
        m_frame.GetRibbonBar()->TogglePlay(document->GetCurrentAnimation(), nullptr, nullptr);
}

void CFrameReceivers::ShowKeyEditor(void* sceneDocument) {
    if (sceneDocument) return;
    if (QDockWidget* pane = m_frame.GetPane(IDW_KEY_EDITOR_PANE)) pane->hide();
}

LRESULT CFrameReceivers::WrapViewInTabs(void* document, void* view) {
    CCommandHost* host = m_frame.GetCommandHost();
    return host ? host->WrapViewInTabs(static_cast<CKoltaDoc*>(document), static_cast<CKoltaView*>(view)) : 0;
}

LRESULT CFrameReceivers::UnwrapView() {
    CCommandHost* host = m_frame.GetCommandHost();
    return host ? host->UnwrapView() : 0;
}
