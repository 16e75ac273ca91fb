#include "CMathVector.h"

#include <cmath>

namespace {
constexpr double kNullSquared = 1e-18;                   // on squared lengths
constexpr double kTinyLength = 2.2250738585072014e-308;  // smallest normalised double
constexpr double kUnitTolerance = 1e-10;
constexpr double kPi = 3.14159265358979323846;

double Dot(int n, const double* a, const double* b) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += a[i] * b[i];
    return s;
}

// Shared by the three direction tests: 0 ok with the angle, 2 null vector, -1 bad n.
int AngleForTest(int n, const double* a, const double* b, double& angle) {
    angle = 0.0;
    if (n < 1) return -1;
    double la = 0.0, lb = 0.0;
    CMathVector::zqvt06(n, a, la);
    CMathVector::zqvt06(n, b, lb);
    if (la < kTinyLength || lb < kTinyLength) return 2;
    int rc = CMathVector::zqvt05(n, a, b, angle);
    if (rc == -1) return -1;
    if (rc == -2) return 2;
    return 0;
}
}  // namespace

int CMathVector::zqvt00(int n, const double* a, const double* b, double* c) {
    if (n < 1) return -1;
    for (int i = 0; i < n; ++i) c[i] = a[i] + b[i];
    return 0;
}

int CMathVector::zqvt01(int n, const double* a, const double* b, double* c) {
    if (n < 1) return -1;
    for (int i = 0; i < n; ++i) c[i] = a[i] - b[i];
    return 0;
}

int CMathVector::zqvt02(int n, const double* a, const double* b, double& dot) {
    dot = 0.0;
    if (n < 1) return -1;
    dot = Dot(n, a, b);
    return 0;
}

int CMathVector::zqvt03(const double* a, const double* b, double* c) {
    // Through temporaries so that c may be a or b.
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    c[0] = x;
    c[1] = y;
    c[2] = z;
    return 0;
}

int CMathVector::zqvt04(int n, const double* v, double& length, double* unit) {
    if (n < 1) return -1;
    const double sq = Dot(n, v, v);
    if (sq < kNullSquared) {
        length = 0.0;
        for (int i = 0; i < n; ++i) unit[i] = v[i];
        return -2;
    }
    length = std::sqrt(sq);
    for (int i = 0; i < n; ++i) unit[i] = v[i] / length;
    return 0;
}

int CMathVector::zqvt05(int n, const double* a, const double* b, double& angle) {
    angle = 0.0;
    if (n < 1) return -1;
    const double dot = Dot(n, a, b);
    const double la = std::sqrt(Dot(n, a, a));
    const double lb = std::sqrt(Dot(n, b, b));
    if (la <= kTinyLength || lb <= kTinyLength || la * lb <= kTinyLength) return -2;
    const double c = dot / (la * lb);
    if (c >= 1.0)
        angle = 0.0;
    else if (c > -1.0)
        angle = std::acos(c);
    else
        angle = kPi;
    return 0;
}

int CMathVector::zqvt06(int n, const double* v, double& length) {
    if (n < 1) return -1;
    length = std::sqrt(Dot(n, v, v));
    return 0;
}

int CMathVector::zqvt08(const double* a, const double* b, double& magnitude, double* unit) {
    double c[3];
    zqvt03(a, b, c);
    const double sq = Dot(3, c, c);
    if (sq < kNullSquared) {
        magnitude = 0.0;
        for (int i = 0; i < 3; ++i) unit[i] = c[i];
        return 1;
    }
    magnitude = std::sqrt(sq);
    for (int i = 0; i < 3; ++i) unit[i] = c[i] / magnitude;
    return 0;
}

int CMathVector::zqvt09(int n, const double* p, const double* q, double& distance, double* unit) {
    if (n < 1) return -1;
    for (int i = 0; i < n; ++i) unit[i] = p[i] - q[i];
    distance = std::sqrt(Dot(n, unit, unit));
    if (distance < kNullSquared) return 1;
    for (int i = 0; i < n; ++i) unit[i] /= distance;
    return 0;
}

int CMathVector::zqvt12(const double* a, const double* b, double& angle) {
    if (zqvt05(2, a, b, angle) != 0) {
        angle = 0.0;
        return 1;
    }
    if (a[0] * b[1] - a[1] * b[0] < 0.0 && angle != 0.0) angle = 2.0 * kPi - angle;
    return 0;
}

int CMathVector::zqvt13(const double* a, const double* b, const double* normal, double& angle) {
    if (zqvt05(3, a, b, angle) != 0) {
        angle = 0.0;
        return 1;
    }
    double c[3];
    zqvt03(a, b, c);
    if (Dot(3, c, normal) < 0.0 && angle != 0.0) angle = 2.0 * kPi - angle;
    return 0;
}

int CMathVector::zkvt00(int n, const double* a, const double* b, double tolerance) {
    double theta = 0.0;
    const int rc = AngleForTest(n, a, b, theta);
    if (rc != 0) return rc;
    return (theta <= tolerance || std::fabs(kPi - theta) <= tolerance) ? 0 : 1;
}

int CMathVector::zkvt01(int n, const double* a, const double* b, double tolerance) {
    double theta = 0.0;
    const int rc = AngleForTest(n, a, b, theta);
    if (rc != 0) return rc;
    return theta <= tolerance ? 0 : 1;
}

int CMathVector::zkvt02(int n, const double* a, const double* b, double tolerance) {
    double theta = 0.0;
    const int rc = AngleForTest(n, a, b, theta);
    if (rc != 0) return rc;
    return std::fabs(kPi / 2.0 - theta) <= tolerance ? 0 : 1;
}

int CMathVector::zkvt03(int n, const double* a, const double* b) {
    if (n < 1) return -1;
    const double la = std::sqrt(Dot(n, a, a));
    const double lb = std::sqrt(Dot(n, b, b));
    if (la <= kUnitTolerance || lb <= kUnitTolerance) return 2;
    double minus = 0.0, plus = 0.0;
    for (int i = 0; i < n; ++i) {
        const double ua = a[i] / la, ub = b[i] / lb;
        minus += (ua - ub) * (ua - ub);
        plus += (ua + ub) * (ua + ub);
    }
    if (std::sqrt(minus) <= kUnitTolerance) return 0;
    if (std::sqrt(plus) <= kUnitTolerance) return 0;
    return 1;
}
