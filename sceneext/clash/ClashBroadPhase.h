#pragma once

#include <Inventor/SbBox3f.h>

#include <utility>
#include <vector>

#include "SceneExtExport.h"

// The pairs (i, j), i < j, of boxes that meet (SbBox3f::intersect; an empty box meets nothing),
// ordered by i, then j. The boxes are sorted along the axis of their widest spread and swept, so
// that only boxes whose ranges overlap on that axis are compared.
SCENEEXT_API std::vector<std::pair<int, int>> MeetingBoxPairs(const std::vector<SbBox3f>& boxes);
