#include "CImageNoteEditor.h"

#include <Inventor/SbLinear.h>
#include <Inventor/SoPath.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoTransform.h>

#include <QString>
#include <filesystem>

#include "CAnimationAPI.h"
#include "CCommandMgr.h"
#include "CGraphOperation.h"
#include "CKoltaDoc.h"
#include "CKoltaDocData.h"
#include "CKoltaView.h"
#include "CKoltaViewAnimation.h"
#include "CViewContext.h"
#include "HPoint.h"
#include "IViewFrame.h"
#include "SoPinDraggerPackKit.h"
#include "SoTabPlaneDraggerExt.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "doc/SoKAF_MainDoc.h"
#include "pmi/SoKAF_FdtKit.h"
#include "pmi/SoKAF_ImageKit.h"

using NS_AnimEngine::CAnimationAPI;

struct CImageNoteEditor::Record {
    SoTransform* transform = nullptr;
    SoPinDraggerPackKit* pack = nullptr;  // referenced
    SbVec2f localSize{0, 0};
    SoTabPlaneDraggerExt* Dragger() const {
        SoDragger* dragger = pack ? pack->getDragger() : nullptr;
        return dragger && dragger->isOfType(SoTabPlaneDraggerExt::getClassTypeId())
                   ? static_cast<SoTabPlaneDraggerExt*>(dragger)
                   : nullptr;
    }
};

namespace {

void MotionCB(void* data, SoDragger* dragger) {
    static_cast<CImageNoteEditor*>(data)->OnMotion(dragger);
}

void FinishCB(void* data, SoDragger*) {
    static_cast<CImageNoteEditor*>(data)->OnFinish();
}

SbVec3f ScaleOf(const SbMatrix& matrix) {
    SbVec3f translation, scale;
    SbRotation rotation, orientation;
    matrix.getTransform(translation, rotation, scale, orientation);
    return scale;
}

}  // namespace

CImageNoteEditor::CImageNoteEditor(CKoltaView* view) : m_pView(view) {}

CImageNoteEditor::~CImageNoteEditor() {
    DetachImageKit(nullptr);
    Release();
}

void CImageNoteEditor::SetDocument(SoKAF_MainDoc* scene) {
    Release();
    if (!scene) return;
    m_pScene = scene;
    m_pScene->ref();
    m_pScene->addSelectionCallback(&CImageNoteEditor::selectionCB, this);
    m_pScene->addDeselectionCallback(&CImageNoteEditor::deselectionCB, this);
}

void CImageNoteEditor::Release() {
    DetachImageKit(nullptr);
    if (!m_pScene) return;
    m_pScene->removeSelectionCallback(&CImageNoteEditor::selectionCB, this);
    m_pScene->removeDeselectionCallback(&CImageNoteEditor::deselectionCB, this);
    m_pScene->unref();
    m_pScene = nullptr;
}

SoKAF_ImageKit* CImageNoteEditor::PictureOnPath(SoPath* path) {
    if (!path) return nullptr;
    for (int i = kafFullLength(path) - 1; i >= 0; --i) {
        SoNode* node = path->getNode(i);
        if (!node || !node->isOfType(SoKAF_FdtKit::getClassTypeId())) continue;
        SoKAF_2dEntityKit* entity = static_cast<SoKAF_FdtKit*>(node)->getSub2DEntity();
        if (entity && entity->isOfType(SoKAF_ImageKit::getClassTypeId()))
            return static_cast<SoKAF_ImageKit*>(entity);
    }
    return nullptr;
}

bool CImageNoteEditor::CommandRunning() const {
    IViewFrame* frame = m_pView ? m_pView->GetFrame() : nullptr;
    CCommandMgr* manager = frame ? frame->GetCommandMgr() : nullptr;
    return manager && manager->GetCurrentCmd();
}

void CImageNoteEditor::selectionCB(void* data, SoPath* path) {
    auto* self = static_cast<CImageNoteEditor*>(data);
    if (self->CommandRunning()) return;
    if (SoKAF_ImageKit* kit = PictureOnPath(path)) self->AttachImageKit(kit);
}

void CImageNoteEditor::deselectionCB(void* data, SoPath* path) {
    if (SoKAF_ImageKit* kit = PictureOnPath(path)) static_cast<CImageNoteEditor*>(data)->DetachImageKit(kit);
}

bool CImageNoteEditor::AttachImageKit(SoKAF_ImageKit* kit) {
    CKoltaViewAnimation* parts = CKoltaViewAnimation::Of(m_pView);
    if (!m_pView || !m_pScene || !kit || (parts && parts->FindZoomBox(1))) return false;
    m_pViewer = m_pView->GetViewer();
    CKoltaDoc* document = m_pView->GetDocument();
    if (!m_pViewer || !document || m_table.count(kit)) return false;
    if (auto* manager = document->GetDocData()->GetAnimationManager())
        CAnimationAPI::GetInstance()->SetAEManager(manager);
    if (document->GetSceneDocument() != m_pScene) return false;
    auto record = std::make_unique<Record>();
    record->transform = kit->GetTransform();
    const int w = kit->getImageWidth(), h = kit->getImageHeight();
    const float H = m_pViewer->getViewportRegion().getWindowSize()[1];
    if (w <= 0 || h <= 0 || H <= 0) return false;
    record->pack = new SoPinDraggerPackKit;
    record->pack->ref();
    kit->setBaseKit(record->pack);
    auto* dragger = new SoTabPlaneDraggerExt;
    record->pack->setDragger(dragger);
    record->pack->setLocalPnt(kit->getLocal());
    dragger->addMotionCallback(&MotionCB, this);
    dragger->addFinishCallback(&FinishCB, this);
    kit->setSize(SbVec2s(short(w), short(h)), H / float(h));
    record->pack->setLocalSize(SbVec2f(float(h) / H, float(w) / float(h)));
    record->localSize = record->pack->getLocalSize();
    m_table[kit] = std::move(record);
    return true;
}

void CImageNoteEditor::DetachImageKit(SoKAF_ImageKit* kit) {
    if (!kit) {
        while (!m_table.empty()) DetachImageKit(m_table.begin()->first);
        return;
    }
    const auto found = m_table.find(kit);
    if (found != m_table.end()) {
        if (SoTabPlaneDraggerExt* dragger = found->second->Dragger()) {
            dragger->removeMotionCallback(&MotionCB, this);
            dragger->removeFinishCallback(&FinishCB, this);
        }
        found->second->pack->unref();
        m_table.erase(found);
    }
    kit->setBaseKit(nullptr);
}

void CImageNoteEditor::OnMotion(SoDragger* moving) {
    SoKAF_ImageKit* picked = m_pView ? m_pView->GetContext()->GetPickedImageKit() : nullptr;
    if (!picked || !m_pViewer || !moving || !moving->isOfType(SoTabPlaneDragger::getClassTypeId())) return;
    auto* tab = static_cast<SoTabPlaneDragger*>(moving);
    const SbVec3f S = tab->scaleFactor.getValue(), P = tab->translation.getValue();
    const auto pickedRecord = m_table.find(picked);
    const SbVec3f s0 =
        pickedRecord != m_table.end() ? ScaleOf(pickedRecord->second->pack->getTrans()) : SbVec3f(1, 1, 1);
    const SbViewportRegion& region = m_pViewer->getViewportRegion();
    const float H = region.getWindowSize()[1];
    const SbVec2s origin = region.getViewportOriginPixels(), size = region.getViewportSizePixels();
    for (auto& [kit, record] : m_table) {
        const SbMatrix M = record->pack->getTrans();
        const SbVec3f s = ScaleOf(M);
        SbVec3f ratio(s0[0] != 0 ? s[0] / s0[0] : 1, s0[1] != 0 ? s[1] / s0[1] : 1,
                      s0[2] != 0 ? s[2] / s0[2] : 1);
        for (int i = 0; i < 3; ++i)
            if (ratio[i] == 0) ratio[i] = 1;
        const int h1 = int(H * record->localSize[0]);
        const int w1 = int(float(h1) * record->localSize[1]);
        const int width = int(float(w1) * S[0]), height = int(float(h1) * S[1]);
        SoTabPlaneDraggerExt* dragger = record->Dragger();
        if (width > 0 && height > 0) {
            kit->setSize(SbVec2s(short(width), short(height)), H / float(height));
            if (dragger) dragger->scaleFactor = S;
        }
        SbVec3f q;
        M.multVecMatrix(SbVec3f(P[0] / ratio[0], P[1] / ratio[1], P[2] / ratio[2]), q);
        const SbVec2s at = PictureWindowPosition(m_pViewer, q);
        const SbVec2f local(float(at[0] - origin[0]) / float(std::max<short>(size[0], 1)),
                            float(at[1] - origin[1]) / float(std::max<short>(size[1], 1)));
        kit->setLocal(local);
        if (dragger) dragger->setLocal(local);
    }
}

void CImageNoteEditor::OnFinish() {
    if (!m_pViewer) return;
    for (auto& [kit, record] : m_table) {
        if (kit->getSaveStyle() == 1) {
            kit->writeToMoxPicture();
            CGraphOperation::ModelChanged(nullptr);
            return;
        }
        std::string name;
        NS_AnimEngine::HPoint position, scale;
        if (RecordedPicturePlacement(m_pViewer, kit, name, position, scale))
            CAnimationAPI::GetInstance()->RecImagePosScale(name, position, scale);
    }
}
