// Annotation planes from picked curves, picks moved onto them, crossings of dimension lines.
#include "PmiAnnotationPlane.h"

#include <cmath>

#include "CMathGeolib.h"
#include "CMathMatrix.h"
#include "CMathVector.h"
#include "Mox_Ellipse.h"
#include "Mox_Line.h"

namespace {

constexpr double kDefaultAngleTol = 0.00026;

struct Axes {
    double x[3] = {1, 0, 0};
    double y[3] = {0, 1, 0};
    double z[3] = {0, 0, 1};
};

void FromPoint(const MOX_PNT32& p, double* out) {
    MathVec3::Set(out, p.x, p.y, p.z);
}

// unit(v); a null vector is left as it is (the vector routines' convention).
void Unit(double* v) {
    double length = 0, unit[3];
    CMathVector::zqvt04(3, v, length, unit);
    MathVec3::Copy(unit, v);
}

// unit(a x b); 1 when the cross product is degenerate.
int UnitCross(const double* a, const double* b, double* out) {
    double magnitude = 0, unit[3];
    const int status = CMathVector::zqvt08(a, b, magnitude, unit);
    MathVec3::Copy(unit, out);
    return status;
}

void FaceViewer(double* n, const double* viewZ) {
    if (MathVec3::Dot(n, viewZ) < 0) MathVec3::Set(n, -n[0], -n[1], -n[2]);
}

// Y and X of the plane of normal n, with the world axes in use.
void AxesFromNormal(const double* n, const Axes& world, double angleTol, double* x, double* y) {
    if (CMathVector::zkvt00(3, n, world.x, angleTol) != 0)
        UnitCross(n, world.x, y);
    else
        UnitCross(world.z, n, y);
    UnitCross(y, n, x);
}

Mox_Line* AsLine(Mox_CurveEntity* curve) {
    return curve && curve->GetCurveType() == MoxCurveLine ? static_cast<Mox_Line*>(curve) : nullptr;
}

Mox_Ellipse* AsEllipse(Mox_CurveEntity* curve) {
    return curve && curve->GetCurveType() == MoxCurveEllipse ? static_cast<Mox_Ellipse*>(curve) : nullptr;
}

int ArcFrame(Mox_Ellipse* arc, const double* viewZ, double angleTol, double* origin, double* x, double* y) {
    double n[3];
    const MOX_DIR32 normal = arc->GetNormal();
    MathVec3::Set(n, normal.x, normal.y, normal.z);
    Unit(n);
    FaceViewer(n, viewZ);
    AxesFromNormal(n, Axes(), angleTol, x, y);
    FromPoint(arc->GetCenterPoint(), origin);
    return 0;
}

// The plane that holds direction d and the horizontal across it.
void LineFrame(const double* d, const double* viewZ, double* x, double* y) {
    Axes world;
    double w[3], n[3];
    UnitCross(d, world.z, w);
    if (CMathVector::zkvt00(3, d, world.z, 0.0) == 0) {
        // Along the world's z: the world axes are permuted for this line.
        MathVec3::Set(world.x, 0, 1, 0);
        MathVec3::Set(world.y, 0, 0, 1);
        MathVec3::Set(world.z, 1, 0, 0);
        UnitCross(d, world.z, w);
    }
    UnitCross(d, w, n);
    FaceViewer(n, viewZ);
    UnitCross(n, world.x, y);
    UnitCross(y, n, x);
}

void LineDirection(const Mox_Line* line, double* d) {
    double a[3], b[3];
    FromPoint(line->GetStartPoint(), a);
    FromPoint(line->GetEndPoint(), b);
    CMathVector::zqvt01(3, b, a, d);
}

int TwoLineFrame(Mox_Line* l1, Mox_Line* l2, const double* viewZ, double angleTol, double* origin, double* x,
                 double* y) {
    double s1[3], e1[3], s2[3], e2[3], d1[3], d2[3], n[3];
    FromPoint(l1->GetStartPoint(), s1);
    FromPoint(l1->GetEndPoint(), e1);
    FromPoint(l2->GetStartPoint(), s2);
    FromPoint(l2->GetEndPoint(), e2);
    CMathVector::zqvt01(3, s1, e1, d1);
    CMathVector::zqvt01(3, s2, e2, d2);
    Unit(d1);
    Unit(d2);
    if (CMathVector::zkvt00(3, d1, d2, angleTol) != 0) {
        UnitCross(d1, d2, n);
    } else {
        // Parallel lines: span the plane with the join of their starts.
        CMathVector::zqvt01(3, s1, s2, d2);
        double length = 0;
        CMathVector::zqvt06(3, d2, length);
        if (length == 0)
            MathVec3::Set(d2, 1, 0, 0);
        else
            Unit(d2);
        if (CMathVector::zkvt00(3, d1, d2, angleTol) != 0) {
            UnitCross(d1, d2, n);
        } else {
            const double xw[3] = {1, 0, 0}, yw[3] = {0, 1, 0};
            if (UnitCross(d1, xw, n) != 0) UnitCross(d1, yw, n);
        }
    }
    Unit(n);
    FaceViewer(n, viewZ);
    AxesFromNormal(n, Axes(), angleTol, x, y);

    const double first[6] = {s1[0], s1[1], s1[2], e1[0], e1[1], e1[2]};
    const double second[6] = {s2[0], s2[1], s2[2], e2[0], e2[1], e2[2]};
    if (LinToLinCross(origin, first, second) == 900) return 900;
    return 0;
}

}  // namespace

int PMI3DPlnDef(int rule, Mox_CurveEntity* first, Mox_CurveEntity* second, _mox_locate*,
                const double* tolerance, double* origin, double* xAxis, double* yAxis, double* viewMatrix) {
    if (!origin || !xAxis || !yAxis) return -1;
    MathVec3::Set(origin, 0, 0, 0);
    MathVec3::Set(xAxis, 1, 0, 0);
    MathVec3::Set(yAxis, 0, 1, 0);
    const double angleTol = tolerance ? tolerance[1] : kDefaultAngleTol;
    double viewZ[3] = {0, 0, 0};
    if (viewMatrix) MathVec3::Set(viewZ, viewMatrix[2], viewMatrix[6], viewMatrix[10]);

    switch (rule) {
        case 4:
        case 5: {
            Mox_Ellipse* arc = AsEllipse(first);
            return arc ? ArcFrame(arc, viewZ, angleTol, origin, xAxis, yAxis) : -1;
        }
        case 6:
        case 11: {
            Mox_Line* l1 = AsLine(first);
            Mox_Line* l2 = AsLine(second);
            if (!l1 || !l2) return -1;
            return TwoLineFrame(l1, l2, viewZ, angleTol, origin, xAxis, yAxis);
        }
        case 7: {
            if (Mox_Line* line = AsLine(first)) {
                double d[3];
                LineDirection(line, d);
                LineFrame(d, viewZ, xAxis, yAxis);
                FromPoint(line->GetStartPoint(), origin);
                return 0;
            }
            Mox_Ellipse* arc = AsEllipse(first);
            return arc ? ArcFrame(arc, viewZ, angleTol, origin, xAxis, yAxis) : -1;
        }
        case 2: {
            Mox_Line* l1 = AsLine(first);
            Mox_Line* l2 = AsLine(second);
            if (!l1 || !l2) return -1;
            double d[3];
            LineDirection(l2, d);
            LineFrame(d, viewZ, xAxis, yAxis);
            FromPoint(l1->GetStartPoint(), origin);
            return 0;
        }
        default:
            return 0;
    }
}

int CnvViewLocate(_mox_locate* in, double* origin, double* xAxis, double* yAxis, const double* tolerance,
                  _mox_locate* out) {
    if (!in || !out || !origin || !xAxis || !yAxis || !tolerance) return 0;
    double view[4][4], inverse[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) view[r][c] = in->matrix[r * 4 + c];
    if (CMathMatrix::zqmx13(view, inverse) != 0) return 0;
    double v[3] = {inverse[0][2], inverse[1][2], inverse[2][2]};
    Unit(v);
    double n[3];
    UnitCross(xAxis, yAxis, n);
    const double pick[3] = {in->point[0], in->point[1], in->point[2]};
    double point[3], t = 0;
    if (CMathGeolib::zxli00(pick, v, origin, n, tolerance[0], tolerance[1], point, t) == 0 &&
        std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(point[2]))
        MathVec3::Copy(point, out->point);
    return 0;
}

namespace {

constexpr double kCrossLengthTol = 0.005;
constexpr double kCrossAngleTol = 0.000065;
constexpr double kAxisSlack = 0.005;

// Crossing of the projections of two lines on the XY plane; false when the projections
// are both vertical or of equal slope and so do not cross.
bool CrossInXY(const double* s1, const double* e1, const double* s2, const double* e2, double* out) {
    const bool vertical1 = std::fabs(e1[0]) < kAxisSlack, vertical2 = std::fabs(e2[0]) < kAxisSlack;
    auto slope = [](const double* e) { return std::fabs(e[1]) < kAxisSlack ? 0.0 : e[1] / e[0]; };
    if (vertical1 && vertical2) return false;
    if (vertical1 || vertical2) {
        const double* sv = vertical1 ? s1 : s2;
        const double* so = vertical1 ? s2 : s1;
        const double k = slope(vertical1 ? e2 : e1);
        out[0] = sv[0];
        out[1] = so[1] - k * so[0] + k * out[0];
        return true;
    }
    const double k1 = slope(e1), k2 = slope(e2);
    if (k1 == k2) return false;
    const double b1 = s1[1] - k1 * s1[0];
    out[0] = (s2[1] - k2 * s2[0] - b1) / (k1 - k2);
    out[1] = b1 + k1 * out[0];
    return true;
}

}  // namespace

int LinToLinCross(double* result, const double* first, const double* second) {
    if (!result || !first || !second) return -1;
    double d1[3], d2[3], e1[3], e2[3], l1 = 0, l2 = 0;
    CMathVector::zqvt01(3, first + 3, first, d1);
    CMathVector::zqvt01(3, second + 3, second, d2);
    int status = CMathVector::zqvt04(3, d1, l1, e1);
    if (status != 0) return status;
    status = CMathVector::zqvt04(3, d2, l2, e2);
    if (status != 0) return status;

    double record[9];
    status = CMathGeolib::zxln00(3, 3, first, e1, 3, second, e2, kCrossLengthTol, kCrossAngleTol, record);
    if (status < 0) return status;
    if (status == 0) {
        MathVec3::Copy(record, result);
        const bool onFirst = record[3] >= 0 && record[3] <= l1;
        const bool onSecond = record[7] >= 0 && record[7] <= l2;
        return onFirst && onSecond ? 0 : 904;
    }
    double angle = 0;
    if (CMathVector::zqvt05(3, e1, e2, angle) != 0) return 10;
    if (angle > 1.570796) angle = std::fabs(3.141592654 - angle);
    if (angle < kCrossAngleTol) return 900;

    double xy[2];
    if (!CrossInXY(first, e1, second, e2, xy)) {
        // Projections that do not cross (lines in a vertical plane): the point of the first
        // line nearest to the second.
        xy[0] = record[0];
        xy[1] = record[1];
    }
    result[0] = xy[0];
    result[1] = xy[1];
    return 0;
}
