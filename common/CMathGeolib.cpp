#include "CMathGeolib.h"

#include <algorithm>
#include <cmath>

#include "CMathVector.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kAngleDimLength = 0.01;
constexpr double kAngleDimAngle = 0.00026;

// Threshold below which a line direction counts as null.
double NullDirection(double lengthTol) {
    return std::min(lengthTol / 100.0, 1e-5);
}

double Dot(int n, const double* a, const double* b) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += a[i] * b[i];
    return s;
}

double Distance(int n, const double* a, const double* b) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(s);
}

void Copy(int n, const double* from, double* to) {
    for (int i = 0; i < n; ++i) to[i] = from[i];
}
}  // namespace

int CMathGeolib::zhpl00(int n, const double* P, int m, const double* A, const double* D, double lengthTol,
                        double angleTol, double* F, double& t, double& distance) {
    if (n < 1 || n > 3 || m < 1 || m > 3) return -9;
    double L = 0.0;
    CMathVector::zqvt06(n, D, L);
    if (L > NullDirection(lengthTol)) {
        double W[3] = {0.0, 0.0, 0.0};
        for (int i = 0; i < n; ++i) W[i] = P[i] - A[i];
        t = Dot(n, D, W) / Dot(n, D, D);
        for (int i = 0; i < m; ++i) F[i] = A[i] + t * D[i];
        distance = Distance(n, P, F);
        return 0;
    }
    if (n == 2 && m == 3) {
        Copy(3, A, F);
        t = 0.0;
        distance = Distance(2, P, F);
        return 1;
    }
    return -9;
}

int CMathGeolib::zklnDa(int m, double d, const double* A, const double* B, double& u) {
    const double length = Distance(m, A, B);
    if (d >= 0.0 && d <= length) {
        u = length > 0.0 ? d / length : 0.0;
        return 0;
    }
    return 1;
}

int CMathGeolib::zhlnDa(int n, const double* P, int m, const double* A, const double* B, double lengthTol,
                        double angleTol, double* F, double& t, double& distance) {
    double u = 0.0;
    if (zklnDa(m, t, A, B, u) == 0) {
        t = u;
        return 0;
    }
    if (Distance(m, A, F) <= lengthTol) {
        Copy(m, A, F);
        t = 0.0;
    } else if (Distance(m, B, F) <= lengthTol) {
        Copy(m, B, F);
        t = 1.0;
    } else {
        return 1;
    }
    double AB[3], PF[3];
    for (int i = 0; i < 3; ++i) AB[i] = PF[i] = 0.0;
    for (int i = 0; i < m && i < 3; ++i) AB[i] = B[i] - A[i];
    for (int i = 0; i < n && i < 3; ++i) PF[i] = P[i] - F[i];
    const int dims = std::max(std::min(n, 3), std::min(m, 3));
    const int perpendicular = CMathVector::zkvt02(dims, AB, PF, angleTol);
    if (perpendicular < 0) return -9;
    distance = Distance(n, P, F);
    return (perpendicular == 0 || perpendicular == 2) ? 0 : 1;
}

int CMathGeolib::zhpl01(int n, const double* P, int m, const double* A, const double* B, double lengthTol,
                        double angleTol, double* F, double& t, double& distance) {
    if (n < 1 || n > 3 || m < 1 || m > 3) return -9;
    double U[3] = {0.0, 0.0, 0.0}, length = 0.0;
    const int rc = CMathVector::zqvt09(m, B, A, length, U);
    if (rc < 0) return -9;
    if (rc == 1) {
        t = 0.0;
        F[0] = A[0];
        F[1] = A[1];
        if (n == 3) F[2] = A[2];
        distance = Distance(n, P, F);
        return 2;
    }
    const int foot = zhpl00(n, P, m, A, U, lengthTol, angleTol, F, t, distance);
    if (foot == 1) {
        t = 0.0;
        return 2;
    }
    if (foot != 0) return -9;
    const int onSegment = zhlnDa(n, P, m, A, B, lengthTol, angleTol, F, t, distance);
    return (onSegment == 0 || onSegment == 1) ? onSegment : -9;
}

int CMathGeolib::zhpi01(const double* P, const double* O, const double* N, double tol, double* projection,
                        double& signedDistance) {
    const double W[3] = {P[0] - O[0], P[1] - O[1], P[2] - O[2]};
    const double d = Dot(3, W, N);
    for (int i = 0; i < 3; ++i) projection[i] = P[i] - d * N[i];
    signedDistance = d;
    return std::fabs(d) <= tol ? 1 : 0;
}

int CMathGeolib::znln00(int n, int m, const double* A1, const double* D1, int k, const double* A2,
                        const double* D2, double lengthTol, double angleTol, double* record) {
    for (int i = 0; i < 9; ++i) record[i] = 0.0;
    if (n < 1 || n > 3 || m < 1 || m > 3 || k < 1 || k > 3) return -9;
    const double eps = NullDirection(lengthTol);
    double L1 = 0.0, L2 = 0.0;
    CMathVector::zqvt06(n, D1, L1);
    CMathVector::zqvt06(n, D2, L2);
    const int kind = (L1 <= eps ? 1 : 0) + (L2 <= eps ? 2 : 0);
    double F[3] = {0.0, 0.0, 0.0}, t = 0.0, dist = 0.0;

    if (kind == 0) {
        const int parallel = CMathVector::zkvt03(n, D1, D2);
        if (parallel != 0 && parallel != 1) return -9;
        if (parallel == 1) {
            double W[3] = {0.0, 0.0, 0.0};
            for (int i = 0; i < n; ++i) W[i] = A1[i] - A2[i];
            const double a = Dot(n, D1, D1), b = Dot(n, D1, D2), c = Dot(n, D2, D2);
            const double d = Dot(n, D1, W), e = Dot(n, D2, W);
            const double coef[2][3] = {{-a, b, d}, {-b, c, e}};
            double st[2] = {0.0, 0.0};
            if (zbeq00(coef, st) == 0) {
                double Q1[3] = {0.0, 0.0, 0.0}, Q2[3] = {0.0, 0.0, 0.0};
                for (int i = 0; i < 3; ++i) {
                    if (i < m) Q1[i] = A1[i] + st[0] * D1[i];
                    if (i < k) Q2[i] = A2[i] + st[1] * D2[i];
                }
                for (int i = 0; i < 3; ++i) {
                    record[i] = Q1[i];
                    record[4 + i] = Q2[i];
                }
                record[3] = st[0];
                record[7] = st[1];
                record[8] = Distance(n, Q1, Q2);
                return std::isfinite(record[8]) ? 0 : -9;
            }
        }
        if (zhpl00(n, A1, k, A2, D2, lengthTol, angleTol, F, t, dist) < 0) return -9;
        return dist > lengthTol ? 1 : 2;
    }
    if (kind == 1) {
        if (zhpl00(n, A1, k, A2, D2, lengthTol, angleTol, F, t, dist) < 0) return -9;
        Copy(m, A1, record);
        record[3] = 0.0;
        Copy(k, F, record + 4);
        record[7] = t;
        record[8] = dist;
        return 0;
    }
    if (kind == 2) {
        if (zhpl00(n, A2, m, A1, D1, lengthTol, angleTol, F, t, dist) < 0) return -9;
        Copy(m, F, record);
        record[3] = t;
        Copy(k, A2, record + 4);
        record[7] = 0.0;
        record[8] = dist;
        return 0;
    }
    double sq = 0.0;
    for (int i = 0; i < n; ++i) sq += (A1[i] - A2[i]) * (A1[i] - A2[i]);
    return sq <= eps * eps ? 2 : 1;
}

int CMathGeolib::zxln00(int n, int m, const double* A1, const double* D1, int k, const double* A2,
                        const double* D2, double lengthTol, double angleTol, double* record) {
    for (int i = 0; i < 9; ++i) record[i] = 0.0;
    const int rc = znln00(n, m, A1, D1, k, A2, D2, lengthTol, angleTol, record);
    if (rc < 0) return -9;
    if (rc == 2) return 2;
    if (rc == 1) {
        double F[3] = {0.0, 0.0, 0.0}, t = 0.0, dist = 0.0;
        if (zhpl00(n, A1, k, A2, D2, lengthTol, angleTol, F, t, dist) < 0) return -9;
        Copy(m, A1, record);
        record[3] = 0.0;
        Copy(k, F, record + 4);
        record[7] = t;
        record[8] = dist;
    }
    return record[8] <= lengthTol ? 0 : 1;
}

int CMathGeolib::zxli00(const double* A, const double* D, const double* O, const double* N, double lengthTol,
                        double angleTol, double* point, double& t) {
    t = 0.0;
    const double W[3] = {O[0] - A[0], O[1] - A[1], O[2] - A[2]};
    const double num = Dot(3, W, N);
    // A null direction is a point: it has no crossing, like a line along the plane.
    const int perpendicular = CMathVector::zkvt02(3, D, N, angleTol);
    if (perpendicular == 1) {
        const double offset = num / Dot(3, D, N);
        // zlpa00 at P = A gives t = offset and the point A + t * D.
        zlpa00(3, A, D, A, offset, point, t);
        return 0;
    }
    return std::fabs(num) <= lengthTol ? 2 : 1;
}

int CMathGeolib::znpp00(int n, const double* p, const double* q, double& distance) {
    if (n != 2 && n != 3) return -1;
    distance = Distance(n, p, q);
    return 0;
}

int CMathGeolib::zbeq00(const double coef[2][3], double solution[2]) {
    const double det = coef[0][0] * coef[1][1] - coef[0][1] * coef[1][0];
    if (std::fabs(det) < 1e-10) return 1;
    solution[0] = (coef[0][2] * coef[1][1] - coef[0][1] * coef[1][2]) / det;
    solution[1] = (coef[0][0] * coef[1][2] - coef[0][2] * coef[1][0]) / det;
    return 0;
}

int CMathGeolib::zlpa00(int n, const double* A, const double* D, const double* P, double offset,
                        double* point, double& t) {
    if (n < 1) return -9;
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += (P[i] - A[i]) * D[i];
    t = s + offset;
    for (int i = 0; i < n; ++i) point[i] = A[i] + t * D[i];
    return 0;
}

int CMathGeolib::movPnt(int dim, const double* D, const double* P, double distance, double* out) {
    if (dim != 2 && dim != 3) return -1;
    double u[3] = {0.0, 0.0, 0.0}, length = 0.0;
    if (CMathVector::zqvt04(dim, D, length, u) != 0) return -2;
    for (int i = 0; i < dim; ++i) out[i] = P[i] + distance * u[i];
    if (dim == 2) out[2] = 0.0;
    return 0;
}

namespace {
// Unit direction of a segment; the status of the normalisation on failure.
int SegmentDirection(const double line[2][3], double dir[3]) {
    double d[3], length = 0.0;
    CMathVector::zqvt01(3, line[1], line[0], d);
    return CMathVector::zqvt04(3, d, length, dir);
}

void Vertex(const double line1[2][3], const double dir1[3], const double line2[2][3], const double dir2[3],
            double V[3]) {
    double record[9];
    // Parallel lines leave whatever the record holds; the callers do not offer them.
    CMathGeolib::zxln00(3, 3, line1[0], dir1, 3, line2[0], dir2, kAngleDimLength, kAngleDimAngle, record);
    Copy(3, record, V);
}

// Tests one line at its end E on the side sign * d of the vertex. True when the line
// needs an extension line, with its start point.
bool NeedsExtension(const double V[3], const double E[3], double sign, const double d[3], double R,
                    double start[3]) {
    double u[3];
    for (int i = 0; i < 3; ++i) u[i] = sign * (E[i] - V[i]);
    double len = 0.0, unit[3];
    double delta = 0.0;
    if (CMathVector::zqvt04(3, u, len, unit) == 0) {
        double diff[3];
        CMathVector::zqvt01(3, unit, d, diff);
        CMathVector::zqvt06(3, diff, delta);
    } else {
        len = 0.0;
    }
    if (delta > kAngleDimLength || len < R) {
        Copy(3, delta <= kAngleDimLength ? E : V, start);
        return true;
    }
    return false;
}
}  // namespace

int CMathGeolib::GetAngleDimData(const double line1[2][3], const double line2[2][3], const double* pick,
                                 int& extensionFlags, double lines[4][3], double& angle, double* vertex) {
    extensionFlags = 0;
    double dir1[3], dir2[3];
    int rc = SegmentDirection(line1, dir1);
    if (rc != 0) return rc;
    rc = SegmentDirection(line2, dir2);
    if (rc != 0) return rc;

    double V[3];
    Vertex(line1, dir1, line2, dir2, V);
    Copy(3, V, vertex);

    double toPick[3], r[3], R = 0.0;
    CMathVector::zqvt01(3, pick, V, toPick);
    rc = CMathVector::zqvt04(3, toPick, R, r);
    if (rc != 0) return rc;

    double A = 0.0, B1 = 0.0, B2 = 0.0;
    if ((rc = CMathVector::zqvt05(3, dir1, dir2, A)) != 0) return rc;
    if ((rc = CMathVector::zqvt05(3, r, dir1, B1)) != 0) return rc;
    if ((rc = CMathVector::zqvt05(3, r, dir2, B2)) != 0) return rc;
    angle = 0.0;

    // Which end of each line is tested, on which side, and which directions flip.
    int end1 = 1, end2 = 1;
    double side1 = 1.0, side2 = 1.0;
    bool tested = true;
    if (std::fabs(B1 + B2 - A) < kAngleDimAngle) {
        angle = A;
    } else if (std::fabs(2.0 * kPi - A - B1 - B2) < kAngleDimAngle) {
        angle = A;
        end1 = end2 = 0;
        side1 = side2 = -1.0;
    } else if (B2 < B1) {
        angle = kPi - A;
        end1 = 0;
        side1 = -1.0;
    } else if (B2 > B1) {
        angle = kPi - A;
        end2 = 0;
        side2 = -1.0;
    } else {
        tested = false;
    }

    if (tested) {
        if (NeedsExtension(V, line1[end1], side1, dir1, R, lines[0])) extensionFlags = 1;
        if (NeedsExtension(V, line2[end2], side2, dir2, R, lines[2]))
            extensionFlags = extensionFlags == 1 ? 3 : 2;
        for (int i = 0; i < 3; ++i) {
            dir1[i] *= side1;
            dir2[i] *= side2;
        }
    }
    for (int i = 0; i < 3; ++i) {
        lines[1][i] = V[i] + R * dir1[i];
        lines[3][i] = V[i] + R * dir2[i];
    }
    return 0;
}

int CMathGeolib::GetAngleDimSpecialLineData(const double line1[2][3], const double line2[2][3],
                                            int& specialFlags, double lines[4][3]) {
    double dir1[3], dir2[3];
    int rc = SegmentDirection(line1, dir1);
    if (rc != 0) return rc;
    rc = SegmentDirection(line2, dir2);
    if (rc != 0) return rc;
    double V[3];
    Vertex(line1, dir1, line2, dir2, V);

    const double a0 = Distance(3, V, line1[0]), a1 = Distance(3, V, line1[1]);
    if (a0 > kAngleDimLength && a1 > kAngleDimLength) {
        specialFlags = 1;
        Copy(3, V, lines[0]);
        Copy(3, a0 <= a1 ? line1[0] : line1[1], lines[1]);
    }
    const double b0 = Distance(3, V, line2[0]), b1 = Distance(3, V, line2[1]);
    if (b0 > kAngleDimLength && b1 > kAngleDimLength) {
        specialFlags = specialFlags == 1 ? 3 : 2;
        Copy(3, V, lines[2]);
        Copy(3, b0 <= b1 ? line2[0] : line2[1], lines[3]);
    }
    return 0;
}
