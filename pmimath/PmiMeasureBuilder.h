#pragma once

#include "PmiMathExport.h"

class Mox_PMI;

// Distance measurements in model space: two leaders with arrow heads from the arrow points
// to the text position, two extension lines from the measured points to the arrow points
// and the distance text at the text position, facing the viewer. The PMI has an identity
// definition plane; the status is 0 after a build, -1 when the PMI or the points are missing.
// The last argument is not read.

// points: centre 1, its arrow point, centre 2, its arrow point.
PMIMATH_API void PMICreateCntToCnt(const double points[][3], const double text[3], double height,
                                   Mox_PMI* pmi, int* status, double* unused);
// points: P0 (not read), P1, P2 (measured, arrow), P3 (not read), P4, P5 (measured, arrow);
// extension lines P1-P2 and P4-P5.
PMIMATH_API void PMICreateAxToAx(const double points[][3], const double text[3], double height, Mox_PMI* pmi,
                                 int* status, double* unused);
PMIMATH_API void PMICreatePntToFace(const double points[][3], const double text[3], double height,
                                    Mox_PMI* pmi, int* status, double* unused);
// As PMICreateAxToAx, with the extension lines from mid(P0, P1) to P2 and mid(P3, P4) to P5.
PMIMATH_API void PMICreatePLNTOPLN(const double points[][3], const double text[3], double height,
                                   Mox_PMI* pmi, int* status, double* unused);
