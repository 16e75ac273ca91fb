#include "CLinPntDistanceCmd.h"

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

KOLTA_IMPLEMENT_DYNCREATE(CLinPntDistanceCmd, CBaseCmdObj)

namespace {

constexpr UINT kTipSelectLine = 24747;
constexpr UINT kTipTargetPoint = 24749;
constexpr UINT kTipFailed = 24752;
constexpr UINT kTipPointOnLine = 24808;
constexpr double kOnLine = 0.1;

// The distance of the point from the infinite line; false without a foot.
bool DistanceToLine(const Mox_Line& line, const SbVec3f& point, double foot[3], double& distance) {
    double p[3];
    ToDoubles(point, p);
    if (!FootOnLine(&line, p, foot)) return false;
    CMathGeolib::znpp00(3, p, foot, distance);
    return true;
}

}  // namespace

CLinPntDistanceCmd::CLinPntDistanceCmd() : CMeasureCmdBase(kFilterLines | kFilterFaces, kTipSelectLine) {}

void CLinPntDistanceCmd::Init() {
    CMeasureCmdBase::Init();
    SetFiltSamePathFlg(true);
}

long CLinPntDistanceCmd::SelectioningCB(const SoPickedPoint* pick) {
    if (!pick) return 1;
    const int picks = GetNumPickedPoint();
    if (picks >= 2) return 0;
    if (picks == 0) {
        std::unique_ptr<Mox_CurveEntity> curve(CheckPickCurve(pick, true));
        if (!curve) return 1;
        if (curve->GetCurveType() != MoxCurveLine) {
            SendTips(kTipSelectLine);
            return 1;
        }
        return 0;
    }
    std::unique_ptr<Mox_Line> line = PickLine(GetPickedPoint(0));
    double foot[3], distance = 0.0;
    if (!line || !DistanceToLine(*line, pick->getPoint(), foot, distance)) return 1;
    if (distance < kOnLine) {
        SendTips(kTipPointOnLine);
        return 1;
    }
    SendTips(kTipTargetPoint);
    setFilter(kFilterNone);
    return 0;
}

int CLinPntDistanceCmd::CheckFeaturePnt(const SoPickedPoint* pick, double snap[3], bool useFilter) const {
    return snapToFeature(pick, snap, useFilter) ? 1 : 0;
}

bool CLinPntDistanceCmd::textPosition(const SbVec2s& position, SbVec3f& out) const {
    std::unique_ptr<Mox_Line> line = PickLine(GetPickedPoint(0));
    const SoPickedPoint* second = GetPickedPoint(1);
    double foot[3], distance = 0.0;
    if (camera() && line && second && DistanceToLine(*line, second->getPoint(), foot, distance)) {
        const SbPlane plane = CameraPlaneThroughMidpoint(camera(), second->getPoint(), ToVec(foot));
        return projectPointer(position, &plane, out);
    }
    return projectPointer(position, nullptr, out);
}

void CLinPntDistanceCmd::Location2EventCB(SoEventCallback* cb) {
    clearTempMarks();
    cb->setHandled();
    const SoPickedPoint* pick = cb->getPickedPoint();
    const bool filtered = pick && GetFilterNode(kafAsFull(pick->getPath()));
    switch (GetNumPickedPoint()) {
        case 0: {
            std::unique_ptr<SoPickedPoint> line = filtered ? LinePickCopy(pick) : nullptr;
            if (line && PickLine(line.get())) {
                postPick(MEASURE_HOVER, line.get());
            } else {
                showTemp(false);
                clearTempMarks();
            }
            SendTips(kTipSelectLine);
            return;
        }
        case 1: {
            if (!filtered) {
                showTemp(false);
                return;
            }
            if (std::unique_ptr<Mox_Line> line = PickLine(GetPickedPoint(0))) {
                double foot[3], distance = 0.0;
                if (DistanceToLine(*line, pick->getPoint(), foot, distance) && distance < kOnLine) {
                    SendTips(kTipPointOnLine);
                    return;
                }
                postPick(MEASURE_HOVER_SECOND, pick);
                SendTips(kTipTargetPoint);
            }
            return;
        }
        default: {
            SendTips(kTipReady);
            postPreview(cb);
            return;
        }
    }
}

void CLinPntDistanceCmd::Mouse_LButtonDown(SoEventCallback* cb) {
    cb->setHandled();
    const int picks = GetNumPickedPoint();
    if (picks < 2) {
        SendTips(picks == 0 ? kTipSelectLine : kTipTargetPoint);
        return;
    }
    SbVec3f text;
    if (!clickedText(cb, text)) return;
    PostUpdateData(UpdateDataType(MEASURE_COMMIT), SoKAF_Value(text, ""));
}

void CLinPntDistanceCmd::Mouse_RButtonDown(SoEventCallback*) {
    PostUpdateData(UpdateDataType(MEASURE_RESET), SoKAF_Value(2, ""));
}

int CLinPntDistanceCmd::PreparingData(const SbVec3f& text, double out[4][3], const double snap[3],
                                      bool useSnap) const {
    if (GetNumPickedPoint() != 2) return -1;
    std::unique_ptr<Mox_Line> line = PickLine(GetPickedPoint(0));
    if (!line) return -1;
    double b[3], foot[3];
    if (useSnap && snap) {
        for (int i = 0; i < 3; ++i) b[i] = snap[i];
    } else {
        ToDoubles(GetPickedPoint(1)->getPoint(), b);
    }
    if (!FootOnLine(line.get(), b, foot)) return -1;
    return MeasureLayout(foot, b, text, out) ? 0 : -1;
}

void CLinPntDistanceCmd::hoverFirst(SoPickedPoint* hovered) {
    previewLineLength(hovered, MoxPMIMeasurePointLine);
}

void CLinPntDistanceCmd::hoverSecond(SoPickedPoint* hovered) {
    const SoPickedPoint* first = GetPickedPoint(0);
    std::unique_ptr<Mox_Line> line = PickLine(first);
    if (!hovered || !line) return;
    double snap[3];
    const bool snapped = CheckFeaturePnt(hovered, snap, true) == 1;
    double p[3], foot[3], layout[4][3];
    ToDoubles(hovered->getPoint(), p);
    if (!FootOnLine(line.get(), p, foot)) return;
    SbVec3f text;
    PrepareLogic(p, foot, cameraMatrix(), layout, text);
    showTemp(true);
    if (!preview(buildPmi(MoxPMIMeasurePointLine, &PMICreateCntToCnt, layout, text))) return;
    markPick(first, tempKit());
    ScnStoreTools::AppendAidedMarkForL2L(foot, p, EntityDetailOf(first), first->getObjectToWorld(), tempKit(),
                                         GetKAFState(), snapped);
}

void CLinPntDistanceCmd::previewAt(const SbVec3f& text) {
    const SoPickedPoint* first = GetPickedPoint(0);
    double snap[3], layout[4][3];
    const bool snapped = CheckFeaturePnt(GetPickedPoint(1), snap, false) == 1;
    if (PreparingData(text, layout, snap, snapped) != 0) return;
    showTemp(true);
    if (!preview(buildPmi(MoxPMIMeasurePointLine, &PMICreateCntToCnt, layout, text))) return;
    if (tempKit()->getNumMarker() != 0) return;
    markPick(first, tempKit());
    ScnStoreTools::AppendAidedMarkForL2L(layout[0], layout[2], EntityDetailOf(first),
                                         first->getObjectToWorld(), tempKit(), GetKAFState(), snapped);
}

void CLinPntDistanceCmd::commitAt(const SbVec3f& text) {
    Mox_ProtoType* target = record().targetProto;
    const SoPickedPoint* first = GetPickedPoint(0);
    const SoPickedPoint* second = GetPickedPoint(1);
    if (!target || !first || !second) return;
    double snap[3], layout[4][3];
    const bool snapped = CheckFeaturePnt(second, snap, false) == 1;
    if (PreparingData(text, layout, snap, snapped) != 0) return;
    Mox_PMI* pmi = nullptr;
    SoKAF_NodeKit* node = commit(buildPmi(MoxPMIMeasurePointLine, &PMICreateCntToCnt, layout, text), pmi);
    if (!pmi) return;
    SoKAF_FdtKit* kit = MeasurePmiKit(node);
    markPick(first, kit);
    ScnStoreTools::AppendAidedMarkForL2L(layout[0], layout[2], EntityDetailOf(first),
                                         first->getObjectToWorld(), kit, GetKAFState(), false);
    AddPickConnector(target, first, node, pmi);
    if (snapped) {
        double normal[3];
        ToDoubles(second->getNormal(), normal);
        AddPickConnectorAt(target, node, second->getPath(), snap, normal, second->getDetail(), pmi);
    } else {
        AddPickConnector(target, second, node, pmi);
    }
    releasePicks();
}

void CLinPntDistanceCmd::otherUpdate(int) {
    SendTips(kTipFailed);
    releasePicks();
}
