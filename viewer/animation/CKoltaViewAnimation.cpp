#include "CKoltaViewAnimation.h"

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

CKoltaViewAnimation::CKoltaViewAnimation(CKoltaView& view) : m_view(view) {
    m_pAnimation = std::make_unique<CAnimationRelated>(&view);
    m_pAnimation->SetUpCallbacks();
    m_pImageEditor = std::make_unique<CImageNoteEditor>(&view);
}

CKoltaViewAnimation::~CKoltaViewAnimation() {
    CloseAllZoomBoxes();
    m_pImageEditor.reset();
    m_pAnimation.reset();
}

CKoltaViewAnimation& CKoltaViewAnimation::Attach(CKoltaView& view) {
    auto parts = std::make_unique<CKoltaViewAnimation>(view);
    CKoltaViewAnimation& made = *parts;
    view.SetParts(std::move(parts));
    return made;
}

CKoltaViewAnimation* CKoltaViewAnimation::Of(const CKoltaView* view) {
    return view ? dynamic_cast<CKoltaViewAnimation*>(view->GetParts()) : nullptr;
}

CAnimationRelated* AnimationRelatedOf(const CKoltaView* view) {
    CKoltaViewAnimation* parts = CKoltaViewAnimation::Of(view);
    return parts ? parts->GetAnimationRelated() : nullptr;
}

CImageNoteEditor* ImageNoteEditorOf(const CKoltaView* view) {
    CKoltaViewAnimation* parts = CKoltaViewAnimation::Of(view);
    return parts ? parts->GetImageNoteEditor() : nullptr;
}

void CKoltaViewAnimation::DetachPictures() {
    if (m_pImageEditor) m_pImageEditor->DetachImageKit(nullptr);
}

void CKoltaViewAnimation::OnViewUpdate(int hint) {
    CKoltaDoc* document = m_view.GetDocument();
    SoKAF_MainDoc* scene = document ? document->GetSceneDocument() : nullptr;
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

CZoomDialog* CKoltaViewAnimation::FindZoomBox(int key) const {
    const auto found = m_zoomBoxes.find(key);
    return found == m_zoomBoxes.end() ? nullptr : found->second;
}

void CKoltaViewAnimation::UpdateZoomBox(int key, bool show, bool record) {
    CViewContext* context = m_view.GetContext();
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    context->GetRubberBand(x0, y0, x1, y1);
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
        context->SetZoomBoxMode(false);
    } else if (show) {
        box = new CZoomDialog(&m_view);
        box->SetArea(band);
        box->SetName(CAnimationAPI::kZoomBoxName);
        box->SetRecord(record);
        m_zoomBoxes[key] = box;
        box->Create();
    }
}

void CKoltaViewAnimation::CloseAllZoomBoxes() {
    std::map<int, CZoomDialog*> boxes;
    boxes.swap(m_zoomBoxes);
    for (auto& [key, box] : boxes) {
        box->hide();
        box->Release();
        box->deleteLater();
    }
}

bool CKoltaViewAnimation::OnZoomBoxCommand(UINT id) {
    if (id == ID_ZOOM_BOX_MODE) {
        const bool on = !m_view.GetContext()->GetZoomBoxMode();
        m_view.GetContext()->SetZoomBoxMode(on);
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

bool CKoltaViewAnimation::OnUpdateZoomBoxCommand(UINT id, bool& enabled, int& check) const {
    if (id == ID_ZOOM_BOX_MODE) {
        enabled = true;
        check = m_view.GetContext()->GetZoomBoxMode() ? 1 : 0;
        return true;
    }
    if (id == ID_ZOOM_BOX_RECORD) {
        enabled = m_view.GetContext()->GetZoomBoxMode();
        return true;
    }
    return false;
}
