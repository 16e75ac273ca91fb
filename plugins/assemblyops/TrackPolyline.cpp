#include "TrackPolyline.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>

#include "Mox_Platform.h"
#include "trackfit/TrackFit.h"

using NS_AnimEngine::HPoint;

namespace assemblyops {

namespace {

constexpr float kJoinTolerance = 0.00001f;

HPoint ToPoint(const SbVec3f& v) {
    return HPoint(v[0], v[1], v[2]);
}

// The fit module, loaded by the first fit; null (said once on stderr) when it does not load.
AssemblyOpsFitKnotValuesFn TrackFit() {
    static AssemblyOpsFitKnotValuesFn fit = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        std::string error;
        void* module = Mox_Platform::LoadModuleBeside(reinterpret_cast<const void*>(&FitKnotValues),
                                                      kTrackFitModule, error);
        if (module) fit = reinterpret_cast<AssemblyOpsFitKnotValuesFn>(dlsym(module, kTrackFitExport));
        if (!fit)
            std::fprintf(stderr, "Kolta: the track fit is not available: %s\n",
                         module ? "the module has no fit" : error.c_str());
    });
    return fit;
}

}  // namespace

bool FitKnotValues(const std::vector<SbVec3f>& points, std::vector<SbVec3f>& values) {
    values.clear();
    // Coincident points fit a curve of no length, which is no track.
    const auto distinct = [&points](const SbVec3f& p) { return (p - points.front()).length() > 1e-6f; };
    if (points.size() < 2 || std::none_of(points.begin(), points.end(), distinct)) return false;
    const AssemblyOpsFitKnotValuesFn fit = TrackFit();
    if (!fit) return false;
    std::vector<double> xyz, knotValues;
    xyz.reserve(points.size() * 3);
    for (const SbVec3f& p : points) xyz.insert(xyz.end(), {p[0], p[1], p[2]});
    if (!fit(xyz, knotValues)) return false;
    for (std::size_t i = 0; i + 2 < knotValues.size(); i += 3)
        values.emplace_back(static_cast<float>(knotValues[i]), static_cast<float>(knotValues[i + 1]),
                            static_cast<float>(knotValues[i + 2]));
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
