#include "CRadDimCreCmd.h"

#include <Inventor/SoPickedPoint.h>

#include "MarkupTools.h"
#include "Mox_CurveEntity.h"
#include "Mox_PMI.h"
#include "PmiDiameterRadiusBuilder.h"

KOLTA_IMPLEMENT_DYNCREATE(CRadDimCreCmd, CBaseCmdObj)

CRadDimCreCmd::CRadDimCreCmd() : CArcDimCmdBase(Kind{5, true, 0, true, true}, 24748) {}

std::unique_ptr<Mox_PMI> CRadDimCreCmd::buildDimension(const SbVec3f& text) {
    std::unique_ptr<Mox_CurveEntity> arc(PickCurveWorldCopy(GetPickedPoint(0)));
    std::unique_ptr<Mox_PMI> pmi = NewMeasurePMI(record(), GetKAFState(), MoxPMIRadiusDim);
    if (!arc || !pmi) return nullptr;
    _mox_locate pick{};
    cameraMatrix(pick.matrix);
    for (int i = 0; i < 3; ++i) pick.point[i] = text[i];
    int mode = 900001, unused = 0, status = 0;
    PMICreateRadiusDim3D(&mode, arc.get(), &pick, &unused,
                         DimensionTextHeight(GetKAFState(), m_pIVOViewer, text), pmi.get(), &status,
                         pick.matrix);
    // The builder leaves a circle it cannot lay out (no plane) without texts.
    if (pmi->GetComText().empty()) return nullptr;
    FitDimensionToView(pmi.get(), GetKAFState(), m_pIVOViewer, text);
    return FinishMeasurePMI(std::move(pmi), status);
}
