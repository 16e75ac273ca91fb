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
    r.F64At(12, a.GetRadius());
    r.DirAt(20, a.GetRevoAxis());
    r.PntAt(32, a.GetAxisOrigin());
}

void TakeRevolution(const MoxPayloadReader& v, Mox_RevolutionFaceAttribute& a) {
    a.SetRadius(v.F64At(12));
    a.SetRevoAxis(v.DirAt(20));
    a.SetAxisOrigin(v.PntAt(32));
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
    r.U32At(0, kind);
    r.U32At(4, attr->GetID());
    // The kind picks the layout; a read attribute whose stored kind belongs to another
    // class family has no fields for that layout and is not written.
    if (kind == MoxGeoAttrPlane) {
        auto* a = dynamic_cast<const Mox_PlaneFaceAttribute*>(attr);
        if (!a) return MOX_SUCCESS;
        r.DirAt(8, a->GetNormal());
        r.PntAt(20, a->GetOrigin());
    } else if (kind == MoxGeoAttrLine) {
        auto* a = dynamic_cast<const Mox_LineAttribute*>(attr);
        if (!a) return MOX_SUCCESS;
        r.PntAt(8, a->GetStartPoint());
        r.PntAt(20, a->GetEndPoint());
        r.PntAt(32, a->GetCenterPoint());
        r.F32At(44, a->GetLength());
        r.DirAt(48, a->GetDirection());
    } else if (kind == MoxGeoAttrEllipse) {
        auto* a = dynamic_cast<const Mox_EllipseAttribute*>(attr);
        if (!a) return MOX_SUCCESS;
        MOX_DIR32 x, y, z;
        a->GetXYZDir(x, y, z);
        r.PntAt(8, a->GetStartPoint());
        r.PntAt(20, a->GetEndPoint());
        r.PntAt(32, a->GetCenterPoint());
        r.F32At(44, a->GetMajorRadius());
        r.F32At(48, a->GetMinorRadius());
        r.DirAt(52, x);
        r.DirAt(64, y);
        r.DirAt(76, z);
    } else {
        auto* a = dynamic_cast<const Mox_RevolutionFaceAttribute*>(attr);
        if (!a) return MOX_SUCCESS;
        PutRevolution(r, *a);
        if (kind == MoxGeoAttrTorus) {
            auto* t = dynamic_cast<const Mox_ToroidalFaceAttribute*>(attr);
            r.F32At(44, t ? t->GetMajorRadius() : 0.0f);
            r.F32At(48, t ? t->GetMinorRadius() : 0.0f);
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
            a->SetNormal(v.DirAt(8));
            a->SetOrigin(v.PntAt(20));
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
            a->SetMajorRaius(v.F32At(44));
            a->SetMinorRadius(v.F32At(48));
            out = std::move(a);
            break;
        }
        case RecordLine: {
            auto a = std::make_unique<Mox_LineAttribute>();
            a->SetStartPoint(v.PntAt(8));
            a->SetEndPoint(v.PntAt(20));
            a->SetCenterPoint(v.PntAt(32));
            a->SetLength(v.F32At(44));
            a->SetDirection(v.DirAt(48));
            out = std::move(a);
            break;
        }
        default: {
            auto a = std::make_unique<Mox_EllipseAttribute>();
            a->SetStartPoint(v.PntAt(8));
            a->SetEndPoint(v.PntAt(20));
            a->SetCenterPoint(v.PntAt(32));
            a->SetMajorRadius(v.F32At(44));
            a->SetMinorRadius(v.F32At(48));
            a->SetXYZDir(v.DirAt(52), v.DirAt(64), v.DirAt(76));
            out = std::move(a);
            break;
        }
    }
    // The stored kind word wins over the class, as the readers of other deliverables expect.
    out->SetGeoAttrType(static_cast<MoxGeoAttrTypeEnum>(v.U32At(0)));
    out->SetID(v.U32At(4));
    attr = out.release();
    return MOX_SUCCESS;
}
