#pragma once

#include "KoltaCommonExport.h"

// Row-major matrices of doubles: element (i, j) of an r x c matrix is at i * c + j.
// Status 0 is success; -1 to -5 are size errors, -2 also a singular matrix.
class KOLTACOMMON_API CMathMatrix {
public:
    CMathMatrix() = default;
    CMathMatrix(const CMathMatrix&) = default;
    CMathMatrix& operator=(const CMathMatrix&) = default;
    virtual ~CMathMatrix() = default;

    // C = A - B, rows x cols. -1 rows < 1, -2 cols < 1.
    static int zqmx01(int rows, int cols, const double* A, const double* B, double* C);
    // C = A * B with A m x n, B p x q, C m x q; C must not overlap A or B.
    // -1 m < 1, -2 n < 1, -3 p < 1, -4 q < 1, -5 n != p (nothing written).
    static int zqmx02(int m, int n, const double* A, int p, int q, const double* B, double* C);
    // Ainv = A^-1 for n x n, 1 <= n <= 10; Ainv may be A.
    // -1 bad n; -2 singular (no usable pivot or a non-finite result).
    static int zqmx03(int n, const double* A, double* Ainv);
    // det = determinant of the n x n matrix A, 1 <= n <= 4. -1 bad n.
    static int zqmx04(int n, const double* A, double& det);
    // Ainv = A^-1 of a 4 x 4 matrix by Gauss-Jordan; -2 for a pivot below 1e-18.
    static int zqmx13(const double A[4][4], double Ainv[4][4]);
};
