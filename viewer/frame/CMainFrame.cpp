#include "CMainFrame.h"

#include <Inventor/SoPath.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSlider>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <initializer_list>
#include <vector>

#include "CAnimationAPI.h"
#include "CAnimationCommands.h"
#include "CCmdUI.h"
#include "CCommandHost.h"
#include "CCommandMgr.h"
#include "CDocCommands.h"
#include "CFrameReceivers.h"
#include "CGraphOperation.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CKoltaViewAnimation.h"
#include "CProcessEmluatorBar.h"
#include "CRibbonBar.h"
#include "CSealListButton.h"
#include "CSealsManager.h"
#include "CStringTable.h"
#include "CViewContext.h"
#include "HBhvBehaviorManager.h"
#include "KoltaConfigPaths.h"
#include "KoltaPrompt.h"
#include "KoltaViewerIds.h"
#include "Mox_Platform.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "core/SoKAF_Value.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"

using namespace kolta::viewer;
using NS_AnimEngine::HBhvBehaviorManager;

namespace {

using kolta::platform::Text;

}  // namespace

CMainFrame::CMainFrame(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* config, QWidget* parent,
                       std::unique_ptr<CCommandHost> host)
    : QMainWindow(parent),
      m_pConfig(config),
      m_pCommandHost(host ? std::move(host) : std::make_unique<CCommandHost>()) {
    m_pCommandHost->SetFrame(this);
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowTitle(QStringLiteral("Kolta"));
    setAcceptDrops(true);
    m_pReceivers = MakeDefaultReceivers();
    RegisterFrameCommands();
    RegisterRibbonCommands();
    m_pAnimationCommands = std::make_unique<CAnimationCommands>(*this);
    m_pAnimationCommands->Register(m_commands, m_updates);
}

std::unique_ptr<IFrameReceivers> CMainFrame::MakeDefaultReceivers() {
    return std::make_unique<CFrameReceivers>(*this);
}

CMainFrame::~CMainFrame() {
    if (qApp) qApp->removeEventFilter(this);
}

int CMainFrame::OnCreate() {
    if (!m_target.CreateTarget(nullptr, 0, L"Kolta")) return -1;
    // Plug-ins that only know the main window reach the frame through this handle.
    setProperty("messageTarget", QVariant::fromValue(reinterpret_cast<quintptr>(m_target.GetSafeHwnd())));
    // Command notifications the manager passes on; the frame's own messages are installed below.
    m_target.OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM l) -> LRESULT {
        return m_pCommandHost->OnCommandNotify(reinterpret_cast<const NMHDR*>(l));
    });
    // A posted or sent command takes the route of a ribbon click: plug-in commands, the view, the
    // document, the frame's own handlers, the application. Menus and keys send no control (code
    // 0); a control sends its notification code in the high word.
    m_target.OnMessage(WM_COMMAND, [this](WPARAM w, LPARAM l) -> LRESULT {
        const int code = l == 0 ? 0 : static_cast<int>(HiWord(w));
        return OnCmdMsg(LoWord(w), code, nullptr) ? 0 : 1;
    });
    if (!m_pCommandHost->CreateManagerWindow(IDW_COMMAND_MANAGER)) return -1;

    m_pRibbonBar = new CProcessEmluatorBar(this);
    m_pRibbonBar->setProperty("windowId", IDW_RIBBON_BAR);
    setMenuWidget(m_pRibbonBar);
    m_pRibbonBar->CreateTimeSlider();
    m_pRibbon = new ribbon::CRibbonBar(m_pRibbonBar, [this](UINT id) { OnCommand(id); });
    m_pRibbon->Build(ribbon::BuildRibbonLayout(ribbon::RibbonSwitches::FromConfig(m_pConfig)));
    if (QLineEdit* suffix = m_pRibbon->FindEdit(ID_NOTE_SUFFIX)) suffix->setMaxLength(20);
    for (UINT id : {ID_SUPERSCRIPT, ID_SUBSCRIPT})
        if (QLineEdit* edit = m_pRibbon->FindEdit(id))
            connect(edit, &QLineEdit::textEdited, this, [this, id] { OnToleranceEdited(id); });
    m_pRenderModeButton = m_pRibbon->FindButton(ID_RENDER_SHADED);
    // The seal command places the seal picked last in the ribbon's gallery; it is enabled while
    // the document's seal list holds a seal.
    if (ribbon::CSealListButton* gallery = m_pRibbon->FindSealGallery(ID_SEAL_COMMAND))
        gallery->SetCommand([this, gallery](UINT id) {
            m_pCommandHost->SetLastSealItem(gallery->GetLastSelectedItem());
            OnCommand(id);
        });
    m_pCommandHost->SetSealCount([this] {
        CSealsManager* seals = m_pDocument ? m_pDocument->GetSeals() : nullptr;
        return seals ? seals->GetSealArrayCount() : 0;
    });
    RememberSplitButtons();
    m_pRecentFiles = std::make_unique<kolta::shell::RecentFileList>(kolta::config::GetViewerSettingsFile());
    ShowRecentFiles();
    m_pAnimationCommands->AttachRibbon();
    // One idle update for the ribbon and the command elements.
    m_pIdleTimer = new QTimer(this);
    m_pIdleTimer->setObjectName(QStringLiteral("idleUpdate"));
    m_pIdleTimer->setInterval(200);
    connect(m_pIdleTimer, &QTimer::timeout, this, [this] { OnIdleUpdate(); });
    m_pIdleTimer->start();
    // Every frame message at its receiver.
    InstallFrameMessages();

    QStatusBar* status = statusBar();
    status->setObjectName(QStringLiteral("statusBar%1").arg(IDW_STATUS_BAR));
    m_statusPanes[0] = new QLabel(status);
    m_statusPanes[0]->setObjectName(QStringLiteral("statusPane0"));
    m_statusPanes[1] = new QLabel(QStringLiteral("SCRL"), status);
    m_statusPanes[1]->setObjectName(QStringLiteral("statusPane%1").arg(ID_INDICATOR_SCRL));
    status->addWidget(m_statusPanes[0], 1);
    status->addPermanentWidget(m_statusPanes[1]);

    FillAnimationStoppingCommands(!m_pConfig || m_pConfig->bhassave(), m_pConfig && m_pConfig->bcollision());
    BuildPanes();
    qApp->installEventFilter(this);
    return 0;
}

QDockWidget* CMainFrame::CreatePane(UINT id, UINT captionId, bool closable) {
    auto* pane = new QDockWidget(Text(captionId), this);
    pane->setObjectName(QStringLiteral("pane%1").arg(id));
    pane->setProperty("controlBarId", id);
    pane->setAllowedAreas(Qt::AllDockWidgetAreas);
    QDockWidget::DockWidgetFeatures features =
        QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable;
    if (closable) features |= QDockWidget::DockWidgetClosable;
    pane->setFeatures(features);
    auto* empty = new QTreeWidget(pane);
    empty->setObjectName(QStringLiteral("paneTree%1").arg(id));
    empty->setHeaderHidden(true);
    pane->setWidget(empty);
    m_panes[id] = pane;
    return pane;
}

void CMainFrame::BuildPanes() {
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    QDockWidget* tree = CreatePane(IDW_MODEL_TREE_PANE, IDS_MODEL_TREE_PANE, false);
    addDockWidget(Qt::LeftDockWidgetArea, tree);
    QDockWidget* property = CreatePane(IDW_PROPERTY_PANE, IDS_PROPERTY_PANE, false);
    splitDockWidget(tree, property, Qt::Vertical);
    QDockWidget* views = CreatePane(IDW_VIEWS_PANE, IDS_VIEWS_PANE, false);
    tabifyDockWidget(tree, views);
    QDockWidget* keyEditor = CreatePane(IDW_KEY_EDITOR_PANE, IDS_KEY_EDITOR_PANE, true);
    addDockWidget(Qt::BottomDockWidgetArea, keyEditor);
    keyEditor->hide();
    if (m_pConfig && m_pConfig->bcollision()) {
        QDockWidget* clash = CreatePane(IDW_CLASH_RESULT_PANE, IDS_CLASH_RESULT_PANE, true);
        addDockWidget(Qt::BottomDockWidgetArea, clash);
        splitDockWidget(keyEditor, clash, Qt::Horizontal);
        clash->hide();
    }
    QDockWidget* collaboration = CreatePane(IDW_COLLABORATION_PANE, IDS_COLLABORATION_PANE, false);
    tabifyDockWidget(tree, collaboration);
    // Tabs are added without being activated: the model tree stays in front.
    tree->raise();
    resizeDocks({tree}, {260}, Qt::Horizontal);
    resizeDocks({tree, property}, {400, 200}, Qt::Vertical);
    if (m_pConfig) ApplyPaneVisibility(*m_pConfig);
}

void CMainFrame::ApplyPaneVisibility(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig& config) {
    if (!config.bhp1model() && !config.bhp2model()) return;
    for (UINT id : {IDW_PROPERTY_PANE, IDW_VIEWS_PANE, IDW_COLLABORATION_PANE})
        if (QDockWidget* pane = GetPane(id)) pane->hide();
}

QDockWidget* CMainFrame::GetPane(UINT id) const {
    const auto it = m_panes.find(id);
    return it == m_panes.end() ? nullptr : it->second;
}

HWND CMainFrame::GetKeyEditorHandle() const {
    // The editor names its window in its "messageTarget" property.
    QDockWidget* pane = GetPane(IDW_KEY_EDITOR_PANE);
    QWidget* editor = pane ? pane->widget() : nullptr;
    return editor ? reinterpret_cast<HWND>(editor->property("messageTarget").value<quintptr>()) : nullptr;
}

void CMainFrame::SetPaneWidget(UINT id, QWidget* content) {
    if (QDockWidget* pane = GetPane(id)) {
        QWidget* old = pane->widget();
        pane->setWidget(content);
        delete old;
    }
}

void CMainFrame::SetPaneText(int pane, const std::wstring& text) {
    if (pane < 0 || pane > 1 || !m_statusPanes[pane]) return;
    m_statusPanes[pane]->setText(QString::fromStdWString(text));
}

std::wstring CMainFrame::GetPaneText(int pane) const {
    if (pane < 0 || pane > 1 || !m_statusPanes[pane]) return {};
    return m_statusPanes[pane]->text().toStdWString();
}

void CMainFrame::SetActiveDocument(CKoltaDoc* document) {
    m_pDocument = document;
    if (document) document->SetFrame(this);
    OnUpdateFrameTitle();
}

void CMainFrame::SetActiveView(CKoltaView* view) {
    m_pView = view;
    if (view) {
        view->SetFrame(this);
        if (!view->GetParts()) CKoltaViewAnimation::Attach(*view);
    }
    setCentralWidget(view);
}

void CMainFrame::UpdateView(int hint) {
    if (m_pView) m_pView->OnUpdate(hint);
}

View3DInventorViewer* CMainFrame::GetActiveViewer() const {
    return m_pView ? m_pView->GetViewer() : nullptr;
}

void CMainFrame::StoreInitialCameraHeight() {
    if (m_pView) m_pView->StoreInitialCameraHeight();
}

void CMainFrame::ShowRenderMode(const RenderModeCommand& mode) {
    if (!m_pRibbon || !m_pRenderModeButton || m_pRibbon->ElementId(m_pRenderModeButton) == mode.command)
        return;
    m_pRibbon->SetElementId(m_pRenderModeButton, mode.command);
    const std::wstring text = CStringTable::LoadString(mode.textId);
    m_pRibbon->SetRibbonElementInfo(mode.image, text, text, m_pRenderModeButton);
}

void CMainFrame::ShowSpeedEntry(int item) {
    if (item < 0 || !m_pRibbon) return;
    if (QComboBox* speed = m_pRibbon->FindCombo(ID_ANIM_SPEED)) speed->setCurrentIndex(item);
}

void CMainFrame::RunPluginCommand(UINT id) {
    if (m_pCommandHost) m_pCommandHost->RunCommand(id);
}

CCommandMgr* CMainFrame::GetCommandMgr() const {
    return m_pCommandHost ? m_pCommandHost->GetCommandMgr() : nullptr;
}

CViewsPaneLink* CMainFrame::GetViewsPane() const {
    return m_pCommandHost ? m_pCommandHost->GetViewsPane() : nullptr;
}

CTabbedView* CMainFrame::GetTabbedView() const {
    return m_pCommandHost ? m_pCommandHost->GetTabbedView() : nullptr;
}

QSlider* CMainFrame::GetTimeSlider() const {
    return m_pRibbonBar ? m_pRibbonBar->TimeSlider() : nullptr;
}

void CMainFrame::OnUpdateFrameTitle() {
    if (m_pDocument && m_pDocument->HasModel()) {
        const QString name =
            QString::fromStdWString(Mox_Platform::PathToWString(m_pDocument->GetPathName().filename()));
        setWindowTitle(name + QStringLiteral(" - Kolta"));
    } else {
        setWindowTitle(QStringLiteral("Kolta"));
    }
}

// ---- recent files ----

namespace {

constexpr UINT IDS_RECENT_FILE_MISSING = 62110;

// Web addresses are no files to open again.
bool IsWebAddress(const std::wstring& path) {
    return path.rfind(L"http://", 0) == 0 || path.rfind(L"https://", 0) == 0;
}

}  // namespace

void CMainFrame::AddToRecentFileList(const std::wstring& path) {
    if (!path.empty() && !IsWebAddress(path)) AddToRecentFileList(Mox_Platform::WStringToPath(path));
}

void CMainFrame::AddToRecentFileList(const std::filesystem::path& file) {
    if (!m_pRecentFiles || file.empty() || IsWebAddress(Mox_Platform::PathToWString(file))) return;
    // Another viewer may have written the list meanwhile: its entries stay.
    m_pRecentFiles->Read();
    m_pRecentFiles->Add(file);
    ShowRecentFiles();
}

void CMainFrame::OpenRecentFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        std::wstring text = CStringTable::LoadString(IDS_RECENT_FILE_MISSING);
        const std::size_t at = text.find(L"%s");
        if (at != std::wstring::npos) text.replace(at, 2, Mox_Platform::PathToWString(file));
        KoltaMessageBox(text, MB_OK | MB_ICONWARNING);
        if (m_pRecentFiles) {
            m_pRecentFiles->Read();
            m_pRecentFiles->Remove(file);
        }
        ShowRecentFiles();
        return;
    }
    if (m_openFile) m_openFile(file);
}

void CMainFrame::ShowRecentFiles() {
    if (m_pRibbon && m_pRecentFiles)
        m_pRibbon->SetRecentFiles(m_pRecentFiles->Files(), [this](const std::filesystem::path& file) {
            // Opened once the menu has closed.
            QTimer::singleShot(0, this, [this, file] { OpenRecentFile(file); });
        });
}

// ---- command routing ----

namespace {

// The split buttons that repeat their last chosen plug-in command: the button's own id, its
// group caption, and each sub-command with its caption and image.
struct SplitChoice {
    UINT command, caption;
    int image;
};
struct SplitGroup {
    UINT button, caption;
    std::vector<SplitChoice> choices;
};
const std::vector<SplitGroup>& SplitGroups() {
    static const std::vector<SplitGroup> groups = {
        {ID_MEASURE_DISTANCE,
         62406,
         {{ID_MEASURE_DISTANCE, 62407, 1},
          {ID_MEASURE_POINT_LINE, 62408, 16},
          {ID_MEASURE_LINE_LINE, 62409, 17},
          {ID_MEASURE_POINT_PLANE, 63043, 27},
          {ID_MEASURE_PLANE_PLANE, 63044, 29},
          {ID_MEASURE_AXIS, 63045, 30},
          {ID_MEASURE_CENTER, 63046, 31},
          {ID_MEASURE_LINE_PLANE, 63186, 28}}},
        {ID_MEASURE_LENGTH, 62413, {{ID_MEASURE_LENGTH, 63181, 6}, {ID_MEASURE_ARC_LENGTH, 63182, 32}}},
        {ID_NOTE_SUFFIX_ADD, 63038, {{ID_NOTE_SUFFIX_ADD, 63039, 14}, {ID_NOTE_SUFFIX_EDIT, 63040, 15}}},
        {ID_EFFECT_FADE_IN,
         63091,
         {{ID_EFFECT_FADE_IN, 63092, 19},
          {ID_EFFECT_FADE_OUT, 63093, 20},
          {ID_EFFECT_COLOR, 63118, 21},
          {ID_EFFECT_SOUND, 63119, 24},
          {ID_EFFECT_UNSCREW, 63095, 22},
          {ID_EFFECT_BLINK, 63094, 43},
          {ID_ZOOM_BOX_OFF, 63096, 25}}},
        {ID_CLIP_PLANE_XY,
         63174,
         {{ID_CLIP_PLANE_XY, 63161, 2},
          {ID_CLIP_PLANE_XZ, 63162, 3},
          {ID_CLIP_PLANE_YZ, 63163, 4},
          {ID_CLIP_PLANE_THREE_POINTS, 63164, 5},
          {ID_CLIP_PLANE_ON_FACE, 63165, 6}}},
    };
    return groups;
}

}  // namespace

void CMainFrame::RememberSplitButtons() {
    m_splitButtons.clear();
    if (!m_pRibbon) return;
    for (const SplitGroup& group : SplitGroups())
        if (QToolButton* button = m_pRibbon->FindButton(group.button)) m_splitButtons[group.button] = button;
}

void CMainFrame::RestyleSplitButton(UINT id) {
    if (!m_pRibbon) return;
    for (const SplitGroup& group : SplitGroups())
        for (const SplitChoice& choice : group.choices) {
            if (choice.command != id) continue;
            const auto found = m_splitButtons.find(group.button);
            if (found == m_splitButtons.end() || !found->second) return;
            m_pRibbon->SetRibbonElementInfo(choice.image, CStringTable::LoadString(group.caption),
                                            CStringTable::LoadString(choice.caption), found->second);
            m_pRibbon->SetElementId(found->second, id);
            return;
        }
}

bool CMainFrame::IsPluginCommandId(UINT id) {
    return id >= kFirstPluginCommand && id <= kLastPluginCommand;
}

bool CMainFrame::OnCmdMsg(UINT id, int code, CCmdUI* cmdUI) {
    const bool routed = m_pView && m_pDocument;
    if (routed) {
        View3DInventorViewer* viewer = m_pView->GetViewer();
        if (code == 0 && !cmdUI && m_pCommandHost->IsAnimationStoppingCommand(id) && viewer &&
            viewer->isAnimating())
            viewer->stopAnimating();
        // A button's state comes from the plug-ins loaded so far; a command asked for loads them.
        if (code == -1 ? m_pCommandHost->IsCmdLoaded(id) : m_pCommandHost->LookupCmd(id)) {
            if (code == -1) return cmdUI && m_pCommandHost->UpdateCommandUI(cmdUI, id) != 0;
            if (code == 0 && viewer && m_pDocument->GetSceneDocument()) {
                RestyleSplitButton(id);
                if (id == ID_ZOOM_BOX_OFF) m_pView->GetContext()->SetZoomBoxMode(false);
                return m_pCommandHost->RunCommand(id) != 0;
            }
            return false;
        }
    }
    // The view's commands, the document's, then the frame's own handlers, then the application's.
    if (m_pView && code == 0 && !cmdUI && m_pView->OnCommand(id)) return true;
    if (m_pView && code == -1 && cmdUI && m_pView->OnUpdateCommand(id, cmdUI->m_enabled, cmdUI->m_check))
        return true;
    if (m_pDocument && m_pDocument->OnCmdMsg(id, code, cmdUI)) return true;
    if (code == -1) {
        if (!cmdUI) return false;
        if (UpdateTableCommand(m_commands, m_updates, id, *cmdUI)) return true;
        // A plug-in command no loaded module registers has no handler: shown disabled.
        if (IsPluginCommandId(id)) {
            cmdUI->Enable(false);
            cmdUI->SetCheck(0);
            return true;
        }
        return false;
    }
    if (code != 0) return false;
    if (RunTableCommand(m_commands, id)) return true;
    return m_appCommands && m_appCommands(id);
}

void CMainFrame::OnIdleUpdate() {
    UpdateRibbon();
    UpdateCommandElements();
}

void CMainFrame::UpdateRibbon() {
    if (m_pRibbon) m_pRibbon->UpdateCommandUI([this](CCmdUI& ui) { return OnUpdateCommand(ui); });
}

bool CMainFrame::OnUpdateCommand(CCmdUI& cmdUI) {
    return OnCmdMsg(cmdUI.m_nID, -1, &cmdUI);
}

void CMainFrame::RegisterCommandElement(UINT id, QAction* element) {
    if (!element) return;
    m_elements.emplace(id, element);
    connect(element, &QObject::destroyed, this, [this, element] {
        for (auto it = m_elements.begin(); it != m_elements.end();)
            it = it->second == element ? m_elements.erase(it) : std::next(it);
    });
    connect(element, &QAction::triggered, this, [this, id] { OnCommand(id); });
}

void CMainFrame::UpdateCommandElements() {
    for (const auto& [id, element] : m_elements) {
        CCmdUI ui(id);
        ui.m_enabled = element->isEnabled();
        ui.m_check = element->isChecked() ? 1 : 0;
        ui.m_text = element->text().toStdWString();
        // An element nobody handles is disabled, as a command without handler.
        if (!OnUpdateCommand(ui)) ui.m_enabled = false;
        element->setEnabled(ui.m_enabled);
        if (element->isCheckable()) element->setChecked(ui.m_check != 0);
        if (!ui.m_text.empty()) element->setText(QString::fromStdWString(ui.m_text));
    }
}

void CMainFrame::FillAnimationStoppingCommands(bool saveButtons, bool interference) {
    auto add = [this](std::initializer_list<UINT> ids) {
        for (UINT id : ids) m_pCommandHost->AddAnimationStoppingCommand(id);
    };
    auto range = [this](UINT first, UINT last) {
        for (UINT id = first; id <= last; ++id) m_pCommandHost->AddAnimationStoppingCommand(id);
    };
    add({ID_FILE_OPEN});
    if (saveButtons) add({ID_FILE_SAVE, ID_FILE_SAVE_AS});
    add({ID_FILE_CLOSE, ID_APP_EXIT});
    add({ID_VIEW_FRONT,       ID_VIEW_BACK,         ID_VIEW_LEFT,
         ID_VIEW_RIGHT,       ID_VIEW_BOTTOM,       ID_VIEW_TOP,
         ID_VIEW_ISO,         ID_VIEW_BACK_ISO,     ID_ZOOM_FIT,
         ID_SNAPSHOT,         ID_PERSPECTIVE,       ID_PRESELECTION,
         ID_FULL_SCREEN,      ID_RENDER_SHADED,     ID_RENDER_SHADED_EDGES,
         ID_RENDER_WIREFRAME, ID_RENDER_MESH,       ID_RENDER_TRANSPARENT,
         ID_STATISTICS,       ID_TOGGLE_PMI,        ID_TOGGLE_SUB_PMI,
         ID_TOGGLE_SUB_WIRE,  ID_BACKGROUND_COLOUR, ID_OPER_ROTATE,
         ID_OPER_ZOOM,        ID_OPER_PAN});
    add({ID_ANIM_LOOP, ID_ANIM_RESET, ID_ANIM_REVERSE_PLAY, ID_ANIM_PLAY, ID_ANIM_RANGE_MODE,
         ID_ANIM_PLAY_TRACK, ID_ANIM_SCENE, ID_ANIM_PLAY_POSITION, ID_ANIM_PLAY_SHOW_HIDE, ID_ANIM_PLAY_COLOR,
         ID_ANIM_PLAY_SOUND, ID_ANIM_PLAY_PICTURE, ID_ANIM_PLAY_SECTION, ID_ANIM_PLAY_COLLISION,
         ID_RECORD_TOGGLE});
    add({ID_TEXT_HEIGHT, ID_TEXT_COLOR, ID_NOTE_SUFFIX});
    range(ID_MEASURE_DISTANCE, ID_MEASURE_LINE_LINE);
    add({ID_COMPONENT_NOTE, ID_MAGNETIC_LINE, ID_SERIAL_NUMBER, ID_MAGLINE_PROPERTIES, ID_NOTE_SUFFIX_ADD,
         ID_NOTE_SUFFIX_EDIT, ID_MEASURE_POINT_PLANE, ID_MEASURE_PLANE_PLANE, ID_MEASURE_AXIS,
         ID_MEASURE_CENTER, ID_MEASURE_LINE_PLANE, ID_MEASURE_MULTI_POINT, ID_MEASURE_ACCUMULATIVE,
         ID_MEASURE_AREA, ID_NOTE_IMPORT, ID_NOTE_EXPORT});
    add({ID_CLIP_CREATE, ID_CLIP_CREATE_ADD});
    range(ID_CLIP_PLANE_XY, ID_RELATED_VIEW);
    add({ID_RESTORE_INITIAL_POSITION, ID_ASSEMBLE, ID_FREE_DRAG});
    if (interference) {
        add({ID_CLASH_DETECT});
        range(ID_CLASH_RECALCULATE, ID_CLASH_VOLUME);
        add({ID_CLASH_MODEL_SELECTED, ID_CLASH_MODEL_INPUTS});
    }
    add({ID_OPTIONS, ID_APP_ABOUT});
}

std::map<UINT, bool> CMainFrame::AnimationTicks(const HBhvBehaviorManager& animation) {
    return {
        {ID_ANIM_LOOP, animation.m_bLoop},
        {ID_ANIM_SCENE, animation.m_bPlayScene},
        {ID_ANIM_RANGE_MODE, animation.m_bPlayRange},
        {ID_ANIM_PLAY_SOUND, animation.IsPlaySound()},
        {ID_ANIM_PLAY_PICTURE, animation.IsPlayPic()},
        {ID_ANIM_PLAY_SHOW_HIDE, animation.IsPlayShowHide()},
        {ID_ANIM_PLAY_POSITION, animation.IsPlayPosRot()},
        {ID_ANIM_PLAY_SECTION, animation.IsPlayClipPlane()},
        {ID_ANIM_PLAY_COLOR, animation.IsPlayColor()},
        {ID_ANIM_PLAY_TRACK, animation.m_bShowTrackLine},
        {ID_ANIM_PLAY_COLLISION, animation.IsPlayCollision()},
        {ID_ANIM_RESET, false},
    };
}

void CMainFrame::UpdateAnimationControl(CCmdUI& cmdUI) {
    if (!m_pRibbonBar || !m_pDocument) return;
    if (IsSubPartOpen()) {
        cmdUI.Enable(false);
        return;
    }
    HBhvBehaviorManager* animation = m_pDocument->GetCurrentAnimation();
    const UINT id = cmdUI.m_nID;
    if (animation && animation->HasAnimations()) {
        const bool rangeEdit = id == ID_ANIM_RANGE_BEGIN || id == ID_ANIM_RANGE_END;
        cmdUI.Enable(!rangeEdit || animation->m_bPlayRange);
        const std::map<UINT, bool> ticks = AnimationTicks(*animation);
        const auto tick = ticks.find(id);
        if (tick != ticks.end()) cmdUI.SetCheck(tick->second ? 1 : 0);
        // The play and reverse buttons show what a click would do.
        const bool forward = animation->m_bPlaying && !animation->m_bReverse;
        const bool reverse = animation->m_bPlaying && animation->m_bReverse;
        if (id == ID_ANIM_PLAY) cmdUI.SetText(CStringTable::LoadString(forward ? IDS_PAUSE : IDS_PLAY));
        if (id == ID_ANIM_REVERSE_PLAY)
            cmdUI.SetText(CStringTable::LoadString(reverse ? IDS_PAUSE : IDS_REVERSE_PLAY));
        return;
    }
    cmdUI.Enable(false);
    cmdUI.SetCheck(0);
    QSlider* slider = m_pRibbonBar->TimeSlider();
    if (slider && slider->maximum() > slider->minimum()) slider->setValue(slider->minimum());
    if (animation) animation->m_bPlayRange = false;
    m_bRangeEdited = false;
}

void CMainFrame::RegisterFrameCommands() {
    m_commands[ID_ANIM_PLAY] = [this] {
        m_pCommandHost->TerminateAllCommand();
        if (!m_pDocument || !m_pRibbonBar) return;
        m_pRibbonBar->TogglePlay(
            m_pDocument->GetCurrentAnimation(),
            [](void* frame) {
                static_cast<CMainFrame*>(frame)->m_target.SendMessage(WM_FRAME_APPLY_PLAY_RANGE);
            },
            this);
    };
    m_commands[ID_ANIM_LOOP] = [this] {
        if (!m_pRibbonBar) return;
        m_pRibbonBar->SetLoop(!m_pRibbonBar->IsLoop());
        if (m_pDocument)
            if (HBhvBehaviorManager* animation = m_pDocument->GetCurrentAnimation())
                animation->m_bLoop = !animation->m_bLoop;
    };
    m_commands[ID_ANIM_RESET] = [this] {
        if (!m_pDocument || !m_pRibbonBar) return;
        m_pRibbonBar->RewindAnimation(m_pDocument->GetCurrentAnimation());
        m_target.SendMessage(WM_FRAME_APPLY_PLAY_RANGE);
    };
    // Recording, restoring the initial position and the view scale work on the scene
    // document; without one they do nothing.
    m_commands[ID_RECORD_TOGGLE] = [this] { OnRecord(); };
    m_commands[ID_RESTORE_INITIAL_POSITION] = [this] { OnRestoreInitialPosition(); };
    m_commands[ID_VIEW_SCALE] = [this] { OnViewScale(); };
    auto modelLoaded = [this](CCmdUI& ui) {
        ui.Enable(m_pDocument && m_pDocument->HasModel());
        ui.SetCheck(0);
    };
    m_updates[ID_RESTORE_INITIAL_POSITION] = modelLoaded;
    m_updates[ID_MODEL_LOADED_24958] = modelLoaded;
    for (UINT id : {ID_MODEL_LOADED_24958, ID_USER_NOTE_NO_LINE, ID_USER_NOTE_FIXED, ID_USER_NOTE_PICKED_LINE,
                    ID_USER_NOTE_PICKED_NO_LINE, ID_USER_NOTE_SAVE, ID_USER_NOTE_OPEN, ID_COMPARE_COLOR_FIRST,
                    ID_COMPARE_COLOR_SECOND})
        m_commands[id] = [] {};
    for (UINT id : {ID_MODEL_COMPARE, ID_COMPARE_COLOR_FIRST, ID_COMPARE_COLOR_SECOND})
        m_updates[id] = [](CCmdUI& ui) { ui.Enable(true); };
    m_updates[ID_MODEL_LOADED_24958] = modelLoaded;
    auto animationUpdate = [this](CCmdUI& ui) { UpdateAnimationControl(ui); };
    for (UINT id = ID_ANIM_LOOP; id <= ID_ANIM_TIME_SLIDER; ++id) m_updates[id] = animationUpdate;
    m_updates[ID_ANIM_SCENE] = animationUpdate;
    for (UINT id = ID_ANIM_SPEED; id <= ID_ANIM_REVERSE_PLAY; ++id) m_updates[id] = animationUpdate;
    m_commands[ID_FULL_SCREEN] = [this] { isFullScreen() ? showMaximized() : showFullScreen(); };
}

// ---- window events ----

void CMainFrame::CloseWithoutQuestion() {
    m_bClosingWithoutQuestion = true;
    close();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (m_bClosingWithoutQuestion) {
        m_pCommandHost->TerminateAllCommand();
        event->accept();
        return;
    }
    // A document with changes asks to save them instead of asking whether to exit.
    const bool asksToSave =
        m_pDocument && m_pDocument->AsksAboutEveryChange() && m_pDocument->WillAskToSave();
    if (m_pDocument && !m_pDocument->IsEmbedded() && !asksToSave &&
        KoltaMessageBox(IDS_CONFIRM_EXIT, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        event->ignore();
        return;
    }
    // Changes are offered for saving; Cancel keeps the window.
    if (m_pDocument && !m_pDocument->SaveModified()) {
        event->ignore();
        return;
    }
    // A running command ends before its window and scene go away.
    m_pCommandHost->TerminateAllCommand();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            return;
        }
}

void CMainFrame::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            if (m_openFile) m_openFile(std::filesystem::path(url.toLocalFile().toStdString()));
            return;
        }
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    // Ctrl+N (a new document) does nothing in this frame.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (key->key() == Qt::Key_N && (key->modifiers() & Qt::ControlModifier) && widget &&
            widget->window() == this)
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::OnRecord() {
    SoKAF_MainDoc* scene = m_pDocument ? m_pDocument->GetSceneDocument() : nullptr;
    if (!scene) return;
    NS_AnimEngine::CAnimationAPI* recorder = NS_AnimEngine::CAnimationAPI::GetInstance();
    recorder->m_bEnableRec = !recorder->m_bEnableRec;
    UpdateRecordPanel();
    // The key-frame editor for the scene, as its frame message shows it.
    m_target.SendMessage(WM_FRAME_KEY_EDITOR, reinterpret_cast<WPARAM>(scene), 0);
}

void CMainFrame::UpdateRecordPanel() {
    m_pAnimationCommands->UpdateRecordPanel();
}

void CMainFrame::OnRestoreInitialPosition() {
    SoKAF_MainDoc* scene = m_pDocument ? m_pDocument->GetSceneDocument() : nullptr;
    if (!scene) return;
    if (CCommandMgr* manager = m_pCommandHost->GetCommandMgr())
        if (manager->GetCurrentCmd()) manager->TerminateCommandByID(manager->GetCurrentCmdID());
    SoKAF_State* state = scene->getKAFState();
    if (scene->getNumSelected() == 0) {
        // Everything back where the model placed it.
        if (SoKAF_ComponentKit* active = scene->getActiveComp()) active->setMatrixToOrgMatrix(true);
        if (state) state->clearUserMat();
    } else {
        for (int i = 0; i < scene->getNumSelected(); ++i) {
            SoPath* path = scene->getPath(i);
            SoNode* tail = kafFullTail(path);
            if (!tail || !tail->isOfType(SoKAF_ComponentKit::getClassTypeId())) continue;
            static_cast<SoKAF_ComponentKit*>(tail)->setMatrixToOrgMatrix(false);
            if (state) state->removeUserMat(kafAsFull(path), true);
        }
    }
    CGraphOperation::ModelChanged(scene);
    if (View3DInventorViewer* viewer = m_pView ? m_pView->GetViewer() : nullptr) viewer->scheduleRedraw();
}

void CMainFrame::OnViewScale() {
    SoKAF_MainDoc* scene = m_pDocument ? m_pDocument->GetSceneDocument() : nullptr;
    CViewsPaneLink* views = m_pCommandHost->GetViewsPane();
    SoNode* modelView = views ? views->GetCurrentViewEntity() : nullptr;
    CCommandMgr* manager = m_pCommandHost->GetCommandMgr();
    View3DInventorViewer* viewer = m_pView ? m_pView->GetViewer() : nullptr;
    // The model view must have a camera.
    if (!scene || !manager || !viewer || !modelView ||
        !modelView->isOfType(SoKAF_ModelDisplay::getClassTypeId()) ||
        !static_cast<SoKAF_ModelDisplay*>(modelView)->getCamera())
        return;
    if (!manager->CreateCommand(L"CChangeViewScaleCmd", viewer)) return;
    manager->SetCurrentCmdParamValue(L"ModelRoot", SoKAF_Value(static_cast<SoNode*>(scene), ""));
    manager->SetCurrentCmdParamValue(L"ViewP", SoKAF_Value(modelView, ""));
    manager->SetCurrentCmdParamValue(L"InitCameraHeight",
                                     SoKAF_Value(double(CGraphOperation::GetInitCameraHeight()), ""));
    manager->RunCurrentCmd();
}
