#include "CMathMatrix.h"

#include <cmath>
#include <cstring>

namespace {
constexpr int kMaxInverse = 10;
constexpr int kMaxDeterminant = 4;
constexpr double kPivotFloor = 1e-18;

inline void Swap(double& a, double& b) {
    const double t = a;
    a = b;
    b = t;
}

// The 4 x 4 cases that the placement code uses, written out.
void Product44x4(const double* A, const double* B, double* C) {
    for (int i = 0; i < 4; ++i) {
        const double* a = A + 4 * i;
        double* c = C + 4 * i;
        c[0] = a[0] * B[0] + a[1] * B[4] + a[2] * B[8] + a[3] * B[12];
        c[1] = a[0] * B[1] + a[1] * B[5] + a[2] * B[9] + a[3] * B[13];
        c[2] = a[0] * B[2] + a[1] * B[6] + a[2] * B[10] + a[3] * B[14];
        c[3] = a[0] * B[3] + a[1] * B[7] + a[2] * B[11] + a[3] * B[15];
    }
}

void Product44x1(const double* A, const double* B, double* C) {
    for (int i = 0; i < 4; ++i) {
        const double* a = A + 4 * i;
        C[i] = a[0] * B[0] + a[1] * B[1] + a[2] * B[2] + a[3] * B[3];
    }
}
}  // namespace

int CMathMatrix::zqmx01(int rows, int cols, const double* A, const double* B, double* C) {
    if (rows < 1) return -1;
    if (cols < 1) return -2;
    const long long count = static_cast<long long>(rows) * cols;
    for (long long i = 0; i < count; ++i) C[i] = A[i] - B[i];
    return 0;
}

int CMathMatrix::zqmx02(int m, int n, const double* A, int p, int q, const double* B, double* C) {
    if (m < 1) return -1;
    if (n < 1) return -2;
    if (p < 1) return -3;
    if (q < 1) return -4;
    if (n != p) return -5;
    if (m == 4 && n == 4 && q == 4) {
        Product44x4(A, B, C);
        return 0;
    }
    if (m == 4 && n == 4 && q == 1) {
        Product44x1(A, B, C);
        return 0;
    }
    for (long long i = 0; i < m; ++i) {
        for (long long j = 0; j < q; ++j) {
            double s = 0.0;
            for (long long k = 0; k < n; ++k) s += A[i * n + k] * B[k * q + j];
            C[i * q + j] = s;
        }
    }
    return 0;
}

int CMathMatrix::zqmx03(int n, const double* A, double* Ainv) {
    if (n < 1 || n > kMaxInverse) return -1;
    double scale[kMaxInverse];
    double work[kMaxInverse];
    int exchange[kMaxInverse];
    double* a = Ainv;
    if (a != A) std::memmove(a, A, sizeof(double) * n * n);
    auto at = [a, n](int i, int j) -> double& { return a[i * n + j]; };

    // Row scales, so that the pivot choice does not depend on how rows are scaled.
    for (int i = 0; i < n; ++i) {
        double big = 0.0;
        for (int j = 0; j < n; ++j) big = std::fmax(big, std::fabs(at(i, j)));
        scale[i] = big > 0.0 ? 1.0 / big : 0.0;
    }

    // LU factorisation with scaled partial pivoting.
    for (int k = 0; k < n; ++k) {
        int r = k;
        double best = std::fabs(at(k, k)) * scale[k];
        for (int i = k + 1; i < n; ++i) {
            const double cand = std::fabs(at(i, k)) * scale[i];
            if (cand > best) {
                best = cand;
                r = i;
            }
        }
        // A singular matrix has no usable pivot: report it instead of dividing by zero.
        if (!(best >= kPivotFloor)) return -2;
        exchange[k] = r;
        if (r != k) {
            Swap(scale[r], scale[k]);
            for (int j = 0; j < n; ++j) Swap(at(r, j), at(k, j));
        }
        at(k, k) = 1.0 / at(k, k);
        for (int i = k + 1; i < n; ++i) at(i, k) *= at(k, k);
        for (int i = k + 1; i < n; ++i) {
            const double l = at(i, k);
            if (l == 0.0) continue;
            for (int j = k + 1; j < n; ++j) at(i, j) -= l * at(k, j);
        }
    }

    // Inversion in place from the bottom-right corner upward.
    for (int k = n - 2; k >= 0; --k) {
        for (int j = k + 1; j < n; ++j) work[j] = at(k, j);
        for (int i = k + 1; i < n; ++i) {
            double s = 0.0;
            for (int j = k + 1; j < n; ++j) s += at(i, j) * at(j, k);
            scale[i] = -s;  // scale[] is free now; holds column k of X
        }
        // Column k below the diagonal: the multipliers l_jk are still read above, so
        // the new column is written only after it is complete.
        for (int i = k + 1; i < n; ++i) at(i, k) = scale[i];
        const double r = at(k, k);
        double s = 0.0;
        for (int j = k + 1; j < n; ++j) s += work[j] * at(j, k);
        at(k, k) = r * (1.0 - s);
        for (int j = k + 1; j < n; ++j) {
            double t = 0.0;
            for (int i = k + 1; i < n; ++i) t += work[i] * at(i, j);
            at(k, j) = -r * t;
        }
    }

    // Undo the row exchanges as column exchanges.
    for (int k = n - 2; k >= 0; --k) {
        const int r = exchange[k];
        if (r != k)
            for (int i = 0; i < n; ++i) Swap(at(i, k), at(i, r));
    }

    for (int i = 0; i < n * n; ++i)
        if (!std::isfinite(a[i])) return -2;
    return 0;
}

int CMathMatrix::zqmx04(int n, const double* A, double& det) {
    if (n < 1 || n > kMaxDeterminant) return -1;
    double a[kMaxDeterminant * kMaxDeterminant];
    std::memcpy(a, A, sizeof(double) * n * n);
    auto at = [&a, n](int i, int j) -> double& { return a[i * n + j]; };
    double sign = 1.0;
    for (int k = 0; k < n; ++k) {
        int best = k;
        for (int j = k + 1; j < n; ++j)
            if (std::fabs(at(k, j)) > std::fabs(at(k, best))) best = j;
        // No pivot left in this row: the rows are dependent and the determinant is 0.
        if (!(std::fabs(at(k, best)) > kPivotFloor)) {
            det = 0.0;
            return 0;
        }
        if (best != k) {
            for (int i = k; i < n; ++i) Swap(at(i, k), at(i, best));
            sign = -sign;
        }
        for (int j = k + 1; j < n; ++j) {
            const double f = at(k, j) / at(k, k);
            for (int i = k; i < n; ++i) at(i, j) -= f * at(i, k);
        }
    }
    det = sign;
    for (int k = 0; k < n; ++k) det *= at(k, k);
    return 0;
}

int CMathMatrix::zqmx13(const double A[4][4], double Ainv[4][4]) {
    double w[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            w[i][j] = A[i][j];
            Ainv[i][j] = i == j ? 1.0 : 0.0;
        }
    for (int k = 0; k < 4; ++k) {
        int r = k;
        for (int i = k + 1; i < 4; ++i)
            if (std::fabs(w[i][k]) > std::fabs(w[r][k])) r = i;
        const double pivot = w[r][k];
        if (!(std::fabs(pivot) >= kPivotFloor)) return -2;
        if (r != k)
            for (int j = 0; j < 4; ++j) {
                Swap(w[r][j], w[k][j]);
                Swap(Ainv[r][j], Ainv[k][j]);
            }
        for (int j = k + 1; j < 4; ++j) w[k][j] /= pivot;
        w[k][k] = 1.0;
        for (int j = 0; j < 4; ++j) Ainv[k][j] /= pivot;
        for (int i = 0; i < 4; ++i) {
            if (i == k) continue;
            const double f = w[i][k];
            if (f == 0.0) continue;
            for (int j = k; j < 4; ++j) w[i][j] -= f * w[k][j];
            for (int j = 0; j < 4; ++j) Ainv[i][j] -= f * Ainv[k][j];
        }
    }
    return 0;
}
