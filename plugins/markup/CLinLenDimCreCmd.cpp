#include "CLinLenDimCreCmd.h"

#include <Inventor/SbPlane.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/events/SoEvent.h>
#include <Inventor/nodes/SoEventCallback.h>

#include "MarkupTools.h"
#include "Mox_Line.h"
#include "Mox_PMI.h"
#include "PmiMeasureBuilder.h"
#include "core/KafPathAccess.h"
#include "pmi/SoKAF_FdtKit.h"

KOLTA_IMPLEMENT_DYNCREATE(CLinLenDimCreCmd, CBaseCmdObj)

namespace {

constexpr UINT kTipSelectLine = 24747;
constexpr UINT kTipCreated = 24734;

void Ends(const Mox_Line& line, double s[3], double e[3]) {
    const MOX_PNT32 a = line.GetStartPoint(), b = line.GetEndPoint();
    const double values[2][3] = {{a.x, a.y, a.z}, {b.x, b.y, b.z}};
    for (int i = 0; i < 3; ++i) {
        s[i] = values[0][i];
        e[i] = values[1][i];
    }
}

}  // namespace

CLinLenDimCreCmd::CLinLenDimCreCmd() : CMeasureCmdBase(kFilterLines, kTipSelectLine) {}

long CLinLenDimCreCmd::DeselectioningCB(const SoPickedPoint*) {
    return 1;
}

long CLinLenDimCreCmd::SelectioningCB(const SoPickedPoint* pick) {
    if (!EntityDetailOf(pick)) return 1;
    if (!PickLine(pick)) {
        SendTips(kTipSelectLine);
        return 1;
    }
    setFilter(kFilterNone);
    return 0;
}

bool CLinLenDimCreCmd::textPosition(const SbVec2s& position, SbVec3f& out) const {
    std::unique_ptr<Mox_Line> line = PickLine(GetPickedPoint(0));
    if (camera() && line) {
        double s[3], e[3];
        Ends(*line, s, e);
        const SbPlane plane = CameraPlaneThroughMidpoint(camera(), ToVec(s), ToVec(e));
        return projectPointer(position, &plane, out);
    }
    return projectPointer(position, nullptr, out);
}

void CLinLenDimCreCmd::Location2EventCB(SoEventCallback* cb) {
    cb->setHandled();
    if (GetNumPickedPoint() == 0) {
        clearTempMarks();
        const SoPickedPoint* pick = cb->getPickedPoint();
        std::unique_ptr<SoPickedPoint> line =
            pick && GetFilterNode(kafAsFull(pick->getPath())) ? LinePickCopy(pick) : nullptr;
        if (line && PickLine(line.get())) {
            postPick(MEASURE_HOVER, line.get());
            return;
        }
        showTemp(false);
        clearTempMarks();
        return;
    }
    SendTips(kTipReady);
    SbVec3f text;
    if (clickedText(cb, text) && !IsScheduled())
        PostUpdateData(UpdateDataType(MEASURE_PREVIEW), SoKAF_Value(text, ""));
}

void CLinLenDimCreCmd::Mouse_LButtonDown(SoEventCallback* cb) {
    cb->setHandled();
    if (GetNumPickedPoint() == 0) {
        SendTips(kTipSelectLine);
        return;
    }
    SbVec3f text;
    if (clickedText(cb, text)) PostUpdateData(UpdateDataType(MEASURE_COMMIT), SoKAF_Value(text, ""));
}

void CLinLenDimCreCmd::Mouse_RButtonDown(SoEventCallback*) {
    PostUpdateData(UpdateDataType(MEASURE_RESET), SoKAF_Value(SbVec3f(0, 0, 0), ""));
}

bool CLinLenDimCreCmd::PreparingData(const SbVec3f& text, double out[4][3]) const {
    std::unique_ptr<Mox_Line> line = PickLine(GetPickedPoint(0));
    if (!line) return false;
    double s[3], e[3];
    Ends(*line, s, e);
    return MeasureLayout(s, e, text, out);
}

void CLinLenDimCreCmd::hoverFirst(SoPickedPoint* hovered) {
    // Offset from the line by half its length, across it in the view plane.
    previewLineLength(hovered, MoxPMILengthDim);
}

void CLinLenDimCreCmd::previewAt(const SbVec3f& text) {
    clearTempMarks();
    showTemp(true);
    double layout[4][3];
    if (!PreparingData(text, layout)) return;
    if (!preview(buildPmi(MoxPMILengthDim, &PMICreateCntToCnt, layout, text))) return;
    markPick(GetPickedPoint(0), tempKit());
}

void CLinLenDimCreCmd::commitAt(const SbVec3f& text) {
    if (!record().targetProto) return;
    showTemp(false);
    double layout[4][3];
    if (!PreparingData(text, layout)) return;
    Mox_PMI* pmi = nullptr;
    SoKAF_NodeKit* node = commit(buildPmi(MoxPMILengthDim, &PMICreateCntToCnt, layout, text), pmi);
    if (!pmi) return;
    markPick(GetPickedPoint(0), MeasurePmiKit(node));
    AddPickConnector(record().targetProto, GetPickedPoint(0), node, pmi);
    SendTips(kTipCreated);
    releasePicks();
}
