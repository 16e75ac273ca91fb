#include "Mox_CurveIO.h"

#include <cmath>
#include <memory>

#include "Mox_CurveWrite.h"
#include "Mox_Ellipse.h"
#include "Mox_EntityLog.h"
#include "Mox_File.h"
#include "Mox_Hyperbola.h"
#include "Mox_KAFLog.h"
#include "Mox_Line.h"
#include "Mox_NurbsCurve.h"
#include "Mox_Parabola.h"
#include "Mox_PolyLine.h"
#include "Mox_ProtoIDManager.h"
#include "Mox_ProtoType.h"

MOX_STATUS Mox_CurveEntity::RegisterID(std::uint32_t id) {
    if (!m_protoType || !m_protoType->GetProtoIDManager()) return MOX_FAILURE;
    std::uint32_t settled = id;
    if (m_protoType->GetProtoIDManager()->RegCurveID(this, settled) != MOX_SUCCESS) return MOX_FAILURE;
    m_id = settled;
    return MOX_SUCCESS;
}

namespace MoxCurveWrite {

void Prefix(MoxRecordBuilder& r, const Mox_CurveEntity& curve) {
    r.U32At(MoxCurveField::kId, curve.GetID());
    r.RgbaAt(MoxCurveField::kColor, curve.GetColor());
    r.U32At(MoxCurveField::kCurveType, curve.GetCurveType());
    r.U32At(MoxCurveField::kUsage, curve.GetUsageType());
    r.U32At(MoxCurveField::kDispStat, curve.GetCurveDispStat() ? 1u : 0u);
    r.U32At(MoxCurveField::kDispType, curve.GetCurveDispType());
}

MOX_STATUS Append(MoxSegmentHead* head, Mox_File* file, MoxRecordBuilder& r, const char* errorLine) {
    if (file->WriteSegmentRecordData(*head, r.Record()) < 0) {
        if (MoxLogOn(file, &KAFLog::PMIAndView)) MoxEntityLog::Line(file, "%s", errorLine);
        return MOX_FAILURE;
    }
    return MOX_SUCCESS;
}

}  // namespace MoxCurveWrite

bool Mox_CurveIO::IsCurveRecord(std::uint32_t recordType) {
    switch (recordType) {
        case RecordPolyLine:
        case RecordEllipse:
        case RecordLine:
        case RecordNurbs:
        case RecordHyperbola:
        case RecordParabola:
            return true;
        default:
            return false;
    }
}

MOX_STATUS Mox_CurveIO::WriteCurve(MoxSegmentHead* head, Mox_File* file, const Mox_CurveEntity* curve) {
    if (!curve) return MOX_SUCCESS;
    switch (curve->GetCurveType()) {
        case MoxCurvePolyLine:
            return static_cast<const Mox_PolyLine*>(curve)->WritePolyline(head, file);
        case MoxCurveEllipse:
            return static_cast<const Mox_Ellipse*>(curve)->WriteEllipse(head, file);
        case MoxCurveLine:
            return static_cast<const Mox_Line*>(curve)->WriteLine(head, file);
        case MoxCurveNurbs:
            return static_cast<const Mox_NurbsCurve*>(curve)->WriteNurbsCurve(head, file);
        case MoxCurveHyperbola:
            return static_cast<const Mox_Hyperbola*>(curve)->WriteHyperbola(head, file);
        case MoxCurveParabola:
            return static_cast<const Mox_Parabola*>(curve)->WriteParabola(head, file);
        default:
            return MOX_SUCCESS;
    }
}

namespace {

// Fields every accepted version carries: the ID and the colour.
void TakeIdAndColor(const MoxPayloadReader& v, Mox_CurveEntity& c) {
    c.SetID(v.U32At(MoxCurveField::kId));
    c.SetColor(v.RgbaAt(MoxCurveField::kColor));
}

// The newest prefix: usage, and display state and type outside PMI segments.
void TakeNewestPrefix(const MoxPayloadReader& v, Mox_CurveEntity& c, MoxCurveReadScope scope) {
    TakeIdAndColor(v, c);
    c.SetUsageType(v.U32At(MoxCurveField::kUsage));
    if (scope != MoxCurveReadScope::PMI) {
        c.SetCurveDispStat(v.U32At(MoxCurveField::kDispStat) != 0);
        c.SetCurveDispType(static_cast<MoxCurveDispTypeEnum>(v.U32At(MoxCurveField::kDispType)));
    }
}

std::vector<MOX_PNT32> TakePoints(const MoxPayloadReader& v, std::size_t at, std::uint32_t n) {
    std::vector<MOX_PNT32> points(n);
    v.WordsAt(at, points.data(), 3 * std::size_t(n));
    return points;
}

// Status of one reader step: the record is skipped, corrupt, or gave a curve.
constexpr MOX_STATUS kSkip = 1;

MOX_STATUS ReadLine(const MoxPayloadReader& v, MoxCurveReadScope scope,
                    std::unique_ptr<Mox_CurveEntity>& out) {
    const std::uint32_t ver = v.Version();
    if (scope == MoxCurveReadScope::Geometry ? ver != 3 : (ver < 1 || ver > 3)) return kSkip;
    static const std::uint64_t sizes[] = {0, 48, 52, 60};
    if (v.Size() < sizes[ver]) return MOX_ERR_RECORD_READ;
    auto line = std::make_unique<Mox_Line>();
    switch (ver) {
        case 1:
            TakeIdAndColor(v, *line);
            line->SetStartPoint(v.PntAt(MoxCurveField::LineV1::kStart));
            line->SetEndPoint(v.PntAt(MoxCurveField::LineV1::kEnd));
            break;
        case 2:
            TakeIdAndColor(v, *line);
            line->SetUsageType(v.U32At(MoxCurveField::kUsage));
            line->SetStartPoint(v.PntAt(MoxCurveField::LineV2::kStart));
            line->SetEndPoint(v.PntAt(MoxCurveField::LineV2::kEnd));
            break;
        default:
            TakeNewestPrefix(v, *line, scope);
            line->SetStartPoint(v.PntAt(MoxCurveField::Line::kStart));
            line->SetEndPoint(v.PntAt(MoxCurveField::Line::kEnd));
            break;
    }
    out = std::move(line);
    return MOX_SUCCESS;
}

MOX_STATUS ReadPolyline(const MoxPayloadReader& v, MoxCurveReadScope scope,
                        std::unique_ptr<Mox_CurveEntity>& out) {
    const std::uint32_t ver = v.Version();
    if (scope == MoxCurveReadScope::Geometry ? ver != 3 : (ver < 1 || ver > 3)) return kSkip;
    // Offsets of the point count in versions 1, 2 and 3; the points follow it.
    static const std::size_t countAt[] = {0, 32, 36, 44};
    const std::size_t at = countAt[ver];
    if (!v.Has(at, 4)) return MOX_ERR_RECORD_READ;
    const std::uint32_t n = v.U32At(at);
    if (!v.Has(at + 4, 12 * std::uint64_t(n))) return MOX_ERR_RECORD_READ;
    auto poly = std::make_unique<Mox_PolyLine>();
    if (ver == 3) {
        TakeNewestPrefix(v, *poly, scope);
    } else {
        TakeIdAndColor(v, *poly);
        if (ver == 2) poly->SetUsageType(v.U32At(MoxCurveField::kUsage));
    }
    // A read polyline keeps the domain 0 and 0 in every version.
    poly->SetPoints(TakePoints(v, at + 4, n));
    out = std::move(poly);
    return MOX_SUCCESS;
}

MOX_STATUS ReadEllipse(const MoxPayloadReader& v, MoxCurveReadScope scope,
                       std::unique_ptr<Mox_CurveEntity>& out) {
    const std::uint32_t ver = v.Version();
    if (scope == MoxCurveReadScope::Geometry ? ver != 4 : (ver < 1 || ver > 4)) return kSkip;
    static const std::uint64_t sizes[] = {0, 120, 144, 148, 156};
    if (v.Size() < sizes[ver]) return MOX_ERR_RECORD_READ;
    auto e = std::make_unique<Mox_Ellipse>();
    // Offset of the domain minimum; versions 1 to 3 keep the frame right behind it.
    std::size_t at;
    if (ver == 4) {
        TakeNewestPrefix(v, *e, scope);
        at = 36;
    } else {
        TakeIdAndColor(v, *e);
        if (ver == 3) e->SetUsageType(v.U32At(MoxCurveField::kUsage));
        at = ver == 3 ? 28 : 24;
    }
    e->SetDomain(v.F32At(at), v.F32At(at + 4));
    e->SetCenterPoint(v.PntAt(at + 8));
    e->SetXYZDir(v.DirAt(at + 20), v.DirAt(at + 32), v.DirAt(at + 44));
    at += 56;
    if (ver >= 2) {
        e->SetNormal(v.DirAt(at));
        e->SetOriginDir(v.DirAt(at + 12));
        at += 24;
    }
    e->SetRadius(v.F32At(at), v.F32At(at + 4));
    e->SetCoordiantePnt(v.PntAt(at + 8), v.PntAt(at + 20));
    e->SetParameter(v.F32At(at + 32), v.F32At(at + 36));
    out = std::move(e);
    return MOX_SUCCESS;
}

// Knot multiplicities are stored as floats: only a whole number an unsigned holds is one.
bool WholeU32(float value, std::uint32_t& out) {
    if (!(value >= 0.0f && value < 4294967296.0f) || value != std::trunc(value)) return false;
    out = static_cast<std::uint32_t>(value);
    return true;
}

}  // namespace

// NURBS lists are filled in place: the class lets this reader reach them.
MOX_STATUS Mox_CurveIO::ReadCurve(const MoxControl* record, MoxCurveReadScope scope,
                                  Mox_CurveEntity*& curve) {
    curve = nullptr;
    MoxPayloadReader v(record);
    if (!v.Valid()) return MOX_SUCCESS;
    std::unique_ptr<Mox_CurveEntity> out;
    MOX_STATUS st = kSkip;
    try {
        switch (v.Type()) {
            case RecordLine:
                st = ReadLine(v, scope, out);
                break;
            case RecordPolyLine:
                st = ReadPolyline(v, scope, out);
                break;
            case RecordEllipse:
                st = ReadEllipse(v, scope, out);
                break;
            case RecordNurbs: {
                if (scope == MoxCurveReadScope::PMI || v.Version() != 1) break;
                if (v.Size() < MoxCurveField::Nurbs::kArrays) {
                    st = MOX_ERR_RECORD_READ;
                    break;
                }
                const std::uint64_t m = v.U32At(MoxCurveField::Nurbs::kMultiplicityCount),
                                    k = v.U32At(MoxCurveField::Nurbs::kKnotCount),
                                    p = v.U32At(MoxCurveField::Nurbs::kPointCount),
                                    w = v.U32At(MoxCurveField::Nurbs::kWeightCount);
                if (!v.Has(MoxCurveField::Nurbs::kArrays, 4 * (m + k + 3 * p + w))) {
                    st = MOX_ERR_RECORD_READ;
                    break;
                }
                auto n = std::make_unique<Mox_NurbsCurve>();
                TakeNewestPrefix(v, *n, scope);
                n->SetDomain(v.F32At(MoxCurveField::kDomainMin), v.F32At(MoxCurveField::kDomainMax));
                n->SetDegree(v.U32At(MoxCurveField::Nurbs::kDegree));
                std::size_t at = MoxCurveField::Nurbs::kArrays;
                n->m_knotMultiplicities.resize(m);
                bool whole = true;
                for (std::uint64_t i = 0; whole && i < m; ++i, at += 4)
                    whole = WholeU32(v.F32At(at), n->m_knotMultiplicities[i]);
                if (!whole) {
                    st = MOX_ERR_RECORD_READ;
                    break;
                }
                n->m_knots.resize(k);
                v.WordsAt(at, n->m_knots.data(), k);
                at += 4 * k;
                n->m_points = TakePoints(v, at, static_cast<std::uint32_t>(p));
                at += 12 * p;
                n->m_weights.resize(w);
                v.WordsAt(at, n->m_weights.data(), w);
                out = std::move(n);
                st = MOX_SUCCESS;
                break;
            }
            case RecordHyperbola: {
                if (scope == MoxCurveReadScope::PMI || v.Version() != 1) break;
                if (v.Size() < MoxCurveField::Hyperbola::kSize) {
                    st = MOX_ERR_RECORD_READ;
                    break;
                }
                auto h = std::make_unique<Mox_Hyperbola>();
                TakeNewestPrefix(v, *h, scope);
                h->SetDomain(v.F32At(MoxCurveField::kDomainMin), v.F32At(MoxCurveField::kDomainMax));
                h->SetCenterPoint(v.PntAt(MoxCurveField::Hyperbola::kCenter));
                h->SetXYZDir(v.DirAt(MoxCurveField::Hyperbola::kXDir),
                             v.DirAt(MoxCurveField::Hyperbola::kYDir),
                             v.DirAt(MoxCurveField::Hyperbola::kZDir));
                h->SetSemiAxis(v.F32At(MoxCurveField::Hyperbola::kSemiAxis));
                h->SetSemiImgAxis(v.F32At(MoxCurveField::Hyperbola::kSemiImgAxis));
                h->SetStartPoint(v.PntAt(MoxCurveField::Hyperbola::kStart));
                h->SetEndPoint(v.PntAt(MoxCurveField::Hyperbola::kEnd));
                out = std::move(h);
                st = MOX_SUCCESS;
                break;
            }
            case RecordParabola: {
                if (scope == MoxCurveReadScope::PMI || v.Version() != 1) break;
                if (v.Size() < MoxCurveField::Parabola::kSize) {
                    st = MOX_ERR_RECORD_READ;
                    break;
                }
                auto p = std::make_unique<Mox_Parabola>();
                TakeNewestPrefix(v, *p, scope);
                p->SetDomain(v.F32At(MoxCurveField::kDomainMin), v.F32At(MoxCurveField::kDomainMax));
                p->SetStartPoint(v.PntAt(MoxCurveField::Parabola::kStart));
                p->SetEndPoint(v.PntAt(MoxCurveField::Parabola::kEnd));
                p->SetCenterPoint(v.PntAt(MoxCurveField::Parabola::kCenter));
                p->SetXYZDir(v.DirAt(MoxCurveField::Parabola::kXDir), v.DirAt(MoxCurveField::Parabola::kYDir),
                             v.DirAt(MoxCurveField::Parabola::kZDir));
                p->SetFocalDistance(v.F32At(MoxCurveField::Parabola::kFocalDistance));
                out = std::move(p);
                st = MOX_SUCCESS;
                break;
            }
            default:
                break;
        }
    } catch (const std::bad_alloc&) {
        return MOX_ERR_NO_MEMORY;
    }
    if (st == kSkip) return MOX_SUCCESS;
    if (st != MOX_SUCCESS) return st;
    curve = out.release();
    return MOX_SUCCESS;
}
