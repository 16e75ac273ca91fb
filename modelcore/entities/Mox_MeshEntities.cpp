// Mesh entity base, mesh faces and mesh edges, with the records of faces and edges.
#include <memory>

#include "Mox_DocumentManager.h"
#include "Mox_EntityIDs.h"
#include "Mox_EntityLog.h"
#include "Mox_File.h"
#include "Mox_GlobalIDManager.h"
#include "Mox_KAFLog.h"
#include "Mox_MeshRecords.h"
#include "Mox_Mesh_Edge.h"
#include "Mox_Mesh_Face.h"
#include "Mox_Record.h"
#include "Mox_Utility.h"

double MoxEntityIDs::FileVersion(Mox_ProtoType* proto) {
    if (!proto || !proto->GetFile()) return -1.0;
    return Mox_Utility::VersionValue(proto->GetFile()->GetKAFVersion());
}

// ---- Mox_MeshEntity ----

Mox_MeshEntity::~Mox_MeshEntity() {
    delete m_geoAttr;
}

std::uint32_t Mox_MeshEntity::GetProtoTypeID() const {
    return m_protoType ? m_protoType->GetID() : 0;
}

MOX_STATUS Mox_MeshEntity::SetGeoAttr(Mox_GeometryAttribute* attr) {
    if (!attr) return MOX_FAILURE;
    if (attr != m_geoAttr) delete m_geoAttr;
    m_geoAttr = attr;
    return MOX_SUCCESS;
}

namespace MoxMeshRecords {

MOX_STATUS RenderByID(Mox_ProtoType* proto, std::uint32_t renderID, Mox_Render*& render) {
    render = nullptr;
    if (!proto || !proto->GetFile() || !proto->GetFile()->GetDocumentManager()) return MOX_FAILURE;
    Mox_GlobalIDManager* ids = proto->GetFile()->GetDocumentManager()->GetGlobalIDManger();
    if (!ids || ids->GetRenderByID(proto->GetID(), renderID, render) != MOX_SUCCESS || !render) {
        render = nullptr;
        return MOX_FAILURE;
    }
    return MOX_SUCCESS;
}

MOX_STATUS AppendPolyline(MoxSegmentHead& head, Mox_File* file, std::uint32_t edgeID, std::uint32_t level,
                          const std::vector<std::uint32_t>& indices, bool& noBuffer) {
    noBuffer = false;
    if (indices.size() > (0xFFFFFFFFu - 24) / 4) {
        noBuffer = true;
        return MOX_FAILURE;
    }
    MoxRecordBuilder r(RecordPolyline, 1, PolylineField::kIndices + 4 * indices.size());
    if (!r.Ok()) {
        noBuffer = true;
        return MOX_FAILURE;
    }
    r.U32At(MoxMeshRecords::PolylineField::kEdgeID, edgeID);
    r.U32At(MoxMeshRecords::PolylineField::kLevel, level);
    r.U32At(MoxMeshRecords::PolylineField::kCount, static_cast<std::uint32_t>(indices.size()));
    r.WordsAt(MoxMeshRecords::PolylineField::kIndices, indices.data(), indices.size());
    return file->WriteSegmentRecordData(head, r.Record()) < 0 ? MOX_FAILURE : MOX_SUCCESS;
}

}  // namespace MoxMeshRecords

// ---- Mox_Mesh_Face ----

Mox_Mesh_Face::Mox_Mesh_Face(Mox_ProtoType* proto) : Mox_MeshEntity(proto) {}

Mox_Mesh_Face::~Mox_Mesh_Face() {
    DeleteLevels();
    MoxEntityIDs::Withdraw<Mox_Mesh_Face>(m_protoType, m_id, this, &Mox_ProtoIDManager::GetMeshFaceByID,
                                          &Mox_ProtoIDManager::DelMeshFaceByID);
}

void Mox_Mesh_Face::DeleteLevels() {
    for (auto& level : m_levels) delete level.second;
    m_levels.clear();
}

MOX_STATUS Mox_Mesh_Face::RegisterID(std::uint32_t id) {
    Mox_ProtoIDManager* m = MoxEntityIDs::Manager(m_protoType);
    if (!m) return MOX_FAILURE;
    std::uint32_t settled = id;
    if (m->RegMeshFaceID(this, settled) == MOX_SUCCESS) {
        m_id = settled;
        return MOX_SUCCESS;
    }
    // Files before 2.33 may repeat face IDs; their faces keep the stored ID.
    const double version = MoxEntityIDs::FileVersion(m_protoType);
    if (version < 0.0 || version >= 2.33) return MOX_FAILURE;
    m_id = id;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Mesh_Face::GetRenderByID(std::uint32_t renderID, Mox_Render*& render) const {
    return MoxMeshRecords::RenderByID(m_protoType, renderID, render);
}

Mox_Mesh_Edge* Mox_Mesh_Face::GetMeshEdgeByID(std::uint32_t edgeID) const {
    Mox_ProtoIDManager* m = MoxEntityIDs::Manager(m_protoType);
    Mox_Mesh_Edge* edge = nullptr;
    if (!m || m->GetMeshEdgeByID(edgeID, edge) != MOX_SUCCESS) return nullptr;
    return edge;
}

FaceLODInfo* Mox_Mesh_Face::GetFaceLODInfo(std::uint32_t level) const {
    if (level > kMoxMaxMeshLOD) return nullptr;
    auto it = m_levels.find(level);
    return it == m_levels.end() ? nullptr : it->second;
}

MOX_STATUS Mox_Mesh_Face::SetFaceLODInfo(std::uint32_t level, FaceLODInfo* info) {
    if (level > kMoxMaxMeshLOD || !info) return MOX_FAILURE;
    m_levels.emplace(level, info);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Mesh_Face::WriteFile(MoxSegmentHead* head, Mox_File* file, std::uint32_t edgeStoreType) const {
    if (!head || !file) return MOX_FAILURE;
    const bool log = MoxLogOn(file, &KAFLog::Mesh);
    if (log) MoxEntityLog::Line(file, "MeshFace ID：%u", m_id);

    const MOX_RGBA32 noColor{-1.0f, -1.0f, -1.0f, -1.0f};
    const MOX_MAT32 noMaterial{{-1.0f, -1.0f, -1.0f}};
    if (edgeStoreType == MoxMeshRecords::EdgeStoreInFaces ||
        edgeStoreType == MoxMeshRecords::EdgeStoreObjects) {
        const bool v4 = edgeStoreType == MoxMeshRecords::EdgeStoreObjects;
        const std::size_t e = v4 ? m_edgeIDs.size() : 0;
        if (e > (0xFFFFFFFFu - 80) / 4) return MOX_FAILURE;
        MoxRecordBuilder r(
            MoxMeshRecords::RecordFace, v4 ? 4 : 2,
            v4 ? MoxMeshRecords::FaceField::kEdges + 4 * e : MoxMeshRecords::FaceField::kSizeV2);
        if (!r.Ok()) return MOX_FAILURE;
        std::uint32_t presence =
            (m_hasColor ? 1u : 0u) | (HasBoundingBox() ? 2u : 0u) | (m_hasMaterial ? 4u : 0u);
        if (v4 && m_hasRender) presence |= 8u;
        r.U32At(MoxMeshRecords::FaceField::kID, m_id);
        r.U32At(MoxMeshRecords::FaceField::kPresence, presence);
        r.RgbaAt(MoxMeshRecords::FaceField::kColor, m_hasColor ? m_color : noColor);
        r.MatAt(MoxMeshRecords::FaceField::kMaterial, m_hasMaterial ? m_material : noMaterial);
        if (HasBoundingBox()) r.BoxAt(MoxMeshRecords::FaceField::kBox, GetBoundingBox());
        if (v4) {
            r.U32At(MoxMeshRecords::FaceField::kRenderID, m_hasRender ? m_renderID : 0u);
            r.U32At(MoxMeshRecords::FaceField::kEdgeCount, static_cast<std::uint32_t>(e));
            r.WordsAt(MoxMeshRecords::FaceField::kEdges, m_edgeIDs.data(), e);
        }
        if (file->WriteSegmentRecordData(*head, r.Record()) < 0) {
            if (log) MoxEntityLog::Line(file, "%s", "■ERROR：MeshFace Base记录写入失败！");
            return MOX_FAILURE;
        }
    }

    for (const auto& level : m_levels) {
        const FaceLODInfo& info = *level.second;
        const std::size_t t = info.indices.size();
        if (t > (0xFFFFFFFFu - 28) / 4) return MOX_FAILURE;
        std::uint32_t written = 0;
        for (const auto& b : info.boundaries) written += b.empty() ? 0 : 1;
        MoxRecordBuilder r(MoxMeshRecords::RecordFaceLevel, 1,
                           MoxMeshRecords::FaceLevelField::kIndices + 4 * t);
        if (!r.Ok()) return MOX_FAILURE;
        r.U32At(MoxMeshRecords::FaceLevelField::kFaceID, m_id);
        r.U32At(MoxMeshRecords::FaceLevelField::kLevel, level.first);
        r.U32At(MoxMeshRecords::FaceLevelField::kWritten, written);
        r.U32At(MoxMeshRecords::FaceLevelField::kCount, static_cast<std::uint32_t>(t));
        r.WordsAt(MoxMeshRecords::FaceLevelField::kIndices, info.indices.data(), t);
        if (log)
            for (std::size_t i = 0; i + 2 < t; i += 3)
                MoxEntityLog::Line(file, "输出MeshLOD 面片顶点索引：%u %u %u", info.indices[i],
                                   info.indices[i + 1], info.indices[i + 2]);
        if (file->WriteSegmentRecordData(*head, r.Record()) < 0) {
            if (log) MoxEntityLog::Line(file, "%s", "■ERROR：MeshFace LOD记录写入失败！");
            return MOX_FAILURE;
        }
        for (const auto& boundary : info.boundaries) {
            if (boundary.empty()) continue;
            bool noBuffer = false;
            if (MoxMeshRecords::AppendPolyline(*head, file, 0, level.first, boundary, noBuffer) !=
                MOX_SUCCESS) {
                if (noBuffer) continue;
                if (log) MoxEntityLog::Line(file, "%s", "■ERROR：MeshEdge LOD记录写入失败！");
                return MOX_FAILURE;
            }
        }
    }
    return Mox_GeometryAttribute::WriteRecord(head, file, GetGeoAttr(), false);
}

// ---- Mox_Mesh_Edge ----

Mox_Mesh_Edge::Mox_Mesh_Edge(Mox_ProtoType* proto) : Mox_MeshEntity(proto) {}

Mox_Mesh_Edge::~Mox_Mesh_Edge() {
    DeleteLevels();
    MoxEntityIDs::Withdraw<Mox_Mesh_Edge>(m_protoType, m_id, this, &Mox_ProtoIDManager::GetMeshEdgeByID,
                                          &Mox_ProtoIDManager::DelMeshEdgeByID);
}

void Mox_Mesh_Edge::DeleteLevels() {
    for (auto& level : m_levels) delete level.second;
    m_levels.clear();
}

MOX_STATUS Mox_Mesh_Edge::RegisterID(std::uint32_t id) {
    Mox_ProtoIDManager* m = MoxEntityIDs::Manager(m_protoType);
    if (!m) return MOX_FAILURE;
    std::uint32_t settled = id;
    const MOX_STATUS st = m->RegMeshEdgeID(this, settled);
    if (st == MOX_SUCCESS) {
        m_id = settled;
        return MOX_SUCCESS;
    }
    if (st == MOX_ALREADY_PRESENT) {
        m_id = id;
        return MOX_ALREADY_PRESENT;
    }
    return MOX_FAILURE;
}

MOX_STATUS Mox_Mesh_Edge::SetEdgeLODInfo(std::uint32_t level, Polyline* polyline) {
    if (level > kMoxMaxMeshLOD || !polyline || m_levels.count(level)) return MOX_FAILURE;
    m_levels.emplace(level, polyline);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Mesh_Edge::WriteFile(MoxSegmentHead* head, Mox_File* file) const {
    if (!head || !file) return MOX_FAILURE;
    const bool log = MoxLogOn(file, &KAFLog::Mesh);
    if (log) MoxEntityLog::Line(file, "MeshEdge ID：%u", m_id);

    MoxRecordBuilder r(MoxMeshRecords::RecordEdge, 2, MoxMeshRecords::EdgeField::kSizeV2);
    if (!r.Ok()) return MOX_FAILURE;
    r.U32At(MoxMeshRecords::EdgeField::kID, m_id);
    r.U32At(MoxMeshRecords::EdgeField::kPresence, (m_hasColor ? 1u : 0u) | (HasBoundingBox() ? 2u : 0u));
    r.RgbaAt(MoxMeshRecords::EdgeField::kColor,
             m_hasColor ? m_color : MOX_RGBA32{-1.0f, -1.0f, -1.0f, -1.0f});
    if (HasBoundingBox()) r.BoxAt(MoxMeshRecords::EdgeField::kBox, GetBoundingBox());
    r.F32At(MoxMeshRecords::EdgeField::kWidth, m_width);
    if (file->WriteSegmentRecordData(*head, r.Record()) < 0) {
        if (log) MoxEntityLog::Line(file, "%s", "■ERROR：MeshEdge Base记录写入失败！");
        return MOX_FAILURE;
    }
    for (const auto& level : m_levels) {
        bool noBuffer = false;
        if (MoxMeshRecords::AppendPolyline(*head, file, m_id, level.first, *level.second, noBuffer) !=
            MOX_SUCCESS) {
            if (noBuffer) continue;
            if (log) MoxEntityLog::Line(file, "%s", "■ERROR：MeshEdge LOD记录写入失败！");
            return MOX_FAILURE;
        }
    }
    return Mox_GeometryAttribute::WriteRecord(head, file, GetGeoAttr(), true);
}
