#pragma once

#include "PmiMathExport.h"
#include "PmiMathTypes.h"

class Mox_CurveEntity;
class Mox_Line;
class Mox_PMI;

// A picked element of the angle dimension: its curve (a Mox_Line) and the picked point on it.
struct _mox_element {
    Mox_CurveEntity* curve;
    double point[3];
};

// Angle dimension between two coplanar lines, in their plane: arc leaders about the vertex
// from the arc ends to the text, extension lines where the arc runs past a line, and the
// angle in degrees. With mode 1 an angle above 180 degrees is shown as 360 minus it. The
// special lines from the vertex to lines that do not reach it come back in model
// coordinates with their flags (1 first line, 2 second, 3 both). The pick is left in plane
// coordinates. Status 0, or -1 for missing arguments or when no angle can be laid out (a
// line without length, a pick on the vertex); the PMI is then left as it was.
PMIMATH_API void PMICreateAngleDim(int* mode, Mox_Line* first, Mox_Line* second, _mox_locate* pick,
                                   double height, Mox_PMI* pmi, int* status, int& specialFlags,
                                   double specialLines[4][3], double* view);

// Angle between the picked sides of two lines that need not be coplanar: the second line
// is projected into the plane of the first (and changed so). Status 0; 3 when the picked
// sides coincide (the PMI then holds only its definition plane); 900 for parallel lines
// that do not lie on one line through the model origin; -1 for missing arguments (the PMI
// is then left as it was). both and other are set to 1; the unnamed pointers are not read.
PMIMATH_API void PMICreateAngleDim3D(int* mode, int* both, int* other, _mox_element* first,
                                     _mox_element* second, _mox_locate* pick, int* unused,
                                     double* unusedValue, double height, Mox_PMI* pmi, int* status,
                                     double* view);
