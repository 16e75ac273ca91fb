#include "CTaskPropertyPage.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <cmath>

#include "CMyPropertySheet.h"
#include "KoltaPrompt.h"
#include "TaskOptionsText.h"

CTaskPropertyPage::CTaskPropertyPage(int dialogId, const QString& caption)
    : m_dialogId(dialogId), m_caption(caption) {
    setObjectName(QString::number(dialogId));
}

void CTaskPropertyPage::Attach(CMyPropertySheet* sheet, ConvertConfig* task) {
    m_pSheet = sheet;
    m_pTask = task;
}

void CTaskPropertyPage::Activate() {
    if (!m_created) {
        OnInitDialog();
    } else if (m_stale) {
        m_stale = false;
        ReadTask();
    }
}

void CTaskPropertyPage::Deactivate() {
    if (!m_created || m_stale) return;
    StoreControls();
    m_stale = true;
}

bool CTaskPropertyPage::OnApply() {
    StoreControls();
    m_pSheet->WriteTaskFiles();
    return true;
}

void CTaskPropertyPage::OnInitDialog() {
    m_created = true;
    BuildControls();
    ReadTask();
}

namespace taskoptions {

namespace {

bool Refuse(QLineEdit* edit, const QString& text) {
    KoltaMessageBox(text.toStdWString(), MB_OK | MB_ICONWARNING);
    edit->setFocus();
    edit->selectAll();
    return false;
}

}  // namespace

int EntryOf(const QComboBox* combo, int value) {
    return value >= 0 && value < combo->count() ? value : -1;
}

bool ParseNumber(const QString& text, double& value) {
    bool ok = false;
    const double read = text.trimmed().toDouble(&ok);  // C locale
    if (!ok || !std::isfinite(read)) return false;     // "inf" and "nan" are no settings
    value = read;
    return true;
}

double Parsed(const QLineEdit* edit, double old) {
    ParseNumber(edit->text(), old);
    return old;
}

void ShowNumber(QLineEdit* edit, double value) {
    edit->setText(QString::number(value, 'g', 15));
}

void ShowNumber(QLineEdit* edit, int value) {
    edit->setText(QString::number(value));
}

bool ReadNumber(QLineEdit* edit, double& value) {
    if (!ParseNumber(edit->text(), value)) return Refuse(edit, Text(kTextNumberExpected));
    return true;
}

bool ReadNumber(QLineEdit* edit, double& value, double low, double high) {
    double read = 0;
    if (!ReadNumber(edit, read)) return false;
    if (read < low || read > high)
        return Refuse(
            edit, Text(kTextRealRange).arg(QString::number(low, 'g', 15), QString::number(high, 'g', 15)));
    value = read;
    return true;
}

bool ReadNumber(QLineEdit* edit, int& value, int low, int high) {
    bool ok = false;
    const int read = edit->text().trimmed().toInt(&ok);
    if (!ok || read < low || read > high) return Refuse(edit, Text(kTextIntRange).arg(low).arg(high));
    value = read;
    return true;
}

QString CellNumber(double value) {
    return QString::asprintf("%f", value);
}

QStringList ChooseFilesWithDialog(QWidget* parent, const QString& title, const QStringList& nameFilters) {
    return QFileDialog::getOpenFileNames(parent, title, QString(), nameFilters.join(QStringLiteral(";;")));
}

}  // namespace taskoptions
