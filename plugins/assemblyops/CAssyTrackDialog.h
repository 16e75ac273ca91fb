#pragma once

// The dialog of the track command ("沿轨迹移动"): the instances to move, the track curves, the
// reverse switch and the preview. Focus in the instance field picks whole parts, focus in the
// track field picks curves.

#include <QDialog>
#include <QTimer>

#include "AssemblyOpsExport.h"

class CAssyTrackCmd;
class CTransformEdit;
class QCheckBox;
class QLineEdit;
class QPushButton;

namespace NS_AnimEngine {
class CAnimationAPI;
class HBhvBehaviorManager;
}  // namespace NS_AnimEngine

class ASSEMBLYOPS_API CAssyTrackDialog : public QDialog {
public:
    enum State { ChoosingInstances = 2, ChoosingTrack = 3 };

    CAssyTrackDialog(CTransformEdit* editor, CAssyTrackCmd* command, QWidget* parent);
    ~CAssyTrackDialog() override;

    // The names of the held instances, after every change of them.
    void ShowNames();
    void SetTrackChosen(bool chosen);
    void SetState(int state);

    void OnPreview();
    void OnOk();
    void OnCancel();

    int m_state = ChoosingInstances;
    bool m_instancesChosen = false;
    bool m_trackChosen = false;

    NS_AnimEngine::HBhvBehaviorManager* PreviewManager() const { return m_preview; }
    QLineEdit* NamesEdit() const { return m_names; }
    QLineEdit* TrackEdit() const { return m_track; }
    QCheckBox* ReverseBox() const { return m_reverse; }
    QPushButton* PreviewButton() const { return m_previewButton; }
    QPushButton* OkButton() const { return m_ok; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void RewindPreview();
    void UpdateButtons();
    void EndCommand();

    CTransformEdit* m_editor;
    CAssyTrackCmd* m_command;
    NS_AnimEngine::CAnimationAPI* m_recorder = nullptr;
    NS_AnimEngine::HBhvBehaviorManager* m_preview = nullptr;
    QTimer m_timer;
    QLineEdit* m_names = nullptr;
    QLineEdit* m_track = nullptr;
    QCheckBox* m_reverse = nullptr;
    QPushButton* m_previewButton = nullptr;
    QPushButton* m_ok = nullptr;
};
