#pragma once

#include "KoltaCommonExport.h"

// Double-precision vector routines. Points and vectors are caller-owned arrays of n
// components (dim: 2 or 3; no dimension argument: 3-D). Angles are radians. Every
// routine answers a status: 0 success, -1 bad dimension, -2 a null vector, and the
// informative 1 and 2 listed per routine. Nothing here allocates or keeps state.
// The small steps on three components, inline for inner loops: arrays of three doubles and
// any point type with x, y and z.
namespace MathVec3 {
inline void Set(double* out, double x, double y, double z) {
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
inline void Copy(const double* in, double* out) {
    Set(out, in[0], in[1], in[2]);
}
inline double Dot(const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
template <class V>
inline V Add(const V& a, const V& b) {
    return V{a.x + b.x, a.y + b.y, a.z + b.z};
}
template <class V>
inline V Sub(const V& a, const V& b) {
    return V{a.x - b.x, a.y - b.y, a.z - b.z};
}
template <class V>
inline V Scale(const V& a, double s) {
    return V{a.x * s, a.y * s, a.z * s};
}
template <class V>
inline double Dot(const V& a, const V& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
template <class V>
inline V Cross(const V& a, const V& b) {
    return V{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
template <class V>
inline double Norm2(const V& a) {
    return Dot(a, a);
}
}  // namespace MathVec3

class KOLTACOMMON_API CMathVector {
public:
    CMathVector() = default;
    virtual ~CMathVector() = default;

    // c = a + b
    static int zqvt00(int n, const double* a, const double* b, double* c);
    // c = a - b
    static int zqvt01(int n, const double* a, const double* b, double* c);
    // dot = a . b (dot is 0 when n < 1)
    static int zqvt02(int n, const double* a, const double* b, double& dot);
    // c = a x b (3-D); c may be a or b
    static int zqvt03(const double* a, const double* b, double* c);
    // length and unit of v; -2 when |v|^2 < 1e-18 (length 0, unit a copy of v)
    static int zqvt04(int n, const double* v, double& length, double* unit);
    // unsigned angle between a and b in [0, pi]; -2 for a null vector
    static int zqvt05(int n, const double* a, const double* b, double& angle);
    // length = |v|
    static int zqvt06(int n, const double* v, double& length);
    // magnitude and unit of a x b; 1 when |a x b|^2 < 1e-18 (unit left unnormalised)
    static int zqvt08(const double* a, const double* b, double& magnitude, double* unit);
    // distance |p - q| and the unit from q to p; 1 when the distance < 1e-18
    static int zqvt09(int n, const double* p, const double* q, double& distance, double* unit);
    // 2-D counter-clockwise angle from a to b in [0, 2pi); 1 when a vector is null
    static int zqvt12(const double* a, const double* b, double& angle);
    // 3-D angle from a to b, counter-clockwise about normal, in [0, 2pi); 1 when null
    static int zqvt13(const double* a, const double* b, const double* normal, double& angle);

    // Direction tests with an angle tolerance in radians:
    // 0 yes, 1 no, 2 a null vector, -1 bad n.
    static int zkvt00(int n, const double* a, const double* b, double tolerance);  // parallel
    static int zkvt01(int n, const double* a, const double* b, double tolerance);  // same direction
    static int zkvt02(int n, const double* a, const double* b, double tolerance);  // perpendicular
    // Parallel test of the unit vectors with the fixed tolerance 1e-10.
    static int zkvt03(int n, const double* a, const double* b);
};
