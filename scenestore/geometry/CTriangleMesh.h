#pragma once

#include <vector>

#include "SceneStoreExport.h"
#include "geometry/MeshTools.h"

// Input or output of one triangulation run: flat arrays, two doubles per point, three
// indices per triangle, two per segment or edge.
struct triangulateio {
    std::vector<double> pointlist;
    std::vector<double> pointattributelist;
    std::vector<int> pointmarkerlist;
    std::vector<int> trianglelist;
    std::vector<double> triangleattributelist;
    std::vector<double> trianglearealist;
    std::vector<int> neighborlist;
    std::vector<int> segmentlist;
    std::vector<int> segmentmarkerlist;
    std::vector<double> holelist;
    std::vector<double> regionlist;  // x, y, attribute, maximum area per region
    std::vector<int> edgelist;       // for a Voronoi output: -1 as second end marks a ray
    std::vector<int> edgemarkerlist;
    std::vector<double> normlist;  // directions of the Voronoi rays
};

// Two-dimensional constrained Delaunay triangulation of points and segments (CGAL inside).
// Switches, one letter each as the clash engine passes them ("pzAevnQ"):
//   p  triangulate the planar graph: segments are kept as edges, and triangles outside the
//      outline or in holes are removed;
//   c  keep the triangles of the convex hull outside the outline;
//   q  quality refinement (an angle in degrees may follow, 20 by default);
//   a  maximum triangle area (a number may follow; bare in a second run, the run's maximum area);
//   v  Voronoi diagram of the result; e  edge list.
// z, A, n, Q, r and the other letters change nothing here: numbering is always from zero.
// Output points are the input points in order, then the points the run added.
class SCENESTORE_API CTriangleMesh {
public:
    // The closed polygon through all points.
    CTriangleMesh(const char* switches, const std::vector<_vtx>& points);
    // Segments read in pairs of point numbers.
    CTriangleMesh(const char* switches, const std::vector<_vtx>& points, const std::vector<int>& segments);
    // Segments and the first holeCount hole points.
    CTriangleMesh(const char* switches, const std::vector<_vtx>& points, const std::vector<int>& segments,
                  std::vector<_vtx> holes, int holeCount);
    // The closed polygon through the first count points.
    CTriangleMesh(const char* switches, const std::vector<_vtx>& points, int count);
    // Two-pass run: the second run refines the first run's result to the maximum area.
    CTriangleMesh(const char* firstSwitches, const char* secondSwitches, const std::vector<_vtx>& points,
                  int count, double maxArea);
    ~CTriangleMesh();

    CTriangleMesh(const CTriangleMesh&) = delete;
    CTriangleMesh& operator=(const CTriangleMesh&) = delete;

    // False when the input cannot be triangulated; every array is released then.
    bool DoTriangulate();
    void GetData(std::vector<_vtx>& voronoiPoints, std::vector<int>& voronoiEdges,
                 std::vector<_tri>& triangles, std::vector<_vtx>& points);
    // The result of the second run of a two-pass triangulation.
    void GetData2(std::vector<_tri>& triangles, std::vector<_vtx>& points);
    void ClearAll();

private:
    void InitInput(const std::vector<_vtx>& points, std::size_t count);
    void PolygonSegments(std::size_t count);

    char m_switches[20];
    char m_switches1[20];
    char m_switches2[20];
    triangulateio m_in;
    triangulateio m_out;
    triangulateio m_vorOut;
    triangulateio m_refined;
    bool m_singleRun;
    double m_maxArea;
};
