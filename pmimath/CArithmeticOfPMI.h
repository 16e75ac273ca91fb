#pragma once

#include <vector>

#include "Mox_Types.h"
#include "PmiMathExport.h"

class Mox_CurveEntity;

// Arcs between model space and the plane of their own circle.
class PMIMATH_API CArithmeticOfPMI {
public:
    CArithmeticOfPMI() {}
    CArithmeticOfPMI(const CArithmeticOfPMI&) {}
    CArithmeticOfPMI& operator=(const CArithmeticOfPMI&) { return *this; }
    virtual ~CArithmeticOfPMI() {}

    // A new ellipse (owned by the caller) describing the arc in the coordinates of its own
    // plane, with the normal giving the arc's sense there; matrix receives the plane-to-
    // model matrix (16 doubles, row-major). Null when arc is not an ellipse.
    static Mox_CurveEntity* Project3DTo2D(Mox_CurveEntity* arc, double* matrix);
    // Appends every point transformed by the matrix; answers the number of points.
    static int Project2DTo3D(const std::vector<MOX_PNT32>& points, double* matrix,
                             std::vector<MOX_PNT32>& out);
};
