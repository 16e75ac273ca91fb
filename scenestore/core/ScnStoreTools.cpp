#include "core/ScnStoreTools.h"

#include <Inventor/SbMatrix.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoFullPath.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoGetMatrixAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/elements/SoViewVolumeElement.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoText2.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "CMathGeolib.h"
#include "CMathVector.h"
#include "CTessCircle.h"
#include "Mox_Ellipse.h"
#include "Mox_GeometryAttribute.h"
#include "Mox_Leader.h"
#include "Mox_Line.h"
#include "Mox_PolyLine.h"
#include "core/KafPathAccess.h"

namespace {

struct V3 {
    double x, y, z;
};
V3 toV3(const MOX_PNT32& p) {
    return {p.x, p.y, p.z};
}
double norm(V3 a) {
    return std::sqrt(MathVec3::Norm2(a));
}

// Three points count as collinear when the sine of the angle between p1p2 and p1p3 is below
// this; relative, so that small and shallow arcs keep their circle.
constexpr double kCollinearSine = 1e-7;

MOX_PNT32 point(const SbMatrix& m, const MOX_PNT32& p) {
    SbVec3f out;
    m.multVecMatrix(SbVec3f(p.x, p.y, p.z), out);
    return {out[0], out[1], out[2]};
}

MOX_DIR32 direction(const SbMatrix& m, const MOX_DIR32& d) {
    SbVec3f out;
    m.multDirMatrix(SbVec3f(d.x, d.y, d.z), out);
    return {out[0], out[1], out[2]};
}

}  // namespace

int ScnStoreTools::Get2VecAngle(int n, const float* a, const float* b, float* angle) {
    *angle = 0.0f;
    if (n <= 0) return -1;
    float d = 0.0f, la = 0.0f, lb = 0.0f;
    for (int i = 0; i < n; ++i) {
        d += a[i] * b[i];
        la += a[i] * a[i];
        lb += b[i] * b[i];
    }
    la = std::sqrt(la);
    lb = std::sqrt(lb);
    if (la <= 1e-18f || lb <= 1e-18f || la * lb <= 1e-18f) return -2;
    const float c = d / (la * lb);
    *angle = c >= 1.0f ? 0.0f : (c <= -1.0f ? 3.1415927f : std::acos(c));
    return 0;
}

bool ScnStoreTools::IsParallel(SbVec3f u, SbVec3f v) {
    float angle = 0.0f;
    Get2VecAngle(3, u.getValue(), v.getValue(), &angle);
    return std::fabs(angle - 3.1415926f) <= 0.001f || angle < 1e-18f;
}

void ScnStoreTools::MakeCircle(MOX_PNT32 p1, MOX_PNT32 p2, MOX_PNT32 p3, double& radius, MOX_DIR32& normal,
                               MOX_PNT32& centre) {
    const V3 a = toV3(p1);
    const V3 u = MathVec3::Sub(toV3(p2), a), v = MathVec3::Sub(toV3(p3), a);
    const V3 n = MathVec3::Cross(u, v);
    const double nn = norm(n);
    if (nn == 0.0 || nn <= kCollinearSine * norm(u) * norm(v)) return;
    // Circumcentre: a + (|u|^2 (v x n) + |v|^2 (n x u)) / (2 |n|^2).
    const V3 offset =
        MathVec3::Scale(MathVec3::Add(MathVec3::Scale(MathVec3::Cross(v, n), MathVec3::Dot(u, u)),
                                      MathVec3::Scale(MathVec3::Cross(n, u), MathVec3::Dot(v, v))),
                        0.5 / (nn * nn));
    const V3 c = MathVec3::Add(a, offset);
    normal = {static_cast<float>(n.x / nn), static_cast<float>(n.y / nn), static_cast<float>(n.z / nn)};
    centre = {static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z)};
    radius = norm(offset);
}

int ScnStoreTools::TransMox_Curve(const SbMatrix& matrix, Mox_CurveEntity* curve) {
    if (!curve) return -1;
    switch (curve->GetCurveType()) {
        case MoxCurveLine: {
            Mox_Line* line = static_cast<Mox_Line*>(curve);
            line->SetStartPoint(point(matrix, line->GetStartPoint()));
            line->SetEndPoint(point(matrix, line->GetEndPoint()));
            return 0;
        }
        case MoxCurveEllipse: {
            Mox_Ellipse* arc = static_cast<Mox_Ellipse*>(curve);
            MOX_PNT32 s, e;
            arc->GetCoordinatePnt(s, e);
            arc->SetCoordiantePnt(point(matrix, s), point(matrix, e));
            arc->SetCenterPoint(point(matrix, arc->GetCenterPoint()));
            arc->SetNormal(direction(matrix, arc->GetNormal()));
            MOX_DIR32 x, y, z;
            arc->GetXYZDir(x, y, z);
            arc->SetXYZDir(direction(matrix, x), direction(matrix, y), direction(matrix, z));
            return 0;
        }
        case MoxCurvePolyLine: {
            Mox_PolyLine* poly = static_cast<Mox_PolyLine*>(curve);
            std::vector<MOX_PNT32> points = poly->GetPoints();
            for (MOX_PNT32& p : points) p = point(matrix, p);
            poly->SetPoints(std::move(points));
            return 0;
        }
        default:
            return -1;
    }
}

KAF_value_unit ScnStoreTools::getUnitType(const std::wstring& text) {
    if (text == L"kg") return KAF_UNIT_KILOGRAM;
    if (text == L"MM" || text == L"mm") return KAF_UNIT_MILLIMETRE;
    return KAF_UNIT_NONE;
}

int ScnStoreTools::TransMox_Surf(const SbMatrix& matrix, Mox_GeometryAttribute* attribute) {
    if (!attribute) return -1;
    switch (attribute->GetGeoAttrType()) {
        case MoxGeoAttrPlane: {
            auto* plane = static_cast<Mox_PlaneFaceAttribute*>(attribute);
            plane->SetOrigin(point(matrix, plane->GetOrigin()));
            plane->SetNormal(direction(matrix, plane->GetNormal()));
            return 0;
        }
        case MoxGeoAttrCylinder:
        case MoxGeoAttrCone: {
            auto* revolution = static_cast<Mox_RevolutionFaceAttribute*>(attribute);
            revolution->SetAxisOrigin(point(matrix, revolution->GetAxisOrigin()));
            revolution->SetRevoAxis(direction(matrix, revolution->GetRevoAxis()));
            return 0;
        }
        default:
            return -1;
    }
}

Mox_CurveEntity* ScnStoreTools::Mox_GeoAttribToCurveEntity(const Mox_GeometryAttribute* attribute) {
    if (!attribute) return nullptr;
    switch (attribute->GetGeoAttrType()) {
        case MoxGeoAttrLine:
            return static_cast<const Mox_LineAttribute*>(attribute)->ConvertToLine();
        case MoxGeoAttrEllipse: {
            const auto* source = static_cast<const Mox_EllipseAttribute*>(attribute);
            Mox_Ellipse* arc = source->ConvertToEllipse();
            if (!arc) return nullptr;
            MOX_DIR32 x, y, z;
            source->GetXYZDir(x, y, z);
            arc->SetXYZDir(x, y, z);
            arc->SetNormal(z);
            return arc;
        }
        default:
            return nullptr;
    }
}

namespace {

Mox_CurveEntity* newCurveLike(const Mox_CurveEntity& curve, Mox_ProtoType* prototype) {
    switch (curve.GetCurveType()) {
        case MoxCurvePolyLine: {
            const auto& source = static_cast<const Mox_PolyLine&>(curve);
            auto* copy = new (std::nothrow) Mox_PolyLine(prototype);
            if (!copy) return nullptr;
            copy->SetPoints(source.GetPoints());
            float lo = 0.0f, hi = 0.0f;
            source.GetDomain(lo, hi);
            copy->SetDomain(lo, hi);
            return copy;
        }
        case MoxCurveEllipse: {
            const auto& source = static_cast<const Mox_Ellipse&>(curve);
            auto* copy = new (std::nothrow) Mox_Ellipse(prototype);
            if (!copy) return nullptr;
            MOX_PNT32 s, e;
            source.GetCoordinatePnt(s, e);
            copy->SetCoordiantePnt(s, e);
            copy->SetNormal(source.GetNormal());
            copy->SetCenterPoint(source.GetCenterPoint());
            float a = 0.0f, b = 0.0f;
            source.GetRadius(a, b);
            copy->SetRadius(a, b);
            source.GetDomain(a, b);
            copy->SetDomain(a, b);
            copy->SetOriginDir(source.GetOriginDir());
            source.GetParameter(a, b);
            copy->SetParameter(a, b);
            MOX_DIR32 x, y, z;
            source.GetXYZDir(x, y, z);
            copy->SetXYZDir(x, y, z);
            return copy;
        }
        case MoxCurveLine: {
            const auto& source = static_cast<const Mox_Line&>(curve);
            auto* copy = new (std::nothrow) Mox_Line(prototype);
            if (!copy) return nullptr;
            copy->SetStartPoint(source.GetStartPoint());
            copy->SetEndPoint(source.GetEndPoint());
            return copy;
        }
        default:
            return nullptr;
    }
}

template <class T>
Mox_GeometryAttribute* copyAttribute(const Mox_GeometryAttribute* attribute) {
    return new (std::nothrow) T(*static_cast<const T*>(attribute));
}

}  // namespace

Mox_CurveEntity* ScnStoreTools::Mox_CurveCopy(const Mox_CurveEntity* curve, Mox_ProtoType* prototype) {
    if (!curve) return nullptr;
    Mox_CurveEntity* copy = newCurveLike(*curve, prototype);
    if (!copy) return nullptr;
    copy->SetColor(curve->GetColor());
    copy->SetCurveDispStat(curve->GetCurveDispStat());
    copy->SetCurveDispType(curve->GetCurveDispType());
    copy->SetUsageType(curve->GetUsageType());
    if (prototype)
        copy->RegisterID(0);
    else
        copy->SetID(curve->GetID());
    return copy;
}

Mox_GeometryAttribute* ScnStoreTools::Mox_GeoAttribCopy(const Mox_GeometryAttribute* attribute) {
    if (!attribute) return nullptr;
    switch (attribute->GetGeoAttrType()) {
        case MoxGeoAttrPlane:
            return copyAttribute<Mox_PlaneFaceAttribute>(attribute);
        case MoxGeoAttrRevolution:
            return copyAttribute<Mox_RevolutionFaceAttribute>(attribute);
        case MoxGeoAttrCylinder:
            return copyAttribute<Mox_CylinderFaceAttribute>(attribute);
        case MoxGeoAttrCone:
            return copyAttribute<Mox_ConicalFaceAttribute>(attribute);
        case MoxGeoAttrSphere:
            return copyAttribute<Mox_SphereFaceAttribute>(attribute);
        case MoxGeoAttrTorus:
            return copyAttribute<Mox_ToroidalFaceAttribute>(attribute);
        case MoxGeoAttrLine:
            return copyAttribute<Mox_LineAttribute>(attribute);
        case MoxGeoAttrEllipse:
            return copyAttribute<Mox_EllipseAttribute>(attribute);
        default:
            return nullptr;
    }
}

Mox_Line* ScnStoreTools::CreateAxisEnity(const MOX_DIR32& direction, const MOX_PNT32& point,
                                         double halfLength) {
    const double d[3] = {direction.x, direction.y, direction.z};
    const double p[3] = {point.x, point.y, point.z};
    double start[3] = {p[0], p[1], p[2]}, end[3] = {p[0], p[1], p[2]};
    // A zero direction leaves both ends at the point.
    CMathGeolib::movPnt(3, d, p, halfLength, start);
    CMathGeolib::movPnt(3, d, p, -halfLength, end);
    auto* line = new Mox_Line;
    line->SetStartPoint(
        {static_cast<float>(start[0]), static_cast<float>(start[1]), static_cast<float>(start[2])});
    line->SetEndPoint({static_cast<float>(end[0]), static_cast<float>(end[1]), static_cast<float>(end[2])});
    line->SetCurveDispType(MoxCurveDispDashed);
    return line;
}

int ScnStoreTools::ComputeTxtDirection(Mox_Leader* leader, const SbViewVolume&) {
    if (!leader) return 0;
    const Mox_CurveEntity* curve = leader->GetCurve();
    if (!curve || curve->GetCurveType() != MoxCurvePolyLine) return 0;
    const std::vector<MOX_PNT32>& points = static_cast<const Mox_PolyLine*>(curve)->GetPoints();
    if (points.size() < 2) return 0;
    double p0[3] = {points[0].x, points[0].y, points[0].z};
    double p1[3] = {points[1].x, points[1].y, points[1].z};
    double xAxis[3] = {1, 0, 0};
    return CTessCircle::SetBasLinDir(p1, p0, xAxis);
}

namespace {

// A view volume two units wide and high around a point, with the depth to hold anything near it:
// boxes in it hold normalised device coordinates relative to that point.
struct MeasureVolume {
    SbVec3f centre;
};

void setMeasureVolume(void* data, SoAction* action) {
    if (!action->isOfType(SoGetBoundingBoxAction::getClassTypeId())) return;
    const SbVec3f& c = static_cast<MeasureVolume*>(data)->centre;
    SbViewVolume volume;
    volume.ortho(-1, 1, -1, 1, 1, 2e6f);
    volume.translateCamera(SbVec3f(c[0], c[1], c[2] + 1e6f));
    SoViewVolumeElement::set(action->getState(), nullptr, volume);
}

}  // namespace

SbBox2s ScnStoreTools::getText2DBoundingBoxToScreen(const SbViewportRegion& viewport, SoNode* node) {
    SbBox2s result;
    if (!node) return result;
    node->ref();
    // Screen texts measure the same wherever they stand: measure them around the first one's
    // origin, so that texts far from the model origin are not cut by the view volume.
    MeasureVolume measure;
    SoSearchAction search;
    search.setType(SoText2::getClassTypeId());
    search.setInterest(SoSearchAction::FIRST);
    search.apply(node);
    if (SoPath* path = search.getPath()) {
        SoGetMatrixAction matrix(viewport);
        matrix.apply(path);
        matrix.getMatrix().multVecMatrix(SbVec3f(0, 0, 0), measure.centre);
    }
    auto* root = new SoSeparator;
    root->ref();
    auto* volume = new SoCallback;
    volume->setCallback(&setMeasureVolume, &measure);
    root->addChild(volume);
    root->addChild(node);
    SoGetBoundingBoxAction action(viewport);
    action.apply(root);
    root->unref();
    node->unrefNoDelete();
    SbBox3f box = action.getBoundingBox();
    if (box.isEmpty() ||
        !std::isfinite(box.getMin()[0] + box.getMin()[1] + box.getMax()[0] + box.getMax()[1]))
        return result;
    const SbVec2s size = viewport.getViewportSizePixels();
    auto pixel = [](float v, short extent) {
        const double p = extent * (v * 0.5 + 0.5);
        return static_cast<short>(std::clamp(p, -32768.0, 32767.0));
    };
    const SbVec3f lo = box.getMin() - measure.centre;
    const SbVec3f hi = box.getMax() - measure.centre;
    // A text placed through a degenerate matrix has no centre on screen.
    if (!std::isfinite(lo[0] + lo[1] + hi[0] + hi[1])) return result;
    result.setBounds(pixel(lo[0], size[0]), pixel(lo[1], size[1]), pixel(hi[0], size[0]),
                     pixel(hi[1], size[1]));
    return result;
}

float ScnStoreTools::PixelLength(const SbViewVolume& volume, const SbViewportRegion& viewport,
                                 const SbVec3f& at) {
    const short rows = viewport.getViewportSizePixels()[1];
    float height = volume.getHeight();
    if (rows <= 0 || height <= 0.0f) return 0.0f;
    if (volume.getProjectionType() == SbViewVolume::PERSPECTIVE && volume.getNearDist() > 0.0f) {
        const float depth = (at - volume.getProjectionPoint()).dot(volume.getProjectionDirection());
        height *= std::max(depth, volume.getNearDist()) / volume.getNearDist();
    }
    return height / float(rows);
}
