#pragma once

#include "IFrameReceivers.h"

class CMainFrame;

// The frame's receivers bound to what the frame holds today: its active document and
// view and its animation bar. Pane calls stay without effect until the panes exist.
class CFrameReceivers : public IFrameReceivers {
public:
    explicit CFrameReceivers(CMainFrame& frame) : m_frame(frame) {}

    bool IsModelLoaded() const override;
    bool HasActiveScene() const override;
    bool HasModelManager() const override { return IsModelLoaded(); }
    void UpdateAllViews(int hint) override;
    void ViewAll() override;
    void FlyToOrientation(float x, float y, float z, float w) override;
    void TogglePlay() override;
    // Without a scene document the key-frame editor pane is hidden.
    void ShowKeyEditor(void* sceneDocument) override;

private:
    CMainFrame& m_frame;
};
