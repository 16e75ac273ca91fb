#include "TaskTolerance.h"

#include <algorithm>

using namespace QUORIXSOFT::KA::TASK;

namespace taskoptions {

LODToleranceConfig* EnsureLevel(ConvertConfig& task, int level) {
    if (level < 0) return nullptr;
    while (task.lodtolsetting_size() <= level) task.add_lodtolsetting();
    return task.mutable_lodtolsetting(level);
}

void AddMissingLevels(ConvertConfig& task) {
    if (task.lodtolsetting_size() > 0) return;
    const int count = std::clamp(task.imaxlodlevel(), 1, 3);
    for (int i = 0; i < count; ++i) task.add_lodtolsetting();
}

const LODToleranceConfig* FindLevel(const ConvertConfig& task, int level) {
    return level >= 0 && level < task.lodtolsetting_size() ? &task.lodtolsetting(level) : nullptr;
}

ToleranceParam* KindParam(ToleranceConfig& config, int kind) {
    switch (kind) {
        case kKindEntity:
            return config.mutable_tol_entity();
        case kKindQuilt:
            return config.mutable_tol_quilt();
        case kKindCable:
            return config.mutable_tol_cable();
        default:
            return nullptr;
    }
}

const ToleranceParam& ShownParam(const ToleranceConfig& config, int kind) {
    if (kind == kKindQuilt) return config.tol_quilt();
    if (kind == kKindCable) return config.tol_cable();
    return config.tol_entity();
}

void StoreKind(ToleranceConfig& config, int kind, const ToleranceValues& values) {
    for (int k : {kKindEntity, kKindQuilt, kKindCable}) {
        if (kind != kKindAll && kind != k) continue;
        ToleranceParam* p = KindParam(config, k);
        p->set_dlinertol(values.linear);
        p->set_dangletol(values.angular);
        p->set_deliminate_minlen(values.elimination);
    }
}

}  // namespace taskoptions
