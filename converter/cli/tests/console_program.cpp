// The console program run as a process against the fake engine: exit statuses, the
// printed lines, and the task the engine is handed.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CKoltaConfigOption.h"
#include "KAFconvert.pb.h"
#include "KoltaTestBytes.h"

namespace fs = std::filesystem;
using QUORIXSOFT::KA::TASK::ConvertConfig;

extern char** environ;

namespace {

struct ConsoleRun {
    int status = -1;             // the exit status, or 128 and the signal that ended it
    bool timedOut = false;       // killed after the guard's time: it hung
    std::string output, errors;  // standard output and standard error
};

// How long a run may take before it is taken for a hang and killed.
constexpr int kHangGuardSeconds = 300;

// Runs the console with the arguments and, on top of this process's environment, the
// given variables; the engine is the fake one unless KATRELON_ENGINE is among them. during, when
// given, runs on a thread of its own with the console's process id while it runs.
ConsoleRun RunConsole(const std::vector<std::string>& args, std::vector<std::string> env,
                      const std::function<void(pid_t)>& during = {}) {
    std::vector<std::string> argvText{KATRELON_APP};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    bool engineSet = false;
    for (const std::string& e : env) engineSet = engineSet || e.rfind("KATRELON_ENGINE=", 0) == 0;
    if (!engineSet) env.push_back(std::string("KATRELON_ENGINE=") + FAKE_ENGINE);
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool overridden = false;
        for (const std::string& mine : env) overridden = overridden || mine.rfind(name + "=", 0) == 0;
        if (!overridden && name.rfind("FAKE_ENGINE_", 0) != 0) env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    ConsoleRun run;
    // Standard error goes to a file, so that neither pipe can fill while the other is read.
    const fs::path errors = fs::temp_directory_path() / ("console-errors-" + std::to_string(getpid()));
    int out[2];
    if (pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::thread helper;
    if (spawned == 0 && during) helper = std::thread(during, pid);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kHangGuardSeconds);
    char buffer[512];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{out[0], POLLIN, 0};
        const int ready = left.count() > 0 ? poll(&readable, 1, int(left.count())) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            run.timedOut = true;
            if (spawned == 0) kill(pid, SIGKILL);
            break;
        }
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        run.output.append(buffer, std::size_t(n));
    }
    close(out[0]);
    if (helper.joinable()) helper.join();
    if (spawned != 0) return run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream err(errors, std::ios::binary);
    run.errors.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    std::error_code ec;
    fs::remove(errors, ec);
    return run;
}

std::string ReadText(const fs::path& path) {
    const koltatest::Bytes bytes = koltatest::ReadFile(path.string());
    return std::string(bytes.begin(), bytes.end());
}

// A folder with a task file, an output folder, a private temporary folder and the
// fake engine's record.
struct Workspace {
    koltatest::TempFolder folder;
    fs::path task, output, temp, record;
    Workspace() {
        task = folder.path() / "task.cfg";
        output = folder.path() / "out";
        temp = folder.path() / "tmp";
        record = folder.path() / "record";
        for (const fs::path& f : {output, temp, record}) fs::create_directories(f);
        ConvertConfig config;
        config.set_imaxlodlevel(2);
        EXPECT_TRUE(kolta::config::WriteMessageFile(task, config));
    }
    std::vector<std::string> Env(std::vector<std::string> more = {}) const {
        for (const std::string& preset :
             {"TMPDIR=" + temp.string(), "FAKE_ENGINE_RECORD=" + record.string()}) {
            const std::string name = preset.substr(0, preset.find('=') + 1);
            bool given = false;
            for (const std::string& m : more) given = given || m.rfind(name, 0) == 0;
            if (!given) more.push_back(preset);
        }
        return more;
    }
    std::vector<std::string> Args(const std::string& input = "/parts/gear.prt") const {
        return {input, output.string(), (folder.path() / "run.log").string(), "0.1", "15", task.string()};
    }
    std::string Calls() const { return ReadText(record / "calls"); }
    ConvertConfig EngineTask() const {
        ConvertConfig config;
        EXPECT_TRUE(kolta::config::ReadMessageFile(record / "task.cfg", config));
        return config;
    }
};

TEST(ConsoleProgram, WrongArgumentCountsExitBeforeAnythingIsRead) {
    Workspace s;
    const std::vector<std::vector<std::string>> cases = {{},
                                                         {"a"},
                                                         {"a", "b"},
                                                         {"a", "b", "c", "d"},
                                                         {"a", "b", "c", "d", "e"},
                                                         {"a", "b", "c", "d", "e", "f", "g"}};
    for (const auto& args : cases) {
        const ConsoleRun run = RunConsole(args, s.Env());
        EXPECT_EQ(run.status, 255) << args.size() << " arguments";
        EXPECT_EQ(run.output, "ret:-1\n") << args.size() << " arguments";
    }
    EXPECT_FALSE(fs::exists(s.record / "calls"));
}

// A wrong count says how the program is called on standard error, and -h or --help on
// standard output with status 0; a known form prints no usage.
TEST(ConsoleProgram, UsageAfterAWrongCountAndOnHelp) {
    Workspace s;
    struct {
        std::vector<std::string> args;
        int status;
        bool usageOut, usageErr;
    } cases[] = {
        {{}, 255, false, true},       {{"a", "b"}, 255, false, true},  {{"-h"}, 0, true, false},
        {{"--help"}, 0, true, false}, {{"-h", "b"}, 255, false, true}, {s.Args(), 0, false, false},
    };
    for (const auto& c : cases) {
        const ConsoleRun run = RunConsole(c.args, s.Env());
        const std::string what = c.args.empty() ? "no arguments" : c.args[0];
        EXPECT_EQ(run.status, c.status) << what;
        EXPECT_EQ(run.output.rfind("usage: kaTrelonApp INPUT OUTPUT_FOLDER", 0) == 0, c.usageOut) << what;
        EXPECT_EQ(run.errors.rfind("usage: kaTrelonApp INPUT OUTPUT_FOLDER", 0) == 0, c.usageErr) << what;
        if (c.usageErr) {
            EXPECT_NE(run.errors.find("255 bad arguments"), std::string::npos) << what;
        }
        // Nothing but the usage: no conversion was tried.
        if (c.usageOut) {
            EXPECT_EQ(run.output.find("\nret:-"), std::string::npos) << what;
            EXPECT_EQ(run.output.back(), '\n') << what;
        }
    }
}

TEST(ConsoleProgram, UnreadableTaskFilesExitWithMinusOne) {
    Workspace s;
    ConvertConfig config;
    config.set_strinputfilename("/parts/gear.prt");
    std::string bytes;
    config.SerializeToString(&bytes);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"trailing partial field", bytes + std::string("\x12\x05gea", 5)},
        {"truncated string", bytes.substr(0, bytes.size() - 3)},
        {"garbage", std::string("\xff\xff\xff\xff", 4)},
    };
    const fs::path log = s.folder.path() / "run.log";
    // Standard error and the log name the task file and why it was refused.
    auto expectReason = [&](const ConsoleRun& run, const fs::path& task, const std::string& why,
                            const std::string& name) {
        EXPECT_FALSE(run.timedOut) << name;
        EXPECT_EQ(run.status, 255) << name;
        EXPECT_EQ(run.output, "ret:-1\n") << name;
        const std::string line =
            "kaTrelonApp: the task file \"" + task.string() + "\" cannot be read: " + why + "\n";
        EXPECT_EQ(run.errors, line) << name;
        const std::string logged = ReadText(log);
        EXPECT_GE(logged.size(), line.size()) << name;
        if (logged.size() >= line.size()) {
            EXPECT_EQ(logged.substr(logged.size() - line.size()), line) << name;
        }
    };
    const std::string notATask = "it is not a conversion task (damaged, too large or another kind of file)";
    for (const Case& c : cases) {
        std::ofstream(s.task, std::ios::binary | std::ios::trunc) << c.bytes;
        expectReason(RunConsole(s.Args(), s.Env()), s.task, notATask, c.name);
    }
    fs::remove(s.task);
    expectReason(RunConsole(s.Args(), s.Env()), s.task, "no such file", "missing task file");
    fs::create_directories(s.task);
    expectReason(RunConsole(s.Args(), s.Env()), s.task, "it is a folder", "a folder");
    fs::remove(s.task);
    // Without read permission (root reads it all the same).
    ASSERT_TRUE(kolta::config::WriteMessageFile(s.task, config));
    fs::permissions(s.task, fs::perms::none);
    if (!std::ifstream(s.task))
        expectReason(RunConsole(s.Args(), s.Env()), s.task, "Permission denied", "no permission");
    fs::permissions(s.task, fs::perms::owner_read | fs::perms::owner_write);
    // A named pipe or a device is named, never waited on.
    fs::remove(s.task);
    const fs::path fifo = s.folder.path() / "task.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* name;
        fs::path task;
        const char* why;
    } special[] = {
        {"named pipe", fifo, "it is a named pipe (FIFO), not a regular file"},
        {"device", "/dev/null", "it is a device, not a regular file"},
    };
    for (const auto& c : special) {
        std::vector<std::string> args = s.Args();
        args[5] = c.task.string();
        expectReason(RunConsole(args, s.Env()), c.task, c.why, c.name);
        const ConsoleRun viewer =
            RunConsole({"/parts/gear.prt", s.output.string(), c.task.string(), "7"}, s.Env());
        EXPECT_FALSE(viewer.timedOut) << c.name;
        EXPECT_EQ(viewer.status, 255) << c.name;
        EXPECT_NE(viewer.errors.find(c.task.string() + "\" cannot be read: " + c.why), std::string::npos)
            << viewer.errors;
    }
    struct stat info {};
    EXPECT_TRUE(::stat(fifo.c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
    // The viewer's form has no log: standard error alone.
    const ConsoleRun viewer =
        RunConsole({"/parts/gear.prt", s.output.string(), s.task.string(), "7"}, s.Env());
    EXPECT_EQ(viewer.status, 255);
    EXPECT_NE(viewer.errors.find(s.task.string() + "\" cannot be read: no such file"), std::string::npos);
    EXPECT_FALSE(fs::exists(s.task));
    EXPECT_FALSE(fs::exists(s.record / "calls"));
}

TEST(ConsoleProgram, PrintsOnlyPercentagesOfKindZero) {
    Workspace s;
    const ConsoleRun run =
        RunConsole(s.Args(), s.Env({"FAKE_ENGINE_PROGRESS=0:0,0:-1,1:45,0:45,2:7,0:100,3:0"}));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "per:45\nper:100\nret:0\n");
    EXPECT_EQ(s.Calls(), "initDtkAPI\nexecuteEx 0 0\ncloseAPI 0 0\n");
}

TEST(ConsoleProgram, EngineResultsAreMappedAndPrintedInFull) {
    struct Case {
        int result, status;
    } cases[] = {{0, 0}, {1, 3}, {-1, 3}, {-2013, 3}, {256, 3}, {-256, 3}, {2147483647, 3}};
    Workspace s;
    for (const Case& c : cases) {
        const ConsoleRun run =
            RunConsole(s.Args(), s.Env({"FAKE_ENGINE_RESULT=" + std::to_string(c.result)}));
        EXPECT_EQ(run.status, c.status) << c.result;
        EXPECT_EQ(run.output, "ret:" + std::to_string(c.result) + "\n");
    }
}

TEST(ConsoleProgram, EngineThatCannotStartExitsWithMinusTwo) {
    Workspace s;
    ConsoleRun run = RunConsole(s.Args(), s.Env({"FAKE_ENGINE_INIT=0"}));
    EXPECT_EQ(run.status, 254);
    EXPECT_EQ(run.output, "ret:-2\n");
    EXPECT_EQ(s.Calls(), "initDtkAPI\ncloseAPI 0 0\n");
    EXPECT_TRUE(fs::is_empty(s.temp)) << "the working task file is removed on this exit too";

    run = RunConsole(s.Args(), s.Env({"KATRELON_ENGINE=" + (s.folder.path() / "libNone.so").string()}));
    EXPECT_EQ(run.status, 254);
    EXPECT_EQ(run.output, "ret:-2\n");
}

TEST(ConsoleProgram, EngineGetsAPrivateTaskWithTheCommandLinePaths) {
    Workspace s;
    // A user's file where the old working file went stays whole.
    std::ofstream(s.output / "齿轮.cfg") << "mine";
    const std::string input = "/parts/齿轮.prt";
    const ConsoleRun run = RunConsole(s.Args(input), s.Env());
    ASSERT_EQ(run.status, 0);

    const fs::path given = ReadText(s.record / "task-path");
    EXPECT_EQ(given.filename().string(), "齿轮.cfg");
    EXPECT_EQ(given.parent_path().parent_path(), s.temp);
    EXPECT_FALSE(fs::exists(given.parent_path())) << "the private folder goes after the run";
    EXPECT_TRUE(fs::is_empty(s.temp));
    EXPECT_EQ(ReadText(s.output / "齿轮.cfg"), "mine");

    const ConvertConfig task = s.EngineTask();
    EXPECT_EQ(task.strinputfilename(), input);
    EXPECT_EQ(task.stroutputfilename(), s.output.string());
    EXPECT_EQ(task.strlogfullpath(), (s.folder.path() / "run.log").string());
    EXPECT_EQ(task.imaxlodlevel(), 2) << "the rest of the task is handed on";
}

// The viewer's form: input, output folder, task file, window number. The engine writes into a
// private folder; a success without a model there is a write failure.
TEST(ConsoleProgram, ViewerFormKeepsTheTaskLogAndNeedsAModel) {
    Workspace s;
    ConvertConfig config;
    config.set_strlogfullpath("/logs/kept.log");
    ASSERT_TRUE(kolta::config::WriteMessageFile(s.task, config));
    const ConsoleRun run =
        RunConsole({"/parts/pump.step", s.output.string(), s.task.string(), "4711"}, s.Env());
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.output, "ret:-2013\n");
    const ConvertConfig task = s.EngineTask();
    EXPECT_EQ(task.strinputfilename(), "/parts/pump.step");
    EXPECT_EQ(fs::path(task.stroutputfilename()).parent_path(), s.temp);
    EXPECT_EQ(task.strlogfullpath(), "/logs/kept.log");
    EXPECT_TRUE(fs::is_empty(s.temp));
    EXPECT_TRUE(fs::is_empty(s.output));
    // The window must be a number.
    for (const char* window : {"", "x", "12x", "-1"}) {
        const ConsoleRun bad =
            RunConsole({"/parts/pump.step", s.output.string(), s.task.string(), window}, s.Env());
        EXPECT_EQ(bad.status, 255) << '"' << window << '"';
    }
}

TEST(ConsoleProgram, EmptyArgumentsStoreEmptyTexts) {
    Workspace s;
    ASSERT_EQ(RunConsole({"", "", "", "x", "y", s.task.string()}, s.Env()).status, 0);
    const ConvertConfig task = s.EngineTask();
    EXPECT_TRUE(task.has_strinputfilename() && task.strinputfilename().empty());
    EXPECT_TRUE(task.has_stroutputfilename() && task.stroutputfilename().empty());
    EXPECT_TRUE(task.has_strlogfullpath() && task.strlogfullpath().empty());
    EXPECT_EQ(fs::path(ReadText(s.record / "task-path")).filename(), "task.cfg");
}

TEST(ConsoleProgram, LevelZeroEntityToleranceIsKeptOrMade) {
    Workspace s;
    ConvertConfig config;
    auto* entity = config.add_lodtolsetting()->mutable_generaltolcfg()->mutable_tol_entity();
    entity->set_dlinertol(2.5);
    entity->set_dangletol(12);
    config.add_lodtolsetting()->mutable_generaltolcfg()->mutable_tol_entity()->set_dlinertol(9);
    ASSERT_TRUE(kolta::config::WriteMessageFile(s.task, config));
    ASSERT_EQ(RunConsole(s.Args(), s.Env()).status, 0);
    ConvertConfig task = s.EngineTask();
    ASSERT_EQ(task.lodtolsetting_size(), 2);
    EXPECT_EQ(task.lodtolsetting(0).generaltolcfg().tol_entity().dlinertol(), 2.5);
    EXPECT_EQ(task.lodtolsetting(0).generaltolcfg().tol_entity().dangletol(), 12);
    EXPECT_EQ(task.lodtolsetting(1).generaltolcfg().tol_entity().dlinertol(), 9);

    // A task without tolerance settings gets the first one made, not an out-of-range access.
    ASSERT_TRUE(kolta::config::WriteMessageFile(s.task, ConvertConfig()));
    ASSERT_EQ(RunConsole(s.Args(), s.Env()).status, 0);
    task = s.EngineTask();
    ASSERT_EQ(task.lodtolsetting_size(), 1);
    EXPECT_TRUE(task.lodtolsetting(0).generaltolcfg().has_tol_entity());
}

TEST(ConsoleProgram, ThreeArgumentsReadTheDefaultTaskFile) {
    Workspace s;
    ConvertConfig config;
    config.set_imaxlodlevel(1);
    const fs::path defaultTask = s.folder.path() / "default.cfg";
    ASSERT_TRUE(kolta::config::WriteMessageFile(defaultTask, config));
    const fs::path settings = s.folder.path() / "config" / "QuorixSoft";
    fs::create_directories(settings);
    std::ofstream(settings / "Trelonix.conf") << "[General]\nDefaultConfig=" << defaultTask.string() << "\n";
    const ConsoleRun run = RunConsole({"/parts/gear.prt", s.output.string(), ""},
                                      s.Env({"HOME=" + s.folder.path().string(),
                                             "XDG_CONFIG_HOME=" + (s.folder.path() / "config").string()}));
    ASSERT_EQ(run.status, 0);
    const ConvertConfig task = s.EngineTask();
    EXPECT_EQ(task.imaxlodlevel(), 1);
    EXPECT_EQ(task.strinputfilename(), "/parts/gear.prt");
    EXPECT_EQ(task.lodtolsetting_size(), 0) << "the short form leaves the tolerances alone";
}

TEST(ConsoleProgram, UnwritableWorkingFolderExitsBeforeTheEngine) {
    Workspace s;
    const ConsoleRun run = RunConsole(s.Args(), s.Env({"TMPDIR=" + (s.folder.path() / "missing").string()}));
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.output, "ret:-1\n");
    EXPECT_EQ(run.errors, "kaTrelonApp: the working task file cannot be written in the temporary folder\n");
    EXPECT_FALSE(fs::exists(s.record / "calls"));
}

#ifdef REAL_ENGINE
// The real engine, found beside the program, on a sample of Open CASCADE's data (package
// occt-misc): only the console's own lines reach standard output.
TEST(ConsoleProgram, RealEngineConvertsASampleStepFile) {
    const fs::path sample = "/usr/share/opencascade/data/step/screw.step";
    if (!fs::exists(sample)) GTEST_SKIP() << "occt-misc is not installed";
    ASSERT_EQ(fs::path(REAL_ENGINE).parent_path(), fs::path(KATRELON_APP).parent_path());
    Workspace s;
    const ConsoleRun run = RunConsole(s.Args(sample.string()), s.Env({"KATRELON_ENGINE="}));
    EXPECT_EQ(run.status, 0) << run.output;
    std::istringstream lines(run.output);
    std::string line, last;
    while (std::getline(lines, line)) {
        EXPECT_TRUE(line.rfind("per:", 0) == 0 || line == "ret:0") << line;
        last = line;
    }
    EXPECT_EQ(last, "ret:0");
    EXPECT_NE(run.output.find("per:100\n"), std::string::npos);
    EXPECT_GT(fs::file_size(s.output / "screw.kaf"), 1000u);
    EXPECT_TRUE(fs::is_empty(s.temp));
}

TEST(ConsoleProgram, RealEngineInTheViewerFormNamesTheModelAfterTheWholeFileName) {
    const fs::path sample = "/usr/share/opencascade/data/step/screw.step";
    if (!fs::exists(sample)) GTEST_SKIP() << "occt-misc is not installed";
    Workspace s;
    const ConsoleRun run =
        RunConsole({sample.string(), s.output.string(), s.task.string(), "0"}, s.Env({"KATRELON_ENGINE="}));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_GT(fs::file_size(s.output / "screw.step.kaf"), 1000u);
    EXPECT_FALSE(fs::exists(s.output / "screw.kaf"));
    EXPECT_TRUE(fs::is_empty(s.temp));
}

TEST(ConsoleProgram, RealEngineSurvivesAFileTheKernelCrashesOn) {
    Workspace s;
    const ConsoleRun run =
        RunConsole(s.Args(std::string(ENGINE_FIXTURES) + "/kernel-crash.step"), s.Env({"KATRELON_ENGINE="}));
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.output.substr(run.output.rfind("ret:")), "ret:-2007\n");
    EXPECT_TRUE(fs::is_empty(s.temp));
}

// The processes, zombies aside, whose command line holds text.
std::vector<pid_t> ProcessesNaming(const std::string& text) {
    std::vector<pid_t> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream cmdline(entry.path() / "cmdline", std::ios::binary);
        const std::string line((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
        if (line.find(text) == std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        const std::string status((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        if (status.find(") Z") == std::string::npos) found.push_back(pid_t(std::stol(name)));
    }
    return found;
}

// A signal to the console while its conversion process works: the conversion ends, the process
// with it, the working files go, and the console ends by that signal. Killed outright, it takes
// its conversion process with it all the same.
TEST(ConsoleProgram, RealEngineEndsItsConversionOnASignalAndCleansUp) {
    const fs::path sample = "/usr/share/opencascade/data/step/linkrods.step";
    if (!fs::exists(sample)) GTEST_SKIP() << "occt-misc is not installed";
    const struct {
        int signal;
        bool viewerForm;
    } cases[] = {{SIGTERM, true}, {SIGINT, false}, {SIGHUP, false}, {SIGKILL, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(strsignal(c.signal));
        Workspace s;
        // The conversion process's task file lies in the private temporary folder.
        const std::string worker = s.temp.string() + "/kaTrelon-";
        const std::vector<std::string> args =
            c.viewerForm ? std::vector<std::string>{sample.string(), s.output.string(), s.task.string(), "0"}
                         : s.Args(sample.string());
        bool seen = false;
        const ConsoleRun run = RunConsole(args, s.Env({"KATRELON_ENGINE="}), [&](pid_t console) {
            for (int i = 0; i < 12000 && !(seen = !ProcessesNaming(worker).empty()); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            kill(console, c.signal);
        });
        ASSERT_TRUE(seen);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, 128 + c.signal) << run.output << run.errors;
        // Killed outright, the console is not waited for by its conversion process: it follows.
        for (int i = 0; i < 1000 && !ProcessesNaming(worker).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(ProcessesNaming(worker).empty());
        if (c.signal == SIGKILL) continue;
        EXPECT_NE(run.errors.find(std::string("kaTrelonApp: ") + strsignal(c.signal) + ", ending"),
                  std::string::npos)
            << run.errors;
        EXPECT_TRUE(fs::is_empty(s.temp));
        EXPECT_TRUE(fs::is_empty(s.output));
        if (!c.viewerForm) {
            // Said as a stop, not as a failure of the kernel.
            const std::string log = ReadText(s.folder.path() / "run.log");
            EXPECT_NE(log.find("the conversion was stopped"), std::string::npos) << log;
            EXPECT_EQ(log.find("kernel"), std::string::npos) << log;
        }
    }
}

TEST(ConsoleProgram, RealEngineWithoutItsConversionProcessCannotStart) {
    Workspace s;
    const fs::path alone = s.folder.path() / "libkaTrelon.so";
    fs::copy_file(REAL_ENGINE, alone);
    const ConsoleRun run = RunConsole(s.Args(), s.Env({"KATRELON_ENGINE=" + alone.string()}));
    EXPECT_EQ(run.status, 254);
    EXPECT_EQ(run.output, "ret:-2\n");
}
#endif

}  // namespace
