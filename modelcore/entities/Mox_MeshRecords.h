#pragma once

#include <cstddef>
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

// Payload offsets of the mesh records, as the newest version of each lays them out.
namespace BaseField {
constexpr std::size_t kState = 0, kPresence = 4, kMeshType = 8, kColor = 12, kMaterial = 28, kBox = 40,
                      kFaceCount = 64, kRenderID = 76, kEdgeStore = 80, kSize = 92;
// Version 2 keeps colour, material and box where the face record does.
constexpr std::size_t kColorV2 = 8, kMaterialV2 = 24, kBoxV2 = 36;
}  // namespace BaseField
namespace LevelField {
constexpr std::size_t kLevel = 0, kAngle = 4, kChordHeight = 8, kTriangles = 12, kFloatCount = 16,
                      kVertices = 20;
}  // namespace LevelField
namespace NormalsField {
constexpr std::size_t kFloatCount = 0, kNormals = 4;
}  // namespace NormalsField
namespace PolylineField {
constexpr std::size_t kEdgeID = 0, kLevel = 4, kCount = 8, kIndices = 12;
}  // namespace PolylineField
namespace FaceField {
constexpr std::size_t kID = 0, kPresence = 4, kColor = 8, kMaterial = 24, kBox = 36, kRenderID = 60,
                      kEdgeCount = 64, kEdges = 68, kSizeV2 = 60;
}  // namespace FaceField
namespace FaceLevelField {
constexpr std::size_t kFaceID = 0, kLevel = 4, kWritten = 8, kCount = 12, kIndices = 16;
}  // namespace FaceLevelField
namespace EdgeField {
constexpr std::size_t kID = 0, kPresence = 4, kColor = 8, kBox = 24, kWidth = 48, kSizeV1 = 48, kSizeV2 = 52;
}  // namespace EdgeField

// The render registered under the prototype's ID in the document; -1 when none.
MOX_STATUS RenderByID(Mox_ProtoType* proto, std::uint32_t renderID, Mox_Render*& render);

// One polyline record (type 23). `noBuffer` reports a record that could not be built.
MOX_STATUS AppendPolyline(MoxSegmentHead& head, Mox_File* file, std::uint32_t edgeID, std::uint32_t level,
                          const std::vector<std::uint32_t>& indices, bool& noBuffer);

}  // namespace MoxMeshRecords
