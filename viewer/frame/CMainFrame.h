#pragma once

#include <QMainWindow>
#include <QPointer>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "CCommandHost.h"
#include "CCommandTable.h"
#include "CMessageTarget.h"
#include "CPdmClient.h"
#include "IDocFrame.h"
#include "IFrameReceivers.h"
#include "IViewFrame.h"
#include "KoltaConfig.pb.h"
#include "RecentFileList.h"

class CAnimationCommands;
namespace NS_AnimEngine {
class HBhvBehaviorManager;
}
class CCmdUI;

class CKoltaDoc;
class SoPath;
class CKoltaView;
class CProcessEmluatorBar;
class QDockWidget;
class QAction;
class QLabel;
class QTimer;
class QToolButton;
class QUrl;

// The document-management calls the frame makes (the session-bus client by default).
struct FramePdmCalls {
    std::function<kolta::viewer::PdmAnswer()> logIn, logOut, open, assemble;
    static FramePdmCalls Bus();
};

namespace kolta {
namespace viewer {
namespace ribbon {
class CRibbonBar;
}
}  // namespace viewer
}  // namespace kolta

// The viewer's top-level window: the ribbon area, the 3-D view, the status bar with its
// message and SCRL panes, and six docking panes (model tree with the views and
// collaboration panes as tabs beside it and the property pane below; the key-frame editor
// and the clash result pane start hidden). It routes commands to the plug-in commands of
// its command host or to its own handlers, and asks before the program closes. The document
// and the view reach it through IDocFrame and IViewFrame.
class CMainFrame : public QMainWindow, public IDocFrame, public IViewFrame {
public:
    // A null host gets the default one.
    explicit CMainFrame(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* config, QWidget* parent = nullptr,
                        std::unique_ptr<CCommandHost> host = nullptr);
    ~CMainFrame() override;

    // Builds the command manager's window, the ribbon area, the status bar and the panes;
    // 0, or -1 when the frame cannot be built.
    int OnCreate();

    CCommandHost* GetCommandHost() const { return m_pCommandHost.get(); }
    const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* GetConfig() const override { return m_pConfig; }
    CMessageTarget& GetTarget() override { return m_target; }
    CProcessEmluatorBar* GetRibbonBar() const { return m_pRibbonBar; }
    // The ribbon's elements, built from the ribbon layout while the frame is created.
    kolta::viewer::ribbon::CRibbonBar* GetRibbon() const { return m_pRibbon; }
    // Asks the update handlers about every ribbon element.
    void UpdateRibbon();
    // The idle update: the ribbon's elements and the registered command elements, in one pass
    // of the frame's idle timer.
    void OnIdleUpdate();
    QTimer* GetIdleTimer() const { return m_pIdleTimer; }
    // The render-mode split button (its id follows the current mode), or null.
    QToolButton* GetRenderModeButton() const { return m_pRenderModeButton; }

    void SetActiveDocument(CKoltaDoc* document);
    CKoltaDoc* GetActiveDocument() const override { return m_pDocument; }
    // The view becomes the central widget (the frame takes ownership); a view without its
    // animation parts gets them.
    void SetActiveView(CKoltaView* view);
    CKoltaView* GetActiveView() const override { return m_pView; }
    // The note edit mode a container sets; the view offers no PMI menu items while it is not 0.
    short m_nNoteEditModel = 0;

    // The docking pane with that control bar id (310, 32794, 32989, 365, 418, 33121), or null.
    QDockWidget* GetPane(UINT id) const override;
    // The window of the key-frame editor that the key-frame editor pane holds, or null.
    HWND GetKeyEditorHandle() const override;
    // Puts the content of a pane in place of its empty tree.
    void SetPaneWidget(UINT id, QWidget* content);
    // Hides the property, views and collaboration panes in the high-performance modes.
    void ApplyPaneVisibility(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig& config) override;

    // Status bar panes: 0 the message pane, 1 the SCRL indicator.
    void SetPaneText(int pane, const std::wstring& text);
    std::wstring GetPaneText(int pane) const;

    // Command routing: a command (code 0) or an update request (code -1 with cmdUI) goes to
    // the plug-in commands, the view, the document, the frame's own handlers and the
    // application, in this order. True when something handled it.
    bool OnCmdMsg(UINT id, int code, CCmdUI* cmdUI);
    bool OnCommand(UINT id) override { return OnCmdMsg(id, 0, nullptr); }
    // The ids of the command plug-ins' commands (measuring, markup, animation effects, sections,
    // clash); one no loaded module registers updates disabled.
    static constexpr UINT kFirstPluginCommand = 24700, kLastPluginCommand = 25299;
    static bool IsPluginCommandId(UINT id);
    // Record (1016): the recorder's switch and the key-frame editor; restore the initial
    // position of the selected components, or of all (32772); the view-scale command on the
    // current model view (32792).
    void OnRecord();
    // The split button of a plug-in sub-command shows and repeats that sub-command.
    void RestyleSplitButton(UINT id);
    void RememberSplitButtons();
    void OnRestoreInitialPosition();
    void OnViewScale();
    bool OnUpdateCommand(CCmdUI& cmdUI);
    // The sample file a Help entry opens, beside the program.
    static QString ProgramPageFile(UINT id);
    // Commands of the application (File > Open, About, ...) that the frame does not handle.
    void SetApplicationCommands(std::function<bool(UINT)> handler) { m_appCommands = std::move(handler); }
    // Files dropped on the window.
    void SetOpenFileHandler(std::function<void(const std::filesystem::path&)> handler) {
        m_openFile = std::move(handler);
    }

    // A ribbon element of a command: the idle update sets its enabled state, check mark and
    // text through the frame's update handlers.
    void RegisterCommandElement(UINT id, QAction* element);
    // The update over every registered element (part of the idle update).
    void UpdateCommandElements();

    // The Animation category's own commands (files, record panel, speed, range, slider).
    CAnimationCommands* GetAnimationCommands() const { return m_pAnimationCommands.get(); }
    // Builds or removes the record panel to follow the recorder's recording switch.
    void UpdateRecordPanel();
    // Set once the user has applied a range bound; cleared as the play controls say.
    bool& RangeEdited() { return m_bRangeEdited; }

    // The animation-stopping command list, in the order the ribbon builds its elements.
    void FillAnimationStoppingCommands(bool saveButtons, bool interference);
    // The update of the animation controls (1010 to 1015, 1017, 33099 to 33111).
    void UpdateAnimationControl(CCmdUI& cmdUI);
    // The play controls' ticks: the loop, scene, range and play switches (reset never).
    static std::map<UINT, bool> AnimationTicks(const NS_AnimEngine::HBhvBehaviorManager& animation);

    // What the frame's messages and commands ask of panes, view, document and commands.
    void SetReceivers(std::unique_ptr<IFrameReceivers> receivers) {
        m_pReceivers = receivers ? std::move(receivers) : MakeDefaultReceivers();
    }
    IFrameReceivers& Receivers() { return *m_pReceivers; }
    void SetPdmCalls(FramePdmCalls calls) { m_pdm = std::move(calls); }
    // Opens pages (help, samples, web addresses); QDesktopServices by default.
    void SetUrlOpener(std::function<bool(const QUrl&)> opener) { m_openUrl = std::move(opener); }
    bool GetEmbeddedSelectionFlag() const { return m_bEmbeddedSelection; }
    // The compact frame that shows the view while the document is embedded, or null: a pick
    // sends it the picked PMI's text heights.
    void SetInPlaceFrame(HWND frame) { m_hInPlaceFrame = frame; }

    // Markup settings: validates and applies the text-height combo; the colour button;
    // the suffix edit. SetSuffixText: 0 accepted, -1 refused (empty or "*").
    // The character height ("%.1f") of the first text of a selected path's PMI, empty without
    // one; the PMI's colour as 0x00BBGGRR (0 without a PMI).
    static std::wstring GetPmiTextHeightText(SoPath* path);
    static unsigned int GetPmiColorRef(SoPath* path);
    // Whether a selected path's PMI lies parallel to the screen; false without a PMI.
    static bool IsPmiParallelScreen(SoPath* path);
    void OnTextHeight();
    void OnTextColor();
    void OnSuffix();
    LRESULT SetSuffixText(const std::wstring& text);
    // The tolerance edits (33095 upper, 33096 lower) on the selected dimension: the typed text
    // goes into the dimension; a change is checked as it is typed.
    void OnToleranceEdit(UINT id);
    void OnToleranceEdited(UINT id);
    // A model view or standard view by name (the captions of the current language).
    void SelectViewByName(const std::wstring& name);

    // Markup commands started by class name for the document's automation; true when started.
    bool RunNoteCommand();
    bool StartNoteCommandWithColors();
    bool StartMagneticLineCommand();
    bool StartNoteSuffixAddCommand();
    bool StartNoteSuffixEditCommand();
    void RunAnnotationCommand(int mode);

    // "Kolta" without a model, else the file name and "Kolta".
    void OnUpdateFrameTitle() override;
    // File > Recent Documents: a file opened or saved goes first; choosing an entry opens its
    // file through the open-file handler, or takes a missing one off with a message.
    void AddToRecentFileList(const std::wstring& path) override;
    void AddToRecentFileList(const std::filesystem::path& file);
    void OpenRecentFile(const std::filesystem::path& file);
    const kolta::shell::RecentFileList* GetRecentFiles() const { return m_pRecentFiles.get(); }
    void ShowRecentFiles();

    // What the document asks of the frame and its view.
    QWidget* GetFrameWidget() override { return this; }
    HWND GetMessageWindow() const override { return m_target.GetSafeHwnd(); }
    void UpdateView(int hint) override;
    View3DInventorViewer* GetActiveViewer() const override;
    void StoreInitialCameraHeight() override;
    LPARAM GetViewWindow() const override { return reinterpret_cast<LPARAM>(m_pView); }
    void ShowRenderMode(const RenderModeCommand& mode) override;
    void ShowSpeedEntry(int item) override;
    void RunPluginCommand(UINT id) override;

    // What the view, its animation parts and the panes ask of the frame.
    CCommandMgr* GetCommandMgr() const override;
    CViewsPaneLink* GetViewsPane() const override;
    CTabbedView* GetTabbedView() const override;
    void CheckCollaborationItem(int id, int state) override { Receivers().CheckCollaborationItem(id, state); }
    QSlider* GetTimeSlider() const override;
    short GetNoteEditMode() const override { return m_nNoteEditModel; }

    // Closes the frame as File > Exit does, without a question: the running command ends and
    // the changes are not offered for saving (the end that a termination signal asks for).
    void CloseWithoutQuestion();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_bClosingWithoutQuestion = false;
    QDockWidget* CreatePane(UINT id, UINT captionId, bool closable);
    void BuildPanes();
    void RegisterFrameCommands();
    void RegisterRibbonCommands();
    std::unique_ptr<IFrameReceivers> MakeDefaultReceivers();
    void InstallFrameMessages();
    void OnScenePick(SoPath* path);
    void SetPlayRangeEnd();
    void OnPdmLogIn();
    void OnPdmLogOut();
    void OnPdmOpen();
    void OnPdmAssemble();
    // The address with the opener tests set, else with the desktop's program (xdg-open).
    bool OpenUrl(const QUrl& url);
    // The user guide the configuration names (Help).
    void OpenHelp();
    void OpenProgramPage(UINT id);
    void OpenConfiguredPage(UINT id);
    // The address the configuration gives the online conversion or the model download.
    std::wstring ConfiguredAddress(UINT id) const;
    // Puts why an entry is greyed into its tool-tip (empty: its own tool-tip again).
    void DescribeEntry(UINT id, const QString& why);
    // Loads the command plug-ins still to come (their classes register as they load).
    void LoadPendingPlugins();
    bool StartByClassName(const char* className, const IFrameReceivers::CommandParams& params,
                          UINT preferredId = 0);
    bool IsSubPartOpen() const { return false; }

    const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* m_pConfig;
    // The split buttons by the id they were built with.
    std::map<UINT, QPointer<QToolButton>> m_splitButtons;
    std::unique_ptr<CCommandHost> m_pCommandHost;
    CMessageTarget m_target;
    CProcessEmluatorBar* m_pRibbonBar = nullptr;
    kolta::viewer::ribbon::CRibbonBar* m_pRibbon = nullptr;
    QToolButton* m_pRenderModeButton = nullptr;
    QLabel* m_statusPanes[2] = {nullptr, nullptr};
    std::map<UINT, QDockWidget*> m_panes;
    CKoltaDoc* m_pDocument = nullptr;
    CKoltaView* m_pView = nullptr;
    kolta::viewer::CommandTable m_commands;
    kolta::viewer::UpdateTable m_updates;
    std::function<bool(UINT)> m_appCommands;
    std::function<void(const std::filesystem::path&)> m_openFile;
    std::unique_ptr<kolta::shell::RecentFileList> m_pRecentFiles;
    bool m_bRangeEdited = false;
    bool m_bEmbeddedSelection = false;
    HWND m_hInPlaceFrame = nullptr;
    std::unique_ptr<IFrameReceivers> m_pReceivers;
    FramePdmCalls m_pdm = FramePdmCalls::Bus();
    std::function<bool(const QUrl&)> m_openUrl;
    std::multimap<UINT, QAction*> m_elements;
    QTimer* m_pIdleTimer = nullptr;
    std::unique_ptr<CAnimationCommands> m_pAnimationCommands;
};
