#pragma once

#include <string>

#include "PlatformTypes.h"

struct RenderModeCommand;
class QWidget;
class View3DInventorViewer;

// What the document asks of the frame that shows it and of the frame's 3-D view; the frame
// implements it. The document's notices to the panes stay frame messages (SendToFrame); this is
// for what a message does not carry. A frame without a view answers null and does nothing.
class IDocFrame {
public:
    virtual ~IDocFrame() = default;

    // The frame's window: the parent of the document's dialogs, disabled while a conversion runs.
    virtual QWidget* GetFrameWidget() { return nullptr; }
    // The window the frame's messages go to.
    virtual HWND GetMessageWindow() const { return nullptr; }

    // The view: its update (hints as CKoltaDoc::UpdateAllViews), its viewer, the camera height
    // the view keeps as its start, and the view as the frame's messages carry it (0 for none).
    virtual void UpdateView(int /*hint*/) {}
    virtual View3DInventorViewer* GetActiveViewer() const { return nullptr; }
    virtual void StoreInitialCameraHeight() {}
    virtual LPARAM GetViewWindow() const { return 0; }

    // The render-mode button shows that mode's command, picture and text.
    virtual void ShowRenderMode(const RenderModeCommand& /*mode*/) {}
    // The ribbon's speed list shows that entry.
    virtual void ShowSpeedEntry(int /*item*/) {}
    // Starts (or ends) a plug-in command as its button does.
    virtual void RunPluginCommand(UINT /*id*/) {}
    // The title after the model or its path changed.
    virtual void OnUpdateFrameTitle() {}
    // A file opened or saved under a new name goes first in the recent-file list.
    virtual void AddToRecentFileList(const std::wstring& /*path*/) {}
};
