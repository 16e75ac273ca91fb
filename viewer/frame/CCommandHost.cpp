#include "CCommandHost.h"

#include <Inventor/SbColor4f.h>

#include <QComboBox>
#include <QDockWidget>
#include <QMainWindow>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include "CAnimEngineManager.h"
#include "CAnimationAPI.h"
#include "CBaseCmdObj.h"
#include "CCmdUI.h"
#include "CCommandMgr.h"
#include "CGraphOperation.h"
#include "CImageNoteEditor.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CKoltaViewAnimation.h"
#include "CMainFrame.h"
#include "CRibbonBar.h"
#include "CTabbedView.h"
#include "HBhvBehaviorManager.h"
#include "KoltaUserParams.h"
#include "KoltaViewerIds.h"
#include "MessageIds.h"
#include "View3DInventorViewer.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeKit.h"

using Config = QUORIXSOFT::KOLTA::CONFIG::KoltaConfig;
using namespace kolta::viewer;

namespace {

// Takes the frame's central widget out and puts the one made then in its place; the docks keep
// their sizes (without a central widget they would take its room).
template <typename Make>
void ReplaceCentralWidget(QMainWindow& frame, Make make) {
    const QByteArray docks = frame.saveState();
    frame.takeCentralWidget();
    frame.setCentralWidget(make());
    // A frame not shown yet lays out once it is.
    if (!frame.isVisible()) return;
    QPointer<QMainWindow> guard(&frame);
    QTimer::singleShot(0, &frame, [guard, docks] {
        if (guard) guard->restoreState(docks);
    });
}

// Values of the integer colour parameters while the configuration has none (0x00BBGGRR).
constexpr std::int32_t kEnvelopeBackDefault = 0xFFFFFF;
constexpr std::int32_t kEnvelopeFrameDefault = 0x000000;
constexpr std::int32_t kMagneticHighlightDefault = 0x0000FF;
constexpr std::int32_t kMagneticDisplayDefault = 0xFF0000;
constexpr std::int32_t kClipPlaneColourDefault = 0xC0C0C0;
constexpr std::int32_t kClipLineColourDefault = 0x0000FF;

// A configuration colour as 0-255 components, alpha 0.
template <class Colour>
SbColor4f ByteColour(const Colour& c) {
    return SbColor4f(float(c.ir()), float(c.ig()), float(c.ib()), 0.0f);
}

// 0x00BBGGRR as 0-1 components, alpha 0.
SbColor4f RefColour(std::int32_t ref) {
    return SbColor4f((ref & 0xFF) / 255.0f, ((ref >> 8) & 0xFF) / 255.0f, ((ref >> 16) & 0xFF) / 255.0f,
                     0.0f);
}

std::int32_t IntParam(const Config* config, const char* name, std::int32_t fallback) {
    std::int32_t value = fallback;
    if (config) config->getUserConfigParamValue(name, value);
    return value;
}

bool BoolParam(const Config* config, const char* name) {
    bool value = false;
    if (config) config->getUserConfigParamValue(name, value);
    return value;
}

}  // namespace

CCommandHost::CCommandHost() : CCommandHost(CCommandMgr::DefaultPluginFolder()) {}

// The window comes first: the plug-ins load after its first frame.
CCommandHost::CCommandHost(const std::filesystem::path& pluginFolder)
    : m_pCmdMgr(std::make_unique<CCommandMgr>(pluginFolder, CCommandMgr::ModuleLoading::WhenAsked)) {}

// A tabbed view still standing goes with the frame's widgets.
CCommandHost::~CCommandHost() = default;

bool CCommandHost::CreateManagerWindow(UINT windowId) {
    if (!m_pFrame) return false;
    return m_pCmdMgr->Create(windowId, m_pFrame->GetTarget().GetSafeHwnd()) != 0;
}

bool CCommandHost::LookupCmd(UINT id) const {
    if (m_pCmdMgr->IsCmdLoaded(id)) return true;
    const CRuntimeClass* cls = nullptr;
    const bool found = m_pCmdMgr->LookupCmd(id, cls) != 0;
    // The modules this look-up loaded enable their buttons at once, not at the next idle update.
    if (found && m_pFrame) {
        QPointer<CMainFrame> frame(m_pFrame);
        QTimer::singleShot(0, m_pFrame, [frame] {
            if (frame) frame->OnIdleUpdate();
        });
    }
    return found;
}

bool CCommandHost::IsCmdLoaded(UINT id) const {
    return m_pCmdMgr->IsCmdLoaded(id);
}

void CCommandHost::WhenPluginsLoaded(std::function<void()> action) {
    DropWhenPluginsLoaded();
    auto live = std::make_shared<bool>(true);
    m_pluginsAction = live;
    m_pCmdMgr->CallWhenModulesLoaded([live, action = std::move(action)] {
        if (*live) action();
    });
}

void CCommandHost::DropWhenPluginsLoaded() {
    if (m_pluginsAction) *m_pluginsAction = false;
    m_pluginsAction.reset();
}

void CCommandHost::LoadPluginsInTurns() {
    m_pCmdMgr->LoadModulesInTurns([this] {
        if (m_pFrame) m_pFrame->OnIdleUpdate();
    });
}

void CCommandHost::TerminateAllCommand() {
    m_pCmdMgr->TerminateAllCommand();
}

bool CCommandHost::HasRunningCommand() const {
    return m_pCmdMgr->GetNumRunningCmd() > 0;
}

int CCommandHost::IsAnimationStoppingCommand(UINT id) const {
    for (std::uint32_t entry : m_stoppingCommands)
        if (entry == id) return 1;
    return 0;
}

void CCommandHost::SetCompareColours(std::int32_t first, std::int32_t second) {
    m_compareColours[0] = first;
    m_compareColours[1] = second;
}

float CCommandHost::GetInitCameraHeight() const {
    return CGraphOperation::GetInitCameraHeight();
}

std::vector<SoNode*> CCommandHost::CollectModelViews(CKoltaDoc* document) const {
    std::vector<SoNode*> views;
    SoKAF_MainDoc* scene = document ? document->GetSceneDocument() : nullptr;
    SoKAF_NodeKit* root = scene ? CGraphOperation::GetRootNodeKit(scene, "") : nullptr;
    if (!root) return views;
    std::vector<SoKAF_NodeKit*> kits;
    CGraphOperation::GetAllViewNodeKit(root, kits);
    views.assign(kits.begin(), kits.end());
    return views;
}

// ---- running commands ----

int CCommandHost::RunCommand(UINT id) {
    if (!m_pFrame) return 0;
    CKoltaDoc* document = m_pFrame->GetActiveDocument();
    CKoltaView* view = m_pFrame->GetActiveView();
    if (!document || !view) return 0;
    // No picture keeps its dragger while a command works on the scene.
    if (CImageNoteEditor* editor = ImageNoteEditorOf(view)) editor->DetachImageKit(nullptr);
    SoKAF_MainDoc* scene = document->GetSceneDocument();
    View3DInventorViewer* viewer = view->GetViewer();
    if (!viewer || !scene) return 0;
    if (!scene->getMoxDocManager() && id != ID_SCREENSHOT) return 0;
    if (NS_AnimEngine::HBhvBehaviorManager* animation = document->GetCurrentAnimation())
        animation->Stop(false);

    // A second click on a running command's button switches it off.
    CBaseCmdObj* running = nullptr;
    if (m_pCmdMgr->GetRunningCmdByID(id, running) >= 0 && running) {
        m_pCmdMgr->TerminateCommandByID(id);
        return 1;
    }
    if (!m_pCmdMgr->CreateCommand(id, viewer)) return 0;
    SetCommonParams(document, view);
    SetCommandParams(id, document);

    // New texts take the markup ribbon's text height and colour.
    SoKAF_State* state = scene->getKAFState();
    if (ribbon::CRibbonBar* ribbon = m_pFrame->GetRibbon(); state && ribbon) {
        _Config_Font& font = state->getFontConfig();
        if (const QComboBox* height = ribbon->FindCombo(ID_TEXT_HEIGHT))
            font.size = height->currentText().toDouble();
        if (const ribbon::CRibbonColorButton* colour = ribbon->FindColorButton(ID_TEXT_COLOR))
            font.colour = RefColour(colour->GetEffectiveColor()).getPackedValue();
    }
    viewer->setObjOperType(0);
    m_pCmdMgr->RunCurrentCmd();
    if (QWidget* widget = viewer->getWidget()) widget->setFocus();
    return 1;
}

CCommandHost::MarkupSettings CCommandHost::ReadMarkupSettings(const Config* config) {
    MarkupSettings settings;
    const auto& pmi = config ? config->pmi() : QUORIXSOFT::KOLTA::CONFIG::PMI::default_instance();
    settings.pmiHighlight = ByteColour(pmi.rgb_pmihighlightcolor());
    settings.pmiDisplay = ByteColour(pmi.rgb_pmidispcolor());
    settings.envelopeBack = IntParam(config, "PMIEnvelopeBackColor", kEnvelopeBackDefault);
    settings.envelopeFrame = IntParam(config, "PMIEnvelopeFrameColor", kEnvelopeFrameDefault);
    settings.magneticHighlight = IntParam(config, "MagneticlineHighLight", kMagneticHighlightDefault);
    settings.magneticDisplay = IntParam(config, "MagneticlineDisplay", kMagneticDisplayDefault);
    settings.topmost = BoolParam(config, "DispTopmost");
    return settings;
}

void CCommandHost::SetCommonParams(CKoltaDoc* document, CKoltaView* view) {
    CCommandMgr& mgr = *m_pCmdMgr;
    const Config* config = m_pFrame->GetConfig();
    SoKAF_MainDoc* scene = document->GetSceneDocument();
    auto set = [&mgr](const wchar_t* key, const SoKAF_Value& value) {
        mgr.SetCurrentCmdParamValue(key, value);
    };
    set(L"SceneRoot", SoKAF_Value(static_cast<SoNode*>(scene), ""));
    set(L"ModelRoot", SoKAF_Value(static_cast<SoNode*>(scene), ""));
    set(L"ViewFlg", SoKAF_Value(static_cast<void*>(&document->m_nViewFlag), ""));
    set(L"InitCamHeight", SoKAF_Value(GetInitCameraHeight(), ""));
    const MarkupSettings markup = ReadMarkupSettings(config);
    const auto& pmi = config ? config->pmi() : QUORIXSOFT::KOLTA::CONFIG::PMI::default_instance();
    set(L"KoltaCfg_PMI_HLColor", SoKAF_Value(markup.pmiHighlight, ""));
    set(L"KoltaCfg_PMI_DispColor", SoKAF_Value(markup.pmiDisplay, ""));
    set(L"KoltaCfg_UserNote_HLColor", SoKAF_Value(ByteColour(pmi.rgb_notehighlightcolor()), ""));
    set(L"KoltaCfg_UserNote_DispColor", SoKAF_Value(ByteColour(pmi.rgb_notedispcolor()), ""));
    if (SoKAF_State* state = scene->getKAFState()) state->setTopDsp(markup.topmost);

    NS_AnimEngine::CAnimationAPI* recorder = NS_AnimEngine::CAnimationAPI::GetInstance();
    if (NS_AnimEngine::CAnimEngineManager* manager = recorder ? recorder->GetAEManager() : nullptr) {
        set(L"AEManager", SoKAF_Value(static_cast<void*>(manager), ""));
        set(L"AEFilePath", SoKAF_Value(static_cast<void*>(&manager->m_AEFilePath), ""));
        set(L"AEPane", SoKAF_Value(static_cast<void*>(m_pFrame->GetPane(IDW_KEY_EDITOR_PANE)), ""));
    }
    set(L"KoltaCfg_PMI_EnvelopeBackColor", SoKAF_Value(markup.envelopeBack, ""));
    set(L"KoltaCfg_PMI_EnvelopeFrameColor", SoKAF_Value(markup.envelopeFrame, ""));
    set(L"KoltaCfg_Magneticline_HLColor", SoKAF_Value(markup.magneticHighlight, ""));
    set(L"KoltaCfg_Magneticline_DispColor", SoKAF_Value(markup.magneticDisplay, ""));
    set(L"CollisionPane", SoKAF_Value(static_cast<void*>(m_pFrame->GetPane(IDW_CLASH_RESULT_PANE)), ""));
    if (!BoolParam(config, "IncludeShapeDiff")) return;
    set(L"ActiveView", SoKAF_Value(static_cast<void*>(view), ""));
    set(L"ActiveDoc", SoKAF_Value(static_cast<void*>(document), ""));
    set(L"FrameWnd", SoKAF_Value(static_cast<void*>(m_pFrame), ""));
    // Kept by the host so that it outlives the command's reading of it.
    m_openFilePath = document->GetModelFilePath();
    set(L"OpenFilePath", SoKAF_Value(static_cast<void*>(&m_openFilePath), ""));
    if (m_compareColours[0] != -1) set(L"Mold1Color", SoKAF_Value(RefColour(m_compareColours[0]), ""));
    if (m_compareColours[1] != -1) set(L"Mold2Color", SoKAF_Value(RefColour(m_compareColours[1]), ""));
}

void CCommandHost::SetCommandParams(UINT id, CKoltaDoc* document) {
    CCommandMgr& mgr = *m_pCmdMgr;
    const Config* config = m_pFrame->GetConfig();
    auto set = [&mgr](const wchar_t* key, const SoKAF_Value& value) {
        mgr.SetCurrentCmdParamValue(key, value);
    };
    // The author as the configuration keeps it: narrow UTF-8 strings.
    auto setAuthor = [&]() {
        const auto& pmi = config ? config->pmi() : QUORIXSOFT::KOLTA::CONFIG::PMI::default_instance();
        set(L"susername", SoKAF_Value(pmi.susername(), ""));
        set(L"sdepartment", SoKAF_Value(pmi.sdepartment(), ""));
        set(L"srole", SoKAF_Value(pmi.srole(), ""));
    };
    auto setNoteGroups = [&]() {
        set(L"UserNodeGroupList",
            SoKAF_Value(m_pCollaborationPane ? m_pCollaborationPane->UserNoteGroupList() : nullptr, ""));
    };
    if (id == ID_SEAL_COMMAND) set(L"SealIndex", SoKAF_Value(m_nLastSealItem, ""));
    if (id == ID_NOTE_SUFFIX_ADD || id == ID_NOTE_SUFFIX_EDIT) {
        std::wstring suffix;
        if (config) QUORIXSOFT::KOLTA::CONFIG::getUserConfigParamText(*config, "SuffixValue", suffix);
        set(L"KoltaCfg_PMI_Suffix", SoKAF_Value(suffix, ""));
    }
    if (id == ID_USER_NOTE) {
        setAuthor();
        set(L"saveusernotetokaf", SoKAF_Value(config && config->bsaveusernotetokaf(), ""));
    }
    if (id == ID_USER_NOTE || id == ID_NOTE_IMPORT || id == ID_NOTE_EXPORT) setNoteGroups();
    if (id == ID_NOTE_EXPORT) setAuthor();
    if (id >= ID_CLIP_PLANE_FIRST && id <= ID_CLIP_PLANE_LAST) {
        set(L"ClipPlaneType", SoKAF_Value(static_cast<int>(id), ""));
        set(L"ClipPlaneCreOption", SoKAF_Value(document->m_nClipPlaneCreOption, ""));
        set(L"ClipPlaneColor", SoKAF_Value(IntParam(config, "ClipPlaneColor", kClipPlaneColourDefault), ""));
    }
    if (id == ID_SECTION_LINE)
        set(L"ClipLineColor", SoKAF_Value(IntParam(config, "ClipLineColor", kClipLineColourDefault), ""));
    if (id == ID_RELATED_VIEW && m_pViewsPane)
        set(L"ModelDisplay", SoKAF_Value(m_pViewsPane->GetCurrentViewEntity(), ""));
}

// ---- notifications ----

bool CCommandHost::ChangesTheModel(int code) const {
    switch (code) {
        case CMDN_PMI_CREATED:
        case CMDN_PMI_LINK_VIEW:
        case CMDN_ENTITY_CHANGED:
        case CMDN_MAGNETICLINE_CREATED:
        case CMDN_CLIPPLANE_CREATED:
        case CMDN_CLIPLINE_CREATED:
            return true;
        case CMDN_USERNOTE_CREATED: {
            // A user note goes into the model only when the options say so; else it lives in
            // its note group, which Export Notes writes.
            const Config* config = m_pFrame ? m_pFrame->GetConfig() : nullptr;
            return config && config->bsaveusernotetokaf();
        }
        default:
            return false;
    }
}

std::intptr_t CCommandHost::OnCommandNotify(const void* header) {
    const auto* hdr = static_cast<const NMHDR*>(header);
    if (!hdr || !m_pFrame) return 0;
    const std::uintptr_t id = hdr->idFrom;
    CViewsPaneLink* views = m_pViewsPane;
    CCollaborationPaneLink* collaboration = m_pCollaborationPane;
    if (ChangesTheModel(static_cast<int>(hdr->code)))
        if (CKoltaDoc* document = m_pFrame->GetActiveDocument()) document->NoteModelChange();
    switch (hdr->code) {
        case -70:
            if (CKoltaDoc* document = m_pFrame->GetActiveDocument())
                if (views) views->RebuildTree(document->GetSceneDocument());
            break;
        case -71:
        case -78:
            if (views) {
                views->AddEntityItem(id);
                views->LinkPmiToCurrentView(id);
            }
            if (collaboration) collaboration->AddPmiItemById(id);
            break;
        case -72: {
            const auto* text = reinterpret_cast<const wchar_t*>(id);
            CKoltaDoc* document = m_pFrame->GetActiveDocument();
            if (text && m_itemReport && document && document->HasModel()) m_itemReport(text);
            break;
        }
        case -73:
            if (views) views->LinkPmiToCurrentView(id);
            break;
        case -74:
            if (views) views->RefreshPmiItem(id);
            if (collaboration) collaboration->RefreshPmiItem(id);
            break;
        case -75:
            if (collaboration) collaboration->AddMagneticLineItem(id);
            if (views) views->LinkMagneticLineToCurrentView(id);
            break;
        case -76:
            if (collaboration) collaboration->AddClipPlaneItem(id);
            break;
        case -77:
            if (collaboration) collaboration->AddClipLineItem(id);
            break;
        case -79:
            if (collaboration) {
                collaboration->AddUserNoteGroupItem(id);
                TerminateAllCommand();
            }
            break;
        case -80:
            if (collaboration) {
                collaboration->RefreshUserNoteGroupNames();
                TerminateAllCommand();
            }
            break;
        default:
            break;
    }
    return 0;
}

// ---- command buttons ----

int CCommandHost::UpdateCommandUI(CCmdUI* cmdUI, UINT id) {
    CKoltaDoc* document = m_pFrame ? m_pFrame->GetActiveDocument() : nullptr;
    if (!cmdUI || !document) return 1;
    if (id == ID_SCREENSHOT) {
        cmdUI->Enable(true);
        return 1;
    }
    SoKAF_MainDoc* scene = document->GetSceneDocument();
    if (!scene || !scene->getTopPrototype() || !scene->getMoxDocManager()) {
        cmdUI->Enable(false);
    } else if (id >= ID_CLIP_CUTTING && id <= ID_RELATED_VIEW) {
        return UpdateClipPlaneCommandUI(cmdUI, id);
    } else if (id == ID_SEAL_COMMAND) {
        cmdUI->Enable(m_sealCount && m_sealCount() > 0);
    } else {
        cmdUI->Enable(true);
    }
    cmdUI->SetCheck(m_pCmdMgr->GetCurrentCmdID() == id && m_pCmdMgr->GetCurrentCmd() ? 1 : 0);
    return 1;
}

int CCommandHost::UpdateClipPlaneCommandUI(CCmdUI* cmdUI, UINT id) {
    if (!cmdUI) return 1;
    CKoltaDoc* document = m_pFrame ? m_pFrame->GetActiveDocument() : nullptr;
    SoKAF_MainDoc* scene = document ? document->GetSceneDocument() : nullptr;
    SoKAF_State* state = scene ? scene->getKAFState() : nullptr;
    if (!scene || !scene->getTopPrototype() || !state) {
        cmdUI->Enable(false);
        return 1;
    }
    SoNode* node = state->getClipPlane();
    SoKAF_ModelDisplay* plane = node && node->isOfType(SoKAF_ModelDisplay::getClassTypeId())
                                    ? static_cast<SoKAF_ModelDisplay*>(node)
                                    : nullptr;
    const bool planeShown = document->m_nSelectedKind == 2 && plane && plane->getVisibleFlg();
    const bool anyPlane = state->getClipPlanesNumber() > 0;
    switch (id) {
        case ID_CLIP_CUTTING:
            cmdUI->Enable(planeShown);
            if (plane) cmdUI->SetCheck(plane->getClipPlaneCutting() ? 1 : 0);
            break;
        case ID_CLIP_CAPPING:
            cmdUI->Enable(planeShown);
            if (plane) cmdUI->SetCheck(plane->getClipPlaneCapping() ? 1 : 0);
            break;
        case ID_CLIP_REVERSE:
        case ID_SECTION_LINE:
            cmdUI->Enable(planeShown);
            break;
        case ID_CLIP_APPLY_TO_SELECTION: {
            const bool toSelection = state->getApplyToSelState();
            cmdUI->Enable(toSelection || (anyPlane && document->m_nSelectedKind == 1));
            cmdUI->SetCheck(toSelection ? 1 : 0);
            break;
        }
        case ID_CLIP_UNION:
            cmdUI->Enable(anyPlane);
            if (anyPlane) cmdUI->SetCheck(state->getClipUnionState() ? 1 : 0);
            break;
        case ID_RELATED_VIEW:
            cmdUI->Enable(anyPlane);
            break;
        default:
            break;
    }
    return 1;
}

// ---- tabbed view ----

int CCommandHost::WrapViewInTabs(CKoltaDoc* document, CKoltaView* view) {
    if (!view && m_pFrame) view = m_pFrame->GetActiveView();
    if (!document && m_pFrame) document = m_pFrame->GetActiveDocument();
    if (!document || !view || !m_pFrame) return 0;
    if (view != m_pWrappedView || !m_pTabbedView) m_pViewParent = view->parentWidget();
    const std::vector<SoNode*> views = CollectModelViews(document);
    if (views.empty()) return 1;
    RemoveTabbedView();
    m_pWrappedView = view;

    // The tabbed view takes the view's place as the frame's pane; the view goes inside it.
    ReplaceCentralWidget(*m_pFrame, [&]() -> QWidget* {
        m_pTabbedView = new CTabbedView(view, m_pViewsPane, m_pFrame->GetTarget().GetSafeHwnd());
        m_pTabbedView->setProperty("controlId", QVariant(ID_PANE_FIRST));
        for (SoNode* node : views) m_pTabbedView->AddViewTab(node, false);
        view->setProperty("controlId", QVariant(ID_TABBED_VIEW));
        view->show();
        return m_pTabbedView;
    });
    m_pTabbedView->ShowView3D();
    return 1;
}

QTabBar* CCommandHost::GetViewTabs() const {
    return m_pTabbedView ? m_pTabbedView->GetTabBar() : nullptr;
}

void CCommandHost::RemoveTabbedView() {
    if (!m_pTabbedView) return;
    if (m_pWrappedView) {
        if (m_pFrame && m_pFrame->centralWidget() == m_pTabbedView) {
            ReplaceCentralWidget(*m_pFrame, [this]() -> QWidget* {
                m_pWrappedView->setParent(nullptr);
                return m_pWrappedView;
            });
        } else {
            m_pWrappedView->setParent(m_pViewParent);
        }
        m_pWrappedView->setProperty("controlId", QVariant(ID_PANE_FIRST));
    }
    delete m_pTabbedView;
    m_pTabbedView = nullptr;
}

int CCommandHost::UnwrapView() {
    RemoveTabbedView();
    return 1;
}
