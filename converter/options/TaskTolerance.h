#pragma once

#include "KAFconvert.pb.h"

// Where a task keeps its tolerances: one LOD tolerance setting per level, and in each a
// general set and the special parts, each with one parameter set per body kind.
namespace taskoptions {

// Body kinds as the pages' kind lists number them.
enum BodyKind { kKindNone = -1, kKindAll = 0, kKindEntity = 1, kKindQuilt = 2, kKindCable = 3 };

// The setting of a level, with empty settings added before it when the task has fewer.
QUORIXSOFT::KA::TASK::LODToleranceConfig* EnsureLevel(QUORIXSOFT::KA::TASK::ConvertConfig& task, int level);
// A task without LOD tolerance settings gets iMaxLODLevel empty ones (3 when unset; at least one
// and at most three, whatever a damaged file says), so that the levels shown exist.
void AddMissingLevels(QUORIXSOFT::KA::TASK::ConvertConfig& task);
// The setting of a level, or null when the task has none (nothing is added).
const QUORIXSOFT::KA::TASK::LODToleranceConfig* FindLevel(const QUORIXSOFT::KA::TASK::ConvertConfig& task,
                                                          int level);

// The parameters of one kind (entity, quilt or cable), created when absent; null for the others.
QUORIXSOFT::KA::TASK::ToleranceParam* KindParam(QUORIXSOFT::KA::TASK::ToleranceConfig& config, int kind);
// The parameters a kind shows: "all" shows the entity's.
const QUORIXSOFT::KA::TASK::ToleranceParam& ShownParam(const QUORIXSOFT::KA::TASK::ToleranceConfig& config,
                                                       int kind);

struct ToleranceValues {
    double linear;
    double angular;
    double elimination;
};
// Stores the values into one kind, or into entity, quilt and cable for "all".
void StoreKind(QUORIXSOFT::KA::TASK::ToleranceConfig& config, int kind, const ToleranceValues& values);

}  // namespace taskoptions
