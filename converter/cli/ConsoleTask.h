#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "KAFconvert.pb.h"

// The console's side of a conversion: the task read from the command line's task file with
// the command line's paths written into it, and the private file handed to the engine.
namespace katrelon {

// The arguments after the program name: input, output folder, log, and either the linear
// tolerance, the angular tolerance and the task file, or nothing more (the default task
// file of the converter settings is read then). The viewer's form is input, output folder,
// task file and its window number (decimal); the task's own log is kept then.
// False when the count is not three, four or six, the window is not a number, or the task
// file cannot be read whole; `error` then says why, naming the task file.
bool PrepareTask(const std::vector<std::string>& args, QUORIXSOFT::KA::TASK::ConvertConfig& task,
                 std::string* error = nullptr);
// Why the task file cannot be read as a task: missing, a folder, not readable (the system's
// reason), too large, or not a conversion task; empty when it can.
std::string TaskFileProblem(const std::filesystem::path& taskFile);
// True for the viewer's form of the arguments.
bool IsViewerForm(const std::vector<std::string>& args);
// True when the count is one of the three forms (three, four or six arguments).
bool IsKnownForm(const std::vector<std::string>& args);
// The command line's forms and exit statuses, for standard error after a wrong count and for
// standard output after -h or --help.
extern const char* const kUsage;

// The viewer's form names its model after the input's whole file name ("gear.step.kaf"): the
// engine writes into a folder of its own under the temporary folder, and the model is moved
// into the output folder when it is whole. The folder goes when the object goes.
class ViewerModelFolder {
public:
    ViewerModelFolder() = default;
    ~ViewerModelFolder();
    ViewerModelFolder(const ViewerModelFolder&) = delete;
    ViewerModelFolder& operator=(const ViewerModelFolder&) = delete;

    bool Make();
    const std::filesystem::path& Path() const { return m_folder; }
    // Moves the engine's model of inputPath into outputFolder; false when there is none.
    bool Deliver(const std::string& inputPath, const std::string& outputFolder) const;

private:
    std::filesystem::path m_folder;
};

// A task file in a folder of its own under the temporary folder (mode 0700), named after
// the input file's stem with ".cfg"; the file and the folder go when the object goes.
class WorkingTaskFile {
public:
    WorkingTaskFile() = default;
    ~WorkingTaskFile();
    WorkingTaskFile(const WorkingTaskFile&) = delete;
    WorkingTaskFile& operator=(const WorkingTaskFile&) = delete;

    // Makes the folder and writes the task; false (and nothing left behind) on failure.
    bool Write(const QUORIXSOFT::KA::TASK::ConvertConfig& task, const std::string& inputPath);
    const std::filesystem::path& Path() const { return m_file; }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_file;
};

}  // namespace katrelon
