// Triangle, segment, plane, point and ray predicates.

#include <algorithm>
#include <cmath>
#include <vector>

#include "CMathVector.h"
#include "geometry/MeshTools.h"

using MathVec3::Add;
using MathVec3::Cross;
using MathVec3::Dot;
using MathVec3::Norm2;
using MathVec3::Scale;
using MathVec3::Sub;

namespace {

constexpr double kTol = 1e-8;
constexpr double kUpper = 1.00000001;
constexpr double kParallel2 = 1e-10;

inline bool SamePoint(const _vtx& a, const _vtx& b) {
    return std::fabs(a.x - b.x) < kTol && std::fabs(a.y - b.y) < kTol && std::fabs(a.z - b.z) < kTol;
}

inline _vtx TriNormal(const _vtx t[3]) {
    return Cross(Sub(t[1], t[0]), Sub(t[2], t[0]));
}

// Parameter of x along p -> q.
inline double ParamAlong(const _vtx& p, const _vtx& q, const _vtx& x) {
    const _vtx d = Sub(q, p);
    return (Dot(d, x) - Dot(d, p)) / Norm2(d);
}

// Weights of the third (beta) and second (gamma) corner; false for a degenerate triangle.
inline bool Barycentric(const _vtx& a, const _vtx& b, const _vtx& c, const _vtx& p, double& beta,
                        double& gamma) {
    const _vtx u = Sub(b, a), v = Sub(c, a), w = Sub(p, a);
    const double uu = Dot(u, u), vv = Dot(v, v), uv = Dot(u, v), uw = Dot(u, w), vw = Dot(v, w);
    const double d = uu * vv - uv * uv;
    if (d == 0.0) return false;
    beta = (uu * vw - uv * uw) / d;
    gamma = (vv * uw - uv * vw) / d;
    return true;
}

}  // namespace

void MeshTools::CalculateTriWithPlane(const _vtx tri[3], const _plane& plane, std::vector<_vtx>& points,
                                      bool& coplanar) {
    coplanar = false;
    const std::vector<_vtx> corners(tri, tri + 3);
    std::vector<int> s;
    CalculateDisToPlane(corners, plane, s);
    if (s[0] == 0 && s[1] == 0 && s[2] == 0) {
        coplanar = true;
        return;
    }
    const int sum = s[0] + s[1] + s[2];
    if (s[0] * s[1] * s[2] == 0) {
        int last = -1;
        for (int k = 0; k < 3; ++k)
            if (s[k] == 0) {
                points.push_back(tri[k]);
                last = k;
            }
        if (points.size() != 2 && sum == 0) {
            _vtx x{0, 0, 0};
            bool parallel = false, valid = false;
            CalculateCrossPoint(corners, MeshEdge((last + 1) % 3, (last + 2) % 3), plane, x, parallel, valid);
            points.push_back(x);
        }
        return;
    }
    if (sum == 1 || sum == -1) {
        static const int kEdges[3][2] = {{0, 1}, {1, 2}, {0, 2}};
        for (const auto& e : kEdges) {
            if (s[e[0]] * s[e[1]] != -1) continue;
            _vtx x{0, 0, 0};
            bool parallel = false, valid = false;
            CalculateCrossPoint(corners, MeshEdge(e[0], e[1]), plane, x, parallel, valid);
            points.push_back(x);
        }
    }
}

int MeshTools::SegIntersTri(const _vtx tri[3], _vtx p, _vtx q, _vtx out[2]) {
    const _vtx n = TriNormal(tri);
    const _vtx d = Sub(p, q);
    const _plane cut{p, Cross(n, d)};
    std::vector<_vtx> xs;
    bool coplanar = false;
    CalculateTriWithPlane(tri, cut, xs, coplanar);
    if (xs.empty()) return 0;
    if (Norm2(Sub(q, p)) == 0.0) return 0;  // a zero-length segment has no parameter
    if (xs.size() == 1) {
        if (SamePoint(xs[0], p) || SamePoint(xs[0], q)) {
            out[0] = xs[0];
            return 1;
        }
        const double s = ParamAlong(p, q, xs[0]);
        if (s > 0.0 && s < 1.0) {
            out[0] = xs[0];
            return 1;
        }
        return 0;
    }
    const double s0 = ParamAlong(p, q, xs[0]), s1 = ParamAlong(p, q, xs[1]);
    double s[2];
    const int n2 = FindIntersection2Inter(0.0, 1.0, std::min(s0, s1), std::max(s0, s1), s);
    const _vtx pq = Sub(q, p);
    for (int i = 0; i < n2; ++i) out[i] = Add(p, Scale(pq, s[i]));
    return n2;
}

int MeshTools::FindIntersection2Inter(double a0, double a1, double b0, double b1, double out[2]) {
    if (a1 < b0 || a0 > b1) return 0;
    if (a1 > b0) {
        if (a0 < b1) {
            out[0] = std::max(a0, b0);
            out[1] = std::min(a1, b1);
            return 2;
        }
        out[0] = a0;
        return 1;
    }
    out[0] = a1;
    return 1;
}

int MeshTools::FindIntersection2Seg(_vtx p0, _vtx p1, _vtx q0, _vtx q1, _vtx out[2]) {
    const _vtx d0 = Sub(p1, p0), d1 = Sub(q1, q0), e = Sub(q0, p0);
    const _vtx c = Cross(d0, d1);
    const double len0 = Norm2(d0), len1 = Norm2(d1);
    if (Norm2(c) > kParallel2 * len0 * len1) {
        const bool qApart = Dot(Cross(e, d0), Cross(Sub(q1, p0), d0)) < 0.0;
        const bool pApart = Dot(Cross(Sub(p0, q0), d1), Cross(Sub(p1, q0), d1)) < 0.0;
        if (qApart && pApart) {
            const std::vector<_vtx> ends{q0, q1};
            const _plane plane{p0, Cross(d0, c)};
            _vtx x{0, 0, 0};
            bool parallel = false, valid = false;
            CalculateCrossPoint(ends, MeshEdge(0, 1), plane, x, parallel, valid);
            out[0] = x;
            return 1;
        }
        // Not parallel and not crossing: an end of one lying on the other's extension is no overlap.
        return 0;
    }
    if (len0 == 0.0) return 0;  // a point is no line to be collinear with
    if (Norm2(Cross(d0, e)) > kParallel2 * len0 * Norm2(e)) return 0;
    const double s0 = Dot(d0, e) / len0;
    const double s1 = s0 + Dot(d0, d1) / len0;
    double s[2];
    const int n = FindIntersection2Inter(0.0, 1.0, std::min(s0, s1), std::max(s0, s1), s);
    for (int i = 0; i < n; ++i) out[i] = Add(p0, Scale(d0, s[i]));
    return n;
}

void MeshTools::GetTowTrisCrossLine(const _vtx a[3], const _vtx b[3], std::vector<_vtx>& points,
                                    bool& coplanar) {
    coplanar = false;
    const _plane plane{a[0], TriNormal(a)};
    std::vector<_vtx> xs;
    bool inPlane = false;
    CalculateTriWithPlane(b, plane, xs, inPlane);
    if (inPlane || xs.size() != 2) return;
    _vtx seg[2];
    if (SegIntersTri(a, xs[0], xs[1], seg) == 2) {
        points.push_back(seg[0]);
        points.push_back(seg[1]);
    }
}

bool MeshTools::isIntersTri2OnPlane(const _vtx a[3], const _vtx b[3]) {
    // A separating edge: every corner of the other triangle lies beyond it.
    auto separated = [](const _vtx t[3], const _vtx o[3]) {
        const _vtx n = TriNormal(t);
        const std::vector<_vtx> others(o, o + 3);
        for (int k = 0; k < 3; ++k) {
            const _vtx& end = t[k];
            const _vtx& from = t[(k + 2) % 3];
            const _plane edgePlane{end, Cross(n, Sub(from, end))};
            std::vector<int> s;
            CalculateDisToPlane(others, edgePlane, s);
            if (s[0] == -1 && s[1] == -1 && s[2] == -1) return true;
        }
        return false;
    };
    return !separated(a, b) && !separated(b, a);
}

bool MeshTools::PointInTriangle(const _vtx tri[3], const _vtx& point) {
    double beta = 0.0, gamma = 0.0;
    if (!Barycentric(tri[0], tri[1], tri[2], point, beta, gamma)) return false;
    return beta >= -kTol && beta <= kUpper && gamma >= -kTol && gamma <= kUpper && beta + gamma <= kUpper;
}

bool MeshTools::PointInTriangle3dTo2d(_triVtx tri, const _vtx& point, double& s, double& t) {
    if (!Barycentric(tri.p1, tri.p2, tri.p3, point, s, t)) return false;
    if (s < -kTol || s > kUpper) return false;
    if (t < -kTol || t > kUpper) return false;
    if (s > -kTol && s < kTol) s = 0.0;
    if (t > -kTol && t < kTol) t = 0.0;
    return s + t <= kUpper;
}

bool MeshTools::CheckTriNormal(_triVtx a, _triVtx b) {
    _vtx na = Cross(Sub(a.p2, a.p1), Sub(a.p3, a.p1));
    _vtx nb = Cross(Sub(b.p2, b.p1), Sub(b.p3, b.p1));
    const double la = std::sqrt(Norm2(na)), lb = std::sqrt(Norm2(nb));
    if (la == 0.0 || lb == 0.0) return false;
    return Dot(Scale(na, 1.0 / la), Scale(nb, 1.0 / lb)) > 0.0;
}

bool MeshTools::RayIntersctTriangle(const _vtx tri[3], const _vtx& origin, const _vtx& dir, double& t,
                                    double& u, double& v) {
    const _vtx e1 = Sub(tri[1], tri[0]), e2 = Sub(tri[2], tri[0]);
    const _vtx p = Cross(dir, e2);
    double det = Dot(e1, p);
    _vtx tv;
    if (det > 0.0) {
        tv = Sub(origin, tri[0]);
    } else {
        tv = Sub(tri[0], origin);
        det = -det;
    }
    if (det < 0.00001) return false;
    u = Dot(tv, p);
    if (u < 0.0 || u > det) return false;
    const _vtx q = Cross(tv, e1);
    v = Dot(dir, q);
    if (v < 0.0 || u + v > det) return false;
    t = Dot(e2, q);
    if (t < -kTol) return false;
    t /= det;
    u /= det;
    v /= det;
    return true;
}

void MeshTools::GetTriEdge(const _tri& tri, MeshEdge& e1, MeshEdge& e2, MeshEdge& e3) {
    auto edge = [](int a, int b) { return a < b ? MeshEdge(a, b) : MeshEdge(b, a); };
    e1 = edge(tri.v1, tri.v2);
    e2 = edge(tri.v2, tri.v3);
    e3 = edge(tri.v3, tri.v1);
}

_vtx MeshTools::GetNormal(const _vtx& a, const _vtx& b, const _vtx& c) {
    const _vtx n = Cross(Sub(b, a), Sub(c, a));
    const double len = std::sqrt(Norm2(n));
    return len > 0.0 ? Scale(n, 1.0 / len) : _vtx{0, 0, 0};
}
