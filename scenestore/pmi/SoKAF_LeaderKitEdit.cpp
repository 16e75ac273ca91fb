// Edits of a leader kit's points and their way back into the model leaders.
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include "Mox_Leader.h"
#include "Mox_Line.h"
#include "Mox_PolyLine.h"
#include "pmi/LeaderKitPrivate.h"
#include "pmi/SoKAF_LeaderKit.h"

using namespace kafleader;

void kafleader::moveLeader(Mox_Leader* leader, Mox_CurveEntity* curve, const std::vector<SbVec3f>& points,
                           int sign, bool stub) {
    if (!leader || points.empty()) return;
    if (curve && curve->GetCurveType() == MoxCurvePolyLine) {
        std::vector<MOX_PNT32> moved;
        moved.reserve(points.size());
        for (const SbVec3f& p : points) moved.push_back(toPnt(p));
        static_cast<Mox_PolyLine*>(curve)->SetPoints(std::move(moved));
    } else if (curve && curve->GetCurveType() == MoxCurveLine) {
        static_cast<Mox_Line*>(curve)->SetStartPoint(toPnt(points.front()));
        static_cast<Mox_Line*>(curve)->SetEndPoint(toPnt(points.back()));
    }
    ModelTerminator term(leader);
    // Coincident first points give no direction: the stored one stays.
    if (points.size() >= 2) {
        SbVec3f d = points[1] - points[0];
        if (d.length() > 0) {
            d.normalize();
            term.dir = toDir(d * float(sign));
        }
    }
    leader->SetTerminator(term.type, term.along, term.across, toPnt(points.front()), term.dir);
    leader->SetStubDelta(stub);
}

bool SoKAF_LeaderKitP::redrawTerminator(const std::vector<SbVec3f>& polyline, std::size_t k, bool reversed,
                                        int& vertexAt, int& entryAt) {
    if (polyline.size() < 2) return false;
    SbVec3f direction = polyline[1] - polyline[0];
    if (!(direction.length() > 0)) return false;
    direction.normalize();
    if (reversed) direction.negate();
    SoFaceSet* set = faces();
    SoVertexProperty* vp = verticesOf(set);
    if (!vp) return false;
    const Terminator term = terminatorOf(k);
    Outline outline;
    buildOutline(direction, term.along, term.across, polyline[0], term.type, outline);
    // The counts follow the outline, so that a redraw of another size never garbles the faces.
    writeOutline(set, vp, outline, vertexAt, entryAt, true);
    return true;
}

namespace {

// Writes the polylines into the line set; false when one of them has no points (those after it
// are left as they were).
bool writeLines(SoLineSet* set, SoVertexProperty* vp, const std::vector<std::vector<SbVec3f>>& polylines) {
    std::size_t total = 0;
    for (const auto& line : polylines) total += line.size();
    set->numVertices.setNum(static_cast<int>(polylines.size()));
    vp->vertex.setNum(static_cast<int>(total));
    int at = 0;
    for (std::size_t k = 0; k < polylines.size(); ++k) {
        if (polylines[k].empty()) return false;
        set->numVertices.set1Value(static_cast<int>(k), static_cast<int32_t>(polylines[k].size()));
        for (const SbVec3f& p : polylines[k]) vp->vertex.set1Value(at++, p);
    }
    return true;
}

}  // namespace

void SoKAF_LeaderKit::setPoints(const std::vector<std::vector<SbVec3f>>& polylines) {
    if (polylines.empty()) return;
    SoLineSet* set = m_p->lines(false);
    SoVertexProperty* vp = verticesOf(set);
    if (!vp || !writeLines(set, vp, polylines)) return;
    int at = 0, entry = 0;
    m_p->redrawTerminator(polylines[0], 0, false, at, entry);
}

void SoKAF_LeaderKit::setPoints(const std::vector<std::vector<SbVec3f>>& polylines,
                                const std::vector<bool>& reversed, bool allLeaders) {
    if (polylines.empty()) return;
    SoLineSet* set = m_p->lines(false);
    SoVertexProperty* vp = verticesOf(set);
    if (!vp || !writeLines(set, vp, polylines)) return;
    if (!verticesOf(m_p->faces())) return;
    int at = 0, entry = 0;
    std::size_t from = 0;
    if (!allLeaders) {
        if (!m_p->redrawTerminator(polylines[0], 0, !reversed.empty() && reversed[0], at, entry)) return;
        from = 1;
    }
    if (reversed.size() != polylines.size()) return;
    for (std::size_t k = from; k < polylines.size(); ++k)
        if (!m_p->redrawTerminator(polylines[k], k, reversed[k], at, entry)) break;
}

void SoKAF_LeaderKit::serializeFromMOX_Lead(Mox_Leader* leader, bool writeBack) {
    if (!leader || !leader->GetCurve()) return;
    if (writeBack) m_p->attached = leader;
    Mox_CurveEntity* last = leader->GetCurve();
    if (last->GetCurveType() != MoxCurvePolyLine) return;
    SoLineSet* set = m_p->lines(false);
    SoVertexProperty* vp = verticesOf(set);
    if (!vp) return;

    if (writeBack) {
        if (vp->vertex.getNum() < 2) return;
        const SbVec3f* v = vp->vertex.getValues(0);
        std::vector<SbVec3f> points(v, v + vp->vertex.getNum());
        // The direction comes from the first polyline alone: a single-point first polyline
        // leaves the stored direction.
        const bool firstHasTwo =
            set->numVertices.getNum() == 0 || set->numVertices[0] < 0 || set->numVertices[0] >= 2;
        std::vector<SbVec3f> firstSegment(points.begin(), points.begin() + (firstHasTwo ? 2 : 1));
        kafleader::moveLeader(leader, nullptr, firstSegment, 1, getPart("stubline", FALSE) != nullptr);
        std::vector<MOX_PNT32> all;
        all.reserve(points.size());
        for (const SbVec3f& p : points) all.push_back(toPnt(p));
        static_cast<Mox_PolyLine*>(last)->SetPoints(std::move(all));
        return;
    }

    const ModelTerminator term(leader);
    const int type = term.zeroDirection() ? 0 : static_cast<int>(term.type);
    SoFaceSet* faceSet = m_p->faces();
    if (SoVertexProperty* faceVertices = verticesOf(faceSet)) {
        faceVertices->normal.setValue(SbVec3f(0, 0, -1));
        faceVertices->normalBinding = SoVertexProperty::OVERALL;
        Outline outline;
        m_p->buildOutline(toVec(term.dir), term.along, term.across, toVec(term.tip), type, outline);
        int at = 0, entry = 0;
        writeOutline(faceSet, faceVertices, outline, at, entry, true);
    }
    m_p->terminators.assign(1, SoKAF_LeaderKitP::Terminator{type, term.along, term.across});

    const std::vector<Mox_CurveEntity*> curves = leader->GetAllCurve();
    std::vector<MOX_PNT32> points;
    const bool hasLine = curvePoints(curves.front(), points);
    set->numVertices.setNum(hasLine ? 1 : 0);
    if (hasLine) set->numVertices.set1Value(0, static_cast<int32_t>(points.size()));
    vp->normal.setValue(SbVec3f(0, 0, -1));
    vp->normalBinding = SoVertexProperty::OVERALL;
    vp->vertex.setNum(static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i)
        vp->vertex.set1Value(static_cast<int>(i), toVec(points[i]));
    set->vertexProperty = vp;
}

void SoKAF_LeaderKitP::writeSetBack(std::vector<Mox_Leader*>& leaders) {
    SoLineSet* set = lines(false);
    if (!set || set->numVertices.getNum() < 1 || !verticesOf(set) || !verticesOf(faces())) return;
    const bool stub = kit->getPart("stubline", FALSE) != nullptr;
    const std::vector<std::vector<SbVec3f>> lines = polylines();
    // The polylines of the last build map onto the leaders they came from while the list is the
    // one of that build; otherwise polyline k belongs to leader k.
    const bool mapped = sources.size() == lines.size() && sourceLeaderCount == leaders.size();
    std::size_t k = 0;
    for (; k < lines.size(); ++k) {
        const std::size_t index = mapped ? static_cast<std::size_t>(sources[k].leader) : k;
        if (index >= leaders.size()) break;
        Mox_Leader* leader = leaders[index];
        if (!leader) continue;
        const std::vector<Mox_CurveEntity*> curves = leader->GetAllCurve();
        kafleader::moveLeader(leader, curves.empty() ? nullptr : curves.front(), lines[k],
                              mapped ? sources[k].sign : 1, stub);
    }
    // Polylines beyond the model's leaders become new leaders with a polyline each.
    for (; k < lines.size(); ++k) {
        if (lines[k].empty()) continue;
        auto* leader = new Mox_Leader;
        auto* curve = new Mox_PolyLine;
        std::vector<MOX_PNT32> points;
        for (const SbVec3f& p : lines[k]) points.push_back(toPnt(p));
        curve->SetPoints(std::move(points));
        leader->SetCurve(curve);
        leaders.push_back(leader);
    }
}
