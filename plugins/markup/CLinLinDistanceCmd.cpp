#include "CLinLinDistanceCmd.h"

#include <Inventor/SbPlane.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/events/SoEvent.h>
#include <Inventor/nodes/SoEventCallback.h>

#include "CMathGeolib.h"
#include "CMathVector.h"
#include "MarkupTools.h"
#include "Mox_Line.h"
#include "Mox_PMI.h"
#include "PmiMeasureBuilder.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "pmi/SoKAF_FdtKit.h"

KOLTA_IMPLEMENT_DYNCREATE(CLinLinDistanceCmd, CBaseCmdObj)

namespace {

constexpr UINT kTipFirstLine = 24707;
constexpr UINT kTipSecondLine = 24708;
constexpr UINT kTipFailed = 24741;
constexpr UINT kTipNotParallel = 24746;
constexpr UINT kTipSelectLine = 24747;
constexpr UINT kTipCollinear = 24792;

// S, the start of the second line, and F, its foot on the first.
bool FootAndStart(const Mox_Line& first, const Mox_Line& second, double foot[3], double start[3]) {
    ToDoubles(second.GetStartPoint(), start);
    return FootOnLine(&first, start, foot);
}

}  // namespace

CLinLinDistanceCmd::CLinLinDistanceCmd() : CMeasureCmdBase(kFilterLines, kTipFirstLine) {}

void CLinLinDistanceCmd::Init() {
    CMeasureCmdBase::Init();
    SetFiltSamePathFlg(true);
}

long CLinLinDistanceCmd::SelectioningCB(const SoPickedPoint* pick) {
    const int picks = GetNumPickedPoint();
    if (picks >= 2 || !EntityDetailOf(pick)) return 1;
    std::unique_ptr<Mox_Line> line = PickLine(pick);
    if (!line) {
        SendTips(kTipSelectLine);
        return 1;
    }
    if (picks == 0) return 0;
    std::unique_ptr<Mox_Line> first = PickLine(GetPickedPoint(0));
    const int relation = LineRelation(line.get(), first.get());
    long answer = 0;
    if (relation == LINES_COLLINEAR) {
        SendTips(kTipCollinear);
        answer = 1;
    } else if (relation != LINES_PARALLEL) {
        SendTips(kTipNotParallel);
        answer = 1;
    }
    // Taken or refused, the second pick ends the picking until a reset.
    setFilter(kFilterNone);
    return answer;
}

bool CLinLinDistanceCmd::textPosition(const SbVec2s& position, SbVec3f& out) const {
    std::unique_ptr<Mox_Line> first = PickLine(GetPickedPoint(0)), second = PickLine(GetPickedPoint(1));
    double foot[3], start[3];
    if (camera() && first && second && FootAndStart(*first, *second, foot, start)) {
        const SbPlane plane = CameraPlaneThroughMidpoint(camera(), ToVec(foot), ToVec(start));
        return projectPointer(position, &plane, out);
    }
    return projectPointer(position, nullptr, out);
}

void CLinLinDistanceCmd::Location2EventCB(SoEventCallback* cb) {
    cb->setHandled();
    const SoPickedPoint* pick = cb->getPickedPoint();
    const bool filtered = pick && GetFilterNode(kafAsFull(pick->getPath()));
    switch (GetNumPickedPoint()) {
        case 0: {
            SendTips(kTipFirstLine);
            std::unique_ptr<SoPickedPoint> line = filtered ? LinePickCopy(pick) : nullptr;
            if (line && PickLine(line.get())) {
                postPick(MEASURE_HOVER, line.get());
                return;
            }
            showTemp(false);
            clearTempMarks();
            return;
        }
        case 1: {
            std::unique_ptr<SoPickedPoint> line = filtered ? LinePickCopy(pick) : nullptr;
            std::unique_ptr<Mox_Line> hovered = line ? PickLine(line.get()) : nullptr;
            std::unique_ptr<Mox_Line> first = PickLine(GetPickedPoint(0));
            if (hovered && LineRelation(hovered.get(), first.get()) == LINES_PARALLEL) {
                postPick(MEASURE_HOVER_SECOND, line.get());
            } else if (pick) {
                showTemp(false);
                clearTempMarks();
            }
            SendTips(kTipSecondLine);
            return;
        }
        default: {
            SendTips(kTipReady);
            postPreview(cb);
            return;
        }
    }
}

void CLinLinDistanceCmd::Mouse_LButtonDown(SoEventCallback* cb) {
    cb->setHandled();
    if (GetNumPickedPoint() < 2) return;
    SbVec3f text;
    if (!clickedText(cb, text)) return;
    PostUpdateData(UpdateDataType(MEASURE_COMMIT), SoKAF_Value(text, ""));
}

void CLinLinDistanceCmd::Mouse_RButtonDown(SoEventCallback*) {
    PostUpdateData(UpdateDataType(MEASURE_RESET), SoKAF_Value(2, ""));
}

bool CLinLinDistanceCmd::PreparingData(const SbVec3f& text, double out[4][3]) {
    std::unique_ptr<Mox_Line> first = PickLine(GetPickedPoint(0)), second = PickLine(GetPickedPoint(1));
    if (!first || !second) return false;
    const int relation = LineRelation(second.get(), first.get());
    if (relation != LINES_PARALLEL) {
        SendTips(relation == LINES_COLLINEAR ? kTipCollinear : kTipNotParallel);
        return false;
    }
    double foot[3], start[3];
    return FootAndStart(*first, *second, foot, start) && MeasureLayout(foot, start, text, out);
}

void CLinLinDistanceCmd::addMarks(SoKAF_FdtKit* kit, const double foot[3], const double start[3],
                                  const SoPickedPoint* second) {
    const SoPickedPoint* first = GetPickedPoint(0);
    if (!kit || !first) return;
    markPick(first, kit);
    ScnStoreTools::AppendAidedMarkForL2L(foot, start, EntityDetailOf(first), first->getObjectToWorld(), kit,
                                         GetKAFState(), false);
    markPick(second, kit);
}

void CLinLinDistanceCmd::hoverFirst(SoPickedPoint* hovered) {
    previewLineLength(hovered, MoxPMIMeasureLineLine);
}

void CLinLinDistanceCmd::hoverSecond(SoPickedPoint* hovered) {
    std::unique_ptr<Mox_Line> line = PickLine(hovered), first = PickLine(GetPickedPoint(0));
    if (!line || !first) return;
    double s[3], e[3], e1[3], u[3], w[3], v[3], d[3], length = 0.0;
    ToDoubles(line->GetStartPoint(), s);
    ToDoubles(line->GetEndPoint(), e);
    ToDoubles(first->GetEndPoint(), e1);
    CMathVector::zqvt01(3, e, s, d);
    CMathVector::zqvt04(3, d, length, u);
    CMathVector::zqvt01(3, e1, s, v);
    double across[3];
    CMathVector::zqvt03(u, v, across);
    CMathVector::zqvt04(3, across, length, w);
    double span = 0.0;
    CMathVector::zqvt06(3, v, span);
    const double h = span / 2;
    double foot[3];
    if (!FootOnLine(first.get(), s, foot)) return;
    double mid[3], text[3], layout[4][3];
    for (int i = 0; i < 3; ++i) mid[i] = (foot[i] + s[i]) / 2;
    CMathGeolib::movPnt(3, w, mid, h, text);
    const double* from[2] = {s, foot};
    for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < 3; ++i) layout[2 * k][i] = from[k][i];
        CMathGeolib::movPnt(3, w, from[k], h, layout[2 * k + 1]);
    }
    if (!preview(buildPmi(MoxPMIMeasureLineLine, &PMICreateCntToCnt, layout, ToVec(text)))) return;
    clearTempMarks();
    addMarks(tempKit(), foot, s, hovered);
    showTemp(true);
}

void CLinLinDistanceCmd::previewAt(const SbVec3f& text) {
    showTemp(true);
    double layout[4][3];
    if (!PreparingData(text, layout)) return;
    if (!preview(buildPmi(MoxPMIMeasureLineLine, &PMICreateCntToCnt, layout, text))) return;
    if (tempKit()->getNumMarker() == 0) addMarks(tempKit(), layout[0], layout[2], GetPickedPoint(1));
}

void CLinLinDistanceCmd::commitAt(const SbVec3f& text) {
    if (!record().targetProto) return;
    showTemp(false);
    double layout[4][3];
    if (!PreparingData(text, layout)) return;
    Mox_PMI* pmi = nullptr;
    SoKAF_NodeKit* node = commit(buildPmi(MoxPMIMeasureLineLine, &PMICreateCntToCnt, layout, text), pmi);
    if (!pmi) return;
    addMarks(MeasurePmiKit(node), layout[0], layout[2], GetPickedPoint(1));
    for (int i = 0; i < 2; ++i) AddPickConnector(record().targetProto, GetPickedPoint(i), node, pmi);
    releasePicks();
}

void CLinLinDistanceCmd::otherUpdate(int) {
    SendTips(kTipFailed);
    releasePicks();
}
