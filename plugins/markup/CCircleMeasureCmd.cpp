#include "CCircleMeasureCmd.h"

#include <Inventor/SbPlane.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/events/SoEvent.h>
#include <Inventor/nodes/SoEventCallback.h>

#include "CMathGeolib.h"
#include "CMathVector.h"
#include "MarkupTools.h"
#include "Mox_Ellipse.h"
#include "Mox_PMI.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_EntityDetail.h"
#include "doc/SoKAF_MainDoc.h"
#include "geometry/SoKAF_Marker.h"
#include "pmi/SoKAF_FdtKit.h"

namespace {

constexpr UINT kTipNotCircle = 24810;
constexpr UINT kTipFirstArc = 24804;
constexpr UINT kTipSecondArc = 24805;

std::unique_ptr<Mox_Ellipse> PickCircle(const SoPickedPoint* pick) {
    std::unique_ptr<Mox_CurveEntity> curve(PickCurveWorldCopy(pick));
    if (!curve || curve->GetCurveType() != MoxCurveEllipse) return nullptr;
    return std::unique_ptr<Mox_Ellipse>(static_cast<Mox_Ellipse*>(curve.release()));
}

void CentreAndNormal(const Mox_Ellipse& circle, double centre[3], double normal[3]) {
    const MOX_PNT32 c = circle.GetCenterPoint();
    MOX_DIR32 x, y, z;
    circle.GetXYZDir(x, y, z);
    centre[0] = c.x;
    centre[1] = c.y;
    centre[2] = c.z;
    normal[0] = z.x;
    normal[1] = z.y;
    normal[2] = z.z;
}

}  // namespace

CCircleMeasureCmd::CCircleMeasureCmd(bool axis)
    : CMeasureCmdBase(kFilterLines, kTipFirstArc), m_bAxis(axis) {}

void CCircleMeasureCmd::Init() {
    CMeasureCmdBase::Init();
    SetFiltSamePathFlg(true);
    if (!m_pFirst) {
        m_pFirst = addMarker();
        m_pSecond = addMarker();
    }
}

int CCircleMeasureCmd::CheckingData(const SoPickedPoint* first, const SoPickedPoint* second) const {
    std::unique_ptr<Mox_Ellipse> a = PickCircle(first), b = PickCircle(second);
    if (!a || !b) return -1;
    double ca[3], na[3], cb[3], nb[3], apart = 0.0;
    CentreAndNormal(*a, ca, na);
    CentreAndNormal(*b, cb, nb);
    CMathGeolib::znpp00(3, ca, cb, apart);
    if (apart <= kMarkupLengthTol) return 3;
    if (!m_bAxis) return 0;
    const int parallel = CMathVector::zkvt00(3, na, nb, kMarkupAngleTol);
    if (parallel != 0) return parallel == 2 ? 2 : 1;
    double foot[3] = {cb[0], cb[1], cb[2]}, t = 0.0, distance = 0.0;
    CMathGeolib::zhpl00(3, ca, 3, cb, nb, kMarkupLengthTol, kMarkupAngleTol, foot, t, distance);
    return distance <= kMarkupLengthTol ? 4 : 0;
}

long CCircleMeasureCmd::SelectioningCB(const SoPickedPoint* pick) {
    const SoKAF_EntityDetail* detail = EntityDetailOf(pick);
    if (!detail) return 1;
    if (!PickCircle(pick)) {
        refusePick(pick, kTipNotCircle);
        return 1;
    }
    switch (GetNumPickedPoint()) {
        case 0:
            SendTips(kTipFirstArc);
            if (!m_bAxis && m_pSecond) {
                m_pSecond->serializeFromEntityDetail(detail, true);
                m_pSecond->setTransMat(pick->getObjectToWorld());
            }
            return 0;
        case 1:
            if (m_bAxis) SendTips(kTipSecondArc);
            if (CheckingData(GetPickedPoint(0), pick) != 0) return 1;
            if (!m_bAxis) SendTips(kTipSecondArc);
            setFilter(kFilterNone);
            return 0;
        default:
            return 1;
    }
}

bool CCircleMeasureCmd::textPosition(const SbVec2s& position, SbVec3f& out) const {
    if (camera()) {
        const SbPlane plane = CameraPlaneThroughCentres(camera(), GetPickedPoint(0), GetPickedPoint(1));
        return projectPointer(position, &plane, out);
    }
    return projectPointer(position, nullptr, out);
}

void CCircleMeasureCmd::clearMarkers(bool both) {
    if (both && m_pFirst) m_pFirst->clearMarker(true);
    if (m_pSecond) m_pSecond->clearMarker(true);
}

void CCircleMeasureCmd::Location2EventCB(SoEventCallback* cb) {
    cb->setHandled();
    clearMarkers(true);
    const SoPickedPoint* pick = cb->getPickedPoint();
    switch (GetNumPickedPoint()) {
        case 0:
            if (pick) {
                postPick(MEASURE_HOVER, pick);
                const UINT refused = refusedTip(cb->getEvent()->getPosition());
                SendTips(refused ? refused : kTipFirstArc);
            }
            return;
        case 1:
            if (pick) {
                postPick(MEASURE_HOVER_SECOND, pick);
                const UINT refused = refusedTip(cb->getEvent()->getPosition());
                SendTips(refused ? refused : kTipSecondArc);
            }
            return;
        default: {
            SendTips(kTipReady);
            SbVec3f text;
            if (!m_bAxis && pick) {
                text = pick->getPoint();
            } else if (!textPosition(cb->getEvent()->getPosition(), text)) {
                return;
            }
            PostUpdateData(UpdateDataType(MEASURE_PREVIEW), SoKAF_Value(text, ""));
            return;
        }
    }
}

void CCircleMeasureCmd::Mouse_LButtonDown(SoEventCallback* cb) {
    cb->setHandled();
    const int picks = GetNumPickedPoint();
    if (picks < 2) {
        SendTips(picks == 0 ? kTipFirstArc : kTipSecondArc);
        return;
    }
    SbVec3f text;
    if (!clickedText(cb, text)) return;
    if (m_bAxis) SendTips(kTipReady);
    PostUpdateData(UpdateDataType(MEASURE_COMMIT), SoKAF_Value(text, ""));
}

void CCircleMeasureCmd::Mouse_RButtonDown(SoEventCallback*) {
    PostUpdateData(UpdateDataType(MEASURE_RESET), SoKAF_Value(SbVec3f(0, 0, 0), ""));
}

void CCircleMeasureCmd::hoverFirst(SoPickedPoint* hovered) {
    if (!hovered || !CurePickPnt(hovered, kFilterLines)) return;
    ScnStoreTools::AppendMarkForArc(m_pFirst, EntityDetailOf(hovered), hovered->getObjectToWorld(),
                                    GetKAFState());
}

void CCircleMeasureCmd::hoverSecond(SoPickedPoint* hovered) {
    if (m_pFirst) m_pFirst->clearMarker(true);
    const SoPickedPoint* first = GetPickedPoint(0);
    if (!first || !hovered || !CurePickPnt(hovered, kFilterLines)) return;
    ScnStoreTools::AppendMarkForArc(m_pSecond, EntityDetailOf(hovered), hovered->getObjectToWorld(),
                                    GetKAFState());
    ScnStoreTools::AppendMarkForArc(m_pFirst, EntityDetailOf(first), first->getObjectToWorld(),
                                    GetKAFState());
}

void CCircleMeasureCmd::addCircleMarks(SoKAF_FdtKit* kit) {
    const SoPickedPoint* a = GetPickedPoint(0);
    const SoPickedPoint* b = GetPickedPoint(1);
    if (!kit || !a || !b) return;
    const std::vector<const SoKAF_EntityDetail*> details = {EntityDetailOf(a), EntityDetailOf(b)};
    const std::vector<SbMatrix> matrices = {a->getObjectToWorld(), b->getObjectToWorld()};
    ScnStoreTools::AppendAidedMarkForC2C(details, matrices, kit, GetKAFState(), m_bAxis);
}

void CCircleMeasureCmd::previewAt(const SbVec3f& text) {
    if (m_bAxis) clearMarkers(true);
    showTemp(true);
    if (!preview(buildMeasure(text))) return;
    if (tempKit()->getNumMarker() == 0) addCircleMarks(tempKit());
}

void CCircleMeasureCmd::commitAt(const SbVec3f& text) {
    if (m_bAxis) clearMarkers(true);
    showTemp(false);
    Mox_PMI* pmi = nullptr;
    SoKAF_NodeKit* node = commit(buildMeasure(text), pmi);
    if (!pmi) return;
    addCircleMarks(MeasurePmiKit(node));
    for (int i = 0; i < 2; ++i) AddPickConnector(record().targetProto, GetPickedPoint(i), node, pmi);
    if (!m_bAxis) clearMarkers(false);
    releasePicks();
}

void CCircleMeasureCmd::resetPicks() {
    clearMarkers(m_bAxis);
    releasePicks();
    showTemp(false);
}

void CCircleMeasureCmd::otherUpdate(int) {
    if (m_bAxis) return;
    clearMarkers(false);
    releasePicks();
}
