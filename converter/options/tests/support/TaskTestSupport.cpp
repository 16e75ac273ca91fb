#include "TaskTestSupport.h"

#include <QApplication>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "KoltaConfigPaths.h"
#include "KoltaConfigText.h"
#include "KoltaUserParams.h"

namespace fs = std::filesystem;

QApplication& TestApp() {
    static int argc = 1;
    static char name[] = "taskoptions-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QApplication(argc, argv);
    }();
    return *app;
}

TaskHome::TaskHome()
    : m_answer([this](const PromptRequest& r) {
          prompts.push_back(r);
          return IDOK;
      }) {
    TestApp();
    // The dialogs' templates are Chinese: their texts are checked in the Chinese interface unless a
    // test chooses another.
    kolta::config::SetTextLanguage(kolta::config::TextLanguage::Chinese);
    if (const char* old = std::getenv("XDG_DOCUMENTS_DIR")) {
        m_hadDocuments = true;
        m_oldDocuments = old;
    }
    fs::create_directories(Documents());
    fs::create_directories(m_folder.path() / "templates");
    setenv("XDG_DOCUMENTS_DIR", Documents().c_str(), 1);
    kolta::config::SetTemplateFolder(m_folder.path() / "templates");
}

TaskHome::~TaskHome() {
    kolta::config::SetTemplateFolder({});
    if (m_hadDocuments)
        setenv("XDG_DOCUMENTS_DIR", m_oldDocuments.c_str(), 1);
    else
        unsetenv("XDG_DOCUMENTS_DIR");
}

fs::path TaskHome::DefaultFile() const {
    return Documents() / "QuorixSoft" / "KAFConverter" / "KAFConvertConfig.cfg";
}

void TaskHome::WriteTemplate(const QUORIXSOFT::KA::TASK::ConvertConfig& task) const {
    WriteTask(m_folder.path() / "templates" / "KAFConvertConfig.cfg", task);
}

void WriteTask(const fs::path& path, const QUORIXSOFT::KA::TASK::ConvertConfig& task) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << task.SerializeAsString();
}

std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ReadTask(const fs::path& path, QUORIXSOFT::KA::TASK::ConvertConfig& task) {
    std::error_code ec;
    return fs::exists(path, ec) && task.ParseFromString(FileBytes(path));
}

QUORIXSOFT::KA::TASK::ConvertConfig TaskIn(const fs::path& path) {
    QUORIXSOFT::KA::TASK::ConvertConfig task;
    ReadTask(path, task);
    return task;
}

int IntParam(const QUORIXSOFT::KA::TASK::ConvertConfig& task, const char* name) {
    std::int32_t value = -999;
    QUORIXSOFT::KA::TASK::getUserParamValue(task, name, value);
    return value;
}

PageSheet::PageSheet(int page, const QUORIXSOFT::KA::TASK::ConvertConfig& task, bool callerPath)
    : page(page) {
    WriteTask(home.File("task.cfg"), task);
    sheet = std::make_unique<CMyPropertySheet>(callerPath ? home.File("task.cfg").wstring() : L"");
    sheet->SetFileChooser([this](QWidget*, const QString& title, const QStringList&) {
        titles << title;
        if (chosen.empty()) return QStringList();
        QStringList files = chosen.front();
        chosen.erase(chosen.begin());
        return files;
    });
    if (page < CMyPropertySheet::kConvertGeneral) sheet->ToggleMode();
    sheet->SetActivePage(page);
}

QUORIXSOFT::KA::TASK::ConvertConfig PageSheet::Written() const {
    return TaskIn(home.File("task.cfg"));
}
