#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KAFconvert.pb.h"

// What the engine takes from a conversion task.
namespace katrelon {

// The meshing tolerances of one level of detail: chord height in millimetres, angle in
// degrees.
struct LevelTolerance {
    double linear = 0.5;
    double angle = 30;
};

// One or two levels (iMaxLODLevel), finest first: each from the task's general entity
// tolerance of that level, else level 0's (or the schema defaults) made four times
// coarser. Values out of range are brought back into it.
std::vector<LevelTolerance> LevelTolerances(const QUORIXSOFT::KA::TASK::ConvertConfig& task);

// The model written for the task: the output folder (the input's folder when none is
// named), the input's stem and ".kaf".
std::filesystem::path OutputModelPath(const QUORIXSOFT::KA::TASK::ConvertConfig& task);

// The task's log file (strLogFullPath, unless the log type is 0): lines appended in UTF-8.
class ConversionLog {
public:
    explicit ConversionLog(const QUORIXSOFT::KA::TASK::ConvertConfig& task);
    void Line(const std::string& text);

private:
    std::ofstream m_out;
};

// The log's words for a result code of kaTrelonAPI.h.
const char* DescribeResult(int result);

// Logs the settings of the task that the engine does not carry out.
void LogUnsupportedSettings(const QUORIXSOFT::KA::TASK::ConvertConfig& task, ConversionLog& log);

}  // namespace katrelon
