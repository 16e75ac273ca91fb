#include "HBhvTypes.h"

#include <cmath>

namespace NS_AnimEngine {

HQuat HQuat::Normalized() const {
    const double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
    if (n <= 0 || !std::isfinite(n)) return HQuat();
    return HQuat(float(x / n), float(y / n), float(z / n), float(w / n));
}

HQuat HQuat::Slerp(const HQuat& from, const HQuat& to, float t) {
    const HQuat a = from.Normalized();
    HQuat b = to.Normalized();
    double dot = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z + double(a.w) * b.w;
    if (dot < 0) {  // the shorter arc
        b = HQuat(-b.x, -b.y, -b.z, -b.w);
        dot = -dot;
    }
    double wa, wb;
    if (dot > 0.9995) {  // nearly equal: linear blend avoids dividing by sin(0)
        wa = 1 - t;
        wb = t;
    } else {
        const double theta = std::acos(dot);
        const double s = std::sin(theta);
        wa = std::sin((1 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return HQuat(float(wa * a.x + wb * b.x), float(wa * a.y + wb * b.y), float(wa * a.z + wb * b.z),
                 float(wa * a.w + wb * b.w))
        .Normalized();
}

HQuat HQuat::FromMatrix(const float m[16]) {
    // Row-vector matrices are the transpose of the column-vector form.
    const double m00 = m[0], m11 = m[5], m22 = m[10];
    const double trace = m00 + m11 + m22;
    double qx, qy, qz, qw;
    if (trace > 0) {
        const double s = std::sqrt(trace + 1.0) * 2;
        qw = 0.25 * s;
        qx = (m[6] - m[9]) / s;
        qy = (m[8] - m[2]) / s;
        qz = (m[1] - m[4]) / s;
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2;
        qw = (m[6] - m[9]) / s;
        qx = 0.25 * s;
        qy = (m[4] + m[1]) / s;
        qz = (m[8] + m[2]) / s;
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2;
        qw = (m[8] - m[2]) / s;
        qx = (m[4] + m[1]) / s;
        qy = 0.25 * s;
        qz = (m[9] + m[6]) / s;
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2;
        qw = (m[1] - m[4]) / s;
        qx = (m[8] + m[2]) / s;
        qy = (m[9] + m[6]) / s;
        qz = 0.25 * s;
    }
    return HQuat(float(qx), float(qy), float(qz), float(qw)).Normalized();
}

void HQuat::ToMatrix(float m[16]) const {
    const HQuat q = Normalized();
    const double X = q.x, Y = q.y, Z = q.z, W = q.w;
    // Rows are the images of the x, y and z axes.
    m[0] = float(1 - 2 * (Y * Y + Z * Z));
    m[1] = float(2 * (X * Y + Z * W));
    m[2] = float(2 * (X * Z - Y * W));
    m[3] = 0;
    m[4] = float(2 * (X * Y - Z * W));
    m[5] = float(1 - 2 * (X * X + Z * Z));
    m[6] = float(2 * (Y * Z + X * W));
    m[7] = 0;
    m[8] = float(2 * (X * Z + Y * W));
    m[9] = float(2 * (Y * Z - X * W));
    m[10] = float(1 - 2 * (X * X + Y * Y));
    m[11] = 0;
    m[12] = m[13] = m[14] = 0;
    m[15] = 1;
}

HPoint HQuat::Rotate(const HPoint& p) const {
    float m[16];
    ToMatrix(m);
    return HPoint(p.x * m[0] + p.y * m[4] + p.z * m[8], p.x * m[1] + p.y * m[5] + p.z * m[9],
                  p.x * m[2] + p.y * m[6] + p.z * m[10]);
}

bool HKeyframe::operator==(const HKeyframe& o) const {
    for (int i = 0; i < kValues; ++i)
        if (v[i] != o.v[i]) return false;
    return text == o.text && constant == o.constant;
}

}  // namespace NS_AnimEngine
