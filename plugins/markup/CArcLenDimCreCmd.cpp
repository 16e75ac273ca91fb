#include "CArcLenDimCreCmd.h"

#include <Inventor/SoPickedPoint.h>

#include "MarkupTools.h"
#include "Mox_Ellipse.h"
#include "Mox_Line.h"
#include "Mox_PMI.h"
#include "PmiArcLengthBuilder.h"
#include "PmiNoteEnvelopeBuilder.h"

KOLTA_IMPLEMENT_DYNCREATE(CArcLenDimCreCmd, CBaseCmdObj)

namespace {

constexpr std::int32_t kEnvelopeBackDefault = 0xC0C0C0;
constexpr std::int32_t kEnvelopeFrameDefault = 0;

Mox_Line Chord(const MOX_PNT32& from, const MOX_PNT32& to) {
    Mox_Line line;
    line.SetStartPoint(from);
    line.SetEndPoint(to);
    return line;
}

}  // namespace

CArcLenDimCreCmd::CArcLenDimCreCmd() : CArcDimCmdBase(Kind{4, true, 24734, true, false}, 24705) {}

std::unique_ptr<Mox_PMI> CArcLenDimCreCmd::buildDimension(const SbVec3f& text) {
    const SoPickedPoint* picked = GetPickedPoint(0);
    std::unique_ptr<Mox_CurveEntity> arc(PickCurveWorldCopy(picked));
    std::unique_ptr<Mox_PMI> pmi = NewMeasurePMI(record(), GetKAFState(), MoxPMIArcLengthDim);
    if (!arc || arc->GetCurveType() != MoxCurveEllipse || !pmi) return nullptr;
    MOX_PNT32 a, b;
    static_cast<const Mox_Ellipse&>(*arc).GetCoordinatePnt(a, b);
    const SbVec3f on = picked->getPoint();
    const MOX_PNT32 p{on[0], on[1], on[2]};
    Mox_Line first = Chord(a, p), second = Chord(p, b);
    _mox_locate pick{};
    cameraMatrix(pick.matrix);
    for (int i = 0; i < 3; ++i) pick.point[i] = text[i];
    int kind = 900002, status = -1;
    PMICreateArcDim3D(&kind, arc.get(), &pick, DimensionTextHeight(GetKAFState(), m_pIVOViewer, text),
                      pmi.get(), &status, pick.matrix, &first, &second);
    if (status != 0) return nullptr;
    FitDimensionToView(pmi.get(), GetKAFState(), m_pIVOViewer, text);
    std::int32_t back = kEnvelopeBackDefault, frame = kEnvelopeFrameDefault;
    SoKAF_Value value;
    if (GetParamValue(L"KoltaCfg_PMI_EnvelopeBackColor", value) == 0) value.getValue(back);
    if (GetParamValue(L"KoltaCfg_PMI_EnvelopeFrameColor", value) == 0) value.getValue(frame);
    Envelope envelope;
    envelope.bFrame = true;
    envelope.clrBack = static_cast<std::uint32_t>(back);
    envelope.clrFrame = static_cast<std::uint32_t>(frame);
    PMISetEnvelope(1, true, false, true, envelope, pmi.get());
    return FinishMeasurePMI(std::move(pmi), status);
}
