#include "CAngleDimCreCmd.h"

#include <Inventor/SoPickedPoint.h>
#include <Inventor/events/SoEvent.h>
#include <Inventor/nodes/SoEventCallback.h>

#include "MarkupTools.h"
#include "Mox_Line.h"
#include "Mox_PMI.h"
#include "PmiAngleBuilder.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "doc/SoKAF_MainDoc.h"
#include "geometry/SoKAF_Marker.h"
#include "pmi/SoKAF_FdtKit.h"

KOLTA_IMPLEMENT_DYNCREATE(CAngleDimCreCmd, CBaseCmdObj)

namespace {

constexpr UINT kTipFirstLine = 24707;
constexpr UINT kTipSecondLine = 24708;
constexpr UINT kTipParallel = 24716;
constexpr UINT kTipSkew = 24724;
constexpr UINT kTipSelectLine = 24747;

}  // namespace

struct CAngleDimCreCmd::Built {
    std::unique_ptr<Mox_PMI> pmi;
    int extensions = 0;  // bit 0 the first line, bit 1 the second
    double ends[4][3] = {};
};

CAngleDimCreCmd::CAngleDimCreCmd() : CMeasureCmdBase(kFilterLines, kTipFirstLine) {}

void CAngleDimCreCmd::Init() {
    CMeasureCmdBase::Init();
    SetFiltSamePathFlg(true);
    if (!m_pHover) m_pHover = addMarker();
}

long CAngleDimCreCmd::DeselectioningCB(const SoPickedPoint*) {
    return 1;
}

long CAngleDimCreCmd::SelectioningCB(const SoPickedPoint* pick) {
    const int picks = GetNumPickedPoint();
    if (picks >= 2 || !EntityDetailOf(pick)) return 1;
    if (!PickLine(pick)) {
        SendTips(kTipSelectLine);
        return 1;
    }
    if (picks == 0) return 0;
    SbPlane plane = m_Plane;
    switch (PlaneOfLinePicks(GetPickedPoint(0), pick, plane)) {
        case LINES_MEET:
            m_Plane = plane;
            m_bPlane = true;
            return 0;
        case LINES_PARALLEL:
            SendTips(kTipParallel);
            return 1;
        case LINES_SKEW:
            SendTips(kTipSkew);
            return 1;
        default:
            return 1;
    }
}

bool CAngleDimCreCmd::textPosition(const SbVec2s& position, SbVec3f& out) const {
    return projectPointer(position, m_bPlane ? &m_Plane : nullptr, out);
}

void CAngleDimCreCmd::Location2EventCB(SoEventCallback* cb) {
    cb->setHandled();
    if (m_pHover) m_pHover->clearMarker(true);
    const SoPickedPoint* pick = cb->getPickedPoint();
    const bool filtered = pick && GetFilterNode(kafAsFull(pick->getPath()));
    std::unique_ptr<SoPickedPoint> line = filtered ? LinePickCopy(pick) : nullptr;
    const bool onLine = line && PickLine(line.get());
    switch (GetNumPickedPoint()) {
        case 0:
            SendTips(kTipFirstLine);
            if (onLine)
                ScnStoreTools::AppendMarkForDetail(EntityDetailOf(line.get()), line->getObjectToWorld(),
                                                   GetKAFState(), m_pHover);
            return;
        case 1: {
            clearTempMarks();
            if (onLine) {
                const SoPickedPoint* first = GetPickedPoint(0);
                ScnStoreTools::AppendMarkForDetail(EntityDetailOf(line.get()), line->getObjectToWorld(),
                                                   GetKAFState(), m_pHover);
                ScnStoreTools::AppendMarkForDetail(EntityDetailOf(first), first->getObjectToWorld(),
                                                   GetKAFState(), m_pHover);
            }
            showTemp(false);
            clearTempMarks();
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

void CAngleDimCreCmd::Mouse_LButtonDown(SoEventCallback* cb) {
    cb->setHandled();
    if (GetNumPickedPoint() < 2) return;
    SbVec3f text;
    if (textPosition(cb->getEvent()->getPosition(), text))
        PostUpdateData(UpdateDataType(MEASURE_COMMIT), SoKAF_Value(text, ""));
}

void CAngleDimCreCmd::Mouse_RButtonDown(SoEventCallback*) {
    PostUpdateData(UpdateDataType(MEASURE_RESET), SoKAF_Value(SbVec3f(0, 0, 0), ""));
}

bool CAngleDimCreCmd::build(const SbVec3f& text, Built& out) {
    std::unique_ptr<Mox_Line> first = PickLine(GetPickedPoint(0)), second = PickLine(GetPickedPoint(1));
    std::unique_ptr<Mox_PMI> pmi = NewMeasurePMI(record(), GetKAFState(), MoxPMIAngularDim);
    if (!first || !second || !pmi) return false;
    _mox_locate pick{};
    cameraMatrix(pick.matrix);
    for (int i = 0; i < 3; ++i) pick.point[i] = text[i];
    int kind = 1, status = -1;
    PMICreateAngleDim(&kind, first.get(), second.get(), &pick,
                      DimensionTextHeight(GetKAFState(), m_pIVOViewer, text), pmi.get(), &status,
                      out.extensions, out.ends, pick.matrix);
    if (status == 0) FitDimensionToView(pmi.get(), GetKAFState(), m_pIVOViewer, text);
    out.pmi = FinishMeasurePMI(std::move(pmi), status);
    return out.pmi != nullptr;
}

void CAngleDimCreCmd::addMarks(SoKAF_FdtKit* kit, const Built& built) {
    if (!kit) return;
    for (int i = 0; i < 2; ++i) {
        const SoPickedPoint* pick = GetPickedPoint(i);
        std::unique_ptr<Mox_Line> extension;
        if (built.extensions & (1 << i)) {
            extension = std::make_unique<Mox_Line>();
            const double* s = built.ends[2 * i];
            const double* e = built.ends[2 * i + 1];
            extension->SetStartPoint({float(s[0]), float(s[1]), float(s[2])});
            extension->SetEndPoint({float(e[0]), float(e[1]), float(e[2])});
            extension->SetCurveDispType(MoxCurveDispDashed);
        }
        ScnStoreTools::AppendMarkForAngle(EntityDetailOf(pick), pick->getObjectToWorld(), GetKAFState(), kit,
                                          extension.get());
    }
}

void CAngleDimCreCmd::previewAt(const SbVec3f& text) {
    showTemp(true);
    Built built;
    if (!build(text, built) || !ShowMeasurePreview(record().tempNode, built.pmi.get())) return;
    clearTempMarks();
    addMarks(tempKit(), built);
}

void CAngleDimCreCmd::commitAt(const SbVec3f& text) {
    if (!record().targetProto) return;
    showTemp(false);
    Built built;
    if (!build(text, built)) return;
    Mox_PMI* pmi = nullptr;
    SoKAF_NodeKit* node = commit(std::move(built.pmi), pmi);
    if (!pmi) return;
    addMarks(MeasurePmiKit(node), built);
    for (int i = 0; i < 2; ++i) AddPickConnector(record().targetProto, GetPickedPoint(i), node, pmi);
    ClearPickedPoint();
    m_bPlane = false;
    setFilter(ownFilter());
}

void CAngleDimCreCmd::resetPicks() {
    ClearPickedPoint();
    m_bPlane = false;
    setFilter(ownFilter());
    showTemp(false);
}
