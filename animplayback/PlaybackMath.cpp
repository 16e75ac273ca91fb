#include "PlaybackMath.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "CMathMatrix.h"
#include "CMathVector.h"

namespace animplayback {

namespace {

void Widen(const float from[4][4], double to[4][4]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) to[i][j] = from[i][j];
}

// Beyond the float range a value becomes an infinity (a plain conversion would be undefined).
float ToFloat(double v) {
    if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

void Narrow(const double from[4][4], float to[4][4]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) to[i][j] = ToFloat(from[i][j]);
}

bool Finite(const float m[4][4]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!std::isfinite(m[i][j])) return false;
    return true;
}

}  // namespace

double VectorLength(double x, double y, double z) {
    const double v[3] = {x, y, z};
    double length = 0;
    CMathVector::zqvt06(3, v, length);
    return length;
}

void Multiply(const float a[4][4], const float b[4][4], float c[4][4]) {
    double wa[4][4], wb[4][4], wc[4][4];
    Widen(a, wa);
    Widen(b, wb);
    CMathMatrix::zqmx02(4, 4, &wa[0][0], 4, 4, &wb[0][0], &wc[0][0]);
    Narrow(wc, c);
}

bool InvertInPlace(float m[4][4]) {
    double w[4][4], inverse[4][4];
    Widen(m, w);
    if (CMathMatrix::zqmx13(w, inverse) != 0) return false;
    float result[4][4];
    Narrow(inverse, result);
    if (!Finite(result)) return false;
    Copy(result, m);
    return true;
}

void Identity(float m[4][4]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1.0f : 0.0f;
}

void Translation(const float v[3], float m[4][4]) {
    Identity(m);
    m[3][0] = v[0];
    m[3][1] = v[1];
    m[3][2] = v[2];
}

void Copy(const float from[4][4], float to[4][4]) {
    std::memmove(to, from, sizeof(float) * 16);
}

}  // namespace animplayback
