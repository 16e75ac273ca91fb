// STL reading (kind detection, both readers, bad files) and vertex welding.

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "geometry/MeshTools.h"
#include "support/mesh_fixtures.h"

using fixtures::AsciiStl;
using fixtures::BinaryStl;
using fixtures::WriteTemp;

namespace {

std::vector<_vtx> TwoFacets() {
    // Two facets sharing the edge (1,0,0)-(0,1,0).
    return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
}

// The weld rule written out plainly: a corner takes the earliest earlier vertex closer than 1e-5.
void OracleWeld(const std::vector<_vtx>& corners, std::vector<_vtx>& vertices, std::vector<int>& indices) {
    std::vector<int> cornerOfVertex;
    for (const _vtx& c : corners) {
        int found = -1;
        for (std::size_t v = 0; v < vertices.size() && found < 0; ++v) {
            const double dx = vertices[v].x - c.x, dy = vertices[v].y - c.y, dz = vertices[v].z - c.z;
            if (dx * dx + dy * dy + dz * dz < 1e-10) found = static_cast<int>(v);
        }
        if (found < 0) {
            found = static_cast<int>(vertices.size());
            vertices.push_back(c);
        }
        indices.push_back(found);
    }
}

std::vector<_vtx> HugeFixtureCorners() {
    std::vector<_vtx> corners;
    // A hand-made binary file of 13 facets, corners between 1e-30 and 1e34.
    std::FILE* f = std::fopen(KOLTA_FIXTURES "/huge_coordinates.stl", "rb");
    if (!f) return corners;
    unsigned char bytes[734];
    const bool whole = std::fread(bytes, 1, sizeof bytes, f) == sizeof bytes;
    std::fclose(f);
    for (int facet = 0; whole && facet < 13; ++facet)
        for (int c = 0; c < 3; ++c) {
            float xyz[3];
            std::memcpy(xyz, bytes + 84 + 50 * facet + 12 + 12 * c, 12);
            corners.push_back(_vtx{xyz[0], xyz[1], xyz[2]});
        }
    return corners;
}

// Doubles of every magnitude, clustered so that some corners weld, from any side.
std::vector<_vtx> EveryMagnitudeCorners() {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> exponent(-1000, 1023), large(40, 60);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<_vtx> corners;
    for (int i = 0; i < 3000; ++i) {
        if (i % 4 == 3 && !corners.empty()) {
            _vtx c = corners[static_cast<std::size_t>(random()) % corners.size()];
            c.x += unit(random) * 6e-6;
            c.y += unit(random) * 6e-6;
            corners.push_back(c);
            continue;
        }
        double xyz[3];
        for (double& d : xyz) d = std::ldexp(unit(random), i % 3 ? exponent(random) : large(random));
        corners.push_back(_vtx{xyz[0], xyz[1], xyz[2]});
    }
    return corners;
}

// Clusters of corners at the scale of the tolerance, around and across hash cell bounds.
std::vector<_vtx> ClusterCorners(int facets) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(-1.2e-5, 1.2e-5);
    std::uniform_int_distribution<int> centre(0, 40);
    std::vector<_vtx> corners;
    for (int i = 0; i < 3 * facets; ++i) {
        const double cx = centre(random) / 2048.0, cy = centre(random) % 3 / 1024.0;
        corners.push_back(_vtx{cx + jitter(random), cy + jitter(random), jitter(random)});
    }
    return corners;
}

int Read(const std::string& path, std::vector<_vtx>& v, std::vector<int>& i) {
    return MeshTools::ReadSTL(path.c_str(), v, i);
}

}  // namespace

TEST(GeometryStl, BinaryBoxIsWeldedToEightVertices) {
    const fixtures::Mesh box = fixtures::Box({0, 0, 0}, {1, 2, 3});
    std::vector<_vtx> v;
    std::vector<int> idx;
    ASSERT_EQ(0, Read(WriteTemp("box.stl", BinaryStl(box.Corners())), v, idx));
    ASSERT_EQ(8u, v.size());
    ASSERT_EQ(36u, idx.size());
    // Vertices in order of first appearance, coordinates unchanged.
    const std::vector<_vtx> corners = box.Corners();
    for (std::size_t c = 0; c < corners.size(); ++c) {
        EXPECT_EQ(corners[c].x, v[idx[c]].x);
        EXPECT_EQ(corners[c].y, v[idx[c]].y);
        EXPECT_EQ(corners[c].z, v[idx[c]].z);
    }
    EXPECT_EQ(0, idx[0]);
    EXPECT_EQ(1, idx[1]);
    EXPECT_EQ(2, idx[2]);
}

TEST(GeometryStl, AsciiAndBinaryGiveTheSameMesh) {
    const fixtures::Mesh sphere = fixtures::Sphere(10.0, 8, 12);
    // Coordinates that survive the single-precision binary form unchanged.
    std::vector<_vtx> corners = sphere.Corners();
    for (_vtx& c : corners) c = _vtx{float(c.x), float(c.y), float(c.z)};
    std::vector<_vtx> vb, va;
    std::vector<int> ib, ia;
    ASSERT_EQ(0, Read(WriteTemp("s.stl", BinaryStl(corners)), vb, ib));
    ASSERT_EQ(0, Read(WriteTemp("s.txt.stl", AsciiStl(corners)), va, ia));
    EXPECT_EQ(sphere.vertices.size(), vb.size());
    EXPECT_EQ(ib, ia);
    ASSERT_EQ(vb.size(), va.size());
    for (std::size_t i = 0; i < vb.size(); ++i) EXPECT_EQ(vb[i].z, va[i].z);
}

TEST(GeometryStl, KindDetection) {
    // An exact-size binary file whose facet bytes are plain ASCII is still binary.
    std::vector<unsigned char> plain = BinaryStl({}, 1);
    const char* body = "vertex 1 2 3 vertex 4 5 6 vertex 7 8 9 abcdefghijklm";
    plain.insert(plain.end(), body, body + 50);
    std::memset(plain.data() + 84, '@', 50);  // '@' bytes are the float 3.0039215
    std::vector<_vtx> v;
    std::vector<int> idx;
    ASSERT_EQ(0, Read(WriteTemp("plain.stl", plain), v, idx));
    EXPECT_EQ(1u, v.size());  // all three corners are (3.0039215, 3.0039215, 3.0039215)
    EXPECT_NEAR(3.0039215, v[0].x, 1e-6);

    // A byte above 0x7F in bytes 84..211 marks binary: here the text reads as a bogus count,
    // far beyond the file, of which the whole facets present are read.
    std::string text = AsciiStl(TwoFacets(), "part");
    text.insert(120, "\xC3\xA9");
    MeshTools::StlReport report;
    EXPECT_EQ(0, MeshTools::ReadSTL(WriteTemp("utf8.stl", text).c_str(), v, idx, &report));
    EXPECT_TRUE(report.truncated);
    EXPECT_EQ(report.facets, (text.size() - 84) / 50);

    // The same byte beyond offset 211 leaves the file ASCII.
    std::string late = AsciiStl(TwoFacets(), "part");
    late.insert(late.size() - 20, "\xC3\xA9");
    EXPECT_EQ(0, Read(WriteTemp("late.stl", late), v, idx));
    EXPECT_EQ(4u, v.size());

    // A file shorter than 212 bytes: only the bytes after offset 84 are looked at.
    const std::string small =
        "solid s\nfacet\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
        "endloop endfacet\nendsolid s\n";
    ASSERT_LT(small.size(), 212u);
    EXPECT_EQ(0, Read(WriteTemp("small.stl", small), v, idx));
    EXPECT_EQ(3u, v.size());
}

TEST(GeometryStl, AsciiReaderForms) {
    struct Case {
        const char* name;
        std::string text;
        int result;
        std::size_t vertices;
    } cases[] = {
        {"solid name holding the keyword", AsciiStl(TwoFacets(), "vertex_part"), 0, 4},
        {"upper case", "SOLID A\nVERTEX 0 0 0\nVERTEX 1 0 0\nVERTEX 0 1 0\nENDSOLID\n", 0, 3},
        {"crlf, tabs, signs, exponents",
         "solid a\r\n\tvertex\t+1.0e+00 -0 0\r\n vertex 2E0 0 0\r\n vertex .5 1. 0\r\nendsolid\r\n", 0, 3},
        {"mixed case is not a keyword", "solid a\nVertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n", -2, 0},
        {"four corners", "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nvertex 1 1 0\nendsolid\n", -2, 0},
        {"empty file", "", -2, 0},
        {"no corner at all", "solid a\nendsolid a\n", -2, 0},
        {"missing number", "vertex 0 0\nvertex 1 0 0\nvertex 0 1 0\n", -3, 0},
        {"malformed number", "vertex 0 0 x\nvertex 1 0 0\nvertex 0 1 0\n", -3, 0},
        {"not a number", "vertex 0 0 nan\nvertex 1 0 0\nvertex 0 1 0\n", -3, 0},
        {"infinite", "vertex 0 0 inf\nvertex 1 0 0\nvertex 0 1 0\n", -3, 0},
        {"overflowing number", "vertex 0 0 1e999\nvertex 1 0 0\nvertex 0 1 0\n", -3, 0},
    };
    for (const Case& c : cases) {
        std::vector<_vtx> v{{9, 9, 9}};
        std::vector<int> idx{7};
        EXPECT_EQ(c.result, Read(WriteTemp("ascii.stl", c.text), v, idx)) << c.name;
        EXPECT_EQ(c.vertices, v.size()) << c.name;
        EXPECT_EQ(c.result == 0 ? 3 * (c.vertices == 4 ? 2u : 1u) : 0u, idx.size()) << c.name;
    }
}

TEST(GeometryStl, BadBinaryFilesFailCleanly) {
    const std::vector<_vtx> corners = fixtures::Box({0, 0, 0}, {1, 1, 1}).Corners();
    std::vector<unsigned char> lying = BinaryStl(corners, 0xFFFFFFF0u);  // a negative count
    std::vector<unsigned char> zero = BinaryStl({}, 0);  // exactly 84 bytes: binary, no facets
    std::vector<unsigned char> withNan = BinaryStl(corners);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(withNan.data() + 84 + 50 * 5 + 16, &nan, 4);
    std::vector<unsigned char> withInf = BinaryStl(corners);
    const float inf = -std::numeric_limits<float>::infinity();
    std::memcpy(withInf.data() + 84 + 50 * 11 + 44, &inf, 4);
    // The 32-bit product 50 * count wraps to the body size here; the count is not believed.
    std::vector<unsigned char> wrapped = BinaryStl(corners, 0x8000000Cu);
    struct Case {
        const char* name;
        const std::vector<unsigned char>& bytes;
        int result;
    } cases[] = {
        {"negative count", lying, -2},    {"zero count", zero, -2},        {"NaN corner", withNan, -3},
        {"infinite corner", withInf, -3}, {"wrapping count", wrapped, -2},
    };
    for (const Case& c : cases) {
        std::vector<_vtx> v{{9, 9, 9}};
        std::vector<int> idx{7};
        EXPECT_EQ(c.result, Read(WriteTemp("bad.stl", c.bytes), v, idx)) << c.name;
        EXPECT_TRUE(v.empty()) << c.name;
        EXPECT_TRUE(idx.empty()) << c.name;
    }

    // Bytes after the last counted facet are not read.
    std::vector<unsigned char> longer = BinaryStl(corners);
    longer.insert(longer.end(), 37, 0xEE);
    std::vector<_vtx> v;
    std::vector<int> idx;
    EXPECT_EQ(0, Read(WriteTemp("longer.stl", longer), v, idx));
    EXPECT_EQ(36u, idx.size());
}

// A file cut short keeps the whole facets present, read as a whole file of those facets, and
// says it was cut: a binary file shorter than its count, an ASCII file that does not end with "endsolid"
// (its cut last line left out). Small files and files read on several threads alike.
TEST(GeometryStl, TruncatedFilesKeepTheirWholeFacets) {
    const std::vector<_vtx> box = fixtures::Box({0, 0, 0}, {1, 1, 1}).Corners();
    const std::vector<_vtx> sphere = fixtures::Sphere(10.0, 120, 200).Corners();  // 47,760 facets
    const auto first = [](const std::vector<_vtx>& corners, std::size_t facets) {
        return std::vector<_vtx>(corners.begin(), corners.begin() + std::ptrdiff_t(3 * facets));
    };
    const auto cut = [](std::vector<unsigned char> bytes, std::size_t less) {
        bytes.resize(bytes.size() - less);
        return std::string(bytes.begin(), bytes.end());
    };
    const auto binary = [](const std::vector<unsigned char>& bytes) {
        return std::string(bytes.begin(), bytes.end());
    };
    const std::string two = AsciiStl(TwoFacets(), "part");
    const std::string ascii = AsciiStl(sphere, "sphere");
    const std::size_t secondFacet = two.find("facet", two.find("endfacet") + 8);
    const std::size_t lastVertex = ascii.rfind("vertex");
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<_vtx> kept;
        bool truncated;
    } cases[] = {
        {"binary, whole", binary(BinaryStl(box)), box, false},
        {"binary, last facet cut", cut(BinaryStl(box), 30), first(box, 11), true},
        {"binary, half its count and a part", cut(BinaryStl(box, 24), 20), first(box, 11), true},
        {"binary, count far beyond the file", binary(BinaryStl(box, 0x7FFFFFFFu)), box, true},
        {"binary, large, cut", cut(BinaryStl(sphere), 50 * 1000 + 7), first(sphere, sphere.size() / 3 - 1001),
         true},
        {"ascii, whole", two, TwoFacets(), false},
        {"ascii, cut inside the second facet", two.substr(0, two.find("vertex", secondFacet) + 30),
         first(TwoFacets(), 1), true},
        {"ascii, cut inside a number", two.substr(0, two.rfind("vertex") + 10), first(TwoFacets(), 1), true},
        {"ascii, cut after a facet", two.substr(0, secondFacet), first(TwoFacets(), 1), true},
        {"ascii, no endsolid",
         "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nvertex 1 1 0\n",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
         true},
        {"ascii, large, cut", ascii.substr(0, lastVertex + 9), first(sphere, sphere.size() / 3 - 1), true},
    };
    for (const Case& c : cases) {
        std::vector<_vtx> v, expectV;
        std::vector<int> idx, expectIdx;
        MeshTools::StlReport report;
        ASSERT_EQ(0, MeshTools::ReadSTL(WriteTemp("cut.stl", c.bytes).c_str(), v, idx, &report)) << c.name;
        EXPECT_EQ(report.truncated, c.truncated) << c.name;
        EXPECT_EQ(report.facets, c.kept.size() / 3) << c.name;
        // As the whole file of those facets reads.
        const bool isBinary = std::strncmp(c.name, "binary", 6) == 0;
        const std::string whole = isBinary ? binary(BinaryStl(c.kept)) : AsciiStl(c.kept, "whole");
        ASSERT_EQ(0, Read(WriteTemp("whole.stl", whole), expectV, expectIdx)) << c.name;
        EXPECT_EQ(idx, expectIdx) << c.name;
        ASSERT_EQ(v.size(), expectV.size()) << c.name;
        for (std::size_t i = 0; i < v.size(); ++i)
            ASSERT_TRUE(v[i].x == expectV[i].x && v[i].y == expectV[i].y && v[i].z == expectV[i].z) << c.name;
    }
    // Nothing whole is left: the file is refused as before.
    std::vector<_vtx> v;
    std::vector<int> idx;
    EXPECT_EQ(MeshTools::STL_ERR_FACETS,
              Read(WriteTemp("cut.stl", cut(BinaryStl(box), 50 * 12 - 10)), v, idx));
    EXPECT_EQ(MeshTools::STL_ERR_FACETS,
              Read(WriteTemp("cut.stl", two.substr(0, two.find("vertex") + 40)), v, idx));
}

// Another program shortening the file while it is read (a slicer or sync client rewriting it in
// place) gives an error or the mesh of what was read, never a crash: a reader of mapped pages
// past the new end would die of SIGBUS.
TEST(GeometryStl, FileShortenedWhileReadGivesAnErrorOrAMesh) {
    const std::vector<_vtx> sphere = fixtures::Sphere(10.0, 200, 300).Corners();  // 119,600 facets
    const std::vector<unsigned char> bytes = BinaryStl(sphere);
    const std::string path = WriteTemp("shrinking.stl", bytes);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        FILE* f = std::fopen(path.c_str(), "r+b");
        if (!f) return;
        const int fd = fileno(f);
        while (!stop) {
            if (::ftruncate(fd, off_t(bytes.size() / 3)) != 0) break;
            sched_yield();
            if (::ftruncate(fd, off_t(bytes.size())) != 0) break;
        }
        std::fclose(f);
    });
    int changed = 0, read = 0;
    for (int round = 0; round < 40; ++round) {
        std::vector<_vtx> v;
        std::vector<int> idx;
        MeshTools::StlReport report;
        const int result = MeshTools::ReadSTL(path.c_str(), v, idx, &report);
        if (result == MeshTools::STL_ERR_CHANGED) {
            ++changed;
            EXPECT_TRUE(v.empty() && idx.empty());
            continue;
        }
        ASSERT_EQ(result, 0) << round;
        ++read;
        EXPECT_EQ(idx.size(), 3 * report.facets);
        EXPECT_LE(report.facets, sphere.size() / 3);
    }
    stop = true;
    writer.join();
    EXPECT_EQ(changed + read, 40);
}

TEST(GeometryStl, MissingFileLeavesTheListsAlone) {
    std::vector<_vtx> v{{1, 2, 3}};
    std::vector<int> idx{5};
    EXPECT_EQ(-1, MeshTools::ReadSTL("/nonexistent/kolta/none.stl", v, idx));
    EXPECT_EQ(1u, v.size());
    EXPECT_EQ(1u, idx.size());
    EXPECT_EQ(-1, MeshTools::ReadSTL(nullptr, v, idx));
}

// A read ahead is taken by the next read of the same file while that file is unchanged; a file
// replaced (by one of another size, or of the same size), another path and a damaged file read as
// they would without it, and a missing file keeps the lists. Files are replaced by a rename here.
TEST(GeometryStl, ReadAheadGivesWhatAPlainReadGives) {
    const std::vector<_vtx> box = fixtures::Box({0, 0, 0}, {1, 2, 3}).Corners();
    const std::vector<_vtx> moved = fixtures::Box({5, 0, 0}, {6, 2, 3}).Corners();
    const std::vector<_vtx> sphere = fixtures::Sphere(10.0, 8, 12).Corners();
    const std::vector<unsigned char> damaged = BinaryStl(box, 13);  // 12 facets stored
    // Each case: what is read ahead, what is at the path when it is read, and the path read.
    struct Case {
        const char* what;
        std::vector<unsigned char> ahead, now;
        bool otherPath;
    } cases[] = {
        {"unchanged", BinaryStl(box), BinaryStl(box), false},
        {"another size", BinaryStl(box), BinaryStl(sphere), false},
        {"the same size", BinaryStl(box), BinaryStl(moved), false},
        {"another path", BinaryStl(box), BinaryStl(sphere), true},
        {"damaged", damaged, damaged, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteTemp("ahead.stl", c.ahead);
        MeshTools::ReadSTLAhead(path.c_str());
        std::string read = path;
        if (c.otherPath) {
            read = WriteTemp("other.stl", c.now);
        } else if (c.now != c.ahead) {
            std::filesystem::rename(WriteTemp("ahead-new.stl", c.now), path);
        }
        std::vector<_vtx> v, plainV;
        std::vector<int> idx, plainIdx;
        const int result = Read(read, v, idx);
        if (c.otherPath) {
            // The read ahead still waits for its own path.
            std::vector<_vtx> own;
            std::vector<int> ownIdx;
            EXPECT_EQ(Read(path, own, ownIdx), 0);
            EXPECT_EQ(own.size(), 8u);
        }
        MeshTools::DropReadAhead();
        EXPECT_EQ(result, Read(read, plainV, plainIdx));
        EXPECT_EQ(idx, plainIdx);
        ASSERT_EQ(v.size(), plainV.size());
        for (std::size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i].x, plainV[i].x) << i;
    }
    std::vector<_vtx> v{{1, 2, 3}};
    std::vector<int> idx{5};
    MeshTools::ReadSTLAhead("/nonexistent/kolta/none.stl");
    EXPECT_EQ(-1, MeshTools::ReadSTL("/nonexistent/kolta/none.stl", v, idx));
    EXPECT_EQ(1u, v.size());
    EXPECT_EQ(1u, idx.size());
}

TEST(GeometryWeld, CornerCountsAndBadValues) {
    std::vector<_vtx> v{{1, 1, 1}};
    std::vector<int> idx{4};
    EXPECT_EQ(-2, MeshTools::STLToMesh({}, v, idx));
    EXPECT_EQ(-2, MeshTools::STLToMesh({{0, 0, 0}, {1, 0, 0}}, v, idx));
    EXPECT_EQ(-2, MeshTools::STLToMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}}, v, idx));
    const double nan = std::nan("");
    EXPECT_EQ(-3, MeshTools::STLToMesh({{0, 0, 0}, {1, nan, 0}, {0, 1, 0}}, v, idx));
    EXPECT_EQ(-3, MeshTools::STLToMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, HUGE_VAL}}, v, idx));
    EXPECT_EQ(1u, v.size());  // untouched
    EXPECT_EQ(1u, idx.size());
}

TEST(GeometryWeld, SingleFacetAndSharedEdge) {
    std::vector<_vtx> v;
    std::vector<int> idx;
    ASSERT_EQ(0, MeshTools::STLToMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, v, idx));
    EXPECT_EQ((std::vector<int>{0, 1, 2}), idx);
    v.clear();
    idx.clear();
    ASSERT_EQ(0, MeshTools::STLToMesh(TwoFacets(), v, idx));
    EXPECT_EQ(4u, v.size());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 2, 1, 3}), idx);
}

TEST(GeometryWeld, DegenerateFacetsAreKept) {
    std::vector<_vtx> v;
    std::vector<int> idx;
    ASSERT_EQ(
        0, MeshTools::STLToMesh({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, v, idx));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 1, 2, 3}), idx);
}

TEST(GeometryWeld, Tolerance) {
    struct Case {
        const char* name;
        _vtx a, b;
        bool merged;
    } cases[] = {
        {"1e-6 apart", {5, 5, 5}, {5 + 1e-6, 5, 5}, true},
        {"2e-5 apart", {5, 5, 5}, {5 + 2e-5, 5, 5}, false},
        {"9e-6 apart diagonally", {1, 1, 1}, {1 + 5.1e-6, 1 + 5.1e-6, 1 + 5.1e-6}, true},
        {"astride a hash cell bound", {1.0 / 1024 - 3e-6, 0, 0}, {1.0 / 1024 + 3e-6, 0, 0}, true},
        {"astride the origin", {-2e-6, -2e-6, -2e-6}, {2e-6, 2e-6, 2e-6}, true},
        {"far from the origin", {1e7, -1e7, 3e6}, {1e7, -1e7 + 2e-6, 3e6}, true},
        {"bit-identical, huge", {3e30, 3e30, -3e30}, {3e30, 3e30, -3e30}, true},
        {"astride a fine cell bound", {1.0 / 16384 - 3e-6, 0, 0}, {1.0 / 16384 + 3e-6, 0, 0}, true},
        {"neighbours at 2^40", {1099511627776.0, 1, 1}, {1099511627776.0 - 1.0 / 8192, 1, 1}, false},
        {"beside the largest double", {1.7976931348623157e308, 0, 0}, {1.7976931348623155e308, 0, 0}, false},
    };
    for (const Case& c : cases) {
        std::vector<_vtx> v;
        std::vector<int> idx;
        ASSERT_EQ(
            0, MeshTools::STLToMesh({c.a, {100, 0, 0}, {0, 100, 0}, c.b, {0, 0, 100}, {0, 50, 50}}, v, idx))
            << c.name;
        EXPECT_EQ(c.merged ? 0 : 3, idx[3]) << c.name;
        EXPECT_EQ(c.a.x, v[0].x) << c.name;  // the first corner's coordinates, not an average
    }
}

// Huge coordinates beside tiny ones once made the cell ranges of a corner span billions of
// cells. Both must weld by the plain rule, and quickly.
TEST(GeometryWeld, HugeCoordinatesBesideTinyOnes) {
    // A hand-made binary file of 13 facets, corners between 1e-30 and 1e34.
    const std::string path = KOLTA_FIXTURES "/huge_coordinates.stl";
    std::vector<_vtx> corners = HugeFixtureCorners();
    ASSERT_EQ(39u, corners.size());
    std::vector<_vtx> v, ov;
    std::vector<int> idx, oidx;
    OracleWeld(corners, ov, oidx);
    ASSERT_EQ(0, MeshTools::ReadSTL(path.c_str(), v, idx));
    EXPECT_EQ(36u, ov.size());  // of 39 corners, two repeat earlier ones, one is in reach of another
    EXPECT_EQ(ov.size(), v.size());
    EXPECT_EQ(oidx, idx);

    // Doubles of every magnitude, clustered so that some corners weld, from any side.
    corners = EveryMagnitudeCorners();
    v.clear(), idx.clear(), ov.clear(), oidx.clear();
    OracleWeld(corners, ov, oidx);
    ASSERT_EQ(0, MeshTools::STLToMesh(corners, v, idx));
    EXPECT_EQ(ov.size(), v.size());
    EXPECT_EQ(oidx, idx);
}

// Inputs the STL fuzzer found to crash, hang or trip a sanitizer, with the status each must
// end with; the sanitizer build checks that nothing else goes wrong on the way.
TEST(GeometryStl, FuzzFindingsReadCleanly) {
    struct Case {
        const char* file;
        int status;
    };
    // clang-format off
    const Case cases[] = {
        // A NaN some facets ahead: the read-ahead asked for its cell before the check.
        {"nan-in-read-ahead.stl", MeshTools::STL_ERR_VALUE},
    };
    // clang-format on
    for (const Case& c : cases) {
        const std::string path = std::string(KOLTA_FIXTURES "/fuzz/") + c.file;
        std::vector<_vtx> v;
        std::vector<int> idx;
        EXPECT_EQ(c.status, MeshTools::ReadSTL(path.c_str(), v, idx)) << c.file;
    }
}

TEST(GeometryWeld, MergesAreNotChained) {
    // b is within reach of a and c of b, but c is not within reach of a.
    std::vector<_vtx> v;
    std::vector<int> idx;
    ASSERT_EQ(0, MeshTools::STLToMesh({{0, 0, 0}, {7e-6, 0, 0}, {1.4e-5, 0, 0}}, v, idx));
    EXPECT_EQ((std::vector<int>{0, 0, 1}), idx);
    EXPECT_EQ(1.4e-5, v[1].x);
}

TEST(GeometryWeld, AgreesWithThePlainRuleOnClusters) {
    const std::vector<_vtx> corners = ClusterCorners(600);
    std::vector<_vtx> v, ov;
    std::vector<int> idx, oidx;
    ASSERT_EQ(0, MeshTools::STLToMesh(corners, v, idx));
    OracleWeld(corners, ov, oidx);
    EXPECT_EQ(ov.size(), v.size());
    EXPECT_EQ(oidx, idx);
}

TEST(GeometryWeld, FlatModelInOnePlane) {
    // A grid in z = 0: every shared corner merges.
    std::vector<_vtx> corners;
    const int n = 20;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const _vtx a{i * 0.1, j * 0.1, 0}, b{(i + 1) * 0.1, j * 0.1, 0},
                c{(i + 1) * 0.1, (j + 1) * 0.1, 0}, d{i * 0.1, (j + 1) * 0.1, 0};
            corners.insert(corners.end(), {a, b, c, a, c, d});
        }
    std::vector<_vtx> v;
    std::vector<int> idx;
    ASSERT_EQ(0, MeshTools::STLToMesh(corners, v, idx));
    EXPECT_EQ(std::size_t((n + 1) * (n + 1)), v.size());
    EXPECT_EQ(corners.size(), idx.size());
    for (int i : idx) EXPECT_LT(std::size_t(i), v.size());
}

TEST(GeometryStl, FixtureFileFromDisk) {
    std::vector<_vtx> v;
    std::vector<int> idx;
    ASSERT_EQ(0, MeshTools::ReadSTL(KOLTA_FIXTURES "/tetra_ascii.stl", v, idx));
    EXPECT_EQ(4u, v.size());
    EXPECT_EQ(12u, idx.size());
    EXPECT_NEAR(1.0 / 6.0, MeshTools::CaculateMeshVolume(v, idx), 1e-12);
}

TEST(GeometryStl, DamagedFilesNeverCrash) {
    // Random byte damage and cuts of both kinds of file: a clean status every time.
    const std::vector<_vtx> corners = fixtures::Sphere(3.0, 6, 8).Corners();
    const std::vector<unsigned char> binary = BinaryStl(corners);
    const std::string text = AsciiStl(corners);
    std::mt19937 random(3);
    for (int round = 0; round < 300; ++round) {
        std::string bytes = round % 2 ? std::string(binary.begin(), binary.end()) : text;
        std::uniform_int_distribution<std::size_t> at(0, bytes.size() - 1);
        const int damage = round % 7;
        for (int d = 0; d < damage; ++d) bytes[at(random)] = static_cast<char>(random());
        if (round % 3 == 0) bytes.resize(at(random));
        std::vector<_vtx> v;
        std::vector<int> idx;
        const int r = Read(WriteTemp("damaged.stl", bytes), v, idx);
        ASSERT_TRUE(r == 0 || r == -2 || r == -3) << round;
        if (r != 0) {
            EXPECT_TRUE(v.empty() && idx.empty()) << round;
            continue;
        }
        EXPECT_EQ(0u, idx.size() % 3) << round;
        for (int i : idx) ASSERT_LT(std::size_t(i), v.size()) << round;
    }
}

TEST(GeometryWeld, DistinctCornersGrowTheTable) {
    std::vector<_vtx> corners;
    for (int i = 0; i < 30000; ++i) corners.push_back(_vtx{i * 0.37, (i % 97) * 1.5, (i % 13) * 2.25});
    std::vector<_vtx> v;
    std::vector<int> idx;
    ASSERT_EQ(0, MeshTools::STLToMesh(corners, v, idx));
    ASSERT_EQ(corners.size(), v.size());
    for (std::size_t i = 0; i < idx.size(); ++i) ASSERT_EQ(int(i), idx[i]);
    // Every corner again, in reverse: each finds its own vertex.
    std::vector<_vtx> twice = corners;
    twice.insert(twice.end(), corners.rbegin(), corners.rend());
    v.clear();
    idx.clear();
    ASSERT_EQ(0, MeshTools::STLToMesh(twice, v, idx));
    ASSERT_EQ(corners.size(), v.size());
    for (std::size_t i = 0; i < corners.size(); ++i)
        ASSERT_EQ(int(corners.size() - 1 - i), idx[corners.size() + i]);
}

namespace {

// A closed sphere with clusters of near corners scattered through it, shuffled by facet.
std::vector<_vtx> LargeMixedCorners(int rings, int segments, unsigned seed) {
    std::vector<_vtx> corners = fixtures::Sphere(5.0, rings, segments).Corners();
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-1.2e-5, 1.2e-5);
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n / 10; ++i) {
        _vtx c = corners[static_cast<std::size_t>(random()) % n];
        c.x += jitter(random), c.y += jitter(random), c.z += jitter(random);
        corners.push_back(c);
    }
    while (corners.size() % 3) corners.pop_back();
    return corners;
}

}  // namespace

// The weld spread over threads gives the one-thread vertex list and indices, bit for bit.
TEST(GeometryWeld, ThreadsGiveTheOneThreadResult) {
    struct Case {
        const char* name;
        std::vector<_vtx> corners;
    };
    std::vector<Case> cases;
    cases.push_back({"box", fixtures::Box({0, 0, 0}, {1, 2, 3}).Corners()});
    cases.push_back({"shared edge", TwoFacets()});
    cases.push_back(
        {"chain", {{0, 0, 0}, {7e-6, 0, 0}, {1.4e-5, 0, 0}, {2.1e-5, 0, 0}, {1.4e-5, 0, 0}, {0, 0, 0}}});
    cases.push_back({"signed zeros",
                     {{0, 0, 0}, {-0.0, 0, -0.0}, {1, 0, 0}, {-0.0, -0.0, -0.0}, {1, -0.0, 0}, {0, 1, 0}}});
    cases.push_back({"huge and tiny fixture", HugeFixtureCorners()});
    ASSERT_EQ(39u, cases.back().corners.size());
    cases.push_back({"every magnitude", EveryMagnitudeCorners()});
    cases.push_back({"dense clusters", ClusterCorners(2000)});
    cases.push_back({"large sphere with clusters", LargeMixedCorners(120, 160, 3)});
    // Each value again far behind its first corner (in another thread's part), and near copies
    // of early corners at the very end.
    std::vector<_vtx> repeated = fixtures::Sphere(2.0, 60, 80).Corners();
    const std::size_t once = repeated.size();
    repeated.insert(repeated.end(), repeated.rbegin(), repeated.rend());
    for (std::size_t i = 0; i < 300; ++i) {
        _vtx c = repeated[i * 7];
        c.z += 4e-6;
        repeated.push_back(c);
    }
    ASSERT_EQ(0u, (repeated.size() - 2 * once) % 3);
    cases.push_back({"repeats across parts", repeated});

    for (const Case& c : cases) {
        std::vector<_vtx> v1;
        std::vector<int> i1;
        ASSERT_EQ(0, MeshTools::STLToMesh(c.corners, v1, i1, 1)) << c.name;
        for (unsigned threads : {2u, 3u, 7u, 16u}) {
            // Appends after what the lists hold, as the one-thread weld does.
            std::vector<_vtx> v{{9, 9, 9}};
            std::vector<int> idx{5};
            ASSERT_EQ(0, MeshTools::STLToMesh(c.corners, v, idx, threads)) << c.name << " " << threads;
            ASSERT_EQ(v1.size() + 1, v.size()) << c.name << " " << threads;
            EXPECT_EQ(0, std::memcmp(v1.data(), v.data() + 1, v1.size() * sizeof(_vtx)))
                << c.name << " " << threads;
            EXPECT_EQ(std::vector<int>(idx.begin() + 1, idx.end()), i1) << c.name << " " << threads;
        }
    }

    // A NaN leaves the lists alone on every thread count.
    std::vector<_vtx> withNan = cases.back().corners;
    withNan[withNan.size() / 2].y = std::nan("");
    for (unsigned threads : {1u, 4u}) {
        std::vector<_vtx> v{{9, 9, 9}};
        std::vector<int> idx{5};
        EXPECT_EQ(MeshTools::STL_ERR_VALUE, MeshTools::STLToMesh(withNan, v, idx, threads));
        ASSERT_EQ(1u, v.size());
        EXPECT_EQ(9, v[0].x);
        EXPECT_EQ(std::vector<int>{5}, idx);
    }
}

// Files large enough for the reader to spread over threads weld as the one-thread weld does,
// binary and ASCII, and a NaN deep in such a file still fails it.
TEST(GeometryStl, LargeFilesReadAsTheOneThreadWeld) {
    const std::vector<_vtx> corners = LargeMixedCorners(150, 200, 5);
    ASSERT_GT(corners.size(), std::size_t(1) << 16);
    std::vector<_vtx> rounded;
    for (const _vtx& c : corners) rounded.push_back(_vtx{float(c.x), float(c.y), float(c.z)});
    std::vector<_vtx> v1;
    std::vector<int> i1;
    ASSERT_EQ(0, MeshTools::STLToMesh(rounded, v1, i1, 1));

    const std::string bin = WriteTemp("large_binary.stl", BinaryStl(corners));
    std::vector<_vtx> v{{1, 2, 3}};
    std::vector<int> idx{7};
    ASSERT_EQ(0, Read(bin, v, idx));
    ASSERT_EQ(v1.size(), v.size());
    EXPECT_EQ(0, std::memcmp(v1.data(), v.data(), v1.size() * sizeof(_vtx)));
    EXPECT_EQ(i1, idx);

    std::vector<_vtx> va;
    std::vector<int> ia;
    std::vector<_vtx> ascii1;
    std::vector<int> asciiIdx1;
    ASSERT_EQ(0, MeshTools::STLToMesh(corners, ascii1, asciiIdx1, 1));
    ASSERT_EQ(0, Read(WriteTemp("large_ascii.stl", AsciiStl(corners)), va, ia));
    ASSERT_EQ(ascii1.size(), va.size());
    EXPECT_EQ(0, std::memcmp(ascii1.data(), va.data(), va.size() * sizeof(_vtx)));
    EXPECT_EQ(asciiIdx1, ia);

    std::vector<unsigned char> bad = BinaryStl(corners);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(bad.data() + 84 + 50 * (corners.size() / 3 - 2) + 28, &nan, 4);
    EXPECT_EQ(MeshTools::STL_ERR_VALUE, Read(WriteTemp("large_nan.stl", bad), v, idx));
    EXPECT_TRUE(v.empty() && idx.empty());
}

// The weld's workers are the CPUs the process may run on (as under taskset, in a container or a
// CI quota), not the machine's: a process held to two CPUs spreads its work over two threads.
TEST(GeometryWeld, WorkersFollowTheAffinityMask) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    if (CPU_COUNT(&all) < 2) GTEST_SKIP() << "the test runs on one CPU";
    EXPECT_EQ(MeshTools::WorkerThreads(), std::min(16u, unsigned(CPU_COUNT(&all))));
    // The first two CPUs of the mask, as taskset -c 0,1 gives on a machine that has them.
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    const unsigned workers = MeshTools::WorkerThreads();
    std::mutex mutex;
    std::set<std::thread::id> threads;
    MeshTools::ParallelFor(1u << 20, 1024, [&](std::size_t, std::size_t) {
        std::lock_guard<std::mutex> lock(mutex);
        threads.insert(std::this_thread::get_id());
    });
    sched_setaffinity(0, sizeof all, &all);
    EXPECT_EQ(workers, 2u);
    EXPECT_EQ(threads.size(), 2u);
}
