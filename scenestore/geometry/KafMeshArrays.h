#pragma once

// The arrays behind the mesh, face-set, edge-set and curve kits, built without any traversal so
// that the kits only move them into their nodes: the shared vertex property of a mesh's levels,
// the colour groups of its faces, the triangle and edge indices with one pick detail per model
// face or edge, and the picked geometry a pick copies out of them. Every index taken from the
// model is checked against the vertex count of its level before it reaches a node.

#include <Inventor/SbColor4f.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "SceneStoreExport.h"
#include "core/SoKAF_EntityDetail.h"
#include "geometry/MeshTools.h"

class Mox_CurveEntity;
class Mox_Ellipse;
class Mox_Mesh_Com;
class Mox_Mesh_Edge;
class Mox_Mesh_Face;
class SbPlane;
class SoBaseKit;
class SoLineSet;
class SoMFInt32;
class SoVertexProperty;
struct MeshLODInfo;

namespace KafMeshArrays {

using DetailList = std::vector<std::unique_ptr<SoKAF_EntityDetail>>;

// Positions beyond this magnitude mark a broken mesh.
constexpr float kMaxCoordinate = 900000.0f;

enum FillStatus { FILL_OK = 0, FILL_FAILED = -1 };

// Appends one level's vertices (and normals, unless the level has none or its first normal is
// exactly (-1, -1, -1)) after those vp holds; start and count receive where they lie. Fewer than
// two vertices or a position beyond kMaxCoordinate fail; a normal outside [-1, 1] becomes
// (0, 0, -1). Notifications of vp are off while it is written.
SCENESTORE_API int FillLevel(SoVertexProperty* vp, const MeshLODInfo& level, std::int32_t& start,
                             std::int32_t& count);

// The colour key of a face: opaque white unless the face has a colour; red, green and blue are
// taken only when they and the fourth component are all at most 1; a fourth component of -1
// counts as 0.
SCENESTORE_API SbColor4f FaceColour(const Mox_Mesh_Face& face);
constexpr std::uint32_t kOpaqueWhiteKey = 0xFFFFFFFFu;

// The faces of the mesh by colour key (packed RGBA), each group in face order, keys ascending.
SCENESTORE_API std::map<std::uint32_t, std::vector<Mox_Mesh_Face*>> GroupFacesByColour(
    const Mox_Mesh_Com& mesh);

// One level of a face set: coordIndex with -1 after each triangle.
struct FaceLevel {
    std::vector<std::int32_t> coordIndex;
    std::uint32_t triangles = 0;
};

struct FaceSetArrays {
    std::vector<FaceLevel> levels;
    DetailList details;        // per face and level, in build order
    int missingLevels = 0;     // face levels without data (skipped)
    int refusedFaces = 0;      // faces whose index count is not whole triangles (rest skipped)
    int outOfRangeLevels = 0;  // face levels with an index beyond their level's vertices (skipped)
};

// Builds `levelCount` levels from the faces; startIdx and vertCount give each level's place in
// the shared vertex property. The faults are logged unless logFaults is false. -1 for an empty
// list, else 0.
SCENESTORE_API int BuildFaceSet(const std::vector<Mox_Mesh_Face*>& faces, int levelCount,
                                const std::vector<std::int32_t>& startIdx,
                                const std::vector<std::int32_t>& vertCount, FaceSetArrays& out,
                                bool logFaults = true);

struct EdgeSetArrays {
    std::vector<std::int32_t> coordIndex;  // one polyline per edge, -1 after each
    DetailList details;                    // detail i is polyline i
};

// 0; -1 for an empty list; -2 at the first edge that is null, has no level 0 indices or an index
// beyond vertexCount (the edges before it stay).
SCENESTORE_API int BuildEdgeSet(const std::vector<Mox_Mesh_Edge*>& edges, std::int32_t vertexCount,
                                EdgeSetArrays& out);

// The level-0 index lists of the mesh's edges, in edge ID order; missing lists are left out.
SCENESTORE_API std::vector<Mox_Mesh_Edge*> MeshEdges(const Mox_Mesh_Com& mesh);

// The first detail of the level whose range holds the triangle, or null.
SCENESTORE_API const SoKAF_EntityDetail* FindFaceDetail(const DetailList& details, int lod,
                                                        unsigned int triangle);
SCENESTORE_API const SoKAF_EntityDetail* FindFaceDetail(const std::vector<SoKAF_EntityDetail*>& details,
                                                        int lod, unsigned int triangle);

// A copy of the detail holding the picked geometry: the entries of `indices` in
// [begin, begin + length) go to its coordinate-index list (separators included) and the vertices
// they name, with their normals when src has one per vertex, to a new vertex property. Entries
// beyond the end of `indices` or vertices beyond src are never read.
SCENESTORE_API SoKAF_EntityDetail* CopyWithIndexedGeometry(const SoKAF_EntityDetail& detail,
                                                           const std::int32_t* indices,
                                                           std::size_t indexCount, std::size_t begin,
                                                           std::size_t length, const SoVertexProperty* src);
// The same for a curve: `count` vertices of src from the detail's start index (clamped to src).
SCENESTORE_API SoKAF_EntityDetail* CopyWithVertexRun(const SoKAF_EntityDetail& detail,
                                                     const SoVertexProperty* src);

// Marker index of a spatial point type.
SCENESTORE_API int MarkerIndexOfPointType(int type);

// Appends a polyline of points to a line set's vertex property; the first polyline replaces
// the single default entry -1 of numVertices. Returns the start index.
SCENESTORE_API int AppendPolyline(SoVertexProperty* vp, SoMFInt32& numVertices,
                                  const std::vector<SbVec3f>& points);

// A copy of a line, polyline or ellipse (colour, display state and type, usage and ID kept);
// null for other curves and for null. The caller owns it.
SCENESTORE_API Mox_CurveEntity* CopyCurve(const Mox_CurveEntity* curve);

// The points of an elliptic arc, tessellated in its own plane (2-degree steps, at least four)
// and lifted back into model space; false when the arc has no plane or no points.
SCENESTORE_API bool TessellateArc(Mox_Ellipse* arc, std::vector<SbVec3f>& points);

// The points a curve is drawn with: a polyline's points, a line's two ends (only when shorter
// than maxLineLength), an arc tessellated as TessellateArc does. False for other curves, null
// and a curve without points.
SCENESTORE_API bool CurvePoints(const Mox_CurveEntity* curve, std::vector<SbVec3f>& points,
                                float maxLineLength);

// The kit's public line-set part, made with a vertex property when missing.
SCENESTORE_API SoLineSet* CurveLineSetPart(SoBaseKit* kit, const char* part);

// Appends the curve's points (CurvePoints) to the line set, whose vertex property must be an
// SoVertexProperty, as its next polyline, and returns a new pick detail naming the curve (type
// 120) over that run; null when the curve gives no points, the line set then unchanged.
SCENESTORE_API SoKAF_EntityDetail* AppendCurveRun(SoLineSet* lines, Mox_CurveEntity* curve,
                                                  float maxLineLength);

// A welded triangle list laid out for flat shading with one normal per vertex: every triangle
// gets a vertex of its own as its last corner (the one flat shading takes the colour of), so
// that this vertex can carry the triangle's normal while the other corners stay shared. Corners
// are rotated, never flipped, so the winding stays; a triangle whose three corners are all taken
// gets a copy of its last corner. Spread over the machine's cores for large lists, with the same
// result on every machine.
using CornerList = std::vector<std::int32_t, UnsetAllocator<std::int32_t>>;

// The level-0 triangles BuildFaceSet would build from the faces (the same faces left out),
// three corners each, with the faults of every level logged as BuildFaceSet logs them; answers
// the triangle count.
SCENESTORE_API std::size_t LevelZeroCorners(const std::vector<Mox_Mesh_Face*>& faces, int levelCount,
                                            const std::vector<std::int32_t>& startIdx,
                                            const std::vector<std::int32_t>& vertCount, CornerList& corners);

struct FlatCorners {
    CornerList corners;                // three per triangle
    std::vector<std::int32_t> copies;  // vertex vertexCount + i copies vertex copies[i]
    std::vector<std::int32_t> owner;   // per vertex, copies included: the triangle of its normal
};
// indices: three per triangle, each below vertexCount.
SCENESTORE_API void BuildFlatCorners(const std::int32_t* indices, std::size_t triangles,
                                     std::size_t vertexCount, FlatCorners& out);

// A point in single precision; a coordinate beyond its range becomes the largest value of its sign.
SCENESTORE_API SbVec3f SinglePoint(double x, double y, double z);

// The corners of a square of half size `half` in the plane moved by `offset` along its normal n,
// centred on the point of that plane nearest the origin, spanned by u = a x n and v = n x u with
// a = (1, 0, 0), or (0, 1, 0) when n is (1, 0, 0) or (-1, 0, 0); corners in the order
// c - v - u, c + v - u, c + v + u, c - v + u (each scaled by half).
SCENESTORE_API void CapQuad(const SbPlane& plane, float offset, float half, SbVec3f corners[4]);

}  // namespace KafMeshArrays
