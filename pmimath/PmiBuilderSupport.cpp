#include "PmiBuilderSupport.h"

#include <cmath>

#include "CDimSymUitity.h"
#include "CMathGeolib.h"
#include "CMathTransform.h"
#include "CMathVector.h"
#include "Mox_ComText.h"
#include "Mox_PMI.h"
#include "PmiAnnotationPlane.h"
#include "PmiArcLengthBuilder.h"
#include "PmiCodePage.h"

namespace PmiBuilderSupport {

std::wstring LengthText(double value) {
    int length = 0;
    char* text = nullptr;
    if (CDimSymUitity::ValToStr(value, &length, &text) != 0) return std::wstring();
    return TakeNarrowText(text);
}

std::wstring TakeNarrowText(char* text) {
    std::wstring wide = PmiAnsiToWide(text);
    delete[] text;
    return wide;
}

int PlaneFromCurves(int rule, Mox_CurveEntity* first, Mox_CurveEntity* second, const double* view,
                    Frame& frame) {
    const int rc = PMI3DPlnDef(rule, first, second, nullptr, kPmiTolerance, frame.origin, frame.x, frame.y,
                               const_cast<double*>(view));
    CMathVector::zqvt03(frame.x, frame.y, frame.z);
    BuildMatrices(frame);
    return rc;
}

void BuildMatrices(Frame& frame) {
    frame.valid = CMathTransform::zfmx03(frame.origin, frame.z, frame.x, frame.M, frame.Minv) == 0;
    if (frame.valid) {
        // The frame's own Y (Z x X), so that every caller sees the axes the matrices use.
        CMathVector::zqvt03(frame.z, frame.x, frame.y);
        Unit(frame.y, frame.y);
    }
}

void PlaneFromClip(const double* normal, const double* origin, const double* xPoint, Frame& frame,
                   double locateY[3]) {
    MathVec3::Copy(origin, frame.origin);
    double d[3];
    CMathVector::zqvt01(3, xPoint, origin, d);
    Unit(d, frame.x);
    MathVec3::Copy(normal, frame.z);
    CMathVector::zqvt03(frame.x, normal, locateY);
    BuildMatrices(frame);
}

MOX_MTX32 ToMatrix32(const double M[4][4]) {
    MOX_MTX32 out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[r * 4 + c] = static_cast<float>(M[r][c]);
    return out;
}

void MapPoint(const double M[4][4], const double* in, double* out) {
    double p[3] = {in[0], in[1], in[2]};
    CMathTransform::zfpt00(3, 1, 3, p, M, out);
}

void MapDirection(const double M[4][4], const double* v, double* out) {
    const double zero[3] = {0, 0, 0};
    double a[3], b[3], d[3];
    MapPoint(M, v, a);
    MapPoint(M, zero, b);
    CMathVector::zqvt01(3, a, b, d);
    Unit(d, out);
}

void LocateInPlane(_mox_locate* pick, const double* origin, const double* xAxis, const double* yAxis,
                   const double M[4][4], bool perpendicular) {
    CnvViewLocate(pick, const_cast<double*>(origin), const_cast<double*>(xAxis), const_cast<double*>(yAxis),
                  kPmiTolerance, pick);
    if (perpendicular) ProjLocateToPln(pick->point, pick->point, origin, xAxis, yAxis);
    MapPoint(M, pick->point, pick->point);
}

double Unit(const double* v, double* out, int dim) {
    double length = 0.0;
    double u[3] = {0, 0, 0};
    if (CMathVector::zqvt04(dim, v, length, u) != 0) {
        for (int i = 0; i < 3; ++i) out[i] = 0.0;
        return 0.0;
    }
    for (int i = 0; i < dim; ++i) out[i] = u[i];
    for (int i = dim; i < 3; ++i) out[i] = 0.0;
    return length;
}

void UnitXY(const double* v, double* out) {
    const double xy[3] = {v[0], v[1], 0.0};
    Unit(xy, out);
}

double Distance(const double* a, const double* b) {
    double d = 0.0;
    CMathGeolib::znpp00(3, a, b, d);
    return d;
}

bool PointsLeft(const double Minv[4][4], const double* direction, const double* view) {
    if (!view) return false;
    double model[3];
    MapDirection(Minv, direction, model);
    const double right[3] = {view[0], view[4], view[8]};
    double dot = 0.0;
    CMathVector::zqvt02(3, model, right, dot);
    return dot < 0.0;
}

void AddLeader(std::vector<Mox_Leader*>& leaders, const double* from, const double* to, bool terminator,
               bool stubDelta) {
    const std::vector<MOX_PNT32> points = {Pnt(from), Pnt(to)};
    CDimSymUitity::FillLeaderData(points, Pnt(from), leaders, terminator, stubDelta);
}

void AddExLine(std::vector<Mox_Extensionline*>& lines, const double* from, const double* to) {
    const std::vector<MOX_PNT32> points = {Pnt(from), Pnt(to)};
    CDimSymUitity::FillExlineData(points, lines, true);
}

void AddValueText(Mox_PMI* pmi, const std::wstring& text, const double* at, const double* xAxis,
                  const double* yAxis, double height) {
    if (text.empty()) return;
    const std::vector<std::wstring> lines = {text};
    MOX_PNT32 point = Pnt(at);
    const MOX_DIR32 axes[2] = {Dir(xAxis), Dir(yAxis)};
    Mox_ComText* comText = nullptr;
    CDimSymUitity::FillTextData(lines, point, axes, height, comText);
    if (comText) pmi->AddComText(comText);
}

}  // namespace PmiBuilderSupport
