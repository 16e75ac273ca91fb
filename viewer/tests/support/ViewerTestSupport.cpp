#include "ViewerTestSupport.h"

#include <Inventor/Qt/SoQt.h>
#include <Inventor/SoPath.h>
#include <Inventor/nodes/SoCamera.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "CAnimationAPI.h"
#include "CGraphOperation.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "CStringTable.h"
#include "KoltaTestBytes.h"
#include "KoltaTestWait.h"
#include "ShellFolders.h"
#include "View3DInventorViewer.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoKAF_MainDoc.h"

namespace fs = std::filesystem;

extern char** environ;

namespace viewer_test {

namespace {

// The interface language and the recorder's switches belong to the process: each test finds the
// ones the test before it found, so that a test that sets them, or starts a viewer whose
// configuration does, leaves the tests after it as it found them (as gtest does with its own
// flags). The recorder's animation manager and callbacks stay with the tests that set them.
class KeepProcessSettings : public ::testing::EmptyTestEventListener {
    struct Recorder {
        bool enableRec, recMode, keyFlag, insertKey, topLevel, recCamera, drag;
        bool stepRec, curveRec, multiLevelRec, autoSceneRec, autoSave;
        int autoKeyFrameLength;
    };
    void OnTestStart(const ::testing::TestInfo&) override {
        m_language = CStringTable::GetLanguage();
        const NS_AnimEngine::CAnimationAPI& r = *NS_AnimEngine::CAnimationAPI::GetInstance();
        m_recorder = {r.m_bEnableRec,         r.m_bRecMode,       r.m_bKeyFlag,      r.m_bInsertKey,
                      r.m_bTopLevel,          r.m_bRecCamera,     r.m_bDrag,         r.m_bStepRec,
                      r.m_bCurveRec,          r.m_bMultiLevelRec, r.m_bAutoSceneRec, r.m_bAutoSave,
                      r.m_iAutoKeyFrameLength};
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        CStringTable::SetLanguage(m_language);
        NS_AnimEngine::CAnimationAPI& r = *NS_AnimEngine::CAnimationAPI::GetInstance();
        r.m_bEnableRec = m_recorder.enableRec;
        r.m_bRecMode = m_recorder.recMode;
        r.m_bKeyFlag = m_recorder.keyFlag;
        r.m_bInsertKey = m_recorder.insertKey;
        r.m_bTopLevel = m_recorder.topLevel;
        r.m_bRecCamera = m_recorder.recCamera;
        r.m_bDrag = m_recorder.drag;
        r.m_bStepRec = m_recorder.stepRec;
        r.m_bCurveRec = m_recorder.curveRec;
        r.m_bMultiLevelRec = m_recorder.multiLevelRec;
        r.m_bAutoSceneRec = m_recorder.autoSceneRec;
        r.m_bAutoSave = m_recorder.autoSave;
        r.m_iAutoKeyFrameLength = m_recorder.autoKeyFrameLength;
    }
    UiLanguage m_language = UiLanguage::Chinese;
    Recorder m_recorder{};
};
const bool kSettingsKept =
    (::testing::UnitTest::GetInstance()->listeners().Append(new KeepProcessSettings), true);

// The process's work folder (made by the first package, conversion, download or save that asks
// for it) goes when the test program ends, as it goes when the viewer ends.
class RemoveWorkFolder : public ::testing::Environment {
public:
    void TearDown() override { kolta::shell::RemoveTempWorkDir(); }
};
const bool kWorkFolderRemoved = (::testing::AddGlobalTestEnvironment(new RemoveWorkFolder), true);

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, int timeoutSeconds,
                     const std::function<void(pid_t)>& whileRunning) {
    RunResult result;
    char pattern[] = "/tmp/kolta-run-XXXXXX";
    if (!mkdtemp(pattern)) return result;
    const fs::path folder = pattern;
    const std::string outFile = (folder / "out").string(), errFile = (folder / "err").string();
    std::vector<std::string> argvText = {program};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The child's environment is made here: between fork and exec in a process with threads only
    // calls that take no lock are safe (setenv could wait for ever on the one another thread held).
    std::vector<std::string> envText;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (!env.count(text.substr(0, text.find('=')))) envText.push_back(text);
    }
    for (const auto& [name, value] : env)
        if (!value.empty()) envText.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) {
        // The program ends with the test that started it, should the test die first.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    if (whileRunning && child > 0) whileRunning(child);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            result.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!result.timedOut) {
        result.exited = WIFEXITED(status);
        if (result.exited) result.status = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    }
    result.out = ReadText(outFile);
    result.err = ReadText(errFile);
    std::error_code ec;
    fs::remove_all(folder, ec);
    return result;
}

TempHome::TempHome() {
    char pattern[] = "/tmp/kolta-home-XXXXXX";
    if (mkdtemp(pattern)) m_path = pattern;
    fs::create_directories(m_path / "Documents");
}

TempHome::~TempHome() {
    std::error_code ec;
    if (!m_path.empty()) fs::remove_all(m_path, ec);
}

std::map<std::string, std::string> TempHome::Env() const {
    return {{"HOME", m_path.string()},
            {"XDG_DOCUMENTS_DIR", ""},
            {"XDG_CONFIG_HOME", (m_path / ".config").string()},
            {"LANG", "C"},
            {"LC_ALL", ""},
            {"LANGUAGE", ""},
            {"LC_MESSAGES", ""}};
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) {
        m_had = true;
        m_old = old;
    }
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (m_had)
        setenv(m_name.c_str(), m_old.c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

namespace {

// The program's application, made by the first test that asks (its name the program's) and kept
// for the life of the program, as the display connection's GL state is; Qt's own dialogs, so that
// tests can drive them.
QApplication& ProgramApp(const char* name) {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
    static int argc = 1;
    static std::string program;
    static char* argv[] = {nullptr, nullptr};
    program = name;
    argv[0] = program.data();
    if (!HaveDisplay()) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    setSceneStoreEnvironment();  // before Qt's threads, which read the environment
    return *new QApplication(argc, argv);
}

}  // namespace

QApplication& OffscreenApp() {
    return ProgramApp("kolta-viewer-test");
}

namespace {

// Mesa's GLX library keeps process-wide state it never frees, which the leak check's suppressions
// name; when the last display connection closes, the GL dispatch library may unload it, and the
// check then finds that state in code no longer mapped, which no suppression can name. Loaded
// here and never unloaded, it keeps its name.
void KeepMesaGlxLoaded() {
    static void* const handle = dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_NODELETE);
    (void)handle;
}

}  // namespace

void DisplayApp(const char* name) {
    KeepMesaGlxLoaded();
    ProgramApp(name);
    // A viewer started earlier in the program may have started SoQt already.
    if (!SoQt::getTopLevelWidget()) {
        static int argc = 1;
        static char program[] = "kolta-viewer-test";
        static char* argv[] = {program, nullptr};
        SoQt::init(argc, argv, "KoltaWin", "SoWin");
    }
    initSceneStoreClass();
}

bool HaveDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

std::filesystem::path OcctSample(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const std::filesystem::path path = std::filesystem::path("/usr/share/opencascade/data") / name;
        if (std::filesystem::exists(path)) return koltatest::CopyIntoFreshFolder(path);
    }
    return {};
}

std::filesystem::path SampleModel() {
    return koltatest::CopyIntoFreshFolder(std::filesystem::path(KOLTA_SAMPLES) / "bracket-assembly.kaf");
}

QImage GrabViewerPicture(View3DInventorViewer* viewer, const std::filesystem::path& file) {
    koltatest::ProcessPendingEvents();
    QWidget* gl = viewer->getGLWidget();
    const QPoint at = gl->mapToGlobal(QPoint(0, 0));
    QImage image = gl->screen()->grabWindow(0, at.x(), at.y(), gl->width(), gl->height()).toImage();
    if (!file.empty()) {
        std::filesystem::create_directories(file.parent_path());
        image.save(QString::fromStdString(file.string()));
    }
    return image;
}

bool WaitForNextFrame(View3DInventorViewer* viewer) {
    bool drawn = false;
    viewer->setFrameDrawnCallback([&drawn](const SbVec2s&) { drawn = true; });
    viewer->scheduleRedraw();
    const bool ok = koltatest::WaitUntil([&drawn] { return drawn; });
    viewer->setFrameDrawnCallback({});
    return ok;
}

bool WaitForStandardView(View3DInventorViewer* viewer, UINT command) {
    SbRotation orientation;
    int viewId = 0;
    UINT nameId = 0;
    if (!CKoltaView::StandardViewOf(command, orientation, viewId, nameId)) return false;
    // q and -q turn alike.
    const SbVec4f q = orientation.getValue();
    const SbRotation opposite(-q[0], -q[1], -q[2], -q[3]);
    return koltatest::WaitUntil([viewer, orientation, opposite] {
               if (!viewer->getCamera()) return false;
               const SbRotation now = viewer->getCamera()->orientation.getValue();
               return now.equals(orientation, 1e-4f) || now.equals(opposite, 1e-4f);
           }) &&
           WaitForNextFrame(viewer);
}

bool WaitUntilShown(QWidget* window) {
    return koltatest::WaitUntil([window] {
        const QWindow* handle = window->window()->windowHandle();
        return window->isVisible() && handle && handle->isExposed();
    });
}

bool ResizeWindow(QWidget* window, QSize size) {
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        window->showNormal();
        koltatest::WaitUntil([window] { return !(window->windowState() & Qt::WindowMaximized); });
    }
    window->resize(size);
    return koltatest::WaitUntil([window, size] { return window->size() == size; });
}

bool WaitUntilDrawn(QWidget* window, View3DInventorViewer* viewer) {
    return WaitUntilShown(window) && WaitForNextFrame(viewer);
}

bool WaitUntilDrawn(CMainFrame* frame) {
    QWidget* window = frame;
    return frame->GetActiveView() && WaitUntilDrawn(window, frame->GetActiveView()->GetViewer());
}

QImage GrabNextFrame(View3DInventorViewer* viewer, const std::filesystem::path& file) {
    WaitForNextFrame(viewer);
    return GrabViewerPicture(viewer, file);
}

int SelectInstances(SoKAF_MainDoc* scene, std::initializer_list<std::uint32_t> plcIds) {
    scene->deselectAll(1);
    for (std::uint32_t id : plcIds) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%x", id);
        if (SoPath* path = CGraphOperation::GetNodeSoPathByPlcPath(scene, hex)) {
            scene->select(path);
            path->unref();
        }
    }
    return scene->getNumSelected();
}

int ColourDistance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

void Mouse(View3DInventorViewer* viewer, QEvent::Type type, QPoint at, Qt::MouseButton button) {
    QWidget* gl = viewer->getGLWidget();
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, at, gl->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(gl, &event);
    ProcessPendingEvents();
}

void Click(View3DInventorViewer* viewer, QPoint at) {
    Mouse(viewer, QEvent::MouseMove, at, Qt::NoButton);
    Mouse(viewer, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Mouse(viewer, QEvent::MouseButtonRelease, at, Qt::LeftButton);
}

RunningViewer::RunningViewer(const char* name, const QStringList& arguments) : process(name) {
    status = app.InitInstance(arguments);
}

RunningViewer::~RunningViewer() {
    // The test's changes are left unsaved: the close asks only whether to exit.
    if (app.GetDocument()) app.GetDocument()->SetModifiedFlag(false);
    if (status == 0 && app.GetMainFrame()) app.GetMainFrame()->close();
    app.ExitInstance(0);
}

ViewerProcess::ViewerProcess(const char* name)
    : answer([this](const PromptRequest& r) {
          prompts.push_back(r);
          return IDYES;
      }) {
    KeepMesaGlxLoaded();
    ProgramApp(name);
}

FileDialogAnswer::FileDialogAnswer(const fs::path& path)
    : m_path(path.empty() ? QString() : QString::fromStdString(fs::absolute(path).string())) {
    m_poll.setInterval(10);
    QObject::connect(&m_poll, &QTimer::timeout, [this] { Poll(); });
    m_poll.start();
}

FileDialogAnswer::~FileDialogAnswer() {
    m_poll.stop();
}

void FileDialogAnswer::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog) {
        unexpected << QString::fromLatin1(modal->metaObject()->className()) + QLatin1Char(' ') +
                          modal->windowTitle();
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        return;
    }
    if (dialog == m_answered) {
        if (++m_ticksAfter > 200) {
            stuck = true;
            dialog->reject();
        }
        return;
    }
    if (!dialog->isVisible()) return;
    m_answered = dialog;
    m_ticksAfter = 0;
    ++answers;
    title = dialog->windowTitle();
    filters = dialog->nameFilters();
    mode = dialog->fileMode();
    accept = dialog->acceptMode();
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    nameEditable = name && name->isEnabled();
    nameShown = name ? name->text() : QString();
    folderShown = dialog->directory().absolutePath();
    const QString path = m_path;
    const bool browse = !nameEditable;
    QMetaObject::invokeMethod(
        dialog,
        [this, dialog, name, path, browse] {
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            if (browse) {
                dialog->setDirectory(path);
                if (QDir(dialog->directory()) != QDir(path)) {
                    stuck = true;
                    dialog->reject();
                    return;
                }
            } else if (name) {
                name->setText(path);
            }
            // What the dialog's Open or Save button does.
            static_cast<QDialog*>(dialog)->accept();
        },
        Qt::QueuedConnection);
}

}  // namespace viewer_test
