// The leader set of a dimension: every leader in one line set and one face set, the lines cut
// back where they run into the text box.
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include <cmath>

#include "CPMIUtilityLib.h"
#include "CTessCircle.h"
#include "Mox_Ellipse.h"
#include "Mox_Leader.h"
#include "Mox_PMI.h"
#include "Mox_PolyLine.h"
#include "core/KafProgramLog.h"
#include "pmi/LeaderKitPrivate.h"
#include "pmi/SoKAF_LeaderKit.h"

using namespace kafleader;

namespace {

// What the leaders of one set share: the arc angles of an angular dimension and the signs that
// turn the terminators of a two-leader dimension.
struct SetData {
    bool arcs = false;
    std::vector<double> startAngles, endAngles;
    std::vector<int> windings;
    double sweep = 0;
    bool signs = false;
    std::vector<int> sign;
    bool firstEndsInPolyline = false;

    explicit SetData(const std::vector<Mox_Leader*>& leaders) {
        const Mox_CurveEntity* last = leaders.front() ? leaders.front()->GetCurve() : nullptr;
        firstEndsInPolyline = last && last->GetCurveType() == MoxCurvePolyLine;
        if (last && last->GetCurveType() == MoxCurveEllipse)
            arcs = CTessCircle::GetCircleDrawData(leaders, startAngles, endAngles, sweep, windings) &&
                   startAngles.size() == leaders.size() && endAngles.size() == leaders.size() &&
                   windings.size() == leaders.size();
        signs = CPMIUtilityLib::GetEndSymbolDirection(leaders, sign) && sign.size() == leaders.size();
    }
    int signOf(std::size_t i) const { return (firstEndsInPolyline && signs) ? sign[i] : 1; }
};

// The leader's first curve is an ellipse whose first radius is 0.
bool zeroRadiusArc(const Mox_Leader* leader) {
    const std::vector<Mox_CurveEntity*> curves =
        leader ? leader->GetAllCurve() : std::vector<Mox_CurveEntity*>{};
    if (curves.empty() || !curves.front() || curves.front()->GetCurveType() != MoxCurveEllipse) return false;
    float major = 0, minor = 0;
    static_cast<const Mox_Ellipse*>(curves.front())->GetRadius(major, minor);
    return major == 0;
}

// Points that a leader line gets after its cut at the text box; NaN points are left out and,
// where the log asks for it, reported.
std::vector<MOX_PNT32> cutAtBox(const std::vector<MOX_PNT32>& points, const MOX_BOX32& box, bool cut,
                                int pmiID, bool report) {
    std::vector<MOX_PNT32> clipped;
    if (cut) CPMIUtilityLib::DivideLeader(2, {box}, points, clipped);
    const bool fromCut = !clipped.empty();
    const std::vector<MOX_PNT32>& source = fromCut ? clipped : points;
    std::vector<MOX_PNT32> out;
    out.reserve(source.size());
    for (const MOX_PNT32& p : source) {
        if (!hasNaN(p)) {
            out.push_back(p);
            continue;
        }
        if (report)
            kafLogMsg(1, fromCut ? L"Err:PMI(%d)Leader剪裁后的点出错" : L"Err:PMI(%d)Leader点出错", pmiID);
    }
    return out;
}

// The line of leader i of a set, as its first curve gives it; false when it has none. An arc leader
// whose angles are equal gives stop (the build then ends).
bool setLine(const Mox_Leader* leader, std::size_t i, const SetData& data, const MOX_BOX32& box, bool cut,
             int pmiID, bool build, std::vector<MOX_PNT32>& out, bool& stop) {
    const std::vector<Mox_CurveEntity*> curves = leader->GetAllCurve();
    const Mox_CurveEntity* curve = curves.empty() ? nullptr : curves.front();
    if (!curve) return false;
    switch (curve->GetCurveType()) {
        case MoxCurvePolyLine:
            out = cutAtBox(static_cast<const Mox_PolyLine*>(curve)->GetPoints(), box, cut, pmiID, build);
            break;
        case MoxCurveEllipse: {
            auto* arc = const_cast<Mox_Ellipse*>(static_cast<const Mox_Ellipse*>(curve));
            std::vector<MOX_PNT32> points;
            if (data.arcs) {
                if (build && data.startAngles[i] == data.endAngles[i]) {
                    stop = true;
                    return false;
                }
                CTessCircle::GetCircleDiscretization(arc, data.startAngles[i], data.endAngles[i], 0.0,
                                                     data.windings[i], points);
            } else {
                CTessCircle::GetCircleDiscretization(arc, 0, points);
            }
            out = cutAtBox(points, box, cut, pmiID, false);
            break;
        }
        case MoxCurveLine:
            curvePoints(curve, out);
            break;
        default:
            return false;
    }
    return !out.empty();
}

void appendLine(SoLineSet* set, SoVertexProperty* vp, const std::vector<MOX_PNT32>& points, int& vertexAt,
                int& entryAt) {
    set->numVertices.set1Value(entryAt++, static_cast<int32_t>(points.size()));
    for (const MOX_PNT32& p : points) vp->vertex.set1Value(vertexAt++, toVec(p));
}

}  // namespace

int SoKAF_LeaderKit::initData(const std::vector<Mox_Leader*>& leaders, const MOX_BOX32& textBox,
                              Mox_PMI* pmi) {
    if (leaders.empty()) return 0;
    if (leaders.front() && leaders.front()->GetCurve() &&
        leaders.front()->GetCurve()->GetCurveType() == MoxCurveEllipse && zeroRadiusArc(leaders.front()))
        return 0;
    const SetData data(leaders);
    const bool cut = !(pmi && pmi->IsParallelScreen());
    const int pmiID = pmi ? static_cast<int>(pmi->GetID()) : 0;

    auto* lineSet = new SoLineSet;
    lineSet->ref();
    lineSet->numVertices.setNum(0);
    SoVertexProperty* lineVertices = newPlaneVertices();
    lineSet->vertexProperty = lineVertices;
    auto* faceSet = new SoFaceSet;
    faceSet->ref();
    faceSet->numVertices.setNum(0);
    SoVertexProperty* faceVertices = newPlaneVertices();
    faceSet->vertexProperty = faceVertices;

    std::vector<SoKAF_LeaderKitP::Terminator> terminators;
    std::vector<SoKAF_LeaderKitP::LineSource> sources;
    int lineAt = 0, lineEntry = 0, faceAt = 0, faceEntry = 0;
    bool stop = false;
    for (std::size_t i = 0; i < leaders.size() && !stop; ++i) {
        const Mox_Leader* leader = leaders[i];
        if (!leader) continue;
        ModelTerminator term(leader);
        int type = static_cast<int>(term.type);
        if (term.zeroDirection()) {
            kafLogErr(L"%ls", kZeroDirection);
            type = 0;
            term.dir = MOX_DIR32{0, 0, 1};
        }
        const int sign = data.signOf(i);
        const SbVec3f direction = toVec(term.dir) * float(sign);
        Outline outline;
        m_p->buildOutline(direction, term.along, term.across, toVec(term.tip), type, outline);
        writeOutline(faceSet, faceVertices, outline, faceAt, faceEntry, true);

        std::vector<MOX_PNT32> points;
        bool hasLine = false;
        const std::vector<Mox_CurveEntity*> curves = leader->GetAllCurve();
        const Mox_CurveEntity* first = curves.empty() ? nullptr : curves.front();
        if (first && first->GetCurveType() == MoxCurvePolyLine && leader->IsStubDelta() &&
            static_cast<const Mox_PolyLine*>(first)->GetPoints().size() == 2) {
            points = static_cast<const Mox_PolyLine*>(first)->GetPoints();
            double a[3] = {points[1].x, points[1].y, points[1].z};
            double b[3] = {points[0].x, points[0].y, points[0].z};
            double axis[3] = {1, 0, 0};
            const int side = CTessCircle::SetBasLinDir(a, b, axis);
            if (m_p->ownerIs("KAF_DimensionKit")) m_p->setOwnerSide(side, true);
            CreateStubLine(toVec(points[0]), -15.0f);
            hasLine = true;
        } else {
            hasLine = setLine(leader, i, data, textBox, cut, pmiID, true, points, stop);
        }
        if (!hasLine) continue;
        appendLine(lineSet, lineVertices, points, lineAt, lineEntry);
        terminators.push_back({type, term.along, term.across});
        sources.push_back({static_cast<int>(i), sign});
    }

    int result = 0;
    if (!stop) {
        if (lineVertices->vertex.getNum() >= 2) {
            setPart("geomsPolyline", lineSet);
            result = 1;
        }
        if (faceVertices->vertex.getNum() >= 3) {
            setPart("terminator", faceSet);
            result = 1;
        }
        m_p->terminators = terminators;
        m_p->sources = sources;
        m_p->sourceLeaderCount = leaders.size();
    }
    lineSet->unref();
    faceSet->unref();
    return result;
}

void SoKAF_LeaderKit::serializeFromMOX_Lead(std::vector<Mox_Leader*>& leaders, const SbBox3f& textBox, int,
                                            bool writeBack, bool parallelToScreen) {
    if (writeBack) {
        m_p->writeSetBack(leaders);
        return;
    }
    if (leaders.empty()) return;
    SoLineSet* lineSet = m_p->lines(false);
    if (!lineSet) {
        lineSet = new SoLineSet;
        lineSet->vertexProperty = new SoVertexProperty;
        setPart("geomsPolyline", lineSet);
    }
    SoVertexProperty* lineVertices = verticesOf(lineSet);
    if (!lineVertices) return;
    SoFaceSet* faceSet = m_p->faces();
    SoVertexProperty* faceVertices = verticesOf(faceSet);
    if (!faceVertices) return;

    const SetData data(leaders);
    const MOX_BOX32 box{toPnt(textBox.getMin()), toPnt(textBox.getMax())};
    std::vector<SoKAF_LeaderKitP::Terminator> terminators;
    std::vector<SoKAF_LeaderKitP::LineSource> sources;
    int lineAt = 0, lineEntry = 0, faceAt = 0, faceEntry = 0;
    for (std::size_t i = 0; i < leaders.size(); ++i) {
        const Mox_Leader* leader = leaders[i];
        if (!leader) continue;
        const ModelTerminator term(leader);
        // As the build, a terminator without a direction is not drawn.
        const int type = term.zeroDirection() ? 0 : static_cast<int>(term.type);
        const int sign = data.signOf(i);
        Outline outline;
        m_p->buildOutline(toVec(term.dir) * float(sign), term.along, term.across, toVec(term.tip), type,
                          outline);
        writeOutline(faceSet, faceVertices, outline, faceAt, faceEntry, true);

        std::vector<MOX_PNT32> points;
        bool stop = false;
        if (!setLine(leader, i, data, box, !parallelToScreen, 0, false, points, stop)) continue;
        appendLine(lineSet, lineVertices, points, lineAt, lineEntry);
        terminators.push_back({type, term.along, term.across});
        sources.push_back({static_cast<int>(i), sign});
    }
    m_p->terminators = terminators;
    m_p->sources = sources;
    m_p->sourceLeaderCount = leaders.size();
}
