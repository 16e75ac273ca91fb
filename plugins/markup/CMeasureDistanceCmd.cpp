#include "CMeasureDistanceCmd.h"

#include <Inventor/SbPlane.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/events/SoEvent.h>
#include <Inventor/nodes/SoEventCallback.h>

#include <memory>

#include "CMathGeolib.h"
#include "CMathVector.h"
#include "MarkupTools.h"
#include "MeasureCmdCommon.h"
#include "MessageIds.h"
#include "Mox_CurveEntity.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
#include "PmiMeasureBuilder.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_EntityDetail.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "geometry/SoKAF_Marker.h"
#include "pmi/SoKAF_FdtKit.h"

KOLTA_IMPLEMENT_DYNCREATE(CMeasureDistanceCmd, CBaseCmdObj)

namespace {

constexpr UINT kMultiPointId = 24732;
constexpr int kFilter = kFilterPointMarkers | kFilterLines | kFilterFaces;
constexpr UINT kTipFirstPoint = 24722;
constexpr UINT kTipSecondPoint = 24723;
constexpr UINT kTipSamePoint = 24721;

bool IsLine(const Mox_CurveEntity* curve) {
    return curve && curve->GetCurveType() == MoxCurveLine;
}

bool HasEntityDetail(const SoPickedPoint* pick) {
    const SoDetail* detail = pick ? pick->getDetail() : nullptr;
    return detail && detail->isOfType(SoKAF_EntityDetail::getClassTypeId());
}

}  // namespace

struct CMeasureDistanceCmdP {
    SoKAF_Marker* pickMarker = nullptr;
};

CMeasureDistanceCmd::CMeasureDistanceCmd()
    : CMeasureCmdBase(kFilter, kTipFirstPoint), m_p(new CMeasureDistanceCmdP) {
    ClearZero();
}

CMeasureDistanceCmd::~CMeasureDistanceCmd() {
    delete m_p;
}

void CMeasureDistanceCmd::ClearZero() {
    m_bFirstSnapped = m_bSecondSnapped = m_bBothSnapped = false;
    for (int i = 0; i < 3; ++i) m_FirstSnap[i] = m_SecondSnap[i] = 0.0;
}

void CMeasureDistanceCmd::Init() {
    CMeasureCmdBase::Init();
    m_nCmdID = GetID();
    if (!m_p->pickMarker) m_p->pickMarker = addMarker();
}

int CMeasureDistanceCmd::Run() {
    return CMeasureCmdBase::Run();
}

bool CMeasureDistanceCmd::textPosition(const SbVec2s& position, SbVec3f& out) const {
    const SoPickedPoint* a = GetPickedPoint(0);
    const SoPickedPoint* b = GetPickedPoint(1);
    if (camera() && a && b) {
        const SbPlane plane = CameraPlaneThroughMidpoint(camera(), a->getPoint(), b->getPoint());
        return projectPointer(position, &plane, out);
    }
    return projectPointer(position, nullptr, out);
}

void CMeasureDistanceCmd::Location2EventCB(SoEventCallback* cb) {
    if (m_p->pickMarker) m_p->pickMarker->clearMarker(true);
    const SoPickedPoint* pick = cb->getPickedPoint();
    switch (GetNumPickedPoint()) {
        case 0: {
            if (pick) {
                cb->setHandled();
                if (!GetFilterNode(kafAsFull(pick->getPath()))) return;
                double snap[3];
                const bool snapped = snapToFeature(pick, snap, true);
                if (m_p->pickMarker) {
                    m_p->pickMarker->appendPoint(snapped ? ToVec(snap) : pick->getPoint());
                    m_p->pickMarker->setColor(snapped);
                }
            }
            SendTips(kTipFirstPoint);
            return;
        }
        case 1: {
            if (!pick) {
                showTemp(false);
                return;
            }
            cb->setHandled();
            clearTempMarks();
            if (!GetFilterNode(kafAsFull(pick->getPath()))) return;
            postPick(MEASURE_HOVER, pick);
            SendTips(kTipSecondPoint);
            return;
        }
        default: {
            SendTips(kTipReady);
            postPreview(cb);
            return;
        }
    }
}

void CMeasureDistanceCmd::Mouse_LButtonDown(SoEventCallback* cb) {
    cb->setHandled();
    const int picks = GetNumPickedPoint();
    if (picks == 0) {
        SendTips(kTipFirstPoint);
        return;
    }
    if (picks == 1) {
        SendTips(kTipSecondPoint);
        return;
    }
    SbVec3f text;
    if (!clickedText(cb, text)) return;
    SendTips(kTipReady);
    PostUpdateData(UpdateDataType(MEASURE_COMMIT), SoKAF_Value(text, ""));
}

void CMeasureDistanceCmd::Mouse_RButtonDown(SoEventCallback*) {
    PostUpdateData(UpdateDataType(MEASURE_RESET), SoKAF_Value(SbVec3f(0, 0, 0), ""));
}

long CMeasureDistanceCmd::SelectioningCB(const SoPickedPoint* pick) {
    if (!pick || !pick->getDetail()) return 1;
    const int picks = GetNumPickedPoint();
    if (picks >= 2) return 1;
    if (picks == 0) return 0;
    if (samePoint(pick->getPoint(), GetPickedPoint(0)->getPoint())) {
        SendTips(kTipSamePoint);
        return 1;
    }
    // Nothing more is picked while the text is placed.
    setFilter(kFilterNone);
    return 0;
}

int CMeasureDistanceCmd::PreparingData(const SbVec3f& text, double out[4][3]) const {
    if (GetNumPickedPoint() != 2) return -1;
    double a[3], b[3];
    if (m_bFirstSnapped) {
        for (int i = 0; i < 3; ++i) a[i] = m_FirstSnap[i];
    } else {
        ToDoubles(GetPickedPoint(0)->getPoint(), a);
    }
    if (m_bSecondSnapped) {
        for (int i = 0; i < 3; ++i) b[i] = m_SecondSnap[i];
    } else {
        ToDoubles(GetPickedPoint(1)->getPoint(), b);
    }
    return MeasureLayout(a, b, text, out) ? 0 : -1;
}

void CMeasureDistanceCmd::hoverFirst(SoPickedPoint* hovered) {
    const SoPickedPoint* first = GetPickedPoint(0);
    if (!hovered || !first) return;
    double p0[3], p1[3];
    ToDoubles(first->getPoint(), p0);
    ToDoubles(hovered->getPoint(), p1);
    std::unique_ptr<Mox_CurveEntity> curve(CheckPickCurve(hovered, true));
    if (IsLine(curve.get())) {
        m_bFirstSnapped = SnapToFeaturePoint(first, m_FirstSnap, snapReach());
        if (m_bFirstSnapped) {
            for (int i = 0; i < 3; ++i) p0[i] = m_FirstSnap[i];
            CurePickPnt(hovered, kFilterLines);
            m_bSecondSnapped = SnapToFeaturePoint(hovered, m_SecondSnap, snapReach());
            if (m_bSecondSnapped)
                for (int i = 0; i < 3; ++i) p1[i] = m_SecondSnap[i];
        }
    } else {
        m_bSecondSnapped = false;
    }
    m_bBothSnapped = m_bFirstSnapped && m_bSecondSnapped;

    double mid[3], layout[4][3];
    MarkLogic(p0, p1, cameraMatrix(), mid, layout);
    if (!preview(buildPmi(MoxPMIMeasurePointPoint, &PMICreateCntToCnt, layout, ToVec(mid)))) return;
    ScnStoreTools::AppendAidedMarkForP2P(ToVec(p0), ToVec(p1), tempKit(), GetKAFState(), m_bBothSnapped);
}

void CMeasureDistanceCmd::previewAt(const SbVec3f& text) {
    double layout[4][3];
    if (PreparingData(text, layout) != 0) return;
    if (!preview(buildPmi(MoxPMIMeasurePointPoint, &PMICreateCntToCnt, layout, text))) return;
    SoKAF_FdtKit* kit = tempKit();
    if (kit->getNumMarker() == 0)
        ScnStoreTools::AppendAidedMarkForP2P(GetPickedPoint(0)->getPoint(), GetPickedPoint(1)->getPoint(),
                                             kit, GetKAFState(), false);
}

void CMeasureDistanceCmd::commitAt(const SbVec3f& text) {
    const SoPickedPoint* a = GetPickedPoint(0);
    const SoPickedPoint* b = GetPickedPoint(1);
    Mox_ProtoType* target = record().targetProto;
    if (!target || !a || !b) return;
    double layout[4][3];
    if (PreparingData(text, layout) != 0) return;
    Mox_PMI* pmi = nullptr;
    SoKAF_NodeKit* node = commit(buildPmi(MoxPMIMeasurePointPoint, &PMICreateCntToCnt, layout, text), pmi);
    if (!pmi) return;

    const SoPickedPoint* picks[2] = {a, b};
    const bool snapped[2] = {m_bFirstSnapped, m_bSecondSnapped};
    const double* snaps[2] = {m_FirstSnap, m_SecondSnap};
    for (int i = 0; i < 2; ++i) {
        if (!HasEntityDetail(picks[i])) continue;
        if (snapped[i]) {
            double normal[3];
            ToDoubles(picks[i]->getNormal(), normal);
            AddPickConnectorAt(target, node, picks[i]->getPath(), snaps[i], normal, picks[i]->getDetail(),
                               pmi);
        } else {
            AddPickConnector(target, picks[i], node, pmi);
        }
    }
    ScnStoreTools::AppendAidedMarkForP2P(a->getPoint(), b->getPoint(), MeasurePmiKit(node), GetKAFState(),
                                         false);

    if (m_nCmdID == kMultiPointId) {
        RemovePickedPoint(1);
    } else {
        ClearPickedPoint();
    }
    clearTempMarks();
    ClearZero();
    setFilter(kFilter);
}

void CMeasureDistanceCmd::resetPicks() {
    reset(true);
}

void CMeasureDistanceCmd::otherUpdate(int) {
    reset(false);
}

void CMeasureDistanceCmd::reset(bool hide) {
    if (hide) showTemp(false);
    releasePicks();
    ClearZero();
}
