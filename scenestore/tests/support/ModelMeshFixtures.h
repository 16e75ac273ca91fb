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
