#include "CKoltaView.h"

#include <Inventor/SbBox3f.h>
#include <Inventor/SbMatrix.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoEventCallback.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QColorDialog>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "CCommandMgr.h"
#include "CEmbeddingState.h"
#include "CGraphOperation.h"
#include "CKoltaDoc.h"
#include "CKoltaDocData.h"
#include "CStringTable.h"
#include "CVIEWListDlg.h"
#include "CViewContext.h"
#include "CViewMenus.h"
#include "CViewsPaneLink.h"
#include "CrashHandler.h"
#include "IDocFrame.h"
#include "IViewFrame.h"
#include "IViewParts.h"
#include "KoltaPrompt.h"
#include "KoltaUserParams.h"
#include "KoltaViewerIds.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
#include "Mox_ProtoType.h"
#include "Mox_SafeFile.h"
#include "Mox_UserData.h"
#include "Mox_View.h"
#include "View3DInventorViewer.h"
#include "coinext/SoFiltPinBoundingBoxAction.h"
#include "core/SoFilledHighlightRenderAction.h"
#include "core/SoKAF_State.h"
#include "doc/SoHighlight.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_FdtKit.h"

using namespace kolta::viewer;

namespace {

constexpr float kHalf = 0.70710677f;

struct StandardView {
    UINT command;
    float x, y, z, w;
    int viewId;
    UINT nameId;
};

// Each view records the id and name of its own label and orientation.
const StandardView kStandardViews[] = {
    {ID_VIEW_FRONT, 0, 0, 0, 1, CKoltaView::kFront, 62202},
    {ID_VIEW_BACK, 0, -1, 0, 0, CKoltaView::kBack, 62203},
    {ID_VIEW_LEFT, 0, -kHalf, 0, kHalf, CKoltaView::kLeft, 62204},
    {ID_VIEW_RIGHT, 0, kHalf, 0, kHalf, CKoltaView::kRight, 62205},
    {ID_VIEW_BOTTOM, kHalf, 0, 0, kHalf, CKoltaView::kBottom, 62206},
    {ID_VIEW_TOP, -kHalf, 0, 0, kHalf, CKoltaView::kTop, 62207},
    {ID_VIEW_ISO, -0.27984396f, 0.36470398f, 0.11591448f, 0.88047838f, CKoltaView::kAxonometric, 62208},
    {ID_VIEW_BACK_ISO, -0.11591448f, 0.88047838f, -0.27984396f, -0.36470398f, CKoltaView::kBackAxonometric,
     62209},
};

}  // namespace

CKoltaView::CKoltaView(QWidget* parent) : QWidget(parent), m_pContext(std::make_unique<CViewContext>(this)) {
    setObjectName(QStringLiteral("KoltaView"));
    m_pViewer = MakeHostedViewer(this, "KoltaView");
    // Selected parts are drawn tinted, the part under the mouse outlined.
    m_pViewer->setGLRenderAction(m_pContext->GetRenderAction());
    m_pContext->GetRenderAction()->setSmoothing(TRUE);
    m_pEmptyScene = new SoSeparator;
    m_pEmptyScene->ref();
    m_pViewer->setSceneGraph(m_pEmptyScene);
    m_pViewer->setStencilBuffer(TRUE);
    m_pViewer->setAnimationEnabled(FALSE);
    m_pViewer->setCameraType(SoOrthographicCamera::getClassTypeId());
    if (SoDirectionalLight* light = m_pViewer->getHeadlight()) {
        light->direction = SbVec3f(1, -1, -3);
        light->intensity = 0.7f;
    }
    m_pViewer->setFeedbackSize(12);
    m_pViewer->addModeChangedEventCB(&CViewContext::modeChangedCB, m_pContext.get());
    InstallMessages();
}

View3DInventorViewer* CKoltaView::MakeHostedViewer(QWidget* owner, const char* name) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* host = new QWidget(owner);
    layout->addWidget(host);
    auto* hostLayout = new QVBoxLayout(host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    auto* viewer = new View3DInventorViewer(host, name, TRUE, 3, 0);
    viewer->setDecoration(FALSE);
    hostLayout->addWidget(viewer->getWidget());
    return viewer;
}

CKoltaView::~CKoltaView() {
    m_pParts.reset();
    m_target.DestroyTarget();
    m_pViewer->removeModeChangedEventCB(&CViewContext::modeChangedCB, m_pContext.get());
    // The viewer draws with the context's render action: it goes first. The scene may outlive
    // the view: the context's destructor leaves its node without callbacks.
    delete m_pViewer;
    m_pViewer = nullptr;
    m_pContext.reset();
    m_pEmptyScene->unref();
}

void CKoltaView::InstallMessages() {
    m_target.CreateTarget(nullptr, 0, L"KoltaView");
    m_target.OnMessage(WM_VIEW_FIT_SELECTION, [this](WPARAM, LPARAM) -> LRESULT {
        FitToSelection();
        return 0;
    });
    m_target.OnMessage(WM_VIEW_SET_TRANSPARENCY, [this](WPARAM w, LPARAM) -> LRESULT {
        if (SoKAF_MainDoc* scene = m_pDocument ? m_pDocument->GetSceneDocument() : nullptr)
            CGraphOperation::SetSelectedInsTrans(scene, float(w) / 100.0f);
        return 1;
    });
    m_target.OnCommand(ID_RUBBER_BAND_SELECT, [this](WPARAM, LPARAM) -> LRESULT {
        m_pContext->OnRubberBandEnd();
        return 0;
    });
    m_target.OnMessage(WM_LBUTTONDBLCLK, [this](WPARAM, LPARAM) -> LRESULT {
        if (m_pDocument && m_pDocument->m_fireClickEvent) m_pDocument->m_fireClickEvent(3);
        return 0;
    });
    m_target.OnMessage(WM_COMMAND, [this](WPARAM w, LPARAM) -> LRESULT {
        OnCommand(LoWord(w));
        return 0;
    });
    m_target.OnMessage(WM_VIEW_EDIT_LAST_NOTE, [this](WPARAM, LPARAM) -> LRESULT {
        OnSelectionCommand(ID_EDIT_PMI);
        return 0;
    });
    m_target.OnMessage(WM_VIEW_MAGLINE_PROPERTIES, [this](WPARAM, LPARAM) -> LRESULT {
        OnSelectionCommand(ID_MENU_MAGLINE_PROPERTIES);
        return 0;
    });
    m_target.OnMessage(WM_RBUTTONDOWN, [this](WPARAM, LPARAM) -> LRESULT {
        ShowContextMenu(QCursor::pos());
        return 0;
    });
}

QMenu* CKoltaView::GetContextMenu() const {
    return m_pMenu;
}

void CKoltaView::ShowContextMenu(const QPoint& screen) {
    if (!m_pDocument) return;
    bool component = false;
    const std::vector<ViewMenuItem> items = BuildViewContextMenu(*this, component);
    if (m_pMenu) m_pMenu->deleteLater();
    if (items.empty()) return;
    m_pMenu = CreateViewMenu(items, this, [this](UINT id) {
        if (OnCommand(id) || !m_pDocument) return;
        ::PostMessage(m_pDocument->GetFrameWindow(), WM_COMMAND, id, 0);
    });
    m_pMenu->setAttribute(Qt::WA_DeleteOnClose);
    m_pMenu->popup(screen);
}

int CKoltaView::WriteDebugData(SoKAF_MainDoc* scene, const std::string& file) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DebugData>\n";
    int written = 0;
    for (int i = 0; scene && i < scene->getNumSelected(); ++i) {
        SoKAF_ComponentKit* component = nullptr;
        SoKAF_FdtKit* kit = FindPmiKitInPath(scene->getPath(i), &component);
        Mox_PMI* pmi = kit && component ? kit->getAttchMoxPMI() : nullptr;
        if (!pmi || pmi->GetPMISource() != MoxPMIFromCAD) continue;
        const Mox_PMI::UserDataGroup* group = pmi->GetUserDataByName(L"DebugInfo");
        if (!group) continue;
        for (const auto& entry : *group)
            if (entry.second && entry.second->GetBytes())
                out.write(reinterpret_cast<const char*>(entry.second->GetBytes()),
                          std::streamsize(entry.second->GetSize()));
        ++written;
    }
    out << "</DebugData>\n";
    // Whole or not at all, and never into a named pipe or a device.
    const std::string text = out.str();
    return Mox_SafeFile::WriteReplacing(file, text.data(), text.size()) ? written : -1;
}

bool CKoltaView::OnSelectionCommand(UINT id) {
    SoKAF_MainDoc* scene = m_pDocument ? m_pDocument->GetSceneDocument() : nullptr;
    const int selected = scene ? scene->getNumSelected() : 0;
    SoPath* last = selected ? scene->getPath(selected - 1) : nullptr;
    switch (id) {
        case ID_MENU_ZOOM_FIT:
            ZoomFit();
            return true;
        case ID_EDIT_PMI:
            if (FindPmiKitInPath(last))
                ::PostMessage(m_pDocument->GetFrameWindow(), WM_COMMAND, ID_EDIT_NOTE, 0);
            return true;
        case ID_MENU_MAGLINE_PROPERTIES:
            if (m_pDocument)
                ::PostMessage(m_pDocument->GetFrameWindow(), WM_COMMAND, ID_MAGLINE_PROPERTIES, 0);
            return true;
        case ID_DELETE_PMI:
            DeleteSelectedPmi();
            return true;
        case ID_MENU_HIDE_MAGLINES:
            HideSelectedMagneticLines();
            return true;
        case ID_DELETE_MAGLINE:
            DeleteSelectedMagneticLines();
            return true;
        case ID_DELETE_CLIP_PLANES:
        case ID_DELETE_CLIP_LINES:
            DeleteSelectedClips(id == ID_DELETE_CLIP_LINES);
            return true;
        case ID_DEBUG_PMI_DATA: {
            // Into the program log's folder: the program's own folder is not the user's to write.
            const std::filesystem::path folder = kolta::shell::GetCrashFolder();
            std::error_code error;
            std::filesystem::create_directories(folder, error);
            if (!scene || folder.empty() || error) return true;
            WriteDebugData(scene, (folder / "debugdata.xml").string());
            return true;
        }
        default:
            return false;
    }
}

UINT CKoltaView::GetCurrentCommandId() const {
    CCommandMgr* manager = GetFrame() ? GetFrame()->GetCommandMgr() : nullptr;
    return manager ? manager->GetCurrentCmdID() : 0;
}

IViewFrame* CKoltaView::GetFrame() const {
    if (m_pFrame) return m_pFrame;
    // The frame implements both; the document knows it only as its IDocFrame.
    IDocFrame* frame = m_pDocument ? m_pDocument->GetFrame() : nullptr;
    return frame ? dynamic_cast<IViewFrame*>(frame) : nullptr;
}

void CKoltaView::SetParts(std::unique_ptr<IViewParts> parts) {
    m_pParts = std::move(parts);
}

void CKoltaView::AttachEventNode(SoKAF_MainDoc* scene) {
    SoNode* node = m_pContext->GetEventNode();
    for (int i = 0; i < scene->getNumTempChildren(); ++i)
        if (scene->getTmpChildByIndex(i) == node) return;
    scene->addTmpChild(node);
}

void CKoltaView::SetDocument(CKoltaDoc* document) {
    m_pDocument = document;
    OnUpdate();
}

void CKoltaView::OnUpdate(int hint) {
    SoKAF_MainDoc* scene = m_pDocument ? m_pDocument->GetSceneDocument() : nullptr;
    const bool model = m_pDocument && m_pDocument->HasModel();
    switch (hint) {
        case 1:
            m_pViewer->setObjOperType(0);
            m_pViewer->viewAll();
            OnStandardView(ID_VIEW_FRONT);
            return;
        case 2:
            m_pViewer->setObjOperType(0);
            m_pViewer->render();
            return;
        case 3:
            if (m_pParts) m_pParts->OnViewUpdate(3);
            return;
        default:
            break;
    }
    // The viewer looks through the new scene for a camera and for viewpoints, which the scene's
    // kits never hold: the look stays out of them instead of visiting every instance twice.
    const SbBool searching = SoBaseKit::isSearchingChildren();
    SoBaseKit::setSearchingChildren(FALSE);
    m_pViewer->setSceneGraph(model ? static_cast<SoNode*>(scene) : m_pEmptyScene);
    SoBaseKit::setSearchingChildren(searching);
    // A pick or the part under the mouse changes the selection node, not the scene: redraw then.
    m_pViewer->redrawOnSelectionChange(model ? scene->getHighlightNode() : nullptr);
    m_pViewer->setObjOperType(0);
    if (!model) return;
    if (SoKAF_State* state = scene->getKAFState()) state->setViewportRegion(m_pViewer->getViewportRegion());
    AttachEventNode(scene);
    if (!RestoreEmbeddingCamera()) {
        if (SoCamera* camera = m_pViewer->getCamera()) camera->orientation = SbRotation(0, 0, 0, 1);
        m_pViewer->viewAll();
    }
    StoreInitialCameraHeight();
    if (m_pParts) m_pParts->OnViewUpdate(0);
}

bool CKoltaView::RestoreEmbeddingCamera() {
    const CEmbeddingState* state = m_pDocument->GetDocData()->GetEmbeddingState();
    if (!state || !state->m_bHasCamera || state->m_bFromFile) return false;
    SoCamera* stored = state->m_pOrthoCamera ? static_cast<SoCamera*>(state->m_pOrthoCamera)
                                             : static_cast<SoCamera*>(state->m_pPerspCamera);
    if (!stored) return false;
    m_pViewer->setCameraType(stored->getTypeId());
    SoCamera* camera = m_pViewer->getCamera();
    if (!camera) return false;
    camera->copyFieldValues(stored, TRUE);
    return true;
}

void CKoltaView::ApplyConfig(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig& config, bool reapply) {
    SoFilledHighlightRenderAction* action = m_pContext->GetRenderAction();
    action->setPreview(config.bhighlightvisible() ? 1 : 0);
    action->setDrawBoundingBoxFlg(config.bshowmodelborder());
    // At set-up the selection colour is taken only with the highlight on; the options always set it.
    if (reapply || config.bhighlightvisible()) {
        const auto& c = config.rgb_highlight();
        action->setSelColor(SbColor(c.ir() / 255.0f, c.ig() / 255.0f, c.ib() / 255.0f));
    }
    const auto& bg = config.rgb_backgroudcolor();
    m_pViewer->setBackgroundColor(SbColor(bg.ir() / 255.0f, bg.ig() / 255.0f, bg.ib() / 255.0f));
    m_pViewer->setFeedbackVisibility(config.bcoordinate() ? TRUE : FALSE);
    m_pViewer->setEnabledFPSCounter(config.bbrowseframe() ? TRUE : FALSE);
    // The display page's list: "Close", then 2, 4, 8 and 16 samples. Only a change is passed on
    // (the viewer rebuilds its GL widget for it), and the line smoothing the view was made with
    // stays, whatever the choice.
    const int choice = config.iantialiasing();
    const bool antialiased = choice >= 1 && choice <= 4;
    const int passes = antialiased ? 1 << choice : 1;
    SbBool wasOn = FALSE;
    int hadPasses = 1;
    m_pViewer->getAntialiasing(wasOn, hadPasses);
    if ((wasOn != FALSE) != antialiased || (antialiased && hadPasses != passes)) {
        m_pViewer->setAntialiasing(antialiased ? TRUE : FALSE, passes);
        action->setSmoothing(TRUE);
    }
    std::int32_t style = 0;
    config.getUserConfigParamValue("strMouseStyle", style);
    m_pViewer->setOperationStyle(style);
    SoKAF_MainDoc* scene = m_pDocument ? m_pDocument->GetSceneDocument() : nullptr;
    if (SoKAF_State* state = scene ? scene->getKAFState() : nullptr) {
        bool top = false;
        config.getUserConfigParamValue("DispTopmost", top);
        state->setTopDsp(top);
        const int mode = config.irendermode() == 4 ? 5 : config.irendermode();
        state->setRenderMod(static_cast<SoKAF_State::RenderModEnum>(mode));
    }
    if (SoCamera* camera = m_pViewer->getCamera()) camera->orientation = camera->orientation.getValue();
}

bool CKoltaView::OnCommand(UINT id) {
    if (OnSelectionCommand(id)) return true;
    SbRotation orientation;
    int viewId = 0;
    UINT nameId = 0;
    if (StandardViewOf(id, orientation, viewId, nameId)) {
        OnStandardView(id);
        return true;
    }
    if (m_pParts && m_pParts->OnCommand(id)) return true;
    if (id == ID_LINK_PMI_TO_VIEWS) {
        // Modeless over the main window; it closes itself.
        auto* dialog = new CVIEWListDlg(window());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->m_pView = this;
        dialog->show();
        return true;
    }
    if (id == ID_ZOOM_FIT || id == ID_MENU_ZOOM_FIT) {
        ZoomFit();
        return true;
    }
    if (id == ID_PERSPECTIVE) {
        TogglePerspective();
        return true;
    }
    if (id >= ID_OPER_ROTATE && id <= ID_OPER_PAN) {
        ToggleOperation(int(id - ID_OPER_ROTATE) + 1);
        return true;
    }
    if (id == ID_SPIN) {
        m_pViewer->setAnimationEnabled(!m_pViewer->isAnimationEnabled());
        return true;
    }
    if (id == ID_VIEW_REAPPLY_OPTIONS) {
        if (m_pConfig) ApplyConfig(*m_pConfig, true);
        if (m_pDocument) {
            m_pDocument->ApplyAnimationOptions();
            m_pDocument->ReloadSeals();
        }
        if (GetFrame() && m_pConfig) GetFrame()->ApplyPaneVisibility(*m_pConfig);
        m_pViewer->render();
        return true;
    }
    if (id == ID_BACKGROUND_COLOUR) {
        const SbColor& now = m_pViewer->getBackgroundColor();
        const QColor chosen =
            QColorDialog::getColor(QColor(int(now[0] * 255), int(now[1] * 255), int(now[2] * 255)), this,
                                   QString::fromStdWString(CStringTable::LoadString(62225)));
        if (chosen.isValid()) SetBackground(SbColor(chosen.redF(), chosen.greenF(), chosen.blueF()));
        return true;
    }
    if (id == ID_PRESELECTION) {
        TogglePreselection();
        return true;
    }
    if (id == ID_SNAPSHOT) {
        CKoltaDoc* doc = GetDocument();
        const QString path =
            QFileDialog::getSaveFileName(this, QString::fromStdWString(CStringTable::LoadString(62211)),
                                         doc ? doc->FileDialogFolder() : QDir::homePath(),
                                         QStringLiteral("JPEG(*.jpg *.jpeg *.jpe);;PNG(*.png);;BMP(*.bmp)"));
        if (path.isEmpty()) return true;
        if (doc) doc->RememberFileFolder(path.toStdWString());
        SaveSnapshot(QFile::encodeName(path).toStdString());
        return true;
    }
    return false;
}

bool CKoltaView::IsPreselectionOn() const {
    return m_pContext->GetRenderAction()->isPreview() != 0;
}

void CKoltaView::TogglePreselection() {
    SoFilledHighlightRenderAction* action = m_pContext->GetRenderAction();
    action->setPreview(action->isPreview() ? 0 : 1);
    if (m_pConfig) m_pConfig->set_bhighlightvisible(action->isPreview() != 0);
    m_pViewer->render();
}

bool CKoltaView::OnUpdateCommand(UINT id, bool& enabled, int& check) const {
    if (m_pParts && m_pParts->OnUpdateCommand(id, enabled, check)) return true;
    if (id == ID_PRESELECTION) {
        SoKAF_MainDoc* scene = m_pDocument ? m_pDocument->GetSceneDocument() : nullptr;
        enabled = scene && scene->getKAFState();
        check = IsPreselectionOn() ? 1 : 0;
        return true;
    }
    if (id == ID_PERSPECTIVE) {
        check = IsPerspective() ? 1 : 0;
        return true;
    }
    if (id >= ID_OPER_ROTATE && id <= ID_OPER_PAN) {
        enabled = true;
        check = m_pViewer->getObjOperType() == int(id - ID_OPER_ROTATE) + 1 ? 1 : 0;
        return true;
    }
    if (id == ID_SPIN) {
        enabled = m_pViewer != nullptr;
        check = m_pViewer && m_pViewer->isAnimationEnabled() ? 1 : 0;
        return true;
    }
    return false;
}

bool CKoltaView::StandardViewOf(UINT commandId, SbRotation& orientation, int& viewId, UINT& nameId) {
    for (const StandardView& v : kStandardViews)
        if (v.command == commandId) {
            orientation = SbRotation(v.x, v.y, v.z, v.w);
            viewId = v.viewId;
            nameId = v.nameId;
            return true;
        }
    return false;
}

bool CKoltaView::OrientationOfViewId(int viewId, SbRotation& orientation, UINT& nameId) {
    for (const StandardView& v : kStandardViews)
        if (v.viewId == viewId && viewId != kBackAxonometric) {
            orientation = SbRotation(v.x, v.y, v.z, v.w);
            nameId = v.nameId;
            return true;
        }
    return false;
}

void CKoltaView::OnStandardView(UINT id) {
    SbRotation orientation;
    int viewId = 0;
    UINT nameId = 0;
    if (!m_pViewer || !m_pDocument || !StandardViewOf(id, orientation, viewId, nameId)) return;
    if (m_pViewer->isAnimating()) m_pViewer->stopAnimating();
    m_pViewer->viewAll();
    FlyToOrientation(orientation);
    m_pDocument->m_strCurViewName = CStringTable::LoadString(nameId);
    m_pDocument->m_nCurViewId = viewId;
    if (m_pDocument->m_fireModelViewChanged)
        m_pDocument->m_fireModelViewChanged(m_pDocument->m_strCurViewName);
}

void CKoltaView::ApplyViewById(int viewId) {
    if (!m_pDocument) return;
    m_pDocument->m_nCurViewId = viewId;
    SoKAF_MainDoc* scene = m_pDocument->GetSceneDocument();
    if (!scene || !scene->getMoxDocManager()) return;
    SbRotation orientation;
    UINT nameId = 0;
    if (OrientationOfViewId(viewId, orientation, nameId)) {
        FlyToOrientation(orientation);
        m_pDocument->m_strCurViewName = CStringTable::LoadString(nameId);
    } else if (!ApplyModelViewById(viewId)) {
        return;
    }
    if (m_pDocument->m_fireModelViewChanged)
        m_pDocument->m_fireModelViewChanged(m_pDocument->m_strCurViewName);
}

bool CKoltaView::ApplyModelViewById(int viewId) {
    if (viewId >= kFront && viewId <= kBackAxonometric) return false;
    SoKAF_MainDoc* scene = m_pDocument->GetSceneDocument();
    // The view list names a model view by its own id; the id of its node is taken as well.
    std::uint32_t nodeId = std::uint32_t(viewId) & kModelViewIdMask;
    bool listed = false;
    if (Mox_ProtoType* proto = scene->getDefaultMoxProto())
        for (std::uint64_t i = 0; i < proto->GetViewNum() && !listed; ++i) {
            Mox_View* view = proto->GetView(i);
            if (!view || !view->GetNode() || int(view->GetID() | kModelViewFlag) != viewId) continue;
            nodeId = std::uint32_t(view->GetNode()->GetID());
            listed = true;
        }
    SoKAF_NodeKit* kit = CGraphOperation::GetNodeKitById(scene, "", nodeId);
    SoKAF_EntityKit* entity = kit ? kit->getNodeEnt() : nullptr;
    if (!entity || !entity->isOfType(SoKAF_ModelDisplay::getClassTypeId())) return false;
    // The views pane applies the view it lists: its camera, zoom and linked PMI.
    CViewsPaneLink* pane = GetFrame() ? GetFrame()->GetViewsPane() : nullptr;
    if (pane && pane->FindViewEntity(kit->getID(), false)) pane->FindViewEntity(kit->getID(), true);
    kit->getKAFName(m_pDocument->m_strCurViewName);
    m_pDocument->m_nCurViewId = listed ? viewId : int(kit->getID() | kModelViewFlag);
    return true;
}

void CKoltaView::FlyToOrientation(const SbRotation& orientation) {
    m_pContext->FlyToOrientation(orientation);
}

void CKoltaView::ZoomFit() {
    if (m_pViewer->isAnimating()) m_pViewer->stopAnimating();
    m_pViewer->viewAll();
}

bool CKoltaView::FitToSelection() {
    SoKAF_MainDoc* scene = m_pDocument ? m_pDocument->GetSceneDocument() : nullptr;
    SoCamera* camera = m_pViewer->getCamera();
    if (!scene || !camera || scene->getNumSelected() < 1 || !scene->getPath(0)) return false;
    if (m_pViewer->isAnimating()) m_pViewer->stopAnimating();
    camera->viewAll(scene->getPath(0), m_pViewer->getViewportRegion(), 1.0f);
    return true;
}

bool CKoltaView::IsPerspective() const {
    SoCamera* camera = m_pViewer->getCamera();
    return camera && camera->isOfType(SoPerspectiveCamera::getClassTypeId());
}

void CKoltaView::TogglePerspective() {
    m_pViewer->setCameraType(IsPerspective() ? SoOrthographicCamera::getClassTypeId()
                                             : SoPerspectiveCamera::getClassTypeId());
    // An embedding keeps the new camera.
    CEmbeddingState* state = m_pDocument ? m_pDocument->GetDocData()->GetEmbeddingState() : nullptr;
    if (state) state->SetCamera(m_pViewer->getCamera());
}

void CKoltaView::ToggleOperation(int type) {
    m_pViewer->setObjOperType(m_pViewer->getObjOperType() == type ? 0 : type);
}

bool CKoltaView::SaveSnapshot(const std::string& path) {
    if (path.empty()) return false;
    // The picture takes the format its extension names; a name without one (or with another)
    // gets ".jpg".
    std::string target = path;
    const std::size_t slash = target.find_last_of('/');
    const std::size_t dot = target.rfind('.');
    std::string ext = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                          ? std::string()
                          : target.substr(dot + 1);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    const char* format = "jpg";
    if (ext == "png" || ext == "bmp")
        format = ext == "png" ? "png" : "bmp";
    else if (ext != "jpg" && ext != "jpeg" && ext != "jpe")
        target += ".jpg";
    return m_pViewer->savePicture(target.c_str(), format);
}

void CKoltaView::SetBackground(const SbColor& colour) {
    m_pViewer->setBackgroundColor(colour);
    if (!m_pConfig) return;
    auto* bg = m_pConfig->mutable_rgb_backgroudcolor();
    bg->set_ir(int(colour[0] * 255));
    bg->set_ig(int(colour[1] * 255));
    bg->set_ib(int(colour[2] * 255));
}

void CKoltaView::wheelEvent(QWheelEvent* event) {
    event->accept();
}

// ---- camera helpers ----

void CKoltaView::StoreInitialCameraHeight() {
    SoCamera* camera = m_pViewer->getCamera();
    if (!camera) return;
    if (camera->isOfType(SoOrthographicCamera::getClassTypeId()))
        m_fInitCameraHeight = static_cast<SoOrthographicCamera*>(camera)->height.getValue();
    else if (camera->isOfType(SoPerspectiveCamera::getClassTypeId()))
        m_fInitCameraHeight = 2 * camera->focalDistance.getValue() *
                              std::tan(static_cast<SoPerspectiveCamera*>(camera)->heightAngle.getValue() / 2);
    CGraphOperation::SetInitCameraHeight(m_fInitCameraHeight);
}

std::array<float, 3> CKoltaView::GetViewScale() const {
    SoCamera* camera = m_pViewer->getCamera();
    float factor = 1;
    if (camera && camera->isOfType(SoOrthographicCamera::getClassTypeId())) {
        factor = m_fInitCameraHeight / static_cast<SoOrthographicCamera*>(camera)->height.getValue();
    } else if (camera && camera->isOfType(SoPerspectiveCamera::getClassTypeId())) {
        const float angle = static_cast<SoPerspectiveCamera*>(camera)->heightAngle.getValue();
        factor = (m_fInitCameraHeight / (2 * std::tan(angle / 2))) / camera->focalDistance.getValue();
    }
    const QSize size = m_pViewer->getWidget() ? m_pViewer->getWidget()->size() : QSize(1, 1);
    return {factor, m_fInitCameraHeight * size.width() / std::max(1, size.height()), m_fInitCameraHeight};
}

void CKoltaView::SetViewScale(float factor) {
    SoCamera* camera = m_pViewer->getCamera();
    if (!camera || factor <= 0) return;
    if (camera->isOfType(SoOrthographicCamera::getClassTypeId())) {
        static_cast<SoOrthographicCamera*>(camera)->height = m_fInitCameraHeight / factor;
    } else if (camera->isOfType(SoPerspectiveCamera::getClassTypeId()) && m_pDocument &&
               m_pDocument->GetSceneDocument()) {
        const float angle = static_cast<SoPerspectiveCamera*>(camera)->heightAngle.getValue();
        const float d = (m_fInitCameraHeight / (2 * std::tan(angle / 2))) / factor;
        SbVec3f direction;
        camera->orientation.getValue().multVec(SbVec3f(0, 0, -1), direction);
        const SbVec3f target = camera->position.getValue() + direction * camera->focalDistance.getValue();
        camera->position = target - direction * d;
        camera->focalDistance = d;
    }
}

std::array<float, 16> CKoltaView::GetCameraMatrix() const {
    std::array<float, 16> out{};
    SoCamera* camera = m_pViewer->getCamera();
    if (!camera) return out;
    SbMatrix m;
    camera->orientation.getValue().getValue(m);
    const SbVec3f p = camera->position.getValue();
    m[3][0] = p[0];
    m[3][1] = p[1];
    m[3][2] = p[2];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r * 4 + c] = m[r][c];
    return out;
}

void CKoltaView::SetCameraMatrix(const std::array<float, 16>& in) {
    SoCamera* camera = m_pViewer->getCamera();
    if (!camera) return;
    camera->position = SbVec3f(in[12], in[13], in[14]);
    const SbMatrix m(in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7], in[8], in[9], in[10], in[11], 0,
                     0, 0, 1);
    camera->orientation = SbRotation(m);
}

std::string CKoltaView::GetSceneSizeText() const {
    SoNode* scene = m_pViewer->getSceneGraph();
    if (!scene) return "0.000000,0.000000,0.000000";
    SoGetBoundingBoxAction box(m_pViewer->getViewportRegion());
    box.apply(scene);
    const SbBox3f bounds = box.getBoundingBox();
    SbVec3f size = bounds.isEmpty() ? SbVec3f(0, 0, 0) : bounds.getMax() - bounds.getMin();
    char text[128];
    std::snprintf(text, sizeof text, "%f,%f,%f", size[0], size[1], size[2]);
    return text;
}

void CKoltaView::RecomputeSceneBounds() {
    SoNode* scene = m_pViewer->getSceneGraph();
    if (!scene) return;
    SoFiltPinBoundingBoxAction box(m_pViewer->getViewportRegion());
    box.setFiltPin(0);
    box.apply(scene);
}
