#pragma once

#include <cstdint>

#include "KAFconvert.pb.h"
#include "KoltaConfigExport.h"

// Rules of the conversion-task settings that every editor of a task follows alike.
namespace kolta {
namespace config {

// The named int32 (or double) user parameter of the task; when the task has no such entry with
// a value of that type, fallback is written into the task at once and returned.
KOLTACONFIG_API std::int32_t GetOrSeedUserParam(QUORIXSOFT::KA::TASK::ConvertConfig& task, const char* name,
                                                std::int32_t fallback);
KOLTACONFIG_API double GetOrSeedUserParam(QUORIXSOFT::KA::TASK::ConvertConfig& task, const char* name,
                                          double fallback);

// The angle steps of the quality slider, 10 to 60 degrees: the first step b >= angle, or the step
// before it when that is nearer (a tie takes b); 10 below the first step and beyond the last.
KOLTACONFIG_API int SnapAngleTolerance(int angle);

struct SliderTolerance {
    double chord;  // millimetres
    int angle;     // degrees
};

// The tolerances a slider position (0 low quality to 100 high, clamped) stands for: the chord
// 10 to 0.5 mm and the angle 60 to 10 degrees, snapped to the steps.
KOLTACONFIG_API SliderTolerance ToleranceFromSlider(int position);

}  // namespace config
}  // namespace kolta
