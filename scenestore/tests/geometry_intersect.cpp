// Triangle, segment, plane, point and ray predicates.

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/MeshTools.h"

namespace {

void ExpectPoint(const _vtx& expected, const _vtx& actual, const char* what) {
    EXPECT_NEAR(expected.x, actual.x, 1e-12) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-12) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-12) << what;
}

const _vtx kUnit[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

}  // namespace

TEST(GeometryIntersect, SegmentAgainstSegment) {
    struct Case {
        const char* name;
        _vtx p0, p1, q0, q1;
        int count;
        _vtx first, second;
    } cases[] = {
        {"crossing", {0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, 1, {1, 0, 0}, {}},
        {"collinear overlap", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, 2, {1, 0, 0}, {2, 0, 0}},
        {"collinear, reversed", {0, 0, 0}, {2, 0, 0}, {3, 0, 0}, {1, 0, 0}, 2, {1, 0, 0}, {2, 0, 0}},
        {"collinear, end to end", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}, 1, {1, 0, 0}, {}},
        {"parallel, apart", {0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}, 0, {}, {}},
        {"collinear, apart", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, 0, {}, {}},
        {"lines cross outside the segments", {0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {2, 1, 0}, 0, {}, {}},
        {"skew in space", {0, 0, 0}, {2, 0, 0}, {1, -1, 1}, {1, 1, 1}, 0, {}, {}},
        {"first is a point", {1, 0, 0}, {1, 0, 0}, {0, 0, 0}, {2, 0, 0}, 0, {}, {}},
    };
    for (const Case& c : cases) {
        _vtx out[2] = {};
        ASSERT_EQ(c.count, MeshTools::FindIntersection2Seg(c.p0, c.p1, c.q0, c.q1, out)) << c.name;
        if (c.count > 0) ExpectPoint(c.first, out[0], c.name);
        if (c.count > 1) ExpectPoint(c.second, out[1], c.name);
    }
}

TEST(GeometryIntersect, IntervalOverlap) {
    struct Case {
        double a0, a1, b0, b1;
        int count;
        double v0, v1;
    } cases[] = {{0, 1, 1, 2, 1, 1, 0}, {0, 2, 1, 3, 2, 1, 2}, {0, 1, 2, 3, 0, 0, 0},
                 {1, 2, 0, 1, 1, 1, 0}, {0, 3, 1, 2, 2, 1, 2}, {0, 0, 0, 1, 1, 0, 0}};
    for (const Case& c : cases) {
        double out[2] = {-9, -9};
        ASSERT_EQ(c.count, MeshTools::FindIntersection2Inter(c.a0, c.a1, c.b0, c.b1, out));
        if (c.count > 0) {
            EXPECT_EQ(c.v0, out[0]);
        }
        if (c.count > 1) {
            EXPECT_EQ(c.v1, out[1]);
        }
    }
}

TEST(GeometryIntersect, TriangleAgainstPlane) {
    const _plane plane{{0, 0, 0}, {0, 0, 1}};
    struct Case {
        const char* name;
        _vtx t[3];
        std::size_t points;
        bool coplanar;
    } cases[] = {
        {"in the plane", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 0, true},
        {"two corners on it", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, 2, false},
        {"one corner on it, others apart", {{0, 0, 0}, {1, 0, 1}, {1, 0, -1}}, 2, false},
        {"one corner on it, others on one side", {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}}, 1, false},
        {"crossing", {{0, 0, -1}, {1, 0, 1}, {0, 1, 1}}, 2, false},
        {"above", {{0, 0, 1}, {1, 0, 1}, {0, 1, 2}}, 0, false},
    };
    for (const Case& c : cases) {
        std::vector<_vtx> points;
        bool coplanar = !c.coplanar;
        MeshTools::CalculateTriWithPlane(c.t, plane, points, coplanar);
        EXPECT_EQ(c.points, points.size()) << c.name;
        EXPECT_EQ(c.coplanar, coplanar) << c.name;
        for (const _vtx& p : points) EXPECT_NEAR(0.0, p.z, 1e-15) << c.name;
    }
}

TEST(GeometryIntersect, SegmentClippedToTriangle) {
    _vtx out[2];
    // A segment in the triangle's plane running across it is clipped at both edges.
    ASSERT_EQ(2, MeshTools::SegIntersTri(kUnit, {-1, 0.25, 0}, {2, 0.25, 0}, out));
    ExpectPoint({0, 0.25, 0}, out[0], "left end");
    ExpectPoint({0.75, 0.25, 0}, out[1], "right end");
    // A segment wholly inside stays as it is.
    ASSERT_EQ(2, MeshTools::SegIntersTri(kUnit, {0.1, 0.1, 0}, {0.3, 0.2, 0}, out));
    ExpectPoint({0.1, 0.1, 0}, out[0], "inside start");
    // A segment beside the triangle gives nothing.
    EXPECT_EQ(0, MeshTools::SegIntersTri(kUnit, {2, 2, 0}, {3, 2, 0}, out));
}

TEST(GeometryIntersect, CrossLineOfTwoTriangles) {
    // Like two chain links: each pierces the other.
    const _vtx a[3] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
    const _vtx b[3] = {{1, 1, -1}, {1, 1, 1}, {-2, 1, 0}};
    std::vector<_vtx> points;
    bool flag = true;
    MeshTools::GetTowTrisCrossLine(a, b, points, flag);
    EXPECT_FALSE(flag);
    ASSERT_EQ(2u, points.size());
    for (const _vtx& p : points) {
        EXPECT_NEAR(0.0, p.z, 1e-12);
        EXPECT_NEAR(1.0, p.y, 1e-12);
    }
    EXPECT_NEAR(1.0, std::fabs(points[0].x - points[1].x), 1e-12);  // from x = 0 to x = 1

    points.clear();
    const _vtx flat[3] = {{0.5, 0.5, 0}, {3, 0.5, 0}, {0.5, 3, 0}};
    MeshTools::GetTowTrisCrossLine(a, flat, points, flag);
    EXPECT_TRUE(points.empty());
    EXPECT_FALSE(flag);

    const _vtx apart[3] = {{10, 10, -1}, {10, 10, 1}, {12, 10, 0}};
    MeshTools::GetTowTrisCrossLine(a, apart, points, flag);
    EXPECT_TRUE(points.empty());
}

TEST(GeometryIntersect, CoplanarOverlap) {
    const _vtx big[3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    const _vtx inside[3] = {{1, 1, 0}, {2, 1, 0}, {1, 2, 0}};
    const _vtx apart[3] = {{20, 20, 0}, {21, 20, 0}, {20, 21, 0}};
    const _vtx touching[3] = {{10, 0, 0}, {11, 0, 0}, {10, 1, 0}};
    const _vtx acrossHypotenuse[3] = {{6, 6, 0}, {9, 6, 0}, {6, 9, 0}};
    EXPECT_TRUE(MeshTools::isIntersTri2OnPlane(big, inside));
    EXPECT_TRUE(MeshTools::isIntersTri2OnPlane(inside, big));
    EXPECT_FALSE(MeshTools::isIntersTri2OnPlane(big, apart));
    EXPECT_TRUE(MeshTools::isIntersTri2OnPlane(big, touching));
    EXPECT_FALSE(MeshTools::isIntersTri2OnPlane(big, acrossHypotenuse));
}

TEST(GeometryIntersect, PointInTriangle) {
    struct Case {
        const char* name;
        _vtx p;
        bool inside;
    } cases[] = {
        {"corner", {1, 0, 0}, true},
        {"1e-9 outside an edge", {0.5, -1e-9, 0}, true},
        {"1e-6 outside an edge", {0.5, -1e-6, 0}, false},
        {"centre", {0.3, 0.3, 0}, true},
        {"beyond the hypotenuse", {0.6, 0.6, 0}, false},
        {"above the centre", {0.3, 0.3, 5}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.inside, MeshTools::PointInTriangle(kUnit, c.p)) << c.name;
    const _vtx degenerate[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    EXPECT_FALSE(MeshTools::PointInTriangle(degenerate, {0.5, 0, 0}));
}

TEST(GeometryIntersect, PointInTriangleFrame) {
    const _triVtx t{{1, 1, 1}, {3, 1, 1}, {1, 5, 1}};
    double s = -1, r = -1;
    EXPECT_TRUE(MeshTools::PointInTriangle3dTo2d(t, {3, 1, 1}, s, r));
    EXPECT_EQ(0.0, s);
    EXPECT_EQ(1.0, r);
    EXPECT_TRUE(MeshTools::PointInTriangle3dTo2d(t, {2, 2, 1}, s, r));
    EXPECT_DOUBLE_EQ(0.25, s);
    EXPECT_DOUBLE_EQ(0.5, r);
    EXPECT_TRUE(MeshTools::PointInTriangle3dTo2d(t, {1 + 1e-9, 1, 1}, s, r));
    EXPECT_EQ(0.0, r);  // snapped to the corner
    EXPECT_FALSE(MeshTools::PointInTriangle3dTo2d(t, {3, 5, 1}, s, r));
}

TEST(GeometryIntersect, NormalsAndEdges) {
    const _triVtx up{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const _triVtx upToo{{5, 5, 5}, {7, 5, 5.1}, {5, 6, 5}};
    const _triVtx down{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    EXPECT_TRUE(MeshTools::CheckTriNormal(up, upToo));
    EXPECT_FALSE(MeshTools::CheckTriNormal(up, down));
    const _vtx n = MeshTools::GetNormal(up.p1, up.p2, up.p3);
    EXPECT_EQ(1.0, n.z);
    MeshEdge e1, e2, e3;
    MeshTools::GetTriEdge(_tri{7, 2, 5}, e1, e2, e3);
    EXPECT_EQ(MeshEdge(2, 7), e1);
    EXPECT_EQ(MeshEdge(2, 5), e2);
    EXPECT_EQ(MeshEdge(5, 7), e3);
}

TEST(GeometryIntersect, RayAgainstTriangle) {
    double t = 0, u = 0, v = 0;
    // Straight down onto the triangle from above, from either side.
    ASSERT_TRUE(MeshTools::RayIntersctTriangle(kUnit, {0.25, 0.5, 2}, {0, 0, -1}, t, u, v));
    EXPECT_DOUBLE_EQ(2.0, t);
    EXPECT_DOUBLE_EQ(0.25, u);
    EXPECT_DOUBLE_EQ(0.5, v);
    ASSERT_TRUE(MeshTools::RayIntersctTriangle(kUnit, {0.25, 0.5, -3}, {0, 0, 2}, t, u, v));
    EXPECT_DOUBLE_EQ(1.5, t);  // in units of the direction's length
    // Away from it, beside it, and along its plane.
    EXPECT_FALSE(MeshTools::RayIntersctTriangle(kUnit, {0.25, 0.5, 2}, {0, 0, 1}, t, u, v));
    EXPECT_FALSE(MeshTools::RayIntersctTriangle(kUnit, {2, 2, 2}, {0, 0, -1}, t, u, v));
    EXPECT_FALSE(MeshTools::RayIntersctTriangle(kUnit, {-1, 0.2, 0}, {1, 0, 0}, t, u, v));
}
