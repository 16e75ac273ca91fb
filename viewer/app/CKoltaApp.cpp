#include "CKoltaApp.h"

#include <Inventor/Qt/SoQt.h>
#include <Inventor/SoPath.h>

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QMetaObject>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "AnimationPlayApi.h"
#include "CAboutDlg.h"
#include "CAnimationRelated.h"
#include "CAssemblyDlg.h"
#include "CAssyPropertyDlg.h"
#include "CFileDialogs.h"
#include "CFrameReceivers.h"
#include "CHelper.h"
#include "CInPlaceFrame.h"
#include "CKeyEditorLink.h"
#include "CKoltaAutomation.h"
#include "CKoltaDBusAdaptor.h"
#include "CKoltaDoc.h"
#include "CKoltaDocData.h"
#include "CKoltaView.h"
#include "CKoltaViewAnimation.h"
#include "CMainFrame.h"
#include "CRibbonBar.h"
#include "CStringTable.h"
#include "CTDriver.h"
#include "CTaggingDlg.h"
#include "CViewDialog.h"
#include "CrashHandler.h"
#include "HBhvBehaviorManager.h"
#include "KoltaConfigPaths.h"
#include "KoltaConfigText.h"
#include "KoltaPrompt.h"
#include "KoltaViewerIds.h"
#include "Mox_Platform.h"
#include "QuickPng.h"
#include "SceneExtInit.h"
#include "ShellFolders.h"
#include "TerminationSignals.h"
#include "UiLanguage.h"
#include "UpdateCheck.h"
#include "UserNoteFiles.h"
#include "View3DInventorViewer.h"
#include "doc/KafReadAhead.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "geometry/MeshTools.h"
#include "pmi/UserNoteXml.h"

namespace fs = std::filesystem;
using namespace kolta::viewer;

// The frame's receivers with the panes of the application in place.
class CKoltaApp::PaneReceivers : public CFrameReceivers {
public:
    PaneReceivers(CMainFrame& frame, CKoltaApp& app) : CFrameReceivers(frame), m_app(app) {}
    void RebuildModelTree(SoKAF_MainDoc* sceneDocument) override { m_app.RebuildModelTree(sceneDocument); }
    // The model tree: told to open an assembly first when it is empty, else a file inserted.
    bool WarnIfNoAssembly() override {
        return m_app.m_pAssemblyDlg && m_app.m_pAssemblyDlg->WarnIfNoAssembly() == 0;
    }
    void InsertModelFile(const std::wstring& path) override {
        if (m_app.m_pAssemblyDlg) m_app.m_pAssemblyDlg->InsertModelFile(path);
    }
    // The views pane.
    void RebuildViewsTree(SoKAF_MainDoc* sceneDocument) override {
        if (m_app.m_pViewDlg) m_app.m_pViewDlg->RebuildTree(static_cast<SoNode*>(sceneDocument));
    }
    bool SelectModelViewByName(const std::wstring& name) override {
        return m_app.m_pViewDlg && m_app.m_pViewDlg->SelectModelViewByName(name) != 0;
    }
    void SelectViewItem(SoNode* viewKit) override {
        if (m_app.m_pViewDlg) m_app.m_pViewDlg->SelectViewItem(ViewKit(viewKit));
    }
    void AddViewItem(SoNode* viewKit) override {
        if (m_app.m_pViewDlg) m_app.m_pViewDlg->AddViewItem(ViewKit(viewKit));
    }
    void RemoveMagneticLineLinks(int id) override {
        if (!m_app.m_pViewDlg) return;
        m_app.m_pViewDlg->RemoveFromIdMap(static_cast<unsigned int>(id));
        m_app.m_pViewDlg->RemoveNodeConnectors(static_cast<unsigned int>(id),
                                               CViewDialog::MagneticLineKitType());
    }
    // The collaboration pane.
    void ResetCollaboration(SoKAF_MainDoc* sceneDocument) override {
        if (m_app.m_pTaggingDlg) m_app.m_pTaggingDlg->Reset(sceneDocument);
    }
    void AddPmiToGroup(SoNode* pmiKit, int id) override {
        if (m_app.m_pTaggingDlg) m_app.m_pTaggingDlg->RemovePmiItem(pmiKit, static_cast<unsigned int>(id));
    }
    void ClearUserNoteGroups() override {
        if (m_app.m_pTaggingDlg) m_app.m_pTaggingDlg->ClearUserNoteGroups();
    }
    void DeleteComponentNotes(const std::wstring& placementPath) override {
        if (m_app.m_pTaggingDlg)
            m_app.m_pTaggingDlg->DeleteComponentNotes(QString::fromStdWString(placementPath).toStdString());
    }
    void SetNoteGroupCheck(int state) override {
        if (m_app.m_pTaggingDlg) m_app.m_pTaggingDlg->SetNoteGroupCheck(state != 0);
    }
    void DeleteMagneticLineItem(int id) override {
        if (m_app.m_pTaggingDlg) m_app.m_pTaggingDlg->DeleteMagneticLineItem(static_cast<unsigned int>(id));
    }
    void CheckCollaborationItem(int id, int state) override {
        if (m_app.m_pTaggingDlg)
            m_app.m_pTaggingDlg->SetItemCheckById(static_cast<unsigned int>(id), state != 0);
    }
    void RefreshClipPlaneItems() override {
        if (m_app.m_pTaggingDlg && m_app.m_pDocument)
            m_app.m_pTaggingDlg->UpdateClipPlaneState(m_app.m_pDocument->GetSceneDocument());
    }
    void RemoveClipItem(int id) override {
        if (m_app.m_pTaggingDlg) m_app.m_pTaggingDlg->RemoveClipItem(static_cast<unsigned int>(id));
    }
    // Note files, with the user of the options as the export's author.
    void ExportNoteFiles(const std::vector<std::wstring>& files) override {
        if (!m_app.m_pTaggingDlg || !m_app.m_pDocument) return;
        const auto& pmi =
            m_app.m_pConfig ? m_app.m_pConfig->pmi() : QUORIXSOFT::KOLTA::CONFIG::PMI::default_instance();
        kolta::viewer::ExportUserNoteFiles(*m_app.m_pTaggingDlg, m_app.m_pDocument->GetSceneDocument(), files,
                                           UserNoteAuthor{pmi.susername(), pmi.sdepartment(), pmi.srole()});
    }
    void OpenNoteFile(const std::wstring& file, const std::wstring& name) override {
        if (m_app.m_pTaggingDlg && m_app.m_pDocument)
            kolta::viewer::OpenUserNoteFile(*m_app.m_pTaggingDlg, m_app.m_pDocument->GetSceneDocument(), file,
                                            name);
    }
    void HideAllPmi() override {
        if (!m_app.m_pViewDlg) return;
        m_app.m_pViewDlg->SetAllPmiVisible(false);
        m_app.m_pViewDlg->ClearSelectedItem();
    }
    // The suffix also goes into the configuration's "SuffixValue", written to its file.
    void OnScenePick(SoPath* path) override {
        if (m_app.m_pAutomation) m_app.m_pAutomation->OnScenePick(path);
    }
    void FireItemCheckEvent(const std::wstring& text, bool) override {
        if (m_app.m_pAutomation) m_app.m_pAutomation->Events().FireItemCheckEvent(text);
    }
    void ApplySuffix(const std::wstring& suffix) override {
        CFrameReceivers::ApplySuffix(suffix);
        if (!m_app.m_pConfig) return;
        m_app.m_pConfig->setUserConfigParam("SuffixValue", Mox_Platform::WStringToString(suffix));
        m_app.m_pConfigOption->WriteToConfigFile(m_app.m_pConfig);
    }

private:
    static SoKAF_ModelDisplay* ViewKit(SoNode* node) {
        return node && node->isOfType(SoKAF_ModelDisplay::getClassTypeId())
                   ? static_cast<SoKAF_ModelDisplay*>(node)
                   : nullptr;
    }
    CKoltaApp& m_app;
};

namespace {

std::atomic<CKoltaApp*> g_app{nullptr};

// How long a screenshot run waits for the viewer's first frame.
constexpr qint64 kScreenshotWaitMs = 60000;

// Messages of the configuration store, held back while it reads so that a start that
// cannot go on shows one message that says why.
std::vector<std::wstring>* g_heldMessages = nullptr;

void ShowConfigMessage(unsigned, const std::wstring& text) {
    if (g_heldMessages) {
        g_heldMessages->push_back(text);
        return;
    }
    KoltaMessageBox(text, MB_OK | MB_ICONWARNING);
}

// Where the configuration should have been: the store's path, else the user folder the
// documents folder would hold.
fs::path ExpectedUserFolder(const CKoltaConfigOption& store) {
    if (!store.ConfigPath().empty()) return store.ConfigPath().parent_path();
    // The store's own documents folder; without one the folder it would have been.
    fs::path folder = kolta::config::GetDocumentsFolder();
    if (folder.empty()) folder = kolta::config::GetHomeFolder() / "Documents";
    return folder / "QuorixSoft" / "Kolta";
}

using kolta::platform::Text;

// The open dialog's filter: the formats the viewer reads itself or converts (KAF and STL, the
// Tavrel packages, STEP and IGES through the converter).
const char* const kOpenFilter =
    "所有支持的3D格式|*.kaf;*.stl;*.tprt;*.tasm;*.step;*.stp;*.igs;*.iges|KAF文件(*.kaf)|*.kaf|"
    "STL(*.stl)|*.stl|Tavrel 文件(*.tprt;*.tasm)|*.tprt;*.tasm|Step(*.step;*.stp)|*.step;*.stp|"
    "IGES 3D(*.igs;*.iges)|*.igs;*.iges|";
const char* const kOpenFilterEnglish =
    "All supported 3D formats|*.kaf;*.stl;*.tprt;*.tasm;*.step;*.stp;*.igs;*.iges|KAF files(*.kaf)|*.kaf|"
    "STL(*.stl)|*.stl|Tavrel files(*.tprt;*.tasm)|*.tprt;*.tasm|Step(*.step;*.stp)|*.step;*.stp|"
    "IGES 3D(*.igs;*.iges)|*.igs;*.iges|";

}  // namespace

// ---- command line ----

const char* KoltaUsageText() {
    return "usage: Kolta [options] [MODEL]\n"
           "A viewer for 3-D CAD models.\n"
           "MODEL, opened at start:\n"
           "  a KAF model (.kaf) or an STL mesh (.stl);\n"
           "  a package (.tprt, .tasm), unpacked and its model opened;\n"
           "  a model at an http:// address, downloaded first;\n"
           "  another CAD format (STEP .stp .step, IGES .igs .iges, and the other formats of\n"
           "  the open dialog), converted into a KAF model first.\n"
           "Options:\n"
           "  -h, --help, -?         print this text and exit\n"
           "  --screenshot FILE      write a PNG picture of the window once the model is\n"
           "                         drawn, then quit (asks nothing)\n"
           "  --non-interactive      write messages to standard error instead of asking\n"
           "  --compact              show the model in the compact window, driven over D-Bus\n"
           "  --embedding, --automation\n"
           "                         driven by another program: asks to save only a converted\n"
           "                         model\n"
           "  --regserver, --unregserver, --unregister\n"
           "                         accepted, no effect\n"
           "  Qt's own options (-platform NAME, -display DISPLAY, ...) are taken as well.\n"
           "Exit status: 0 the window was closed (or the picture written, or this text printed);\n"
           "1 the window or the picture could not be made; 2 no configuration could be read or\n"
           "made; 3 a wrong command line; 4 a screenshot run whose model did not open.\n";
}

bool AsksForKoltaUsage(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        if (arg == "-h" || arg == "--help" || arg == "-?" || arg == "/?" || arg == "-help") return true;
    }
    return false;
}

KoltaCommandLine ParseKoltaCommandLine(const QStringList& arguments) {
    // Windows-style switches become long options.
    static const QStringList oleSwitches = {QStringLiteral("embedding"), QStringLiteral("automation"),
                                            QStringLiteral("regserver"), QStringLiteral("unregserver"),
                                            QStringLiteral("unregister")};
    QStringList args;
    for (int i = 0; i < arguments.size(); ++i) {
        QString arg = arguments[i];
        if (i > 0 && (arg.startsWith(QLatin1Char('/')) || arg.startsWith(QLatin1Char('-')))) {
            QString bare = arg;
            while (bare.startsWith(QLatin1Char('/')) || bare.startsWith(QLatin1Char('-'))) bare.remove(0, 1);
            if (oleSwitches.contains(bare.toLower())) arg = QStringLiteral("--") + bare.toLower();
        }
        args << arg;
    }
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Kolta, a viewer for 3-D CAD models"));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("model"),
                                 QStringLiteral("A model file to open (.kaf, .stl)."));
    const QCommandLineOption embedding(
        QStringLiteral("embedding"),
        QStringLiteral("Driven by another program: asks to save only a converted model."));
    const QCommandLineOption automation(
        QStringLiteral("automation"),
        QStringLiteral("Driven by another program: asks to save only a converted model."));
    const QCommandLineOption regserver(QStringLiteral("regserver"), QStringLiteral("Accepted; no effect."));
    const QCommandLineOption unregserver(
        QStringList{QStringLiteral("unregserver"), QStringLiteral("unregister")},
        QStringLiteral("Accepted; no effect."));
    const QCommandLineOption nonInteractive(
        QStringLiteral("non-interactive"),
        QStringLiteral("Write messages to standard error instead of asking."));
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Write a PNG picture of the window once drawn, then quit."), QStringLiteral("file"));
    const QCommandLineOption compact(
        QStringLiteral("compact"),
        QStringLiteral("Show the model in a compact window with toolbars, driven over D-Bus."));
    parser.addOptions({embedding, automation, regserver, unregserver, nonInteractive, screenshot, compact});

    KoltaCommandLine line;
    if (!parser.parse(args)) {
        // Even a line that does not parse asks nobody when it says so.
        line.nonInteractive = args.contains(QStringLiteral("--non-interactive")) ||
                              args.contains(QStringLiteral("--screenshot"));
        line.ok = false;
        line.error = parser.errorText().toStdWString();
        return line;
    }
    line.embedding = parser.isSet(embedding);
    line.automation = parser.isSet(automation);
    line.registerServer = parser.isSet(regserver);
    line.unregisterServer = parser.isSet(unregserver);
    line.nonInteractive = parser.isSet(nonInteractive);
    line.compact = parser.isSet(compact);
    if (parser.isSet(screenshot)) {
        line.screenshot = fs::path(parser.value(screenshot).toStdString());
        line.nonInteractive = true;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        line.ok = false;
        line.error = L"only one model can be opened";
        return line;
    }
    if (!positional.isEmpty()) line.modelPath = fs::path(positional.front().toStdString());
    return line;
}

// ---- application ----

CKoltaApp::CKoltaApp() : m_pConfigOption(new CKoltaConfigOption) {
    g_app = this;
}

CKoltaApp::~CKoltaApp() {
    g_app = nullptr;
    delete m_pConfigOption;
}

CKoltaApp* CKoltaApp::Instance() {
    return g_app;
}

bool CKoltaApp::ReadConfiguration() {
    std::vector<std::wstring> held;
    g_heldMessages = &held;
    try {
        m_pConfig = m_pConfigOption->ReadFromFile();
    } catch (const std::exception& e) {
        m_pConfig = nullptr;
        held.push_back(QString::fromLocal8Bit(e.what()).toStdWString());
    }
    g_heldMessages = nullptr;
    if (!m_pConfig) {
        // No language setting to go by: the store's own choice from the locale.
        CStringTable::SetLanguage(kolta::config::GetTextLanguage() == kolta::config::TextLanguage::English
                                      ? UiLanguage::English
                                      : UiLanguage::Chinese);
        kolta::shell::LoadQtTexts(kolta::config::GetTextLanguage());
        std::wstring text = CStringTable::LoadString(IDS_NO_CONFIG_NO_START);
        const std::wstring::size_type at = text.find(L"%1");
        if (at != std::wstring::npos)
            text.replace(at, 2, Mox_Platform::PathToWString(ExpectedUserFolder(*m_pConfigOption)));
        for (const std::wstring& reason : held) text += L"\n" + reason;
        KoltaMessageBox(text, MB_OK | MB_ICONERROR);
        return false;
    }
    for (const std::wstring& message : held) KoltaMessageBox(message, MB_OK | MB_ICONWARNING);
    TakeDesktopLanguage(*m_pConfig, *m_pConfigOption);
    return true;
}

bool CKoltaApp::TakeDesktopLanguage(CKoltaConfigOption::KoltaConfig& config, CKoltaConfigOption& store) {
    // The desktop's locale is the installer's choice on Linux: it wins over a stored one.
    const std::int32_t language =
        kolta::config::DesktopLanguage() == kolta::config::TextLanguage::English ? 1 : 0;
    std::int32_t stored = -1;
    if (config.getUserConfigParamValue("strLanguage", stored) && stored == language) return false;
    config.setUserConfigParam("strLanguage", language);
    store.WriteToConfigFile(&config);
    return true;
}

int CKoltaApp::InitInstance(const QStringList& arguments) {
    m_commandLine = ParseKoltaCommandLine(arguments);
    if (m_commandLine.nonInteractive) SetPromptHandler(AnswerOnStandardError);
    kolta::config::SetMessageHandler(ShowConfigMessage);
    if (!m_commandLine.ok) {
        KoltaMessageBox(m_commandLine.error, MB_OK | MB_ICONERROR);
        return kExitBadCommandLine;
    }
    QCoreApplication::setOrganizationName(QStringLiteral("QuorixSoft"));
    QCoreApplication::setApplicationName(QStringLiteral("Kolta"));

    // No configuration, no viewer.
    if (!ReadConfiguration()) return kExitNoConfiguration;
    // A logout, a service manager or Ctrl+C ends the viewer as File > Exit does, from here on.
    kolta::shell::InstallTerminationSignals([this](int signal) { EndOnSignal(signal); });
    // A crash of the last run is reported once the window is up; this run's crashes, the first
    // open's included, go to the same folder.
    const fs::path crashFolder = kolta::shell::GetCrashFolder();
    std::optional<fs::path> lastCrash;
    if (!crashFolder.empty()) {
        lastCrash = kolta::shell::TakeCrashReport(crashFolder);
        kolta::shell::InstallCrashHandler(crashFolder);
    }
    ReadModelAhead(m_commandLine.modelPath);
    kolta::shell::SetUILanguage(*m_pConfig);

    // The scene libraries start once in a process and end with it (EndSceneLibraries): a second
    // application in the process, as a test program makes, finds them running.
    if (!SoQt::getTopLevelWidget()) {
        static int soArgc = 1;
        static char soName[] = "Kolta";
        static char* soArgv[] = {soName, nullptr};
        SoQt::init(soArgc, soArgv, "KoltaWin", "SoWin");
    }
    initSceneStoreClass();
    initSceneExtClass();

    m_pTDriver = new NS_AnimEngine::CTDriver(10);
    m_pTDriver->Init();
    AnimationPlayApi::RegisterWithEngine();

    // Document, frame and view.
    m_pDocument = std::make_unique<CKoltaDoc>();
    m_pDocument->SetConfig(m_pConfig);
    // Nobody answers a script's or a container's questions: only a converted model is asked about.
    m_pDocument->SetAskToSaveChanges(!m_commandLine.nonInteractive && !m_commandLine.automation &&
                                     !m_commandLine.embedding);
    m_pFrame = std::make_unique<CMainFrame>(m_pConfig);
    if (m_pFrame->OnCreate() != 0) return 1;
    m_pView = new CKoltaView;
    m_pFrame->SetActiveView(m_pView);
    m_pFrame->SetActiveDocument(m_pDocument.get());
    m_pView->SetConfig(m_pConfig);
    m_pView->ApplyConfig(*m_pConfig);
    m_pView->SetDocument(m_pDocument.get());
    m_pFrame->SetApplicationCommands([this](UINT id) { return OnCommand(id); });
    m_pFrame->SetOpenFileHandler([this](const fs::path& path) { OpenDocumentFile(path); });
    m_pAssemblyDlg = new CAssemblyDlg(m_pConfig);
    m_pAssemblyDlg->SetMainFrame(m_pFrame->GetTarget().GetSafeHwnd());
    m_pAssemblyDlg->SetViewTarget(m_pView->GetTarget().GetSafeHwnd());
    m_pKeyEditorLink = std::make_unique<CKeyEditorLink>(
        [this] { return m_pDocument ? m_pDocument->GetCurrentAnimation() : nullptr; },
        [this] { return m_pFrame ? m_pFrame->GetKeyEditorHandle() : nullptr; });
    m_pAssemblyDlg->SetKeyEditorTarget(m_pKeyEditorLink->GetSafeHwnd());
    m_pAssemblyDlg->hasAnimations = [this] {
        const NS_AnimEngine::HBhvBehaviorManager* animation =
            m_pDocument ? m_pDocument->GetCurrentAnimation() : nullptr;
        return animation && animation->HasAnimations();
    };
    m_pAssemblyDlg->isEmbedded = [this] { return m_pDocument && m_pDocument->IsEmbedded(); };
    // A deleted instance's cached scene path is dropped by the animation playback as well.
    m_pAssemblyDlg->clearAnimationNodeCache = [this] {
        if (CAnimationRelated* playback = AnimationRelatedOf(m_pView)) playback->ClearNodeCache();
    };
    // A deleted part's component notes go with it.
    m_pAssemblyDlg->instanceRemoved = [this](const std::wstring& modelPath) {
        if (m_pTaggingDlg) m_pTaggingDlg->DeleteComponentNotesBelow(modelPath);
    };
    m_pFrame->SetPaneWidget(IDW_MODEL_TREE_PANE, m_pAssemblyDlg);
    m_pPropertyDlg = new CAssyPropertyDlg(m_pDocument->GetSceneDocument());
    m_pFrame->SetPaneWidget(IDW_PROPERTY_PANE, m_pPropertyDlg);
    m_pViewDlg = new CViewDialog;
    m_pViewDlg->SetMainFrame(m_pFrame.get());
    m_pViewDlg->SetKeyEditorTarget(m_pKeyEditorLink->GetSafeHwnd());
    m_pViewDlg->isEmbedded = [this] { return m_bNotEmbedded == 0; };
    m_pFrame->SetPaneWidget(IDW_VIEWS_PANE, m_pViewDlg);
    m_pFrame->GetCommandHost()->SetViewsPane(m_pViewDlg);
    m_pTaggingDlg = new CTaggingDlg;
    m_pViewDlg->SetCollaborationFollowers(
        [this](SoKAF_ModelDisplay* view) {
            if (m_pTaggingDlg) m_pTaggingDlg->FillTree(view);
        },
        [this](const std::vector<SoKAF_NodeKit*>& kits) {
            if (m_pTaggingDlg) m_pTaggingDlg->RefillFromViewMap(kits);
        });
    m_pTaggingDlg->SetMainFrame(m_pFrame.get());
    m_pTaggingDlg->SetViewsPane(m_pViewDlg);
    m_pTaggingDlg->SetKeyEditorTarget(m_pKeyEditorLink->GetSafeHwnd());
    m_pFrame->SetPaneWidget(IDW_COLLABORATION_PANE, m_pTaggingDlg);
    m_pFrame->GetCommandHost()->SetCollaborationPane(m_pTaggingDlg);
    // The view's hide of a magnetic line reaches the pane through the frame.
    m_pFrame->GetTarget().OnMessage(WM_COLLAB_UNCHECK_MAGLINE, [this](WPARAM, LPARAM l) -> LRESULT {
        if (m_pTaggingDlg) m_pTaggingDlg->UncheckMagneticLine(static_cast<unsigned int>(l));
        return 0;
    });
    // The tree follows the frame's rebuild message: the scene after a model opened, nothing
    // after a reset.
    m_pFrame->SetReceivers(std::make_unique<PaneReceivers>(*m_pFrame, *this));
    StartAutomation();
    ConnectCollaborationEvents();
    if (m_commandLine.compact) StartCompactFrame();
    // The file commands' keys; a command the File menu shows greyed does not run.
    for (const UINT id : {ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_CLOSE})
        for (const QKeySequence& keys : kolta::viewer::ribbon::CRibbonBar::FileCommandKeys(id)) {
            auto* shortcut = new QShortcut(keys, m_pFrame.get());
            QObject::connect(shortcut, &QShortcut::activated, m_pFrame.get(), [this, id] {
                const auto* ribbon = m_pFrame->GetRibbon();
                const QAction* item = ribbon ? ribbon->FindMenuAction(id) : nullptr;
                if (!item || item->isEnabled()) m_pFrame->OnCommand(id);
            });
        }

    // The command plug-ins load after the first frame, one per pass of the event loop; a screenshot
    // run ends with its picture and loads those its commands ask for.
    if (m_commandLine.screenshot.empty())
        m_pView->GetViewer()->callAfterNextFrame([this] {
            if (m_pFrame) m_pFrame->GetCommandHost()->LoadPluginsInTurns();
        });
    if (!m_commandLine.screenshot.empty())
        m_pView->GetViewer()->setFrameDrawnCallback(
            [this](const SbVec2s& size) { m_lastFrameSize = QSize(size[0], size[1]); });
    if (!m_commandLine.modelPath.empty()) {
        OpenDocumentFile(m_commandLine.modelPath);
        m_bModelOpenFailed = !m_pDocument->HasModel();
    }
    ShowMainWindow();
    if (lastCrash)
        KoltaMessageBox(kolta::shell::CrashNoticeText(*lastCrash, kolta::shell::GetUILanguage()),
                        MB_OK | MB_ICONWARNING);
    kolta::shell::StartUpdateCheck(*m_pConfig, [](int result) {
        QMetaObject::invokeMethod(
            qApp,
            [result] {
                if (CKoltaApp* app = CKoltaApp::Instance())
                    if (app->m_pConfig)
                        kolta::shell::ApplyUpdateResult(*app->m_pConfig, *app->m_pConfigOption, result);
            },
            Qt::QueuedConnection);
    });
    return 0;
}

void CKoltaApp::ConnectCollaborationEvents() {
    auto events = [this]() -> kolta::automation::CKoltaEvents* {
        return m_pAutomation ? &m_pAutomation->Events() : nullptr;
    };
    if (m_pViewDlg)
        m_pViewDlg->tagDelete = [events](const std::wstring& id, const std::wstring& label) {
            if (auto* sink = events()) sink->FireOnTagDelEvent(id, label);
        };
    if (!m_pTaggingDlg) return;
    CTaggingDlg::ContainerEvents& pane = m_pTaggingDlg->events;
    pane.tagDelete = [events](const std::wstring& ids, const std::wstring& labels) {
        if (auto* sink = events()) sink->FireOnTagDelEvent(ids, labels);
    };
    pane.tagEdit = [events](const std::wstring& id, const std::wstring& label) {
        if (auto* sink = events()) sink->FireOnTagEditEvent(id, label);
    };
    pane.magneticLineDelete = [events](const std::wstring& ids) {
        if (auto* sink = events()) sink->FireOnDelMegneticLine(ids);
    };
    pane.magneticLineProperties = [events](const std::wstring& id) {
        if (auto* sink = events()) sink->FireOnMegneticLinePropertySet(id);
    };
}

QMainWindow* CKoltaApp::ShownWindow() const {
    if (m_pCompact) return m_pCompact.get();
    return m_pFrame.get();
}

void CKoltaApp::StartCompactFrame() {
    // The compact window stands for the container's view of the embedded document: the main
    // frame stays hidden and serves it.
    m_bNotEmbedded = 0;
    m_pDocument->SetEmbedded(true);
    m_pCompact = std::make_unique<CInPlaceFrame>(*m_pFrame, *m_pDocument);
    m_pCompact->OnCreateControlBars();
    // The bars and panes start as the automation's properties stand.
    for (const char* name : {"ShowToolBar", "ShowAssemblyPanel", "ShowViewPanel"}) {
        kolta::automation::CAutoValue value;
        if (m_pAutomation->Get(name, value) == kolta::automation::S_OK) m_pAutomation->Put(name, value);
    }
    m_pDocument->SetModifiedFlag(false);
}

namespace {

// Whether a window was exposed since the watcher was made.
class ExposeWatcher : public QObject {
public:
    explicit ExposeWatcher(QWindow* window) {
        if (window) window->installEventFilter(this);
    }
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose) seen = true;
        return false;
    }
};

// How long the start waits for the view's window to be exposed after its last resize.
constexpr qint64 kExposeWaitMs = 500;

}  // namespace

void CKoltaApp::ShowMainWindow() {
    // The view draws once the window has its final size, not at every size on the way.
    View3DInventorViewer* viewer = m_pView ? m_pView->GetViewer() : nullptr;
    if (viewer) viewer->setRedrawHeld(true);
    QMainWindow* window = ShownWindow();
    // Without a window manager nobody maximises the window: give it the screen as well.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) window->setGeometry(screen->availableGeometry());
    window->showMaximized();
    QCoreApplication::processEvents();
    // The viewer takes its viewport from the first resize after the window is mapped: its own
    // widget is resized once more, which neither lays out nor paints the rest of the window
    // again (a window manager's maximising resize may come later, and is taken as well). The
    // paint that asks for goes while the viewer is held: one frame follows, not two.
    if (viewer) {
        QWidget* area = viewer->getWidget();
        const QSize size = area->size();
        QWindow* native = viewer->getGLWidget() ? viewer->getGLWidget()->windowHandle() : nullptr;
        ExposeWatcher exposed(native);
        area->resize(size.width(), size.height() - 1);
        area->resize(size);
        // The resize exposes the view's window again; a busy X server sends that and the window's
        // last size late, and each exposure asks for a frame of its own: they are handled while
        // held.
        QElapsedTimer clock;
        clock.start();
        const QWidget* gl = viewer->getGLWidget();
        const auto settled = [&] {
            const SbVec2s viewport = viewer->getViewportRegion().getWindowSize();
            return exposed.seen && viewport[0] == gl->width() && viewport[1] == gl->height();
        };
        while (native && !settled() && clock.elapsed() < kExposeWaitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        QCoreApplication::processEvents();
        viewer->setRedrawHeld(false);
    }
}

int CKoltaApp::Run() {
    // A signal during the start (the command-line model's open) ended the loops there; the main
    // loop does not start then.
    if (m_bEndingOnSignal) return 0;
    if (!m_commandLine.screenshot.empty()) return TakeScreenshot();
    return QApplication::exec();
}

int CKoltaApp::TakeScreenshot() {
    // A model that did not open leaves no picture of an empty window: its reason went to
    // standard error, and the status tells a script.
    if (m_bModelOpenFailed) {
        std::fprintf(stderr, "Kolta: no screenshot written, %s was not opened\n",
                     m_commandLine.modelPath.string().c_str());
        return kExitOpenFailed;
    }
    // The picture is taken as soon as the viewer has drawn a frame at its current size (the
    // model was read before the window was shown); a viewer that never draws is given up on.
    View3DInventorViewer* viewer = m_pView->GetViewer();
    const QWidget* glWidget = viewer->getGLWidget();
    const auto drawn = [&] { return !glWidget || (m_lastFrameSize == glWidget->size()); };
    QTimer wake;  // the wait for events wakes now and then to look at the clock
    wake.start(20);
    QElapsedTimer clock;
    clock.start();
    const auto waitForFrame = [&] {
        while (!drawn() && clock.elapsed() < kScreenshotWaitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (!drawn()) viewer->render();
    };
    waitForFrame();
    // What the document posted is handled, and the ribbon or the toolbars show its state now
    // rather than at the idle timer's next tick; then the panes and the ribbon lay out and paint
    // what is still pending, in rounds (a text resizes its button, then the panel, then the
    // ribbon's scroll area) until a round finds nothing to do, and a view that this resized is
    // drawn again at its new size.
    QCoreApplication::sendPostedEvents();
    if (m_pCompact)
        m_pCompact->OnIdleUpdate();
    else
        m_pFrame->OnIdleUpdate();
    QEventLoop settle;
    for (int round = 0; round < 100 && settle.processEvents(); ++round) {
    }
    waitForFrame();
    wake.stop();
    viewer->setFrameDrawnCallback({});
    QScreen* screen = ShownWindow()->screen();
    if (!screen) return 1;
    const QRect frame = ShownWindow()->frameGeometry();
    const QImage image = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
    const QString file = QString::fromStdString(m_commandLine.screenshot.string());
    // Written for speed: Qt's writer at its fastest level costs a tenth of a start-up.
    std::string error;
    if (!kolta::shell::WriteQuickPng(image, m_commandLine.screenshot, error)) {
        std::fprintf(stderr, "Kolta: the screenshot could not be written to %s: %s\n",
                     file.toLocal8Bit().constData(), error.c_str());
        return 1;
    }
    std::printf("Kolta: screenshot written to %s\n", fs::absolute(m_commandLine.screenshot).string().c_str());
    std::fflush(stdout);
    return 0;
}

void CKoltaApp::StartAutomation() {
    m_pAutomation = std::make_unique<kolta::automation::CKoltaAutomation>(*this);
    m_pDocument->m_fireCustomScreenShot = [this] { m_pAutomation->Events().FireOnCustomScreenShot(); };
    m_pDocument->m_fireClickEvent = [this](int which) { m_pAutomation->Events().FireOnClickEvent(which); };
    m_pDocument->m_fireModelViewChanged = [this](const std::wstring& name) {
        m_pAutomation->Events().FireOnModelViewExtChanged(name);
    };
    m_pDocument->m_fireTagDelEvent = [this](const std::wstring& ids, const std::wstring& names) {
        m_pAutomation->Events().FireOnTagDelEvent(ids, names);
    };
    m_pDocument->m_fireMagneticLineVisible = [this](const std::wstring& ids, bool visible) {
        m_pAutomation->Events().FireOnSetMegneticLineVisible(ids, visible);
    };
    m_pDocument->m_fireDelMagneticLine = [this](const std::wstring& ids) {
        m_pAutomation->Events().FireOnDelMegneticLine(ids);
    };
    // Containers reach the viewer over the session bus when there is one; no bus is started
    // for it (libdbus would launch one through X11).
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
        (runtime.isEmpty() || !fs::exists(fs::path(runtime.toStdString()) / "bus")))
        return;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    m_pDBus = std::make_unique<kolta::automation::CKoltaDBusAdaptor>(*m_pAutomation);
    if (!m_pDBus->Register(bus)) m_pDBus.reset();
}

void CKoltaApp::EndOnSignal(int signal) {
    std::fprintf(stderr, "Kolta: %s, ending\n", strsignal(signal));
    m_bEndingOnSignal = true;
    // Nobody is asked any more: a question gets the answer that changes nothing, and one on the
    // screen is closed as its Escape key would.
    SetPromptHandler(AnswerOnStandardError);
    for (int i = 0; i < 16; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) break;
        modal->close();
    }
    if (m_pFrame) m_pFrame->CloseWithoutQuestion();
    if (m_pCompact) m_pCompact->close();
    // Every event loop returns, nested ones too; ExitInstance then removes the work folder.
    QCoreApplication::exit(0);
}

int CKoltaApp::ExitInstance(int status) {
    m_pDBus.reset();
    if (m_pDocument) {
        m_pDocument->m_fireCustomScreenShot = nullptr;
        m_pDocument->m_fireClickEvent = nullptr;
        m_pDocument->m_fireModelViewChanged = nullptr;
        m_pDocument->m_fireTagDelEvent = nullptr;
        m_pDocument->m_fireMagneticLineVisible = nullptr;
        m_pDocument->m_fireDelMagneticLine = nullptr;
    }
    m_pCompact.reset();
    m_pAutomation.reset();
    m_pFrame.reset();
    m_pView = nullptr;
    m_pViewDlg = nullptr;
    m_pTaggingDlg = nullptr;
    m_pDocument.reset();
    delete m_pTDriver;
    m_pTDriver = nullptr;
    m_pConfig = nullptr;
    kolta::config::SetMessageHandler(nullptr);
    // Converted, downloaded and unpacked models go with the process.
    kolta::shell::RemoveTempWorkDir();
    kolta::shell::RemoveTerminationSignals();
    return status;
}

void CKoltaApp::ReadModelAhead(const fs::path& path) {
    // An STL file is read and welded, a KAF file's model loaded, on a worker thread while the
    // window is built, and the open takes what it made; not when the open is to ask first
    // whether memory allows it.
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (extension != ".stl" && extension != ".kaf") return;
    // Under the name the open gives it.
    const std::wstring file = CKoltaDoc::AbsoluteModelPath(Mox_Platform::PathToWString(path));
    if (CHelper::CheckMemory(file) == 1) return;
    if (extension == ".stl")
        MeshTools::ReadSTLAhead(Mox_Platform::WStringToPath(file).string().c_str());
    else
        KafReadAhead::Start(file);
}

void CKoltaApp::EndSceneLibraries() {
    if (SoQt::getTopLevelWidget()) SoQt::done();
}

bool CKoltaApp::OpenDocumentFile(const fs::path& path) {
    if (!m_pDocument) return false;
    // The model in hand is offered for saving while its panes still show it; Cancel keeps it.
    // While a conversion runs the open refuses on its own.
    CKoltaDocData* data = m_pDocument->GetDocData();
    const bool converting = data->ConversionRunning();
    // A file refused before anything is read leaves the model and its panes as they are (the
    // document's open says why).
    if (!converting &&
        CKoltaDoc::RefusalBeforeOpen(CKoltaDoc::AbsoluteModelPath(Mox_Platform::PathToWString(path))) != 0) {
        MeshTools::DropReadAhead();
        KafReadAhead::Drop();
        return m_pDocument->OnOpenDocument(path);
    }
    if (!converting && !m_pDocument->SaveModified()) {
        MeshTools::DropReadAhead();
        KafReadAhead::Drop();
        return false;
    }
    DetachPanes();
    const bool opened = m_pDocument->OnOpenDocument(path);
    // A mesh or a model read ahead that the open did not take goes.
    MeshTools::DropReadAhead();
    KafReadAhead::Drop();
    // What the panes change while they fill is not the user's: a new model starts unmodified
    // (a converted one modified).
    const bool modified = m_pDocument->IsModified();
    RebuildModelTree();
    if (m_pView) m_pView->OnUpdate();
    // The collaboration pane first: the views pane then lists the old clip views it converted as
    // they are now.
    if (m_pTaggingDlg)
        m_pTaggingDlg->Reset(m_pDocument->HasModel() ? m_pDocument->GetSceneDocument() : nullptr);
    RebuildViewsPane();
    m_pDocument->SetModifiedFlag(modified);
    if (m_pFrame) m_pFrame->OnUpdateFrameTitle();
    // The file the user opened (for a converted model its source) goes first in the recent files.
    if (opened && m_pDocument->HasModel() && m_pFrame)
        m_pFrame->AddToRecentFileList(Mox_Platform::PathToWString(path));
    return opened;
}

void CKoltaApp::RebuildViewsPane() {
    if (!m_pViewDlg) return;
    SoKAF_MainDoc* scene = m_pDocument && m_pDocument->HasModel() ? m_pDocument->GetSceneDocument() : nullptr;
    m_pViewDlg->RebuildTree(scene);
    if (scene && !m_pViewDlg->ActivateDefaultView() && m_pConfig && m_pConfig->bhideallpmi()) {
        m_pViewDlg->SetAllPmiVisible(false);
        m_pViewDlg->ClearSelectedItem();
    }
}

void CKoltaApp::DetachPanes() {
    // The panes let go of the scene before the document clears it.
    if (m_pAssemblyDlg) m_pAssemblyDlg->RebuildTree(nullptr);
    if (m_pPropertyDlg) m_pPropertyDlg->SetDocument(nullptr);
    if (m_pViewDlg) m_pViewDlg->RebuildTree(nullptr);
    if (m_pTaggingDlg) m_pTaggingDlg->Reset(nullptr);
}

void CKoltaApp::RebuildModelTree() {
    RebuildModelTree(m_pDocument ? m_pDocument->GetSceneDocument() : nullptr);
}

void CKoltaApp::RebuildModelTree(SoKAF_MainDoc* scene) {
    if (!m_pAssemblyDlg) return;
    m_pAssemblyDlg->RebuildTree(scene && scene->getTopPrototype() ? scene : nullptr);
    if (m_pPropertyDlg) m_pPropertyDlg->SetDocument(scene);
}

QString CKoltaApp::OpenFilter() {
    return Text(kOpenFilter, kOpenFilterEnglish);
}

void CKoltaApp::OnFileOpen() {
    fs::path task;
    kolta::config::ResolveConvertConfigPath(task);
    CFileOpenDlg dialog(OpenFilter(), task, m_pFrame.get());
    dialog.setWindowTitle(Text(IDS_OPEN_TITLE));
    if (m_pDocument) dialog.setDirectory(m_pDocument->FileDialogFolder());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    if (m_pDocument) m_pDocument->RememberFileFolder(dialog.selectedFiles().front().toStdWString());
    // The edited conversion settings are kept before the file is opened.
    dialog.SaveConvertConfig();
    OpenDocumentFile(fs::path(dialog.selectedFiles().front().toStdString()));
}

void CKoltaApp::OnAppAbout() {
    auto* about = new CAboutDlg(m_pFrame.get());
    about->show();
}

void CKoltaApp::OpenSampleFile() {
    const fs::path program = kolta::config::GetProgramFolder();
    fs::path folder = program / "samplefiles";
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) folder = program.parent_path() / "share" / "kolta" / "samplefiles";
    // The dialog offers the first sample model when the one it names first is not installed.
    fs::path offered = folder / "3D-note.prt.kaf";
    if (!fs::is_regular_file(offered, ec)) {
        std::vector<fs::path> models;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".kaf") models.push_back(it->path());
        std::sort(models.begin(), models.end());
        if (!models.empty()) offered = models.front();
    }
    // The samples folder is this dialog's alone: the folder file dialogs start in when they are
    // given none (Qt keeps the last one any dialog showed) is put back after it.
    const QString before = QFileDialog().directory().absolutePath();
    QString chosen;
    {
        QFileDialog dialog(m_pFrame.get(), Text(IDS_SAMPLE_TITLE), QString::fromStdString(offered.string()),
                           FileFiltersFromText(Text(IDS_SAMPLE_FILTER)).join(QStringLiteral(";;")));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().front();
    }
    QFileDialog().setDirectory(before);
    if (!chosen.isEmpty()) OpenDocumentFile(fs::path(chosen.toStdString()));
}

bool CKoltaApp::OnCommand(unsigned id) {
    switch (id) {
        case ID_APP_ABOUT:
            OnAppAbout();
            return true;
        case ID_FILE_OPEN:
            OnFileOpen();
            return true;
        case ID_SAMPLE_FILES:
            OpenSampleFile();
            return true;
        case ID_FILE_NEW:
            // Asked while the panes still show the model; Cancel keeps it.
            if (!m_pDocument || !m_pDocument->SaveModified()) return true;
            DetachPanes();
            m_pDocument->OnNewDocument();
            if (m_pView) m_pView->OnUpdate();
            if (m_pFrame) m_pFrame->OnUpdateFrameTitle();
            return true;
        case ID_APP_EXIT:
            if (m_pFrame) m_pFrame->close();
            return true;
        case ID_OPTIONS:
            // The running commands end before the options change under them.
            if (!m_pFrame || !m_pView) return true;
            m_pFrame->GetTarget().SendMessage(WM_FRAME_END_COMMANDS, 0, 0);
            m_pConfigOption->SetConfig(m_pView->GetSafeHwnd(), m_pFrame.get());
            return true;
        default:
            return false;
    }
}
