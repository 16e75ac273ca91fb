#include "mesh_fixtures.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "KoltaTestBytes.h"

namespace fixtures {

std::vector<int> Mesh::Indices() const {
    std::vector<int> out;
    for (const _tri& t : tris) out.insert(out.end(), {t.v1, t.v2, t.v3});
    return out;
}

std::vector<_fac> Mesh::Facets() const {
    std::vector<_fac> out;
    for (const _tri& t : tris) out.push_back(_fac{t.v1, t.v2, t.v3});
    return out;
}

std::vector<_vtx> Mesh::Corners() const {
    std::vector<_vtx> out;
    for (const _tri& t : tris) out.insert(out.end(), {vertices[t.v1], vertices[t.v2], vertices[t.v3]});
    return out;
}

Mesh Box(_vtx lo, _vtx hi) {
    Mesh m;
    for (int i = 0; i < 8; ++i)
        m.vertices.push_back(_vtx{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
    // Two triangles per face, counter-clockwise seen from outside.
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        m.tris.push_back(_tri{q[0], q[1], q[2]});
        m.tris.push_back(_tri{q[0], q[2], q[3]});
    }
    return m;
}

Mesh Sphere(double radius, int rings, int segments, _vtx c) {
    Mesh m;
    const double pi = std::acos(-1.0);
    m.vertices.push_back(_vtx{c.x, c.y, c.z + radius});
    for (int r = 1; r < rings; ++r) {
        const double theta = pi * r / rings;
        for (int s = 0; s < segments; ++s) {
            const double phi = 2 * pi * s / segments;
            double z = radius * std::cos(theta);
            if (2 * r == rings) z = 0.0;  // exactly on the equator plane
            m.vertices.push_back(_vtx{c.x + radius * std::sin(theta) * std::cos(phi),
                                      c.y + radius * std::sin(theta) * std::sin(phi), c.z + z});
        }
    }
    m.vertices.push_back(_vtx{c.x, c.y, c.z - radius});
    const int south = static_cast<int>(m.vertices.size()) - 1;
    auto at = [segments](int r, int s) { return 1 + (r - 1) * segments + (s % segments); };
    for (int s = 0; s < segments; ++s) m.tris.push_back(_tri{0, at(1, s), at(1, s + 1)});
    for (int r = 1; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            m.tris.push_back(_tri{at(r, s), at(r + 1, s), at(r + 1, s + 1)});
            m.tris.push_back(_tri{at(r, s), at(r + 1, s + 1), at(r, s + 1)});
        }
    for (int s = 0; s < segments; ++s) m.tris.push_back(_tri{south, at(rings - 1, s + 1), at(rings - 1, s)});
    return m;
}

Mesh Reversed(Mesh mesh) {
    for (_tri& t : mesh.tris) std::swap(t.v2, t.v3);
    return mesh;
}

std::vector<unsigned char> BinaryStl(const std::vector<_vtx>& corners, std::uint32_t count) {
    std::vector<unsigned char> out(80, ' ');
    koltatest::PutU32(out, count);
    for (std::size_t f = 0; f + 3 <= corners.size(); f += 3) {
        for (int i = 0; i < 3; ++i) koltatest::PutF32(out, 0.0f);
        for (std::size_t c = f; c < f + 3; ++c) {
            koltatest::PutF32(out, static_cast<float>(corners[c].x));
            koltatest::PutF32(out, static_cast<float>(corners[c].y));
            koltatest::PutF32(out, static_cast<float>(corners[c].z));
        }
        out.push_back(0);
        out.push_back(0);
    }
    return out;
}

std::string AsciiStl(const std::vector<_vtx>& corners, const std::string& name) {
    std::ostringstream s;
    s.precision(17);
    s << "solid " << name << "\n";
    for (std::size_t f = 0; f + 3 <= corners.size(); f += 3) {
        s << "  facet normal 0 0 0\n    outer loop\n";
        for (std::size_t c = f; c < f + 3; ++c)
            s << "      vertex " << corners[c].x << " " << corners[c].y << " " << corners[c].z << "\n";
        s << "    endloop\n  endfacet\n";
    }
    s << "endsolid " << name << "\n";
    return s.str();
}

std::string WriteTemp(const std::string& name, const std::string& bytes) {
    static const std::filesystem::path dir = koltatest::FolderForProgram();
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

std::string WriteTemp(const std::string& name, const std::vector<unsigned char>& bytes) {
    return WriteTemp(name, std::string(bytes.begin(), bytes.end()));
}

}  // namespace fixtures
