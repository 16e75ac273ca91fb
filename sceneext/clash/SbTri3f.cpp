#include "SbTri3f.h"

#include <Inventor/SbLine.h>
#include <Inventor/SbPlane.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

// The distances are closed-form minimisations (point-triangle by Voronoi regions, segment-segment
// by clamped parameters) done in double precision on the float input.

namespace {

// The float constant of the parallel tolerances, widened as the float value it is.
const double kParallelTolerance = static_cast<double>(0.000001f);

struct V3 {
    double x, y, z;
    V3() : x(0), y(0), z(0) {}
    V3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    explicit V3(const SbVec3f& v) : x(v[0]), y(v[1]), z(v[2]) {}
    V3 operator+(const V3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    V3 operator-(const V3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    V3 operator*(double s) const { return {x * s, y * s, z * s}; }
};

double Dot(const V3& a, const V3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 Cross(const V3& a, const V3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Sqr(const V3& a) {
    return Dot(a, a);
}
double Clamp01(double v) {
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

double PointSegmentSqr(const V3& p, const V3& a, const V3& b) {
    const V3 ab = b - a;
    const double len = Sqr(ab);
    const double t = len > 0.0 ? Clamp01(Dot(p - a, ab) / len) : 0.0;
    return Sqr(p - (a + ab * t));
}

double SegmentSegmentSqr(const V3& p0, const V3& p1, const V3& q0, const V3& q1) {
    const V3 u = p1 - p0, v = q1 - q0, r = p0 - q0;
    const double a = Sqr(u), e = Sqr(v), b = Dot(u, v);
    const double det = a * e - b * b;
    if (std::fabs(det) < kParallelTolerance) {
        // Parallel (or degenerate): the minimum lies at an end point of one of them.
        return std::min(std::min(PointSegmentSqr(p0, q0, q1), PointSegmentSqr(p1, q0, q1)),
                        std::min(PointSegmentSqr(q0, p0, p1), PointSegmentSqr(q1, p0, p1)));
    }
    const double c = Dot(u, r), f = Dot(v, r);
    double s = Clamp01((b * f - c * e) / det);
    double t = (b * s + f) / e;
    if (t < 0.0) {
        t = 0.0;
        s = Clamp01(-c / a);
    } else if (t > 1.0) {
        t = 1.0;
        s = Clamp01((b - c) / a);
    }
    return Sqr((p0 + u * s) - (q0 + v * t));
}

struct Tri {
    V3 a, b, c;
};

double PointTriangleSqr(const V3& p, const Tri& t) {
    const V3 ab = t.b - t.a, ac = t.c - t.a;
    if (Sqr(Cross(ab, ac)) == 0.0) {
        return std::min(PointSegmentSqr(p, t.a, t.b),
                        std::min(PointSegmentSqr(p, t.b, t.c), PointSegmentSqr(p, t.c, t.a)));
    }
    const V3 ap = p - t.a;
    const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0.0 && d2 <= 0.0) return Sqr(ap);
    const V3 bp = p - t.b;
    const double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0.0 && d4 <= d3) return Sqr(bp);
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) return Sqr(p - (t.a + ab * (d1 / (d1 - d3))));
    const V3 cp = p - t.c;
    const double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0.0 && d5 <= d6) return Sqr(cp);
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) return Sqr(p - (t.a + ac * (d2 / (d2 - d6))));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0)
        return Sqr(p - (t.b + (t.c - t.b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)))));
    const double denom = 1.0 / (va + vb + vc);
    return Sqr(p - (t.a + ab * (vb * denom) + ac * (vc * denom)));
}

bool SegmentCrossesTriangle(const V3& p, const V3& d, const V3& n, const Tri& t) {
    const double dn = Dot(d, n);
    if (dn == 0.0) return false;
    const double s = Dot(n, t.a - p) / dn;
    if (s < 0.0 || s > 1.0) return false;
    const V3 v0 = t.b - t.a, v1 = t.c - t.a, v2 = (p + d * s) - t.a;
    const double d00 = Sqr(v0), d01 = Dot(v0, v1), d11 = Sqr(v1), d20 = Dot(v2, v0), d21 = Dot(v2, v1);
    const double denom = d00 * d11 - d01 * d01;
    if (denom <= 0.0) return false;
    const double v = (d11 * d20 - d01 * d21) / denom;
    const double w = (d00 * d21 - d01 * d20) / denom;
    return v >= 0.0 && w >= 0.0 && v + w <= 1.0;
}

double SegmentTriangleSqr(const V3& p, const V3& q, const Tri& t) {
    const V3 n = Cross(t.b - t.a, t.c - t.a);
    const V3 d = q - p;
    const double dn = Dot(d, n);
    const bool nonParallel = Sqr(d) * kParallelTolerance * Sqr(n) <= dn * dn;
    if (nonParallel && SegmentCrossesTriangle(p, d, n, t)) return 0.0;
    double best = std::min(PointTriangleSqr(p, t), PointTriangleSqr(q, t));
    best = std::min(best, SegmentSegmentSqr(p, q, t.a, t.b));
    best = std::min(best, SegmentSegmentSqr(p, q, t.b, t.c));
    best = std::min(best, SegmentSegmentSqr(p, q, t.c, t.a));
    return best;
}

// The closing test of intersectsTriangle: the four points lie on the planes' common line, m is
// an outer one (farthest from the origin along a line is an end), so the intervals overlap when
// the other triangle has a point nearer to m than m's partner.
bool IntervalsOverlap(const SbVec3f q[4]) {
    int m = 0;
    for (int i = 1; i < 4; ++i)
        if (q[i].sqrLength() > q[m].sqrLength()) m = i;
    const int n = m ^ 1;
    const int r = m < 2 ? 2 : 0;
    const float span = (q[n] - q[m]).sqrLength();
    return (q[r] - q[m]).sqrLength() < span || (q[r + 1] - q[m]).sqrLength() < span;
}

// Rotates (a, b, c) so that the vertex alone on its side of the plane comes first; false when
// all three lie on one side.
bool LoneVertexFirst(const SbPlane& plane, SbVec3f& a, SbVec3f& b, SbVec3f& c) {
    const bool ia = plane.isInHalfSpace(a), ib = plane.isInHalfSpace(b), ic = plane.isInHalfSpace(c);
    if (ia == ib && ib == ic) return false;
    const SbVec3f oa = a, ob = b, oc = c;
    if (ib != ia && ib != ic) {
        a = ob, b = oc, c = oa;
    } else if (ic != ia && ic != ib) {
        a = oc, b = oa, c = ob;
    }
    return true;
}

// Re-arranges two triangles of one plane and lifts the first vertex of each off it.
void LiftCoplanar(const SbVec3f& normal, SbVec3f& a1, SbVec3f& b1, SbVec3f& c1, SbVec3f& a2, SbVec3f& b2,
                  SbVec3f& c2) {
    const SbVec3f t1a = a1, t1b = b1, t1c = c1, t2a = a2, t2b = b2, t2c = c2;
    const float ref = t1a.sqrLength();
    auto set = [&](const SbVec3f& x1, const SbVec3f& y1, const SbVec3f& z1, const SbVec3f& x2,
                   const SbVec3f& y2,
                   const SbVec3f& z2) { a1 = x1, b1 = y1, c1 = z1, a2 = x2, b2 = y2, c2 = z2; };
    if (t1b.sqrLength() > ref)
        set(t1b, t1c, t1a, t2a, t2b, t2c);
    else if (t1c.sqrLength() > ref)
        set(t1c, t1a, t1b, t2a, t2b, t2c);
    else if (t2a.sqrLength() > ref)
        set(t2a, t2b, t2c, t1a, t1b, t1c);
    else if (t2b.sqrLength() > ref)
        set(t2b, t2c, t2a, t1c, t1a, t1b);
    else if (t2c.sqrLength() > ref)
        set(t2c, t2a, t2b, t1b, t1c, t1a);

    const float ref2 = (a2 - a1).sqrLength();
    const SbVec3f s2a = a2, s2b = b2, s2c = c2;
    if ((s2b - a1).sqrLength() > ref2) {
        a2 = s2b, b2 = s2c, c2 = s2a;
    } else if ((s2c - a1).sqrLength() > ref2) {
        a2 = s2c, b2 = s2a, c2 = s2b;
    }
    a1 += normal;
    a2 += normal;
}

}  // namespace

struct SbTri3f::Vertices {
    SbVec3f a, b, c;
};

namespace {
Tri ToTri(const SbVec3f& a, const SbVec3f& b, const SbVec3f& c) {
    return {V3(a), V3(b), V3(c)};
}
}  // namespace

SbTri3f::SbTri3f(const SbVec3f& a, const SbVec3f& b, const SbVec3f& c) : pimpl(new Vertices{a, b, c}) {}

SbTri3f::SbTri3f(const SbTri3f& other) : pimpl(new Vertices(*other.pimpl)) {}

SbTri3f& SbTri3f::operator=(const SbTri3f& other) {
    *pimpl = *other.pimpl;
    return *this;
}

SbTri3f::~SbTri3f() {
    delete pimpl;
}

void SbTri3f::getVertices(SbVec3f& a, SbVec3f& b, SbVec3f& c) const {
    a = pimpl->a;
    b = pimpl->b;
    c = pimpl->c;
}

SbBool SbTri3f::intersectsTriangle(const SbTri3f& other) const {
    SbVec3f a1 = pimpl->a, b1 = pimpl->b, c1 = pimpl->c;
    SbVec3f a2 = other.pimpl->a, b2 = other.pimpl->b, c2 = other.pimpl->c;
    SbPlane p1(a1, b1, c1), p2(a2, b2, c2);
    if (p1.getNormal() == p2.getNormal()) {
        if (p1.getDistanceFromOrigin() != p2.getDistanceFromOrigin()) return FALSE;
        LiftCoplanar(p1.getNormal(), a1, b1, c1, a2, b2, c2);
        p1 = SbPlane(a1, b1, c1);
        p2 = SbPlane(a2, b2, c2);
    }
    if (!LoneVertexFirst(p2, a1, b1, c1)) return FALSE;
    if (!LoneVertexFirst(p1, a2, b2, c2)) return FALSE;

    SbVec3f q[4];
    if (!p2.intersect(SbLine(a1, b1), q[0]) || !p2.intersect(SbLine(a1, c1), q[1]) ||
        !p1.intersect(SbLine(a2, b2), q[2]) || !p1.intersect(SbLine(a2, c2), q[3]))
        return FALSE;
    return IntervalsOverlap(q) ? TRUE : FALSE;
}

float SbTri3f::distanceToTriangle(const SbTri3f& other) const {
    const Tri self = ToTri(pimpl->a, pimpl->b, pimpl->c);
    const Tri that = ToTri(other.pimpl->a, other.pimpl->b, other.pimpl->c);
    const V3 os[3] = {that.a, that.b, that.c};
    const V3 ss[3] = {self.a, self.b, self.c};
    double best = static_cast<double>(FLT_MAX);
    for (int i = 0; i < 3 && best > 0.0; ++i)
        best = std::min(best, SegmentTriangleSqr(os[i], os[(i + 1) % 3], self));
    for (int i = 0; i < 3 && best > 0.0; ++i)
        best = std::min(best, SegmentTriangleSqr(ss[i], ss[(i + 1) % 3], that));
    return static_cast<float>(std::sqrt(best));
}

float SbTri3f::distanceToSegment(const SbVec3f& p, const SbVec3f& q) const {
    return static_cast<float>(
        std::sqrt(SegmentTriangleSqr(V3(p), V3(q), ToTri(pimpl->a, pimpl->b, pimpl->c))));
}

float SbTri3f::pointTriangleSqrDistance(const SbVec3f& point) const {
    return static_cast<float>(PointTriangleSqr(V3(point), ToTri(pimpl->a, pimpl->b, pimpl->c)));
}

float SbTri3f::segmentSegmentSqrDistance(const SbVec3f& p0, const SbVec3f& p1, const SbVec3f& q0,
                                         const SbVec3f& q1) {
    return static_cast<float>(SegmentSegmentSqr(V3(p0), V3(p1), V3(q0), V3(q1)));
}
