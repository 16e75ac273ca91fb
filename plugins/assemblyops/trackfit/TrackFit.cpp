#include "TrackFit.h"

#include <GeomAPI_PointsToBSpline.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

extern "C" __attribute__((visibility("default"))) bool AssemblyOpsFitKnotValues(
    const std::vector<double>& points, std::vector<double>& values) {
    values.clear();
    const std::size_t count = points.size() / 3;
    if (count < 2) return false;
    TColgp_Array1OfPnt poles(1, static_cast<Standard_Integer>(count));
    for (std::size_t i = 0; i < count; ++i)
        poles.SetValue(static_cast<Standard_Integer>(i + 1),
                       gp_Pnt(points[3 * i], points[3 * i + 1], points[3 * i + 2]));
    // A fit that fails throws from Curve(), or reports it: both give no values.
    try {
        GeomAPI_PointsToBSpline fit(poles, 3, 8, GeomAbs_C2, 0.001);
        if (!fit.IsDone()) return false;
        const Handle(Geom_BSplineCurve) curve = fit.Curve();
        if (curve.IsNull()) return false;
        TColStd_Array1OfReal knots(1, curve->NbKnots());
        curve->Knots(knots);
        for (Standard_Integer i = knots.Lower(); i <= knots.Upper(); ++i) {
            const gp_Pnt p = curve->Value(knots(i));
            values.insert(values.end(), {p.X(), p.Y(), p.Z()});
        }
    } catch (const Standard_Failure&) {
        values.clear();
        return false;
    }
    return !values.empty();
}
