#include "CTaskDialog.h"

#include <QApplication>
#include <QStringList>
#include <cstdlib>

#include "KoltaPrompt.h"
#include "TaskFile.h"
#include "TaskOptionsText.h"

namespace taskoptions {

namespace {

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

WidgetApp::WidgetApp() {
    static int argc = 1;
    static char name[] = "TaskOptionsDlg";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance() && HasDisplay()) m_own = new QApplication(argc, argv);
}

WidgetApp::~WidgetApp() {
    delete m_own;
}

bool WidgetApp::Ready() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void TaskFileWrites::Write(const std::wstring& path, const QUORIXSOFT::KA::TASK::ConvertConfig& task) {
    if (!path.empty() && !SerializeConfigFile(path, task)) m_failed.insert(path);
}

bool TaskFileWrites::Report() const {
    if (m_failed.empty()) return true;
    QStringList files;
    for (const std::wstring& file : m_failed) files << QString::fromStdWString(file);
    KoltaMessageBox(Text(kTextWriteFailed).arg(files.join('\n')).toStdWString(), MB_OK | MB_ICONERROR);
    return false;
}

}  // namespace taskoptions

CTaskDialog::CTaskDialog(QWidget* parent) : QDialog(parent) {}

void CTaskDialog::setVisible(bool visible) {
    if (visible && !m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

bool CTaskDialog::ReadTaskFiles() {
    m_strDefaultFile = GetDefaultTaskFile();
    if (!m_strTaskFile.empty() && ParseConfigFile(m_strTaskFile, m_taskFromFile)) {
        m_task = m_taskFromFile;
        return true;
    }
    return ParseConfigFile(m_strDefaultFile, m_task);  // a failed read leaves an empty task
}
