#pragma once

#include <cstddef>

#include "Mox_CurveEntity.h"
#include "Mox_Record.h"

// Shared steps of the curve record writers (internal).
// Payload offsets of the newest curve records: the prefix every kind starts with, then each
// kind's own fields.
namespace MoxCurveField {
constexpr std::size_t kId = 0, kColor = 4, kCurveType = 20, kUsage = 24, kDispStat = 28, kDispType = 32,
                      kDomainMin = 36, kDomainMax = 40;
namespace Line {
constexpr std::size_t kStart = 36, kEnd = 48, kSize = 60;
}  // namespace Line
namespace Poly {
constexpr std::size_t kCount = 44, kPoints = 48;
}  // namespace Poly
namespace Ellipse {
constexpr std::size_t kCenter = 44, kXDir = 56, kYDir = 68, kZDir = 80, kNormal = 92, kOriginDir = 104,
                      kMajorRadius = 116, kMinorRadius = 120, kStartPoint = 124, kEndPoint = 136,
                      kStartParam = 148, kEndParam = 152, kSize = 156;
}  // namespace Ellipse
namespace Nurbs {
constexpr std::size_t kDegree = 44, kMultiplicityCount = 48, kKnotCount = 52, kPointCount = 56,
                      kWeightCount = 60, kArrays = 64;
}  // namespace Nurbs
namespace Hyperbola {
constexpr std::size_t kCenter = 44, kXDir = 56, kYDir = 68, kZDir = 80, kSemiAxis = 92, kSemiImgAxis = 96,
                      kStart = 100, kEnd = 112, kSize = 124;
}  // namespace Hyperbola
namespace Parabola {
constexpr std::size_t kStart = 44, kEnd = 56, kCenter = 68, kXDir = 80, kYDir = 92, kZDir = 104,
                      kFocalDistance = 116, kSize = 120;
}  // namespace Parabola
// Older versions: ID and colour, then (from version 2) the usage at the newest place.
namespace LineV1 {
constexpr std::size_t kStart = 24, kEnd = 36;
}  // namespace LineV1
namespace LineV2 {
constexpr std::size_t kStart = 28, kEnd = 40;
}  // namespace LineV2
}  // namespace MoxCurveField

namespace MoxCurveWrite {

// The prefix every newest curve record starts with (payload offsets 0 to 35).
void Prefix(MoxRecordBuilder& r, const Mox_CurveEntity& curve);

// Appends the record to the open segment; on failure logs `errorLine` when LogOutput
// and PMIAndView are on, and returns -1.
MOX_STATUS Append(MoxSegmentHead* head, Mox_File* file, MoxRecordBuilder& r, const char* errorLine);

}  // namespace MoxCurveWrite
