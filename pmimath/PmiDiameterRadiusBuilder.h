#pragma once

#include "PmiMathExport.h"
#include "PmiMathTypes.h"

class Mox_CurveEntity;
class Mox_PMI;

// Diameter and radius dimensions of a circle or circular arc (a Mox_Ellipse), built in the
// plane of the circle at the pick. They act only with the mode 900001; the pick is left in
// plane coordinates; a circle without a normal gives no plane and leaves everything as it
// was. The int pointers after the pick and the status are not written.
// view: 16 doubles or null; elements 0, 4, 8 keep the text readable from left to right.
PMIMATH_API void PMICreateDiameterDim3D(int* mode, Mox_CurveEntity* arc, _mox_locate* pick, int* unused,
                                        double height, Mox_PMI* pmi, int* status, double* view);
PMIMATH_API void PMICreateRadiusDim3D(int* mode, Mox_CurveEntity* arc, _mox_locate* pick, int* unused,
                                      double height, Mox_PMI* pmi, int* status, double* view);
