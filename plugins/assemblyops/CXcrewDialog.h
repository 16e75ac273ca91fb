#pragma once

// The dialog of the unscrew command ("旋开"): groups of instances (one instance each, or several
// coupled into one body), the axis (world or part X, Y, Z, or a picked element), the translation
// and the number of turns, the fade-out and automatic-preview switches.
//
// Matrices act on row vectors as in Open Inventor.

#include <Inventor/SbLinear.h>

#include <QDialog>
#include <string>
#include <vector>

#include "AssemblyOpsExport.h"

class CTransformEdit;
class CXcrewCmd;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class SoKAF_MainDoc;
class SoPath;
class View3DInventorViewer;

namespace NS_AnimEngine {
class CAnimationAPI;
class HBhvBehaviorManager;
}  // namespace NS_AnimEngine

// One row of the instance list: one path, or several moving as one body.
struct _xcrewInsInfo {
    _xcrewInsInfo() = default;
    ~_xcrewInsInfo();
    _xcrewInsInfo(const _xcrewInsInfo&) = delete;
    _xcrewInsInfo& operator=(const _xcrewInsInfo&) = delete;

    std::vector<SoPath*> paths;  // referenced copies
    std::vector<SbMatrix> startWorld;
    std::vector<SbMatrix> startPlacement;
    std::vector<SbMatrix> resultPlacement;
    int coupled = 0;
};

class ASSEMBLYOPS_API CXcrewDialog : public QDialog {
public:
    enum Axis { AxisX = 0, AxisY = 1, AxisZ = 2, AxisElement = 3 };

    CXcrewDialog(View3DInventorViewer* viewer, CXcrewCmd* command, QWidget* parent);
    ~CXcrewDialog() override;

    // ---- the stepping rules ----
    // Steps of a motion of turns turns: the integer part of 2 |turns| + 1.
    static int StepCount(double turns);
    // The key spacing while n steps are recorded: spacing / n, but not below 5.
    static int StepSpacing(int spacing, int steps);
    // Reads the translation and the turns; the message that refuses them, or null.
    static const wchar_t* ReadAmounts(const std::wstring& translation, const std::wstring& turns,
                                      double& distance, double& turnCount);
    // A start world matrix moved by distance along axis and turned by angle (radians) about the
    // axis through centre.
    static SbMatrix StepWorld(const SbMatrix& startWorld, const SbVec3f& centre, const SbVec3f& axis,
                              float distance, float angle);
    // The placement under the instance's parent that gives the moved world matrix.
    static SbMatrix StepPlacement(const SbMatrix& moved, const SbMatrix& startPlacement,
                                  const SbMatrix& startWorld);

    // ---- what the command calls ----
    // Toolbar buttons from the current selection; with check an empty bounding box of the
    // candidates disables them, deselects everything and says so.
    void UpdateToolbar(bool check);
    // The axis of a picked element became the reference axis; label names it in the list.
    void ElementPicked(const SbVec3f& axis, const QString& label);
    CTransformEdit* Editor() const { return m_editor; }
    int AxisIndex() const { return m_axisIndex; }

    // ---- actions (the buttons call them too) ----
    void AddGroups(bool coupled);
    void RemoveSelectedRows();
    void Preview(bool rewind = true);
    // Records the motion into manager; false when it was refused or there is no manager.
    bool Record(NS_AnimEngine::HBhvBehaviorManager* manager);
    void Accept();
    void Cancel();

    const std::vector<_xcrewInsInfo*>& Groups() const { return m_groups; }
    NS_AnimEngine::HBhvBehaviorManager* PreviewManager() const { return m_preview; }
    QComboBox* AxisList() const { return m_axisList; }
    QComboBox* ReferenceList() const { return m_referenceList; }
    QCheckBox* ReverseBox() const { return m_reverse; }
    QCheckBox* FadeBox() const { return m_fade; }
    QCheckBox* AutoPreviewBox() const { return m_autoPreview; }
    QLineEdit* TranslationEdit() const { return m_translation; }
    QLineEdit* TurnsEdit() const { return m_turns; }
    QTreeWidget* List() const { return m_list; }
    QAction* AddAction() const { return m_add; }
    QAction* CoupledAddAction() const { return m_coupledAdd; }
    QAction* RemoveAction() const { return m_remove; }
    QPushButton* PreviewButton() const { return m_previewButton; }
    QPushButton* OkButton() const { return m_ok; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::vector<SoPath*> Candidates() const;
    void RefreshList();
    void OnAxisChanged(int index);
    void OnReferenceChanged(int index);
    void AutoPreview();
    SbVec3f GroupAxis(const _xcrewInsInfo& group, std::size_t j) const;
    void FreeGroups();
    void SetFilter(int type);
    void EndCommand();

    View3DInventorViewer* m_viewer;
    CXcrewCmd* m_command;
    SoKAF_MainDoc* m_doc;
    CTransformEdit* m_editor = nullptr;
    NS_AnimEngine::CAnimationAPI* m_recorder = nullptr;
    NS_AnimEngine::HBhvBehaviorManager* m_preview = nullptr;
    std::vector<_xcrewInsInfo*> m_groups;
    int m_axisIndex = AxisX;
    int m_previousAxis = AxisX;
    int m_referenceFrame = 0;  // 0 "全局", 1 "零件"
    int m_referencePicked = 0;
    SbVec3f m_axis{1, 0, 0};

    QAction* m_add = nullptr;
    QAction* m_coupledAdd = nullptr;
    QAction* m_remove = nullptr;
    QTreeWidget* m_list = nullptr;
    QComboBox* m_axisList = nullptr;
    QCheckBox* m_reverse = nullptr;
    QComboBox* m_referenceList = nullptr;
    QLineEdit* m_translation = nullptr;
    QLineEdit* m_turns = nullptr;
    QCheckBox* m_fade = nullptr;
    QCheckBox* m_autoPreview = nullptr;
    QPushButton* m_previewButton = nullptr;
    QPushButton* m_ok = nullptr;
};
