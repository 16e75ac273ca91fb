#pragma once

// The STL files of the benchmarks: a generated sphere written as an exporter writes it (binary or
// ASCII), and the real head.stl of Open CASCADE's sample data (package occt-misc).

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "geometry/MeshTools.h"

namespace stlbench {

struct Sphere {
    std::vector<float> corners;  // nine floats per triangle, as an exporter writes them
    std::vector<_vtx> vertices;
    std::vector<int> indices;
};

inline Sphere MakeSphere(unsigned long long wanted) {
    const int rings = std::max(3, int(std::lround(std::sqrt(double(wanted) / 4.0))));
    const int segments = 2 * rings;
    const double pi = std::acos(-1.0);
    Sphere s;
    auto put = [&](double x, double y, double z) {
        s.vertices.push_back(_vtx{float(x), float(y), float(z)});
    };
    put(0, 0, 1);
    for (int r = 1; r < rings; ++r)
        for (int k = 0; k < segments; ++k) {
            const double th = pi * r / rings, ph = 2 * pi * k / segments;
            put(std::sin(th) * std::cos(ph), std::sin(th) * std::sin(ph), std::cos(th));
        }
    put(0, 0, -1);
    const int south = int(s.vertices.size()) - 1;
    auto at = [&](int r, int k) { return 1 + (r - 1) * segments + k % segments; };
    auto tri = [&](int a, int b, int c) { s.indices.insert(s.indices.end(), {a, b, c}); };
    for (int k = 0; k < segments; ++k) tri(0, at(1, k), at(1, k + 1));
    for (int r = 1; r + 1 < rings; ++r)
        for (int k = 0; k < segments; ++k) {
            tri(at(r, k), at(r + 1, k), at(r + 1, k + 1));
            tri(at(r, k), at(r + 1, k + 1), at(r, k + 1));
        }
    for (int k = 0; k < segments; ++k) tri(south, at(rings - 1, k + 1), at(rings - 1, k));
    s.corners.reserve(s.indices.size() * 3);
    for (int i : s.indices) {
        s.corners.push_back(float(s.vertices[i].x));
        s.corners.push_back(float(s.vertices[i].y));
        s.corners.push_back(float(s.vertices[i].z));
    }
    return s;
}

inline bool WriteBinary(const std::string& path, const std::vector<float>& corners) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    char header[80] = "kolta benchmark sphere";
    const std::uint32_t count = std::uint32_t(corners.size() / 9);
    std::fwrite(header, 1, 80, f);
    std::fwrite(&count, 4, 1, f);  // little-endian machine
    std::vector<unsigned char> record(50, 0);
    for (std::size_t t = 0; t < count; ++t) {
        std::memcpy(record.data() + 12, &corners[9 * t], 36);
        std::fwrite(record.data(), 1, 50, f);
    }
    return std::fclose(f) == 0;
}

inline bool WriteAscii(const std::string& path, const std::vector<float>& corners) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fputs("solid sphere\n", f);
    char line[160];
    for (std::size_t t = 0; t + 9 <= corners.size(); t += 9) {
        std::fputs("  facet normal 0 0 0\n    outer loop\n", f);
        for (int c = 0; c < 3; ++c) {
            char* p = line + std::sprintf(line, "      vertex");
            for (int k = 0; k < 3; ++k) {
                *p++ = ' ';
                p = std::to_chars(p, line + sizeof line, corners[t + 3 * c + k]).ptr;
            }
            *p++ = '\n';
            std::fwrite(line, 1, std::size_t(p - line), f);
        }
        std::fputs("    endloop\n  endfacet\n", f);
    }
    std::fputs("endsolid sphere\n", f);
    return std::fclose(f) == 0;
}

// A real STL file of the sample data by name ("head.stl", "bearing.stl"), or "" without it.
inline std::string FindSample(const std::string& name) {
    for (const char* dir : {"/usr/share/opencascade/data/stl/", "/usr/share/doc/occt-misc/data/stl/",
                            "/usr/share/occt/data/stl/"})
        if (std::filesystem::exists(dir + name)) return dir + name;
    return "";
}

inline std::string FindHead() {
    return FindSample("head.stl");
}

}  // namespace stlbench
