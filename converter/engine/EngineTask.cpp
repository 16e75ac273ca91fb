#include "EngineTask.h"

#include <algorithm>
#include <cmath>

#include "kaTrelonAPI.h"

namespace fs = std::filesystem;
using QUORIXSOFT::KA::TASK::ConvertConfig;

namespace katrelon {

namespace {

// A chord height below a micrometre or an angle below a degree would mesh without end.
constexpr double kMinLinear = 0.001, kMaxLinear = 1000;
constexpr double kMinAngle = 1, kMaxAngle = 90;

double Bounded(double value, double low, double high, double fallback) {
    if (!std::isfinite(value) || value <= 0) return fallback;
    return std::clamp(value, low, high);
}

bool LevelHasEntityTolerance(const ConvertConfig& task, int level) {
    return task.lodtolsetting_size() > level && task.lodtolsetting(level).has_generaltolcfg() &&
           task.lodtolsetting(level).generaltolcfg().has_tol_entity();
}

}  // namespace

std::vector<LevelTolerance> LevelTolerances(const ConvertConfig& task) {
    const int count = std::clamp(task.imaxlodlevel(), 1, 2);
    std::vector<LevelTolerance> levels;
    for (int level = 0; level < count; ++level) {
        LevelTolerance fallback;
        if (level > 0) {
            fallback.linear = levels[0].linear * 4;
            fallback.angle = std::min(levels[0].angle * 1.5, kMaxAngle);
        }
        LevelTolerance tolerance = fallback;
        if (LevelHasEntityTolerance(task, level)) {
            const auto& entity = task.lodtolsetting(level).generaltolcfg().tol_entity();
            tolerance.linear = entity.dlinertol();
            tolerance.angle = entity.dangletol();
        }
        tolerance.linear = Bounded(tolerance.linear, kMinLinear, kMaxLinear, fallback.linear);
        tolerance.angle = Bounded(tolerance.angle, kMinAngle, kMaxAngle, fallback.angle);
        levels.push_back(tolerance);
    }
    return levels;
}

fs::path OutputModelPath(const ConvertConfig& task) {
    const fs::path input(task.strinputfilename());
    const fs::path folder =
        task.stroutputfilename().empty() ? input.parent_path() : fs::path(task.stroutputfilename());
    return folder / (input.stem().string() + ".kaf");
}

ConversionLog::ConversionLog(const ConvertConfig& task) {
    if (task.ilogtype_default() != 0 && !task.strlogfullpath().empty())
        m_out.open(task.strlogfullpath(), std::ios::app | std::ios::binary);
}

void ConversionLog::Line(const std::string& text) {
    if (!m_out.is_open()) return;
    m_out << "kaTrelon: " << text << '\n';
    m_out.flush();
}

const char* DescribeResult(int result) {
    switch (result) {
        case kKaTrelonOk:
            return "converted";
        case kKaTrelonBadTask:
            return "the task file cannot be read or names no input file";
        case kKaTrelonUnsupportedFormat:
            return "unsupported format: only STEP (.stp, .step) and IGES (.igs, .iges) files are converted";
        case kKaTrelonInputMissing:
            return "the input file cannot be opened";
        case kKaTrelonReadFailed:
            return "the CAD reader refused the input file";
        case kKaTrelonNoGeometry:
            return "the input file holds no shape that could be meshed";
        case kKaTrelonWriteFailed:
            return "the KAF file cannot be written";
        case kKaTrelonWorkerFailed:
            return "the conversion process ended without a result (the CAD kernel failed on the file)";
        case kKaTrelonNotStarted:
            return "the engine was not started";
        default:
            return "the CAD kernel failed";
    }
}

void LogUnsupportedSettings(const ConvertConfig& task, ConversionLog& log) {
    struct Setting {
        bool set;
        const char* text;
    } settings[] = {
        {task.imaxlodlevel() > 2, "only two levels of detail are made"},
        {task.bdistributekaf(), "the model is written as one KAF file"},
        {task.specialcolormap_size() > 0, "colour mappings are not applied"},
        {task.dtesstimeout() > 0, "the tessellation time-out is not applied"},
        {task.bconvert_pmi(), "PMI is not converted"},
    };
    for (const Setting& s : settings)
        if (s.set) log.Line(std::string("not supported: ") + s.text);
    for (const auto& level : task.lodtolsetting())
        if (level.specialparttolcfg_size() > 0) {
            log.Line("not supported: special-part tolerances are not applied");
            break;
        }
}

}  // namespace katrelon
