// The view's animation parts: the playback callbacks, the zoom boxes and the picture-note
// editor, made with the view and kept in step with its document.
#include <Inventor/SbBox2s.h>

#include "CAnimationAPI.h"
#include "CAnimationRelated.h"
#include "CImageNoteEditor.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CViewContext.h"
#include "CZoomDialog.h"
#include "KoltaViewerIds.h"
#include "View3DInventorViewer.h"

using NS_AnimEngine::CAnimationAPI;
using namespace kolta::viewer;

namespace {

// The name the view gives the boxes it opens.
const char kZoomBoxName[] = "框选放大";

}  // namespace

void CKoltaView::CreateAnimationParts() {
    m_pAnimation = std::make_unique<CAnimationRelated>(this);
    m_pAnimation->SetUpCallbacks();
    m_pImageEditor = std::make_unique<CImageNoteEditor>(this);
}

void CKoltaView::DestroyAnimationParts() {
    CloseAllZoomBoxes();
    m_pImageEditor.reset();
    m_pAnimation.reset();
}

void CKoltaView::UpdateAnimationParts(int hint) {
    SoKAF_MainDoc* scene = m_pDocument ? m_pDocument->GetSceneDocument() : nullptr;
    if (hint == 3) {
        if (m_pAnimation) m_pAnimation->ClearNodeCache();
        if (m_pImageEditor) m_pImageEditor->Release();
        UpdateZoomBox(1, false, false);
        return;
    }
    UpdateZoomBox(1, false, false);
    if (m_pImageEditor) m_pImageEditor->SetDocument(scene);
    if (m_pAnimation) m_pAnimation->AttachCurrentAnimation();
    CloseAllZoomBoxes();
}

CZoomDialog* CKoltaView::FindZoomBox(int key) const {
    const auto found = m_zoomBoxes.find(key);
    return found == m_zoomBoxes.end() ? nullptr : found->second;
}

void CKoltaView::UpdateZoomBox(int key, bool show, bool record) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    m_pContext->GetRubberBand(x0, y0, x1, y1);
    const SbBox2s band(static_cast<short>(x0), static_cast<short>(y0), static_cast<short>(x1),
                       static_cast<short>(y1));
    CZoomDialog* box = FindZoomBox(key);
    if (box && show) {
        box->SetArea(band);
        box->SetRecord(record);
        box->Synchronise();
    } else if (box) {
        m_zoomBoxes.erase(key);
        box->hide();
        box->Release();
        // A box may be closing from inside its own handlers.
        box->deleteLater();
        m_pContext->SetZoomBoxMode(false);
    } else if (show) {
        box = new CZoomDialog(this);
        box->SetArea(band);
        box->SetName(kZoomBoxName);
        box->SetRecord(record);
        m_zoomBoxes[key] = box;
        box->Create();
    }
}

void CKoltaView::CloseAllZoomBoxes() {
    std::map<int, CZoomDialog*> boxes;
    boxes.swap(m_zoomBoxes);
    for (auto& [key, box] : boxes) {
        box->hide();
        box->Release();
        box->deleteLater();
    }
}

bool CKoltaView::OnZoomBoxCommand(UINT id) {
    if (id == ID_ZOOM_BOX_MODE) {
        const bool on = !m_pContext->GetZoomBoxMode();
        m_pContext->SetZoomBoxMode(on);
        if (!on) UpdateZoomBox(1, false, true);
        return true;
    }
    if (id != ID_ZOOM_BOX_RECORD) return false;
    CAnimationAPI* recorder = CAnimationAPI::GetInstance();
    for (auto& [key, box] : m_zoomBoxes) {
        const bool record = box->GetRecord(), enabled = recorder->m_bEnableRec, mode = recorder->m_bRecMode;
        box->SetRecord(true);
        recorder->m_bEnableRec = true;
        recorder->m_bRecMode = true;
        box->Record(true, false);
        box->SetRecord(record);
        recorder->m_bEnableRec = enabled;
        recorder->m_bRecMode = mode;
    }
    return true;
}

bool CKoltaView::OnUpdateZoomBoxCommand(UINT id, bool& enabled, int& check) const {
    if (id == ID_ZOOM_BOX_MODE) {
        enabled = true;
        check = m_pContext->GetZoomBoxMode() ? 1 : 0;
        return true;
    }
    if (id == ID_ZOOM_BOX_RECORD) {
        enabled = m_pContext->GetZoomBoxMode();
        return true;
    }
    return false;
}
