#pragma once

#include <cstdint>
#include <vector>

#include "Mox_Types.h"

class Mox_File;
class Mox_ProtoType;
class Mox_Render;
struct MoxSegmentHead;

// Record types of the mesh segment and helpers shared by the mesh, face and edge writers.
namespace MoxMeshRecords {

enum : std::uint32_t {
    RecordBase = 2,
    RecordFace = 3,
    RecordLevel = 21,
    RecordFaceLevel = 22,
    RecordPolyline = 23,
    RecordEdge = 62,
    RecordUserData = 74,
    RecordNormals = 127,
};

enum : std::uint32_t { EdgeStoreInFaces = 1, EdgeStoreObjects = 2 };

// The render registered under the prototype's ID in the document; -1 when none.
MOX_STATUS RenderByID(Mox_ProtoType* proto, std::uint32_t renderID, Mox_Render*& render);

// One polyline record (type 23). `noBuffer` reports a record that could not be built.
MOX_STATUS AppendPolyline(MoxSegmentHead& head, Mox_File* file, std::uint32_t edgeID, std::uint32_t level,
                          const std::vector<std::uint32_t>& indices, bool& noBuffer);

}  // namespace MoxMeshRecords
