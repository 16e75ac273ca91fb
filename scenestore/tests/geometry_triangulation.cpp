// The triangulation wrapper: invariants of the result, not a particular triangle list.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "geometry/CTriangleMesh.h"

namespace {

struct Result {
    std::vector<_vtx> voronoiPoints;
    std::vector<int> voronoiEdges;
    std::vector<_tri> tris;
    std::vector<_vtx> points;
};

Result Data(CTriangleMesh& mesh) {
    Result r;
    mesh.GetData(r.voronoiPoints, r.voronoiEdges, r.tris, r.points);
    return r;
}

double SignedArea(const std::vector<_vtx>& p, const _tri& t) {
    const _vtx &a = p[t.v1], &b = p[t.v2], &c = p[t.v3];
    return 0.5 * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
}

double TotalArea(const std::vector<_vtx>& p, const std::vector<_tri>& tris) {
    double area = 0.0;
    for (const _tri& t : tris) area += SignedArea(p, t);
    return area;
}

// Even-odd test against closed polygons.
bool InsidePolygon(const std::vector<_vtx>& poly, double x, double y) {
    bool inside = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        if ((poly[i].y > y) != (poly[j].y > y) &&
            x < (poly[j].x - poly[i].x) * (y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            inside = !inside;
    }
    return inside;
}

std::set<MeshEdge> EdgesOf(const std::vector<_tri>& tris) {
    std::set<MeshEdge> edges;
    auto add = [&](int a, int b) { edges.insert(a < b ? MeshEdge(a, b) : MeshEdge(b, a)); };
    for (const _tri& t : tris) {
        add(t.v1, t.v2);
        add(t.v2, t.v3);
        add(t.v3, t.v1);
    }
    return edges;
}

void ExpectValid(const Result& r) {
    for (const _tri& t : r.tris) {
        for (int v : {t.v1, t.v2, t.v3}) {
            ASSERT_GE(v, 0);
            ASSERT_LT(std::size_t(v), r.points.size());
        }
        EXPECT_GT(SignedArea(r.points, t), 0.0);  // counter-clockwise, not degenerate
    }
}

}  // namespace

TEST(GeometryTriangulation, SquareGivesTwoTriangles) {
    const std::vector<_vtx> square{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    CTriangleMesh mesh("pzAevnQ", square);
    ASSERT_TRUE(mesh.DoTriangulate());
    const Result r = Data(mesh);
    ExpectValid(r);
    EXPECT_EQ(2u, r.tris.size());
    ASSERT_EQ(4u, r.points.size());
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(square[i].x, r.points[i].x);  // input points keep their numbers
        EXPECT_EQ(square[i].y, r.points[i].y);
    }
    EXPECT_DOUBLE_EQ(1.0, TotalArea(r.points, r.tris));
    // One Voronoi vertex per triangle, one finite Voronoi edge across the diagonal.
    EXPECT_EQ(2u, r.voronoiPoints.size());
    EXPECT_EQ(2u, r.voronoiEdges.size());
}

TEST(GeometryTriangulation, ConcaveOutlineKeepsItsSegmentsAndNothingOutside) {
    // A comb: Delaunay alone would fill the notches.
    const std::vector<_vtx> comb{{0, 0, 0}, {5, 0, 0}, {5, 3, 0}, {4, 3, 0}, {4, 1, 0}, {3, 1, 0},
                                 {3, 3, 0}, {2, 3, 0}, {2, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}};
    CTriangleMesh mesh("pzAevnQ", comb, static_cast<int>(comb.size()));
    ASSERT_TRUE(mesh.DoTriangulate());
    const Result r = Data(mesh);
    ExpectValid(r);
    EXPECT_EQ(comb.size(), r.points.size());
    EXPECT_DOUBLE_EQ(5.0 + 3 * 2.0, TotalArea(r.points, r.tris));
    for (const _tri& t : r.tris) {
        const double cx = (r.points[t.v1].x + r.points[t.v2].x + r.points[t.v3].x) / 3;
        const double cy = (r.points[t.v1].y + r.points[t.v2].y + r.points[t.v3].y) / 3;
        EXPECT_TRUE(InsidePolygon(comb, cx, cy)) << cx << " " << cy;
    }
    const std::set<MeshEdge> edges = EdgesOf(r.tris);
    for (std::size_t i = 0; i < comb.size(); ++i) {
        const int a = int(i), b = int((i + 1) % comb.size());
        EXPECT_EQ(1u, edges.count(a < b ? MeshEdge(a, b) : MeshEdge(b, a))) << a << "-" << b;
    }
    EXPECT_EQ(comb.size() - 2, r.tris.size());  // a simple polygon without added points
}

TEST(GeometryTriangulation, ConstraintSegmentIsKept) {
    // In a flat rhombus Delaunay picks the short diagonal; the constraint asks for the long one.
    const std::vector<_vtx> rhombus{{0, 0, 0}, {2, -0.5, 0}, {4, 0, 0}, {2, 0.5, 0}};
    const std::vector<int> segments{0, 1, 1, 2, 2, 3, 3, 0, 0, 2};
    CTriangleMesh free("pzAevnQ", rhombus);
    ASSERT_TRUE(free.DoTriangulate());
    EXPECT_EQ(1u, EdgesOf(Data(free).tris).count(MeshEdge(1, 3)));
    CTriangleMesh mesh("pzAevnQ", rhombus, segments);
    ASSERT_TRUE(mesh.DoTriangulate());
    const Result r = Data(mesh);
    ExpectValid(r);
    EXPECT_EQ(1u, EdgesOf(r.tris).count(MeshEdge(0, 2)));
    EXPECT_DOUBLE_EQ(2.0, TotalArea(r.points, r.tris));
}

TEST(GeometryTriangulation, HoleIsLeftEmpty) {
    const std::vector<_vtx> points{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0},
                                   {1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}};
    const std::vector<int> segments{0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4};
    CTriangleMesh mesh("pzAevnQ", points, segments, {{2, 2, 0}, {99, 99, 0}}, 1);
    ASSERT_TRUE(mesh.DoTriangulate());
    const Result r = Data(mesh);
    ExpectValid(r);
    EXPECT_DOUBLE_EQ(16.0 - 4.0, TotalArea(r.points, r.tris));
    EXPECT_EQ(8u, r.tris.size());
}

TEST(GeometryTriangulation, CrossingSegmentsMeetAtANewPoint) {
    const std::vector<_vtx> points{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    const std::vector<int> segments{0, 1, 1, 2, 2, 3, 3, 0, 0, 2, 1, 3};
    CTriangleMesh mesh("pzAevnQ", points, segments);
    ASSERT_TRUE(mesh.DoTriangulate());
    const Result r = Data(mesh);
    ExpectValid(r);
    ASSERT_EQ(5u, r.points.size());
    EXPECT_DOUBLE_EQ(1.0, r.points[4].x);
    EXPECT_DOUBLE_EQ(1.0, r.points[4].y);
    EXPECT_EQ(4u, r.tris.size());
    EXPECT_DOUBLE_EQ(4.0, TotalArea(r.points, r.tris));
}

TEST(GeometryTriangulation, GetDataReplacesTheListsAndClearAllEmptiesThem) {
    CTriangleMesh mesh("pzAevnQ", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    ASSERT_TRUE(mesh.DoTriangulate());
    Result r;
    r.tris.assign(7, _tri{9, 9, 9});
    r.points.assign(3, _vtx{5, 5, 5});
    r.voronoiEdges.assign(5, 1);
    r.voronoiPoints.assign(2, _vtx{});
    mesh.GetData(r.voronoiPoints, r.voronoiEdges, r.tris, r.points);
    EXPECT_EQ(1u, r.tris.size());
    EXPECT_EQ(3u, r.points.size());
    EXPECT_EQ(1u, r.voronoiPoints.size());
    EXPECT_TRUE(r.voronoiEdges.empty());  // only rays
    mesh.ClearAll();
    mesh.GetData(r.voronoiPoints, r.voronoiEdges, r.tris, r.points);
    EXPECT_TRUE(r.tris.empty());
    EXPECT_TRUE(r.points.empty());
    EXPECT_FALSE(mesh.DoTriangulate());  // nothing left to triangulate
}

TEST(GeometryTriangulation, TwoPassRefinesToTheMaximumArea) {
    const std::vector<_vtx> square{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    CTriangleMesh mesh("pzQ", "pzrQa", square, 4, 0.5);
    ASSERT_TRUE(mesh.DoTriangulate());
    std::vector<_tri> tris;
    std::vector<_vtx> points;
    mesh.GetData2(tris, points);
    ASSERT_GE(tris.size(), 32u);
    EXPECT_GT(points.size(), 4u);
    EXPECT_EQ(0.0, points[0].x);
    for (const _tri& t : tris) EXPECT_LE(SignedArea(points, t), 0.5 + 1e-12);
    EXPECT_NEAR(16.0, TotalArea(points, tris), 1e-9);
    // The first run's result is not refined.
    EXPECT_EQ(2u, Data(mesh).tris.size());
}

TEST(GeometryTriangulation, BadInputFails) {
    CTriangleMesh outOfRange("pzAevnQ", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, std::vector<int>{0, 1, 1, 7});
    EXPECT_FALSE(outOfRange.DoTriangulate());
    CTriangleMesh empty("pzAevnQ", std::vector<_vtx>{});
    EXPECT_FALSE(empty.DoTriangulate());
    CTriangleMesh notFinite("pzAevnQ", {{0, 0, 0}, {NAN, 0, 0}, {0, 1, 0}});
    EXPECT_FALSE(notFinite.DoTriangulate());
    // Collinear points give no triangle, and no failure.
    CTriangleMesh line("pzAevnQ", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    ASSERT_TRUE(line.DoTriangulate());
    EXPECT_TRUE(Data(line).tris.empty());
}
