#include "CMeasureAxToAxCmd.h"

#include "CMathGeolib.h"
#include "MarkupTools.h"
#include "Mox_Ellipse.h"
#include "Mox_Line.h"
#include "Mox_PMI.h"
#include "PmiMeasureBuilder.h"
#include "core/ScnStoreTools.h"

KOLTA_IMPLEMENT_DYNCREATE(CMeasureAxToAxCmd, CBaseCmdObj)

namespace {

struct Axis {
    double centre[3];
    double start[3];
    double normal[3];
};

// The axis of a picked circle: through its centre along its normal, twice its radius each way.
bool AxisOf(const SoPickedPoint* pick, Axis& out) {
    std::unique_ptr<Mox_CurveEntity> curve(PickCurveWorldCopy(pick));
    if (!curve || curve->GetCurveType() != MoxCurveEllipse) return false;
    const auto& circle = static_cast<const Mox_Ellipse&>(*curve);
    MOX_DIR32 x, y, z;
    circle.GetXYZDir(x, y, z);
    float major = 0.0f, minor = 0.0f;
    circle.GetRadius(major, minor);
    const MOX_PNT32 c = circle.GetCenterPoint();
    std::unique_ptr<Mox_Line> axis(ScnStoreTools::CreateAxisEnity(z, c, 2.0 * major));
    const MOX_PNT32 s = axis->GetStartPoint();
    const double values[3][3] = {{c.x, c.y, c.z}, {s.x, s.y, s.z}, {z.x, z.y, z.z}};
    for (int i = 0; i < 3; ++i) {
        out.centre[i] = values[0][i];
        out.start[i] = values[1][i];
        out.normal[i] = values[2][i];
    }
    return true;
}

}  // namespace

CMeasureAxToAxCmd::CMeasureAxToAxCmd() : CCircleMeasureCmd(true) {}

bool CMeasureAxToAxCmd::PreparingData(const SbVec3f& text, double out[6][3], SbVec3f& textOut) const {
    Axis a, b;
    if (GetNumPickedPoint() != 2 || !AxisOf(GetPickedPoint(0), a) || !AxisOf(GetPickedPoint(1), b))
        return false;
    double foot[3] = {a.centre[0], a.centre[1], a.centre[2]}, t = 0.0, distance = 0.0;
    CMathGeolib::zhpl00(3, b.centre, 3, a.centre, a.normal, kMarkupLengthTol, kMarkupAngleTol, foot, t,
                        distance);
    double d[3], position[3] = {text[0], text[1], text[2]}, param = 0.0;
    for (int i = 0; i < 3; ++i) d[i] = foot[i] - b.centre[i];
    double t1[3] = {position[0], position[1], position[2]}, t2[3] = {position[0], position[1], position[2]};
    CMathGeolib::zxli00(position, d, a.start, d, kMarkupLengthTol, kMarkupAngleTol, t1, param);
    CMathGeolib::zxli00(position, d, b.start, d, kMarkupLengthTol, kMarkupAngleTol, t2, param);
    const double* order[6] = {a.start, foot, t1, b.start, b.centre, t2};
    for (int p = 0; p < 6; ++p)
        for (int i = 0; i < 3; ++i) out[p][i] = order[p][i];
    textOut = text;
    return true;
}

std::unique_ptr<Mox_PMI> CMeasureAxToAxCmd::buildMeasure(const SbVec3f& text) {
    double layout[6][3], view[16];
    SbVec3f position;
    if (!PreparingData(text, layout, position)) return nullptr;
    cameraMatrix(view);
    return buildPmi(MoxPMIMeasureAxisAxis, &PMICreateAxToAx, layout, position, view);
}
