#include "Mox_GeometryAttribute.h"

#include <memory>

#include "Mox_Ellipse.h"
#include "Mox_EntityLog.h"
#include "Mox_File.h"
#include "Mox_KAFLog.h"
#include "Mox_Line.h"
#include "Mox_Record.h"

Mox_GeometryAttribute::~Mox_GeometryAttribute() = default;

Mox_Line* Mox_LineAttribute::ConvertToLine() const {
    Mox_Line* line = new (std::nothrow) Mox_Line();
    if (!line) return nullptr;
    line->SetStartPoint(m_start);
    line->SetEndPoint(m_end);
    return line;
}

Mox_Ellipse* Mox_EllipseAttribute::ConvertToEllipse() const {
    Mox_Ellipse* e = new (std::nothrow) Mox_Ellipse();
    if (!e) return nullptr;
    e->SetCenterPoint(m_center);
    e->SetRadius(m_majorRadius, m_minorRadius);
    e->SetCoordiantePnt(m_start, m_end);
    return e;
}

namespace {

// Payload offsets of the attribute records: kind and ID, then the fields of the layout.
namespace GeoAttrField {
namespace Common {
constexpr std::size_t kKind = 0, kId = 4;
}  // namespace Common
namespace Plane {
constexpr std::size_t kNormal = 8, kOrigin = 20;
}  // namespace Plane
namespace Revolution {
constexpr std::size_t kRadius = 12, kAxis = 20, kAxisOrigin = 32;
}  // namespace Revolution
namespace Torus {
constexpr std::size_t kMajorRadius = 44, kMinorRadius = 48;
}  // namespace Torus
namespace Line {
constexpr std::size_t kStart = 8, kEnd = 20, kCenter = 32, kLength = 44, kDirection = 48;
}  // namespace Line
namespace Ellipse {
constexpr std::size_t kStart = 8, kEnd = 20, kCenter = 32, kMajorRadius = 44, kMinorRadius = 48, kXDir = 52,
                      kYDir = 64, kZDir = 76;
}  // namespace Ellipse
}  // namespace GeoAttrField

struct KindRecord {
    MoxGeoAttrTypeEnum kind;
    std::uint32_t type;
    std::uint32_t payload;
    const char* errorLine;
};

const KindRecord kRecords[] = {
    {MoxGeoAttrPlane, Mox_GeometryAttribute::RecordPlane, 32, "■ERROR：PLANEFACE ATTRIBUTE记录写入失败！"},
    {MoxGeoAttrCylinder, Mox_GeometryAttribute::RecordCylinder, 44,
     "■ERROR：CYLINDERFACE ATTRIBUTE记录写入失败！"},
    {MoxGeoAttrCone, Mox_GeometryAttribute::RecordCone, 44, "■ERROR：CONICALFACE ATTRIBUTE记录写入失败！"},
    {MoxGeoAttrSphere, Mox_GeometryAttribute::RecordSphere, 44, "■ERROR：SPHEREFACE ATTRIBUTE记录写入失败！"},
    {MoxGeoAttrRevolution, Mox_GeometryAttribute::RecordRevolution, 44,
     "■ERROR：REVOLUTIONFACE ATTRIBUTE记录写入失败！"},
    {MoxGeoAttrTorus, Mox_GeometryAttribute::RecordTorus, 52, "■ERROR：TOROIDALFACE ATTRIBUTE记录写入失败！"},
    {MoxGeoAttrLine, Mox_GeometryAttribute::RecordLine, 60, "■ERROR：MeshEdge LINE ATTRIBUTE记录写入失败！"},
    {MoxGeoAttrEllipse, Mox_GeometryAttribute::RecordEllipse, 88,
     "■ERROR：MeshEdge ELLIPSE ATTRIBUTE记录写入失败！"},
};

const KindRecord* ByKind(std::uint32_t kind) {
    for (const KindRecord& k : kRecords)
        if (k.kind == kind) return &k;
    return nullptr;
}

void PutRevolution(MoxRecordBuilder& r, const Mox_RevolutionFaceAttribute& a) {
    // Bytes 20 to 23 stay zero so that the double starts on offset 24.
    r.F64At(GeoAttrField::Revolution::kRadius, a.GetRadius());
    r.DirAt(GeoAttrField::Revolution::kAxis, a.GetRevoAxis());
    r.PntAt(GeoAttrField::Revolution::kAxisOrigin, a.GetAxisOrigin());
}

void TakeRevolution(const MoxPayloadReader& v, Mox_RevolutionFaceAttribute& a) {
    a.SetRadius(v.F64At(GeoAttrField::Revolution::kRadius));
    a.SetRevoAxis(v.DirAt(GeoAttrField::Revolution::kAxis));
    a.SetAxisOrigin(v.PntAt(GeoAttrField::Revolution::kAxisOrigin));
}

}  // namespace

MOX_STATUS Mox_GeometryAttribute::WriteRecord(MoxSegmentHead* head, Mox_File* file,
                                              const Mox_GeometryAttribute* attr, bool forEdge) {
    if (!attr) return MOX_SUCCESS;
    if (!head || !file) return MOX_FAILURE;
    const std::uint32_t kind = attr->GetGeoAttrType();
    const bool edgeKind = kind == MoxGeoAttrLine || kind == MoxGeoAttrEllipse;
    const KindRecord* k = ByKind(kind);
    if (!k || edgeKind != forEdge) return MOX_SUCCESS;
    MoxRecordBuilder r(k->type, 1, k->payload);
    if (!r.Ok()) return MOX_FAILURE;
    r.U32At(GeoAttrField::Common::kKind, kind);
    r.U32At(GeoAttrField::Common::kId, attr->GetID());
    // The kind picks the layout; a read attribute whose stored kind belongs to another
    // class family has no fields for that layout and is not written.
    if (kind == MoxGeoAttrPlane) {
        auto* a = dynamic_cast<const Mox_PlaneFaceAttribute*>(attr);
        if (!a) return MOX_SUCCESS;
        r.DirAt(GeoAttrField::Plane::kNormal, a->GetNormal());
        r.PntAt(GeoAttrField::Plane::kOrigin, a->GetOrigin());
    } else if (kind == MoxGeoAttrLine) {
        auto* a = dynamic_cast<const Mox_LineAttribute*>(attr);
        if (!a) return MOX_SUCCESS;
        r.PntAt(GeoAttrField::Line::kStart, a->GetStartPoint());
        r.PntAt(GeoAttrField::Line::kEnd, a->GetEndPoint());
        r.PntAt(GeoAttrField::Line::kCenter, a->GetCenterPoint());
        r.F32At(GeoAttrField::Line::kLength, a->GetLength());
        r.DirAt(GeoAttrField::Line::kDirection, a->GetDirection());
    } else if (kind == MoxGeoAttrEllipse) {
        auto* a = dynamic_cast<const Mox_EllipseAttribute*>(attr);
        if (!a) return MOX_SUCCESS;
        MOX_DIR32 x, y, z;
        a->GetXYZDir(x, y, z);
        r.PntAt(GeoAttrField::Ellipse::kStart, a->GetStartPoint());
        r.PntAt(GeoAttrField::Ellipse::kEnd, a->GetEndPoint());
        r.PntAt(GeoAttrField::Ellipse::kCenter, a->GetCenterPoint());
        r.F32At(GeoAttrField::Ellipse::kMajorRadius, a->GetMajorRadius());
        r.F32At(GeoAttrField::Ellipse::kMinorRadius, a->GetMinorRadius());
        r.DirAt(GeoAttrField::Ellipse::kXDir, x);
        r.DirAt(GeoAttrField::Ellipse::kYDir, y);
        r.DirAt(GeoAttrField::Ellipse::kZDir, z);
    } else {
        auto* a = dynamic_cast<const Mox_RevolutionFaceAttribute*>(attr);
        if (!a) return MOX_SUCCESS;
        PutRevolution(r, *a);
        if (kind == MoxGeoAttrTorus) {
            auto* t = dynamic_cast<const Mox_ToroidalFaceAttribute*>(attr);
            r.F32At(GeoAttrField::Torus::kMajorRadius, t ? t->GetMajorRadius() : 0.0f);
            r.F32At(GeoAttrField::Torus::kMinorRadius, t ? t->GetMinorRadius() : 0.0f);
        }
    }
    if (file->WriteSegmentRecordData(*head, r.Record()) < 0) {
        if (MoxLogOn(file, &KAFLog::Mesh)) MoxEntityLog::Line(file, "%s", k->errorLine);
        return MOX_FAILURE;
    }
    return MOX_SUCCESS;
}

MOX_STATUS Mox_GeometryAttribute::ReadRecord(const MoxControl* record, Mox_GeometryAttribute*& attr) {
    attr = nullptr;
    MoxPayloadReader v(record);
    if (!v.Valid() || v.Version() != 1) return MOX_SUCCESS;
    const std::uint32_t type = v.Type();
    if (!IsFaceRecord(type) && !IsEdgeRecord(type)) return MOX_SUCCESS;
    // Record 60 is laid out as 59.
    const std::uint32_t layout = type == RecordEllipseAlt ? RecordEllipse : type;
    std::uint32_t payload = 0;
    for (const KindRecord& k : kRecords)
        if (k.type == layout) payload = k.payload;
    if (payload == 0) return MOX_SUCCESS;  // 57 is no attribute record
    if (v.Size() < payload) return MOX_ERR_RECORD_READ;

    std::unique_ptr<Mox_GeometryAttribute> out;
    switch (layout) {
        case RecordPlane: {
            auto a = std::make_unique<Mox_PlaneFaceAttribute>();
            a->SetNormal(v.DirAt(GeoAttrField::Plane::kNormal));
            a->SetOrigin(v.PntAt(GeoAttrField::Plane::kOrigin));
            out = std::move(a);
            break;
        }
        case RecordCylinder:
        case RecordCone:
        case RecordSphere:
        case RecordRevolution: {
            std::unique_ptr<Mox_RevolutionFaceAttribute> a;
            if (layout == RecordCylinder)
                a = std::make_unique<Mox_CylinderFaceAttribute>();
            else if (layout == RecordCone)
                a = std::make_unique<Mox_ConicalFaceAttribute>();
            else if (layout == RecordSphere)
                a = std::make_unique<Mox_SphereFaceAttribute>();
            else
                a = std::make_unique<Mox_RevolutionFaceAttribute>();
            TakeRevolution(v, *a);
            out = std::move(a);
            break;
        }
        case RecordTorus: {
            auto a = std::make_unique<Mox_ToroidalFaceAttribute>();
            TakeRevolution(v, *a);
            a->SetMajorRaius(v.F32At(GeoAttrField::Torus::kMajorRadius));
            a->SetMinorRadius(v.F32At(GeoAttrField::Torus::kMinorRadius));
            out = std::move(a);
            break;
        }
        case RecordLine: {
            auto a = std::make_unique<Mox_LineAttribute>();
            a->SetStartPoint(v.PntAt(GeoAttrField::Line::kStart));
            a->SetEndPoint(v.PntAt(GeoAttrField::Line::kEnd));
            a->SetCenterPoint(v.PntAt(GeoAttrField::Line::kCenter));
            a->SetLength(v.F32At(GeoAttrField::Line::kLength));
            a->SetDirection(v.DirAt(GeoAttrField::Line::kDirection));
            out = std::move(a);
            break;
        }
        default: {
            auto a = std::make_unique<Mox_EllipseAttribute>();
            a->SetStartPoint(v.PntAt(GeoAttrField::Ellipse::kStart));
            a->SetEndPoint(v.PntAt(GeoAttrField::Ellipse::kEnd));
            a->SetCenterPoint(v.PntAt(GeoAttrField::Ellipse::kCenter));
            a->SetMajorRadius(v.F32At(GeoAttrField::Ellipse::kMajorRadius));
            a->SetMinorRadius(v.F32At(GeoAttrField::Ellipse::kMinorRadius));
            a->SetXYZDir(v.DirAt(GeoAttrField::Ellipse::kXDir), v.DirAt(GeoAttrField::Ellipse::kYDir),
                         v.DirAt(GeoAttrField::Ellipse::kZDir));
            out = std::move(a);
            break;
        }
    }
    // The stored kind word wins over the class, as the readers of other deliverables expect.
    out->SetGeoAttrType(static_cast<MoxGeoAttrTypeEnum>(v.U32At(GeoAttrField::Common::kKind)));
    out->SetID(v.U32At(GeoAttrField::Common::kId));
    attr = out.release();
    return MOX_SUCCESS;
}
