// The pick filter of the mouse dispatch and the pick and layout operations of the commands.
#include <Inventor/SoFullPath.h>
#include <Inventor/SoPickedPoint.h>

#include "CBaseCmdObj.h"
#include "CMathGeolib.h"
#include "CMathVector.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_EntityDetail.h"
#include "core/SoKAF_State.h"
#include "doc/ComponentKitLookup.h"
#include "geometry/SoKAF_CurveKit.h"
#include "geometry/SoKAF_EdgeSetKit.h"
#include "geometry/SoKAF_FaceSetKit.h"
#include "geometry/SoKAF_PntMarkerKit.h"

namespace {

constexpr int kFilterComponent = 0x01;
constexpr int kFilterPointMarker = 0x04;
constexpr int kFilterLines = 0x08;
constexpr int kFilterFaces = 0x10;

bool Accepted(const SoNode* node, int filterType, bool components) {
    if (!node) return false;
    if ((filterType & kFilterLines) && (node->isOfType(SoKAF_EdgeSetKit::getClassTypeId()) ||
                                        node->isOfType(SoKAF_CurveKit::getClassTypeId())))
        return true;
    if ((filterType & kFilterFaces) && node->isOfType(SoKAF_FaceSetKit::getClassTypeId())) return true;
    if (components && (filterType & kFilterComponent) && kafIsComponentKit(node)) return true;
    return (filterType & kFilterPointMarker) && node->isOfType(SoKAF_PntMarkerKit::getClassTypeId());
}

// Index of the deepest accepted node of the path, -1 when none.
int DeepestAccepted(const SoPath* path, int filterType, bool components) {
    for (int i = kafFullLength(path) - 1; i >= 0; --i)
        if (Accepted(path->getNode(i), filterType, components)) return i;
    return -1;
}

const SoKAF_EntityDetail* AsEntityDetail(const SoDetail* detail) {
    return detail && detail->isOfType(SoKAF_EntityDetail::getClassTypeId())
               ? static_cast<const SoKAF_EntityDetail*>(detail)
               : nullptr;
}

void Copy3(const double* from, double* to) {
    for (int i = 0; i < 3; ++i) to[i] = from[i];
}

// The unit of p - q, its length, and the unit across it and the matrix axis (unnormalised: the
// moves normalise it). False when the points coincide.
bool LayoutFrame(const double* p, const double* q, const MOX_MTX32& matrix, double& length, double* across) {
    double d[3], unit[3];
    CMathVector::zqvt01(3, p, q, d);
    if (CMathVector::zqvt04(3, d, length, unit) != 0) return false;
    const double axis[3] = {matrix.m[2], matrix.m[6], matrix.m[10]};
    double z[3], zLength = 0.0;
    CMathVector::zqvt04(3, axis, zLength, z);
    CMathVector::zqvt03(unit, z, across);
    return true;
}

// from moved by distance along direction; unmoved when the direction is degenerate.
void Moved(const double* direction, const double* from, double distance, double* out) {
    Copy3(from, out);
    CMathGeolib::movPnt(3, direction, from, distance, out);
}

}  // namespace

SoPath* CBaseCmdObj::pickFilter(int filterType, const SoPath* path) {
    if (!path) return nullptr;
    const int index = DeepestAccepted(path, filterType, false);
    return index < 0 ? nullptr : path->copy(0, index + 1);
}

SoNode* CBaseCmdObj::GetFilterNode(const SoFullPath* path) const {
    if (!path) return nullptr;
    SoKAF_State* state = GetKAFState();
    const int filterType = state ? state->getSelectionFilterType() : 0;
    const SoPath* plain = path;  // a full view of a plain path: read it as one
    const int index = DeepestAccepted(plain, filterType, true);
    return index < 0 ? nullptr : plain->getNode(index);
}

bool CBaseCmdObj::CurePickPnt(const SoPickedPoint* pick, int filterType) {
    if (!pick) return false;
    SoPath* filtered = pickFilter(filterType, pick->getPath());
    if (!filtered) return false;
    filtered->ref();
    pick->getPath()->truncate(kafFullLength(filtered));
    filtered->unref();
    return true;
}

// The entity detail a pick carries for the node the filter accepts, or for the path's tail.
const SoKAF_EntityDetail* CBaseCmdObj::pickedEntityDetail(const SoPickedPoint* pick, bool useFilter) const {
    if (!pick) return nullptr;
    if (!useFilter) return AsEntityDetail(pick->getDetail());
    SoNode* node = GetFilterNode(kafAsFull(pick->getPath()));
    return node ? AsEntityDetail(pick->getDetail(node)) : nullptr;
}

Mox_GeometryAttribute* CBaseCmdObj::CheckPickGeometryAttribute(const SoPickedPoint* pick,
                                                               bool useFilter) const {
    const SoKAF_EntityDetail* entity = pickedEntityDetail(pick, useFilter);
    return entity ? entity->getGeoAttrib() : nullptr;
}

Mox_CurveEntity* CBaseCmdObj::CheckPickCurve(const SoPickedPoint* pick, bool useFilter) const {
    const SoKAF_EntityDetail* entity = pickedEntityDetail(pick, useFilter);
    Mox_CurveEntity* curve = entity ? entity->getGeoCurve() : nullptr;
    if (!curve) return nullptr;
    Mox_CurveEntity* copy = ScnStoreTools::Mox_CurveCopy(curve, nullptr);
    if (copy) ScnStoreTools::TransMox_Curve(pick->getObjectToWorld(), copy);
    return copy;
}

void CBaseCmdObj::PrepareLogic(double p1[3], double p2[3], const MOX_MTX32& matrix, double out[4][3],
                               SbVec3f& textPos) {
    double length = 0.0, across[3] = {0.0, 0.0, 0.0};
    const bool apart = LayoutFrame(p1, p2, matrix, length, across);
    Copy3(p2, out[0]);
    Copy3(p1, out[2]);
    // Coinciding points (or a direction along the axis) leave the extension ends on the points.
    Moved(across, p2, apart ? length / 2 : 0.0, out[1]);
    Moved(across, p1, apart ? length / 2 : 0.0, out[3]);
    textPos.setValue(float((out[1][0] + out[3][0]) / 2), float((out[1][1] + out[3][1]) / 2),
                     float((out[1][2] + out[3][2]) / 2));
}

void CBaseCmdObj::MarkLogic(double p1[3], double p2[3], const MOX_MTX32& matrix, double mid[3],
                            double out[4][3]) {
    double length = 0.0, across[3] = {0.0, 0.0, 0.0};
    const bool apart = LayoutFrame(p2, p1, matrix, length, across);
    const double half = apart ? length / 2 : 0.0;
    const double centre[3] = {(p1[0] + p2[0]) / 2, (p1[1] + p2[1]) / 2, (p1[2] + p2[2]) / 2};
    Moved(across, centre, half, mid);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) out[i][j] = 0.0;
    Copy3(p1, out[0]);
    Moved(across, p1, half, out[1]);
    Copy3(p2, out[2]);
    Moved(across, p2, half, out[3]);
}
