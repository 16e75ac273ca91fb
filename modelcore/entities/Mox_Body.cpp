// Bodies: ownership, the body segment with its nested meshes, sub lines, line sets and
// spatial points, and the conversion of chained sub lines into line sets.
#include "Mox_Body.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Mox_CurveIO.h"
#include "Mox_Ellipse.h"
#include "Mox_EntityIDs.h"
#include "Mox_EntityLog.h"
#include "Mox_File.h"
#include "Mox_Hyperbola.h"
#include "Mox_KAFLog.h"
#include "Mox_Line.h"
#include "Mox_LineSet.h"
#include "Mox_Mesh_Com.h"
#include "Mox_NameRecord.h"
#include "Mox_Node.h"
#include "Mox_NodePayload.h"
#include "Mox_NurbsCurve.h"
#include "Mox_Parabola.h"
#include "Mox_PolyLine.h"
#include "Mox_Record.h"
#include "Mox_SpacialPointEntity.h"

namespace {
constexpr std::uint32_t kRecordBodyBase = 24;
// Payload offsets of the body base record; versions 3 and 4 carry a name text at 44.
namespace BodyBaseField {
constexpr std::size_t kFlags = 0, kColor = 4, kMaterial = 20, kDisplay = 32, kMeshCount = 36, kNameV3 = 44,
                      kSizeV5 = 52;
}  // namespace BodyBaseField
constexpr std::uint32_t kRecordSubLineCount = 46;
}  // namespace

Mox_Body::Mox_Body(Mox_ProtoType* proto) : Mox_Entity(proto) {}

Mox_Body::~Mox_Body() {
    DeleteAllMeshComs();
    for (Mox_CurveEntity* c : m_subLines) delete c;
    for (Mox_LineSet* s : m_lineSets) delete s;
    for (Mox_SpacialPointEntity* p : m_points) delete p;
    if (Mox_Node* node = m_node) {
        // Detach first so that the node does not delete this body again.
        m_node = nullptr;
        node->SetBody(nullptr);
        delete node;
    }
    MoxEntityIDs::Withdraw<Mox_Body>(m_protoType, m_id, this, &Mox_ProtoIDManager::GetBodyByID,
                                     &Mox_ProtoIDManager::DelBodyByID);
}

MOX_STATUS Mox_Body::RegisterID(std::uint32_t id) {
    Mox_ProtoIDManager* m = MoxEntityIDs::Manager(m_protoType);
    if (!m) return MOX_FAILURE;
    std::uint32_t settled = id;
    if (m->RegBodyID(this, settled) != MOX_SUCCESS) return MOX_FAILURE;
    m_id = settled;
    return MOX_SUCCESS;
}

std::uint32_t Mox_Body::GetProtoTypeID() const {
    return m_protoType ? m_protoType->GetID() : 0;
}

void Mox_Body::SetName(const std::wstring& name) {
    m_name = name;
    if (m_node) m_node->SetNodeName(name);
}

MOX_STATUS Mox_Body::AddMeshCom(Mox_Mesh_Com* mesh) {
    m_meshes.push_back(mesh);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Body::DeleteMeshComByID(std::uint32_t meshID) {
    Mox_ProtoIDManager* m = MoxEntityIDs::Manager(m_protoType);
    Mox_Mesh_Com* mesh = nullptr;
    if (!m || m->GetMeshComByID(meshID, mesh) != MOX_SUCCESS || !mesh) return MOX_FAILURE;
    Mox_Mesh_Com* gone = nullptr;
    if (Mox_Node* node = mesh->GetNode()) {
        gone = mesh;
        delete node;  // the node deletes the mesh it carries
    } else {
        auto it = std::find_if(m_meshes.begin(), m_meshes.end(),
                               [meshID](const Mox_Mesh_Com* c) { return c && c->GetID() == meshID; });
        if (it != m_meshes.end()) {
            gone = *it;
            delete gone;
        }
    }
    if (gone) m_meshes.erase(std::remove(m_meshes.begin(), m_meshes.end(), gone), m_meshes.end());
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Body::DeleteAllMeshComs() {
    std::vector<Mox_Mesh_Com*> meshes;
    meshes.swap(m_meshes);
    // Each mesh once, even when the list holds it twice.
    std::sort(meshes.begin(), meshes.end());
    meshes.erase(std::unique(meshes.begin(), meshes.end()), meshes.end());
    for (Mox_Mesh_Com* mesh : meshes) {
        if (!mesh) continue;
        if (Mox_Node* node = mesh->GetNode())
            delete node;
        else
            delete mesh;
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Body::AddSubLine(Mox_CurveEntity* curve) {
    if (!curve) return MOX_FAILURE;
    m_subLines.push_back(curve);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Body::AddLineSet(Mox_LineSet* lineSet) {
    if (!lineSet) return MOX_FAILURE;
    m_lineSets.push_back(lineSet);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Body::DelLinSetByIndex(std::uint32_t index) {
    if (index >= m_lineSets.size()) return MOX_FAILURE;
    delete m_lineSets[index];
    m_lineSets.erase(m_lineSets.begin() + index);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Body::AddSpacialPoints(Mox_SpacialPointEntity* point) {
    if (point) m_points.push_back(point);
    return MOX_SUCCESS;
}

// ---- writing ----

MOX_STATUS Mox_Body::WriteBodySegment(Mox_File* file, bool log) {
    MoxSegmentHead head;
    head.id = m_id;
    head.kind = MoxSegBody;
    if (file->WriteSegmentHeadData(head) != MOX_SUCCESS) {
        if (log) MoxEntityLog::Line(file, "%s", "■ERROR：Body段-头记录写入失败！");
        return MOX_FAILURE;
    }
    MoxRecordBuilder r(kRecordBodyBase, 5, BodyBaseField::kSizeV5);
    if (!r.Ok()) return MOX_FAILURE;
    r.U32At(BodyBaseField::kFlags, (m_hasColor ? 1u : 0u) | (m_hasMaterial ? 4u : 0u));
    r.RgbaAt(BodyBaseField::kColor, m_hasColor ? m_color : MOX_RGBA32{-1.0f, -1.0f, -1.0f, -1.0f});
    r.MatAt(BodyBaseField::kMaterial, m_hasMaterial ? m_material : MOX_MAT32{{-1.0f, -1.0f, -1.0f}});
    r.U32At(BodyBaseField::kDisplay, m_display ? 1u : 0u);
    r.U32At(BodyBaseField::kMeshCount, static_cast<std::uint32_t>(m_meshes.size()));
    if (file->WriteSegmentRecordData(head, r.Record()) != MOX_SUCCESS) {
        if (log) MoxEntityLog::Line(file, "%s", "■ERROR：Body段-Base记录写入失败！");
        return MOX_FAILURE;
    }
    if (MoxNameRecord::Write(head, file, m_name) != MOX_SUCCESS) return MOX_FAILURE;
    if (file->WriteSegmentFinishData(head) != MOX_SUCCESS) {
        if (log) MoxEntityLog::Line(file, "%s", "■ERROR：Body段-Finish时失败！");
        return MOX_FAILURE;
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Body::WriteFile(Mox_File* file) {
    if (!file) return MOX_FAILURE;
    const bool log = (MoxLogOn(file, &KAFLog::Body) || MoxLogOn(file, &KAFLog::Mesh));
    if (log) MoxEntityLog::Line(file, "【Body段】BodyID：%u", m_id);
    if (WriteBodySegment(file, log) != MOX_SUCCESS) return MOX_FAILURE;

    // A nested failure does not stop the body, which still closes its group, but the
    // body reports it so that a save never claims success over a damaged file.
    bool nestedFailed = false;
    for (Mox_Mesh_Com* mesh : m_meshes)
        if (mesh && mesh->WriteFile(file) != MOX_SUCCESS) nestedFailed = true;
    if (!m_subLines.empty() && WriteSubLine(file) != MOX_SUCCESS) nestedFailed = true;
    if (!m_lineSets.empty() && WriteLineSets(file) != MOX_SUCCESS) nestedFailed = true;
    if (!m_points.empty() && WriteSpacialPoints(file) != MOX_SUCCESS) nestedFailed = true;

    if (log) MoxEntityLog::Line(file, "输出Body-END BodyID：%u", m_id);
    MoxSegmentHead end;
    end.id = m_id;
    end.kind = MoxSegEndBody;
    if (file->WriteSegmentHeadData(end) != MOX_SUCCESS) {
        if (log) MoxEntityLog::Line(file, "%s", "■ERROR：Body-END段写入失败！");
        return MOX_FAILURE;
    }
    return nestedFailed ? MOX_FAILURE : MOX_SUCCESS;
}

MOX_STATUS Mox_Body::WriteSubLine(Mox_File* file) {
    if (!file) return MOX_FAILURE;
    const bool log = MoxLogOn(file, &KAFLog::Body);
    if (log) MoxEntityLog::Line(file, "%s", "【辅助线段】输出 辅助线");
    if (m_subLines.empty()) return MOX_SUCCESS;
    MoxSegmentHead head;
    head.kind = MoxSegBodySubLines;
    if (file->WriteSegmentHeadData(head) != MOX_SUCCESS) {
        if (log) MoxEntityLog::Line(file, "%s", "■ERROR：辅助线段-头记录写入失败！");
        return MOX_FAILURE;
    }
    MoxRecordBuilder count(kRecordSubLineCount, 1, 4);
    if (!count.Ok()) return MOX_FAILURE;
    count.U32At(0, static_cast<std::uint32_t>(m_subLines.size()));
    if (file->WriteSegmentRecordData(head, count.Record()) != MOX_SUCCESS) {
        if (log) MoxEntityLog::Line(file, "%s", "■ERROR：辅助线段 Base记录写入失败！");
        return MOX_FAILURE;
    }
    bool curveFailed = false;
    for (const Mox_CurveEntity* c : m_subLines)
        if (Mox_CurveIO::WriteCurve(&head, file, c) != MOX_SUCCESS) curveFailed = true;
    if (file->WriteSegmentRecordData(head, count.Record()) != MOX_SUCCESS) curveFailed = true;
    if (file->WriteSegmentFinishData(head) != MOX_SUCCESS) {
        if (log) MoxEntityLog::Line(file, "%s", "■ERROR：辅助线段Finish时失败！");
        return MOX_FAILURE;
    }
    return curveFailed ? MOX_FAILURE : MOX_SUCCESS;
}

MOX_STATUS Mox_Body::WriteLineSets(Mox_File* file) {
    MOX_STATUS result = MOX_FAILURE;
    for (Mox_LineSet* set : m_lineSets) {
        if (!set) continue;
        result = set->WriteLineSet(file);
        if (result != MOX_SUCCESS) return result;
    }
    return result;
}

MOX_STATUS Mox_Body::WriteSpacialPoints(Mox_File* file) {
    if (!file) return MOX_FAILURE;
    if (m_points.empty()) return MOX_SUCCESS;
    MoxSegmentHead head;
    head.kind = MoxSegBodySpacialPoints;
    if (file->WriteSegmentHeadData(head) != MOX_SUCCESS) return MOX_FAILURE;
    bool pointFailed = false;
    for (const Mox_SpacialPointEntity* p : m_points)
        if (p && p->WriteSpacialPoint(&head, file) != MOX_SUCCESS) pointFailed = true;
    if (file->WriteSegmentFinishData(head) != MOX_SUCCESS) return MOX_FAILURE;
    return pointFailed ? MOX_FAILURE : MOX_SUCCESS;
}

// ---- reading ----

MOX_STATUS Mox_Body::ReadBodyRecords(Mox_File* file, MoxSegmentHead* head) {
    MoxRecordList records;
    const MOX_STATUS st = records.Read(file, *head);
    if (st != MOX_SUCCESS) {
        records.Release();
        return st;
    }
    RegisterID(head->id);  // a refusal leaves the body with ID 0
    for (std::size_t i = 0; i < records.Count(); ++i) {
        const MoxPayloadReader v(records[i]);
        if (!v.Valid()) continue;
        if (v.Type() == MoxNameRecord::kType) {
            MoxNameRecord::Read(records[i], m_name);
            continue;
        }
        if (v.Type() != kRecordBodyBase || v.Version() < 1 || v.Version() > 5) continue;
        if (v.Size() < BodyBaseField::kMeshCount) {
            records.Release();
            return MOX_ERR_RECORD_READ;
        }
        const std::uint32_t flags = v.U32At(BodyBaseField::kFlags);
        if (flags & 1u) SetColor(v.RgbaAt(BodyBaseField::kColor));
        if (flags & 4u) SetMaterial(v.MatAt(BodyBaseField::kMaterial));
        m_display = v.U32At(BodyBaseField::kDisplay) != 0;
        if (v.Version() == 3 || v.Version() == 4) m_name = v.TextAt(BodyBaseField::kNameV3);
    }
    return records.Release();
}

MOX_STATUS Mox_Body::ReadFile(Mox_File* file, MoxSegmentHead* head) {
    if (!file || !head) return MOX_FAILURE;
    const MOX_STATUS st = ReadBodyRecords(file, head);
    if (st != MOX_SUCCESS) return st;

    Mox_Mesh_Com* lastMesh = nullptr;
    for (;;) {
        MoxSegmentHead next;
        if (file->ReadSegmentHeadData(next) != MOX_SUCCESS) return MOX_ERR_SEGMENT_HEAD;
        switch (next.kind) {
            case MoxSegEndBody:
                return MOX_SUCCESS;
            case MoxSegMesh: {
                Mox_Mesh_Com* mesh = new (std::nothrow) Mox_Mesh_Com(m_protoType);
                if (!mesh) return MOX_ERR_NO_MEMORY;
                if (mesh->ReadFile(file, &next) != MOX_SUCCESS) {
                    delete mesh;
                    return MOX_ERR_SEGMENT_HEAD;
                }
                m_meshes.push_back(mesh);
                lastMesh = mesh;
                break;
            }
            case MoxSegUserData:
                if (lastMesh) {
                    if (lastMesh->ReadUserDatas(file, &next) != MOX_SUCCESS) return MOX_ERR_SEGMENT_HEAD;
                } else if (file->SkipSegmentData(next) != MOX_SUCCESS) {
                    return MOX_ERR_SEGMENT_HEAD;
                }
                break;
            case MoxSegBodySubLines:
                if (ReadSubLines(file, &next) != MOX_SUCCESS) return MOX_ERR_SEGMENT_HEAD;
                break;
            case MoxSegLineSet:
                if (ReadLineSets(file, &next) != MOX_SUCCESS) return MOX_ERR_SEGMENT_HEAD;
                break;
            case MoxSegBodySpacialPoints:
                ReadSpacialPoints(file, &next);
                break;
            default: {
                const MOX_STATUS skip = file->SkipSegmentData(next);
                if (skip == MOX_ERR_NO_MEMORY) return MOX_ERR_NO_MEMORY;
                if (skip != MOX_SUCCESS) return MOX_ERR_SEGMENT_HEAD;
                break;
            }
        }
    }
}

MOX_STATUS Mox_Body::ReadSubLines(Mox_File* file, MoxSegmentHead* head) {
    if (!file || !head) return MOX_FAILURE;
    MoxRecordList records;
    MOX_STATUS st = records.Read(file, *head);
    for (std::size_t i = 0; st == MOX_SUCCESS && i < records.Count(); ++i) {
        Mox_CurveEntity* curve = nullptr;
        st = Mox_CurveIO::ReadCurve(records[i], MoxCurveReadScope::Geometry, curve);
        if (curve) m_subLines.push_back(curve);
    }
    const MOX_STATUS finish = records.Release();
    if (st != MOX_SUCCESS) return st;
    if (finish != MOX_SUCCESS) return finish;
    ConvertSubLinesToLineSets(file);
    return MOX_SUCCESS;
}

namespace {

// The two ends of a curve for chaining sub lines into line sets; false when the curve has
// none (an empty polyline or NURBS curve).
bool CurveEnds(const Mox_CurveEntity* c, MOX_PNT32& start, MOX_PNT32& end) {
    switch (c->GetCurveType()) {
        case MoxCurvePolyLine: {
            const auto& pts = static_cast<const Mox_PolyLine*>(c)->GetPoints();
            if (pts.empty()) return false;
            start = pts.front();
            end = pts.back();
            return true;
        }
        case MoxCurveLine:
            start = static_cast<const Mox_Line*>(c)->GetStartPoint();
            end = static_cast<const Mox_Line*>(c)->GetEndPoint();
            return true;
        case MoxCurveEllipse:
            static_cast<const Mox_Ellipse*>(c)->GetCoordinatePnt(start, end);
            return true;
        case MoxCurveHyperbola:
            start = static_cast<const Mox_Hyperbola*>(c)->GetStartPoint();
            end = static_cast<const Mox_Hyperbola*>(c)->GetEndPoint();
            return true;
        case MoxCurveParabola:
            start = static_cast<const Mox_Parabola*>(c)->GetStartPoint();
            end = static_cast<const Mox_Parabola*>(c)->GetEndPoint();
            return true;
        case MoxCurveNurbs: {
            const auto pts = static_cast<const Mox_NurbsCurve*>(c)->GetPoints();
            if (pts.empty()) return false;
            start = pts.front();
            end = pts.back();
            return true;
        }
        default:
            return false;
    }
}

bool Joins(const MOX_PNT32& previousEnd, const MOX_PNT32& start, float tolerance) {
    return std::fabs(start.x - previousEnd.x) <= tolerance &&
           std::fabs(start.y - previousEnd.y) <= tolerance && std::fabs(start.z - previousEnd.z) <= tolerance;
}

}  // namespace

void Mox_Body::ConvertSubLinesToLineSets(Mox_File* file) {
    bool convert = false;
    float tolerance = 0.001f;
    if (!file || file->GetLineSetConvertFlag(convert, tolerance) != MOX_SUCCESS || !convert) return;
    Mox_LineSet* current = nullptr;
    bool havePrevious = false;
    MOX_PNT32 previousEnd{};
    for (Mox_CurveEntity* curve : m_subLines) {
        MOX_PNT32 start{}, end{};
        const bool hasEnds = curve && CurveEnds(curve, start, end);
        // A curve without ends starts a set of its own and breaks the chain.
        if (!current || !hasEnds || !havePrevious || !Joins(previousEnd, start, tolerance)) {
            current = new Mox_LineSet(m_protoType);
            AddLineSet(current);
            current->RegisterID(0);
            current->SetName(L"");
            current->SetDispStat(true);
        }
        havePrevious = hasEnds;
        previousEnd = end;
        current->AddLine(curve);
    }
    m_subLines.clear();
}

MOX_STATUS Mox_Body::ReadLineSets(Mox_File* file, MoxSegmentHead* head) {
    if (!file || !head) return MOX_FAILURE;
    Mox_LineSet* set = new (std::nothrow) Mox_LineSet(m_protoType);
    if (!set) return MOX_ERR_NO_MEMORY;
    const MOX_STATUS st = set->ReadFile(file, head);
    if (st != MOX_SUCCESS) {
        delete set;
        return st;
    }
    m_lineSets.push_back(set);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_Body::ReadSpacialPoints(Mox_File* file, MoxSegmentHead* head) {
    if (!file || !head) return MOX_FAILURE;
    MoxRecordList records;
    MOX_STATUS st = records.Read(file, *head);
    for (std::size_t i = 0; st == MOX_SUCCESS && i < records.Count(); ++i) {
        std::unique_ptr<Mox_SpacialPointEntity> point(new (std::nothrow) Mox_SpacialPointEntity(m_protoType));
        if (!point) {
            st = MOX_ERR_NO_MEMORY;
            break;
        }
        const MOX_STATUS taken = point->TakeRecord(records[i]);
        if (taken == MOX_SUCCESS)
            m_points.push_back(point.release());
        else if (taken < 0)
            st = taken;
    }
    const MOX_STATUS finish = records.Release();
    return st != MOX_SUCCESS ? st : finish;
}

namespace {

// A body is a node payload of node type 2, stored as segment kind 2 and closed by END 1002.
const bool kBodyPayloadRegistered = MoxNodePayloads::Register([] {
    auto handler = MoxNodePayloads::StoredHandler<Mox_Body>(MoxNodeTypeBody, MoxSegBody);
    handler.attach = &MoxNodePayloads::AttachAs<Mox_Body>;
    handler.getName = &MoxNodePayloads::NameOf<Mox_Body>;
    handler.changeName = &MoxNodePayloads::RenameAs<Mox_Body>;
    return handler;
}());

}  // namespace
