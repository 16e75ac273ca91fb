// Mesh components: ownership, levels of detail, user data and the mesh segment writer.
#include "Mox_Mesh_Com.h"

#include <algorithm>
#include <memory>

#include "Mox_EntityIDs.h"
#include "Mox_EntityLog.h"
#include "Mox_File.h"
#include "Mox_KAFLog.h"
#include "Mox_MeshRecords.h"
#include "Mox_Mesh_Edge.h"
#include "Mox_Mesh_Face.h"
#include "Mox_Node.h"
#include "Mox_NodePayload.h"
#include "Mox_Record.h"
#include "Mox_UserData.h"

Mox_Mesh_Com::Mox_Mesh_Com(Mox_ProtoType* proto) : Mox_MeshEntity(proto) {}

Mox_Mesh_Com::~Mox_Mesh_Com() {
    for (Mox_Mesh_Face* face : m_faces) delete face;
    for (auto& e : m_edges) delete e.second;
    for (auto& l : m_levels) delete l.second;
    m_userData.Clear();
    if (Mox_Node* node = m_node) {
        // Detach first so that the node does not delete this mesh again.
        m_node = nullptr;
        node->SetMesh(nullptr);
        delete node;
    }
    MoxEntityIDs::Withdraw<Mox_Mesh_Com>(m_protoType, m_id, this, &Mox_ProtoIDManager::GetMeshComByID,
                                         &Mox_ProtoIDManager::DelMeshComByID);
}

MOX_STATUS Mox_Mesh_Com::RegisterID(std::uint32_t id) {
    Mox_ProtoIDManager* m = MoxEntityIDs::Manager(m_protoType);
    if (!m) return MOX_FAILURE;
    std::uint32_t settled = id;
    if (m->RegMeshComID(this, settled) == MOX_SUCCESS) {
        m_id = settled;
        return MOX_SUCCESS;
    }
    // Files before 2.33 may repeat mesh IDs; their meshes keep the stored ID.
    const double version = MoxEntityIDs::FileVersion(m_protoType);
    if (version < 0.0 || version >= 2.33) return MOX_FAILURE;
    m_id = id;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Mesh_Com::GetRenderByID(std::uint32_t renderID, Mox_Render*& render) const {
    return MoxMeshRecords::RenderByID(m_protoType, renderID, render);
}

MOX_STATUS Mox_Mesh_Com::AddMeshFace(Mox_Mesh_Face* face) {
    m_faces.push_back(face);
    return MOX_SUCCESS;
}

Mox_Mesh_Edge* Mox_Mesh_Com::GetMeshEdgeByID(std::uint32_t edgeID) const {
    auto it = m_edges.find(edgeID);
    return it == m_edges.end() ? nullptr : it->second;
}

std::vector<std::uint32_t> Mox_Mesh_Com::GetMeshEdgeIDs() const {
    std::vector<std::uint32_t> ids;
    ids.reserve(m_edges.size());
    for (const auto& e : m_edges) ids.push_back(e.first);
    return ids;
}

MOX_STATUS Mox_Mesh_Com::AddMeshEdge(Mox_Mesh_Edge* edge) {
    m_edgeStoreType = MoxMeshEdgeObjects;
    if (!edge) return MOX_FAILURE;
    return m_edges.emplace(edge->GetID(), edge).second ? MOX_SUCCESS : MOX_ALREADY_PRESENT;
}

MeshLODInfo* Mox_Mesh_Com::GetMeshLODInfo(std::uint32_t level) const {
    if (level > kMoxMaxMeshLOD) return nullptr;
    auto it = m_levels.find(level);
    return it == m_levels.end() ? nullptr : it->second;
}

MOX_STATUS Mox_Mesh_Com::SetMeshLODInfo(std::uint32_t level, MeshLODInfo* info) {
    if (level > kMoxMaxMeshLOD || !info) return MOX_FAILURE;
    m_levels.emplace(level, info);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Mesh_Com::ClearMeshVertexAndIndex() {
    Mox_ProtoIDManager* m = MoxEntityIDs::Manager(m_protoType);
    for (Mox_Mesh_Face* face : m_faces) {
        face->DeleteLevels();
        if (m) m->DelMeshFaceByID(face->GetID());
    }
    m_faces.clear();
    for (auto& e : m_edges) {
        e.second->DeleteLevels();
        if (m) m->DelMeshEdgeByID(e.second->GetID());
    }
    m_edges.clear();
    for (auto& l : m_levels) delete l.second;
    m_levels.clear();
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Mesh_Com::AddUserData(Mox_UserData* userData) {
    return m_userData.Add(userData);
}

MOX_STATUS Mox_Mesh_Com::DelUserData(const std::wstring& name, std::uint32_t id) {
    return m_userData.Del(name, id);
}

const Mox_Mesh_Com::UserDataByID* Mox_Mesh_Com::GetUserDataByName(const std::wstring& name) const {
    return m_userData.Find(name);
}

// ---- writing ----

MOX_STATUS Mox_Mesh_Com::WriteBase(MoxSegmentHead& head, Mox_File* file) {
    MoxRecordBuilder r(MoxMeshRecords::RecordBase, 5, MoxMeshRecords::BaseField::kSize);
    if (!r.Ok()) return MOX_FAILURE;
    const std::uint32_t state =
        (m_closed ? 1u : 0u) | (m_uniColor ? 2u : 0u) | (m_displayOnTop ? 4u : 0u) | (m_display ? 0u : 8u);
    const std::uint32_t presence = (m_hasColor ? 1u : 0u) | (HasBoundingBox() ? 2u : 0u) |
                                   (m_hasMaterial ? 4u : 0u) | (m_hasRender ? 8u : 0u);
    r.U32At(MoxMeshRecords::BaseField::kState, state);
    r.U32At(MoxMeshRecords::BaseField::kPresence, presence);
    r.U32At(MoxMeshRecords::BaseField::kMeshType, m_meshType);
    r.RgbaAt(MoxMeshRecords::BaseField::kColor,
             m_hasColor ? m_color : MOX_RGBA32{-1.0f, -1.0f, -1.0f, -1.0f});
    r.MatAt(MoxMeshRecords::BaseField::kMaterial,
            m_hasMaterial ? m_material : MOX_MAT32{{-1.0f, -1.0f, -1.0f}});
    if (HasBoundingBox()) r.BoxAt(MoxMeshRecords::BaseField::kBox, GetBoundingBox());
    r.U32At(MoxMeshRecords::BaseField::kFaceCount, static_cast<std::uint32_t>(m_faces.size()));
    r.U32At(MoxMeshRecords::BaseField::kRenderID, m_hasRender ? m_renderID : 0u);
    r.U32At(MoxMeshRecords::BaseField::kEdgeStore, m_edgeStoreType);
    if (file->WriteSegmentRecordData(head, r.Record()) < 0) {
        if (MoxLogOn(file, &KAFLog::Mesh))
            MoxEntityLog::Line(file, "%s", "■ERROR：Mesh段-Base记录写入失败！");
        return MOX_FAILURE;
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Mesh_Com::WriteLevels(MoxSegmentHead& head, Mox_File* file) {
    const bool log = MoxLogOn(file, &KAFLog::Mesh);
    for (const auto& level : m_levels) {
        const MeshLODInfo& info = *level.second;
        const std::uint64_t n = info.vertices.size(), m = info.normals.size();
        if (20 + 12 * n > 0xFFFFFFFFu - 12 || 4 + 12 * m > 0xFFFFFFFFu - 12) return MOX_FAILURE;
        if (log) {
            MoxEntityLog::Line(file, "输出MeshLOD LOD等级：%u 三角形数：%u 弦高：%f 角度：%f", level.first,
                               info.triangleNum, info.chordHeight, info.angle);
            for (std::uint64_t j = 0; j < n; ++j)
                MoxEntityLog::Line(file, "输出MeshLOD 面片顶点%llu：%f %f %f",
                                   static_cast<unsigned long long>(j), info.vertices[j].x, info.vertices[j].y,
                                   info.vertices[j].z);
        }
        {
            MoxRecordBuilder r(MoxMeshRecords::RecordLevel, 1,
                               static_cast<std::size_t>(MoxMeshRecords::LevelField::kVertices + 12 * n));
            if (!r.Ok()) return MOX_FAILURE;
            r.U32At(MoxMeshRecords::LevelField::kLevel, level.first);
            r.F32At(MoxMeshRecords::LevelField::kAngle, info.angle);
            r.F32At(MoxMeshRecords::LevelField::kChordHeight, info.chordHeight);
            r.U32At(MoxMeshRecords::LevelField::kTriangles, info.triangleNum);
            r.U32At(MoxMeshRecords::LevelField::kFloatCount, static_cast<std::uint32_t>(3 * n));
            r.WordsAt(MoxMeshRecords::LevelField::kVertices, info.vertices.data(),
                      static_cast<std::size_t>(3 * n));
            if (file->WriteSegmentRecordData(head, r.Record()) < 0) {
                if (log) MoxEntityLog::Line(file, "%s", "■ERROR：Mesh段-LOD记录写入失败！");
                return MOX_FAILURE;
            }
        }
        MoxRecordBuilder r(MoxMeshRecords::RecordNormals, 1,
                           static_cast<std::size_t>(MoxMeshRecords::NormalsField::kNormals + 12 * m));
        if (!r.Ok()) return MOX_FAILURE;
        r.U32At(MoxMeshRecords::NormalsField::kFloatCount, static_cast<std::uint32_t>(3 * m));
        r.WordsAt(MoxMeshRecords::NormalsField::kNormals, info.normals.data(),
                  static_cast<std::size_t>(3 * m));
        if (file->WriteSegmentRecordData(head, r.Record()) < 0) return MOX_FAILURE;
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Mesh_Com::WriteFile(Mox_File* file) {
    if (!file) return MOX_FAILURE;
    m_edgeStoreType = MoxMeshEdgeObjects;
    const bool log = MoxLogOn(file, &KAFLog::Mesh);
    if (log) MoxEntityLog::Line(file, "【Mesh段】MeshID：%u 构成面数：%zu", m_id, m_faces.size());

    MoxSegmentHead head;
    head.id = m_id;
    head.kind = MoxSegMesh;
    if (file->WriteSegmentHeadData(head) != MOX_SUCCESS) {
        if (log) MoxEntityLog::Line(file, "%s", "■ERROR：Mesh段-头记录写入失败！");
        return MOX_FAILURE;
    }
    if (WriteBase(head, file) != MOX_SUCCESS) return MOX_FAILURE;
    if (WriteLevels(head, file) != MOX_SUCCESS) return MOX_FAILURE;

    // A face or edge that fails does not stop the segment, but the mesh reports it.
    bool nestedFailed = false;
    for (const Mox_Mesh_Face* face : m_faces)
        if (face->WriteFile(&head, file, m_edgeStoreType) != MOX_SUCCESS) nestedFailed = true;
    for (const auto& e : m_edges)
        if (e.second->WriteFile(&head, file) != MOX_SUCCESS) nestedFailed = true;

    if (file->WriteSegmentFinishData(head) != MOX_SUCCESS) {
        if (log) MoxEntityLog::Line(file, "%s", "■ERROR：Mesh段-Finish失败！");
        return MOX_FAILURE;
    }
    if (m_userData.Count() > 0 && WriteUserData(file) != MOX_SUCCESS) nestedFailed = true;
    return nestedFailed ? MOX_FAILURE : MOX_SUCCESS;
}

MOX_STATUS Mox_Mesh_Com::WriteUserData(Mox_File* file) {
    if (!file) return MOX_FAILURE;
    const bool log = MoxLogOn(file, &KAFLog::Prototype) && MoxLogOn(file, &KAFLog::MetaData);
    if (log) MoxEntityLog::Line(file, "%s", "【UserData段】输出 UserData");
    MoxSegmentHead head;
    head.kind = MoxSegUserData;
    if (file->WriteSegmentHeadData(head) != MOX_SUCCESS) {
        if (log) MoxEntityLog::Line(file, "%s", "■ERROR：UserData段-头记录写入失败！");
        return MOX_FAILURE;
    }
    bool entryFailed = false;
    for (auto& name : m_userData.All())
        for (auto& entry : name.second)
            if (entry.second->WriteUserData(file, &head) != MOX_SUCCESS) entryFailed = true;
    if (file->WriteSegmentFinishData(head) != MOX_SUCCESS) {
        if (log) MoxEntityLog::Line(file, "%s", "■ERROR：UserData段Finish时失败！");
        return MOX_FAILURE;
    }
    return entryFailed ? MOX_FAILURE : MOX_SUCCESS;
}

MOX_STATUS Mox_Mesh_Com::ReadUserDatas(Mox_File* file, MoxSegmentHead* head) {
    if (!file || !head) return MOX_FAILURE;
    MoxRecordList records;
    MOX_STATUS st = records.Read(file, *head);
    if (st != MOX_SUCCESS) return st;
    for (std::size_t i = 0; i < records.Count(); ++i) {
        const MoxControl* rec = records[i];
        if (!rec || rec->type != MoxMeshRecords::RecordUserData) continue;
        MOX_STATUS rs = MOX_SUCCESS;
        Mox_UserData* data =
            Mox_UserData::ReadRecord(m_protoType, reinterpret_cast<const unsigned char*>(rec),
                                     kMoxRecordHeadSize + std::uint64_t(rec->length), rs);
        if (!data) {
            if (rs == MOX_SUCCESS) continue;  // a version that is not read
            records.Release();
            return rs == MOX_ERR_NO_MEMORY ? MOX_ERR_NO_MEMORY : rs;
        }
        if (AddUserData(data) != MOX_SUCCESS) {
            delete data;
            records.Release();
            return MOX_FAILURE;
        }
    }
    return records.Release();
}

namespace {

// A mesh is a node payload of node type 3, stored as segment kind 3.
const bool kMeshPayloadRegistered = MoxNodePayloads::Register([] {
    auto handler = MoxNodePayloads::StoredHandler<Mox_Mesh_Com>(MoxNodeTypeMesh, MoxSegMesh);
    handler.attach = &MoxNodePayloads::AttachAs<Mox_Mesh_Com>;
    return handler;
}());

}  // namespace
