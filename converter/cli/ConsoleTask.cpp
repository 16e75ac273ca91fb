#include "ConsoleTask.h"

#include <stdlib.h>

#include <charconv>
#include <fstream>
#include <system_error>

#include "CKoltaConfigOption.h"
#include "KoltaConfigPaths.h"
#include "Mox_FileCheck.h"
#include "Mox_SafeFile.h"

namespace fs = std::filesystem;
using QUORIXSOFT::KA::TASK::ConvertConfig;

namespace katrelon {

namespace {

// Locale-free; text that is not a number reads as 0.
double ParseNumber(const std::string& text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() ? value : 0;
}

// The input file's name without folder and extension; "task" when that leaves nothing
// usable as a file name.
std::string TaskStem(const std::string& inputPath) {
    const std::string stem = fs::path(inputPath).stem().string();
    if (stem.empty() || stem == "." || stem == "..") return "task";
    return stem;
}

}  // namespace

const char* const kUsage =
    "usage: kaTrelonApp INPUT OUTPUT_FOLDER LOG LINEAR ANGULAR TASK_FILE\n"
    "       kaTrelonApp INPUT OUTPUT_FOLDER LOG\n"
    "       kaTrelonApp INPUT OUTPUT_FOLDER TASK_FILE WINDOW\n"
    "Converts one STEP (.stp, .step) or IGES (.igs, .iges) file into a KAF model.\n"
    "  INPUT           the file to convert\n"
    "  OUTPUT_FOLDER   the folder the model is written to, as <input name>.kaf\n"
    "  LOG             the conversion log, appended to\n"
    "  LINEAR ANGULAR  numbers, read and not applied: the task file's tolerances hold\n"
    "  TASK_FILE       the conversion task (KAFConvertConfig.cfg); the three-argument form\n"
    "                  reads the default one: DefaultConfig in ~/.config/QuorixSoft/Trelonix.conf,\n"
    "                  else ~/Documents/QuorixSoft/Kolta/KAFConvertConfig.cfg\n"
    "  WINDOW          the viewer's window number: the model is written as\n"
    "                  <input file name>.kaf (gear.step.kaf) and the task's own log is kept\n"
    "Prints per:N while it converts and ret:N with the result. Exit status: 0 converted,\n"
    "3 the conversion failed (its code on the ret: line), 254 the engine could not start,\n"
    "255 bad arguments or an unreadable task file.\n";

bool IsViewerForm(const std::vector<std::string>& args) {
    return args.size() == 4;
}

bool IsKnownForm(const std::vector<std::string>& args) {
    return args.size() == 3 || args.size() == 4 || args.size() == 6;
}

std::string TaskFileProblem(const fs::path& taskFile) {
    std::error_code ec;
    const fs::file_status status = fs::status(taskFile, ec);
    if (!fs::exists(status))
        return ec && ec != std::errc::no_such_file_or_directory ? ec.message() : "no such file";
    if (fs::is_directory(status)) return "it is a folder";
    // Opened without waiting for a partner: a named pipe or a device is named, never waited on.
    std::string error;
    if (!Mox_FileCheck::IsRegularFile(taskFile.string(), error)) {
        const std::string prefix = taskFile.string() + ": ";
        if (error.compare(0, prefix.size(), prefix) == 0) error.erase(0, prefix.size());
        return error.compare(0, 3, "is ") == 0 ? "it " + error : error;
    }
    ConvertConfig task;
    if (!kolta::config::ReadMessageFile(taskFile, task))
        return "it is not a conversion task (damaged, too large or another kind of file)";
    return {};
}

bool PrepareTask(const std::vector<std::string>& args, ConvertConfig& task, std::string* error) {
    if (!IsKnownForm(args)) return false;
    fs::path taskFile;
    if (IsViewerForm(args)) {
        unsigned long long window = 0;
        const std::string& text = args[3];
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), window);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
            if (error) *error = "the window number \"" + text + "\" is not a decimal number";
            return false;
        }
        taskFile = args[2];
    } else if (args.size() == 6) {
        taskFile = args[5];
    } else {
        kolta::config::ResolveConvertConfigPath(taskFile);
    }
    if (taskFile.empty()) {
        if (error) *error = "no default task file is set and none was found";
        return false;
    }
    if (!kolta::config::ReadMessageFile(taskFile, task)) {
        if (error) {
            const std::string why = TaskFileProblem(taskFile);
            *error = "the task file \"" + taskFile.string() + "\" cannot be read: " +
                     (why.empty() ? std::string("it changed while it was read") : why);
        }
        return false;
    }

    task.set_strinputfilename(args[0]);
    task.set_stroutputfilename(args[1]);
    if (IsViewerForm(args)) return true;
    task.set_strlogfullpath(args[2]);
    if (args.size() == 6) {
        // The tolerances of the command line are read but the task's own stay in force.
        (void)ParseNumber(args[3]);
        (void)ParseNumber(args[4]);
        if (task.lodtolsetting_size() == 0) task.add_lodtolsetting();
        task.mutable_lodtolsetting(0)->mutable_generaltolcfg()->mutable_tol_entity();
    }
    return true;
}

ViewerModelFolder::~ViewerModelFolder() {
    std::error_code ec;
    if (!m_folder.empty()) fs::remove_all(m_folder, ec);
}

bool ViewerModelFolder::Make() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "kaTrelon-model-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) return false;
    m_folder = pattern;
    return true;
}

bool ViewerModelFolder::Deliver(const std::string& inputPath, const std::string& outputFolder) const {
    const fs::path input(inputPath);
    const fs::path model = m_folder / (input.stem().string() + ".kaf");
    const fs::path target = fs::path(outputFolder) / (input.filename().string() + ".kaf");
    std::error_code ec;
    if (!fs::is_regular_file(model, ec)) return false;
    fs::rename(model, target, ec);
    if (!ec) return true;
    // Another file system: copied whole under a private name, then renamed into place.
    Mox_SafeFile out;
    std::ifstream in(model, std::ios::binary);
    if (!in || !out.Open(target.string())) return false;
    char buffer[1 << 16];
    while (in) {
        in.read(buffer, sizeof buffer);
        if (in.gcount() > 0 && !out.Write(buffer, std::size_t(in.gcount()))) return false;
    }
    return in.eof() && out.Commit();
}

WorkingTaskFile::~WorkingTaskFile() {
    std::error_code ec;
    if (!m_folder.empty()) fs::remove_all(m_folder, ec);
}

bool WorkingTaskFile::Write(const ConvertConfig& task, const std::string& inputPath) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "kaTrelon-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) return false;
    m_folder = pattern;
    m_file = m_folder / (TaskStem(inputPath) + ".cfg");
    return kolta::config::WriteMessageFile(m_file, task);
}

}  // namespace katrelon
