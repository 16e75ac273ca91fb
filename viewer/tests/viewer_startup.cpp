// Start-up of the program: its command line, a start without a configuration, a damaged
// configuration, a start on the sample model with a screenshot: taken once the ribbon shows
// the document's state, and not taken when the model did not open; what a screenshot run loads,
// and Mesa's driver thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "CKoltaApp.h"
#include "CKoltaConfigOption.h"
#include "CMainFrame.h"
#include "CProcessEmluatorBar.h"
#include "CStringTable.h"
#include "KoltaConfig.pb.h"
#include "KoltaConfigPaths.h"
#include "KoltaPrompt.h"
#include "KoltaTestBytes.h"
#include "KoltaViewerIds.h"
#include "ShellFolders.h"
#include "support/LoopbackServer.h"
#include "support/ViewerTestSupport.h"

namespace fs = std::filesystem;
using namespace viewer_test;

namespace {

std::map<std::string, std::string> With(std::map<std::string, std::string> env,
                                        const std::map<std::string, std::string>& more) {
    // The test program's own platform choice is not the program's.
    env["QT_QPA_PLATFORM"] = "";
    for (const auto& [name, value] : more) env[name] = value;
    // Mesa's JIT leaves blocks at exit in code it has unmapped, where no suppression can name
    // it: the program's own leaks are checked by the tests that start it in their process.
    env["ASAN_OPTIONS"] = "detect_leaks=0:abort_on_error=1";
    return env;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

}  // namespace

TEST(KoltaCommandLine, ParsesModelAndAcceptsTheServerSwitches) {
    struct Case {
        QStringList args;
        bool ok;
        std::string model;
        bool embedding, automation, registerServer, unregisterServer, nonInteractive;
        std::string screenshot;
    } cases[] = {
        {{"Kolta"}, true, "", false, false, false, false, false, ""},
        {{"Kolta", "part.kaf"}, true, "part.kaf", false, false, false, false, false, ""},
        {{"Kolta", "/Embedding"}, true, "", true, false, false, false, false, ""},
        {{"Kolta", "-Automation", "a b.kaf"}, true, "a b.kaf", false, true, false, false, false, ""},
        {{"Kolta", "/Unregister"}, true, "", false, false, false, true, false, ""},
        {{"Kolta", "/UnregServer"}, true, "", false, false, false, true, false, ""},
        {{"Kolta", "--regserver"}, true, "", false, false, true, false, false, ""},
        {{"Kolta", "--non-interactive", "m.stl"}, true, "m.stl", false, false, false, false, true, ""},
        // A screenshot run asks nobody.
        {{"Kolta", "--screenshot", "s.png", "m.kaf"},
         true,
         "m.kaf",
         false,
         false,
         false,
         false,
         true,
         "s.png"},
        // A path that only looks like a switch stays a path.
        {{"Kolta", "/data/embedding.kaf"},
         true,
         "/data/embedding.kaf",
         false,
         false,
         false,
         false,
         false,
         ""},
        {{"Kolta", "a.kaf", "b.kaf"}, false, "", false, false, false, false, false, ""},
        {{"Kolta", "--no-such-switch"}, false, "", false, false, false, false, false, ""},
        {{"Kolta", "--screenshot"}, false, "", false, false, false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const KoltaCommandLine line = ParseKoltaCommandLine(c.args);
        EXPECT_EQ(line.ok, c.ok);
        if (!c.ok) {
            EXPECT_FALSE(line.error.empty());
            continue;
        }
        EXPECT_EQ(line.modelPath.string(), c.model);
        EXPECT_EQ(line.embedding, c.embedding);
        EXPECT_EQ(line.automation, c.automation);
        EXPECT_EQ(line.registerServer, c.registerServer);
        EXPECT_EQ(line.unregisterServer, c.unregisterServer);
        EXPECT_EQ(line.nonInteractive, c.nonInteractive);
        EXPECT_EQ(line.screenshot.string(), c.screenshot);
    }
}

// Without a configuration the program does not start: one message says why, and the
// status says so too.
TEST(KoltaStartup, NoConfigurationEndsWithOneMessageAndStatus) {
    TempHome home;
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
    } cases[] = {
        // The documents folder cannot be made, so there is no user folder.
        {"no documents folder", {{"XDG_DOCUMENTS_DIR", "/proc/kolta-no-documents"}}},
        {"documents folder under a file", {{"XDG_DOCUMENTS_DIR", "/dev/null/documents"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult run = RunProgram(KOLTA_PROGRAM, {"--non-interactive"},
                                         With(With(home.Env(), c.env), {{"QT_QPA_PLATFORM", "offscreen"}}));
        ASSERT_FALSE(run.timedOut);
        ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.err;
        EXPECT_EQ(run.status, CKoltaApp::kExitNoConfiguration) << run.err;
        EXPECT_EQ(Count(run.err, "Kolta cannot start"), 1u) << run.err;
        EXPECT_EQ(Count(run.err, "Please Generate Kolta Default Configuration First!"), 1u) << run.err;
        EXPECT_EQ(run.err.find("AddressSanitizer"), std::string::npos) << run.err;
    }
}

// The same in the process: no seed file to copy from and none in the user folder.
TEST(KoltaStartup, NoSeedFileEndsBeforeTheSceneLibraries) {
    OffscreenApp();
    TempHome home;
    ScopedEnv homeEnv("HOME", home.path().c_str());
    ScopedEnv docs("XDG_DOCUMENTS_DIR", nullptr);
    const fs::path seeds = home.path() / "no-seeds";
    fs::create_directories(seeds);
    kolta::config::SetTemplateFolder(seeds);
    std::vector<PromptRequest> prompts;
    {
        ScopedPromptHandler answer([&](const PromptRequest& r) {
            prompts.push_back(r);
            return IDOK;
        });
        CKoltaApp app;
        const int status = app.InitInstance({"Kolta"});
        EXPECT_EQ(status, CKoltaApp::kExitNoConfiguration);
        EXPECT_EQ(app.m_pConfig, nullptr);
        EXPECT_EQ(app.GetMainFrame(), nullptr);
        EXPECT_EQ(app.ExitInstance(status), status);
    }
    kolta::config::SetTemplateFolder({});
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_NE(prompts[0].text.find((home.path() / "Documents" / "QuorixSoft" / "Kolta").wstring()),
              std::wstring::npos);
    EXPECT_EQ(prompts[0].type & MB_ICONMASK, MB_ICONERROR);
}

TEST(KoltaStartup, BadCommandLineEndsWithStatus) {
    TempHome home;
    const RunResult run = RunProgram(KOLTA_PROGRAM, {"--non-interactive", "--no-such-switch"},
                                     With(home.Env(), {{"QT_QPA_PLATFORM", "offscreen"}}));
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.status, CKoltaApp::kExitBadCommandLine);
    EXPECT_NE(run.err.find("no-such-switch"), std::string::npos) << run.err;
}

// The usage is printed without a display and without any window: options, what opens, statuses.
TEST(KoltaStartup, HelpPrintsTheUsageWithoutADisplay) {
    TempHome home;
    for (const char* help : {"--help", "-h", "-?"}) {
        SCOPED_TRACE(help);
        const RunResult run = RunProgram(
            KOLTA_PROGRAM, {help, "model.kaf"},
            With(home.Env(), {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", "xcb"}}));
        ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.err;
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.rfind("usage: Kolta [options] [MODEL]", 0), 0u) << run.out;
        for (const char* part : {"--screenshot FILE", "--non-interactive", ".kaf", ".stl", "http://", "STEP",
                                 "Exit status: 0", "4 a screenshot run"})
            EXPECT_NE(run.out.find(part), std::string::npos) << part;
        EXPECT_TRUE(run.err.empty()) << run.err;
        // Nothing was started: no user folder was made.
        EXPECT_FALSE(fs::exists(home.UserFolder() / "KoltaConfig.cfg"));
    }
}

// A configuration that cannot be read (damaged, random bytes, empty) is kept aside and replaced
// by the shipped defaults: the ribbon keeps its Interference category, the user is told once,
// and the next start is a normal one.
namespace {

std::string RandomBytes() {
    std::string bytes = "\xff";
    std::uint32_t x = 88172645u;
    for (int i = 0; i < 400; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes.push_back(static_cast<char>(x & 0xff));
    }
    return bytes;
}

const struct {
    const char* what;
    std::string bytes;
} kUnreadableConfigurations[] = {
    {"damaged", "\xff\xff\xff\xff not a configuration"},
    {"random", RandomBytes()},
    {"empty", ""},
};

const char* kReplacedMessage = "The configuration file could not be read";

}  // namespace

TEST(KoltaStartup, AnUnreadableConfigurationIsReplacedByTheShippedDefaults) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    for (const auto& c : kUnreadableConfigurations) {
        SCOPED_TRACE(c.what);
        ViewerProcess process("unreadable_configuration");
        const fs::path file = process.home.UserFolder() / "KoltaConfig.cfg";
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << c.bytes;
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE("start " + std::to_string(start));
            process.prompts.clear();
            {
                CKoltaApp app;
                ASSERT_EQ(app.InitInstance({"Kolta"}), 0);
                QTabBar* tabs = app.GetMainFrame()->GetRibbonBar()->TabBar();
                QStringList names;
                for (int i = 0; i < tabs->count(); ++i) names << tabs->tabText(i);
                EXPECT_TRUE(names.contains(QStringLiteral("Interference"))) << names.join(", ").toStdString();
                app.GetMainFrame()->close();
                app.ExitInstance(0);
            }
            int told = 0;
            for (const PromptRequest& prompt : process.prompts)
                if (prompt.text.find(QString::fromLatin1(kReplacedMessage).toStdWString()) !=
                    std::wstring::npos)
                    ++told;
            EXPECT_EQ(told, start == 1 ? 1 : 0);
            // The file on disk reads back as the shipped defaults (and the language of this start).
            CKoltaConfigOption::KoltaConfig shipped;
            kolta::config::LoadShippedConfig(shipped);
            CKoltaConfigOption::KoltaConfig stored;
            std::ifstream in(file, std::ios::binary);
            ASSERT_TRUE(stored.ParseFromIstream(&in));
            std::int32_t language = -1;
            EXPECT_TRUE(stored.getUserConfigParamValue("strLanguage", language));
            shipped.setUserConfigParam("strLanguage", language);
            EXPECT_EQ(stored.SerializeAsString(), shipped.SerializeAsString());
            EXPECT_TRUE(stored.bcollision());
        }
        fs::path kept = file;
        kept += ".damaged";
        ASSERT_TRUE(fs::is_regular_file(kept));
        std::ifstream in(kept, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.bytes);
    }
}

// The same as a user starts the program: the message on standard error once, a whole file after.
TEST(KoltaStartup, DamagedConfigurationStartsOnDefaults) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    TempHome home;
    fs::create_directories(home.UserFolder());
    {
        std::ofstream cfg(home.UserFolder() / "KoltaConfig.cfg", std::ios::binary);
        cfg << "\xff\xff\xff\xff not a configuration";
    }
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        const fs::path shot = home.path() / "shot.png";
        fs::remove(shot);
        const RunResult run =
            RunProgram(KOLTA_PROGRAM, {"--screenshot", shot.string()}, With(home.Env(), {}));
        ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.err;
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Count(run.err, kReplacedMessage), start == 1 ? 1u : 0u) << run.err;
        EXPECT_TRUE(fs::exists(home.UserFolder() / "KoltaConfig.cfg.damaged"));
        EXPECT_TRUE(fs::exists(shot));
    }
}

// The program starts on the sample model and the screenshot shows the frame: the model
// drawn in the view on its background, the panes and the status bar.
// The process's work folder (converted, downloaded and unpacked models) goes when the viewer
// ends.
TEST(KoltaStartup, TheWorkFolderGoesWithTheViewer) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    fs::path work;
    {
        RunningViewer running("work_folder", {"Kolta"});
        ASSERT_EQ(running.status, 0);
        work = kolta::shell::GetTempWorkDir();
        ASSERT_TRUE(fs::is_directory(work));
        fs::create_directories(work / "KAF");
        std::ofstream(work / "KAF" / "unpacked.kaf") << "model";
    }
    EXPECT_FALSE(fs::exists(work));
}

// SIGTERM, SIGINT and SIGHUP end the running viewer as File > Exit does, without its question
// (nobody answers it here): status 0, and the work folder with the downloaded model is gone. So
// does one that comes while the start is still at the command-line model's failure message.
TEST(KoltaStartup, TerminationSignalsEndTheViewerAndRemoveItsWorkFolder) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    using namespace fetchertest;
    const FileServing sample{ReadText(viewer_test::SampleModel())};
    LoopbackServer server([&](const std::string& request, int) {
        if (request.find("/missing.kaf") != std::string::npos)
            return Reply{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"};
        return ServeFile(request, sample);
    });
    const struct {
        int signal;
        const char* model;
    } cases[] = {{SIGTERM, "bracket-assembly.kaf"},
                 {SIGINT, "bracket-assembly.kaf"},
                 {SIGHUP, "bracket-assembly.kaf"},
                 {SIGTERM, "missing.kaf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + " " + c.model);
        TempHome home;
        const fs::path temp = home.path() / "tmp";
        fs::create_directories(temp);
        const bool missing = std::string(c.model) == "missing.kaf";
        bool ready = false;
        const auto arrived = [&] {
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(temp, ec))
                if (entry.path().filename().string().rfind("KoltaWork-", 0) == 0 &&
                    (missing ? server.Requests().size() > 0 : fs::exists(entry.path() / c.model)))
                    return true;
            return false;
        };
        const int requestsBefore = server.RequestCount();
        const RunResult run = RunProgram(
            KOLTA_PROGRAM, {server.Url(std::string("/m/") + c.model)},
            With(home.Env(), {{"TMPDIR", temp.string()}}), 120, [&](pid_t child) {
                for (int i = 0; i < 1200 && !(ready = arrived() && server.RequestCount() > requestsBefore);
                     ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                // The window, or the message, a moment to come up; then the signal.
                std::this_thread::sleep_for(std::chrono::milliseconds(800));
                ::kill(child, c.signal);
            });
        EXPECT_TRUE(ready);
        ASSERT_FALSE(run.timedOut) << run.err;
        ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.err;
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find(std::string(strsignal(c.signal)) + ", ending"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("AddressSanitizer"), std::string::npos) << run.err;
        for (const auto& entry : fs::directory_iterator(temp))
            EXPECT_NE(entry.path().filename().string().rfind("KoltaWork-", 0), 0u) << entry.path();
    }
}

// The processes, zombies aside, whose command line holds text.
std::vector<pid_t> ProcessesNaming(const std::string& text) {
    std::vector<pid_t> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string line = koltatest::ReadProcFile((entry.path() / "cmdline").string());
        if (line.find(text) == std::string::npos) continue;
        const std::string status = koltatest::ReadProcFile((entry.path() / "stat").string());
        if (status.find(") Z") == std::string::npos) found.push_back(pid_t(std::stol(name)));
    }
    return found;
}

// SIGTERM while a STEP file converts: the conversion ends with its conversion process, and
// neither the converter's working folders nor the viewer's work folder stay behind.
TEST(KoltaStartup, ATerminationSignalDuringAConversionLeavesNoProcessNorFolder) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    const fs::path step = OcctSample({"step/linkrods.step"});
    if (step.empty()) GTEST_SKIP() << "no STEP sample of occt-misc";
    TempHome home;
    const fs::path temp = home.path() / "tmp";
    fs::create_directories(temp);
    bool seen = false;
    const RunResult run = RunProgram(
        KOLTA_PROGRAM, {step.string()}, With(home.Env(), {{"TMPDIR", temp.string()}}), 120, [&](pid_t child) {
            for (int i = 0; i < 6000 && !seen; ++i) {
                for (pid_t pid : ProcessesNaming(temp.string())) {
                    const std::string cmdline =
                        koltatest::ReadProcFile("/proc/" + std::to_string(pid) + "/cmdline");
                    const std::string program = cmdline.substr(0, cmdline.find('\0'));
                    seen = seen || fs::path(program).filename() == "kaTrelonWorker";
                }
                if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            ::kill(child, SIGTERM);
        });
    ASSERT_TRUE(seen) << run.err;
    ASSERT_FALSE(run.timedOut) << run.err;
    ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Terminated, ending"), std::string::npos) << run.err;
    EXPECT_TRUE(ProcessesNaming(temp.string()).empty());
    for (const auto& entry : fs::directory_iterator(temp)) {
        const std::string name = entry.path().filename().string();
        EXPECT_NE(name.rfind("KoltaWork-", 0), 0u) << entry.path();
        EXPECT_NE(name.rfind("kaTrelon-", 0), 0u) << entry.path();
    }
}

// The crash handler is there while the command-line model opens: a crash during its download
// leaves a report for the next start.
TEST(KoltaStartup, ACrashDuringTheFirstOpenIsReported) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    fetchertest::LoopbackServer server([](const std::string&, int) { return fetchertest::Reply{"", true}; });
    TempHome home;
    // A crashed viewer leaves its download's work folder behind: in the test's home.
    const fs::path temp = home.path() / "tmp";
    fs::create_directories(temp);
    const RunResult run =
        RunProgram(KOLTA_PROGRAM, {"--non-interactive", server.Url("/m/slow.kaf")},
                   With(home.Env(), {{"QT_QPA_PLATFORM", "offscreen"}, {"TMPDIR", temp.string()}}), 120,
                   [&](pid_t child) {
                       for (int i = 0; i < 1200 && server.RequestCount() == 0; ++i)
                           std::this_thread::sleep_for(std::chrono::milliseconds(50));
                       ::kill(child, SIGSEGV);
                   });
    ASSERT_FALSE(run.timedOut) << run.err;
    EXPECT_EQ(run.signal, SIGSEGV) << run.err;
    int reports = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(home.path() / "Documents" / "KoltaLog", ec))
        if (entry.path().filename().string().rfind("ERLOG_", 0) == 0) ++reports;
    EXPECT_EQ(reports, 1) << run.err;
}

TEST(KoltaStartup, SampleModelStartsAndScreenshotShowsTheFrame) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    TempHome home;
    const fs::path shot = fs::path(KOLTA_SHOT_DIR) / "kolta-start.png";
    fs::create_directories(shot.parent_path());
    fs::remove(shot);
    const RunResult run =
        RunProgram(KOLTA_PROGRAM, {"--screenshot", shot.string(), viewer_test::SampleModel().string()},
                   With(home.Env(), {}));
    ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.err;
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("screenshot written to"), std::string::npos) << run.out;
    QImage image(QString::fromStdString(shot.string()));
    ASSERT_FALSE(image.isNull());
    // Maximised: the window covers the screen.
    EXPECT_GE(image.width(), 1000);
    EXPECT_GE(image.height(), 700);
    // The 3-D view (right of the panes, between the ribbon and the status bar) shows the
    // configured background (white) in its corner and the model in its middle: a good share
    // of its pixels are the parts' colours.
    const QRect view(image.width() / 4, image.height() / 6, image.width() * 3 / 4 - 10,
                     image.height() * 2 / 3);
    // Its upper right, below the view tabs even when a window manager's title bar pushes the
    // window down.
    const QRgb corner = image.pixel(view.right() - 5, image.height() / 4);
    EXPECT_EQ(corner, qRgb(255, 255, 255));
    int model = 0, total = 0;
    for (int y = view.top(); y < view.bottom(); y += 4)
        for (int x = view.left(); x < view.right(); x += 4, ++total)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) ++model;
    // From the front the plate shows its edge: the parts cover less of the view than from above.
    EXPECT_GT(model, total / 20) << model << " of " << total;
    // The status bar along the bottom is the window colour, not the view's.
    const QRgb status = image.pixel(image.width() / 2, image.height() - 4);
    EXPECT_LT(qRed(status), 250);
}

// `Kolta "Kolta 模型/é.kaf"` under the C locale and UTF-8 ones: the model opens and is drawn, and
// the picture goes to a folder of such a name too.
TEST(KoltaStartup, AModelInAFolderNamedInChineseOpensUnderEveryLocale) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    for (const char* lang : {"C", "C.UTF-8", "en_US.UTF-8"}) {
        SCOPED_TRACE(lang);
        TempHome home;
        const fs::path folder = home.path() / "Kolta 模型";
        fs::create_directories(folder / "截图 ö");
        const fs::path model = folder / "é.kaf", shot = folder / "截图 ö" / "视图 ü.png";
        fs::copy_file(KOLTA_SAMPLES "/bracket-assembly.kaf", model);
        const RunResult run = RunProgram(KOLTA_PROGRAM, {"--screenshot", shot.string(), model.string()},
                                         With(home.Env(), {{"LANG", lang}, {"LC_ALL", ""}}));
        ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.err;
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("Cannot convert"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("could not be opened"), std::string::npos) << run.err;
        QImage image(QString::fromStdString(shot.string()));
        ASSERT_FALSE(image.isNull());
        // The model is drawn in the middle of the 3-D view, on the white background.
        const QRect view(image.width() / 4, image.height() / 6, image.width() * 3 / 4 - 10,
                         image.height() * 2 / 3);
        int drawn = 0, total = 0;
        for (int y = view.top(); y < view.bottom(); y += 4)
            for (int x = view.left(); x < view.right(); x += 4, ++total)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) ++drawn;
        EXPECT_GT(drawn, total / 20) << drawn << " of " << total;
        if (std::string(lang) == "C") {
            fs::create_directories(KOLTA_SHOT_DIR);
            fs::copy_file(shot, fs::path(KOLTA_SHOT_DIR) / "kolta-chinese-folder.png",
                          fs::copy_options::overwrite_existing);
        }
    }
}

// The program asks Mesa for its driver thread without Mesa's line about it on standard error; a
// setting of the user's own reaches Mesa, which says so as it always does.
TEST(KoltaStartup, MesasDriverThreadIsAskedForWithoutALineOnStandardError) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    TempHome home;
    const fs::path shot = home.path() / "shot.png";
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        bool mesaSays;
    } cases[] = {
        {"the program's own", {{"mesa_glthread", ""}, {"MESA_DEBUG", ""}}, false},
        {"the user's", {{"mesa_glthread", "false"}, {"MESA_DEBUG", ""}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult run =
            RunProgram(KOLTA_PROGRAM, {"--screenshot", shot.string()}, With(home.Env(), c.env));
        ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.err;
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("option mesa_glthread overridden by environment") != std::string::npos,
                  c.mesaSays)
            << run.err;
    }
}

// A screenshot run loads what its picture needs: no command plug-in, no FFmpeg library (the
// video module) and no Open CASCADE library (the track fit module), before main or after it.
TEST(KoltaStartup, AScreenshotRunLoadsNoPluginNorVideoNorGeometryLibrary) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    TempHome home;
    const fs::path shot = home.path() / "shot.png";
    const RunResult run =
        RunProgram(KOLTA_PROGRAM, {"--screenshot", shot.string(), viewer_test::SampleModel().string()},
                   With(home.Env(), {{"LD_DEBUG", "files"}}));
    ASSERT_TRUE(run.exited) << "ended by signal " << run.signal;
    ASSERT_EQ(run.status, 0);
    // The loader's lines name each object as it comes: "file=libCoin.so.80c [0];  needed by ...".
    EXPECT_NE(run.err.find("file=libCoin.so"), std::string::npos);
    for (const char* name :
         {"libMarkupCmds.so", "libAssemblyOps.so", "libSectionPlanes.so", "libClashCmds.so",
          "libUtilityCmds.so", "libAnimEngineVideo.so", "libavcodec", "libavformat", "libswscale",
          "libAssemblyOpsTrackFit.so", "libTKernel", "libTKGeomAlgo"})
        EXPECT_EQ(run.err.find(name), std::string::npos) << name;
}

// A real STL file on the command line: the picture, taken as soon as the first frame is on
// screen, shows the whole part drawn in the view and its row in the tree.
TEST(KoltaStartup, StlScreenshotShowsTheDrawnPartAndItsTreeRow) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    const fs::path stl = "/usr/share/opencascade/data/stl/bearing.stl";
    if (!fs::exists(stl)) GTEST_SKIP() << "needs " << stl << " (package occt-misc)";
    TempHome home;
    const fs::path shot = fs::path(KOLTA_SHOT_DIR) / "kolta-bearing.png";
    fs::create_directories(shot.parent_path());
    fs::remove(shot);
    const RunResult run =
        RunProgram(KOLTA_PROGRAM, {"--screenshot", shot.string(), stl.string()}, With(home.Env(), {}));
    ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.err;
    ASSERT_EQ(run.status, 0) << run.err;
    QImage image(QString::fromStdString(shot.string()));
    ASSERT_FALSE(image.isNull());
    const QRgb white = qRgb(255, 255, 255);
    // The view: the part's pixels in the middle, and their bounds well inside the view on every
    // side (a half-drawn frame or one at the wrong size would leave a side bare or cut off).
    const QRect view(image.width() / 4, image.height() / 6, image.width() * 3 / 4 - 10,
                     image.height() * 5 / 6 - 40);
    EXPECT_EQ(image.pixel(view.right() - 5, view.top() + 5), white);
    int model = 0, total = 0;
    QRect bounds;
    for (int y = view.top(); y < view.bottom(); y += 2)
        for (int x = view.left(); x < view.right(); x += 2, ++total)
            if (image.pixel(x, y) != white) {
                ++model;
                bounds |= QRect(x, y, 1, 1);
            }
    EXPECT_GT(model, total / 10) << model << " of " << total;
    EXPECT_GT(bounds.left(), view.left() + 20);
    EXPECT_LT(bounds.right(), view.right() - 20);
    EXPECT_GT(bounds.top(), view.top() + 5);
    EXPECT_LT(bounds.bottom(), view.bottom() - 5);
    // The part is lit: shades of its colour, not one flat tone.
    int light = 0, dark = 0;
    for (int y = bounds.top(); y <= bounds.bottom(); y += 3)
        for (int x = bounds.left(); x <= bounds.right(); x += 3) {
            const QRgb c = image.pixel(x, y);
            if (c == white) continue;
            if (qGray(c) > 180) ++light;
            if (qGray(c) < 120) ++dark;
        }
    EXPECT_GT(light, 50);
    EXPECT_GT(dark, 50);
    // The tree pane, left of the view, shows the file's row: dark text on its light ground.
    int text = 0;
    for (int y = image.height() / 7; y < image.height() / 5; ++y)
        for (int x = 30; x < image.width() / 6; ++x)
            if (qGray(image.pixel(x, y)) < 100) ++text;
    EXPECT_GT(text, 30);
}

// A model given on the command line is drawn in the middle of the view, on the background
// colour of the configuration, which fills the view's corners.
TEST(KoltaStartup, ModelInTheMiddleOnTheConfiguredBackground) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    TempHome home;
    fs::create_directories(home.UserFolder());
    {
        QUORIXSOFT::KOLTA::CONFIG::KoltaConfig config;
        auto* background = config.mutable_rgb_backgroudcolor();
        background->set_ir(40);
        background->set_ig(60);
        background->set_ib(90);
        std::string bytes;
        ASSERT_TRUE(config.SerializeToString(&bytes));
        std::ofstream(home.UserFolder() / "KoltaConfig.cfg", std::ios::binary) << bytes;
    }
    const fs::path shot = fs::path(KOLTA_SHOT_DIR) / "kolta-background.png";
    fs::create_directories(shot.parent_path());
    fs::remove(shot);
    const RunResult run =
        RunProgram(KOLTA_PROGRAM, {"--screenshot", shot.string(), viewer_test::SampleModel().string()},
                   With(home.Env(), {}));
    ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.err;
    ASSERT_EQ(run.status, 0) << run.err;
    QImage image(QString::fromStdString(shot.string()));
    ASSERT_FALSE(image.isNull());
    const QRgb background = qRgb(40, 60, 90);
    // The view's area: right of the panes, between the ribbon and the status bar.
    int top = image.height() / 3, bottom = image.height() / 3;
    const int column = image.width() - 20;
    while (top > 0 && image.pixel(column, top - 1) == background) --top;
    while (bottom < image.height() - 1 && image.pixel(column, bottom + 1) == background) ++bottom;
    int left = image.width() - 1;
    const int row = top + 10;
    while (left > 0 && image.pixel(left - 1, row) == background) --left;
    ASSERT_LT(left, image.width() / 2) << "the view is narrow or not on its background";
    ASSERT_GT(bottom - top, image.height() / 2);
    const int right = image.width() - 1;
    for (const QPoint& corner : {QPoint(left + 3, top + 3), QPoint(right - 3, top + 3),
                                 QPoint(left + 3, bottom - 3), QPoint(right - 3, bottom - 3)})
        EXPECT_EQ(image.pixel(corner), background) << corner.x() << "," << corner.y();
    // The model fills the middle of the view: most of a block around the centre is not background.
    const QPoint centre((left + right) / 2, (top + bottom) / 2);
    int model = 0, total = 0;
    for (int y = centre.y() - 30; y <= centre.y() + 30; y += 3)
        for (int x = centre.x() - 30; x <= centre.x() + 30; x += 3, ++total)
            if (image.pixel(x, y) != background) ++model;
    EXPECT_GT(model, total / 2) << model << " of " << total;
}

// Every start takes the desktop's language (LC_ALL, else LC_MESSAGES, else LANG; zh: Chinese,
// any other: English) into the configuration, over the one an earlier start stored.
TEST(KoltaStartup, EveryStartTakesTheDesktopLanguage) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    struct Case {
        std::map<std::string, std::string> locale;
        int stored;  // -1: no configuration yet
        int expected;
        const char* shot;
    } cases[] = {
        {{{"LANG", "en_US.UTF-8"}}, -1, 1, "kolta-first-start-en.png"},
        {{{"LANG", "zh_CN.UTF-8"}}, -1, 0, "kolta-first-start-zh.png"},
        {{{"LANG", "C"}}, -1, 1, nullptr},
        {{{"LANG", "en_US.UTF-8"}}, 0, 1, "kolta-english-after-chinese.png"},
        {{{"LANG", "zh_CN.UTF-8"}}, 1, 0, "kolta-chinese-after-english.png"},
        {{{"LANG", "en_US.UTF-8"}}, 1, 1, nullptr},
        {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", "zh_CN.UTF-8"}}, 1, 0, nullptr},
        {{{"LANG", "zh_CN.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}, 0, 1, nullptr},
    };
    for (const Case& c : cases) {
        std::string where;
        for (const auto& [name, value] : c.locale) where += name + "=" + value + " ";
        SCOPED_TRACE(where + std::to_string(c.stored));
        TempHome home;
        if (c.stored >= 0) {
            // A configuration of an earlier run with its language.
            ScopedEnv homeEnv("HOME", home.path().c_str());
            ScopedEnv docs("XDG_DOCUMENTS_DIR", nullptr);
            CKoltaConfigOption store;
            CKoltaConfigOption::KoltaConfig* config = store.ReadFromFile();
            ASSERT_NE(config, nullptr);
            config->setUserConfigParam("strLanguage", std::int32_t(c.stored));
            ASSERT_TRUE(store.WriteToConfigFile(config));
        }
        const fs::path shot = c.shot ? fs::path(KOLTA_SHOT_DIR) / c.shot : home.path() / "shot.png";
        fs::create_directories(shot.parent_path());
        const RunResult run =
            RunProgram(KOLTA_PROGRAM, {"--screenshot", shot.string(), viewer_test::SampleModel().string()},
                       With(home.Env(), c.locale));
        ASSERT_TRUE(run.exited) << run.err;
        ASSERT_EQ(run.status, 0) << run.err;
        ScopedEnv homeEnv("HOME", home.path().c_str());
        ScopedEnv docs("XDG_DOCUMENTS_DIR", nullptr);
        CKoltaConfigOption store;
        CKoltaConfigOption::KoltaConfig* config = store.ReadFromFile();
        ASSERT_NE(config, nullptr);
        std::int32_t language = -1;
        EXPECT_TRUE(config->getUserConfigParamValue("strLanguage", language));
        EXPECT_EQ(language, c.expected);
    }
}

// A screenshot run whose model did not open writes no picture of the empty window: it ends with
// its own status, the reason on standard error, so that a script can tell.
TEST(KoltaStartup, AModelThatDidNotOpenGivesNoScreenshotAndItsStatus) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    TempHome home;
    const fs::path damaged = home.path() / "damaged.kaf";
    std::ofstream(damaged, std::ios::binary) << "KAF not a model";
    fs::create_directories(home.path() / "folder.kaf");
    fetchertest::LoopbackServer server([](const std::string&, int) {
        return fetchertest::Reply{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"};
    });
    struct Case {
        const char* what;
        std::string model;
        const char* reason;  // the words of the open's message, repeated on its log line
    };
    const Case cases[] = {
        {"missing", (home.path() / "none.kaf").string(), "The file does not exist"},
        {"a folder", (home.path() / "folder.kaf").string(), "This is a folder, not a file"},
        {"damaged", damaged.string(), "Unknown KAF file"},
        {"download", server.Url("/models/missing.kaf"), nullptr},
    };
    const fs::path shot = home.path() / "shot.png";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult run =
            RunProgram(KOLTA_PROGRAM, {"--screenshot", shot.string(), "--non-interactive", c.model},
                       With(home.Env(), {}));
        ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.err;
        EXPECT_EQ(run.status, CKoltaApp::kExitOpenFailed) << run.err;
        EXPECT_FALSE(fs::exists(shot));
        EXPECT_EQ(run.out.find("screenshot written"), std::string::npos) << run.out;
        // The open's own message, then the run's.
        EXPECT_GE(Count(run.err, "Kolta: "), 2u) << run.err;
        EXPECT_EQ(Count(run.err, "no screenshot written"), 1u) << run.err;
        // Each line that reports the failure names the file; the open's log line its reason too.
        EXPECT_NE(run.err.find("no screenshot written, " + c.model + " was not opened"), std::string::npos)
            << run.err;
        if (c.reason) {
            EXPECT_NE(run.err.find("Kolta: the model " + c.model + " could not be opened: " + c.reason +
                                   " (status "),
                      std::string::npos)
                << run.err;
        }
    }
    EXPECT_GE(server.RequestCount(), 1);  // the download was tried
}

// The picture shows the ribbon as the document's state has it at that moment, not as the idle
// timer left it: with the timer stopped, a render mode chosen just before the run is on the
// render-mode button in the picture, and updating the ribbon again changes none of its pixels.
TEST(KoltaStartup, TheScreenshotShowsTheRibbonOfTheDocumentsState) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    const fs::path shot = fs::path(KOLTA_SHOT_DIR) / "kolta-settled-ribbon.png";
    fs::create_directories(shot.parent_path());
    fs::remove(shot);
    RunningViewer running("settled_ribbon", {"Kolta", "--screenshot", QString::fromStdString(shot.string()),
                                             viewer_test::SampleModel().c_str()});
    ASSERT_EQ(running.status, 0);
    CMainFrame* frame = running.frame();
    frame->GetIdleTimer()->stop();
    QToolButton* renderMode = frame->GetRenderModeButton();
    ASSERT_NE(renderMode, nullptr);
    const std::string before = renderMode->text().toStdString();
    ASSERT_TRUE(frame->OnCommand(kolta::viewer::ID_RENDER_WIREFRAME));
    ASSERT_EQ(renderMode->text().toStdString(), before);  // nothing has updated the ribbon yet
    ASSERT_EQ(running.app.Run(), 0);
    const QImage picture(QString::fromStdString(shot.string()));
    ASSERT_FALSE(picture.isNull());
    const std::string shown = renderMode->text().toStdString();
    EXPECT_NE(shown, before);

    frame->OnIdleUpdate();
    ProcessPendingEvents();
    EXPECT_EQ(renderMode->text().toStdString(), shown);
    const QRect window = frame->frameGeometry();
    const QImage again =
        frame->screen()->grabWindow(0, window.x(), window.y(), window.width(), window.height()).toImage();
    ASSERT_EQ(again.size(), picture.size());
    again.save(QString::fromStdString((shot.parent_path() / "kolta-settled-ribbon-again.png").string()));
    QWidget* ribbon = frame->GetRibbonBar();
    const QRect band(ribbon->mapTo(frame, QPoint(0, 0)) + (frame->geometry().topLeft() - window.topLeft()),
                     ribbon->size());
    ASSERT_GT(band.height(), 40);
    int differ = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            if (picture.pixel(x, y) != again.pixel(x, y)) ++differ;
    EXPECT_EQ(differ, 0);
}

// Two runs on one file give the same ribbon in their pictures.
TEST(KoltaStartup, TwoScreenshotsOfOneFileShowTheSameRibbon) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    QImage pictures[2];
    for (int i = 0; i < 2; ++i) {
        TempHome home;
        const fs::path shot =
            fs::path(KOLTA_SHOT_DIR) / ("kolta-ribbon-run" + std::to_string(i + 1) + ".png");
        fs::create_directories(shot.parent_path());
        fs::remove(shot);
        const RunResult run =
            RunProgram(KOLTA_PROGRAM, {"--screenshot", shot.string(), viewer_test::SampleModel().string()},
                       With(home.Env(), {}));
        ASSERT_TRUE(run.exited) << run.err;
        ASSERT_EQ(run.status, 0) << run.err;
        pictures[i] = QImage(QString::fromStdString(shot.string()));
        ASSERT_FALSE(pictures[i].isNull());
    }
    ASSERT_EQ(pictures[0].size(), pictures[1].size());
    // The ribbon's band across the top of the window.
    int differ = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < pictures[0].width(); ++x)
            if (pictures[0].pixel(x, y) != pictures[1].pixel(x, y)) ++differ;
    EXPECT_EQ(differ, 0);
}
