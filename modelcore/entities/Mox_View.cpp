#include "Mox_View.h"

#include <memory>
#include <new>

#include "Mox_Camera.h"
#include "Mox_EntityLog.h"
#include "Mox_File.h"
#include "Mox_InsAttribute.h"
#include "Mox_KAFLog.h"
#include "Mox_NameRecord.h"
#include "Mox_Node.h"
#include "Mox_NodeConnector.h"
#include "Mox_NodePayload.h"
#include "Mox_PlaneSurface.h"
#include "Mox_Platform.h"
#include "Mox_ProtoIDManager.h"
#include "Mox_ProtoType.h"
#include "Mox_Record.h"

namespace {

enum : std::uint32_t {
    kBaseRecord = 25,
    kCameraRecord = 26,
    kClipPlaneRecord = 27,
    kCameraMatrixRecord = 36,
};

// Payload offsets of the view base record as written (version 6).
namespace ViewBaseField {
constexpr std::size_t kActivated = 0, kClipping = 4, kUsage = 12, kTransparency = 16, kSizeV6 = 28;
}  // namespace ViewBaseField

// Payload offsets of the camera records without and with a matrix; both start with the ID
// and the origin.
namespace CameraField {
constexpr std::size_t kId = 0, kOrigin = 4, kTarget = 16, kUp = 28, kAngle = 40, kFocus = 44, kZoom = 48,
                      kProjection = 52, kSize = 56;
}  // namespace CameraField
namespace CameraMatrixField {
constexpr std::size_t kZoom = 16, kProjection = 20, kMatrix = 24, kSize = 88;
}  // namespace CameraMatrixField

// Where a version of record 25 keeps its fields, counted from the payload's start; 0 where
// a version does not store the field (no optional field lies at 0).
struct BaseLayout {
    std::size_t nameUnits, flags, usage, transparency, minSize;
};

const BaseLayout* BaseLayoutOf(std::uint32_t version) {
    static const BaseLayout layouts[] = {
        {64, 128, 0, 0, 132},     {64, 128, 0, 0, 132},      {64, 128, 136, 0, 140},
        {64, 128, 140, 144, 148}, {256, 512, 524, 528, 532}, {0, 0, 12, 16, 20},
    };
    if (version < 1 || version > 6) return nullptr;
    return &layouts[version - 1];
}

bool LogOn(Mox_File* file) {
    return MoxLogOn(file, &KAFLog::PMIAndView);
}

constexpr std::uint32_t kOwnerView = MoxEntityTypeView;
constexpr std::uint32_t kTargetPMI = MoxEntityTypePMI;

}  // namespace

namespace {

// A view is the payload of a node of type 5, stored as its view segment.
const bool kViewPayloadRegistered = MoxNodePayloads::Register([] {
    auto handler = MoxNodePayloads::StoredHandler<Mox_View>(MoxNodeTypeView, MoxSegView);
    handler.attach = &MoxNodePayloads::AttachAs<Mox_View>;
    handler.getName = &MoxNodePayloads::NameOf<Mox_View>;
    handler.changeName = &MoxNodePayloads::RenameAs<Mox_View>;
    return handler;
}());

}  // namespace

Mox_View::Mox_View(Mox_ProtoType* protoType) : Mox_Entity(protoType) {}

Mox_View::~Mox_View() {
    delete m_camera;
    for (Mox_NodeConnector* connector : m_connectors) delete connector;
    for (Mox_SurfaceEntity* plane : m_planes) delete plane;
    for (auto& entry : m_overrides) delete entry.second;
    if (Mox_Node* node = m_node) {
        m_node = nullptr;
        node->SetView(nullptr);
        delete node;
    }
    Mox_ProtoIDManager* ids = m_protoType ? m_protoType->GetProtoIDManager() : nullptr;
    Mox_View* registered = nullptr;
    if (ids && m_id != 0 && ids->GetViewByID(m_id, registered) == MOX_SUCCESS && registered == this)
        ids->DelViewByID(m_id);
}

MOX_STATUS Mox_View::RegisterID(std::uint32_t id) {
    Mox_ProtoIDManager* ids = m_protoType ? m_protoType->GetProtoIDManager() : nullptr;
    if (!ids) return MOX_FAILURE;
    std::uint32_t granted = id;
    if (ids->RegViewID(this, granted) != MOX_SUCCESS) return MOX_FAILURE;
    m_id = granted;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_View::SetNode(Mox_Node* node) {
    m_node = node;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_View::SetName(const std::wstring& name) {
    m_name = name;
    if (m_node) m_node->SetNodeName(name);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_View::ChangeName(const std::wstring& name) {
    m_name = name;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_View::SetUsageType(MoxViewUsageEnum usage) {
    m_usage = usage;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_View::SetActivated(bool activated) {
    m_activated = activated;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_View::SetTransparency(float transparency) {
    m_transparency = transparency;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_View::SetCamera(Mox_Camera* camera) {
    m_camera = camera;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_View::AddClippingPlan(Mox_SurfaceEntity* plane) {
    m_planes.push_back(plane);
    m_hasClipping = true;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_View::SetClippingPlan(Mox_SurfaceEntity* plane) {
    if (!plane) return MOX_SUCCESS;
    return AddClippingPlan(plane);
}

MOX_STATUS Mox_View::AddNodeConnector(Mox_NodeConnector* connector) {
    if (!connector) return MOX_FAILURE;
    m_connectors.push_back(connector);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_View::DelNodeConnector(std::uint32_t nodeID, std::uint32_t& targetType) {
    for (auto it = m_connectors.begin(); it != m_connectors.end(); ++it) {
        Mox_NodeConnector* connector = *it;
        if (!connector || connector->GetLinkNode() != nodeID) continue;
        MoxEntityTypeEnum owner = MoxEntityTypeNone, target = MoxEntityTypeNone;
        connector->GetEntityType(owner, target);
        if (static_cast<std::uint32_t>(owner) != kOwnerView ||
            static_cast<std::uint32_t>(target) != targetType)
            continue;
        m_connectors.erase(it);
        // Nobody else owns a removed connector.
        delete connector;
        return MOX_SUCCESS;
    }
    return MOX_FAILURE;
}

MOX_STATUS Mox_View::AddPMIConnector(std::uint32_t nodeID) {
    Mox_NodeConnector* connector = new (std::nothrow) Mox_NodeConnector(m_protoType);
    if (!connector) return MOX_FAILURE;
    connector->SetEntityType(MoxEntityTypeView, MoxEntityTypePMI);
    connector->SetLinkNode(nodeID);
    m_connectors.push_back(connector);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_View::DelPMIConnector(std::uint32_t nodeID) {
    std::uint32_t target = kTargetPMI;
    return DelNodeConnector(nodeID, target);
}

// ---- overrides ----

Mox_InsAttribute* Mox_View::Override(const std::wstring& path) {
    auto it = m_overrides.find(path);
    if (it != m_overrides.end()) return it->second;
    Mox_InsAttribute* attribute = new (std::nothrow) Mox_InsAttribute();
    if (attribute) m_overrides.emplace(path, attribute);
    return attribute;
}

const Mox_InsAttribute* Mox_View::FindOverride(const std::wstring& path) const {
    auto it = m_overrides.find(path);
    return it == m_overrides.end() ? nullptr : it->second;
}

MOX_STATUS Mox_View::AddInsColor(std::wstring path, const MOX_RGBA32& color) {
    Mox_InsAttribute* attribute = path.empty() ? nullptr : Override(path);
    return attribute ? attribute->SetColor(color) : MOX_FAILURE;
}

MOX_STATUS Mox_View::AddInsMaterial(std::wstring path, const MOX_MAT32& material) {
    Mox_InsAttribute* attribute = path.empty() ? nullptr : Override(path);
    return attribute ? attribute->SetMaterial(material) : MOX_FAILURE;
}

MOX_STATUS Mox_View::AddInsDisplayState(std::wstring path, MoxDisplayStateEnum state) {
    Mox_InsAttribute* attribute = path.empty() ? nullptr : Override(path);
    return attribute ? attribute->SetDisplayState(state) : MOX_FAILURE;
}

MOX_STATUS Mox_View::AddInsPlacement(std::wstring path, std::uint32_t placementID,
                                     const MOX_MTX32& placement) {
    Mox_InsAttribute* attribute = path.empty() ? nullptr : Override(path);
    return attribute ? attribute->SetPlacement(placementID, placement) : MOX_FAILURE;
}

MOX_STATUS Mox_View::GetInsColorByPlcPath(std::wstring path, MOX_RGBA32& color) const {
    const Mox_InsAttribute* attribute = FindOverride(path);
    if (!attribute) return MOX_FAILURE;
    color = attribute->GetColor();
    return MOX_SUCCESS;
}

MOX_STATUS Mox_View::GetInsMaterialByPlcPath(std::wstring path, MOX_MAT32& material) const {
    const Mox_InsAttribute* attribute = FindOverride(path);
    if (!attribute) return MOX_FAILURE;
    material = attribute->GetMaterial();
    return MOX_SUCCESS;
}

MOX_STATUS Mox_View::GetInsDisplayStateByPlcPath(std::wstring path, MoxDisplayStateEnum& state) const {
    const Mox_InsAttribute* attribute = FindOverride(path);
    if (!attribute) return MOX_FAILURE;
    state = attribute->GetDisplayState();
    return MOX_SUCCESS;
}

MOX_STATUS Mox_View::GetInsPlacementByPlcPath(std::wstring path, std::uint32_t& placementID,
                                              MOX_MTX32& placement) const {
    const Mox_InsAttribute* attribute = FindOverride(path);
    if (!attribute) return MOX_FAILURE;
    return attribute->GetPlacement(placementID, placement);
}

MOX_STATUS Mox_View::DeleteInsAttrByPlcPath(std::wstring path) {
    auto it = m_overrides.find(path);
    if (it == m_overrides.end()) return MOX_FAILURE;
    delete it->second;
    m_overrides.erase(it);
    return MOX_SUCCESS;
}

std::vector<std::wstring> Mox_View::GetAllInsAttrPlcPath() const {
    std::vector<std::wstring> paths;
    paths.reserve(m_overrides.size());
    for (const auto& entry : m_overrides) paths.push_back(entry.first);
    return paths;
}

MOX_STATUS Mox_View::WriteInsAttribute(const std::wstring& path, Mox_InsAttribute* attribute,
                                       Mox_File* file) {
    if (!attribute || !file) return MOX_FAILURE;
    return Mox_InsAttribute::WriteSegment(path, attribute, file) == MOX_SUCCESS ? MOX_SUCCESS : MOX_FAILURE;
}

MOX_STATUS Mox_View::ReadInsAttribute(Mox_File* file, MoxSegmentHead* head) {
    Mox_InsAttribute::Sink sink;
    sink.color = [this](const std::wstring& path, const MOX_RGBA32& color) {
        return AddInsColor(path, color);
    };
    sink.displayState = [this](const std::wstring& path, MoxDisplayStateEnum state) {
        return AddInsDisplayState(path, state);
    };
    sink.material = [this](const std::wstring& path, const MOX_MAT32& material) {
        return AddInsMaterial(path, material);
    };
    // Unlike a prototype, a view keeps placement overrides.
    sink.placement = [this](const std::wstring& path, std::uint32_t placementID, const MOX_MTX32& placement) {
        return AddInsPlacement(path, placementID, placement);
    };
    return Mox_InsAttribute::ReadSegment(file, head, sink);
}

// ---- writing ----

MOX_STATUS Mox_View::WriteFile(Mox_File* file) {
    if (!file) return MOX_FAILURE;
    const bool log = LogOn(file);
    if (log)
        MoxEntityLog::Line(file, "【View段】输出 名称：%s View ID：%u",
                           Mox_Platform::WStringToString(m_name).c_str(), m_id);

    MoxSegmentHead head;
    head.kind = MoxSegView;
    head.id = m_id;
    if (file->WriteSegmentHeadData(head) != MOX_SUCCESS) {
        if (log) MoxEntityLog::Line(file, "■ERROR：View段-头记录写入失败！");
        return MOX_FAILURE;
    }

    MoxRecordBuilder base(kBaseRecord, 6, ViewBaseField::kSizeV6);
    if (!base.Ok()) return MOX_FAILURE;
    base.U32At(ViewBaseField::kActivated, m_activated ? 1 : 0);
    base.U32At(ViewBaseField::kClipping, m_hasClipping ? 1 : 0);
    base.U32At(ViewBaseField::kUsage, m_usage);
    base.F32At(ViewBaseField::kTransparency, m_transparency);
    if (file->WriteSegmentRecordData(head, base.Record()) != MOX_SUCCESS) {
        if (log) MoxEntityLog::Line(file, "■ERROR：View Base记录写入失败！");
        return MOX_FAILURE;
    }

    if (MoxNameRecord::Write(head, file, m_name) != MOX_SUCCESS) return MOX_FAILURE;

    if (m_camera) {
        const bool withMatrix = m_camera->GetMatrixFlag();
        MoxRecordBuilder camera(withMatrix ? kCameraMatrixRecord : kCameraRecord, 1,
                                withMatrix ? CameraMatrixField::kSize : CameraField::kSize);
        if (!camera.Ok()) return MOX_FAILURE;
        camera.U32At(CameraField::kId, m_camera->GetID());
        camera.PntAt(CameraField::kOrigin, m_camera->GetOriginPoint());
        if (withMatrix) {
            camera.F32At(CameraMatrixField::kZoom, m_camera->GetZoomFactor());
            camera.U32At(CameraMatrixField::kProjection, m_camera->GetProjectType());
            const MOX_MTX32 matrix = m_camera->GetMatrix();
            camera.FloatsAt(CameraMatrixField::kMatrix, matrix.m, 16);
        } else {
            camera.DirAt(CameraField::kTarget, m_camera->GetTargetVector());
            camera.DirAt(CameraField::kUp, m_camera->GetUpVector());
            camera.F32At(CameraField::kAngle, m_camera->GetAngle());
            camera.F32At(CameraField::kFocus, m_camera->GetFocus());
            camera.F32At(CameraField::kZoom, m_camera->GetZoomFactor());
            camera.U32At(CameraField::kProjection, m_camera->GetProjectType());
        }
        if (file->WriteSegmentRecordData(head, camera.Record()) != MOX_SUCCESS) {
            if (log) MoxEntityLog::Line(file, "■ERROR：Camera记录写入失败！");
            return MOX_FAILURE;
        }
    }

    for (const Mox_SurfaceEntity* surface : m_planes) {
        if (!surface || surface->GetType() != MoxSurfacePlane) continue;
        const Mox_PlaneSurface* plane = dynamic_cast<const Mox_PlaneSurface*>(surface);
        if (!plane) continue;
        if (plane->WriteClipPlane(&head, file) != MOX_SUCCESS) {
            if (log) MoxEntityLog::Line(file, "■ERROR：Clip Plane记录写入失败！");
            return MOX_FAILURE;
        }
    }

    if (file->WriteSegmentFinishData(head) != MOX_SUCCESS) {
        if (log) MoxEntityLog::Line(file, "■ERROR：View段Finish时记录写入失败！");
        return MOX_FAILURE;
    }

    for (Mox_NodeConnector* connector : m_connectors)
        if (connector) connector->WriteFile(file);
    for (auto& entry : m_overrides)
        if (WriteInsAttribute(entry.first, entry.second, file) != MOX_SUCCESS) return MOX_FAILURE;

    MoxSegmentHead end;
    end.kind = MoxSegEndView;
    end.id = m_id;
    if (file->WriteSegmentHeadData(end) != MOX_SUCCESS) {
        if (log) MoxEntityLog::Line(file, "■ERROR：View-END段写入失败！");
        return MOX_FAILURE;
    }
    return MOX_SUCCESS;
}

// ---- reading ----

MOX_STATUS Mox_View::ReadBaseRecord(const MoxControl* record) {
    MoxPayloadReader rec(record);
    const BaseLayout* layout = BaseLayoutOf(rec.Version());
    if (!layout) return MOX_SUCCESS;
    if (!rec.Has(0, layout->minSize)) return MOX_ERR_RECORD_READ;
    if (layout->nameUnits) m_name = Mox_Platform::ReadUtf16Field(rec.Payload(), layout->nameUnits);
    // Bit 0 of the flags word is the activated flag that the writer stores; it is read
    // back both ways, so that a deactivated view stays deactivated.
    m_activated = (rec.U32At(layout->flags) & 1) != 0;
    if (layout->usage) m_usage = static_cast<MoxViewUsageEnum>(rec.U32At(layout->usage));
    if (layout->transparency) m_transparency = rec.F32At(layout->transparency);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_View::ReadCamera(const MoxControl* record) {
    MoxPayloadReader rec(record);
    if (rec.Version() != 1) return MOX_SUCCESS;
    const bool withMatrix = rec.Type() == kCameraMatrixRecord;
    if (!rec.Has(0, withMatrix ? CameraMatrixField::kSize : CameraField::kSize)) return MOX_ERR_RECORD_READ;
    Mox_Camera* camera = new (std::nothrow) Mox_Camera(m_protoType);
    if (!camera) return MOX_ERR_NO_MEMORY;
    camera->SetID(rec.U32At(CameraField::kId));
    camera->SetOriginPoint(rec.PntAt(CameraField::kOrigin));
    if (withMatrix) {
        camera->SetZoomFactor(rec.F32At(CameraMatrixField::kZoom));
        camera->SetProjectType(rec.U32At(CameraMatrixField::kProjection));
        double matrix[4][4];
        for (int i = 0; i < 16; ++i) matrix[i / 4][i % 4] = rec.F32At(CameraMatrixField::kMatrix + 4 * i);
        camera->SetMatrix(matrix);
    } else {
        camera->SetTargetVector(rec.DirAt(CameraField::kTarget));
        camera->SetUpVector(rec.DirAt(CameraField::kUp));
        camera->SetAngle(rec.F32At(CameraField::kAngle));
        camera->SetFocus(rec.F32At(CameraField::kFocus));
        camera->SetZoomFactor(rec.F32At(CameraField::kZoom));
        camera->SetProjectType(rec.U32At(CameraField::kProjection));
    }
    // A second camera record replaces one this reader made itself.
    delete m_camera;
    m_camera = camera;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_View::ReadViewRecords(Mox_File* file, MoxSegmentHead* head) {
    MoxRecordList records;
    MOX_STATUS status = records.Read(file, *head);
    if (status != MOX_SUCCESS) return status;
    MOX_STATUS result = MOX_SUCCESS;
    for (std::size_t i = 0; i < records.Count() && result == MOX_SUCCESS; ++i) {
        const MoxControl* record = records[i];
        MoxPayloadReader rec(record);
        if (!rec.Valid()) continue;
        switch (rec.Type()) {
            case kBaseRecord:
                result = ReadBaseRecord(record);
                break;
            case MoxNameRecord::kType:
                MoxNameRecord::Read(record, m_name);
                break;
            case kCameraRecord:
            case kCameraMatrixRecord:
                result = ReadCamera(record);
                break;
            case kClipPlaneRecord: {
                Mox_PlaneSurface* plane = nullptr;
                result = Mox_PlaneSurface::ReadClipPlane(record, plane);
                if (plane) AddClippingPlan(plane);
                break;
            }
            default:
                break;
        }
    }
    status = records.Release();
    if (result != MOX_SUCCESS) return result;
    return status == MOX_SUCCESS ? MOX_SUCCESS : MOX_ERR_SEGMENT_HEAD;
}

MOX_STATUS Mox_View::ReadFile(Mox_File* file, MoxSegmentHead* head) {
    if (!file || !head) return MOX_FAILURE;
    RegisterID(head->id);  // an ID already taken leaves the view with ID 0

    MOX_STATUS status = ReadViewRecords(file, head);
    if (status != MOX_SUCCESS) return status;

    for (;;) {
        MoxSegmentHead next;
        if (file->ReadSegmentHeadData(next) != MOX_SUCCESS) return MOX_ERR_SEGMENT_HEAD;
        switch (next.kind) {
            case MoxSegEndView:
                return MOX_SUCCESS;
            case MoxSegNodeConnector: {
                std::unique_ptr<Mox_NodeConnector> connector(new (std::nothrow)
                                                                 Mox_NodeConnector(m_protoType));
                if (!connector) return MOX_ERR_NO_MEMORY;
                status = connector->ReadFile(file, &next);
                if (status != MOX_SUCCESS) return status;
                AddNodeConnector(connector.release());
                break;
            }
            case MoxSegInsAttributes:
                status = ReadInsAttribute(file, &next);
                if (status != MOX_SUCCESS) return status;
                break;
            default:
                status = file->SkipSegmentData(next);
                if (status == MOX_ERR_NO_MEMORY) return status;
                if (status != MOX_SUCCESS) return MOX_ERR_SEGMENT_HEAD;
                break;
        }
    }
}
