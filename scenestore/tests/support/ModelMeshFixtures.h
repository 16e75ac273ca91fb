#pragma once

// Small model meshes for the mesh-kit tests: a mesh of a grid of vertices whose faces and edges
// are given as index lists per level.

#include <cstdint>
#include <memory>
#include <vector>

#include "Mox_MeshLOD.h"
#include "Mox_Mesh_Com.h"
#include "Mox_Mesh_Edge.h"
#include "Mox_Mesh_Face.h"

namespace meshfix {

// A level of n vertices along x (z = 0), normals +z.
inline MeshLODInfo* Level(int n, float z = 0.0f) {
    auto* level = new MeshLODInfo;
    for (int i = 0; i < n; ++i) {
        level->vertices.push_back(MOX_PNT32{static_cast<float>(i), static_cast<float>(i % 2), z});
        level->normals.push_back(MOX_DIR32{0.0f, 0.0f, 1.0f});
    }
    return level;
}

// A face with the given triangle indices per level (an empty list leaves the level out).
inline Mox_Mesh_Face* Face(std::uint32_t id, const std::vector<std::vector<std::uint32_t>>& levels) {
    auto* face = new Mox_Mesh_Face(nullptr);
    face->SetID(id);
    for (std::size_t l = 0; l < levels.size(); ++l) {
        if (levels[l].empty()) continue;
        auto* info = new FaceLODInfo;
        info->indices = levels[l];
        face->SetFaceLODInfo(static_cast<std::uint32_t>(l), info);
    }
    return face;
}

inline Mox_Mesh_Face* Coloured(Mox_Mesh_Face* face, MOX_RGBA32 colour) {
    face->SetColor(colour);
    return face;
}

// An edge with a level-0 polyline (none when empty).
inline Mox_Mesh_Edge* Edge(std::uint32_t id, const std::vector<std::uint32_t>& level0) {
    auto* edge = new Mox_Mesh_Edge(nullptr);
    edge->SetID(id);
    if (!level0.empty()) edge->SetEdgeLODInfo(0, new Mox_Mesh_Edge::Polyline(level0));
    return edge;
}

inline std::unique_ptr<Mox_Mesh_Com> Mesh(std::uint32_t id) {
    auto mesh = std::make_unique<Mox_Mesh_Com>(nullptr);
    mesh->SetID(id);
    return mesh;
}

}  // namespace meshfix

#include "Mox_Body.h"

namespace meshfix {

// A box of six faces (4 vertices each, flat normals, two triangles each) and its twelve edges
// (polylines over the face corners).
inline Mox_Mesh_Com* Box(std::uint32_t id, MOX_PNT32 centre, float half, bool closed = true) {
    auto* mesh = new Mox_Mesh_Com(nullptr);
    mesh->SetID(id);
    mesh->SetClosed(closed);
    auto* level = new MeshLODInfo;
    struct Side {
        int axis;
        float sign;
    };
    const Side sides[6] = {{0, 1}, {0, -1}, {1, 1}, {1, -1}, {2, 1}, {2, -1}};
    std::uint32_t nextID = id * 100;
    for (int f = 0; f < 6; ++f) {
        const int a = sides[f].axis, u = (a + 1) % 3, v = (a + 2) % 3;
        const float s = sides[f].sign;
        const std::uint32_t base = static_cast<std::uint32_t>(level->vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            float p[3];
            p[a] = s * half;
            p[u] = c[0] * half;
            p[v] = c[1] * half * s;  // keeps the corners counter-clockwise seen from outside
            level->vertices.push_back({centre.x + p[0], centre.y + p[1], centre.z + p[2]});
            float n[3] = {0, 0, 0};
            n[a] = s;
            level->normals.push_back({n[0], n[1], n[2]});
        }
        mesh->AddMeshFace(Face(nextID++, {{base, base + 1, base + 2, base, base + 2, base + 3}}));
        for (std::uint32_t k = 0; k < 4; ++k) {
            mesh->AddMeshEdge(Edge(nextID++, {base + k, base + (k + 1) % 4}));
        }
    }
    mesh->SetMeshLODInfo(0, level);
    return mesh;
}

}  // namespace meshfix
