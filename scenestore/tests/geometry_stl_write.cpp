// STL writing: the binary layout byte by byte, ASCII and binary read back by the reader, and
// a write that cannot happen leaves the old file whole.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "geometry/MeshTools.h"
#include "support/mesh_fixtures.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

float FloatAt(const std::string& bytes, std::size_t at) {
    float f;
    std::memcpy(&f, bytes.data() + at, 4);
    return f;
}

const std::vector<_triVtx> kTwoFacets = {
    {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}},
    {{0, 0, 0}, {0, 0, 3}, {0, 1.5, 0}},
};

TEST(GeometryStlWrite, BinaryLayout) {
    const std::string bytes = MeshTools::FormatSTL(kTwoFacets, false);
    ASSERT_EQ(bytes.size(), 84u + 2 * 50u);
    EXPECT_EQ(bytes.compare(0, 5, "Kolta"), 0);
    EXPECT_NE(bytes.compare(0, 5, "solid"), 0);  // a binary header must not look like text
    EXPECT_EQ(static_cast<unsigned char>(bytes[80]), 2);
    EXPECT_EQ(bytes[81] | bytes[82] | bytes[83], 0);
    // facet 1: normal +z, then the corners as given, then a zero attribute word
    const float first[12] = {0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 2, 0};
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(FloatAt(bytes, 84 + 4 * i), first[i]) << i;
    EXPECT_EQ(bytes[132] | bytes[133], 0);
    // facet 2 lies in the y-z plane, wound towards -x
    EXPECT_FLOAT_EQ(FloatAt(bytes, 134), -1.0f);
    EXPECT_FLOAT_EQ(FloatAt(bytes, 134 + 4 * 8), 3.0f);
}

TEST(GeometryStlWrite, AsciiText) {
    const std::string text = MeshTools::FormatSTL({kTwoFacets[0]}, true);
    EXPECT_EQ(text,
              "solid kolta\n"
              "  facet normal 0 0 1\n"
              "    outer loop\n"
              "      vertex 0 0 0\n"
              "      vertex 2 0 0\n"
              "      vertex 0 2 0\n"
              "    endloop\n"
              "  endfacet\n"
              "endsolid kolta\n");
}

TEST(GeometryStlWrite, BothKindsReadBackAsTheSameMesh) {
    const std::vector<_triVtx> facets = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {1, 1, 0}},
        {{0.125, -3.5, 1e3}, {7, 8, 9}, {-1, -2, -3}},
        {{4, 4, 4}, {4, 4, 4}, {4, 4, 4}},  // degenerate: kept, normal 0
    };
    for (bool ascii : {false, true}) {
        const std::string path =
            fixtures::WriteTemp(ascii ? "written-a.stl" : "written-b.stl", std::string());
        ASSERT_EQ(MeshTools::WriteSTL(path.c_str(), facets, ascii), MeshTools::STL_OK);
        std::vector<_vtx> vertices;
        std::vector<int> indices;
        ASSERT_EQ(MeshTools::ReadSTL(path.c_str(), vertices, indices), MeshTools::STL_OK) << ascii;
        ASSERT_EQ(indices.size(), facets.size() * 3);
        for (std::size_t f = 0; f < facets.size(); ++f) {
            const _vtx corners[3] = {facets[f].p1, facets[f].p2, facets[f].p3};
            for (int c = 0; c < 3; ++c) {
                const _vtx& v = vertices[indices[3 * f + c]];
                EXPECT_NEAR(v.x, corners[c].x, 1e-4) << f;
                EXPECT_NEAR(v.y, corners[c].y, 1e-4) << f;
                EXPECT_NEAR(v.z, corners[c].z, 1e-4) << f;
            }
        }
    }
}

TEST(GeometryStlWrite, EmptyMeshIsAValidFile) {
    EXPECT_EQ(MeshTools::FormatSTL({}, false).size(), 84u);
    EXPECT_EQ(MeshTools::FormatSTL({}, true), "solid kolta\nendsolid kolta\n");
}

TEST(GeometryStlWrite, UnwritableTargetFailsAndKeepsTheOldFile) {
    const std::string old = fixtures::WriteTemp("kept.stl", std::string("old bytes"));
    const std::string missingFolder = old + ".d/none/part.stl";
    EXPECT_EQ(MeshTools::WriteSTL(missingFolder.c_str(), kTwoFacets, false), MeshTools::STL_ERR_WRITE);
    EXPECT_FALSE(std::filesystem::exists(missingFolder));
    EXPECT_EQ(MeshTools::WriteSTL("", kTwoFacets, true), MeshTools::STL_ERR_WRITE);
    // a folder where the file should be: the rename fails, the folder stays
    const std::string folder = old + ".dir";
    std::filesystem::create_directory(folder);
    EXPECT_EQ(MeshTools::WriteSTL(folder.c_str(), kTwoFacets, true), MeshTools::STL_ERR_WRITE);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(ReadAll(old), "old bytes");
}

}  // namespace
