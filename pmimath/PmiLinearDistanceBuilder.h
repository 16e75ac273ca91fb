#pragma once

#include "PmiMathExport.h"
#include "PmiMathTypes.h"

class Mox_CurveEntity;
class Mox_Line;
class Mox_PMI;

// Straight distance dimensions of a measured segment: two leaders with arrow heads from the
// ends of the dimension line to where they meet, up to two extension lines and the length
// text. Builders with a pick leave it in plane coordinates. The status is 0 after a build
// and -1 for missing arguments, curves that are not lines or a plane that cannot be built
// (the PMI is then left as it was). The dimension line is moved at most 10000 away.

// Plane of the first line and the measured segment (which runs from the third line to the
// first line); extension lines from the nearer end of the line each end belongs to. Type 10.
PMIMATH_API void PMICreateLinDistDim3D(Mox_CurveEntity* firstLine, Mox_CurveEntity* measured,
                                       _mox_locate* pick, double height, Mox_PMI* pmi, int* status,
                                       double* view, Mox_Line* thirdLine);
// Plane of the first line and the measured segment; extension lines from the segment's ends;
// the text follows the segment's direction. Type 10.
PMIMATH_API void PMICreateLinDotDim3D(Mox_CurveEntity* firstLine, Mox_CurveEntity* measured,
                                      _mox_locate* pick, double height, Mox_PMI* pmi, int* status,
                                      double* view);
// As PMICreateLinDotDim3D in a clip plane (normal, origin, second point fixing X).
PMIMATH_API void PMICreateClipLinDotDim3D(double* normal, double* origin, double* xPoint,
                                          Mox_CurveEntity* firstLine, Mox_CurveEntity* measured,
                                          _mox_locate* pick, double height, Mox_PMI* pmi, int* status,
                                          double* unused);
// The segment from the clip origin to the second clip point, in the clip plane. Sets no type.
PMIMATH_API void PMICreateClipDim3D(double* normal, double* origin, double* xPoint, _mox_locate* pick,
                                    double height, Mox_PMI* pmi, int* status, double* unused);
// The measured segment itself as the dimension line, the text at its middle. Type 10.
PMIMATH_API void PMICreateDotDistDim3D(Mox_Line* referenceLine, Mox_Line* measured, double height,
                                       Mox_PMI* pmi, int* status, double* view);
// Only with kind 900001: the measured segment moved out to the pick, the leaders meeting at
// the middle of the dimension line. Type 1. The status is never written; unread arguments
// are not used.
PMIMATH_API void PMICreateParallelDim3D(int* kind, int* unused, Mox_CurveEntity* firstLine,
                                        Mox_CurveEntity* measured, Mox_CurveEntity* unusedCurve,
                                        _mox_locate* pick, double height, Mox_PMI* pmi, int* status,
                                        double* view);
