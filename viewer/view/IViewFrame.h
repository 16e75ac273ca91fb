#pragma once

#include "PlatformTypes.h"

class CCommandMgr;
class CKoltaDoc;
class CKoltaView;
class CMessageTarget;
class CTabbedView;
class CViewsPaneLink;
class QDockWidget;
class QSlider;
namespace QUORIXSOFT::KOLTA::CONFIG {
class KoltaConfig;
}

// What the view, and the animation parts and panes that stand on it, ask of the frame that shows
// them; the frame implements it. What the frame's messages carry stays a message, sent to
// GetTarget(). Without a frame (or a pane or command manager not made yet) the answers are null.
class IViewFrame {
public:
    virtual ~IViewFrame() = default;

    virtual CKoltaDoc* GetActiveDocument() const { return nullptr; }
    virtual CKoltaView* GetActiveView() const { return nullptr; }
    virtual const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig* GetConfig() const { return nullptr; }
    // The frame's window, where the frame messages go.
    virtual CMessageTarget& GetTarget() = 0;
    // Routes a command as the frame's buttons do; true when something handled it.
    virtual bool OnCommand(UINT /*id*/) { return false; }
    // The command manager of the plug-in commands (its current command).
    virtual CCommandMgr* GetCommandMgr() const { return nullptr; }
    // The views pane and the tabbed view the frame shows while the model has saved views.
    virtual CViewsPaneLink* GetViewsPane() const { return nullptr; }
    virtual CTabbedView* GetTabbedView() const { return nullptr; }

    // Docking panes by control bar id, and what the options say to hide of them.
    virtual QDockWidget* GetPane(UINT /*id*/) const { return nullptr; }
    virtual void ApplyPaneVisibility(const QUORIXSOFT::KOLTA::CONFIG::KoltaConfig& /*config*/) {}
    // The key-frame editor's window, or null.
    virtual HWND GetKeyEditorHandle() const { return nullptr; }
    // A collaboration item's check box (a magnetic line shown or hidden by an animation).
    virtual void CheckCollaborationItem(int /*id*/, int /*state*/) {}
    // The animation bar's time slider, or null.
    virtual QSlider* GetTimeSlider() const { return nullptr; }
    // The note edit mode a container sets; the view offers no PMI menu items while it is not 0.
    virtual short GetNoteEditMode() const { return 0; }
};
