#pragma once

#include <Inventor/SbColor4f.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CCollaborationPaneLink.h"
#include "CViewsPaneLink.h"
#include "PlatformTypes.h"

class CCmdUI;
class CCommandMgr;
class CKoltaDoc;
class CKoltaView;
class CMainFrame;
class QWidget;
class QTabBar;
class CTabbedView;
class SoNode;
namespace QUORIXSOFT::KOLTA::CONFIG {
class KoltaConfig;
}

// The main frame's link to the command framework: owns the command manager (the plug-ins load
// once the first frame is drawn, LoadPluginsInTurns, or when a command needs them), starts a
// command with its parameters when its button is clicked,
// ends it on a second click, answers the commands' notifications, gives each command button
// its state and puts the 3-D view into a tabbed view while the model has saved views.
class CCommandHost {
public:
    // Plug-ins from the program's folder.
    CCommandHost();
    // Plug-ins from another folder (tests, an installed layout).
    explicit CCommandHost(const std::filesystem::path& pluginFolder);
    virtual ~CCommandHost();
    CCommandHost(const CCommandHost&) = delete;
    CCommandHost& operator=(const CCommandHost&) = delete;

    void SetFrame(CMainFrame* frame) { m_pFrame = frame; }
    CMainFrame* GetFrame() const { return m_pFrame; }
    CCommandMgr* GetCommandMgr() const { return m_pCmdMgr.get(); }

    // Creates the command manager's window under the frame (window id 311).
    virtual bool CreateManagerWindow(UINT windowId);

    // True when a plug-in registers the command id; an id no plug-in loaded so far has loads
    // those still to come first.
    virtual bool LookupCmd(UINT id) const;
    // True when a plug-in loaded so far registers the command id (the buttons' states).
    bool IsCmdLoaded(UINT id) const;
    // Loads the plug-ins still to come one per pass of the event loop, the frame's buttons
    // updated as each arrives.
    void LoadPluginsInTurns();
    // Calls action once the plug-ins have all come (at once when they have); a later call, or
    // DropWhenPluginsLoaded, drops one still waiting.
    void WhenPluginsLoaded(std::function<void()> action);
    void DropWhenPluginsLoaded();
    // 1 when a command was started or a running one was ended, else 0.
    virtual int RunCommand(UINT id);
    // Sets the button state of a plug-in command; always 1.
    virtual int UpdateCommandUI(CCmdUI* cmdUI, UINT id);
    // The clip-plane buttons 24966 to 24972; always 1.
    int UpdateClipPlaneCommandUI(CCmdUI* cmdUI, UINT id);
    // Reacts to a command notification (an NMHDR); always 0. Those that tell of a change Save
    // writes (PMI, links, magnetic lines, clip planes and lines, notes kept in the model) mark
    // the document modified.
    virtual std::intptr_t OnCommandNotify(const void* header);
    bool ChangesTheModel(int code) const;

    // Ends every running command, background commands included.
    virtual void TerminateAllCommand();
    virtual bool HasRunningCommand() const;

    // Puts the view (null: the frame's) into a tabbed view when the document (null: the
    // frame's) has model views; 1 done or nothing to do, 0 without document or view.
    int WrapViewInTabs(CKoltaDoc* document, CKoltaView* view);
    // Takes the view out of the tabbed view again; always 1.
    int UnwrapView();
    // The tabbed view (tabs of the model views over the 3-D view), null while unwrapped.
    CTabbedView* GetTabbedView() const { return m_pTabbedView; }
    QTabBar* GetViewTabs() const;

    // The ids whose commands stop the view's spin animation before they are routed.
    void AddAnimationStoppingCommand(UINT id) { m_stoppingCommands.push_back(id); }
    int IsAnimationStoppingCommand(UINT id) const;
    const std::vector<std::uint32_t>& AnimationStoppingCommands() const { return m_stoppingCommands; }

    // The panes the notifications act on; null while a pane does not exist.
    void SetViewsPane(CViewsPaneLink* pane) { m_pViewsPane = pane; }
    CViewsPaneLink* GetViewsPane() const { return m_pViewsPane; }
    void SetCollaborationPane(CCollaborationPaneLink* pane) { m_pCollaborationPane = pane; }
    // The frame's automation report of an item (notification -72).
    void SetItemReport(std::function<void(const std::wstring&)> report) { m_itemReport = std::move(report); }
    // The last item chosen in the seal gallery (-1 none).
    void SetLastSealItem(int item) { m_nLastSealItem = item; }
    // The seal list size of the document, asked by the seal button (null: no seals).
    void SetSealCount(std::function<int()> count) { m_sealCount = std::move(count); }
    // The model-comparison colour buttons (0x00BBGGRR; -1 no button).
    void SetCompareColours(std::int32_t first, std::int32_t second);

    // The markup settings the commands get from the configuration (none: the defaults): the PMI
    // highlight and display colours as 0-255 components, the envelope and magnetic-line colours
    // as 0x00BBGGRR (defaults while not configured), and whether notes are drawn on top.
    struct MarkupSettings {
        SbColor4f pmiHighlight{0, 0, 0, 0};
        SbColor4f pmiDisplay{0, 0, 0, 0};
        std::int32_t envelopeBack = 0, envelopeFrame = 0;
        std::int32_t magneticHighlight = 0, magneticDisplay = 0;
        bool topmost = false;
    };
    static MarkupSettings ReadMarkupSettings(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* config);

protected:
    // The scene's initial camera height.
    virtual float GetInitCameraHeight() const;
    // The model views of the scene document (the tabs of the tabbed view).
    virtual std::vector<SoNode*> CollectModelViews(CKoltaDoc* document) const;

private:
    void SetCommonParams(CKoltaDoc* document, CKoltaView* view);
    void SetCommandParams(UINT id, CKoltaDoc* document);
    void RemoveTabbedView();

    CMainFrame* m_pFrame = nullptr;
    std::unique_ptr<CCommandMgr> m_pCmdMgr;
    CTabbedView* m_pTabbedView = nullptr;
    CKoltaView* m_pWrappedView = nullptr;
    QWidget* m_pViewParent = nullptr;
    std::vector<std::uint32_t> m_stoppingCommands;

    CViewsPaneLink* m_pViewsPane = nullptr;
    CCollaborationPaneLink* m_pCollaborationPane = nullptr;
    std::function<void(const std::wstring&)> m_itemReport;
    std::function<int()> m_sealCount;
    int m_nLastSealItem = -1;
    std::int32_t m_compareColours[2] = {-1, -1};
    // The text behind "OpenFilePath": lives until the next command starts.
    std::wstring m_openFilePath;
    // Cleared to drop the action waiting for the plug-ins.
    std::shared_ptr<bool> m_pluginsAction;
};
