#include "CFrameReceivers.h"

#include <Inventor/SoPath.h>
#include <Inventor/nodes/SoCamera.h>

#include <QDockWidget>
#include <QString>
#include <cstdio>

#include "CAnimationAPI.h"
#include "CAnimationCommands.h"
#include "CAnimationRelated.h"
#include "CCommandHost.h"
#include "CCommandMgr.h"
#include "CGraphOperation.h"
#include "CKoltaDoc.h"
#include "CKoltaDocData.h"
#include "CKoltaView.h"
#include "CKoltaViewAnimation.h"
#include "CMainFrame.h"
#include "CProcessEmluatorBar.h"
#include "CRuntimeClass.h"
#include "CViewContext.h"
#include "ClipPlaneDescription.h"
#include "Mox_ComText.h"
#include "Mox_PMI.h"
#include "Mox_Text.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "core/SoKAF_Value.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_CompositeTextKit.h"
#include "pmi/SoKAF_DimensionKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "pmi/SoKAF_ImageKit.h"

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
    // The view's own fly-to: animated while the viewer's animation is on.
    if (CKoltaView* view = m_frame.GetActiveView()) view->FlyToOrientation(SbRotation(x, y, z, w));
}

void CFrameReceivers::TogglePlay() {
    CKoltaDoc* document = m_frame.GetActiveDocument();
    if (document && m_frame.GetRibbonBar())
        m_frame.GetRibbonBar()->TogglePlay(document->GetCurrentAnimation(), nullptr, nullptr);
}

namespace {

// The key-frame editor belongs to the assembly plug-in: its export is called with the frame's
// pane and viewer, after the recorder took the document's animations when asked to; nothing
// without the export, a view or a document.
void CallKeyEditorExport(CMainFrame& frame, SoKAF_MainDoc* sceneDocument, bool takeAnimations) {
    using ShowKeyEditorFn = int (*)(QDockWidget*, View3DInventorViewer*, void*, void*);
    CCommandHost* host = frame.GetCommandHost();
    CCommandMgr* manager = host ? host->GetCommandMgr() : nullptr;
    auto show =
        manager ? reinterpret_cast<ShowKeyEditorFn>(manager->GetModuleExport("AssemblyOps", "ShowKeyEditor"))
                : nullptr;
    CKoltaView* view = frame.GetActiveView();
    CKoltaDoc* document = frame.GetActiveDocument();
    if (!show || !view || !document) return;
    if (takeAnimations)
        NS_AnimEngine::CAnimationAPI::GetInstance()->SetAEManager(
            document->GetDocData()->GetAnimationManager());
    show(frame.GetPane(IDW_KEY_EDITOR_PANE), view->GetViewer(), sceneDocument, sceneDocument);
}

}  // namespace

void CFrameReceivers::ShowKeyEditor(SoKAF_MainDoc* sceneDocument) {
    NS_AnimEngine::CAnimationAPI* recorder = NS_AnimEngine::CAnimationAPI::GetInstance();
    QDockWidget* pane = m_frame.GetPane(IDW_KEY_EDITOR_PANE);
    if (!sceneDocument) {
        // The recorder lets go of the animations of the model that is gone.
        recorder->SetAEManager(nullptr);
        if (m_frame.GetKeyEditorHandle()) recorder->m_bEnableRec = false;
        if (pane) pane->hide();
    }
    CCommandHost* host = m_frame.GetCommandHost();
    CCommandMgr* manager = host ? host->GetCommandMgr() : nullptr;
    CKoltaDoc* document = m_frame.GetActiveDocument();
    // While the plug-ins are still to come and recording is off (the editor's pane hidden), the
    // recorder takes the document's animations now and the editor is brought up to date once
    // they are there, rather than loading them now; a later message takes the place of this one.
    if (host && manager && manager->HasPendingModules() && !recorder->m_bEnableRec) {
        if (sceneDocument && m_frame.GetActiveView() && document)
            recorder->SetAEManager(document->GetDocData()->GetAnimationManager());
        CMainFrame* frame = &m_frame;
        host->WhenPluginsLoaded([frame, sceneDocument] {
            CKoltaDoc* current = frame->GetActiveDocument();
            // The scene only while it is still the document's.
            CallKeyEditorExport(
                *frame, current && current->GetSceneDocument() == sceneDocument ? sceneDocument : nullptr,
                false);
        });
        return;
    }
    if (host) host->DropWhenPluginsLoaded();
    // Without a scene the editor lets go of the animations too, before the document frees them.
    CallKeyEditorExport(m_frame, sceneDocument, sceneDocument != nullptr);
}

LRESULT CFrameReceivers::WrapViewInTabs(CKoltaDoc* document, CKoltaView* view) {
    CCommandHost* host = m_frame.GetCommandHost();
    return host ? host->WrapViewInTabs(document, view) : 0;
}

LRESULT CFrameReceivers::UnwrapView() {
    CCommandHost* host = m_frame.GetCommandHost();
    return host ? host->UnwrapView() : 0;
}

void CFrameReceivers::TerminateCommandByID(UINT id) {
    CCommandHost* host = m_frame.GetCommandHost();
    CCommandMgr* manager = host ? host->GetCommandMgr() : nullptr;
    if (!manager) return;
    if (id == 0)
        manager->TerminateAllCommand();
    else
        manager->TerminateCommandByID(id);
}

bool CFrameReceivers::LoadAnimation(const std::wstring& path) {
    CKoltaDoc* document = m_frame.GetActiveDocument();
    if (!document || path.empty()) return false;
    document->GetDocData()->LoadAnimation(path);
    if (CKoltaView* view = m_frame.GetActiveView())
        if (CAnimationRelated* playback = AnimationRelatedOf(view)) playback->AttachCurrentAnimation();
    return document->GetCurrentAnimation() != nullptr;
}

void CFrameReceivers::ApplyPlayRange() {
    if (CAnimationCommands* commands = m_frame.GetAnimationCommands()) commands->ApplyPlayRange();
}

void CFrameReceivers::SetZoomBoxFlag(bool on) {
    if (CKoltaView* view = m_frame.GetActiveView()) view->GetContext()->SetZoomBoxMode(on);
}

namespace {

SoKAF_MainDoc* ActiveScene(const CMainFrame& frame) {
    const CKoltaDoc* document = frame.GetActiveDocument();
    return document ? document->GetSceneDocument() : nullptr;
}

// The PMI kit of a selected path and its model PMI, or null.
Mox_PMI* PmiOfPath(SoPath* path, SoKAF_FdtKit** kit = nullptr) {
    SoKAF_FdtKit* found = FindPmiKitInPath(path);
    if (kit) *kit = found;
    return found ? found->getAttchMoxPMI() : nullptr;
}

// The first text of the PMI's first composite text, or null.
Mox_Text* FirstText(const Mox_PMI* pmi) {
    if (!pmi || pmi->GetComText().empty() || !pmi->GetComText().front()) return nullptr;
    const std::vector<Mox_Text*> texts = pmi->GetComText().front()->GetTexts();
    return texts.empty() ? nullptr : texts.front();
}

}  // namespace

void CFrameReceivers::SelectedPmiStyle(std::vector<std::wstring>& heights, unsigned int& colour) {
    SoKAF_MainDoc* scene = ActiveScene(m_frame);
    if (!scene) return;
    for (int i = 0; i < scene->getNumSelected(); ++i) {
        SoPath* path = scene->getPath(i);
        // Picture notes carry no text height.
        if (SoKAF_FdtKit* kit = FindPmiKitInPath(path))
            if (kit->getSub2DEntity() && kit->getSub2DEntity()->isOfType(SoKAF_ImageKit::getClassTypeId()))
                continue;
        const std::wstring height = CMainFrame::GetPmiTextHeightText(path);
        colour = CMainFrame::GetPmiColorRef(path);
        if (!height.empty()) heights.push_back(height);
    }
}

void CFrameReceivers::ApplyTextHeight(double height, double width) {
    SoKAF_MainDoc* scene = ActiveScene(m_frame);
    SoKAF_State* state = scene ? scene->getKAFState() : nullptr;
    if (!state) return;
    state->getFontConfig().size = height;
    const int count = scene->getNumSelected();
    for (int i = 0; i < count && i < scene->getNumSelected(); ++i) {
        SoKAF_FdtKit* kit = nullptr;
        Mox_PMI* pmi = PmiOfPath(scene->getPath(i), &kit);
        // Only PMI made in the viewer change; some kinds keep their sizes.
        if (!pmi || pmi->GetPMISource() == 1 || !FirstText(pmi)) continue;
        const int type = int(pmi->GetType());
        if (type == 16 || type == 19 || type == 24 || type == 26) continue;
        CGraphOperation::ModelChanged(scene);
        MOX_PNT32 at = FirstText(pmi)->GetInnerLoc();
        // A dimension's tolerance texts go at half the height beside the value text.
        SoNode* sub = kit->getSub2DEntity();
        auto* dimension = sub && sub->isOfType(SoKAF_DimensionKit::getClassTypeId())
                              ? static_cast<SoKAF_DimensionKit*>(sub)
                              : nullptr;
        std::vector<std::string> dimensionTexts;
        std::vector<SbVec3f> positions;
        std::vector<int> tolerances;
        float toleranceHeight = 0;
        if (dimension) {
            dimension->GetDimensionText(dimensionTexts, positions, toleranceHeight, tolerances);
            if (tolerances.size() < 2 || (tolerances[0] == -1 && tolerances[1] == -1))
                tolerances.clear();
            else
                dimension->ComputeDimensionText(positions, toleranceHeight, float(height));
        }
        const std::vector<Mox_Text*> texts = pmi->GetComText().front()->GetTexts();
        for (std::size_t t = 0; t < texts.size(); ++t) {
            const int slot = tolerances.empty() ? -1
                                                : (int(t) == tolerances[0]   ? 0
                                                   : int(t) == tolerances[1] ? 1
                                                                             : -1);
            if (slot >= 0 && std::size_t(slot) < positions.size()) {
                texts[t]->SetCharWidthHeight(float(width), float(height) * 0.5f);
                texts[t]->SetCharSpacing(0.5f);
                texts[t]->SetInnerLoc({positions[slot][0], positions[slot][1], positions[slot][2]});
                continue;
            }
            texts[t]->SetCharWidthHeight(float(width), float(height));
            texts[t]->SetCharSpacing(1.0f);
            texts[t]->SetInnerLoc(at);
            at.y -= float(height);
        }
        if (dimension && type != 28) {
            // The dimension's text block is laid out again from the model's texts.
            auto* block = static_cast<SoKAF_CompositeTextKit*>(dimension->getPart("compositeText", FALSE));
            if (!block) return;
            block->serializeFromMOX_ComTextKit(pmi->GetComText().front(), false, false);
        } else {
            kit->updateData(true);
        }
    }
    if (CKoltaView* view = m_frame.GetActiveView()) view->GetViewer()->render();
}

void CFrameReceivers::ApplyTextColor(float r, float g, float b) {
    SoKAF_MainDoc* scene = ActiveScene(m_frame);
    SoKAF_State* state = scene ? scene->getKAFState() : nullptr;
    if (!state) return;
    auto byte = [](float v) { return std::uint32_t(v * 255) & 0xFF; };
    state->getFontConfig().colour = (byte(r) << 24) | (byte(g) << 16) | (byte(b) << 8);
    for (int i = 0; i < scene->getNumSelected(); ++i) {
        SoKAF_FdtKit* kit = nullptr;
        Mox_PMI* pmi = PmiOfPath(scene->getPath(i), &kit);
        if (!pmi) continue;
        pmi->SetColor({r, g, b, 0});
        kit->setBaseColor(SbColor(r, g, b));
        CGraphOperation::ModelChanged(scene);
    }
}

void CFrameReceivers::ApplySuffix(const std::wstring& suffix) {
    SoKAF_MainDoc* scene = ActiveScene(m_frame);
    if (SoKAF_State* state = scene ? scene->getKAFState() : nullptr) state->setSuffixConfig(suffix);
}

namespace {

// The dimension kit under the PMI kit on the scene's last selected path, and that PMI kit.
SoKAF_DimensionKit* LastSelectedDimension(SoKAF_MainDoc* scene, SoKAF_FdtKit** host) {
    const int count = scene ? scene->getNumSelected() : 0;
    SoKAF_FdtKit* kit = count > 0 ? FindPmiKitInPath(scene->getPath(count - 1)) : nullptr;
    SoNode* sub = kit ? kit->getSub2DEntity() : nullptr;
    if (!sub || !sub->isOfType(SoKAF_DimensionKit::getClassTypeId())) return nullptr;
    if (host) *host = kit;
    return static_cast<SoKAF_DimensionKit*>(sub);
}

}  // namespace

const void* CFrameReceivers::SelectedDimension(std::wstring* upper, std::wstring* lower) {
    SoKAF_DimensionKit* dimension = LastSelectedDimension(ActiveScene(m_frame), nullptr);
    if (!dimension) return nullptr;
    std::vector<std::string> texts;
    std::vector<SbVec3f> positions;
    std::vector<int> indices;
    float height = 0;
    dimension->GetDimensionText(texts, positions, height, indices);
    const auto text = [&](std::size_t slot) {
        return slot < texts.size() && slot < indices.size() && indices[slot] != -1
                   ? QString::fromLocal8Bit(texts[slot].c_str()).toStdWString()
                   : std::wstring();
    };
    if (upper) *upper = text(0);
    if (lower) *lower = text(1);
    return dimension;
}

bool CFrameReceivers::SetSelectedTolerance(bool upper, const std::wstring& text) {
    SoKAF_MainDoc* scene = ActiveScene(m_frame);
    SoKAF_FdtKit* kit = nullptr;
    SoKAF_DimensionKit* dimension = LastSelectedDimension(scene, &kit);
    if (!dimension) return false;
    const std::string typed = QString::fromStdWString(text).toLocal8Bit().toStdString();
    if (upper)
        dimension->CreateNoteUpTol(typed);
    else
        dimension->CreateNoteLwrTol(typed);
    // The kit's texts into the model PMI, then the kit again from the model.
    if (Mox_PMI* pmi = kit->getAttchMoxPMI()) {
        dimension->serializeFromMOX_Dimension(pmi, true);
        dimension->serializeFromMOX_Dimension(pmi, false);
        CGraphOperation::ModelChanged(scene);
    }
    if (CKoltaView* view = m_frame.GetActiveView()) view->GetViewer()->render();
    return true;
}

int CFrameReceivers::GetClipPlaneOption() const {
    const CKoltaDoc* document = m_frame.GetActiveDocument();
    return document ? document->m_nClipPlaneCreOption : 1;
}

int CFrameReceivers::ClipPlaneCount() const {
    // The count the clip-plane buttons read too: the planes that are on, kept by the scene state.
    SoKAF_MainDoc* scene = ActiveScene(m_frame);
    const SoKAF_State* state = scene ? scene->getKAFState() : nullptr;
    return state ? static_cast<int>(state->getClipPlanesNumber()) : 0;
}

void CFrameReceivers::SetClipPlaneOption(int option) {
    if (CKoltaDoc* document = m_frame.GetActiveDocument()) document->m_nClipPlaneCreOption = option;
}

UINT CFrameReceivers::CommandIdOfClass(const std::string& className, UINT preferred) const {
    CCommandHost* host = m_frame.GetCommandHost();
    CCommandMgr* manager = host ? host->GetCommandMgr() : nullptr;
    UINT id = 0;
    const std::wstring name(className.begin(), className.end());
    if (!manager || !manager->LookupCmdID(name, id)) return 0;
    // A class registered under several ids (the note command) is started as the caller means it.
    const CRuntimeClass* record = nullptr;
    if (preferred && manager->LookupCmd(preferred, record) && record && className == record->ClassName())
        return preferred;
    return id;
}

bool CFrameReceivers::StartCommand(const std::string& className, const CommandParams& params,
                                   UINT preferredId) {
    CCommandHost* host = m_frame.GetCommandHost();
    CCommandMgr* manager = host ? host->GetCommandMgr() : nullptr;
    CKoltaView* view = m_frame.GetActiveView();
    View3DInventorViewer* viewer = view ? view->GetViewer() : nullptr;
    if (!manager || !viewer || !ActiveScene(m_frame)) return false;
    const UINT id = CommandIdOfClass(className, preferredId);
    if (!id || (manager->GetCurrentCmd() && manager->GetCurrentCmdID() == id)) return false;
    viewer->setObjOperType(0);
    if (!manager->CreateCommand(id, viewer)) return false;
    manager->SetCurrentCmdParamValue(L"ModelRoot",
                                     SoKAF_Value(static_cast<SoNode*>(ActiveScene(m_frame)), ""));
    for (const auto& [key, value] : params) manager->SetCurrentCmdParamValue(key.c_str(), value);
    // Run answers 0 once the command runs.
    return manager->RunCurrentCmd() == 0;
}

void CFrameReceivers::SetTopDisplay(bool on) {
    SoKAF_MainDoc* scene = ActiveScene(m_frame);
    if (SoKAF_State* state = scene ? scene->getKAFState() : nullptr) state->setTopDsp(on);
}

bool CFrameReceivers::IsRecording() const {
    return ActiveScene(m_frame) && NS_AnimEngine::CAnimationAPI::GetInstance()->IsEnableRec();
}

namespace {

// The key "CLIP:<node id>", name, point, normal and visibility of a clip-plane display.
struct ClipPlaneRecord {
    std::string key, name;
    NS_AnimEngine::HPoint point, normal;
    bool visible = false;
};

// A node kit whose entity is a clip-plane display, described for the recording.
bool ReadClipPlane(SoNode* node, ClipPlaneRecord& out) {
    if (!node || !node->isOfType(SoKAF_NodeKit::getClassTypeId())) return false;
    SoKAF_EntityKit* entity = static_cast<SoKAF_NodeKit*>(node)->getNodeEnt();
    if (!entity || !entity->isOfType(SoKAF_ModelDisplay::getClassTypeId())) return false;
    float point[3], normal[3];
    if (!DescribeClipPlane(out.key, out.visible, point, normal,
                           static_cast<SoKAF_ModelDisplay*>(static_cast<SoNode*>(entity)), out.name))
        return false;
    out.point = {point[0], point[1], point[2]};
    out.normal = {normal[0], normal[1], normal[2]};
    return true;
}

}  // namespace

void CFrameReceivers::RecordAllClipPlanes() {
    SoKAF_MainDoc* scene = ActiveScene(m_frame);
    if (!scene) return;
    std::vector<SoKAF_NodeKit*> planes;
    CGraphOperation::GetAllVisibleClipP(scene, planes);
    std::vector<std::string> keys, names;
    std::vector<NS_AnimEngine::HPoint> points, normals;
    std::vector<bool> visibles;
    for (SoKAF_NodeKit* plane : planes) {
        ClipPlaneRecord record;
        if (!ReadClipPlane(plane, record)) continue;
        keys.push_back(record.key);
        names.push_back(record.name);
        points.push_back(record.point);
        normals.push_back(record.normal);
        visibles.push_back(record.visible);
    }
    NS_AnimEngine::CAnimationAPI::GetInstance()->RecClipPlane(keys, names, points, normals, visibles, 1);
}

void CFrameReceivers::RecordClipPlane(SoNode* clipPlaneKit) {
    ClipPlaneRecord record;
    if (!ReadClipPlane(clipPlaneKit, record)) return;
    NS_AnimEngine::CAnimationAPI::GetInstance()->RecClipPlane(record.key, record.name, record.point,
                                                              record.normal, record.visible, 1);
}
