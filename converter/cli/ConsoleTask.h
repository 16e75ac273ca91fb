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
// file of the converter settings is read then).
// False when the count is neither three nor six or the task file cannot be read whole.
bool PrepareTask(const std::vector<std::string>& args, QUORIXSOFT::KA::TASK::ConvertConfig& task);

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
