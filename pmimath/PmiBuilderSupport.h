#pragma once

#include <string>
#include <vector>

#include "CMathVector.h"
#include "Mox_Types.h"
#include "PmiMathTypes.h"

class Mox_CurveEntity;
class Mox_Extensionline;
class Mox_Leader;
class Mox_PMI;

// Small steps that the dimension and measurement builders share. Internal to PmiMath.
namespace PmiBuilderSupport {

inline MOX_PNT32 Pnt(const double* p) {
    return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
}
inline MOX_DIR32 Dir(const double* v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}
inline void Widen(const MOX_PNT32& p, double* out) {
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

// The text of a length as wide text; empty when the value is refused (negative, NaN).
std::wstring LengthText(double value);
// Takes a narrow PmiMath text made with new[], frees it and answers it as wide text.
std::wstring TakeNarrowText(char* text);

// Annotation frame: origin, X axis, Y axis and normal, with M (model to plane) and Minv
// (plane to model, the definition plane). Everything starts at zero.
struct Frame {
    double origin[3] = {0, 0, 0};
    double x[3] = {0, 0, 0};
    double y[3] = {0, 0, 0};
    double z[3] = {0, 0, 0};
    double M[4][4] = {};
    double Minv[4][4] = {};
    bool valid = false;  // false when the matrices could not be built (null axis)
};

// Plane of PMI3DPlnDef for the rule and curves; Z = X x Y. Answers PMI3DPlnDef's result.
int PlaneFromCurves(int rule, Mox_CurveEntity* first, Mox_CurveEntity* second, const double* view,
                    Frame& frame);
// Frame from origin, Z and X as they stand (Y = Z x X).
void BuildMatrices(Frame& frame);
// Clip plane: X = unit(xPoint - origin), Z = normal. The second in-plane direction that
// the pick is handed with is X x normal.
void PlaneFromClip(const double* normal, const double* origin, const double* xPoint, Frame& frame,
                   double locateY[3]);

MOX_MTX32 ToMatrix32(const double M[4][4]);
void MapPoint(const double M[4][4], const double* in, double* out);
// Vector image of v: M*v - M*0, normalised (zero when it vanishes).
void MapDirection(const double M[4][4], const double* v, double* out);

// Pick moved along the view onto the plane (origin, xAxis, yAxis), then perpendicularly
// when wanted, then into plane coordinates; written back into the record.
void LocateInPlane(_mox_locate* pick, const double* origin, const double* xAxis, const double* yAxis,
                   const double M[4][4], bool perpendicular);

// Unit of v (zero when v vanishes); answers the length.
double Unit(const double* v, double* out, int dim = 3);
// Unit of the x and y of v, with z = 0.
void UnitXY(const double* v, double* out);
double Distance(const double* a, const double* b);

// True when the text direction, carried into model space, points left on the screen
// (view elements 0, 4, 8 are its rightward direction); never with a null view.
bool PointsLeft(const double Minv[4][4], const double* direction, const double* view);

// Leader on [from, to] with its terminator anchored at from; nothing when the points give no curve.
void AddLeader(std::vector<Mox_Leader*>& leaders, const double* from, const double* to, bool terminator,
               bool stubDelta);
// Displayed extension line on [from, to].
void AddExLine(std::vector<Mox_Extensionline*>& lines, const double* from, const double* to);
// One-line composite text at the point with the axes (FillTextData), added to the PMI.
void AddValueText(Mox_PMI* pmi, const std::wstring& text, const double* at, const double* xAxis,
                  const double* yAxis, double height);

inline void SetStatus(int* status, int value) {
    if (status) *status = value;
}

}  // namespace PmiBuilderSupport
