#include "TrackPolyline.h"

#include <GeomAPI_PointsToBSpline.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <algorithm>

using NS_AnimEngine::HPoint;

namespace assemblyops {

namespace {

constexpr float kJoinTolerance = 0.00001f;

HPoint ToPoint(const SbVec3f& v) {
    return HPoint(v[0], v[1], v[2]);
}

}  // namespace

bool FitKnotValues(const std::vector<SbVec3f>& points, std::vector<SbVec3f>& values) {
    values.clear();
    // Coincident points fit a curve of no length, which is no track.
    const auto distinct = [&points](const SbVec3f& p) { return (p - points.front()).length() > 1e-6f; };
    if (points.size() < 2 || std::none_of(points.begin(), points.end(), distinct)) return false;
    TColgp_Array1OfPnt poles(1, static_cast<Standard_Integer>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i)
        poles.SetValue(static_cast<Standard_Integer>(i + 1),
                       gp_Pnt(points[i][0], points[i][1], points[i][2]));
    // A fit that fails throws from Curve(), or reports it: both skip the curve.
    try {
        GeomAPI_PointsToBSpline fit(poles, 3, 8, GeomAbs_C2, 0.001);
        if (!fit.IsDone()) return false;
        const Handle(Geom_BSplineCurve) curve = fit.Curve();
        if (curve.IsNull()) return false;
        TColStd_Array1OfReal knots(1, curve->NbKnots());
        curve->Knots(knots);
        for (Standard_Integer i = knots.Lower(); i <= knots.Upper(); ++i) {
            const gp_Pnt p = curve->Value(knots(i));
            values.emplace_back(static_cast<float>(p.X()), static_cast<float>(p.Y()),
                                static_cast<float>(p.Z()));
        }
    } catch (const Standard_Failure&) {
        values.clear();
        return false;
    }
    return !values.empty();
}

bool ArcFitPoints(const SbVec3f& start, const SbVec3f& end, const SbVec3f& centre, const SbVec3f& normal,
                  float radius, std::vector<SbVec3f>& points) {
    points.clear();
    // The plane through the centre with the arc's normal meets the plane through the centre with
    // the chord as normal in the bisector line.
    const SbVec3f chord = end - start;
    SbVec3f bisector = normal.cross(chord);
    if (normal.length() == 0 || chord.length() == 0 || bisector.length() < 1e-12f) return false;
    bisector.normalize();
    points = {start, centre - bisector * radius, end};
    return true;
}

TrackJoin JoinTrackCurve(std::vector<HPoint>& track, std::vector<int>& segmentEnds,
                         const std::vector<SbVec3f>& values) {
    const int k = static_cast<int>(values.size());
    bool prepend = false, reverse = false;
    if (k > 1 && !track.empty()) {
        const HPoint first = ToPoint(values.front()), last = ToPoint(values.back());
        const HPoint& t0 = track.front();
        const HPoint& tn = track.back();
        const bool firstTouches = first.Equal(t0, kJoinTolerance) || first.Equal(tn, kJoinTolerance);
        const bool lastTouches = last.Equal(t0, kJoinTolerance) || last.Equal(tn, kJoinTolerance);
        if (!firstTouches && !lastTouches) return TrackJoin::NotTouching;
        prepend = first.Equal(t0, kJoinTolerance) || last.Equal(t0, kJoinTolerance);
        reverse = last.Equal(t0, kJoinTolerance) || last.Equal(tn, kJoinTolerance);
    }
    for (int i = 0; i < k; ++i) {
        const HPoint p = ToPoint(values[static_cast<std::size_t>(reverse ? k - 1 - i : i)]);
        if (prepend)
            track.insert(track.begin(), p);
        else
            track.push_back(p);
    }
    if (prepend) {
        for (int& end : segmentEnds) end += k;
        segmentEnds.insert(segmentEnds.begin(), k - 1);
    } else {
        segmentEnds.push_back(static_cast<int>(track.size()) - 1);
    }
    return TrackJoin::Joined;
}

void ReverseTrack(std::vector<HPoint>& track, std::vector<int>& segmentEnds) {
    std::reverse(track.begin(), track.end());
    const int count = static_cast<int>(track.size());
    for (int& end : segmentEnds) end = count - 1 - end;
}

}  // namespace assemblyops
