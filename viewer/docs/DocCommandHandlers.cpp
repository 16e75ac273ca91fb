// The document's own commands and their button states: display modes, statistics, PMI and
// wire-set toggles, the isolation refresh, screenshot, load model, close, save, the clash result
// panel, the view's selection helpers, the play options, the save prompt and the preview.
#include <Inventor/SoPath.h>
#include <Inventor/SoPrimitiveVertex.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoShape.h>

#include <QColor>
#include <QColorDialog>
#include <QFileDialog>

#include "CAnimationAPI.h"
#include "CCmdUI.h"
#include "CCollisionManager.h"
#include "CDocDialogs.h"
#include "CDocSaveHost.h"
#include "CFileDialogs.h"
#include "CGraphOperation.h"
#include "CKoltaDoc.h"
#include "CKoltaDocData.h"
#include "CMessageTarget.h"
#include "CModelSaver.h"
#include "CSetTransDialog.h"
#include "CStringTable.h"
#include "HBhvBehaviorManager.h"
#include "IDocFrame.h"
#include "KoltaViewerIds.h"
#include "MessageIds.h"
#include "Mox_Platform.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"

using namespace kolta::viewer;

namespace {

constexpr UINT IDS_MODEL_FILTER = 63032, IDS_LOAD_MODEL_TITLE = 62958;

// Sixteen custom colours of the colour dialog, kept for the program's run.
QColor g_customColors[16];
bool g_customColorsSet = false;

}  // namespace

std::uint32_t CKoltaDoc::s_colorDialogStart = 0;

QWidget* CKoltaDoc::FrameWidget() const {
    return m_pFrame ? m_pFrame->GetFrameWidget() : nullptr;
}

SoKAF_State* CKoltaDoc::GetState() const {
    SoKAF_MainDoc* scene = GetSceneDocument();
    return scene ? scene->getKAFState() : nullptr;
}

void CKoltaDoc::UpdateAllViews(int hint) {
    if (m_pFrame) m_pFrame->UpdateView(hint);
}

void CKoltaDoc::InstallCommands() {
    CommandTable& run = m_commands;
    UpdateTable& update = m_updates;
    update[ID_RENDER_MENU] = [this](CCmdUI& ui) { OnUpdateRenderMode(ui); };
    for (UINT id = ID_RENDER_FIRST; id <= ID_RENDER_LAST; ++id) {
        run[id] = [this, id] { OnRenderMode(id); };
        update[id] = [this](CCmdUI& ui) { OnUpdateRenderMode(ui); };
    }
    for (UINT id = ID_CLASH_FIRST; id <= ID_CLASH_LAST; ++id) {
        run[id] = [this, id] { OnClashCommand(id); };
        update[id] = [this](CCmdUI& ui) { OnUpdateClashCommand(ui); };
    }
    for (UINT id = ID_SELECTION_FIRST; id <= ID_SELECTION_LAST; ++id) {
        run[id] = [this, id] { OnSelectionFilter(id); };
        update[id] = [this](CCmdUI& ui) {
            ui.Enable(GetSceneDocument() && m_pConfig && m_pConfig->bnormalmodel());
        };
    }
    run[ID_TOGGLE_PMI] = [this] { OnTogglePMI(); };
    update[ID_TOGGLE_PMI] = [this](CCmdUI& ui) {
        SoKAF_State* state = GetState();
        ui.Enable(state != nullptr);
        ui.SetCheck(state && state->isDispPMI() ? 1 : 0);
    };
    run[ID_TOGGLE_SUB_PMI] = [this] { OnToggleSubPMI(); };
    update[ID_TOGGLE_SUB_PMI] = [this](CCmdUI& ui) {
        SoKAF_State* state = GetState();
        ui.SetCheck(state && state->isDispSubPMI() ? 1 : 0);
    };
    run[ID_TOGGLE_SUB_WIRE] = [this] { OnToggleSubWireSet(); };
    update[ID_TOGGLE_SUB_WIRE] = [this](CCmdUI& ui) {
        SoKAF_State* state = GetState();
        ui.SetCheck(state && state->isDispSubWireSet() ? 1 : 0);
    };
    // Enabled with a model.
    run[ID_DOC_SCREENSHOT] = [this] { OnScreenshot(); };
    run[ID_FILE_SAVE] = [this] { OnFileSave(); };
    run[ID_FILE_SAVE_AS] = [this] { OnFileSaveAs(); };
    for (UINT id : {ID_DOC_SCREENSHOT, ID_FILE_SAVE, ID_FILE_SAVE_AS})
        update[id] = [this](CCmdUI& ui) { ui.Enable(HasModel()); };
    // Always enabled.
    run[ID_NOTHING] = [] {};
    run[ID_STATISTICS] = [this] { OnStatistics(); };
    run[ID_ISOLATION_REFRESH] = [this] { OnIsolationRefresh(); };
    run[ID_LOAD_MODEL] = [this] { OnLoadModel(); };
    run[ID_FILE_CLOSE] = [this] { OnFileClose(); };
    run[ID_HIDE_SELECTION] = [this] { HideSelectedInstances(); };
    run[ID_ISOLATE_SELECTION] = [this] { IsolateSelectedInstances(); };
    run[ID_SET_TRANSPARENCY] = [this] { OnSetTransparency(); };
    run[ID_SET_COLOR] = [this] { OnSetColor(); };
    run[ID_UNHIDE_ALL] = [this] { ShowAllInstances(); };
}

bool CKoltaDoc::OnCmdMsg(UINT id, int code, CCmdUI* cmdUI) {
    if (code == -1) return cmdUI && UpdateTableCommand(m_commands, m_updates, id, *cmdUI);
    return code == 0 && RunTableCommand(m_commands, id);
}

// ---- display modes ----

void CKoltaDoc::OnRenderMode(UINT id) {
    SoKAF_State* state = GetState();
    if (!state || !GetFrameWindow()) return;
    if (const RenderModeCommand* entry = RenderModeOfCommand(id))
        state->setRenderMod(static_cast<SoKAF_State::RenderModEnum>(entry->mode));
    if (m_pConfig) m_pConfig->set_irendermode(RenderModeToConfig(state->getRenderMod()));
}

void CKoltaDoc::OnUpdateRenderMode(CCmdUI& cmdUI) {
    SoKAF_State* state = GetState();
    if (!state || !m_pFrame) {
        cmdUI.Enable(false);
        return;
    }
    if (const RenderModeCommand* entry = RenderModeEntry(state->getRenderMod()))
        m_pFrame->ShowRenderMode(*entry);
    cmdUI.Enable(true);
}

// ---- statistics, toggles, isolation, screenshot ----

QWidget* CKoltaDoc::OnStatistics() {
    if (!GetState()) return nullptr;
    // One window: a second click counts again into it and brings it forward.
    CDispCountDlg* dialog = m_pStatisticsDlg;
    if (!dialog) {
        dialog = new CDispCountDlg(FrameWidget());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setModal(false);
        m_pStatisticsDlg = dialog;
    }
    dialog->SetText(QString::fromStdWString(StatisticsText(CountScene(GetSceneDocument()))));
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

void CKoltaDoc::AfterDisplayCommand(int hint) {
    UpdateAllViews(hint);
}

void CKoltaDoc::OnTogglePMI() {
    SoKAF_State* state = GetState();
    if (!state) return;
    const bool shown = TogglePMI(*state);
    SendToFrame(WM_FRAME_CHECK_NOTE_GROUP, shown ? 1 : 0, 0);
    AfterDisplayCommand(2);
}

void CKoltaDoc::OnToggleSubPMI() {
    SoKAF_State* state = GetState();
    if (!state) return;
    ToggleSubPMI(*state);
    AfterDisplayCommand(2);
}

void CKoltaDoc::OnToggleSubWireSet() {
    SoKAF_State* state = GetState();
    if (!state) return;
    ToggleSubWireSet(*state);
    AfterDisplayCommand(2);
}

void CKoltaDoc::OnIsolationRefresh() {
    if (NS_AnimEngine::HBhvBehaviorManager* animation = GetCurrentAnimation())
        if (animation->m_bPlaying) animation->Stop();
    if (!HasModel()) return;
    const auto scene = reinterpret_cast<WPARAM>(GetSceneDocument());
    SendToFrame(WM_FRAME_REBUILD_VIEWS_PANE, scene, 0);
    SendToFrame(WM_FRAME_REBUILD_COLLABORATION, scene, 0);
    UpdateAllViews(1);
    if (m_pFrame) m_pFrame->StoreInitialCameraHeight();
}

void CKoltaDoc::OnScreenshot() {
    if (m_bEmbedded && m_IsActivateEvent) {
        if (m_fireCustomScreenShot) m_fireCustomScreenShot();
        return;
    }
    if (m_pFrame) m_pFrame->RunPluginCommand(ID_SCREENSHOT);
}

// ---- load model, close, save ----

void CKoltaDoc::OnLoadModel() {
    std::wstring path;
    if (m_chooseModelFile) {
        path = m_chooseModelFile();
    } else {
        QFileDialog dialog(FrameWidget(),
                           QString::fromStdWString(CStringTable::LoadString(IDS_LOAD_MODEL_TITLE)));
        dialog.setNameFilters(
            FileFiltersFromText(QString::fromStdWString(CStringTable::LoadString(IDS_MODEL_FILTER))));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setDirectory(FileDialogFolder());
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().front().toStdWString();
        RememberFileFolder(path);
    }
    // The model in hand is offered for saving before another takes its place (as a script or a
    // container drives it, Load model replaces it as it always did).
    if (path.empty() || (AsksAboutEveryChange() && !SaveModified())) return;
    LoadModel(path);
}

void CKoltaDoc::LoadModel(const std::wstring& path) {
    SendToFrame(WM_FRAME_CLEAR_NOTE_GROUPS);
    SendToFrame(WM_FRAME_REBUILD_MODEL_TREE);
    SendToFrame(WM_FRAME_END_COMMANDS);
    SendToFrame(WM_FRAME_KEY_EDITOR);
    m_pDocData->Clear();
    m_path.clear();
    m_modelPath.clear();
    m_bAnimationSaveFailureTold = false;
    m_pDocData->m_strModelPath = path.empty() ? L"NULL" : path;
    m_requested = Mox_Platform::WStringToPath(path);
    if (const UINT problem = FileProblem(m_requested)) {
        CKoltaDocData::ShowOpenFailure(path, problem);
        m_lastOpenResult = -1;
    } else {
        m_lastOpenResult = m_pDocData->OpenModel(path);
    }
    if (m_lastOpenResult == 0) {
        m_path = m_requested;
        m_modelPath = path;
        m_pDocData->LoadAnimation(path);
        ApplyAnimationOptions();
    }
    SoKAF_State* state = GetState();
    if (GetSceneDocument() && m_pConfig && state)
        state->setRenderMod(
            static_cast<SoKAF_State::RenderModEnum>(RenderModeFromConfig(m_pConfig->irendermode())));
    UpdateAllViews(0);
    // The panes fill themselves from the new scene.
    if (HasModel()) {
        const auto scene = reinterpret_cast<WPARAM>(GetSceneDocument());
        SendToFrame(WM_FRAME_REBUILD_MODEL_TREE, scene, 0);
        SendToFrame(WM_FRAME_REBUILD_VIEWS_PANE, scene, 0);
        SendToFrame(WM_FRAME_REBUILD_COLLABORATION, scene, 0);
    }
    m_nSelectedKind = 0;
    m_nModelShown = 1;
    static const wchar_t kApplyTo[] = L"APPLYTO";
    SendToFrame(WM_FRAME_REFRESH_CLIP_ITEMS, reinterpret_cast<WPARAM>(kApplyTo), 0);
    // What the panes did while they filled is not a change.
    m_bModified = false;
    if (m_pFrame) m_pFrame->OnUpdateFrameTitle();
}

bool CKoltaDoc::OnFileClose() {
    // Asked before anything is let go of; the answer leaves nothing to ask again.
    if (!SaveModified()) return false;
    UpdateAllViews(3);
    // The panes let go of the scene before it is emptied.
    SendToFrame(WM_FRAME_REBUILD_MODEL_TREE);
    if (!OnNewDocument()) return false;
    UpdateAllViews(0);
    if (QWidget* frame = FrameWidget()) frame->setWindowTitle(QStringLiteral("Kolta"));
    return true;
}

namespace {

// The save host on the document's data: its conversion flag, animations, path and preview.
void WireSaveHost(CDocSaveHost& host, CKoltaDoc& doc) {
    CKoltaDocData* data = doc.GetDocData();
    host.animationManager = [data] { return data->GetAnimationManager(); };
    host.isConverted = [data] { return data->m_nConvertFlag != 0; };
    host.setConverted = [data](bool converted) { data->m_nConvertFlag = converted ? 1 : 0; };
    host.savedAs = [&doc](const std::wstring& path) { doc.OnSavedAs(path); };
    host.exported = [&doc](const std::wstring& path) { doc.OnExported(path); };
    host.makePreview = [&doc] { return doc.MakePreview(); };
}

}  // namespace

void CKoltaDoc::RememberFileFolder(const std::wstring& file) {
    if (file.empty()) return;
    std::error_code ec;
    const std::filesystem::path folder =
        std::filesystem::absolute(Mox_Platform::WStringToPath(file), ec).parent_path();
    if (!ec && !folder.empty()) m_lastFileFolder = folder;
}

QString CKoltaDoc::FileDialogFolder() const {
    return ::FileDialogFolder(m_lastFileFolder, Mox_Platform::PathToWString(m_path));
}

void CKoltaDoc::OnSavedAs(const std::wstring& path) {
    RememberFileFolder(path);
    m_path = Mox_Platform::WStringToPath(path);
    m_modelPath = path;
    m_pDocData->m_strModelPath = path;
    m_bModified = false;
    if (m_pFrame) {
        m_pFrame->OnUpdateFrameTitle();
        m_pFrame->AddToRecentFileList(path);
    }
}

void CKoltaDoc::OnExported(const std::wstring& path) {
    if (m_pFrame) m_pFrame->AddToRecentFileList(path);
}

void CKoltaDoc::OnModelShown(const std::wstring& path) {
    m_requested = Mox_Platform::WStringToPath(path);
    if (HasModel() && !path.empty()) {
        m_path = m_requested;
        m_modelPath = path;
        m_strOpenedFilePath = path;
    } else {
        m_path.clear();
        m_modelPath.clear();
    }
    if (m_pFrame) m_pFrame->OnUpdateFrameTitle();
}

bool CKoltaDoc::OnFileSave() {
    CDocSaveHost host(*this, FrameWidget());
    WireSaveHost(host, *this);
    // What was saved asks nothing more when it is closed.
    if (!CModelSaver(host).SaveModel()) return false;
    m_bModified = false;
    return true;
}

bool CKoltaDoc::OnFileSaveAs() {
    if (m_pDocData->m_strModelPath.empty()) return false;
    return SaveConvertedModel();
}

bool CKoltaDoc::SaveConvertedModel() {
    CDocSaveHost host(*this, FrameWidget());
    WireSaveHost(host, *this);
    return CModelSaver(host).SaveConvertedModel();
}

bool CKoltaDoc::SaveModelTo(const std::wstring& path, bool distributed) {
    CDocSaveHost host(*this, FrameWidget());
    WireSaveHost(host, *this);
    return CModelSaver(host).SaveModelTo(path, distributed);
}

bool CKoltaDoc::AsksAboutEveryChange() const {
    return m_bAskToSaveChanges && !m_bEmbedded && m_nAutomationCalls == 0;
}

bool CKoltaDoc::WillAskToSave() const {
    return m_bModified && m_nAutomationCalls == 0 &&
           (m_pDocData->m_nConvertFlag != 0 || AsksAboutEveryChange());
}

bool CKoltaDoc::SaveModified() {
    // An automation caller decides itself (it calls Save first): a converted model it replaces
    // is dropped like any other change.
    if (m_nAutomationCalls > 0) {
        if (m_pDocData->m_nConvertDone) m_pDocData->m_nConvertFlag = 0;
        return true;
    }
    bool converted = m_pDocData->m_nConvertFlag != 0;
    const bool wasConverted = converted;
    const std::wstring title = Mox_Platform::PathToWString(m_path.filename());
    const bool result = SaveModifiedAnswer(m_bModified, converted, AsksAboutEveryChange(), title, [&] {
        return wasConverted ? SaveConvertedModel() : OnFileSave();
    });
    if (!converted) m_pDocData->m_nConvertFlag = 0;
    return result;
}

Mox_Preview* CKoltaDoc::MakePreview() const {
    View3DInventorViewer* viewer = m_pFrame ? m_pFrame->GetActiveViewer() : nullptr;
    if (!viewer) return nullptr;
    return ::MakePreview(GetSceneDocument(), viewer->getCamera(), viewer->getBackgroundColor());
}

// ---- the clash result panel ----

CCollisionManager* CKoltaDoc::GetCollisionManager() const {
    SoKAF_MainDoc* scene = GetSceneDocument();
    return scene ? CCollisionManager::Find(scene, "CollisionManager") : nullptr;
}

void CKoltaDoc::OnClashCommand(UINT id) {
    CCollisionManager* engine = GetCollisionManager();
    if (!engine) return;
    switch (id) {
        case ID_CLASH_RECALCULATE:
            engine->StartCalculate();
            break;
        case ID_CLASH_SHOW_ALL:
            engine->m_bShowAllIns = 1;
            engine->ShowAll();
            UpdateAllViews(2);
            break;
        case ID_CLASH_SHOW_SELECTED:
            engine->m_bShowAllIns = 0;
            engine->ShowCurrent();
            break;
        case ID_CLASH_PREVIOUS:
            engine->ShowPre();
            break;
        case ID_CLASH_NEXT:
            engine->ShowNext();
            break;
        case ID_CLASH_SECTION:
            engine->ShowClipPlane(!engine->m_bShowClipPlane);
            break;
        case ID_CLASH_BOX:
            engine->ShowEdge(!engine->m_bShowEdge);
            break;
        case ID_CLASH_CONTOUR:
            engine->ShowCutLine(!engine->m_bShowCutLine);
            break;
        case ID_CLASH_VOLUME:
            engine->ShowCutFace(!engine->m_bShowCutFace);
            break;
        case ID_CLASH_MODEL_SELECTED:
            engine->ShowIns(0);
            break;
        case ID_CLASH_MODEL_INPUTS:
            engine->ShowIns(1);
            break;
        default:
            break;
    }
}

void CKoltaDoc::OnUpdateClashCommand(CCmdUI& cmdUI) {
    ClashPanelInput in;
    in.hasScene = GetSceneDocument() != nullptr;
    in.hasModel = HasModel() && GetState();
    if (CCollisionManager* engine = in.hasScene ? GetCollisionManager() : nullptr) {
        in.hasEngine = true;
        // The worker appends results while it runs: the count is read only once it has stopped.
        in.running = engine->IsRunning();
        in.resultCount = in.running ? 0 : engine->GetResultCount();
        in.clipPlane = engine->m_bShowClipPlane != 0;
        in.edge = engine->m_bShowEdge != 0;
        in.cutLine = engine->m_bShowCutLine != 0;
        in.cutFace = engine->m_bShowCutFace != 0;
        in.showAll = engine->m_bShowAllIns;
    }
    in.optionItemState = GetToolBarItemState("CollisionOptionCommand");
    const ClashItemState state = ClashPanelItemState(cmdUI.m_nID, in);
    if (!state.update) return;
    cmdUI.Enable(state.enabled);
    cmdUI.SetCheck(state.checked ? 1 : 0);
}

// ---- the view's selection helpers ----

namespace {

void RenderAndRedraw(CKoltaDoc& doc) {
    if (View3DInventorViewer* viewer = doc.GetFrame() ? doc.GetFrame()->GetActiveViewer() : nullptr)
        viewer->render();
    doc.UpdateAllViews(2);
}

}  // namespace

void CKoltaDoc::HideSelectedInstances() {
    if (!GetSceneDocument()) return;
    CGraphOperation::SetSelectedInsVisibility(GetSceneDocument(), 0);
    RenderAndRedraw(*this);
}

void CKoltaDoc::IsolateSelectedInstances() {
    if (!GetSceneDocument()) return;
    CGraphOperation::SetInsIsolate(GetSceneDocument());
    RenderAndRedraw(*this);
}

void CKoltaDoc::ShowAllInstances() {
    if (!GetSceneDocument()) return;
    CGraphOperation::SetInsVisibility(GetSceneDocument(), 1);
    RenderAndRedraw(*this);
}

void CKoltaDoc::OnSetTransparency() {
    SoKAF_MainDoc* scene = GetSceneDocument();
    if (!scene) return;
    float transparency = 0;
    if (scene->getNumSelected() > 0)
        if (SoNode* tail = kafFullTail(scene->getPath(0)))
            if (tail->isOfType(SoKAF_ComponentKit::getClassTypeId())) {
                transparency = static_cast<SoKAF_ComponentKit*>(tail)->getTransparency();
                if (transparency < 0) transparency = 0;
            }
    // The dialog's reports set the selection's transparency, as the view's message does.
    CMessageTarget receiver;
    receiver.CreateTarget(nullptr, 0, L"TransparencyReceiver");
    receiver.OnMessage(WM_VIEW_SET_TRANSPARENCY, [this](WPARAM value, LPARAM) -> LRESULT {
        CGraphOperation::SetSelectedInsTrans(GetSceneDocument(), float(value) / 100.0f);
        UpdateAllViews(2);
        return 0;
    });
    CSetTransDialog dialog(receiver.GetSafeHwnd(), transparency, FrameWidget());
    dialog.exec();
}

namespace {

struct FirstFace {
    SbColor colour;
    bool found = false;
};

void TakeFirstFace(void* data, SoCallbackAction* action, const SoPrimitiveVertex* v1,
                   const SoPrimitiveVertex*, const SoPrimitiveVertex*) {
    auto* first = static_cast<FirstFace*>(data);
    if (first->found) return;
    SbColor ambient, diffuse, specular, emission;
    float shininess = 0, transparency = 0;
    action->getMaterial(ambient, diffuse, specular, emission, shininess, transparency,
                        v1->getMaterialIndex());
    first->colour = diffuse;
    first->found = true;
}

SoCallbackAction::Response StopOnceFound(void* data, SoCallbackAction*, const SoNode*) {
    return static_cast<FirstFace*>(data)->found ? SoCallbackAction::ABORT : SoCallbackAction::CONTINUE;
}

}  // namespace

bool CKoltaDoc::ShownColour(SoPath* path, SbColor& colour) {
    if (!path) return false;
    SoNode* tail = kafFullTail(path);
    if (tail && tail->isOfType(SoKAF_ComponentKit::getClassTypeId()) &&
        static_cast<SoKAF_ComponentKit*>(tail)->getInsColor(colour))
        return true;
    FirstFace first;
    SoCallbackAction action;
    action.addPreCallback(SoNode::getClassTypeId(), StopOnceFound, &first);
    action.addTriangleCallback(SoShape::getClassTypeId(), TakeFirstFace, &first);
    action.apply(path);
    if (first.found) colour = first.colour;
    return first.found;
}

void CKoltaDoc::OnSetColor() {
    if (!GetSceneDocument()) return;
    if (!g_customColorsSet) {
        for (int i = 0; i < 16; ++i) g_customColors[i] = QColor(Qt::white);
        g_customColorsSet = true;
    }
    for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, g_customColors[i]);
    const std::uint32_t start = s_colorDialogStart;
    QColor initial(int(start & 0xFF), int((start >> 8) & 0xFF), int((start >> 16) & 0xFF));
    // The dialog opens at the colour the selected part is shown in.
    SoKAF_MainDoc* scene = GetSceneDocument();
    SbColor shown;
    if (scene->getNumSelected() > 0 && ShownColour(scene->getPath(0), shown))
        initial = QColor::fromRgbF(qBound(0.0f, shown[0], 1.0f), qBound(0.0f, shown[1], 1.0f),
                                   qBound(0.0f, shown[2], 1.0f));
    const QColor chosen = QColorDialog::getColor(initial, FrameWidget());
    for (int i = 0; i < 16; ++i) g_customColors[i] = QColorDialog::customColor(i);
    if (!chosen.isValid()) return;
    const std::uint32_t colour = std::uint32_t(chosen.red()) | (std::uint32_t(chosen.green()) << 8) |
                                 (std::uint32_t(chosen.blue()) << 16);
    CGraphOperation::SetSelectedInsColor(GetSceneDocument(), &colour);
    UpdateAllViews(2);
}

// ---- play options ----

void CKoltaDoc::ApplyAnimationOptions() {
    if (!m_pConfig) return;
    const int item = ::ApplyAnimationOptions(*m_pConfig, NS_AnimEngine::CAnimationAPI::GetInstance(),
                                             m_pDocData->GetCurrentAnimation());
    if (item >= 0 && m_pFrame) m_pFrame->ShowSpeedEntry(item);
}
