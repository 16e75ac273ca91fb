#pragma once

// The track command's B-spline fit through Open CASCADE, in a module of its own
// (libAssemblyOpsTrackFit.so beside libAssemblyOps.so) that the plug-in loads when the track
// command first fits a curve: the plug-in itself then loads without Open CASCADE's libraries.

#include <vector>

// Fits a B-spline (degree 3 to 8, C2, tolerance 0.001) through the points (x, y, z triples) and
// gives its values at its knots, in knot order, as triples; false, with no values, when the fit
// fails.
extern "C" {
typedef bool (*AssemblyOpsFitKnotValuesFn)(const std::vector<double>& points, std::vector<double>& values);
}

constexpr const char* kTrackFitModule = "libAssemblyOpsTrackFit.so";
constexpr const char* kTrackFitExport = "AssemblyOpsFitKnotValues";
