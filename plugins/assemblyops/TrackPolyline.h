#pragma once

// The polyline of the track command: each picked curve is smoothed by a B-spline fitted through
// its points and sampled at the spline's knots, and the samples join the track at whichever end
// they touch.

#include <Inventor/SbLinear.h>

#include <vector>

#include "AssemblyOpsExport.h"
#include "HPoint.h"

namespace assemblyops {

// Fits a B-spline (degree 3 to 8, C2, tolerance 0.001) through the points and gives its values at
// its knots, in knot order. False, with no values, when the fit fails or the points are fewer
// than two distinct ones.
ASSEMBLYOPS_API bool FitKnotValues(const std::vector<SbVec3f>& points, std::vector<SbVec3f>& values);

// The fit points of an arc running counter-clockwise about normal from start to end: start, the
// point at radius from the centre on the chord's bisector (the middle of the arc), and end.
// False when the chord and the normal give no bisector.
ASSEMBLYOPS_API bool ArcFitPoints(const SbVec3f& start, const SbVec3f& end, const SbVec3f& centre,
                                  const SbVec3f& normal, float radius, std::vector<SbVec3f>& points);

enum class TrackJoin { Joined, NotTouching };

// Adds one curve's knot values to the track: the first curve as it is; a later one at the end
// it touches (within 0.00001), turned round when its last value is the touching one, so that
// the common point occurs twice. Segment ends keep, per curve, the track index of its last
// point. NotTouching leaves track and ends unchanged.
ASSEMBLYOPS_API TrackJoin JoinTrackCurve(std::vector<NS_AnimEngine::HPoint>& track,
                                         std::vector<int>& segmentEnds, const std::vector<SbVec3f>& values);

// The track run backwards: points reversed, each segment end e becomes count - 1 - e.
ASSEMBLYOPS_API void ReverseTrack(std::vector<NS_AnimEngine::HPoint>& track, std::vector<int>& segmentEnds);

}  // namespace assemblyops
