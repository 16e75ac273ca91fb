#pragma once

#include <functional>
#include <map>
#include <string>

#include "PlatformTypes.h"

class CCmdUI;
class CMainFrame;
class QComboBox;
class QLineEdit;
class QWidget;

namespace NS_AnimEngine {
class HBhvBehaviorManager;
}

// What an animation-file dialog asks: a file to save (new, save) or to open.
struct AnimationFileRequest {
    bool save = true;
    std::wstring title;
    std::wstring filter;
    std::wstring initial;  // a path shown at first, may be empty
};
// The chosen path, empty when the dialog was cancelled.
using AnimationFileDialog = std::function<std::wstring(const AnimationFileRequest&)>;

// The frame's own commands of the Animation category: the animation-file split button (new,
// open, save), the record panel that comes and goes with recording, the recorder's switches,
// capture, the play speed, the play range with its begin and end edits, the play switches,
// reverse play and the time slider.
class CAnimationCommands {
public:
    explicit CAnimationCommands(CMainFrame& frame);

    // Adds the handlers to the frame's command and update tables.
    void Register(std::map<UINT, std::function<void()>>& commands,
                  std::map<UINT, std::function<void(CCmdUI&)>>& updates);
    // Once the ribbon exists: the time slider sends its command when the user moves it.
    void AttachRibbon();

    // Builds or removes the record panel to follow the recorder's recording switch.
    void UpdateRecordPanel();
    QWidget* GetRecordPanel() const { return m_pRecordPanel; }
    // The begin edit, then the end edit, applied to the play range.
    void ApplyPlayRange();

    // Replaces the file dialogs (null: Qt's file dialog).
    void SetFileDialog(AnimationFileDialog dialog);
    // Where the speed combo and the range edits are found (null: the ribbon's), for a window
    // that shows them on bars of its own.
    using ControlFinder = std::function<QWidget*(UINT id)>;
    void SetControlFinder(ControlFinder finder) { m_findControl = std::move(finder); }

    void OnNewFile();
    void OnOpenFile();
    void OnSaveFile();
    void OnSpeed();
    void OnRange();
    void OnRangeBegin();
    void OnRangeEnd();
    void OnReversePlay();
    void OnTimeSlider();
    void OnCapture(UINT id);
    void OnPlaySwitch(UINT id);

    // The speed factor of an entry of the speed list (0.5x, 1x, 2x, 4x).
    static float SpeedFactor(int item);

private:
    NS_AnimEngine::HBhvBehaviorManager* Current() const;
    void SetEditText(UINT id, float seconds, const char* format);
    std::wstring EditText(UINT id) const;
    QLineEdit* FindEdit(UINT id) const;
    QComboBox* FindCombo(UINT id) const;
    // Stops a playing animation, makes the change, schedules it again and plays on in its
    // direction; a still animation only gets the change.
    static void Restart(NS_AnimEngine::HBhvBehaviorManager& animation,
                        const std::function<void()>& change = {});
    static void PlayOn(NS_AnimEngine::HBhvBehaviorManager& animation, bool reverse);
    // The begin (or end) edit read into the play range.
    void ApplyRangeBound(bool begin);
    void ShowFileAction(int image, UINT toolTip);
    void AfterNewAnimation();
    void OnUpdateRecord(CCmdUI& ui);

    CMainFrame& m_frame;
    AnimationFileDialog m_dialog;
    QWidget* m_pRecordPanel = nullptr;
    ControlFinder m_findControl;
    int m_nFileImage = 9;
};
