#pragma once

#include <cstdint>
#include <vector>

#include "Mox_Types.h"

// Highest level of detail a mesh, face or edge keeps (levels 0 to 8).
constexpr std::uint32_t kMoxMaxMeshLOD = 8;

// One level of detail of a mesh: its vertex list with one normal per vertex.
struct MODELCORE_API MeshLODInfo {
    std::uint32_t triangleNum = 0;
    float angle = 0.0f;        // tessellation angle
    float chordHeight = 0.0f;  // tessellation chord height
    std::vector<MOX_PNT32> vertices;
    std::vector<MOX_DIR32> normals;
};

// One level of a face: triangles (three indices each) and boundary polylines, all
// positions in the vertex list of the mesh's level of the same number.
struct MODELCORE_API FaceLODInfo {
    std::vector<std::uint32_t> indices;
    std::vector<std::vector<std::uint32_t>> boundaries;
};
