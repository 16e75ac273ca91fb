// The track command's polyline: B-spline fits sampled at their knots (through the fit module the
// plug-in loads with the first fit), the arc's fit points, and curves joined head to tail in
// either pick order, reversed, or refused when they do not touch.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "KoltaTestLibraries.h"
#include "TrackPolyline.h"
#include "trackfit/TrackFit.h"

namespace {

using NS_AnimEngine::HPoint;

std::vector<HPoint> Points(std::initializer_list<float> xs) {
    std::vector<HPoint> out;
    for (float x : xs) out.emplace_back(x, 0, 0);
    return out;
}

std::vector<SbVec3f> Values(std::initializer_list<float> xs) {
    std::vector<SbVec3f> out;
    for (float x : xs) out.emplace_back(x, 0, 0);
    return out;
}

void ExpectTrack(const std::vector<HPoint>& track, std::initializer_list<float> xs) {
    ASSERT_EQ(track.size(), xs.size());
    std::size_t i = 0;
    for (float x : xs) {
        EXPECT_NEAR(track[i].x, x, 1e-6f) << i;
        EXPECT_EQ(track[i].y, 0.0f) << i;
        ++i;
    }
}

TEST(TrackPolyline, StraightEdgeFitRunsThroughItsEnds) {
    std::vector<SbVec3f> values;
    ASSERT_TRUE(assemblyops::FitKnotValues({SbVec3f(0, 0, 0), SbVec3f(10, 0, 5)}, values));
    ASSERT_GE(values.size(), 2u);
    EXPECT_LT((values.front() - SbVec3f(0, 0, 0)).length(), 1e-4f);
    EXPECT_LT((values.back() - SbVec3f(10, 0, 5)).length(), 1e-4f);
    for (const SbVec3f& v : values) {
        EXPECT_NEAR(v[1], 0.0f, 1e-4f);
        EXPECT_NEAR(v[2], v[0] / 2, 1e-4f);  // on the edge
    }
}

TEST(TrackPolyline, ArcFitPointsTakeTheArcMiddle) {
    struct Case {
        const char* what;
        SbVec3f start, end;
        SbVec3f middle;
    };
    const float h = std::sqrt(0.5f) * 2;
    const Case cases[] = {
        {"quarter arc", {2, 0, 0}, {0, 2, 0}, {h, h, 0}},
        {"three quarters", {2, 0, 0}, {0, -2, 0}, {-h, h, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SbVec3f> points;
        ASSERT_TRUE(assemblyops::ArcFitPoints(c.start, c.end, SbVec3f(0, 0, 0), SbVec3f(0, 0, 1), 2, points));
        ASSERT_EQ(points.size(), 3u);
        EXPECT_TRUE(points[0] == c.start);
        EXPECT_LT((points[1] - c.middle).length(), 1e-5f);
        EXPECT_TRUE(points[2] == c.end);
        std::vector<SbVec3f> values;
        ASSERT_TRUE(assemblyops::FitKnotValues(points, values));
        EXPECT_LT((values.front() - c.start).length(), 1e-3f);
        EXPECT_LT((values.back() - c.end).length(), 1e-3f);
    }
    std::vector<SbVec3f> none;
    EXPECT_FALSE(assemblyops::ArcFitPoints({1, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}, 1, none));
    EXPECT_TRUE(none.empty());
}

TEST(TrackPolyline, FailedFitsAreRefusedNotThrown) {
    const std::vector<std::vector<SbVec3f>> bad = {{},
                                                   {SbVec3f(1, 2, 3)},
                                                   {SbVec3f(1, 1, 1), SbVec3f(1, 1, 1)},
                                                   {SbVec3f(0, 0, 0), SbVec3f(0, 0, 0), SbVec3f(0, 0, 0)}};
    for (const auto& points : bad) {
        std::vector<SbVec3f> values{SbVec3f(7, 7, 7)};
        EXPECT_FALSE(assemblyops::FitKnotValues(points, values)) << points.size();
        EXPECT_TRUE(values.empty());
    }
}

TEST(TrackPolyline, CurvesJoinAtTheEndTheyTouch) {
    struct Case {
        const char* what;
        std::vector<HPoint> track;
        std::vector<int> ends;
        std::vector<SbVec3f> curve;
        std::vector<HPoint> joined;
        std::vector<int> joinedEnds;
    };
    const Case cases[] = {
        {"first curve as it is", {}, {}, Values({0, 1}), Points({0, 1}), {1}},
        {"head to tail: appended", Points({0, 1}), {1}, Values({1, 2}), Points({0, 1, 1, 2}), {1, 3}},
        {"tail to tail: appended turned round",
         Points({0, 1}),
         {1},
         Values({2, 1}),
         Points({0, 1, 1, 2}),
         {1, 3}},
        {"opposite pick order: prepended", Points({1, 2}), {1}, Values({0, 1}), Points({0, 1, 1, 2}), {1, 3}},
        {"head to head: prepended turned round",
         Points({1, 2}),
         {1},
         Values({1, 0}),
         Points({0, 1, 1, 2}),
         {1, 3}},
        {"three knots prepended shift the ends",
         Points({2, 3, 3, 4}),
         {1, 3},
         Values({0, 1, 2}),
         Points({0, 1, 2, 2, 3, 3, 4}),
         {2, 4, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<HPoint> track = c.track;
        std::vector<int> ends = c.ends;
        EXPECT_EQ(assemblyops::JoinTrackCurve(track, ends, c.curve), assemblyops::TrackJoin::Joined);
        ASSERT_EQ(track.size(), c.joined.size());
        for (std::size_t i = 0; i < track.size(); ++i) EXPECT_TRUE(track[i] == c.joined[i]) << i;
        EXPECT_EQ(ends, c.joinedEnds);
    }
}

TEST(TrackPolyline, ACurveTouchingNeitherEndLeavesTheTrack) {
    std::vector<HPoint> track = Points({0, 1});
    std::vector<int> ends{1};
    EXPECT_EQ(assemblyops::JoinTrackCurve(track, ends, Values({1.001f, 2})),
              assemblyops::TrackJoin::NotTouching);
    ExpectTrack(track, {0, 1});
    EXPECT_EQ(ends, std::vector<int>{1});
}

TEST(TrackPolyline, ReversedTrackRunsBackwardsWithMirroredEnds) {
    std::vector<HPoint> track = Points({0, 1, 1, 2, 3});
    std::vector<int> ends{1, 4};
    assemblyops::ReverseTrack(track, ends);
    ExpectTrack(track, {3, 2, 1, 1, 0});
    EXPECT_EQ(ends, (std::vector<int>{3, 0}));
}

}  // namespace

// The plug-in names no Open CASCADE library: the fit module beside it brings them with the first
// fit.
TEST(TrackPolyline, ThePluginLoadsOpenCascadeOnlyWithItsFitModule) {
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<const void*>(&assemblyops::FitKnotValues), &info), 0);
    void* plugin = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(plugin, nullptr);
    const std::vector<std::string> needed = koltatest::NeededLibraries(plugin);
    dlclose(plugin);
    EXPECT_NE(std::find(needed.begin(), needed.end(), "libCmdFramework.so"), needed.end());
    for (const std::string& name : needed) EXPECT_NE(name.rfind("libTK", 0), 0u) << name;

    std::vector<SbVec3f> values;
    ASSERT_TRUE(assemblyops::FitKnotValues({SbVec3f(0, 0, 0), SbVec3f(1, 2, 3)}, values));
    const std::filesystem::path module =
        std::filesystem::path(info.dli_fname).parent_path() / kTrackFitModule;
    void* fit = dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(fit, nullptr) << module;
    if (fit) dlclose(fit);
    EXPECT_TRUE(koltatest::IsLibraryLoaded("libTKGeomAlgo"));
}
