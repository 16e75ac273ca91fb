#include "CMathTransform.h"

#include <cmath>
#include <cstring>

#include "CMathMatrix.h"
#include "CMathVector.h"

namespace {
void Identity(double M[4][4]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) M[i][j] = i == j ? 1.0 : 0.0;
}

void Clear(double M[4][4]) {
    std::memset(M, 0, sizeof(double) * 16);
}

// Minv = M^-1 through the general inverse; false when M is singular.
bool Invert(double M[4][4], double Minv[4][4]) {
    return CMathMatrix::zqmx03(4, &M[0][0], &Minv[0][0]) == 0;
}

// Copies a frame vector into 3 components, with z = 0 in 2-D.
void Take(int dim, const double* v, double out[3]) {
    out[0] = v[0];
    out[1] = v[1];
    out[2] = dim == 3 ? v[2] : 0.0;
}

// 4 x 4 frame matrix with the columns (X, 0), (Y, 0), (Z, 0), (O, 1).
void Frame(int dim, const double* X, const double* Y, const double* Z, const double* O, double F[4][4]) {
    double x[3], y[3], z[3] = {0.0, 0.0, 1.0}, o[3];
    Take(dim, X, x);
    Take(dim, Y, y);
    if (dim == 3) Take(dim, Z, z);
    Take(dim, O, o);
    for (int i = 0; i < 3; ++i) {
        F[i][0] = x[i];
        F[i][1] = y[i];
        F[i][2] = z[i];
        F[i][3] = o[i];
    }
    F[3][0] = F[3][1] = F[3][2] = 0.0;
    F[3][3] = 1.0;
}

bool Mirrors(double M[4][4]) {
    double det = 0.0;
    CMathMatrix::zqmx04(4, &M[0][0], det);
    return det < 0.0;
}

int CheckArray(int dim, int count, int stride) {
    if (dim != 2 && dim != 3) return -1;
    if (count < 1) return -2;
    if (stride < dim) return -3;
    return 0;
}
}  // namespace

int CMathTransform::zfmx01(int dim, const double* P, const double* axis, double angle, double M[4][4],
                           double Minv[4][4]) {
    if (dim != 2 && dim != 3) return -1;
    double u[3] = {0.0, 0.0, 1.0};
    if (dim == 3) {
        double length = 0.0;
        if (CMathVector::zqvt04(3, axis, length, u) != 0) return -2;
    }
    const double x = u[0], y = u[1], z = u[2];
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    double R[4][4] = {{c + x * x * t, x * y * t - z * s, x * z * t + y * s, 0.0},
                      {x * y * t + z * s, c + y * y * t, y * z * t - x * s, 0.0},
                      {x * z * t - y * s, y * z * t + x * s, c + z * z * t, 0.0},
                      {0.0, 0.0, 0.0, 1.0}};
    const double pz = dim == 3 ? P[2] : 0.0;
    double Tp[4][4], Tm[4][4], TR[4][4];
    Identity(Tp);
    Identity(Tm);
    Tp[0][3] = P[0];
    Tp[1][3] = P[1];
    Tp[2][3] = pz;
    Tm[0][3] = -P[0];
    Tm[1][3] = -P[1];
    Tm[2][3] = -pz;
    CMathMatrix::zqmx02(4, 4, &Tp[0][0], 4, 4, &R[0][0], &TR[0][0]);
    CMathMatrix::zqmx02(4, 4, &TR[0][0], 4, 4, &Tm[0][0], &M[0][0]);
    return Invert(M, Minv) ? 0 : -2;
}

int CMathTransform::zfmx02(int dim, const double* X1, const double* Y1, const double* Z1, const double* O1,
                           const double* X2, const double* Y2, const double* Z2, const double* O2,
                           double M[4][4], double Minv[4][4]) {
    if (dim != 2 && dim != 3) return -1;
    double F1[4][4], F2[4][4], F2inv[4][4];
    Frame(dim, X1, Y1, Z1, O1, F1);
    Frame(dim, X2, Y2, Z2, O2, F2);
    if (!Invert(F2, F2inv)) return -2;
    CMathMatrix::zqmx02(4, 4, &F2inv[0][0], 4, 4, &F1[0][0], &M[0][0]);
    if (!Invert(M, Minv)) return -2;
    return Mirrors(M) ? 1 : 0;
}

int CMathTransform::zfmx03(const double* O, const double* Z, const double* X, double M[4][4],
                           double Minv[4][4]) {
    Clear(M);
    Clear(Minv);
    double x[3], z[3], y[3], length = 0.0;
    if (CMathVector::zqvt04(3, X, length, x) != 0) return -1;
    if (CMathVector::zqvt04(3, Z, length, z) != 0) return -1;
    CMathVector::zqvt03(z, x, y);
    const double* rows[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        const double* r = rows[i];
        M[i][0] = r[0];
        M[i][1] = r[1];
        M[i][2] = r[2];
        M[i][3] = -(r[0] * O[0] + r[1] * O[1] + r[2] * O[2]);
    }
    M[3][3] = 1.0;
    return Invert(M, Minv) ? 0 : -1;
}

int CMathTransform::zfmx04(int dim, const double* X1, const double* Y1, const double* Z1, const double* O1,
                           const double* X2, const double* Y2, const double* Z2, const double* O2,
                           double M[4][4], double Minv[4][4]) {
    if (dim != 2 && dim != 3) return -1;
    double x1[3], y1[3], z1[3] = {0.0, 0.0, 1.0}, o1[3];
    double x2[3], y2[3], z2[3] = {0.0, 0.0, 1.0}, o2[3];
    Take(dim, X1, x1);
    Take(dim, Y1, y1);
    Take(dim, O1, o1);
    Take(dim, X2, x2);
    Take(dim, Y2, y2);
    Take(dim, O2, o2);
    if (dim == 3) {
        Take(dim, Z1, z1);
        Take(dim, Z2, z2);
    }
    double A[9], B[9], Ainv[9], R[9];
    for (int i = 0; i < 3; ++i) {
        A[3 * i + 0] = x1[i];
        A[3 * i + 1] = y1[i];
        A[3 * i + 2] = z1[i];
        B[3 * i + 0] = x2[i];
        B[3 * i + 1] = y2[i];
        B[3 * i + 2] = z2[i];
    }
    if (CMathMatrix::zqmx03(3, A, Ainv) != 0) return -2;
    CMathMatrix::zqmx02(3, 3, B, 3, 3, Ainv, R);
    double RO1[3], T[3];
    CMathMatrix::zqmx02(3, 3, R, 3, 1, o1, RO1);
    CMathMatrix::zqmx01(3, 1, o2, RO1, T);
    for (int i = 0; i < 3; ++i) {
        M[i][0] = R[3 * i + 0];
        M[i][1] = R[3 * i + 1];
        M[i][2] = R[3 * i + 2];
        M[i][3] = T[i];
    }
    M[3][0] = M[3][1] = M[3][2] = 0.0;
    M[3][3] = 1.0;
    if (!Invert(M, Minv)) return -2;
    return Mirrors(M) ? 1 : 0;
}

int CMathTransform::zfpt00(int dim, int count, int stride, const double* in, const double M[4][4],
                           double* out) {
    const int rc = CheckArray(dim, count, stride);
    if (rc != 0) return rc;
    const std::size_t total = static_cast<std::size_t>(count) * static_cast<std::size_t>(stride);
    if (in != out) std::memmove(out, in, total * sizeof(double));
    for (std::size_t e = 0; e < total; e += static_cast<std::size_t>(stride)) {
        const double x = in[e], y = in[e + 1];
        if (dim == 3) {
            const double z = in[e + 2];
            for (int i = 0; i < 3; ++i) out[e + i] = M[i][0] * x + M[i][1] * y + M[i][2] * z + M[i][3];
        } else {
            out[e] = M[0][0] * x + M[0][1] * y + M[0][3];
            out[e + 1] = M[1][0] * x + M[1][1] * y + M[1][3];
        }
    }
    return 0;
}

int CMathTransform::zfvt00(int dim, int count, int stride, const double* in, const double M[4][4],
                           double* out) {
    const int rc = CheckArray(dim, count, stride);
    if (rc != 0) return rc;
    const std::size_t total = static_cast<std::size_t>(count) * static_cast<std::size_t>(stride);
    if (in != out) std::memmove(out, in, total * sizeof(double));
    for (std::size_t e = 0; e < total; e += static_cast<std::size_t>(stride)) {
        const double x = in[e], y = in[e + 1];
        if (dim == 3) {
            const double z = in[e + 2];
            for (int i = 0; i < 3; ++i) out[e + i] = M[i][0] * x + M[i][1] * y + M[i][2] * z;
        } else {
            out[e] = M[0][0] * x + M[0][1] * y;
            out[e + 1] = M[1][0] * x + M[1][1] * y;
        }
    }
    return 0;
}
