// Triangle intersection and distance tests against known pairs and an independent reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "SbTri3f.h"

namespace {

struct Tri {
    SbVec3f a, b, c;
};

SbTri3f Make(const Tri& t) {
    return SbTri3f(t.a, t.b, t.c);
}

TEST(SbTri3f, KeepsItsVerticesInOrder) {
    const SbTri3f t(SbVec3f(1, 2, 3), SbVec3f(4, 5, 6), SbVec3f(7, 8, 9));
    SbTri3f copy(t);
    copy = SbTri3f(SbVec3f(0, 0, 0), SbVec3f(1, 0, 0), SbVec3f(0, 1, 0));
    SbVec3f a, b, c;
    t.getVertices(a, b, c);
    EXPECT_EQ(a, SbVec3f(1, 2, 3));
    EXPECT_EQ(b, SbVec3f(4, 5, 6));
    EXPECT_EQ(c, SbVec3f(7, 8, 9));
}

TEST(SbTri3f, IntersectsKnownPairs) {
    const Tri base{SbVec3f(0, 0, 0), SbVec3f(2, 0, 0), SbVec3f(0, 2, 0)};
    struct Case {
        const char* what;
        Tri other;
        bool expected;
    };
    const Case cases[] = {
        {"vertical triangle piercing the middle",
         {SbVec3f(0.5f, 0.5f, -1), SbVec3f(0.5f, 0.5f, 1), SbVec3f(1, 0.2f, 1)},
         true},
        {"vertical triangle beside the hypotenuse",
         {SbVec3f(2, 2, -1), SbVec3f(2, 2, 1), SbVec3f(3, 1.5f, 0)},
         false},
        {"parallel triangle above", {SbVec3f(0, 0, 0.5f), SbVec3f(2, 0, 0.5f), SbVec3f(0, 2, 0.5f)}, false},
        {"parallel triangle below, other winding",
         {SbVec3f(0, 0, -0.5f), SbVec3f(0, 2, -0.5f), SbVec3f(2, 0, -0.5f)},
         false},
        {"tilted triangle above the plane",
         {SbVec3f(0, 0, 0.1f), SbVec3f(2, 0, 0.3f), SbVec3f(0, 2, 0.2f)},
         false},
        {"coplanar overlapping, same winding",
         {SbVec3f(0.5f, 0.5f, 0), SbVec3f(3, 0.5f, 0), SbVec3f(0.5f, 3, 0)},
         true},
        {"coplanar apart, same winding", {SbVec3f(5, 5, 0), SbVec3f(7, 5, 0), SbVec3f(5, 7, 0)}, false},
        {"crossing through an edge only", {SbVec3f(1, -1, -1), SbVec3f(1, -1, 1), SbVec3f(1, 1, 0)}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bool(Make(base).intersectsTriangle(Make(c.other))), c.expected) << c.what;
        EXPECT_EQ(bool(Make(c.other).intersectsTriangle(Make(base))), c.expected) << c.what << " (swapped)";
    }
}

TEST(SbTri3f, DistancesOfKnownPairs) {
    const Tri base{SbVec3f(0, 0, 0), SbVec3f(1, 0, 0), SbVec3f(0, 1, 0)};
    struct Case {
        const char* what;
        Tri other;
        float expected;
    };
    const Case cases[] = {
        {"parallel copy 0.005 above",
         {SbVec3f(0, 0, 0.005f), SbVec3f(1, 0, 0.005f), SbVec3f(0, 1, 0.005f)},
         0.005f},
        {"vertex above the interior",
         {SbVec3f(0.2f, 0.2f, 0.25f), SbVec3f(0.2f, 0.2f, 2), SbVec3f(0.3f, 0.2f, 2)},
         0.25f},
        {"skew edge over the hypotenuse", {SbVec3f(0, 0, 1), SbVec3f(1, 1, 1), SbVec3f(0.5f, 0.5f, 3)}, 1.0f},
        {"edge beyond the corner", {SbVec3f(3, 0, 0), SbVec3f(4, 0, 0), SbVec3f(3, 1, 0)}, 2.0f},
        {"crossing", {SbVec3f(0.2f, 0.2f, -1), SbVec3f(0.2f, 0.2f, 1), SbVec3f(0.4f, 0.2f, 1)}, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Make(base).distanceToTriangle(Make(c.other)), c.expected, 1e-6f) << c.what;
        EXPECT_NEAR(Make(c.other).distanceToTriangle(Make(base)), c.expected, 1e-6f)
            << c.what << " (swapped)";
    }
    // Points in each Voronoi region of the triangle, and segments parallel to it.
    const SbTri3f t = Make(base);
    EXPECT_FLOAT_EQ(t.pointTriangleSqrDistance(SbVec3f(-1, -1, 0)), 2.0f);
    EXPECT_FLOAT_EQ(t.pointTriangleSqrDistance(SbVec3f(0.5f, -2, 0)), 4.0f);
    EXPECT_FLOAT_EQ(t.pointTriangleSqrDistance(SbVec3f(1, 1, 0)), 0.5f);
    EXPECT_FLOAT_EQ(t.pointTriangleSqrDistance(SbVec3f(0.25f, 0.25f, -3)), 9.0f);
    EXPECT_FLOAT_EQ(t.distanceToSegment(SbVec3f(-1, 0.5f, 0.5f), SbVec3f(2, 0.5f, 0.5f)), 0.5f);
    EXPECT_FLOAT_EQ(SbTri3f::segmentSegmentSqrDistance(SbVec3f(0, 0, 0), SbVec3f(1, 0, 0),
                                                       SbVec3f(0.5f, 1, 0), SbVec3f(2, 1, 0)),
                    1.0f);
}

// Reference: closest points by another route (projection for point-triangle, interior solution
// plus end points for segment-segment, ray crossing for contact), all in double.
struct D3 {
    double x, y, z;
};
D3 Sub(D3 a, D3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
D3 Add(D3 a, D3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
D3 Mul(D3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double Dot(D3 a, D3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
D3 Cross(D3 a, D3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
D3 FromF(const SbVec3f& v) {
    return {v[0], v[1], v[2]};
}

double RefPointSegment(D3 p, D3 a, D3 b) {
    const D3 ab = Sub(b, a);
    double t = Dot(Sub(p, a), ab) / Dot(ab, ab);
    t = std::max(0.0, std::min(1.0, t));
    const D3 d = Sub(p, Add(a, Mul(ab, t)));
    return Dot(d, d);
}

double RefSegmentSegment(D3 p0, D3 p1, D3 q0, D3 q1) {
    double best = std::min(std::min(RefPointSegment(p0, q0, q1), RefPointSegment(p1, q0, q1)),
                           std::min(RefPointSegment(q0, p0, p1), RefPointSegment(q1, p0, p1)));
    const D3 u = Sub(p1, p0), v = Sub(q1, q0), w = Sub(p0, q0);
    const double a = Dot(u, u), b = Dot(u, v), c = Dot(v, v), d = Dot(u, w), e = Dot(v, w);
    const double den = a * c - b * b;
    if (den > 1e-12 * a * c) {
        const double s = (b * e - c * d) / den, t = (a * e - b * d) / den;
        if (s >= 0 && s <= 1 && t >= 0 && t <= 1) {
            const D3 diff = Sub(Add(p0, Mul(u, s)), Add(q0, Mul(v, t)));
            best = std::min(best, Dot(diff, diff));
        }
    }
    return best;
}

double RefPointTriangle(D3 p, D3 a, D3 b, D3 c) {
    const D3 n = Cross(Sub(b, a), Sub(c, a));
    const double nn = Dot(n, n);
    const double h = Dot(Sub(p, a), n) / nn;
    const D3 proj = Sub(p, Mul(n, h));
    const double u = Dot(Cross(Sub(c, b), Sub(proj, b)), n), v = Dot(Cross(Sub(a, c), Sub(proj, c)), n),
                 w = Dot(Cross(Sub(b, a), Sub(proj, a)), n);
    if (u >= 0 && v >= 0 && w >= 0) return h * h * nn;
    return std::min(RefPointSegment(p, a, b), std::min(RefPointSegment(p, b, c), RefPointSegment(p, c, a)));
}

bool RefSegmentCrosses(D3 p, D3 q, D3 a, D3 b, D3 c) {
    const D3 n = Cross(Sub(b, a), Sub(c, a));
    const double dp = Dot(Sub(p, a), n), dq = Dot(Sub(q, a), n);
    if ((dp > 0 && dq > 0) || (dp < 0 && dq < 0) || dp == dq) return false;
    const D3 x = Add(p, Mul(Sub(q, p), dp / (dp - dq)));
    return Dot(Cross(Sub(b, a), Sub(x, a)), n) >= 0 && Dot(Cross(Sub(c, b), Sub(x, b)), n) >= 0 &&
           Dot(Cross(Sub(a, c), Sub(x, c)), n) >= 0;
}

double RefDistance(const Tri& s, const Tri& t) {
    const D3 sv[3] = {FromF(s.a), FromF(s.b), FromF(s.c)}, tv[3] = {FromF(t.a), FromF(t.b), FromF(t.c)};
    for (int i = 0; i < 3; ++i) {
        if (RefSegmentCrosses(sv[i], sv[(i + 1) % 3], tv[0], tv[1], tv[2])) return 0.0;
        if (RefSegmentCrosses(tv[i], tv[(i + 1) % 3], sv[0], sv[1], sv[2])) return 0.0;
    }
    double best = 1e300;
    for (int i = 0; i < 3; ++i) {
        best = std::min(best, RefPointTriangle(sv[i], tv[0], tv[1], tv[2]));
        best = std::min(best, RefPointTriangle(tv[i], sv[0], sv[1], sv[2]));
        for (int j = 0; j < 3; ++j)
            best = std::min(best, RefSegmentSegment(sv[i], sv[(i + 1) % 3], tv[j], tv[(j + 1) % 3]));
    }
    return std::sqrt(best);
}

TEST(SbTri3f, DistanceMatchesReferenceOnRandomPairs) {
    std::mt19937 rng(20261227);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), shift(-1.5f, 1.5f);
    auto point = [&](float dx, float dy, float dz) {
        return SbVec3f(unit(rng) + dx, unit(rng) + dy, unit(rng) + dz);
    };
    int compared = 0, worst = -1;
    double worstError = 0.0;
    for (int i = 0; i < 100000; ++i) {
        const Tri s{point(0, 0, 0), point(0, 0, 0), point(0, 0, 0)};
        const float dx = shift(rng), dy = shift(rng), dz = shift(rng);
        const Tri t{point(dx, dy, dz), point(dx, dy, dz), point(dx, dy, dz)};
        if ((s.b - s.a).cross(s.c - s.a).length() < 1e-3f || (t.b - t.a).cross(t.c - t.a).length() < 1e-3f)
            continue;
        const double error = std::fabs(double(Make(s).distanceToTriangle(Make(t))) - RefDistance(s, t));
        if (error > worstError) worstError = error, worst = i;
        ++compared;
    }
    EXPECT_GT(compared, 99000);
    EXPECT_LE(worstError, 1e-6) << "pair " << worst;
}

}  // namespace
