// Runs one conversion through the converter engine:
//
//   kaTrelonApp INPUT OUTPUT_FOLDER LOG LINEAR_TOL ANGULAR_TOL TASK_FILE
//   kaTrelonApp INPUT OUTPUT_FOLDER LOG          (the converter's default task file)
//   kaTrelonApp INPUT OUTPUT_FOLDER TASK_FILE WINDOW   (the viewer's form: the model is
//                                        OUTPUT_FOLDER/<input's file name>.kaf)
//
// Prints "per:N" for each progress step and "ret:N" with the full result at the end.
// Exit status: 0 success, 3 the engine failed (its code on the "ret:" line), 254 the
// engine could not start (-2), 255 bad arguments or task file (-1).
//
// SIGTERM, SIGINT and SIGHUP end a running conversion and its conversion process; the program
// removes its working files and then ends by that signal.

#include <pthread.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleTask.h"
#include "EngineModule.h"
#include "KoltaConfigPaths.h"
#include "Mox_Platform.h"
#include "kaTrelonAPI.h"

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The signal that asked the program to end (0: none), and the engine's closeAPI once it is
// loaded: called from the signal thread, it ends the conversion that runs.
std::atomic<int> g_signal{0};
std::atomic<CloseAPIFn> g_close{nullptr};

sigset_t EndingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int number : kEndingSignals) sigaddset(&set, number);
    return set;
}

// The ending signals are held in every thread and taken by one of their own. The first ends the
// conversion, and the main thread cleans up as after any failed one; a second one ends the
// program at once.
void TakeEndingSignals() {
    const sigset_t set = EndingSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set] {
        for (;;) {
            int number = 0;
            if (sigwait(&set, &number) != 0) continue;
            int none = 0;
            if (!g_signal.compare_exchange_strong(none, number)) {
                std::signal(number, SIG_DFL);
                sigset_t one;
                sigemptyset(&one);
                sigaddset(&one, number);
                pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
                ::raise(number);
                continue;
            }
            std::fprintf(stderr, "kaTrelonApp: %s, ending\n", strsignal(number));
            std::fflush(stderr);
            if (CloseAPIFn close = g_close.load()) close(0, 0);
        }
    }).detach();
}

// After the working files are gone: the program ends by the signal it was given.
[[noreturn]] void EndBySignal(int number) {
    std::signal(number, SIG_DFL);
    const sigset_t set = EndingSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(number);
    std::_Exit(128 + number);
}

// The console's own failures; any other outcome is the engine's result.
enum class Outcome { Engine, BadArguments, EngineNotStarted };

struct Result {
    Outcome outcome;
    int engineResult = 0;
};

void ReportProgress(int kind, int value, const wchar_t*) {
    if (kind != 0 || value == -1 || value == 0) return;
    std::printf("per:%d\n", value);
    std::fflush(stdout);
}

// An exit status keeps eight bits, so a failing engine code could read as success: the
// full code is printed and the status says only which kind of failure it was.
int Finish(const Result& result) {
    int code = result.engineResult, status = result.engineResult == 0 ? 0 : 3;
    if (result.outcome == Outcome::BadArguments) {
        code = -1;
        status = 255;
    } else if (result.outcome == Outcome::EngineNotStarted) {
        code = -2;
        status = 254;
    }
    std::printf("ret:%d\n", code);
    std::fflush(stdout);
    return status;
}

// A failure of the console itself: on standard error and, in the forms that name a log, appended
// to that log, which the engine has not seen yet.
void ReportFailure(const std::vector<std::string>& args, const std::string& what) {
    std::fprintf(stderr, "kaTrelonApp: %s\n", what.c_str());
    std::fflush(stderr);
    if (args.size() != 3 && args.size() != 6) return;
    std::ofstream log(args[2], std::ios::app | std::ios::binary);
    if (log) log << "kaTrelonApp: " << what << "\n";
}

Result Run(const std::vector<std::string>& args) {
    QUORIXSOFT::KA::TASK::ConvertConfig task;
    std::string error;
    if (!katrelon::PrepareTask(args, task, &error)) {
        if (!error.empty()) ReportFailure(args, error);
        return {Outcome::BadArguments};
    }
    katrelon::ViewerModelFolder model;
    if (katrelon::IsViewerForm(args)) {
        if (!model.Make()) {
            ReportFailure(args, "no folder for the model can be made in the temporary folder");
            return {Outcome::BadArguments};
        }
        task.set_stroutputfilename(model.Path().string());
    }
    katrelon::WorkingTaskFile working;
    if (!working.Write(task, args[0])) {
        ReportFailure(args, "the working task file cannot be written in the temporary folder");
        return {Outcome::BadArguments};
    }

    katrelon::EngineModule engine;
    if (!katrelon::LoadEngine(katrelon::EngineLibraryPath(), engine)) return {Outcome::EngineNotStarted};
    if (engine.init() == 0) {
        engine.close(0, 0);
        return {Outcome::EngineNotStarted};
    }
    // From here a signal ends the conversion through the engine; one that came before starts none.
    g_close = engine.close;
    if (g_signal) {
        engine.close(0, 0);
        return {Outcome::Engine, kKaTrelonWorkerFailed};
    }
    const std::wstring taskPath = Mox_Platform::PathToWString(working.Path());
    int result = engine.execute(0, 0, taskPath.c_str(), ReportProgress);
    g_close = nullptr;
    engine.close(0, 0);
    if (result == 0 && !g_signal && katrelon::IsViewerForm(args) && !model.Deliver(args[0], args[1]))
        result = kKaTrelonWriteFailed;
    return {Outcome::Engine, result};
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        std::fputs(katrelon::kUsage, stdout);
        return 0;
    }
    TakeEndingSignals();
    if (!katrelon::IsKnownForm(args)) std::fputs(katrelon::kUsage, stderr);
    const Result result = Run(args);
    if (const int number = g_signal) EndBySignal(number);
    return Finish(result);
}
