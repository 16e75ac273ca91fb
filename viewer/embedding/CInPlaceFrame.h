#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "CIpProcessEmluatorBar.h"
#include "CMessageTarget.h"

class CCmdUI;
class CKoltaDoc;
class CMainFrame;
class CViewDialog;
class QAction;
class QComboBox;
class QDockWidget;
class QLineEdit;
class QTimer;
class QToolBar;
class CInPlaceFrame;

// Runs the command plug-ins' commands for the compact frame, on the main frame's command
// manager; unlike the main frame it needs a model document for every command.
struct CInPlaceCommandHost {
    CInPlaceFrame* m_pFrame = nullptr;
    CMainFrame* m_pMainFrame = nullptr;
    CViewDialog* m_pViewDlg = nullptr;
    // 1 when the command was started (or stopped while it ran), else 0.
    int RunCommand(UINT id);
};

// The viewer's compact window: toolbars instead of the ribbon, docking panes with the main
// frame's model tree, views, collaboration and property dialogs lent to them, and the 3-D view.
// Commands that only the main frame implements are forwarded to it (it stays hidden); the
// document's automation shows and hides the bars and panes through frame messages and disables
// toolbar items by name. Full screen takes the whole screen with the full-screen bar alone.
class CInPlaceFrame : public QMainWindow {
public:
    enum Bar { Standard, Markup, Section, Animation, FullScreen, Assembly, Clash, Record, BarCount };

    CInPlaceFrame(CMainFrame& mainFrame, CKoltaDoc& document);
    // Gives the view and the lent dialogs back to the main frame.
    ~CInPlaceFrame() override;

    // The toolbars (hidden), then the panes with the lent dialogs and the view; 0.
    int OnCreateControlBars();

    CMessageTarget& GetTarget() { return m_target; }
    QToolBar* GetBar(Bar bar) const { return m_bars[bar]; }
    CIpProcessEmluatorBar* GetAnimationBar() const;
    // The pane with that id (310, 32794, 365, 33121, 32989, 418), or null.
    QDockWidget* GetPane(UINT id) const;
    // The first toolbar item of that id, or null.
    QAction* FindItem(UINT id) const;
    QComboBox* FindCombo(UINT id) const;
    QLineEdit* FindEdit(UINT id) const;
    CInPlaceCommandHost& GetCommandHost() { return m_host; }

    // A command (code 0) or an update request (code -1): plug-in commands first, then the
    // frame's own table, the view and the document. True when handled.
    bool OnCmdMsg(UINT id, int code, CCmdUI* cmdUI);
    bool OnCommand(UINT id) { return OnCmdMsg(id, 0, nullptr); }
    // Asks the update handlers about every toolbar item and applies the answers.
    void OnIdleUpdate();

    // The enabled state of an item by the document's toolbar-item state of its name.
    void OnUpdateToolbarItem(CCmdUI& cmdUI);
    // Enabled while state is 1, extra is false and a model is loaded (the clip items by their
    // own rule); ticked while the main frame's current command is tickId.
    void UpdateCommandState(CCmdUI& cmdUI, UINT tickId, int state, bool extra);
    void OnUpdatePlayControls(CCmdUI& cmdUI);

    // The animation bar's time slider: a play stops (to go on forward once the slider is let
    // go); pages move 20 percent, the ends go to 0 and 100 percent, the thumb's position is
    // taken when it is let go; then the animations are executed at the current tick.
    // position is the thumb's (percent).
    void OnTimeSlider(CIpProcessEmluatorBar::Scroll scroll, int position);

    // "hh:mm:ss.ss" of a tick at tps ticks a second.
    static std::wstring AnimationTimeText(float tick, int tps);
    // A toolbar item's short label and its tool-tip (the long text) from the command's text.
    static std::pair<QString, QString> ItemTexts(UINT id);
    // The time label shows the current animation's time ("00:00:00.00" without one).
    void UpdateAnimationTimeLabel();

    void EnterFullScreen();
    void LeaveFullScreen();
    bool IsFullScreen() const { return m_bFullScreen; }

protected:
    // Closing the window ends the program as closing the main frame does.
    void closeEvent(QCloseEvent* event) override;
    // Esc and Delete pressed in this window are swallowed (the container decides about
    // them); text boxes keep their keys. Releasing Esc still ends the command.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateToolBars();
    void CreatePanes();
    QDockWidget* CreatePane(UINT id, UINT titleId, Qt::DockWidgetArea area, bool closable);
    void LendDialog(UINT paneId);
    void BuildAnimationBar(CIpProcessEmluatorBar& bar);
    void BuildMarkupBar(QToolBar& bar);
    void AddCommands(QToolBar& bar, std::initializer_list<UINT> ids);
    void InstallCommands();
    void InstallMessages();
    void Toggle(QWidget* widget, bool activate);
    void ShowPane(UINT id, bool show);
    void ShowDock(QDockWidget* pane, bool show, bool activate);
    void Forward(UINT id, UINT mainId);
    void OnTextHeight();
    void OnSuffixChanged();

    CMainFrame& m_main;
    CKoltaDoc& m_document;
    CMessageTarget m_target;
    CInPlaceCommandHost m_host;
    QToolBar* m_bars[BarCount] = {};
    std::map<UINT, QDockWidget*> m_panes;
    // The dialogs lent by the main frame's panes, by pane id.
    std::map<UINT, QPointer<QWidget>> m_lent;
    QPointer<QWidget> m_pView;
    std::map<UINT, std::function<void()>> m_commands;
    std::map<UINT, std::function<void(CCmdUI&)>> m_updates;
    QTimer* m_pIdleTimer = nullptr;

    // Full screen: what was visible, the context-menu switch and the window's place.
    bool m_bFullScreen = false;
    std::map<QWidget*, bool> m_wasVisible;
    short m_nShowContextMenu = 1;
    QRect m_normalGeometry;
};
