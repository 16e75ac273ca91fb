#include "CArcDimCmdBase.h"

#include <Inventor/SoPickedPoint.h>
#include <Inventor/events/SoEvent.h>
#include <Inventor/nodes/SoEventCallback.h>

#include "MarkupTools.h"
#include "Mox_CurveEntity.h"
#include "Mox_PMI.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "doc/SoKAF_MainDoc.h"
#include "geometry/SoKAF_Marker.h"
#include "pmi/SoKAF_FdtKit.h"

namespace {

constexpr UINT kTipSelectCircle = 24748;
constexpr UINT kTipNotCircle = 24810;
constexpr UINT kTipPosition = 24706;

}  // namespace

CArcDimCmdBase::CArcDimCmdBase(const Kind& kind, UINT firstTip)
    : CMeasureCmdBase(kFilterLines, firstTip), m_kind(kind) {}

void CArcDimCmdBase::Init() {
    CMeasureCmdBase::Init();
    if (!m_pHover) m_pHover = addMarker();
}

long CArcDimCmdBase::DeselectioningCB(const SoPickedPoint*) {
    return 1;
}

long CArcDimCmdBase::SelectioningCB(const SoPickedPoint* pick) {
    m_pPlane.reset();
    if (!EntityDetailOf(pick)) return 1;
    std::unique_ptr<Mox_CurveEntity> curve(PickCurveWorldCopy(pick));
    if (!curve || curve->GetCurveType() != MoxCurveEllipse) {
        // An edge of another kind (a B-spline that only looks round, say) says so.
        refusePick(pick, kTipNotCircle);
        return 1;
    }
    m_pPlane = AnnotationPlaneOfCurves(m_kind.planeMode, curve.get(), nullptr);
    SendTips(kTipPosition);
    setFilter(kFilterNone);
    return 0;
}

bool CArcDimCmdBase::textPosition(const SbVec2s& position, SbVec3f& out) const {
    return projectPointer(position, m_pPlane.get(), out);
}

void CArcDimCmdBase::Location2EventCB(SoEventCallback* cb) {
    cb->setHandled();
    if (m_pHover) m_pHover->clearMarker(true);
    if (GetNumPickedPoint() > 0) {
        SendTips(kTipReady);
        SbVec3f text;
        if (textPosition(cb->getEvent()->getPosition(), text) && !IsScheduled())
            PostUpdateData(UpdateDataType(MEASURE_PREVIEW), SoKAF_Value(text, ""));
        return;
    }
    const SoPickedPoint* pick = cb->getPickedPoint();
    if (!pick) return;
    if (m_kind.hoverNeedsFilter && !GetFilterNode(kafAsFull(pick->getPath()))) return;
    postPick(MEASURE_HOVER, pick);
    const UINT refused = refusedTip(cb->getEvent()->getPosition());
    SendTips(refused ? refused : kTipSelectCircle);
}

void CArcDimCmdBase::Mouse_LButtonDown(SoEventCallback* cb) {
    cb->setHandled();
    if (GetNumPickedPoint() == 0) {
        SendTips(kTipSelectCircle);
        return;
    }
    SbVec3f text;
    if (!textPosition(cb->getEvent()->getPosition(), text)) return;
    PostUpdateData(UpdateDataType(MEASURE_COMMIT), SoKAF_Value(text, ""));
    if (m_kind.readyTipOnClick) SendTips(kTipReady);
}

void CArcDimCmdBase::Mouse_RButtonDown(SoEventCallback*) {
    PostUpdateData(UpdateDataType(MEASURE_RESET), SoKAF_Value(SbVec3f(0, 0, 0), ""));
}

void CArcDimCmdBase::markArc(SoKAF_NodeKit* node) {
    const SoPickedPoint* pick = GetPickedPoint(0);
    SbMatrix matrix;
    const SoDetail* detail = PickDetailAndMatrix(pick, matrix);
    if (node && detail) ScnStoreTools::AppendMarkForArc(node, EntityDetailOf(pick), matrix, GetKAFState());
}

void CArcDimCmdBase::previewAt(const SbVec3f& text) {
    if (m_kind.clearsHover && m_pHover) m_pHover->clearMarker(true);
    showTemp(true);
    if (!preview(buildDimension(text))) return;
    if (tempKit()->getNumMarker() == 0) markArc(record().tempNode);
}

void CArcDimCmdBase::commitAt(const SbVec3f& text) {
    if (m_kind.clearsHover && m_pHover) m_pHover->clearMarker(true);
    if (!record().targetProto) return;
    showTemp(false);
    Mox_PMI* pmi = nullptr;
    SoKAF_NodeKit* node = commit(buildDimension(text), pmi);
    if (!pmi) return;
    markArc(node);
    AddPickConnector(record().targetProto, GetPickedPoint(0), node, pmi);
    if (m_kind.committedTip) SendTips(m_kind.committedTip);
    releasePicks();
}

void CArcDimCmdBase::resetPicks() {
    if (m_kind.clearsHover && m_pHover) m_pHover->clearMarker(true);
    m_pPlane.reset();
    showTemp(false);
    releasePicks();
}

void CArcDimCmdBase::hoverFirst(SoPickedPoint* hovered) {
    if (hovered && CurePickPnt(hovered, kFilterLines))
        ScnStoreTools::AppendMarkForArc(m_pHover, EntityDetailOf(hovered), hovered->getObjectToWorld(),
                                        GetKAFState());
}
