#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "KoltaPrompt.h"

class QApplication;

namespace viewer_test {

// How a run of a program ended.
struct RunResult {
    bool exited = false;  // ended by exit (not by a signal or the time-out)
    int status = -1;      // its exit status
    int signal = 0;       // the signal that ended it
    bool timedOut = false;
    std::string out, err;
};

// Runs program with args; env entries are set (an empty value unsets the variable).
// Stopped with SIGKILL after timeoutSeconds.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, int timeoutSeconds = 120);

// A private home folder with a documents folder, for one test; removed afterwards.
class TempHome {
public:
    TempHome();
    ~TempHome();
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path UserFolder() const { return m_path / "Documents" / "QuorixSoft" / "Kolta"; }
    // The environment that points the program at this home.
    std::map<std::string, std::string> Env() const;

private:
    std::filesystem::path m_path;
};

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();

private:
    std::string m_name;
    bool m_had = false;
    std::string m_old;
};

// One widget application for the test program on Qt's offscreen platform (no GL).
QApplication& OffscreenApp();

// One widget application on the X display with SoQt and the scene classes, for tests that
// make 3-D views.
void DisplayApp(const char* name);

// True when an X display is there for drawing tests.
bool HaveDisplay();

// What a test that runs the whole viewer in its process stands in: a private home, the C
// locale, one widget application for the program (Qt's own dialogs, so that tests can drive
// them) and every message box recorded and answered Yes.
struct ViewerProcess {
    explicit ViewerProcess(const char* name);
    TempHome home;
    ScopedEnv homeEnv{"HOME", home.path().c_str()};
    ScopedEnv docs{"XDG_DOCUMENTS_DIR", nullptr};
    ScopedEnv lang{"LANG", "C"};
    std::vector<PromptRequest> prompts;
    ScopedPromptHandler answer;
};

// Once a file dialog is up, types the whole path into its name field and accepts it (again
// while the dialog ignores the accept). Needs Qt's own dialogs (Qt::AA_DontUseNativeDialogs).
void ChooseInFileDialog(const std::filesystem::path& path);

}  // namespace viewer_test
