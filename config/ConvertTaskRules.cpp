#include "ConvertTaskRules.h"

#include <algorithm>
#include <iterator>

#include "KoltaUserParams.h"

using QUORIXSOFT::KA::TASK::ConvertConfig;

namespace {

constexpr int kAngleSteps[] = {10, 12, 15, 18, 20, 30, 36, 45, 60};

template <class Value>
Value GetOrSeed(ConvertConfig& task, const char* name, Value fallback) {
    Value value = fallback;
    if (QUORIXSOFT::KA::TASK::getUserParamValue(task, name, value) != 1) {
        QUORIXSOFT::KA::TASK::setUserParam(task, name, fallback);
        value = fallback;
    }
    return value;
}

}  // namespace

namespace kolta {
namespace config {

std::int32_t GetOrSeedUserParam(ConvertConfig& task, const char* name, std::int32_t fallback) {
    return GetOrSeed(task, name, fallback);
}

double GetOrSeedUserParam(ConvertConfig& task, const char* name, double fallback) {
    return GetOrSeed(task, name, fallback);
}

int SnapAngleTolerance(int angle) {
    const int* end = std::end(kAngleSteps);
    const int* b = std::find_if(std::begin(kAngleSteps), end, [angle](int step) { return step >= angle; });
    if (b == end || b == std::begin(kAngleSteps)) return kAngleSteps[0];
    const int c = *(b - 1);
    return *b - angle > angle - c ? c : *b;
}

SliderTolerance ToleranceFromSlider(int position) {
    position = std::clamp(position, 0, 100);
    return {(100 - position) * 9.5 / 100 + 0.5, SnapAngleTolerance((100 - position) * 50 / 100 + 10)};
}

}  // namespace config
}  // namespace kolta
