#pragma once

#include <QDialog>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "CTaskPropertyPage.h"
#include "TaskOptionsDlgExport.h"

class QComboBox;
class QLineEdit;
class QTableWidget;

// The controls of a special-part editor: its ids, column widths and whether its texts come from
// the string table or are the fixed Chinese texts of the modal dialog.
struct SpecialPartLayout {
    int levelList, kindList, linearEdit, angularEdit, eliminationEdit, list, addButton, deleteButton,
        applyButton;
    int columnWidths[4];
    bool fixedTexts;
};

// Per-part tolerances of named special parts in the LOD level shown: a list of the parts, the
// three values of the chosen body kind, and add (from files), delete and apply.
class CSpecialPartEditor : public QWidget {
public:
    using ConvertConfig = QUORIXSOFT::KA::TASK::ConvertConfig;
    using Chooser = std::function<QStringList(const QString& title, const QStringList& nameFilters)>;

    CSpecialPartEditor(const SpecialPartLayout& layout, QWidget* parent);

    void SetTask(ConvertConfig* task) { m_task = task; }
    void SetChooser(Chooser chooser) { m_chooser = std::move(chooser); }
    // Fills the lists (level 0, kind "实体") and the parts of the level.
    void Init();
    bool ReadControls();
    // The shown values go into the selected parts; the list is filled again.
    void ApplyToSelected();
    void AddParts();
    void DeleteSelected();
    QTableWidget* List() const { return m_list; }

private:
    void FillList();
    void AppendRow(const QString& name, double linear, double angular, double elimination, bool atTop);
    void ShowMembers();
    int FindPart(int level, const std::string& name) const;

    SpecialPartLayout m_layout;
    ConvertConfig* m_task = nullptr;
    Chooser m_chooser;
    QComboBox* m_level = nullptr;
    QComboBox* m_kind = nullptr;
    QLineEdit* m_linearEdit = nullptr;
    QLineEdit* m_angularEdit = nullptr;
    QLineEdit* m_eliminationEdit = nullptr;
    QTableWidget* m_list = nullptr;
    double m_linear = 0;
    double m_angular = 0;
    double m_elimination = 0;
};

// The special-part page of the settings sheet (advanced mode).
class CTabSpecialPartSetPage : public CTaskPropertyPage {
public:
    CTabSpecialPartSetPage();

    CSpecialPartEditor* Editor() const { return m_editor; }

protected:
    void BuildControls() override;
    void ReadTask() override;
    void StoreControls() override;
    bool CheckControls() override;

private:
    CSpecialPartEditor* m_editor = nullptr;
};

// The same editor as a modal dialog on its own copy of a task; after OK ("完成") the caller
// takes the copy over.
class TASKOPTIONSDLG_API CSpecialModelTolSet : public QDialog {
public:
    CSpecialModelTolSet(const QUORIXSOFT::KA::TASK::ConvertConfig& task, QWidget* parent = nullptr);

    const QUORIXSOFT::KA::TASK::ConvertConfig& Task() const { return m_task; }
    CSpecialPartEditor* Editor() const { return m_editor; }
    void SetChooser(CSpecialPartEditor::Chooser chooser);

    void accept() override;

private:
    QUORIXSOFT::KA::TASK::ConvertConfig m_task;
    CSpecialPartEditor* m_editor = nullptr;
};
