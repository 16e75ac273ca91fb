// The converter engine's entry points. Each conversion runs in the conversion process
// kaTrelonWorker beside this library (STEP and IGES to KAF on Open CASCADE), which reports
// its progress and result on a pipe; a file the CAD kernel fails on ends that process, never
// the caller.

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "CKoltaConfigOption.h"
#include "EngineTask.h"
#include "KoltaConfigPaths.h"
#include "Mox_Platform.h"
#include "kaTrelonAPI.h"

extern char** environ;

namespace fs = std::filesystem;
using QUORIXSOFT::KA::TASK::ConvertConfig;

namespace {

// The engine's state, shared with a closeAPI from another thread (a caller that is told to end
// while a conversion runs): the process of the running conversion, until it has ended.
std::mutex g_mutex;
bool g_started = false;
bool g_stopped = false;
pid_t g_worker = 0;

// The conversion process lies beside this library.
fs::path WorkerPath() {
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>(&initDtkAPI), &info) || !info.dli_fname) return fs::path();
    return fs::path(info.dli_fname).parent_path() / "kaTrelonWorker";
}

// What the conversion process reported and how it ended.
struct WorkerRun {
    bool reported = false;
    int result = kKaTrelonWorkerFailed;
    std::string ending;    // how it ended when it gave no result
    bool stopped = false;  // ended by closeAPI
};

bool Value(const std::string& line, const char* key, int& value) {
    const std::size_t n = std::char_traits<char>::length(key);
    if (line.compare(0, n, key) != 0) return false;
    const auto [end, ec] = std::from_chars(line.data() + n, line.data() + line.size(), value);
    return ec == std::errc() && end == line.data() + line.size();
}

// Reads the report lines until the process closes its end.
void ReadReports(int fd, const KaTrelonProgress& progress, WorkerRun& run) {
    std::string pending;
    char buffer[256];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buffer, std::size_t(n));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            int value = 0;
            if (Value(line, "per:", value) && progress) {
                progress(0, value, L"converting");
            } else if (Value(line, "ret:", value)) {
                run.reported = true;
                run.result = value;
            }
        }
    }
}

WorkerRun RunWorker(const fs::path& worker, const std::string& taskPath, const KaTrelonProgress& progress) {
    WorkerRun run;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        run.ending = "no pipe to the conversion process";
        return run;
    }
    const std::string program = worker.string();
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(taskPath.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Reports on descriptor 3; standard output is the caller's.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The caller may hold termination signals for a thread of its own: the conversion process
    // takes them as any process does.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, ending;
    sigemptyset(&none);
    sigemptyset(&ending);
    for (int number : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) sigaddset(&ending, number);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &ending);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    int spawned = ECANCELED;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_stopped)
            spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
        if (spawned == 0) g_worker = pid;
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned == 0) ReadReports(fds[0], progress, run);
    close(fds[0]);
    if (spawned != 0) {
        run.stopped = spawned == ECANCELED;
        run.ending =
            run.stopped ? "the conversion was stopped" : "the conversion process could not be started";
        return run;
    }
    // Awaited without reaping first, so that a closeAPI meanwhile never signals another
    // process of the same number.
    siginfo_t info{};
    while (waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_worker = 0;
        run.stopped = g_stopped;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (run.stopped)
        run.ending = "the conversion was stopped";
    else if (WIFSIGNALED(status))
        run.ending = "the conversion process ended by signal " + std::to_string(WTERMSIG(status));
    else if (!run.reported || WEXITSTATUS(status) != 0)
        run.ending = "the conversion process ended with status " + std::to_string(WEXITSTATUS(status));
    if (!run.ending.empty()) run.result = kKaTrelonWorkerFailed;
    return run;
}

}  // namespace

KATRELON_API std::uint64_t initDtkAPI() {
    const fs::path worker = WorkerPath();
    if (worker.empty() || access(worker.c_str(), X_OK) != 0) return 0;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_started = true;
    g_stopped = false;
    return 1;
}

KATRELON_API int executeEx(int, int, const wchar_t* taskFile, KaTrelonProgress progress) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_started) return kKaTrelonNotStarted;
    }
    const std::string taskPath = taskFile ? Mox_Platform::WStringToPath(taskFile).native() : std::string();
    ConvertConfig task;
    if (taskPath.empty() || !kolta::config::ReadMessageFile(taskPath, task) ||
        task.strinputfilename().empty())
        return kKaTrelonBadTask;
    katrelon::ConversionLog log(task);
    log.Line("converting " + task.strinputfilename());
    const WorkerRun run = RunWorker(WorkerPath(), taskPath, progress);
    if (!run.ending.empty()) log.Line(run.ending);
    // A stop says all there is to say: the kernel did not fail.
    if (!run.stopped)
        log.Line(std::string(katrelon::DescribeResult(run.result)) + " (" + std::to_string(run.result) + ")");
    return run.result;
}

KATRELON_API void closeAPI(int, int) {
    // A conversion still running is ended: executeEx then returns as for a failed one.
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_started && g_worker > 0) ::kill(g_worker, SIGTERM);
    if (g_started) g_stopped = true;
    g_started = false;
}
