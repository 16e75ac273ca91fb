#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/MeshTools.h"

// Small meshes and STL files built in code for the geometry tests.
namespace fixtures {

struct Mesh {
    std::vector<_vtx> vertices;
    std::vector<_tri> tris;
    std::vector<int> Indices() const;
    std::vector<_fac> Facets() const;
    std::vector<_vtx> Corners() const;  // three per triangle, in order
};

// Axis-aligned box from lo to hi, 8 vertices, 12 triangles, outward (counter-clockwise from outside).
Mesh Box(_vtx lo, _vtx hi);
// UV sphere, outward; rings (>= 2) between the poles, segments (>= 3) around. An even ring count
// puts a ring of vertices exactly on the plane z = centre.z.
Mesh Sphere(double radius, int rings, int segments, _vtx centre = _vtx{0, 0, 0});
// Triangles with every corner order reversed.
Mesh Reversed(Mesh mesh);

// A binary STL image: 80-byte header, the count, 50 bytes per facet (normal zero).
std::vector<unsigned char> BinaryStl(const std::vector<_vtx>& corners, std::uint32_t count);
inline std::vector<unsigned char> BinaryStl(const std::vector<_vtx>& corners) {
    return BinaryStl(corners, static_cast<std::uint32_t>(corners.size() / 3));
}
// An ASCII STL text of the corners under the given solid name.
std::string AsciiStl(const std::vector<_vtx>& corners, const std::string& name = "part");

// Writes bytes to a fresh file in the test's temporary folder and returns its path.
std::string WriteTemp(const std::string& name, const std::string& bytes);
std::string WriteTemp(const std::string& name, const std::vector<unsigned char>& bytes);

}  // namespace fixtures
