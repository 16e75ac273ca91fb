#pragma once

#include <QDialog>
#include <set>
#include <string>

#include "KAFconvert.pb.h"
#include "TaskOptionsDlgExport.h"

class QApplication;

namespace taskoptions {

// A widget application for as long as this lives, made when the process has none (a console
// front end) and a display is there.
class TASKOPTIONSDLG_API WidgetApp {
public:
    WidgetApp();
    ~WidgetApp();
    WidgetApp(const WidgetApp&) = delete;
    WidgetApp& operator=(const WidgetApp&) = delete;

    // Whether widgets can be made in this process now.
    static bool Ready();

private:
    QApplication* m_own = nullptr;
};

// The task files one OK writes, and the ones that could not be written, for one message.
class TaskFileWrites {
public:
    void Clear() { m_failed.clear(); }
    // An empty path writes nothing.
    void Write(const std::wstring& path, const QUORIXSOFT::KA::TASK::ConvertConfig& task);
    // True when every write succeeded; otherwise false after telling the user which failed.
    bool Report() const;

private:
    std::set<std::wstring> m_failed;
};

}  // namespace taskoptions

// The base of the one-window editors of a task: the caller's task file and the default task
// file, the working task and the copy for the caller's file. The controls are built and filled
// (OnInitDialog) when the dialog is first shown, so that the caller can name its files first.
class TASKOPTIONSDLG_API CTaskDialog : private taskoptions::WidgetApp, public QDialog {
public:
    using ConvertConfig = QUORIXSOFT::KA::TASK::ConvertConfig;

    void setVisible(bool visible) override;

    const ConvertConfig& Task() const { return m_task; }
    const std::wstring& DefaultFile() const { return m_strDefaultFile; }
    const std::wstring& CallerFile() const { return m_strTaskFile; }

protected:
    explicit CTaskDialog(QWidget* parent);

    virtual void OnInitDialog() = 0;
    // The default path; then the caller's file into the copy, which becomes the working task,
    // else the default file into the working task. True when the file read last was read whole.
    bool ReadTaskFiles();

    std::wstring m_strDefaultFile;
    std::wstring m_strTaskFile;
    ConvertConfig m_task;
    ConvertConfig m_taskFromFile;
    taskoptions::TaskFileWrites m_writes;

private:
    bool m_initialised = false;
};
