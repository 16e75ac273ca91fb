#pragma once

#include <NCollection_DataMap.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Shape.hxx>
#include <cstdint>
#include <vector>

#include "EngineTask.h"
#include "Mox_Types.h"

class Mox_Mesh_Com;
class Mox_ProtoType;

namespace katrelon {

// Colours of single faces, by face (orientation ignored).
using FaceColours = NCollection_DataMap<TopoDS_Shape, MOX_RGBA32, TopTools_ShapeMapHasher>;

// What meshing a part gave: its level-0 triangles, and whether a level was meshed coarser
// than asked (no level is meshed finer than a 20000th of the part's diagonal).
struct PartMeshResult {
    std::uint64_t triangles = 0;
    bool coarsened = false;
};

// Meshes the shape once per level and returns one mesh with a mesh face per face and a
// mesh edge per edge, each with its triangles or polyline at every level; null when no
// face got a triangle at level 0.
Mox_Mesh_Com* TessellatePart(Mox_ProtoType* proto, const TopoDS_Shape& shape,
                             const std::vector<LevelTolerance>& levels, const FaceColours& colours,
                             PartMeshResult& result);

}  // namespace katrelon
