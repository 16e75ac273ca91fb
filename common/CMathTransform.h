#pragma once

#include "KoltaCommonExport.h"

// Builders of 4 x 4 placement matrices (row-major, column vectors: p maps to M * (p, 1),
// the translation in the last column, the last row (0, 0, 0, 1)) and their application
// to arrays of points and vectors. dim is 2 or 3.
class KOLTACOMMON_API CMathTransform {
public:
    CMathTransform() = default;
    CMathTransform(const CMathTransform&) = default;
    CMathTransform& operator=(const CMathTransform&) = default;
    virtual ~CMathTransform() = default;

    // Rotation by angle about the axis through P (2-D: about +z through (P0, P1)).
    // -1 bad dim; -2 null axis or failed inverse.
    static int zfmx01(int dim, const double* P, const double* axis, double angle, double M[4][4],
                      double Minv[4][4]);
    // Change of coordinates from frame 1 (X1, Y1, Z1, O1) to frame 2.
    // 1 when det M < 0 (mirroring); -1 bad dim; -2 failed inverse.
    static int zfmx02(int dim, const double* X1, const double* Y1, const double* Z1, const double* O1,
                      const double* X2, const double* Y2, const double* Z2, const double* O2, double M[4][4],
                      double Minv[4][4]);
    // World-to-local matrix of the frame at O with z along Z and x along X.
    // -1 when Z or X is null or the inverse fails.
    static int zfmx03(const double* O, const double* Z, const double* X, double M[4][4], double Minv[4][4]);
    // Motion that carries frame 1 onto frame 2 in world coordinates.
    // 1 when det M < 0; -1 bad dim; -2 failed inverse.
    static int zfmx04(int dim, const double* X1, const double* Y1, const double* Z1, const double* O1,
                      const double* X2, const double* Y2, const double* Z2, const double* O2, double M[4][4],
                      double Minv[4][4]);
    // Transforms count points stored stride doubles apart; components past dim are copied.
    // in and out may be the same array. -1 bad dim; -2 count < 1; -3 stride < dim.
    static int zfpt00(int dim, int count, int stride, const double* in, const double M[4][4], double* out);
    // Same for vectors, through the upper-left dim x dim block.
    static int zfvt00(int dim, int count, int stride, const double* in, const double M[4][4], double* out);
};
