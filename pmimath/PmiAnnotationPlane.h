#pragma once

#include "PmiMathExport.h"
#include "PmiMathTypes.h"

class Mox_CurveEntity;

// The annotation plane of a PMI from picked curves. rule: 4, 5 a circle or arc (its own
// plane), 6, 11 two lines (the plane they span), 7 one line (the plane holding it and the
// horizontal across it) or an arc, 2 the line of the second curve through the start of the
// first. origin, xAxis (reading direction) and yAxis (up) are written; the normal is
// xAxis x yAxis and faces the viewer when viewMatrix (16 doubles, column 2 the viewing
// direction) is given. locate is not used; tolerance = {distance, angle}.
// 0; 900 when rule 6/11 finds the lines parallel; -1 when a curve is missing or not of the
// class the rule reads. Other rules leave the default frame and answer 0.
PMIMATH_API int PMI3DPlnDef(int rule, Mox_CurveEntity* first, Mox_CurveEntity* second, _mox_locate* locate,
                            const double* tolerance, double* origin, double* xAxis, double* yAxis,
                            double* viewMatrix);

// Moves the pick of in along the viewing direction of its view matrix onto the plane
// through origin spanned by xAxis and yAxis, into the point of out (which may be in).
// The point stays as it was when the view runs parallel to the plane. Always 0.
PMIMATH_API int CnvViewLocate(_mox_locate* in, double* origin, double* xAxis, double* yAxis,
                              const double* tolerance, _mox_locate* out);

// Crossing of two dimension lines (start and end point each) into result. 0 crossing on
// both segments (or, for lines that pass each other, the crossing of their projections on
// the XY plane); 904 a crossing outside a segment (still written); 900 parallel lines;
// 10 no angle between them; a negative status for a degenerate segment.
PMIMATH_API int LinToLinCross(double* result, const double* first, const double* second);
