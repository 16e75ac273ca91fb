#pragma once

#include <sys/types.h>

#include <QEvent>
#include <QFileDialog>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "CKoltaApp.h"
#include "KoltaPrompt.h"
#include "KoltaTestWait.h"

class CKoltaDoc;
class SoKAF_MainDoc;
class CMainFrame;
class QApplication;
class QImage;
class View3DInventorViewer;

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
// Stopped with SIGKILL after timeoutSeconds. whileRunning, when given, is called with the
// child's process id once it has started (a test sends it signals from there).
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, int timeoutSeconds = 120,
                     const std::function<void(pid_t)>& whileRunning = {});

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

// The one widget application of the test program, for tests of widgets without GL. A program
// holds one application whichever test makes it first, so it is on the X display when there is
// one (the program's 3-D tests need it there) and on Qt's offscreen platform otherwise.
QApplication& OffscreenApp();

// The program's widget application (see OffscreenApp) with SoQt and the scene classes, for tests
// that make 3-D views.
void DisplayApp(const char* name);

// Handles the events already waiting: posted messages, zero timers (see KoltaTestWait.h).
using koltatest::ProcessPendingEvents;
using koltatest::WaitUntil;

// True once the window (a top-level one, or the one a widget is in) is shown and exposed.
bool WaitUntilShown(QWidget* window);
// True once the viewer has drawn a frame after this call (it is asked for one).
bool WaitForNextFrame(View3DInventorViewer* viewer);
// True once the camera looks along the standard view of that command (32782 to 32790; the view
// may fly there) and the viewer has drawn a frame after.
bool WaitForStandardView(View3DInventorViewer* viewer, UINT command);
// True once the window is on the screen (shown and exposed) and the viewer has drawn a frame
// after this call: what a test of the running viewer waits for before it looks or clicks.
bool WaitUntilDrawn(QWidget* window, View3DInventorViewer* viewer);
// The same for the main frame and the viewer of its active view.
bool WaitUntilDrawn(CMainFrame* frame);

// Gives a top-level window that size and waits until it has it. A maximised or full-screen
// window is made normal first: a window manager keeps such a window at the screen's size.
bool ResizeWindow(QWidget* window, QSize size);

#ifdef KOLTA_SHOT_DIR
// Where a test saves a picture to look at: beside the build's other pictures, never in the
// working folder.
inline QString ShotPath(const char* name) {
    std::filesystem::create_directories(KOLTA_SHOT_DIR);
    return QString::fromStdString((std::filesystem::path(KOLTA_SHOT_DIR) / name).string());
}
#endif

// True when an X display is there for drawing tests.
bool HaveDisplay();

// A copy of the first of Debian's Open CASCADE samples (package occt-misc) below data/ that is
// installed, e.g. {"stl/head.stl"}, in a fresh folder of its own (koltatest::CopyIntoFreshFolder);
// empty when none is.
std::filesystem::path OcctSample(std::initializer_list<const char*> names);
// A copy of the bundled sample model samples/bracket-assembly.kaf in a fresh folder of its own
// that lives until the test program ends: each call makes a new one, so that what a viewer writes
// beside its model stays with the test and never reaches the source tree.
std::filesystem::path SampleModel();

// The viewer's drawing as the screen shows it, drawn by the program itself (a render here would
// hide a change the viewer never redraws), once the events already waiting are handled; saved as
// file (its folder made) when one is given.
QImage GrabViewerPicture(View3DInventorViewer* viewer, const std::filesystem::path& file);
// The same once the viewer has drawn a frame after this call (it is asked for one): for a scene
// just changed, whatever the machine's load.
QImage GrabNextFrame(View3DInventorViewer* viewer, const std::filesystem::path& file);
// The sum of the three colour channels' differences.
int ColourDistance(QRgb a, QRgb b);

// A mouse event of that type sent to the viewer's GL widget at a point of it (button held while
// pressed), then the events it causes handled.
void Mouse(View3DInventorViewer* viewer, QEvent::Type type, QPoint at, Qt::MouseButton button);
// A move to the point, then a left press and release there.
void Click(View3DInventorViewer* viewer, QPoint at);

// Selects exactly the instances below the top prototype with those placement IDs; the number the
// document then holds selected.
int SelectInstances(SoKAF_MainDoc* scene, std::initializer_list<std::uint32_t> plcIds);

// What a test that runs the whole viewer in its process stands in: a private home, the C
// locale, one widget application for the program (Qt's own dialogs, so that tests can drive
// them) and every message box recorded and answered Yes.
struct ViewerProcess {
    explicit ViewerProcess(const char* name);
    TempHome home;
    ScopedEnv homeEnv{"HOME", home.path().c_str()};
    // The settings (the recent files among them) in this home too.
    ScopedEnv configHome{"XDG_CONFIG_HOME", (home.path() / ".config").c_str()};
    ScopedEnv docs{"XDG_DOCUMENTS_DIR", nullptr};
    ScopedEnv lang{"LANG", "C"};
    std::vector<PromptRequest> prompts;
    ScopedPromptHandler answer;
};

// The whole viewer started in this process (see ViewerProcess) with a command line, and shut
// down again: the frame closed (its question answered Yes), then the application's exit.
struct RunningViewer {
    RunningViewer(const char* name, const QStringList& arguments);
    ~RunningViewer();
    ViewerProcess process;
    CKoltaApp app;
    int status = -1;  // InitInstance's answer, 0 when the viewer runs
    CMainFrame* frame() const { return app.GetMainFrame(); }
    CKoltaDoc* doc() const { return app.GetDocument(); }
};

// Answers the file dialogs that run modally while it lives: once a file dialog is the active
// modal widget (its own event loop runs), the whole path is typed into its name box, as a user
// does (selectFile leaves a focused box alone), and accepted through that loop; an empty path
// cancels. A dialog whose name box takes no input is taken to the folder path instead, as a user
// browses there (a folder it cannot show counts as stuck). What the dialog showed is kept. A dialog still up
// 200 polls after its answer is rejected and counts as stuck, and any other modal widget is noted and closed,
// so that a refused answer fails the test instead of hanging it. Needs Qt's own dialogs.
class FileDialogAnswer {
public:
    explicit FileDialogAnswer(const std::filesystem::path& path);
    ~FileDialogAnswer();
    FileDialogAnswer(const FileDialogAnswer&) = delete;
    FileDialogAnswer& operator=(const FileDialogAnswer&) = delete;

    QString title;
    QStringList filters;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode accept = QFileDialog::AcceptSave;
    bool nameEditable = true;  // the name box took input
    QString nameShown;         // the name box's text when the dialog came up
    QString folderShown;       // the folder it showed when it came up
    int answers = 0;           // dialogs answered
    bool stuck = false;        // a dialog ignored its answer
    QStringList unexpected;    // other modal widgets that came up, closed

private:
    void Poll();
    QString m_path;
    QTimer m_poll;
    QPointer<QFileDialog> m_answered;
    int m_ticksAfter = 0;
};

}  // namespace viewer_test
