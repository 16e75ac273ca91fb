#pragma once

#include <cstdint>

#include "AnimEngineExport.h"

namespace NS_AnimEngine {

// A point or vector of three floats. == and != compare within 0.00001 per component.
struct ANIMENGINE_API HPoint {
    float x = 0, y = 0, z = 0;

    HPoint() = default;
    HPoint(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
    // A null pointer gives the origin.
    explicit HPoint(const HPoint* p) {
        if (p) Set(*p);
    }

    void Set(float ax, float ay, float az) {
        x = ax;
        y = ay;
        z = az;
    }
    void Set(const HPoint& p) { Set(p.x, p.y, p.z); }
    void Set(const HPoint* p) {
        if (p) Set(*p);
    }
    void Add(float dx, float dy, float dz) {
        x += dx;
        y += dy;
        z += dz;
    }

    HPoint operator+(const HPoint& p) const { return HPoint(x + p.x, y + p.y, z + p.z); }
    HPoint operator-(const HPoint& p) const { return HPoint(x - p.x, y - p.y, z - p.z); }
    HPoint operator*(float s) const { return HPoint(x * s, y * s, z * s); }
    HPoint operator/(float s) const { return HPoint(x / s, y / s, z / s); }
    HPoint& operator+=(const HPoint& p);
    HPoint& operator-=(const HPoint& p);
    HPoint& operator*=(float s);
    HPoint& operator/=(float s);

    // Every component difference strictly between -tolerance and +tolerance; false for null.
    bool Equal(const HPoint& p, float tolerance) const;
    bool Equal(const HPoint* p, float tolerance) const { return p && Equal(*p, tolerance); }
    bool operator==(const HPoint& p) const { return Equal(p, kEqualTolerance); }
    bool operator!=(const HPoint& p) const { return !(*this == p); }

    static constexpr float kEqualTolerance = 0.00001f;
};

// A point ordered for sorted keys: lexicographic on x, y, z with exact comparison; > is the
// negation of <, so it holds for equal keys too.
struct ANIMENGINE_API HPointKey : HPoint {
    HPointKey() = default;
    HPointKey(float ax, float ay, float az) : HPoint(ax, ay, az) {}
    HPointKey(const HPoint& p) : HPoint(p) {}
    explicit HPointKey(const HPoint* p) : HPoint(p) {}

    bool operator<(const HPointKey& o) const;
    bool operator>(const HPointKey& o) const { return !(*this < o); }
    bool operator<=(const HPointKey& o) const { return *this < o || HPoint::operator==(o); }
    bool operator>=(const HPointKey& o) const { return *this > o || HPoint::operator==(o); }
};

// The plane a·x + b·y + c·z + d = 0.
class ANIMENGINE_API HPlane {
public:
    HPlane() = default;
    HPlane(float a, float b, float c, float d) : m_a(a), m_b(b), m_c(c), m_d(d) {}
    HPlane(const HPoint& normal, float d) : HPlane(normal.x, normal.y, normal.z, d) {}

    void Set(float a, float b, float c, float d) {
        m_a = a;
        m_b = b;
        m_c = c;
        m_d = d;
    }
    float a() const { return m_a; }
    float b() const { return m_b; }
    float c() const { return m_c; }
    float d() const { return m_d; }
    float& a() { return m_a; }
    float& b() { return m_b; }
    float& c() { return m_c; }
    float& d() { return m_d; }

    // The plane's value at p, in double precision: 0 on the plane.
    double ClassifyPoint(const HPoint& p) const;
    void CalculateNormal(HPoint& normal) const { normal.Set(m_a, m_b, m_c); }
    // a, b and c strictly within ±toleranceABC, d strictly within ±toleranceD; false for null.
    bool Equal(const HPlane* other, float toleranceABC, float toleranceD) const;

private:
    float m_a = 0, m_b = 1, m_c = 0, m_d = 0;
};

// A plane ordered for sorted keys: lexicographic on a, b, c, d, exact comparisons.
class ANIMENGINE_API HPlaneKey : public HPlane {
public:
    HPlaneKey() = default;
    HPlaneKey(float a, float b, float c, float d) : HPlane(a, b, c, d) {}
    HPlaneKey(const HPoint& normal, float d) : HPlane(normal, d) {}
    HPlaneKey(const HPlane& plane) : HPlane(plane) {}

    bool operator<(const HPlane& o) const;
    bool operator==(const HPlane& o) const;
    bool operator!=(const HPlane& o) const { return !(*this == o); }
    bool operator>=(const HPlane& o) const { return !(*this < o); }
    bool operator>(const HPlane& o) const { return !(*this < o) && !(*this == o); }
    bool operator<=(const HPlane& o) const { return *this < o || *this == o; }
};

// Eight-bit colour channels. Set keeps each value's low 8 bits; Setf takes 0..1 floats, each
// channel the value times 255.99 truncated toward zero (low 8 bits; not-a-number gives 0).
class ANIMENGINE_API HPixelRGB {
public:
    HPixelRGB() = default;
    HPixelRGB(int r, int g, int b) { Set(r, g, b); }

    void Set(int r, int g, int b);
    void Setf(float r, float g, float b);
    std::uint8_t r() const { return m_r; }
    std::uint8_t g() const { return m_g; }
    std::uint8_t b() const { return m_b; }
    std::uint8_t& r() { return m_r; }
    std::uint8_t& g() { return m_g; }
    std::uint8_t& b() { return m_b; }

    // One channel from a float as Setf converts it.
    static std::uint8_t FloatChannel(float value);

private:
    std::uint8_t m_r = 0, m_g = 0, m_b = 0;
};

class ANIMENGINE_API HPixelRGBA : public HPixelRGB {
public:
    HPixelRGBA() = default;
    HPixelRGBA(int r, int g, int b, int a) { Set(r, g, b, a); }

    void Set(int r, int g, int b, int a);
    void Setf(float r, float g, float b, float a);
    std::uint8_t a() const { return m_a; }
    std::uint8_t& a() { return m_a; }

private:
    std::uint8_t m_a = 0;
};

struct ANIMENGINE_API HIntRectangle {
    std::int32_t left = 0, right = 0, bottom = 0, top = 0;
};

}  // namespace NS_AnimEngine
