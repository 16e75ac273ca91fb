#pragma once

#include "PmiMathExport.h"
#include "PmiMathTypes.h"

class Mox_CurveEntity;
class Mox_Line;
class Mox_PMI;

// Arc-length dimension of an elliptic arc, or length dimension of a straight segment, in
// the plane that the curve and the view give. The pick is left in plane coordinates. For an
// arc, the chords from its start to the pick and from the pick to its end fix its sense.
// Status 0 after a build; -1 for missing arguments, a curve that is neither a line nor an
// ellipse, an arc of no radius, a pick on the arc's centre or a plane that cannot be built
// (the PMI is then left as it was). kind is not read.
PMIMATH_API void PMICreateArcDim3D(int* kind, Mox_CurveEntity* curve, _mox_locate* pick, double height,
                                   Mox_PMI* pmi, int* status, double* view, Mox_Line* firstChord,
                                   Mox_Line* secondChord);
// The same in a clip plane given by its normal, a point (the origin) and a second point
// that fixes the X axis; sets the type 28 for an arc.
PMIMATH_API void PMICreateClipArcDim3D(int* kind, double* normal, double* origin, double* xPoint,
                                       Mox_CurveEntity* curve, _mox_locate* pick, double height, Mox_PMI* pmi,
                                       int* status, double* view, Mox_Line* firstChord,
                                       Mox_Line* secondChord);

// Drops point onto the plane through origin spanned by xAxis and yAxis, along its normal,
// into out (which may be point). 0, or -1 when the normal or the crossing cannot be found
// (out is then untouched). Internal to PmiMath.
int ProjLocateToPln(const double* point, double* out, const double* origin, const double* xAxis,
                    const double* yAxis);
