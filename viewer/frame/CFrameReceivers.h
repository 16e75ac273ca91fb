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
    void ShowKeyEditor(SoKAF_MainDoc* sceneDocument) override;
    // The tabbed view of the 3-D view goes through the command host.
    LRESULT WrapViewInTabs(CKoltaDoc* document, CKoltaView* view) override;
    LRESULT UnwrapView() override;
    // The command manager: one running command by id, every command for 0.
    void TerminateCommandByID(UINT id) override;
    // The document data loads the animation file.
    bool LoadAnimation(const std::wstring& path) override;
    void SetZoomBoxFlag(bool on) override;
    // The range begin and end edits of the Animation category.
    void ApplyPlayRange() override;
    // Clip planes into the animation being recorded.
    bool IsRecording() const override;
    void RecordAllClipPlanes() override;
    void RecordClipPlane(SoNode* clipPlaneKit) override;
    // The scene state's font and suffix settings and the selected PMI made in the viewer.
    void SelectedPmiStyle(std::vector<std::wstring>& heights, unsigned int& colour) override;
    void ApplyTextHeight(double height, double width) override;
    void ApplyTextColor(float r, float g, float b) override;
    void ApplySuffix(const std::wstring& suffix) override;
    const void* SelectedDimension(std::wstring* upper, std::wstring* lower) override;
    bool SetSelectedTolerance(bool upper, const std::wstring& text) override;
    int GetClipPlaneOption() const override;
    void SetClipPlaneOption(int option) override;
    int ClipPlaneCount() const override;
    // A command by its registered class name, on the active view, with its parameters.
    UINT CommandIdOfClass(const std::string& className, UINT preferred) const override;
    bool StartCommand(const std::string& className, const CommandParams& params, UINT preferredId) override;
    void SetTopDisplay(bool on) override;

private:
    CMainFrame& m_frame;
};
