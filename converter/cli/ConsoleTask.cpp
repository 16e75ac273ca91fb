#include "ConsoleTask.h"

#include <stdlib.h>

#include <charconv>
#include <system_error>

#include "CKoltaConfigOption.h"
#include "KoltaConfigPaths.h"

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

bool PrepareTask(const std::vector<std::string>& args, ConvertConfig& task) {
    if (args.size() != 3 && args.size() != 6) return false;
    fs::path taskFile;
    if (args.size() == 6)
        taskFile = args[5];
    else
        kolta::config::ResolveConvertConfigPath(taskFile);
    if (taskFile.empty() || !kolta::config::ReadMessageFile(taskFile, task)) return false;

    task.set_strinputfilename(args[0]);
    task.set_stroutputfilename(args[1]);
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
