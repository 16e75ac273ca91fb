#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CMyPropertySheet.h"
#include "CTaskPropertyPage.h"
#include "KAFconvert.pb.h"
#include "KoltaPrompt.h"
#include "KoltaTestBytes.h"

class QApplication;

// One widget application on Qt's offscreen platform for the whole test program.
QApplication& TestApp();

// A private documents folder and template folder for one test, and the prompts shown meanwhile
// (answered with OK).
class TaskHome {
public:
    TaskHome();
    ~TaskHome();

    std::filesystem::path Documents() const { return m_folder.path() / "Documents"; }
    // Where the sheet's default task file lives.
    std::filesystem::path DefaultFile() const;
    std::wstring DefaultFileW() const { return DefaultFile().wstring(); }
    // A file in the test's folder.
    std::filesystem::path File(const std::string& name) const { return m_folder.path() / name; }
    // The template the default task file is seeded from.
    void WriteTemplate(const QUORIXSOFT::KA::TASK::ConvertConfig& task) const;

    std::vector<PromptRequest> prompts;

private:
    koltatest::TempFolder m_folder;
    std::string m_oldDocuments;
    bool m_hadDocuments = false;
    ScopedPromptHandler m_answer;
};

void WriteTask(const std::filesystem::path& path, const QUORIXSOFT::KA::TASK::ConvertConfig& task);
// The task a file holds, parsed by the generated message; false when it does not parse.
bool ReadTask(const std::filesystem::path& path, QUORIXSOFT::KA::TASK::ConvertConfig& task);
std::string FileBytes(const std::filesystem::path& path);
// The task a file holds, empty when there is none.
QUORIXSOFT::KA::TASK::ConvertConfig TaskIn(const std::filesystem::path& path);

// The int32 value of a user parameter, or -999 when the task has none.
int IntParam(const QUORIXSOFT::KA::TASK::ConvertConfig& task, const char* name);

// A child control by its dialog id.
template <class W>
W* Control(QWidget* parent, int id) {
    return parent->findChild<W*>(QString::number(id));
}

// A sheet on a task file written from task (or on no caller's file), showing one page; the
// file chooser answers the lists of chosen in turn and keeps the titles it was asked with.
struct PageSheet {
    PageSheet(int page,
              const QUORIXSOFT::KA::TASK::ConvertConfig& task = QUORIXSOFT::KA::TASK::ConvertConfig(),
              bool callerPath = true);

    template <class W>
    W* Get(int id) const {
        return Control<W>(sheet->GetPage(page), id);
    }
    QLineEdit* Edit(int id) const { return Get<QLineEdit>(id); }
    // The caller's task file as OK left it.
    QUORIXSOFT::KA::TASK::ConvertConfig Written() const;

    TaskHome home;
    std::unique_ptr<CMyPropertySheet> sheet;
    int page;
    std::vector<QStringList> chosen;
    QStringList titles;
};
