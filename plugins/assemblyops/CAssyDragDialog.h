#pragma once

// The modeless dialog of the drag command ("自由拖拽"): translation or rotation, the drag
// direction (an axis of the world or the part, or a picked reference element), typed distances
// and angles (Enter applies them), the orientation-only switch, and the current drag value.
// It drives the command's transform editor and asks the command to record typed values.

#include <Inventor/SbLinear.h>

#include <QDialog>
#include <vector>

#include "AssemblyOpsExport.h"

class CAssyDragCmd;
class CTransformEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class SoFullPath;
class View3DInventorViewer;

class ASSEMBLYOPS_API CAssyDragDialog : public QDialog {
public:
    enum State { WaitingForReference = 1, Ready = 2 };

    CAssyDragDialog(View3DInventorViewer* viewer, CTransformEdit* editor, CAssyDragCmd* command,
                    QWidget* parent);

    // Axis "X 轴", global frame, zero values, first typed values start new keys.
    void ResetControls();
    void ShowObjectNames(int count, const std::vector<SoFullPath*>& paths);
    // The drag value while dragging: distance and direction, or angle (-180..180) and axis.
    void ShowTranslation(SbVec3f translation);
    void ShowRotation(SbRotation rotation);
    void ShowDirection(SbVec3f direction);

    QComboBox* ReferenceList() const { return m_reference; }
    QComboBox* DirectionList() const { return m_directionList; }
    QLineEdit* DistanceEdit() const { return m_distance; }
    QLineEdit* AngleEdit() const { return m_angle; }
    QLabel* DirectionText() const { return m_directionText; }
    QLineEdit* NamesEdit() const { return m_names; }
    QRadioButton* TranslateButton() const { return m_translate; }
    QRadioButton* RotateButton() const { return m_rotate; }
    QCheckBox* OrientationOnlyBox() const { return m_orientationOnly; }

    int m_state = Ready;
    bool m_referenceMode = false;
    SbVec3f m_direction{1, 0, 0};
    SbVec3f m_lastAxis{1, 0, 0};
    float m_angleBase = 0;  // degrees
    bool m_firstTranslation = true;
    bool m_firstRotation = true;
    int m_previousChoice = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FillReferenceList();
    void ApplyDirectionChoice();
    void OnDirectionChanged(int index);
    void OnReferenceChanged(int index);
    // "平移" (1) or "旋转" (2) chosen.
    void OnOperationClicked(int mode);
    void OnOrientationOnlyClicked();
    void OnDistanceEnter();
    void OnAngleEnter();
    void SyncAxisList();
    // The controls as the editor's mode and flags say.
    void SyncWithEditor();
    void SetFilterType(int type);
    void SetTranslateControls(bool translate);
    void EndCommand();

    View3DInventorViewer* m_viewer;
    CTransformEdit* m_editor;
    CAssyDragCmd* m_command;
    QLineEdit* m_names = nullptr;
    QRadioButton* m_translate = nullptr;
    QRadioButton* m_rotate = nullptr;
    QComboBox* m_directionList = nullptr;
    QCheckBox* m_orientationOnly = nullptr;
    QComboBox* m_reference = nullptr;
    QLabel* m_directionText = nullptr;
    QLineEdit* m_distance = nullptr;
    QLineEdit* m_angle = nullptr;
};
