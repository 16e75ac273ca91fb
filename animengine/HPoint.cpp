#include "HPoint.h"

#include <cmath>

namespace NS_AnimEngine {

namespace {

bool Within(float difference, float tolerance) {
    return difference > -tolerance && difference < tolerance;
}

std::uint8_t Low8(int value) {
    return static_cast<std::uint8_t>(static_cast<unsigned>(value) & 0xFFu);
}

}  // namespace

HPoint& HPoint::operator+=(const HPoint& p) {
    Add(p.x, p.y, p.z);
    return *this;
}

HPoint& HPoint::operator-=(const HPoint& p) {
    Add(-p.x, -p.y, -p.z);
    return *this;
}

HPoint& HPoint::operator*=(float s) {
    Set(x * s, y * s, z * s);
    return *this;
}

HPoint& HPoint::operator/=(float s) {
    Set(x / s, y / s, z / s);
    return *this;
}

bool HPoint::Equal(const HPoint& p, float tolerance) const {
    return Within(x - p.x, tolerance) && Within(y - p.y, tolerance) && Within(z - p.z, tolerance);
}

bool HPointKey::operator<(const HPointKey& o) const {
    if (x != o.x) return x < o.x;
    if (y != o.y) return y < o.y;
    return z < o.z;
}

double HPlane::ClassifyPoint(const HPoint& p) const {
    return double(m_a) * p.x + double(m_b) * p.y + double(m_c) * p.z + double(m_d);
}

bool HPlane::Equal(const HPlane* other, float toleranceABC, float toleranceD) const {
    return other && Within(m_a - other->m_a, toleranceABC) && Within(m_b - other->m_b, toleranceABC) &&
           Within(m_c - other->m_c, toleranceABC) && Within(m_d - other->m_d, toleranceD);
}

bool HPlaneKey::operator<(const HPlane& o) const {
    if (a() != o.a()) return a() < o.a();
    if (b() != o.b()) return b() < o.b();
    if (c() != o.c()) return c() < o.c();
    return d() < o.d();
}

bool HPlaneKey::operator==(const HPlane& o) const {
    return a() == o.a() && b() == o.b() && c() == o.c() && d() == o.d();
}

std::uint8_t HPixelRGB::FloatChannel(float value) {
    // The scale is the float nearest 255.99, widened; the low 8 bits of the truncated product
    // are taken without an integer conversion that could overflow.
    const double scaled = std::trunc(double(value) * double(255.99f));
    if (!std::isfinite(scaled)) return 0;
    double low = std::fmod(scaled, 256.0);
    if (low < 0) low += 256.0;
    return static_cast<std::uint8_t>(low);
}

void HPixelRGB::Set(int r, int g, int b) {
    m_r = Low8(r);
    m_g = Low8(g);
    m_b = Low8(b);
}

void HPixelRGB::Setf(float r, float g, float b) {
    m_r = FloatChannel(r);
    m_g = FloatChannel(g);
    m_b = FloatChannel(b);
}

void HPixelRGBA::Set(int r, int g, int b, int a) {
    HPixelRGB::Set(r, g, b);
    m_a = Low8(a);
}

void HPixelRGBA::Setf(float r, float g, float b, float a) {
    HPixelRGB::Setf(r, g, b);
    m_a = FloatChannel(a);
}

}  // namespace NS_AnimEngine
