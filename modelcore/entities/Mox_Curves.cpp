// Constructors, accessors and record writers of the six curve classes.
#include "Mox_CurveEntity.h"
#include "Mox_CurveIO.h"
#include "Mox_CurveWrite.h"
#include "Mox_Ellipse.h"
#include "Mox_Hyperbola.h"
#include "Mox_Line.h"
#include "Mox_NurbsCurve.h"
#include "Mox_Parabola.h"
#include "Mox_PolyLine.h"

Mox_CurveEntity::Mox_CurveEntity(Mox_ProtoType* proto, MoxCurveTypeEnum type) : m_curveType(type) {
    m_protoType = proto;
}

Mox_CurveEntity::~Mox_CurveEntity() = default;

Mox_Line::Mox_Line() : Mox_CurveEntity(nullptr, MoxCurveLine) {}
Mox_Line::Mox_Line(Mox_ProtoType* proto) : Mox_CurveEntity(proto, MoxCurveLine) {}
Mox_Line::~Mox_Line() = default;

Mox_PolyLine::Mox_PolyLine() : Mox_CurveEntity(nullptr, MoxCurvePolyLine) {}
Mox_PolyLine::Mox_PolyLine(Mox_ProtoType* proto) : Mox_CurveEntity(proto, MoxCurvePolyLine) {}
Mox_PolyLine::~Mox_PolyLine() = default;

Mox_Ellipse::Mox_Ellipse() : Mox_CurveEntity(nullptr, MoxCurveEllipse) {}
Mox_Ellipse::Mox_Ellipse(Mox_ProtoType* proto) : Mox_CurveEntity(proto, MoxCurveEllipse) {}
Mox_Ellipse::~Mox_Ellipse() = default;

Mox_NurbsCurve::Mox_NurbsCurve() : Mox_CurveEntity(nullptr, MoxCurveNurbs) {}
Mox_NurbsCurve::Mox_NurbsCurve(Mox_ProtoType* proto) : Mox_CurveEntity(proto, MoxCurveNurbs) {}
Mox_NurbsCurve::~Mox_NurbsCurve() = default;

Mox_Hyperbola::Mox_Hyperbola() : Mox_CurveEntity(nullptr, MoxCurveHyperbola) {}
Mox_Hyperbola::Mox_Hyperbola(Mox_ProtoType* proto) : Mox_CurveEntity(proto, MoxCurveHyperbola) {}
Mox_Hyperbola::~Mox_Hyperbola() = default;

Mox_Parabola::Mox_Parabola() : Mox_CurveEntity(nullptr, MoxCurveParabola) {}
Mox_Parabola::Mox_Parabola(Mox_ProtoType* proto) : Mox_CurveEntity(proto, MoxCurveParabola) {}
Mox_Parabola::~Mox_Parabola() = default;

namespace {
MOX_STATUS PutVertex(float* out, const MOX_PNT32& p) {
    if (!out) return MOX_FAILURE;
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
    return MOX_SUCCESS;
}
}  // namespace

MOX_STATUS Mox_PolyLine::WriteVertex(float* out, const MOX_PNT32& point) const {
    return PutVertex(out, point);
}
MOX_STATUS Mox_NurbsCurve::WriteVertex(float* out, const MOX_PNT32& point) const {
    return PutVertex(out, point);
}

using MoxCurveWrite::Append;
using MoxCurveWrite::Prefix;

MOX_STATUS Mox_Line::WriteLine(MoxSegmentHead* head, Mox_File* file) const {
    if (!head || !file) return MOX_FAILURE;
    MoxRecordBuilder r(Mox_CurveIO::RecordLine, 3, MoxCurveField::Line::kSize);
    if (!r.Ok()) return MOX_FAILURE;
    Prefix(r, *this);
    r.PntAt(MoxCurveField::Line::kStart, m_start);
    r.PntAt(MoxCurveField::Line::kEnd, m_end);
    return Append(head, file, r, "■ERROR：Line记录写入失败！");
}

MOX_STATUS Mox_PolyLine::WritePolyline(MoxSegmentHead* head, Mox_File* file) const {
    if (!head || !file) return MOX_FAILURE;
    const std::size_t n = m_points.size();
    if (n > (0xFFFFFFFFu - 48) / 12) return MOX_FAILURE;
    MoxRecordBuilder r(Mox_CurveIO::RecordPolyLine, 3, MoxCurveField::Poly::kPoints + 12 * n);
    if (!r.Ok()) return MOX_FAILURE;
    Prefix(r, *this);
    r.F32At(MoxCurveField::kDomainMin, m_domainMin);
    r.F32At(MoxCurveField::kDomainMax, m_domainMax);
    r.U32At(MoxCurveField::Poly::kCount, static_cast<std::uint32_t>(n));
    static_assert(sizeof(MOX_PNT32) == 12, "points are three packed floats");
    r.WordsAt(MoxCurveField::Poly::kPoints, m_points.data(), 3 * n);
    return Append(head, file, r, "■ERROR：PolyLine记录写入失败！");
}

MOX_STATUS Mox_Ellipse::WriteEllipse(MoxSegmentHead* head, Mox_File* file) const {
    if (!head || !file) return MOX_FAILURE;
    MoxRecordBuilder r(Mox_CurveIO::RecordEllipse, 4, MoxCurveField::Ellipse::kSize);
    if (!r.Ok()) return MOX_FAILURE;
    Prefix(r, *this);
    r.F32At(MoxCurveField::kDomainMin, m_domainMin);
    r.F32At(MoxCurveField::kDomainMax, m_domainMax);
    r.PntAt(MoxCurveField::Ellipse::kCenter, m_center);
    r.DirAt(MoxCurveField::Ellipse::kXDir, m_xDir);
    r.DirAt(MoxCurveField::Ellipse::kYDir, m_yDir);
    r.DirAt(MoxCurveField::Ellipse::kZDir, m_zDir);
    r.DirAt(MoxCurveField::Ellipse::kNormal, m_normal);
    r.DirAt(MoxCurveField::Ellipse::kOriginDir, m_originDir);
    r.F32At(MoxCurveField::Ellipse::kMajorRadius, m_majorRadius);
    r.F32At(MoxCurveField::Ellipse::kMinorRadius, m_minorRadius);
    r.PntAt(MoxCurveField::Ellipse::kStartPoint, m_startPoint);
    r.PntAt(MoxCurveField::Ellipse::kEndPoint, m_endPoint);
    r.F32At(MoxCurveField::Ellipse::kStartParam, m_startParam);
    r.F32At(MoxCurveField::Ellipse::kEndParam, m_endParam);
    return Append(head, file, r, " ■ERROR：Ellipse记录写入失败！");
}

MOX_STATUS Mox_NurbsCurve::WriteNurbsCurve(MoxSegmentHead* head, Mox_File* file) const {
    if (!head || !file) return MOX_FAILURE;
    const std::uint64_t m = m_knotMultiplicities.size(), k = m_knots.size(), p = m_points.size(),
                        w = m_weights.size();
    const std::uint64_t payload = MoxCurveField::Nurbs::kArrays + 4 * (m + k + 3 * p + w);
    if (payload > 0xFFFFFFFFu - kMoxRecordHeadSize) return MOX_ERR_RECORD_ALLOC;
    MoxRecordBuilder r(Mox_CurveIO::RecordNurbs, 1, static_cast<std::size_t>(payload));
    if (!r.Ok()) return MOX_ERR_RECORD_ALLOC;
    Prefix(r, *this);
    r.F32At(MoxCurveField::kDomainMin, m_domainMin);
    r.F32At(MoxCurveField::kDomainMax, m_domainMax);
    r.U32At(MoxCurveField::Nurbs::kDegree, m_degree);
    r.U32At(MoxCurveField::Nurbs::kMultiplicityCount, static_cast<std::uint32_t>(m));
    r.U32At(MoxCurveField::Nurbs::kKnotCount, static_cast<std::uint32_t>(k));
    r.U32At(MoxCurveField::Nurbs::kPointCount, static_cast<std::uint32_t>(p));
    r.U32At(MoxCurveField::Nurbs::kWeightCount, static_cast<std::uint32_t>(w));
    std::size_t at = MoxCurveField::Nurbs::kArrays;
    // Multiplicities are stored as floats holding the integer value.
    for (std::uint32_t v : m_knotMultiplicities) {
        r.F32At(at, static_cast<float>(v));
        at += 4;
    }
    r.WordsAt(at, m_knots.data(), k);
    at += 4 * k;
    r.WordsAt(at, m_points.data(), 3 * p);
    at += 12 * p;
    r.WordsAt(at, m_weights.data(), w);
    return Append(head, file, r, "■ERROR：Nurbs曲线记录写入失败！");
}

MOX_STATUS Mox_Hyperbola::WriteHyperbola(MoxSegmentHead* head, Mox_File* file) const {
    if (!head || !file) return MOX_FAILURE;
    MoxRecordBuilder r(Mox_CurveIO::RecordHyperbola, 1, MoxCurveField::Hyperbola::kSize);
    if (!r.Ok()) return MOX_FAILURE;
    Prefix(r, *this);
    r.F32At(MoxCurveField::kDomainMin, m_domainMin);
    r.F32At(MoxCurveField::kDomainMax, m_domainMax);
    r.PntAt(MoxCurveField::Hyperbola::kCenter, m_center);
    r.DirAt(MoxCurveField::Hyperbola::kXDir, m_xDir);
    r.DirAt(MoxCurveField::Hyperbola::kYDir, m_yDir);
    r.DirAt(MoxCurveField::Hyperbola::kZDir, m_zDir);
    r.F32At(MoxCurveField::Hyperbola::kSemiAxis, m_semiAxis);
    r.F32At(MoxCurveField::Hyperbola::kSemiImgAxis, m_semiImgAxis);
    r.PntAt(MoxCurveField::Hyperbola::kStart, m_start);
    r.PntAt(MoxCurveField::Hyperbola::kEnd, m_end);
    return Append(head, file, r, "■ERROR：双曲线数据记录写入失败！");
}

MOX_STATUS Mox_Parabola::WriteParabola(MoxSegmentHead* head, Mox_File* file) const {
    if (!head || !file) return MOX_FAILURE;
    MoxRecordBuilder r(Mox_CurveIO::RecordParabola, 1, MoxCurveField::Parabola::kSize);
    if (!r.Ok()) return MOX_FAILURE;
    Prefix(r, *this);
    r.F32At(MoxCurveField::kDomainMin, m_domainMin);
    r.F32At(MoxCurveField::kDomainMax, m_domainMax);
    r.PntAt(MoxCurveField::Parabola::kStart, m_start);
    r.PntAt(MoxCurveField::Parabola::kEnd, m_end);
    r.PntAt(MoxCurveField::Parabola::kCenter, m_center);
    r.DirAt(MoxCurveField::Parabola::kXDir, m_xDir);
    r.DirAt(MoxCurveField::Parabola::kYDir, m_yDir);
    r.DirAt(MoxCurveField::Parabola::kZDir, m_zDir);
    r.F32At(MoxCurveField::Parabola::kFocalDistance, m_focalDistance);
    return Append(head, file, r, "■ERROR：抛物线记录写入失败！");
}
