#pragma once

// The key-frame editor's playback bar: loop, reset and play/pause buttons and a position
// slider that drive the shown behaviour manager. A placeholder widget of the dialog makes, in
// its own place, a small frame holding a floatable toolbar.

#include <QMainWindow>
#include <QToolBar>
#include <QWidget>
#include <functional>
#include <map>

#include "AssemblyOpsExport.h"
#include "PlatformTypes.h"

class QAction;
class QSlider;
class CMiniFrameWndBehavior;

namespace NS_AnimEngine {
class HBhvBehaviorManager;
}

// Button and control ids of the bar.
namespace playbackbar {
constexpr UINT kLoop = 1010;
constexpr UINT kReset = 1011;
constexpr UINT kPlayPause = 1012;
constexpr UINT kSliderPlace = 1013;
constexpr UINT kSlider = 1015;
}  // namespace playbackbar

// Scroll codes of the position slider, as the frame takes them.
enum class BarScroll { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Top, Bottom, EndTrack };

class ASSEMBLYOPS_API CBehaviorToolBar : public QToolBar {
public:
    explicit CBehaviorToolBar(CMiniFrameWndBehavior* owner);

    QAction* Button(UINT id) const;
    QSlider* Slider() const { return m_slider; }
    // Enables, checks and sets the images of the buttons by the frame's state.
    void UpdateButtons();

private:
    QSlider* m_slider = nullptr;
    CMiniFrameWndBehavior* m_owner = nullptr;
    std::map<UINT, QAction*> m_buttons;
};

class ASSEMBLYOPS_API CMiniFrameWndBehavior : public QMainWindow {
public:
    explicit CMiniFrameWndBehavior(QWidget* parent);
    ~CMiniFrameWndBehavior() override;

    NS_AnimEngine::HBhvBehaviorManager* m_pBehaviorManager = nullptr;
    CBehaviorToolBar* m_pToolBar = nullptr;
    int m_iPlayingShown = 0;  // 1 while play/pause shows the playing state
    int m_iResume = 0;        // 1 while a slider drag has paused playback
    // Handles of the main window (end commands, play range) and the editor dialog (clear the
    // scene selection); null ones get nothing.
    HWND m_hMainWindow = nullptr;
    HWND m_hDialog = nullptr;
    // Told after the slider has moved the manager's position, so that the editor shows it.
    std::function<void()> m_onPositionChanged;

    void OnPlayPause();
    void OnLoop();
    void OnReset();
    void OnScroll(BarScroll code, int position);
    // The enabled state of a button (and the slider); the checked state of loop and play/pause.
    bool IsEnabled(UINT id) const;
    bool IsChecked(UINT id) const;

private:
    bool HasAnimations() const;
    bool m_savedReverse = false;
};

class ASSEMBLYOPS_API CFloatBarBehavior : public QWidget {
public:
    explicit CFloatBarBehavior(QWidget* dialog);
    ~CFloatBarBehavior() override;

    // Hides the placeholder and builds the frame and its toolbar in its place.
    void Attach();
    void SetBehaviorManager(NS_AnimEngine::HBhvBehaviorManager* manager);
    void SetWindows(HWND mainWindow, HWND dialog);
    // Puts the slider at the manager's position and updates the buttons; only while shown.
    void RefreshPlaybackBar();

    CBehaviorToolBar* ToolBar() const { return m_pToolBar; }
    CMiniFrameWndBehavior* MiniFrame() const { return m_pMiniFrame; }

private:
    CBehaviorToolBar* m_pToolBar = nullptr;         // owned by the frame
    CMiniFrameWndBehavior* m_pMiniFrame = nullptr;  // owned by the dialog
    NS_AnimEngine::HBhvBehaviorManager* m_pBehaviorManager = nullptr;
};
