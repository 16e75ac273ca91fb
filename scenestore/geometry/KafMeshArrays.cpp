#include "geometry/KafMeshArrays.h"

#include <Inventor/SbPlane.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>

#include "CArithmeticOfPMI.h"
#include "CTessCircle.h"
#include "Mox_Ellipse.h"
#include "Mox_Line.h"
#include "Mox_MeshLOD.h"
#include "Mox_Mesh_Com.h"
#include "Mox_Mesh_Edge.h"
#include "Mox_Mesh_Face.h"
#include "Mox_PolyLine.h"
#include "core/KafProgramLog.h"
#include "core/ScnStoreTools.h"
#include "geometry/MeshTools.h"

namespace KafMeshArrays {

namespace {

bool InUnitRange(const MOX_DIR32& n) {
    return n.x >= -1.0f && n.x <= 1.0f && n.y >= -1.0f && n.y <= 1.0f && n.z >= -1.0f && n.z <= 1.0f;
}

bool InCoordinateRange(const MOX_PNT32& p) {
    return std::fabs(p.x) <= kMaxCoordinate && std::fabs(p.y) <= kMaxCoordinate &&
           std::fabs(p.z) <= kMaxCoordinate;
}

// Notifications of a node off for a scope, back to what they were afterwards.
class QuietNode {
public:
    explicit QuietNode(SoNode* node) : m_node(node), m_was(node->enableNotify(FALSE)) {}
    ~QuietNode() { m_node->enableNotify(m_was); }

private:
    SoNode* m_node;
    SbBool m_was;
};

}  // namespace

int FillLevel(SoVertexProperty* vp, const MeshLODInfo& level, std::int32_t& start, std::int32_t& count) {
    const std::size_t n = level.vertices.size();
    if (n <= 1) {
        kafLogErr(L"Err:无顶点数");
        return FILL_FAILED;
    }
    kafLogMsg(1, L"Msg:顶点数(%d)", static_cast<int>(n));
    const bool eachVertex = kafLogWants(2);
    QuietNode quiet(vp);
    const int s = vp->vertex.getNum();
    start = s;
    count = static_cast<std::int32_t>(n);
    const bool normals =
        level.normals.size() >= n &&
        !(level.normals[0].x == -1.0f && level.normals[0].y == -1.0f && level.normals[0].z == -1.0f);
    vp->vertex.setNum(s + static_cast<int>(n));
    SbVec3f* positions = vp->vertex.startEditing();
    SbVec3f* dirs = nullptr;
    if (normals) {
        vp->normal.setNum(s + static_cast<int>(n));
        dirs = vp->normal.startEditing();
    }
    // The copy runs on the cores as far as every vertex is in range and every normal a unit
    // one; from the first that is not, in order, with its messages.
    std::size_t from = 0;
    if (!eachVertex) {
        std::atomic<std::size_t> firstOdd{n};
        MeshTools::ParallelFor(n, std::size_t(1) << 15, [&](std::size_t begin, std::size_t end) {
            for (std::size_t j = begin; j < end; ++j) {
                const MOX_PNT32& p = level.vertices[j];
                if (!InCoordinateRange(p) || (dirs && !InUnitRange(level.normals[j]))) {
                    std::size_t seen = firstOdd.load(std::memory_order_relaxed);
                    while (j < seen && !firstOdd.compare_exchange_weak(seen, j)) {
                    }
                    return;
                }
                if (dirs) {
                    const MOX_DIR32& d = level.normals[j];
                    dirs[s + j].setValue(d.x, d.y, d.z);
                }
                positions[s + j].setValue(p.x, p.y, p.z);
            }
        });
        from = firstOdd.load();
    }
    int status = FILL_OK;
    for (std::size_t j = from; j < n; ++j) {
        const int at = static_cast<int>(j);
        if (dirs) {
            const MOX_DIR32& d = level.normals[j];
            const bool unit = InUnitRange(d);
            if (!unit)
                kafLogErr(L"Err:Mesh法线信息异常(%d) %f, %f, %f", at, double(d.x), double(d.y), double(d.z));
            dirs[s + j] = unit ? SbVec3f(d.x, d.y, d.z) : SbVec3f(0.0f, 0.0f, -1.0f);
        }
        const MOX_PNT32& p = level.vertices[j];
        if (!InCoordinateRange(p)) {
            kafLogErr(L"Err:Mesh顶点信息可能异常(%d) %f, %f, %f", at, double(p.x), double(p.y), double(p.z));
            status = FILL_FAILED;
            break;
        }
        positions[s + j].setValue(p.x, p.y, p.z);
        if (eachVertex) {
            const SbVec3f normal = dirs ? dirs[s + j] : SbVec3f(0, 0, 0);
            kafLogMsg(2, L"Msg:Mesh顶点法线信息(%d) %f, %f, %f, %f, %f, %f", at, double(p.x), double(p.y),
                      double(p.z), double(normal[0]), double(normal[1]), double(normal[2]));
        }
    }
    if (dirs) vp->normal.finishEditing();
    vp->vertex.finishEditing();
    if (dirs) vp->normalBinding = SoVertexProperty::PER_VERTEX_INDEXED;
    return status;
}

SbColor4f FaceColour(const Mox_Mesh_Face& face) {
    SbColor4f colour(1.0f, 1.0f, 1.0f, 1.0f);
    if (!face.HasColor()) return colour;
    const MOX_RGBA32 c = face.GetColor();
    if (c.r <= 1.0f && c.g <= 1.0f && c.b <= 1.0f && c.a <= 1.0f) colour.setValue(c.r, c.g, c.b, colour[3]);
    colour.setValue(colour[0], colour[1], colour[2], c.a == -1.0f ? 0.0f : c.a);
    return colour;
}

std::map<std::uint32_t, std::vector<Mox_Mesh_Face*>> GroupFacesByColour(const Mox_Mesh_Com& mesh) {
    std::map<std::uint32_t, std::vector<Mox_Mesh_Face*>> groups;
    for (std::size_t i = 0; i < mesh.GetMeshFaceNum(); ++i) {
        Mox_Mesh_Face* face = mesh.GetMeshFace(i);
        if (!face) continue;
        groups[FaceColour(*face).getPackedValue()].push_back(face);
    }
    return groups;
}

namespace {

// Visits the face levels a face set takes, in build order, as BuildFaceSet documents it: a face
// level without data or with an index beyond its level's vertices is skipped, a face whose index
// count is not whole triangles ends there. Faults are counted in out and logged when log is set.
template <class Take>
void ForEachFaceLevel(const std::vector<Mox_Mesh_Face*>& faces, int levelCount,
                      const std::vector<std::int32_t>& vertCount, bool log, FaceSetArrays& out, Take take) {
    for (Mox_Mesh_Face* face : faces) {
        if (!face) continue;
        for (int l = 0; l < levelCount; ++l) {
            const FaceLODInfo* info = face->GetFaceLODInfo(static_cast<std::uint32_t>(l));
            if (!info) {
                if (log) kafLogErr(L"Err:LOD数据不对应，当前等级无数据！");
                ++out.missingLevels;
                continue;
            }
            const std::vector<std::uint32_t>& idx = info->indices;
            if (idx.size() % 3 != 0) {
                if (log) kafLogErr(L"Err:三角形索引不是3的倍数");
                ++out.refusedFaces;
                break;
            }
            const std::size_t li = static_cast<std::size_t>(l);
            const std::uint32_t limit =
                li < vertCount.size() ? static_cast<std::uint32_t>(vertCount[li]) : 0u;
            if (std::any_of(idx.begin(), idx.end(), [limit](std::uint32_t i) { return i >= limit; })) {
                ++out.outOfRangeLevels;
                continue;
            }
            take(face, l, idx);
        }
    }
}

std::int32_t LevelStart(const std::vector<std::int32_t>& startIdx, int level) {
    return std::size_t(level) < startIdx.size() ? startIdx[std::size_t(level)] : 0;
}

}  // namespace

int BuildFaceSet(const std::vector<Mox_Mesh_Face*>& faces, int levelCount,
                 const std::vector<std::int32_t>& startIdx, const std::vector<std::int32_t>& vertCount,
                 FaceSetArrays& out, bool logFaults) {
    if (faces.empty()) return -1;
    levelCount = std::max(levelCount, 0);
    out.levels.assign(static_cast<std::size_t>(levelCount), FaceLevel());
    // One allocation per level: growing per face would copy the level again for every face.
    std::vector<std::size_t> room(out.levels.size(), 0);
    for (const Mox_Mesh_Face* face : faces)
        for (int l = 0; face && l < levelCount; ++l)
            if (const FaceLODInfo* info = face->GetFaceLODInfo(static_cast<std::uint32_t>(l)))
                room[std::size_t(l)] += info->indices.size() / 3 * 4;
    for (std::size_t l = 0; l < room.size(); ++l) out.levels[l].coordIndex.reserve(room[l]);
    out.details.reserve(faces.size() * out.levels.size());
    ForEachFaceLevel(faces, levelCount, vertCount, logFaults, out,
                     [&](Mox_Mesh_Face* face, int l, const std::vector<std::uint32_t>& idx) {
                         FaceLevel& level = out.levels[std::size_t(l)];
                         const std::int32_t offset = LevelStart(startIdx, l);
                         const std::uint32_t t = static_cast<std::uint32_t>(idx.size() / 3);
                         auto detail = std::make_unique<SoKAF_EntityDetail>();
                         detail->setMoxEntity(face, KAF_ENTITY_MESH_FACE);
                         detail->setLODIdx(l);
                         detail->setIndex(level.triangles);
                         detail->setCount(t);
                         out.details.push_back(std::move(detail));
                         for (std::size_t k = 0; k < idx.size(); k += 3) {
                             level.coordIndex.push_back(offset + static_cast<std::int32_t>(idx[k]));
                             level.coordIndex.push_back(offset + static_cast<std::int32_t>(idx[k + 1]));
                             level.coordIndex.push_back(offset + static_cast<std::int32_t>(idx[k + 2]));
                             level.coordIndex.push_back(-1);
                         }
                         level.triangles += t;
                     });
    return 0;
}

std::size_t LevelZeroCorners(const std::vector<Mox_Mesh_Face*>& faces, int levelCount,
                             const std::vector<std::int32_t>& startIdx,
                             const std::vector<std::int32_t>& vertCount, CornerList& corners) {
    // The fault lines first, in the build's order: they need no look at the indices. The level-0
    // lists that may be taken are kept for the index checks and copies, spread over the cores.
    std::vector<const std::vector<std::uint32_t>*> lists;
    for (const Mox_Mesh_Face* face : faces)
        for (int l = 0; face && l < levelCount; ++l) {
            const FaceLODInfo* info = face->GetFaceLODInfo(static_cast<std::uint32_t>(l));
            if (!info) {
                kafLogErr(L"Err:LOD数据不对应，当前等级无数据！");
                continue;
            }
            if (info->indices.size() % 3 != 0) {
                kafLogErr(L"Err:三角形索引不是3的倍数");
                break;
            }
            if (l == 0) lists.push_back(&info->indices);
        }
    const std::uint32_t limit = vertCount.empty() ? 0u : static_cast<std::uint32_t>(vertCount[0]);
    std::vector<std::size_t> at(lists.size() + 1, 0);  // where each list's corners start; 0 size: left out
    MeshTools::ParallelFor(lists.size(), 16, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const std::vector<std::uint32_t>& idx = *lists[i];
            const bool inside =
                std::none_of(idx.begin(), idx.end(), [limit](std::uint32_t k) { return k >= limit; });
            at[i + 1] = inside ? idx.size() : 0;
        }
    });
    for (std::size_t i = 0; i < lists.size(); ++i) at[i + 1] += at[i];
    corners.clear();
    corners.resize(at.back());
    const std::int32_t offset = LevelStart(startIdx, 0);
    MeshTools::ParallelFor(lists.size(), 16, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            if (at[i + 1] == at[i]) continue;
            const std::vector<std::uint32_t>& idx = *lists[i];
            for (std::size_t k = 0; k < idx.size(); ++k)
                corners[at[i] + k] = offset + static_cast<std::int32_t>(idx[k]);
        }
    });
    return corners.size() / 3;
}

std::vector<Mox_Mesh_Edge*> MeshEdges(const Mox_Mesh_Com& mesh) {
    std::vector<Mox_Mesh_Edge*> edges;
    for (std::uint32_t id : mesh.GetMeshEdgeIDs()) edges.push_back(mesh.GetMeshEdgeByID(id));
    return edges;
}

int BuildEdgeSet(const std::vector<Mox_Mesh_Edge*>& edges, std::int32_t vertexCount, EdgeSetArrays& out) {
    if (edges.empty()) return -1;
    // A bad edge ends the set: one line, written whatever the log's output mode.
    auto refuse = [] {
        kafLogWithMode(2, L"边界线数据错误");
        return -2;
    };
    for (Mox_Mesh_Edge* edge : edges) {
        if (!edge) return refuse();
        const auto levels = edge->GetAllEdgeLODInfo();
        const auto level0 = levels.find(0);
        if (level0 == levels.end() || !level0->second || level0->second->empty()) return refuse();
        const Mox_Mesh_Edge::Polyline& line = *level0->second;
        const std::uint32_t limit = vertexCount > 0 ? static_cast<std::uint32_t>(vertexCount) : 0u;
        if (std::any_of(line.begin(), line.end(), [limit](std::uint32_t i) { return i >= limit; }))
            return refuse();
        auto detail = std::make_unique<SoKAF_EntityDetail>();
        detail->setMoxEntity(edge, KAF_ENTITY_MESH_EDGE);
        detail->setIndex(static_cast<unsigned int>(out.coordIndex.size()));
        detail->setCount(static_cast<unsigned int>(line.size()));
        out.details.push_back(std::move(detail));
        for (std::uint32_t i : line) out.coordIndex.push_back(static_cast<std::int32_t>(i));
        out.coordIndex.push_back(-1);
    }
    return 0;
}

namespace {
template <class List>
const SoKAF_EntityDetail* FindIn(const List& details, int lod, unsigned int triangle) {
    for (const auto& d : details)
        if (d && d->getLODIdx() == lod && d->holds(triangle)) return &*d;
    return nullptr;
}
}  // namespace

const SoKAF_EntityDetail* FindFaceDetail(const DetailList& details, int lod, unsigned int triangle) {
    return FindIn(details, lod, triangle);
}

const SoKAF_EntityDetail* FindFaceDetail(const std::vector<SoKAF_EntityDetail*>& details, int lod,
                                         unsigned int triangle) {
    return FindIn(details, lod, triangle);
}

SoKAF_EntityDetail* CopyWithIndexedGeometry(const SoKAF_EntityDetail& detail, const std::int32_t* indices,
                                            std::size_t indexCount, std::size_t begin, std::size_t length,
                                            const SoVertexProperty* src) {
    SoKAF_EntityDetail* copy = static_cast<SoKAF_EntityDetail*>(detail.copy());
    SoVertexProperty* vp = new SoVertexProperty;
    vp->ref();
    const int srcVertices = src ? src->vertex.getNum() : 0;
    const bool normals = src && src->normal.getNum() == srcVertices && srcVertices > 0;
    const std::size_t end = begin < indexCount ? std::min(indexCount, begin + length) : begin;
    std::vector<SbVec3f> positions, dirs;
    for (std::size_t k = begin; k < end; ++k) {
        const std::int32_t i = indices[k];
        copy->appendCoordIdx(i);
        if (i < 0 || i >= srcVertices) continue;
        positions.push_back(src->vertex[i]);
        if (normals) dirs.push_back(src->normal[i]);
    }
    vp->vertex.setValues(0, static_cast<int>(positions.size()), positions.data());
    if (normals) vp->normal.setValues(0, static_cast<int>(dirs.size()), dirs.data());
    copy->setVertexProp(vp);
    vp->unref();
    return copy;
}

SoKAF_EntityDetail* CopyWithVertexRun(const SoKAF_EntityDetail& detail, const SoVertexProperty* src) {
    SoKAF_EntityDetail* copy = static_cast<SoKAF_EntityDetail*>(detail.copy());
    SoVertexProperty* vp = new SoVertexProperty;
    vp->ref();
    const std::size_t total = src ? static_cast<std::size_t>(src->vertex.getNum()) : 0u;
    const std::size_t begin = detail.getIndex();
    if (begin < total) {
        const std::size_t n = std::min<std::size_t>(detail.getCount(), total - begin);
        vp->vertex.setValues(0, static_cast<int>(n), src->vertex.getValues(static_cast<int>(begin)));
    }
    copy->setVertexProp(vp);
    vp->unref();
    return copy;
}

int MarkerIndexOfPointType(int type) {
    static const int kMarkers[] = {61, 62, 71, 81, 51, 52, 67, 21, 0, 82, 83};
    return type >= 1 && type <= 11 ? kMarkers[type - 1] : 61;
}

int AppendPolyline(SoVertexProperty* vp, SoMFInt32& numVertices, const std::vector<SbVec3f>& points) {
    const int start = vp->vertex.getNum();
    vp->vertex.setValues(start, static_cast<int>(points.size()), points.data());
    const int polyline = numVertices.getNum() == 1 && numVertices[0] == -1 ? 0 : numVertices.getNum();
    numVertices.set1Value(polyline, static_cast<std::int32_t>(points.size()));
    return start;
}

Mox_CurveEntity* CopyCurve(const Mox_CurveEntity* curve) {
    return ScnStoreTools::Mox_CurveCopy(curve, nullptr);
}

bool TessellateArc(Mox_Ellipse* arc, std::vector<SbVec3f>& points) {
    double matrix[16] = {};
    std::unique_ptr<Mox_CurveEntity> planar(CArithmeticOfPMI::Project3DTo2D(arc, matrix));
    if (!planar) return false;
    std::vector<MOX_PNT32> flat, lifted;
    if (!CTessCircle::GetCircleDiscretization(static_cast<Mox_Ellipse*>(planar.get()), 0, flat)) return false;
    CArithmeticOfPMI::Project2DTo3D(flat, matrix, lifted);
    for (const MOX_PNT32& p : lifted) points.emplace_back(p.x, p.y, p.z);
    return !lifted.empty();
}

bool CurvePoints(const Mox_CurveEntity* curve, std::vector<SbVec3f>& points, float maxLineLength) {
    if (!curve) return false;
    const std::size_t before = points.size();
    switch (curve->GetCurveType()) {
        case MoxCurvePolyLine:
            for (const MOX_PNT32& p : static_cast<const Mox_PolyLine*>(curve)->GetPoints())
                points.emplace_back(p.x, p.y, p.z);
            break;
        case MoxCurveEllipse:
            // The projection only reads the arc.
            TessellateArc(const_cast<Mox_Ellipse*>(static_cast<const Mox_Ellipse*>(curve)), points);
            break;
        case MoxCurveLine: {
            const auto* line = static_cast<const Mox_Line*>(curve);
            const SbVec3f a(line->GetStartPoint().x, line->GetStartPoint().y, line->GetStartPoint().z);
            const SbVec3f b(line->GetEndPoint().x, line->GetEndPoint().y, line->GetEndPoint().z);
            if ((b - a).length() < maxLineLength) points.insert(points.end(), {a, b});
            break;
        }
        default:
            break;
    }
    return points.size() > before;
}

SoLineSet* CurveLineSetPart(SoBaseKit* kit, const char* part) {
    auto* lines = static_cast<SoLineSet*>(kit->getPart(part, FALSE));
    if (!lines) {
        lines = new SoLineSet;
        lines->vertexProperty = new SoVertexProperty;
        kit->setPart(part, lines);
    }
    return lines;
}

SoKAF_EntityDetail* AppendCurveRun(SoLineSet* lines, Mox_CurveEntity* curve, float maxLineLength) {
    std::vector<SbVec3f> points;
    if (!lines || !CurvePoints(curve, points, maxLineLength)) return nullptr;
    auto* detail = new SoKAF_EntityDetail;
    detail->setMoxEntity(curve, KAF_ENTITY_CURVE);
    {
        QuietNode quiet(lines);
        auto* vp = static_cast<SoVertexProperty*>(lines->vertexProperty.getValue());
        detail->setIndex(static_cast<unsigned int>(AppendPolyline(vp, lines->numVertices, points)));
        detail->setCount(static_cast<unsigned int>(points.size()));
    }
    lines->touch();
    return detail;
}

void BuildFlatCorners(const std::int32_t* indices, std::size_t triangles, std::size_t vertexCount,
                      FlatCorners& out) {
    // Runs of triangles go to the cores; a vertex may end only triangles of the run that names it
    // first, so that the runs never meet. The run length is fixed: the layout is the same on
    // every machine, and one run (small meshes) gives the plain greedy layout.
    constexpr std::size_t kRun = std::size_t(1) << 16;
    constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    const std::size_t runs = std::max<std::size_t>(1, (triangles + kRun - 1) / kRun);
    out.corners.resize(3 * triangles);
    out.copies.clear();
    out.owner.assign(vertexCount, -1);
    std::unique_ptr<std::atomic<std::uint32_t>[]> firstRun(new std::atomic<std::uint32_t>[vertexCount]);
    MeshTools::ParallelFor(vertexCount, 1 << 16, [&](std::size_t begin, std::size_t end) {
        for (std::size_t v = begin; v < end; ++v) firstRun[v].store(kNone, std::memory_order_relaxed);
    });
    MeshTools::ParallelFor(runs, 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t r = begin; r < end; ++r)
            for (std::size_t k = 3 * kRun * r; k < std::min(3 * triangles, 3 * kRun * (r + 1)); ++k) {
                std::atomic<std::uint32_t>& first = firstRun[std::size_t(indices[k])];
                std::uint32_t seen = first.load(std::memory_order_relaxed);
                while (std::uint32_t(r) < seen && !first.compare_exchange_weak(seen, std::uint32_t(r))) {
                }
            }
    });
    // Unclaimed vertices keep the first triangle that names them, so that they too carry a
    // normal of their own surface. Copies are numbered -1, -2, ... within their run first.
    std::vector<std::uint8_t> claimed(vertexCount, 0);
    std::vector<std::vector<std::int32_t>> runCopies(runs), runOwners(runs);
    MeshTools::ParallelFor(runs, 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t r = begin; r < end; ++r) {
            auto mine = [&](std::int32_t v) {
                return firstRun[std::size_t(v)].load(std::memory_order_relaxed) == std::uint32_t(r);
            };
            auto free = [&](std::int32_t v) { return mine(v) && !claimed[std::size_t(v)]; };
            for (std::size_t t = kRun * r; t < std::min(triangles, kRun * (r + 1)); ++t) {
                const std::int32_t a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
                const std::int32_t tri = std::int32_t(t);
                std::int32_t* o = &out.corners[3 * t];
                if (free(c)) {
                    o[0] = a, o[1] = b, o[2] = c;
                } else if (free(a)) {
                    o[0] = b, o[1] = c, o[2] = a;
                } else if (free(b)) {
                    o[0] = c, o[1] = a, o[2] = b;
                } else {
                    o[0] = a, o[1] = b, o[2] = -1 - std::int32_t(runCopies[r].size());
                    runCopies[r].push_back(c);
                    runOwners[r].push_back(tri);
                    continue;
                }
                claimed[std::size_t(o[2])] = 1;
                out.owner[std::size_t(o[2])] = tri;
                for (int k = 0; k < 2; ++k)
                    if (mine(o[k]) && out.owner[std::size_t(o[k])] < 0) out.owner[std::size_t(o[k])] = tri;
            }
        }
    });
    std::vector<std::size_t> base(runs + 1, vertexCount);
    for (std::size_t r = 0; r < runs; ++r) base[r + 1] = base[r] + runCopies[r].size();
    out.copies.reserve(base[runs] - vertexCount);
    out.owner.reserve(base[runs]);
    for (std::size_t r = 0; r < runs; ++r) {
        out.copies.insert(out.copies.end(), runCopies[r].begin(), runCopies[r].end());
        out.owner.insert(out.owner.end(), runOwners[r].begin(), runOwners[r].end());
    }
    MeshTools::ParallelFor(runs, 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t r = begin; r < end; ++r)
            for (std::size_t t = kRun * r; t < std::min(triangles, kRun * (r + 1)); ++t)
                if (out.corners[3 * t + 2] < 0)
                    out.corners[3 * t + 2] = std::int32_t(base[r]) - 1 - out.corners[3 * t + 2];
    });
}

SbVec3f SinglePoint(double x, double y, double z) {
    constexpr double kMax = std::numeric_limits<float>::max();
    return SbVec3f(static_cast<float>(std::clamp(x, -kMax, kMax)),
                   static_cast<float>(std::clamp(y, -kMax, kMax)),
                   static_cast<float>(std::clamp(z, -kMax, kMax)));
}

void CapQuad(const SbPlane& plane, float offset, float half, SbVec3f corners[4]) {
    const SbVec3f n = plane.getNormal();
    const SbVec3f c = (plane.getDistanceFromOrigin() + offset) * n;
    const float along = n.dot(SbVec3f(1.0f, 0.0f, 0.0f));
    const SbVec3f a =
        (along == 1.0f || along == -1.0f) ? SbVec3f(0.0f, 1.0f, 0.0f) : SbVec3f(1.0f, 0.0f, 0.0f);
    const SbVec3f u = a.cross(n) * half;
    const SbVec3f v = n.cross(a.cross(n)) * half;
    corners[0] = c - v - u;
    corners[1] = c + v - u;
    corners[2] = c + v + u;
    corners[3] = c - v + u;
}

}  // namespace KafMeshArrays
