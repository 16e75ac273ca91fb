// Mesh splitting along cut lines, point containment and volumes.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "geometry/MeshTools.h"
#include "support/mesh_fixtures.h"

namespace {

const double kPi = std::acos(-1.0);

// A polygon (counter-clockwise in xy) extruded from z0 to z1, closed and outward, with the
// given triangles of the polygon as caps.
fixtures::Mesh Extruded(const std::vector<_vtx>& polygon, const std::vector<_tri>& cap, double z0,
                        double z1) {
    fixtures::Mesh m;
    const int n = static_cast<int>(polygon.size());
    for (const _vtx& p : polygon) m.vertices.push_back(_vtx{p.x, p.y, z0});
    for (const _vtx& p : polygon) m.vertices.push_back(_vtx{p.x, p.y, z1});
    for (const _tri& t : cap) {
        m.tris.push_back(_tri{t.v1, t.v3, t.v2});
        m.tris.push_back(_tri{t.v1 + n, t.v2 + n, t.v3 + n});
    }
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        m.tris.push_back(_tri{i, j, j + n});
        m.tris.push_back(_tri{i, j + n, i + n});
    }
    return m;
}

// An L-shaped part: [0,2]x[0,1] and [0,1]x[1,2], one unit high.
fixtures::Mesh LShape() {
    return Extruded({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}},
                    {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}}, 0, 1);
}

// The side of a tube: `levels` rings of `around` vertices. Rings are numbered in `order`, so the
// vertex numbers decide in which order the cut loops come out.
struct Tube {
    fixtures::Mesh mesh;
    std::vector<int> ringStart;
    int around;
    std::vector<int> RingSegments(int level) const {
        std::vector<int> out;
        for (int s = 0; s < around; ++s) out.insert(out.end(), {At(level, s), At(level, s + 1)});
        return out;
    }
    int At(int level, int s) const { return ringStart[level] + s % around; }
};

Tube MakeTube(const std::vector<int>& order, int around) {
    Tube t;
    t.around = around;
    t.ringStart.assign(order.size(), 0);
    t.mesh.vertices.resize(order.size() * around);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const int level = order[k];
        t.ringStart[level] = static_cast<int>(k) * around;
        for (int s = 0; s < around; ++s)
            t.mesh.vertices[k * around + s] =
                _vtx{std::cos(2 * kPi * s / around), std::sin(2 * kPi * s / around), double(level)};
    }
    for (std::size_t l = 0; l + 1 < order.size(); ++l)
        for (int s = 0; s < around; ++s) {
            const int a = t.At(l, s), b = t.At(l, s + 1), c = t.At(l + 1, s + 1), d = t.At(l + 1, s);
            t.mesh.tris.push_back(_tri{a, b, c});
            t.mesh.tris.push_back(_tri{a, c, d});
        }
    return t;
}

std::size_t TotalSize(const std::vector<std::vector<_tri>>& pieces) {
    std::size_t n = 0;
    for (const auto& p : pieces) n += p.size();
    return n;
}

}  // namespace

TEST(GeometrySplit, SegmentsChainIntoLoops) {
    std::vector<std::vector<int>> loops;
    MeshTools::FindSegsLoop({0, 1, 1, 2, 2, 0}, loops);
    ASSERT_EQ(1u, loops.size());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0}), loops[0]);

    loops.clear();
    MeshTools::FindSegsLoop({5, 6, 6, 7, 1, 2, 2, 3, 3, 1, 9},
                            loops);  // an open chain, a triangle, an odd entry
    ASSERT_EQ(2u, loops.size());
    EXPECT_EQ((std::vector<int>{1, 2, 3, 1}), loops[0]);
    EXPECT_EQ((std::vector<int>{5, 6, 7}), loops[1]);
}

TEST(GeometrySplit, BoxCutAroundItsMiddleGivesTwoHalves) {
    // A box of two stories; the ring of edges at mid height is the cut.
    const std::vector<int> order{0, 1, 2};
    Tube t = MakeTube(order, 4);
    const int bottom = static_cast<int>(t.mesh.vertices.size());
    t.mesh.vertices.push_back(_vtx{0, 0, 0});
    t.mesh.vertices.push_back(_vtx{0, 0, 2});
    for (int s = 0; s < 4; ++s) {
        t.mesh.tris.push_back(_tri{bottom, t.At(0, s + 1), t.At(0, s)});
        t.mesh.tris.push_back(_tri{bottom + 1, t.At(2, s), t.At(2, s + 1)});
    }
    std::vector<std::vector<_tri>> pieces;
    MeshTools::DivideMeshWithCrossLine(t.RingSegments(1), t.mesh.tris, pieces);
    ASSERT_EQ(2u, pieces.size());
    EXPECT_EQ(12u, pieces[0].size());
    EXPECT_EQ(12u, pieces[1].size());
    // Side A is the first triangle met on the smallest loop edge: here the lower story's.
    std::map<MeshEdge, std::vector<_tri>> edgeMap;
    MeshTools::MapEdgeWithTri(t.mesh.tris, edgeMap);
    const _tri seedA = edgeMap[MeshEdge(t.At(1, 0), t.At(1, 1))][0];
    EXPECT_EQ(1u, std::set<_tri>(pieces[0].begin(), pieces[0].end()).count(seedA));
    for (const auto& piece : pieces) {
        std::set<double> heights;
        for (const _tri& tri : piece)
            for (int v : {tri.v1, tri.v2, tri.v3}) heights.insert(t.mesh.vertices[v].z);
        EXPECT_EQ(2u, heights.size());  // one story each
    }
}

TEST(GeometrySplit, LoopsOutOfAdjacencyOrderLoseNoTriangle) {
    // Rings 1 to 4 cut the tube; their numbering makes the loops come out as 1, 3, 2, 4.
    const Tube t = MakeTube({1, 3, 2, 4, 0, 5}, 8);
    std::vector<int> cuts;
    for (int level : {1, 2, 3, 4}) {
        const std::vector<int> ring = t.RingSegments(level);
        cuts.insert(cuts.end(), ring.begin(), ring.end());
    }
    std::vector<std::vector<int>> loops;
    MeshTools::FindSegsLoop(cuts, loops);
    ASSERT_EQ(4u, loops.size());
    EXPECT_EQ(3.0, t.mesh.vertices[loops[1][0]].z);  // the order the case is about

    std::vector<std::vector<_tri>> pieces;
    MeshTools::DivideMeshWithCrossLine(cuts, t.mesh.tris, pieces);
    EXPECT_EQ(5u, pieces.size());
    EXPECT_EQ(t.mesh.tris.size(), TotalSize(pieces));
    std::set<_tri> all;
    for (const auto& p : pieces) all.insert(p.begin(), p.end());
    EXPECT_EQ(t.mesh.tris.size(), all.size());
}

TEST(GeometrySplit, NothingToCut) {
    const Tube t = MakeTube({0, 1, 2}, 6);
    std::vector<std::vector<_tri>> pieces{{_tri{1, 2, 3}}};
    std::vector<int> open = t.RingSegments(1);
    open.resize(open.size() - 2);  // one edge short of a loop
    MeshTools::DivideMeshWithCrossLine(open, t.mesh.tris, pieces);
    EXPECT_TRUE(pieces.empty());
    MeshTools::DivideMeshWithCrossLine({}, t.mesh.tris, pieces);
    EXPECT_TRUE(pieces.empty());
    MeshTools::DivideMeshWithCrossLine(t.RingSegments(1), {}, pieces);
    EXPECT_TRUE(pieces.empty());
}

TEST(GeometryContainment, UnitCube) {
    const fixtures::Mesh cube = fixtures::Box({0, 0, 0}, {1, 1, 1});
    struct Case {
        const char* name;
        _vtx p;
        bool inside;
    } cases[] = {
        {"centre", {0.5, 0.5, 0.5}, true},     {"near a corner", {0.01, 0.02, 0.99}, true},
        {"outside", {1.5, 0.5, 0.5}, false},   {"far outside", {-40, 7, 3}, false},
        {"on a face", {0.5, 0.5, 1.0}, false}, {"on an edge", {0.5, 0, 0}, false},
        {"on a vertex", {1, 1, 1}, false},     {"in a face's plane, off the cube", {0.5, 3.0, 1.0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, MeshTools::PointInPolyhedron(cube.vertices, cube.tris, c.p)) << c.name;
}

TEST(GeometryContainment, SmallPartsAreNotAllOutside) {
    // A 2 mm cube in metres: its triangles are far below the ray test's parallel threshold.
    const fixtures::Mesh cube = fixtures::Box({0.1, 0.2, 0.3}, {0.102, 0.202, 0.302});
    EXPECT_TRUE(MeshTools::PointInPolyhedron(cube.vertices, cube.tris, {0.101, 0.201, 0.301}));
    EXPECT_FALSE(MeshTools::PointInPolyhedron(cube.vertices, cube.tris, {0.103, 0.201, 0.301}));
    const fixtures::Mesh sphere = fixtures::Sphere(1e-3, 12, 24);
    EXPECT_TRUE(MeshTools::PointInPolyhedron(sphere.vertices, sphere.tris, {1e-4, -2e-4, 3e-4}));
    EXPECT_FALSE(MeshTools::PointInPolyhedron(sphere.vertices, sphere.tris, {1.5e-3, 0, 0}));
}

TEST(GeometryContainment, PointInTheFacePlaneOfAnLShapeIsDecided) {
    const fixtures::Mesh l = LShape();
    struct Case {
        const char* name;
        _vtx p;
        bool inside;
    } cases[] = {
        {"inside, in the plane of the notch face x = 1", {1, 0.5, 0.5}, true},
        {"inside, in the plane of the notch face y = 1", {0.5, 1, 0.5}, true},
        {"inside the arm", {0.5, 1.5, 0.5}, true},
        {"in the notch", {1.5, 1.5, 0.5}, false},
        {"on the notch face", {1, 1.5, 0.5}, false},
        {"in the notch face's plane, beyond", {1, 3, 0.5}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, MeshTools::PointInPolyhedron(l.vertices, l.tris, c.p)) << c.name;
}

TEST(GeometryContainment, SphereAgreesWithTheDistance) {
    const fixtures::Mesh sphere = fixtures::Sphere(1.0, 24, 48, {3, -2, 1});
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coord(-1.3, 1.3);
    int checked = 0;
    while (checked < 200) {
        const _vtx d{coord(random), coord(random), coord(random)};
        const double r = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (std::fabs(r - 1.0) < 0.02) continue;  // within the tessellation error
        const _vtx p{3 + d.x, -2 + d.y, 1 + d.z};
        EXPECT_EQ(r < 1.0, MeshTools::PointInPolyhedron(sphere.vertices, sphere.tris, p)) << r;
        ++checked;
    }
}

TEST(GeometryVolume, Cube) {
    const fixtures::Mesh cube = fixtures::Box({0, 0, 0}, {1, 1, 1});
    double area = 0, volume = 0;
    EXPECT_DOUBLE_EQ(1.0 / 6.0, MeshTools::Compacity(cube.vertices, cube.Facets(), area, volume));
    EXPECT_DOUBLE_EQ(6.0, area);
    EXPECT_DOUBLE_EQ(1.0, volume);
    MeshTools::Compacity(cube.vertices, fixtures::Reversed(cube).Facets(), area, volume);
    EXPECT_DOUBLE_EQ(-1.0, volume);
    EXPECT_DOUBLE_EQ(1.0, MeshTools::CaculateMeshVolume(cube.vertices, cube.Indices()));
    EXPECT_DOUBLE_EQ(-1.0, MeshTools::CaculateMeshVolume(cube.vertices, fixtures::Reversed(cube).Indices()));
    EXPECT_EQ(-1.0, MeshTools::CaculateMeshVolume(cube.vertices, {}));
    // Away from the origin the prism and tetrahedron sums still give the enclosed volume.
    const fixtures::Mesh box = fixtures::Box({10, -5, 7}, {12, -2, 11});
    MeshTools::Compacity(box.vertices, box.Facets(), area, volume);
    EXPECT_NEAR(24.0, volume, 1e-9);
    EXPECT_NEAR(24.0, MeshTools::CaculateMeshVolume(box.vertices, box.Indices()), 1e-9);
    EXPECT_NEAR(3.0, MeshTools::CaculateMeshVolume(LShape().vertices, LShape().Indices()), 1e-12);
}

TEST(GeometryVolume, SphereWithinTessellationError) {
    const double r = 2.5;
    const fixtures::Mesh sphere = fixtures::Sphere(r, 90, 180);
    const double exact = 4.0 / 3.0 * kPi * r * r * r;
    double area = 0, volume = 0;
    MeshTools::Compacity(sphere.vertices, sphere.Facets(), area, volume);
    EXPECT_NEAR(exact, volume, exact * 2e-3);
    EXPECT_LT(volume, exact);  // inscribed
    EXPECT_NEAR(4 * kPi * r * r, area, 4 * kPi * r * r * 2e-3);
    EXPECT_NEAR(volume, MeshTools::CaculateMeshVolume(sphere.vertices, sphere.Indices()), 1e-9);
}

TEST(GeometryVolume, ZeroAreaFacetIsReportedAndSkipped) {
    fixtures::Mesh cube = fixtures::Box({0, 0, 0}, {1, 1, 1});
    std::vector<_fac> facets = cube.Facets();
    facets.push_back(_fac{0, 1, 1});
    facets.push_back(_fac{0, 1, 99});  // names a missing vertex
    double area = 0, volume = 0;
    testing::internal::CaptureStdout();
    MeshTools::Compacity(cube.vertices, facets, area, volume);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(" **** Element NULL  i = 12   S = 0.000000\n", out);
    EXPECT_DOUBLE_EQ(1.0, volume);
    double a = -1, v = -1;
    EXPECT_EQ(0.0, MeshTools::Compacity(cube.vertices, {}, a, v));
    EXPECT_EQ(0.0, a);
    EXPECT_EQ(0.0, v);
}

TEST(GeometryVolume, AreaAndPrismOfOneTriangle) {
    double area = 0, volume = 0;
    MeshTools::CalculateAirVol({0, 0, 3}, {2, 0, 3}, {0, 2, 3}, area, volume);
    EXPECT_DOUBLE_EQ(2.0, area);
    EXPECT_DOUBLE_EQ(6.0, volume);  // area 2 at height 3
}

TEST(GeometryVolume, OutlineOfCoplanarTriangles) {
    std::vector<_vtx> corners{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 0, 1}, {1, 1, 1},
                              {0, 1, 1}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}};  // the first triangle twice
    corners[1].x = 1.0 + 1e-12;  // rounded to single precision in place
    std::vector<_vtx> boundary, welded;
    std::vector<std::vector<int>> loops;
    MeshTools::CalculateTrisBoundaryOnPlane(corners, boundary, welded, loops);
    EXPECT_EQ(1.0, corners[1].x);
    EXPECT_EQ(4u, welded.size());
    ASSERT_EQ(1u, loops.size());
    EXPECT_EQ(5u, loops[0].size());
    ASSERT_EQ(5u, boundary.size());
    EXPECT_EQ(boundary.front().x, boundary.back().x);
    EXPECT_EQ(boundary.front().y, boundary.back().y);
}
