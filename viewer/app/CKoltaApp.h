#pragma once

#include <QSize>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <string>

#include "CKoltaConfigOption.h"
#include "IAutomationApp.h"

class CInPlaceFrame;
class QMainWindow;
class CKoltaDoc;
class CKoltaView;
class CMainFrame;

namespace NS_AnimEngine {
class CTDriver;
}
namespace kolta::automation {
class CKoltaAutomation;
class CKoltaDBusAdaptor;
}  // namespace kolta::automation

// What the command line asks for.
struct KoltaCommandLine {
    std::filesystem::path modelPath;  // a model to open, or empty
    bool embedding = false;           // the OLE switches: accepted; a document started with
    bool automation = false;          // either asks to save only a converted model
    bool registerServer = false;
    bool unregisterServer = false;
    bool nonInteractive = false;       // prompts go to standard error with their safe answer
    std::filesystem::path screenshot;  // write a picture of the window once drawn, then quit
    bool compact = false;              // the compact window, driven by the automation
    bool ok = true;
    std::wstring error;
};

// The program's usage for --help: its options, what it opens and its exit statuses.
const char* KoltaUsageText();
// True when the arguments (the first is the program) ask for the usage: -h, --help or -?.
bool AsksForKoltaUsage(int argc, const char* const* argv);

// Parses the program's arguments (the first is the program). The Windows-style switches
// "/Embedding", "-Automation", "/Unregister", ... are accepted in any case.
KoltaCommandLine ParseKoltaCommandLine(const QStringList& arguments);

// The viewer application: starts the libraries in order, builds the document, the main
// frame and the view, and takes them down again. One instance, made after QApplication.
class CAssemblyDlg;
class SoKAF_MainDoc;
class CAssyPropertyDlg;
class CKeyEditorLink;
class CViewDialog;
class CTaggingDlg;

class CKoltaApp : public IAutomationApp {
public:
    // Exit status when start-up cannot read or create a configuration.
    static constexpr int kExitNoConfiguration = 2;
    static constexpr int kExitBadCommandLine = 3;
    // Exit status of a screenshot run whose model did not open (no picture is written).
    static constexpr int kExitOpenFailed = 4;

    CKoltaApp();
    ~CKoltaApp() override;
    CKoltaApp(const CKoltaApp&) = delete;
    CKoltaApp& operator=(const CKoltaApp&) = delete;

    static CKoltaApp* Instance();

    // Start-up; 0 to run the event loop, else the process's exit status.
    int InitInstance(const QStringList& arguments);
    // Runs the event loop (or takes the screenshot) and returns its status.
    int Run();
    // Shut-down; returns the status to exit with. The scene libraries stay up for the process.
    int ExitInstance(int status);
    // Ends the scene libraries that InitInstance started, once, as the process ends and after
    // ExitInstance: SoQt::done finishes Coin, which cannot start again in that process. Nothing
    // when they were not started.
    static void EndSceneLibraries();

    bool OpenDocumentFile(const std::filesystem::path& path) override;
    // Fills the model tree pane from the document's scene, or empties it.
    void RebuildModelTree() override;
    void RebuildModelTree(SoKAF_MainDoc* scene);
    void DetachPanes() override;
    // The views pane filled from the document's scene; the default view applied, else with
    // bHideAllPMI every PMI hidden.
    void RebuildViewsPane();
    CViewDialog* GetViewsPane() const override { return m_pViewDlg; }
    CTaggingDlg* GetCollaborationPane() const override { return m_pTaggingDlg; }
    void OnFileOpen();
    // The open dialog's filter ("description|patterns|..."): only what opens.
    static QString OpenFilter();
    void OnAppAbout();
    void OpenSampleFile();
    // Handles the application's commands; false for other ids.
    bool OnCommand(unsigned id);
    // Every start: "strLanguage" from the desktop's locale (LC_ALL, LC_MESSAGES, LANG: zh Chinese,
    // else English), written to the configuration file when it changed. False when it was there.
    static bool TakeDesktopLanguage(CKoltaConfigOption::KoltaConfig& config, CKoltaConfigOption& store);

    CKoltaConfigOption* m_pConfigOption;
    CKoltaConfigOption::KoltaConfig* m_pConfig = nullptr;
    NS_AnimEngine::CTDriver* m_pTDriver = nullptr;
    int m_bNotEmbedded = 1;
    CKoltaConfigOption::KoltaConfig* GetOptions() const override { return m_pConfig; }
    bool IsNotEmbedded() const override { return m_bNotEmbedded != 0; }
    int m_bNoVideoMemWarn = 0;

    CMainFrame* GetMainFrame() const override { return m_pFrame.get(); }
    // The compact window (started with --compact), or null.
    CInPlaceFrame* GetCompactFrame() const override { return m_pCompact.get(); }
    CKoltaDoc* GetDocument() const override { return m_pDocument.get(); }
    CAssemblyDlg* GetAssemblyDlg() const override { return m_pAssemblyDlg; }
    // The document's automation interface, and its D-Bus adaptor while the session bus is there.
    kolta::automation::CKoltaAutomation* GetAutomation() const { return m_pAutomation.get(); }
    kolta::automation::CKoltaDBusAdaptor* GetDBusAdaptor() const { return m_pDBus.get(); }
    const KoltaCommandLine& GetCommandLine() const { return m_commandLine; }

private:
    class PaneReceivers;
    bool ReadConfiguration();
    // Starts reading the command line's model on a worker thread, where that is done.
    void ReadModelAhead(const std::filesystem::path& path);
    void StartAutomation();
    void ConnectCollaborationEvents();
    void ShowMainWindow();
    void StartCompactFrame();
    // The compact window when there is one, else the main frame.
    QMainWindow* ShownWindow() const;
    int TakeScreenshot();
    // A termination signal's end: File > Exit without a question; the event loops return 0.
    void EndOnSignal(int signal);

    KoltaCommandLine m_commandLine;
    bool m_bEndingOnSignal = false;
    std::unique_ptr<CKoltaDoc> m_pDocument;
    std::unique_ptr<CMainFrame> m_pFrame;
    std::unique_ptr<CInPlaceFrame> m_pCompact;
    CKoltaView* m_pView = nullptr;
    QSize m_lastFrameSize;  // the size of the viewer's latest frame on screen (screenshot runs)
    // Contents of the model tree and property panes, owned by their panes.
    CAssemblyDlg* m_pAssemblyDlg = nullptr;
    CAssyPropertyDlg* m_pPropertyDlg = nullptr;
    CViewDialog* m_pViewDlg = nullptr;
    CTaggingDlg* m_pTaggingDlg = nullptr;
    // Drops the animations of the instances the panes delete.
    std::unique_ptr<CKeyEditorLink> m_pKeyEditorLink;
    bool m_bModelOpenFailed = false;  // the model of the command line did not open
    std::unique_ptr<kolta::automation::CKoltaAutomation> m_pAutomation;
    std::unique_ptr<kolta::automation::CKoltaDBusAdaptor> m_pDBus;
};
