#include "CMeasureCntToCntCmd.h"

#include "CMathGeolib.h"
#include "MarkupTools.h"
#include "Mox_Ellipse.h"
#include "Mox_PMI.h"
#include "PmiMeasureBuilder.h"

KOLTA_IMPLEMENT_DYNCREATE(CMeasureCntToCntCmd, CBaseCmdObj)

namespace {

bool CentreOf(const SoPickedPoint* pick, double out[3]) {
    std::unique_ptr<Mox_CurveEntity> curve(PickCurveWorldCopy(pick));
    if (!curve || curve->GetCurveType() != MoxCurveEllipse) return false;
    const MOX_PNT32 c = static_cast<const Mox_Ellipse&>(*curve).GetCenterPoint();
    out[0] = c.x;
    out[1] = c.y;
    out[2] = c.z;
    return true;
}

}  // namespace

CMeasureCntToCntCmd::CMeasureCntToCntCmd() : CCircleMeasureCmd(false) {}

bool CMeasureCntToCntCmd::PreparingData(const SbVec3f& text, double out[4][3]) const {
    double c1[3], c2[3];
    if (GetNumPickedPoint() != 2 || !CentreOf(GetPickedPoint(0), c1) || !CentreOf(GetPickedPoint(1), c2))
        return false;
    double d[3], position[3] = {text[0], text[1], text[2]}, param = 0.0;
    for (int i = 0; i < 3; ++i) d[i] = c2[i] - c1[i];
    double at1[3] = {c1[0], c1[1], c1[2]}, at2[3] = {c2[0], c2[1], c2[2]};
    CMathGeolib::zxli00(position, d, c1, d, kMarkupLengthTol, kMarkupAngleTol, at1, param);
    CMathGeolib::zxli00(position, d, c2, d, kMarkupLengthTol, kMarkupAngleTol, at2, param);
    const double* order[4] = {c1, at1, c2, at2};
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 3; ++i) out[p][i] = order[p][i];
    return true;
}

std::unique_ptr<Mox_PMI> CMeasureCntToCntCmd::buildMeasure(const SbVec3f& text) {
    double layout[4][3], view[16];
    if (!PreparingData(text, layout)) return nullptr;
    cameraMatrix(view);
    return buildPmi(MoxPMIMeasureCenterCenter, &PMICreateCntToCnt, layout, text, view);
}
