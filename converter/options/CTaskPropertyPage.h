#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include "KAFconvert.pb.h"

class CMyPropertySheet;
class QComboBox;
class QLineEdit;

// One page of the settings sheet. The sheet gives it its working task (and itself) whenever the
// page's mode is shown; the page builds its controls and reads the task when it is first shown
// (OnInitDialog), and reads the task again when it is shown after its mode was left. It never
// copies the task: the sheet owns it.
class CTaskPropertyPage : public QWidget {
public:
    using ConvertConfig = QUORIXSOFT::KA::TASK::ConvertConfig;

    CTaskPropertyPage(int dialogId, const QString& caption);

    int DialogId() const { return m_dialogId; }
    // The title in the sheet's tree.
    const QString& Caption() const { return m_caption; }

    void Attach(CMyPropertySheet* sheet, ConvertConfig* task);
    bool IsCreated() const { return m_created; }
    // Called by the sheet each time it shows the page.
    void Activate();
    // The mode was left: the controls go into the task, and are read again when shown next.
    void Deactivate();

    // The range checks of the page's data; false after the message to the user.
    virtual bool CheckControls() { return true; }
    // OK of the sheet: the controls go into the task, then the sheet's write step. True.
    virtual bool OnApply();

protected:
    virtual void BuildControls() = 0;
    // Shows the task; missing user parameters are added to it with their defaults.
    virtual void ReadTask() = 0;
    virtual void StoreControls() = 0;

    CMyPropertySheet* m_pSheet = nullptr;
    ConvertConfig* m_pTask = nullptr;

private:
    void OnInitDialog();

    int m_dialogId;
    QString m_caption;
    bool m_created = false;
    bool m_stale = false;
};

namespace taskoptions {

// Controls are found by their dialog ids (the object name).
template <class W>
W* Named(W* widget, int id) {
    widget->setObjectName(QString::number(id));
    return widget;
}

// Which entry of a list a stored index selects: the index when it names one, else none (-1).
int EntryOf(const QComboBox* combo, int value);

// A finite number as the data exchange reads it (C locale, blanks around it allowed); false
// otherwise.
bool ParseNumber(const QString& text, double& value);

// The number of an edit that a check has accepted; old when it does not parse.
double Parsed(const QLineEdit* edit, double old);

// A number in an edit as the data exchange writes it (up to 15 significant digits).
void ShowNumber(QLineEdit* edit, double value);
void ShowNumber(QLineEdit* edit, int value);
// Reads an edit; false after "Please enter a number." (or the range message) with the edit
// focused and selected.
bool ReadNumber(QLineEdit* edit, double& value);
bool ReadNumber(QLineEdit* edit, double& value, double low, double high);
bool ReadNumber(QLineEdit* edit, int& value, int low, int high);
// The "%f" form of list cells.
QString CellNumber(double value);

// The file dialog behind the pages' choosers: existing files, several allowed.
QStringList ChooseFilesWithDialog(QWidget* parent, const QString& title, const QStringList& nameFilters);

}  // namespace taskoptions
