#pragma once

// The dialog of the quick-assembly command ("装配"): the method (coordinate system, axis, face),
// the mode (mate, orient, locate), preview and reverse switches, the assembly instance, the
// source and target references with their candidate lists, and the position and angle offsets.
//
// Matrices act on row vectors as in Open Inventor.

#include <Inventor/SbLinear.h>

#include <QDialog>
#include <string>
#include <vector>

#include "AssemblyOpsExport.h"
#include "CRestriction.h"

class CLightAssemblyOps;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SoAxisCross;
class SoKAF_MainDoc;
class SoPath;
class SoPickedPoint;
class View3DInventorViewer;
class Mox_DocumentManager;

class ASSEMBLYOPS_API CLightAssyDialog : public QDialog {
public:
    enum Role { RoleInstance = 1, RoleSource = 2, RoleTarget = 3 };

    CLightAssyDialog(View3DInventorViewer* viewer, CLightAssemblyOps* command, QWidget* parent);
    ~CLightAssyDialog() override;

    // Clears the references, the instance, the offsets and the crosses for a new assembly.
    void Reset();
    // Solves with the current references and offsets, and shows the result when previewing.
    void Recompute();
    // The selection filter of the current pick role.
    void ApplyFilter();
    // The method a picked face or edge stands for (1 axis, 2 face), or -1.
    static int MethodOfPick(const SoPickedPoint* pick);

    // ---- what the command calls ----
    // A pick on a face or edge (axis and face method); false when it was dropped.
    bool TakePick(const SoPickedPoint* pick);
    // A whole-path selection.
    void TakePath(const SoPath* path);
    // Takes the assembly instance from a picked or selected path.
    void TakeAssemblyInstance(const SoPath* path);
    // A reference for the source (role 2) or the target (role 3): its frame is computed; false,
    // with a message and the reference left unset, when its geometry cannot be found.
    bool TakeReference(int role, const RefEnt& reference);
    void ShowCross(int role);
    void RemoveCross(int role);
    void ApplySaved();
    void ApplySolved();

    void OnMethodChanged(int method);
    void OnModeChosen(int mode);
    void OnSourceChosen(int index);
    void OnTargetChosen(int index);
    void OnApply();
    void OnOk();
    void OnCancel();
    // A spin of one of the six offset edits (0 to 2 position, 3 to 5 angle).
    void Spin(int edit, int delta);

    int m_method = CRestriction::KindFrame;
    int m_sourceFlag = 0;
    int m_targetFlag = 0;
    int m_preview = 1;
    int m_reverse = 0;
    int m_role = RoleSource;
    int m_mode = CRestriction::ModeMate;
    std::vector<RefEnt> m_sourceCandidates;
    std::vector<RefEnt> m_targetCandidates;
    RefEnt m_source;
    RefEnt m_target;
    CRestriction m_restriction;
    SoPath* m_instancePath = nullptr;
    SbMatrix m_saved = SbMatrix::identity();
    SbMatrix m_solved = SbMatrix::identity();
    SbMatrix m_parent = SbMatrix::identity();
    SbMatrix m_sourceFrame = SbMatrix::identity();
    SbMatrix m_targetFrame = SbMatrix::identity();

    QComboBox* MethodList() const { return m_methodList; }
    QComboBox* SourceList() const { return m_sourceList; }
    QComboBox* TargetList() const { return m_targetList; }
    QLineEdit* InstanceEdit() const { return m_instanceEdit; }
    QLineEdit* OffsetEdit(int i) const { return m_offsets[i]; }
    // The up and down arrows beside an offset edit (children "up" and "down").
    QWidget* OffsetSpin(int i) const { return m_spins[i]; }
    QCheckBox* PreviewBox() const { return m_previewBox; }
    QCheckBox* ReverseBox() const { return m_reverseBox; }
    QRadioButton* ModeButton(int mode) const { return m_modes[mode]; }
    SoAxisCross* Cross(int role) const { return role == RoleSource ? m_sourceCross : m_targetCross; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ChooseRole(int role);
    // The mode's radio button and the offsets it enables, without a solve.
    void SetMode(int mode);
    void EnableOffset(int i, bool on);
    // The assembly instance's own coordinate system (source item 1) as the source.
    void TakeInstanceFrameAsSource();
    void ApplyWorld(const SbMatrix& world);
    void UpdateCandidates(int role);
    bool ReadOffsets();
    void ZeroOffsets();
    void EndCommand();

    View3DInventorViewer* m_viewer;
    CLightAssemblyOps* m_command;
    SoKAF_MainDoc* m_doc;
    Mox_DocumentManager* m_manager;
    SoAxisCross* m_sourceCross = nullptr;
    SoAxisCross* m_targetCross = nullptr;
    bool m_ending = false;

    QComboBox* m_methodList = nullptr;
    QRadioButton* m_modes[3] = {nullptr, nullptr, nullptr};
    QCheckBox* m_previewBox = nullptr;
    QCheckBox* m_reverseBox = nullptr;
    QLineEdit* m_instanceEdit = nullptr;
    QPushButton* m_instanceButton = nullptr;
    QComboBox* m_sourceList = nullptr;
    QPushButton* m_sourceButton = nullptr;
    QComboBox* m_targetList = nullptr;
    QPushButton* m_targetButton = nullptr;
    QLineEdit* m_offsets[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    QWidget* m_spins[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
};
