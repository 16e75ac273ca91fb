#pragma once

#include <QString>

#include "CTaskDialog.h"
#include "TaskOptionsDlgExport.h"

class CPropertyGridCtrl;
class QTreeWidgetItem;

// The compact editor of a task: fourteen settings in one property list, grouped by topic.
// OK stores every value into the working task and writes the caller's task file (when named)
// and the default task file; Cancel writes nothing.
class TASKOPTIONSDLG_API CConfigPropertyGird : public CTaskDialog {
public:
    // The properties in the order of the list.
    enum Property {
        kPmi,
        kViews,
        kLeaderLength,
        kVisibleNodes,
        kVisibleInstances,
        kBorderLines,
        kEntityLinear,
        kEntityAngular,
        kQuiltLinear,
        kQuiltAngular,
        kCableLinear,
        kCableAngular,
        kLogType,
        kLogLevel,
        kPropertyCount
    };
    enum { kDialogId = 1136, kGridId = 1135 };

    CConfigPropertyGird();

    void SetTaskFile(const std::wstring& taskFile) { m_strTaskFile = taskFile; }
    CPropertyGridCtrl* Grid() const { return m_grid; }
    QTreeWidgetItem* PropertyItem(int property) const { return m_items[property]; }

    // OK: a number that does not read as one is refused with a message, the property selected;
    // a file that cannot be written is reported, and the dialog stays open.
    void accept() override;

protected:
    void OnInitDialog() override;

private:
    void ShowTask();
    void BuildGrid();
    bool ReadValues();

    CPropertyGridCtrl* m_grid = nullptr;
    QTreeWidgetItem* m_items[kPropertyCount] = {};
    QString m_values[kPropertyCount];
    double m_numbers[kPropertyCount] = {};  // the decoded leader length and tolerances
};
