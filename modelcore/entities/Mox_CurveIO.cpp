#include "Mox_CurveIO.h"

#include <cmath>
#include <memory>

#include "Mox_CurveWrite.h"
#include "Mox_Ellipse.h"
#include "Mox_EntityLog.h"
#include "Mox_File.h"
#include "Mox_Hyperbola.h"
#include "Mox_Line.h"
#include "Mox_NurbsCurve.h"
#include "Mox_Parabola.h"
#include "Mox_PolyLine.h"
#include "Mox_ProtoIDManager.h"
#include "Mox_ProtoType.h"

using MoxRecord::View;

MOX_STATUS Mox_CurveEntity::RegisterID(std::uint32_t id) {
    if (!m_protoType || !m_protoType->GetProtoIDManager()) return MOX_FAILURE;
    std::uint32_t settled = id;
    if (m_protoType->GetProtoIDManager()->RegCurveID(this, settled) != MOX_SUCCESS) return MOX_FAILURE;
    m_id = settled;
    return MOX_SUCCESS;
}

namespace MoxCurveWrite {

void Prefix(MoxRecord::Builder& r, const Mox_CurveEntity& curve) {
    r.U32(12, curve.GetID());
    r.Rgba(16, curve.GetColor());
    r.U32(32, curve.GetCurveType());
    r.U32(36, curve.GetUsageType());
    r.U32(40, curve.GetCurveDispStat() ? 1u : 0u);
    r.U32(44, curve.GetCurveDispType());
}

MOX_STATUS Append(MoxSegmentHead* head, Mox_File* file, MoxRecord::Builder& r, const char* errorLine) {
    if (file->WriteSegmentRecordData(*head, r.Record()) < 0) {
        if (MoxEntityLog::On(file, MoxEntityLog::PMIAndView)) MoxEntityLog::Line(file, "%s", errorLine);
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
void TakeIdAndColor(const View& v, Mox_CurveEntity& c) {
    c.SetID(v.U32(12));
    c.SetColor(v.Rgba(16));
}

// The newest prefix: usage, and display state and type outside PMI segments.
void TakeNewestPrefix(const View& v, Mox_CurveEntity& c, MoxCurveReadScope scope) {
    TakeIdAndColor(v, c);
    c.SetUsageType(v.U32(36));
    if (scope != MoxCurveReadScope::PMI) {
        c.SetCurveDispStat(v.U32(40) != 0);
        c.SetCurveDispType(static_cast<MoxCurveDispTypeEnum>(v.U32(44)));
    }
}

std::vector<MOX_PNT32> TakePoints(const View& v, std::size_t at, std::uint32_t n) {
    std::vector<MOX_PNT32> points(n);
    v.Words(at, points.data(), 3 * std::size_t(n));
    return points;
}

// Status of one reader step: the record is skipped, corrupt, or gave a curve.
constexpr MOX_STATUS kSkip = 1;

MOX_STATUS ReadLine(const View& v, MoxCurveReadScope scope, std::unique_ptr<Mox_CurveEntity>& out) {
    const std::uint32_t ver = v.Version();
    if (scope == MoxCurveReadScope::Geometry ? ver != 3 : (ver < 1 || ver > 3)) return kSkip;
    static const std::uint64_t sizes[] = {0, 60, 64, 72};
    if (v.Size() < sizes[ver]) return MOX_ERR_RECORD_READ;
    auto line = std::make_unique<Mox_Line>();
    switch (ver) {
        case 1:
            TakeIdAndColor(v, *line);
            line->SetStartPoint(v.Pnt(36));
            line->SetEndPoint(v.Pnt(48));
            break;
        case 2:
            TakeIdAndColor(v, *line);
            line->SetUsageType(v.U32(36));
            line->SetStartPoint(v.Pnt(40));
            line->SetEndPoint(v.Pnt(52));
            break;
        default:
            TakeNewestPrefix(v, *line, scope);
            line->SetStartPoint(v.Pnt(48));
            line->SetEndPoint(v.Pnt(60));
            break;
    }
    out = std::move(line);
    return MOX_SUCCESS;
}

MOX_STATUS ReadPolyline(const View& v, MoxCurveReadScope scope, std::unique_ptr<Mox_CurveEntity>& out) {
    const std::uint32_t ver = v.Version();
    if (scope == MoxCurveReadScope::Geometry ? ver != 3 : (ver < 1 || ver > 3)) return kSkip;
    // Offsets of the point count in versions 1, 2 and 3; the points follow it.
    static const std::size_t countAt[] = {0, 44, 48, 56};
    const std::size_t at = countAt[ver];
    if (!v.Has(at, 4)) return MOX_ERR_RECORD_READ;
    const std::uint32_t n = v.U32(at);
    if (!v.Has(at + 4, 12 * std::uint64_t(n))) return MOX_ERR_RECORD_READ;
    auto poly = std::make_unique<Mox_PolyLine>();
    if (ver == 3) {
        TakeNewestPrefix(v, *poly, scope);
    } else {
        TakeIdAndColor(v, *poly);
        if (ver == 2) poly->SetUsageType(v.U32(36));
    }
    // A read polyline keeps the domain 0 and 0 in every version.
    poly->SetPoints(TakePoints(v, at + 4, n));
    out = std::move(poly);
    return MOX_SUCCESS;
}

MOX_STATUS ReadEllipse(const View& v, MoxCurveReadScope scope, std::unique_ptr<Mox_CurveEntity>& out) {
    const std::uint32_t ver = v.Version();
    if (scope == MoxCurveReadScope::Geometry ? ver != 4 : (ver < 1 || ver > 4)) return kSkip;
    static const std::uint64_t sizes[] = {0, 132, 156, 160, 168};
    if (v.Size() < sizes[ver]) return MOX_ERR_RECORD_READ;
    auto e = std::make_unique<Mox_Ellipse>();
    // Offset of the domain minimum; versions 1 to 3 keep the frame right behind it.
    std::size_t at;
    if (ver == 4) {
        TakeNewestPrefix(v, *e, scope);
        at = 48;
    } else {
        TakeIdAndColor(v, *e);
        if (ver == 3) e->SetUsageType(v.U32(36));
        at = ver == 3 ? 40 : 36;
    }
    e->SetDomain(v.F32(at), v.F32(at + 4));
    e->SetCenterPoint(v.Pnt(at + 8));
    e->SetXYZDir(v.Dir(at + 20), v.Dir(at + 32), v.Dir(at + 44));
    at += 56;
    if (ver >= 2) {
        e->SetNormal(v.Dir(at));
        e->SetOriginDir(v.Dir(at + 12));
        at += 24;
    }
    e->SetRadius(v.F32(at), v.F32(at + 4));
    e->SetCoordiantePnt(v.Pnt(at + 8), v.Pnt(at + 20));
    e->SetParameter(v.F32(at + 32), v.F32(at + 36));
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
    View v(record);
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
                if (v.Size() < 76) {
                    st = MOX_ERR_RECORD_READ;
                    break;
                }
                const std::uint64_t m = v.U32(60), k = v.U32(64), p = v.U32(68), w = v.U32(72);
                if (!v.Has(76, 4 * (m + k + 3 * p + w))) {
                    st = MOX_ERR_RECORD_READ;
                    break;
                }
                auto n = std::make_unique<Mox_NurbsCurve>();
                TakeNewestPrefix(v, *n, scope);
                n->SetDomain(v.F32(48), v.F32(52));
                n->SetDegree(v.U32(56));
                std::size_t at = 76;
                n->m_knotMultiplicities.resize(m);
                bool whole = true;
                for (std::uint64_t i = 0; whole && i < m; ++i, at += 4)
                    whole = WholeU32(v.F32(at), n->m_knotMultiplicities[i]);
                if (!whole) {
                    st = MOX_ERR_RECORD_READ;
                    break;
                }
                n->m_knots.resize(k);
                v.Words(at, n->m_knots.data(), k);
                at += 4 * k;
                n->m_points = TakePoints(v, at, static_cast<std::uint32_t>(p));
                at += 12 * p;
                n->m_weights.resize(w);
                v.Words(at, n->m_weights.data(), w);
                out = std::move(n);
                st = MOX_SUCCESS;
                break;
            }
            case RecordHyperbola: {
                if (scope == MoxCurveReadScope::PMI || v.Version() != 1) break;
                if (v.Size() < 136) {
                    st = MOX_ERR_RECORD_READ;
                    break;
                }
                auto h = std::make_unique<Mox_Hyperbola>();
                TakeNewestPrefix(v, *h, scope);
                h->SetDomain(v.F32(48), v.F32(52));
                h->SetCenterPoint(v.Pnt(56));
                h->SetXYZDir(v.Dir(68), v.Dir(80), v.Dir(92));
                h->SetSemiAxis(v.F32(104));
                h->SetSemiImgAxis(v.F32(108));
                h->SetStartPoint(v.Pnt(112));
                h->SetEndPoint(v.Pnt(124));
                out = std::move(h);
                st = MOX_SUCCESS;
                break;
            }
            case RecordParabola: {
                if (scope == MoxCurveReadScope::PMI || v.Version() != 1) break;
                if (v.Size() < 132) {
                    st = MOX_ERR_RECORD_READ;
                    break;
                }
                auto p = std::make_unique<Mox_Parabola>();
                TakeNewestPrefix(v, *p, scope);
                p->SetDomain(v.F32(48), v.F32(52));
                p->SetStartPoint(v.Pnt(56));
                p->SetEndPoint(v.Pnt(68));
                p->SetCenterPoint(v.Pnt(80));
                p->SetXYZDir(v.Dir(92), v.Dir(104), v.Dir(116));
                p->SetFocalDistance(v.F32(128));
                out = std::move(p);
                st = MOX_SUCCESS;
                break;
            }
            default:
                break;
        }
    } catch (const std::bad_alloc&) {
        return MOX_FAILURE;
    }
    if (st == kSkip) return MOX_SUCCESS;
    if (st != MOX_SUCCESS) return st;
    curve = out.release();
    return MOX_SUCCESS;
}
