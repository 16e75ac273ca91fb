// Reading a mesh segment back into a mesh, level by level. Every count is checked against
// the record that carries it, and every vertex index against the vertex count of its level,
// before anything is allocated or stored.
#include <algorithm>
#include <memory>

#include "Mox_File.h"
#include "Mox_MeshRecords.h"
#include "Mox_Mesh_Com.h"
#include "Mox_Mesh_Edge.h"
#include "Mox_Mesh_Face.h"
#include "Mox_Record.h"

namespace {

// Copies n 32-bit words from a record into a vector sized once.
template <class T>
void TakeWords(const MoxPayloadReader& v, std::size_t at, std::size_t items, std::vector<T>& out) {
    static_assert(sizeof(T) % 4 == 0, "word-sized items");
    const std::size_t words = items * (sizeof(T) / 4);
    if (!v.Has(at, 4 * std::uint64_t(words))) {
        out.clear();
        return;
    }
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    const unsigned char* src = v.Payload() + at;
    if (reinterpret_cast<std::uintptr_t>(src) % alignof(T) == 0) {
        // Record blocks are allocated aligned; copy without zero-filling first.
        const T* first = reinterpret_cast<const T*>(src);
        out.assign(first, first + items);
        return;
    }
#endif
    out.resize(items);
    v.WordsAt(at, out.data(), words);
}

bool IndicesBelow(const std::vector<std::uint32_t>& indices, std::size_t vertexCount) {
    if (indices.empty()) return true;
    return *std::max_element(indices.begin(), indices.end()) < vertexCount;
}

}  // namespace

class Mox_Mesh_Com::Reader {
public:
    explicit Reader(Mox_Mesh_Com& mesh) : m_mesh(mesh) {}

    // 0, or the status that ends the reading.
    MOX_STATUS Take(const MoxControl* record) {
        const MoxPayloadReader v(record);
        switch (v.Type()) {
            case MoxMeshRecords::RecordBase:
                return Base(v);
            case MoxMeshRecords::RecordLevel:
                return v.Version() == 1 ? Level(v) : MOX_SUCCESS;
            case MoxMeshRecords::RecordNormals:
                return v.Version() == 1 ? Normals(v) : MOX_SUCCESS;
            case MoxMeshRecords::RecordFace:
                return Face(v);
            case MoxMeshRecords::RecordFaceLevel:
                return v.Version() == 1 ? FaceLevel(v) : MOX_SUCCESS;
            case MoxMeshRecords::RecordPolyline:
                return v.Version() == 1 ? Polyline(v) : MOX_SUCCESS;
            case MoxMeshRecords::RecordEdge:
                return Edge(v);
            default:
                if (Mox_GeometryAttribute::IsFaceRecord(v.Type()) ||
                    Mox_GeometryAttribute::IsEdgeRecord(v.Type()))
                    return Attribute(record);
                return MOX_SUCCESS;
        }
    }

private:
    std::size_t VertexCount(std::uint32_t level) const {
        const MeshLODInfo* info = m_mesh.GetMeshLODInfo(level);
        return info ? info->vertices.size() : 0;
    }

    MOX_STATUS Base(const MoxPayloadReader& v) {
        const std::uint32_t ver = v.Version();
        if (ver < 2 || ver > 5) return MOX_SUCCESS;
        static const std::uint64_t needed[] = {0, 0, 60, 64, 64, 80};
        if (v.Size() < needed[ver]) return MOX_ERR_RECORD_READ;
        const std::uint32_t state = v.U32At(MoxMeshRecords::BaseField::kState),
                            presence = v.U32At(MoxMeshRecords::BaseField::kPresence);
        if (ver == 2) {
            if (presence & 1u) m_mesh.SetColor(v.RgbaAt(MoxMeshRecords::BaseField::kColorV2));
            if (presence & 2u) m_mesh.SetBoundingBox(v.BoxAt(MoxMeshRecords::BaseField::kBoxV2));
            if (presence & 4u) m_mesh.SetMaterial(v.MatAt(MoxMeshRecords::BaseField::kMaterialV2));
            m_mesh.SetMeshType(2);
        } else {
            if (presence & 1u) m_mesh.SetColor(v.RgbaAt(MoxMeshRecords::BaseField::kColor));
            if (presence & 2u) m_mesh.SetBoundingBox(v.BoxAt(MoxMeshRecords::BaseField::kBox));
            if (ver == 5 && (presence & 4u))
                m_mesh.SetMaterial(v.MatAt(MoxMeshRecords::BaseField::kMaterial));
            if (ver == 5 && (presence & 8u))
                m_mesh.SetRenderID(v.U32At(MoxMeshRecords::BaseField::kRenderID));
            m_mesh.SetMeshType(v.U32At(MoxMeshRecords::BaseField::kMeshType));
        }
        if (state & 1u) m_mesh.SetClosed(true);
        if (state & 2u) m_mesh.SetUniColor(true);
        if (ver >= 3 && (state & 4u)) m_mesh.SetDisplayOnTop(true);
        if (ver >= 4 && (state & 8u)) m_mesh.SetDisplay(false);
        return MOX_SUCCESS;
    }

    MOX_STATUS Level(const MoxPayloadReader& v) {
        if (v.Size() < MoxMeshRecords::LevelField::kVertices) return MOX_ERR_RECORD_READ;
        const std::uint64_t floats = v.U32At(MoxMeshRecords::LevelField::kFloatCount);
        if (!v.Has(MoxMeshRecords::LevelField::kVertices, 4 * floats)) return MOX_ERR_RECORD_READ;
        std::unique_ptr<MeshLODInfo> info(new (std::nothrow) MeshLODInfo);
        if (!info) return MOX_FAILURE;
        const std::uint32_t level = v.U32At(MoxMeshRecords::LevelField::kLevel);
        info->angle = v.F32At(MoxMeshRecords::LevelField::kAngle);
        info->chordHeight = v.F32At(MoxMeshRecords::LevelField::kChordHeight);
        info->triangleNum = v.U32At(MoxMeshRecords::LevelField::kTriangles);
        TakeWords(v, MoxMeshRecords::LevelField::kVertices, static_cast<std::size_t>(floats / 3),
                  info->vertices);
        m_level = level;
        // A level above 8 or one already present is not taken.
        if (m_mesh.SetMeshLODInfo(level, info.get()) == MOX_SUCCESS &&
            m_mesh.GetMeshLODInfo(level) == info.get())
            info.release();
        return MOX_SUCCESS;
    }

    MOX_STATUS Normals(const MoxPayloadReader& v) {
        if (v.Size() < MoxMeshRecords::NormalsField::kNormals) return MOX_ERR_RECORD_READ;
        const std::uint64_t floats = v.U32At(MoxMeshRecords::NormalsField::kFloatCount);
        if (!v.Has(MoxMeshRecords::NormalsField::kNormals, 4 * floats)) return MOX_ERR_RECORD_READ;
        MeshLODInfo* info = m_mesh.GetMeshLODInfo(m_level);
        if (!info) return MOX_SUCCESS;  // before any level, or a level not taken
        const std::size_t n = static_cast<std::size_t>(floats / 3);
        if (info->normals.empty()) {
            TakeWords(v, MoxMeshRecords::NormalsField::kNormals, n, info->normals);
        } else {
            const std::size_t old = info->normals.size();
            info->normals.resize(old + n);
            v.WordsAt(MoxMeshRecords::NormalsField::kNormals, info->normals.data() + old, 3 * n);
        }
        return MOX_SUCCESS;
    }

    MOX_STATUS Face(const MoxPayloadReader& v) {
        const std::uint32_t ver = v.Version();
        if (ver < 2 || ver > 4) return MOX_SUCCESS;
        if (v.Size() < (ver == 2 ? 60u : ver == 3 ? 64u : 68u)) return MOX_ERR_RECORD_READ;
        std::uint64_t edgeCount = 0;
        std::size_t edgesAt = 0;
        if (ver >= 3) {
            const std::size_t countAt = ver == 3 ? 60 : 64;
            edgeCount = v.U32At(countAt);
            edgesAt = countAt + 4;
            if (!v.Has(edgesAt, 4 * edgeCount)) return MOX_ERR_RECORD_READ;
        }
        std::unique_ptr<Mox_Mesh_Face> face(new (std::nothrow) Mox_Mesh_Face(m_mesh.GetProtoType()));
        if (!face) return MOX_FAILURE;
        face->RegisterID(v.U32At(MoxMeshRecords::FaceField::kID));
        const std::uint32_t presence = v.U32At(MoxMeshRecords::FaceField::kPresence);
        if (presence & 1u) face->SetColor(v.RgbaAt(MoxMeshRecords::FaceField::kColor));
        if (presence & 2u) face->SetBoundingBox(v.BoxAt(MoxMeshRecords::FaceField::kBox));
        if (presence & 4u) face->SetMaterial(v.MatAt(MoxMeshRecords::FaceField::kMaterial));
        if (ver == 4 && (presence & 8u)) face->SetRenderID(v.U32At(MoxMeshRecords::FaceField::kRenderID));
        if (edgeCount) TakeWords(v, edgesAt, static_cast<std::size_t>(edgeCount), face->m_edgeIDs);
        m_face = face.get();
        m_mesh.AddMeshFace(face.release());
        return MOX_SUCCESS;
    }

    MOX_STATUS FaceLevel(const MoxPayloadReader& v) {
        if (v.Size() < MoxMeshRecords::FaceLevelField::kIndices) return MOX_ERR_RECORD_READ;
        const std::uint64_t t = v.U32At(MoxMeshRecords::FaceLevelField::kCount);
        if (!v.Has(MoxMeshRecords::FaceLevelField::kIndices, 4 * t)) return MOX_ERR_RECORD_READ;
        const std::uint32_t faceID = v.U32At(MoxMeshRecords::FaceLevelField::kFaceID),
                            level = v.U32At(MoxMeshRecords::FaceLevelField::kLevel);
        std::unique_ptr<FaceLODInfo> info(new (std::nothrow) FaceLODInfo);
        if (!info) return MOX_FAILURE;
        TakeWords(v, MoxMeshRecords::FaceLevelField::kIndices, static_cast<std::size_t>(t), info->indices);
        if (!IndicesBelow(info->indices, VertexCount(level))) return MOX_ERR_RECORD_READ;
        m_faceLevel = info.get();
        m_faceLevelNo = level;
        m_orphanFaceLevel.reset();
        if (m_face) {
            m_face->RegisterID(faceID);
            if (m_face->SetFaceLODInfo(level, info.get()) == MOX_SUCCESS &&
                m_face->GetFaceLODInfo(level) == info.get())
                info.release();
        }
        // A level no face took still collects its polylines, and goes with the next one.
        if (info) m_orphanFaceLevel = std::move(info);
        return MOX_SUCCESS;
    }

    MOX_STATUS Polyline(const MoxPayloadReader& v) {
        if (v.Size() < MoxMeshRecords::PolylineField::kIndices) return MOX_ERR_RECORD_READ;
        const std::uint64_t m = v.U32At(MoxMeshRecords::PolylineField::kCount);
        if (!v.Has(MoxMeshRecords::PolylineField::kIndices, 4 * m)) return MOX_ERR_RECORD_READ;
        const std::uint32_t level = v.U32At(MoxMeshRecords::PolylineField::kLevel);
        const bool forEdge = m_mesh.GetMeshEdgeType() == MoxMeshEdgeObjects;
        if (forEdge ? !m_edge : !m_faceLevel) return MOX_SUCCESS;
        std::unique_ptr<Mox_Mesh_Edge::Polyline> line(new (std::nothrow) Mox_Mesh_Edge::Polyline);
        if (!line) return MOX_FAILURE;
        TakeWords(v, MoxMeshRecords::PolylineField::kIndices, static_cast<std::size_t>(m), *line);
        if (!IndicesBelow(*line, VertexCount(forEdge ? level : m_faceLevelNo))) return MOX_ERR_RECORD_READ;
        if (forEdge) {
            if (m_edge->SetEdgeLODInfo(level, line.get()) == MOX_SUCCESS) line.release();
        } else {
            m_faceLevel->boundaries.push_back(std::move(*line));
        }
        return MOX_SUCCESS;
    }

    MOX_STATUS Edge(const MoxPayloadReader& v) {
        const std::uint32_t ver = v.Version();
        if (ver != 1 && ver != 2) return MOX_SUCCESS;
        if (v.Size() < (ver == 2 ? MoxMeshRecords::EdgeField::kSizeV2 : MoxMeshRecords::EdgeField::kSizeV1))
            return MOX_ERR_RECORD_READ;
        m_mesh.m_edgeStoreType = MoxMeshEdgeObjects;
        m_edge = nullptr;
        std::unique_ptr<Mox_Mesh_Edge> edge(new (std::nothrow) Mox_Mesh_Edge(m_mesh.GetProtoType()));
        if (!edge) return MOX_FAILURE;
        const MOX_STATUS reg = edge->RegisterID(v.U32At(MoxMeshRecords::EdgeField::kID));
        if (reg != MOX_SUCCESS && reg != MOX_ALREADY_PRESENT) return MOX_FAILURE;
        const std::uint32_t presence = v.U32At(MoxMeshRecords::EdgeField::kPresence);
        if (presence & 1u) edge->SetColor(v.RgbaAt(MoxMeshRecords::EdgeField::kColor));
        if (presence & 2u) edge->SetBoundingBox(v.BoxAt(MoxMeshRecords::EdgeField::kBox));
        if (ver == 2) edge->SetWidth(v.F32At(MoxMeshRecords::EdgeField::kWidth));
        if (m_mesh.AddMeshEdge(edge.get()) != MOX_SUCCESS) return MOX_SUCCESS;  // duplicate: dropped
        m_edge = edge.release();
        return MOX_SUCCESS;
    }

    MOX_STATUS Attribute(const MoxControl* record) {
        Mox_GeometryAttribute* raw = nullptr;
        const MOX_STATUS st = Mox_GeometryAttribute::ReadRecord(record, raw);
        if (st != MOX_SUCCESS) return st;
        std::unique_ptr<Mox_GeometryAttribute> attr(raw);
        if (!attr) return MOX_SUCCESS;
        Mox_MeshEntity* carrier = Mox_GeometryAttribute::IsFaceRecord(record->type)
                                      ? static_cast<Mox_MeshEntity*>(m_face)
                                      : static_cast<Mox_MeshEntity*>(m_edge);
        if (carrier && carrier->SetGeoAttr(attr.get()) == MOX_SUCCESS) attr.release();
        return MOX_SUCCESS;
    }

    Mox_Mesh_Com& m_mesh;
    std::uint32_t m_level = 0;
    Mox_Mesh_Face* m_face = nullptr;
    FaceLODInfo* m_faceLevel = nullptr;
    std::uint32_t m_faceLevelNo = 0;
    std::unique_ptr<FaceLODInfo> m_orphanFaceLevel;
    Mox_Mesh_Edge* m_edge = nullptr;
};

MOX_STATUS Mox_Mesh_Com::ReadFile(Mox_File* file, MoxSegmentHead* head) {
    if (!file || !head) return MOX_FAILURE;
    RegisterID(head->id);
    MoxRecordList records;
    const MOX_STATUS st = records.Read(file, *head);
    if (st != MOX_SUCCESS) {
        records.Release();
        return st;
    }
    Reader reader(*this);
    MOX_STATUS result = MOX_SUCCESS;
    for (std::size_t i = 0; i < records.Count() && result == MOX_SUCCESS; ++i) {
        if (!records[i]) continue;
        result = reader.Take(records[i]);
        // The bulk of a mesh is in its level and index records: free each once taken.
        records.Drop(i);
    }
    records.Release();
    return result;
}
