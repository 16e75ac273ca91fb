// Sections of meshes by a plane, side codes, crossing points and free loops.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "geometry/MeshTools.h"
#include "support/mesh_fixtures.h"

namespace {

struct Section {
    std::vector<_vtx> points;
    std::vector<std::vector<int>> polylines;
    std::vector<std::vector<int>> loops;
};

Section Cut(const std::vector<_vtx>& vertices, const std::vector<int>& indices, _vtx point, _vtx normal) {
    Section s;
    MeshTools::CalculateSections(vertices, indices, point, normal, s.points, s.polylines, s.loops);
    return s;
}

double Length(const Section& s, const std::vector<int>& line) {
    double length = 0.0;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const _vtx& a = s.points[line[i - 1]];
        const _vtx& b = s.points[line[i]];
        length +=
            std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    }
    return length;
}

}  // namespace

TEST(GeometrySection, BoxCutThroughTheMiddleIsOneClosedLoop) {
    const fixtures::Mesh box = fixtures::Box({0, 0, 0}, {1, 1, 1});
    const Section s = Cut(box.vertices, box.Indices(), {0, 0, 0.5}, {0, 0, 1});
    ASSERT_EQ(1u, s.polylines.size());
    const std::vector<int>& line = s.polylines[0];
    EXPECT_EQ(line.front(), line.back());
    EXPECT_EQ(9u, line.size());  // four vertical edges and four face diagonals
    EXPECT_EQ(8u, s.points.size());
    for (const _vtx& p : s.points) EXPECT_DOUBLE_EQ(0.5, p.z);
    EXPECT_NEAR(4.0, Length(s, line), 1e-12);
    EXPECT_TRUE(s.loops.empty());
}

TEST(GeometrySection, SphereSectionPerimeter) {
    const double r = 2.0, h = 0.7;
    const fixtures::Mesh sphere = fixtures::Sphere(r, 61, 96);
    const Section s = Cut(sphere.vertices, sphere.Indices(), {0, 0, h}, {0, 0, 1});
    ASSERT_EQ(1u, s.polylines.size());
    EXPECT_EQ(s.polylines[0].front(), s.polylines[0].back());
    const double pi = std::acos(-1.0);
    EXPECT_NEAR(2 * pi * std::sqrt(r * r - h * h), Length(s, s.polylines[0]), 0.01);
}

TEST(GeometrySection, PlaneThroughSharedVerticesGivesEachVertexOnce) {
    // The equator ring lies exactly in z = 0; every ring vertex is shared by six triangles.
    const int segments = 24;
    const fixtures::Mesh sphere = fixtures::Sphere(1.0, 8, segments);
    const Section s = Cut(sphere.vertices, sphere.Indices(), {0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(1u, s.polylines.size());
    EXPECT_EQ(std::size_t(segments + 1), s.polylines[0].size());
    EXPECT_EQ(std::size_t(segments), s.points.size());
    for (std::size_t i = 0; i < s.points.size(); ++i)
        for (std::size_t j = i + 1; j < s.points.size(); ++j) {
            const double d =
                std::fabs(s.points[i].x - s.points[j].x) + std::fabs(s.points[i].y - s.points[j].y);
            EXPECT_GT(d, 1e-7);
        }
}

TEST(GeometrySection, PlaneHoldingAFaceGivesAnInPlaneLoop) {
    const fixtures::Mesh box = fixtures::Box({0, 0, 0}, {1, 1, 1});
    // The bottom face comes first: its edges are taken before the side triangles reach them.
    const Section s = Cut(box.vertices, box.Indices(), {0, 0, 0}, {0, 0, 1});
    EXPECT_TRUE(s.polylines.empty());
    ASSERT_EQ(1u, s.loops.size());
    EXPECT_EQ(5u, s.loops[0].size());
    EXPECT_EQ(s.loops[0].front(), s.loops[0].back());
    for (int v : s.loops[0]) EXPECT_EQ(0.0, box.vertices[v].z);
    ASSERT_EQ(5u, s.points.size());  // numbers used up by the face's edges, no points stored
    for (const _vtx& p : s.points) EXPECT_EQ(0.0, p.x + p.y + p.z);

    // With the bottom face last, the side triangles make segments along its outline first.
    std::vector<int> indices = box.Indices();
    std::rotate(indices.begin(), indices.begin() + 6, indices.end());
    const Section late = Cut(box.vertices, indices, {0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(1u, late.polylines.size());
    EXPECT_EQ(5u, late.polylines[0].size());
    EXPECT_EQ(late.polylines[0].front(), late.polylines[0].back());
    EXPECT_EQ(1u, late.loops.size());
}

TEST(GeometrySection, TouchingInOneVertexGivesNoSegment) {
    const fixtures::Mesh box = fixtures::Box({0, 0, 0}, {1, 1, 1});
    const double k = 1.0 / std::sqrt(3.0);
    const Section s = Cut(box.vertices, box.Indices(), {0, 0, 0}, {k, k, k});
    EXPECT_TRUE(s.polylines.empty());
    const Section miss = Cut(box.vertices, box.Indices(), {0, 0, 5}, {0, 0, 1});
    EXPECT_TRUE(miss.polylines.empty());
    EXPECT_TRUE(miss.points.empty());
}

TEST(GeometrySection, OpenSurfaceGivesAnOpenPolylineExtendedBothWays) {
    // A strip of quads along y; the seed segment of the walk lies in the middle.
    fixtures::Mesh strip;
    const int n = 10;
    for (int j = 0; j <= n; ++j) {
        strip.vertices.push_back(_vtx{0, double(j), 0});
        strip.vertices.push_back(_vtx{1, double(j), 0});
    }
    for (int j = n - 1; j >= 0; --j) {
        const int a = 2 * j, b = 2 * j + 1, c = 2 * j + 3, d = 2 * j + 2;
        strip.tris.push_back(_tri{a, b, c});
        strip.tris.push_back(_tri{a, c, d});
    }
    const Section s = Cut(strip.vertices, strip.Indices(), {0.3, 0, 0}, {1, 0, 0});
    ASSERT_EQ(1u, s.polylines.size());
    const std::vector<int>& line = s.polylines[0];
    EXPECT_NE(line.front(), line.back());
    EXPECT_NEAR(double(n), Length(s, line), 1e-12);
    const double y0 = s.points[line.front()].y, y1 = s.points[line.back()].y;
    EXPECT_EQ(double(n), std::max(y0, y1));
    EXPECT_EQ(0.0, std::min(y0, y1));
}

TEST(GeometrySection, SideCodesAtTheTolerance) {
    struct Case {
        double z;
        int code;
    } cases[] = {{0.0, 0}, {-1e-8, -1}, {1e-8, -1}, {-0.99e-8, 0}, {0.99e-8, 0}, {-2e-8, 1}, {2e-8, -1}};
    // s = (point - v) . normal with the plane z = 0 and normal +z: +1 below, -1 above.
    const _plane plane{{0, 0, 0}, {0, 0, 1}};
    for (const Case& c : cases) {
        std::vector<int> codes;
        MeshTools::CalculateDisToPlane({_vtx{3, 4, c.z}}, plane, codes);
        ASSERT_EQ(1u, codes.size());
        EXPECT_EQ(c.code, codes[0]) << c.z;
        EXPECT_EQ(c.code == 0, MeshTools::PointIsOnPlane({3, 4, c.z}, plane)) << c.z;
    }
}

TEST(GeometrySection, CrossPointOfAnEdge) {
    const std::vector<_vtx> v{{0, 0, -1}, {0, 0, 3}, {1, 0, 0}, {5, 0, 0}, {0, 0, 1}};
    const _plane plane{{0, 0, 0}, {0, 0, 1}};
    _vtx x{9, 9, 9};
    bool parallel = true, valid = false;
    MeshTools::CalculateCrossPoint(v, {0, 1}, plane, x, parallel, valid);
    EXPECT_TRUE(valid);
    EXPECT_FALSE(parallel);
    EXPECT_EQ(0.0, x.z);
    MeshTools::CalculateCrossPoint(v, {2, 3}, plane, x, parallel, valid);
    EXPECT_TRUE(parallel);
    EXPECT_FALSE(valid);
    EXPECT_EQ(5.0, x.x);  // the second end
    MeshTools::CalculateCrossPoint(v, {4, 1}, plane, x, parallel, valid);
    EXPECT_FALSE(parallel);
    EXPECT_FALSE(valid);
}

TEST(GeometrySection, BadTrianglesAreSkipped) {
    const fixtures::Mesh box = fixtures::Box({0, 0, 0}, {1, 1, 1});
    std::vector<int> indices = box.Indices();
    indices.insert(indices.end(), {0, 99, 1, -5, 2, 3, 7});  // out of range, negative, a trailing entry
    const Section s = Cut(box.vertices, indices, {0, 0, 0.5}, {0, 0, 1});
    ASSERT_EQ(1u, s.polylines.size());
    EXPECT_EQ(9u, s.polylines[0].size());
    EXPECT_TRUE(Cut(box.vertices, {0, 1}, {0, 0, 0.5}, {0, 0, 1}).polylines.empty());
}

TEST(GeometrySection, FreeLoopsOfAPatch) {
    // Two triangles making a square, and an open fan.
    std::vector<std::vector<int>> loops;
    MeshTools::FindFreeLoops({{0, 1, 2}, {0, 2, 3}}, loops);
    ASSERT_EQ(1u, loops.size());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 0}), loops[0]);
    loops.clear();
    const fixtures::Mesh box = fixtures::Box({0, 0, 0}, {1, 1, 1});
    MeshTools::FindFreeLoops(box.tris, loops);
    EXPECT_TRUE(loops.empty());  // closed: no free edge
}
