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

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ConsoleTask.h"
#include "EngineModule.h"
#include "KoltaConfigPaths.h"
#include "Mox_Platform.h"
#include "kaTrelonAPI.h"

namespace {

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
    const std::wstring taskPath = Mox_Platform::PathToWString(working.Path());
    int result = engine.execute(0, 0, taskPath.c_str(), ReportProgress);
    engine.close(0, 0);
    if (result == 0 && katrelon::IsViewerForm(args) && !model.Deliver(args[0], args[1]))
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
    if (!katrelon::IsKnownForm(args)) std::fputs(katrelon::kUsage, stderr);
    return Finish(Run(args));
}
