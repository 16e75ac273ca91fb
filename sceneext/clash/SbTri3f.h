#pragma once

#include <Inventor/SbVec3f.h>

#include "SceneExtExport.h"

// A triangle in 3-D with exact intersection and distance tests. The vertices are kept in
// the order given.
class SCENEEXT_API SbTri3f {
public:
    SbTri3f(const SbVec3f& a, const SbVec3f& b, const SbVec3f& c);
    SbTri3f(const SbTri3f& other);
    SbTri3f& operator=(const SbTri3f& other);
    ~SbTri3f();

    void getVertices(SbVec3f& a, SbVec3f& b, SbVec3f& c) const;

    // True when the two triangles share a point other than a single touching one. Triangles
    // in one plane are decided after lifting one vertex of each; parallel triangles in two
    // planes never intersect.
    SbBool intersectsTriangle(const SbTri3f& other) const;
    // Smallest Euclidean distance between the two triangles (0 when they intersect).
    float distanceToTriangle(const SbTri3f& other) const;
    // Smallest Euclidean distance between the segment p-q and this triangle.
    float distanceToSegment(const SbVec3f& p, const SbVec3f& q) const;
    // Smallest squared distance between the point and this triangle.
    float pointTriangleSqrDistance(const SbVec3f& point) const;
    // Smallest squared distance between the segments p0-p1 and q0-q1.
    static float segmentSegmentSqrDistance(const SbVec3f& p0, const SbVec3f& p1, const SbVec3f& q0,
                                           const SbVec3f& q1);

private:
    struct Vertices;
    Vertices* pimpl;
};
