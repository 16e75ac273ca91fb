#pragma once

#include <Inventor/SbVec3f.h>

#include <vector>

#include "CPMIESymbol.h"
#include "SceneStoreExport.h"

class SoFaceSet;
class SoVertexProperty;

// Terminators of leaders: the end symbol at a leader's tip as one or two outlines, and the face
// set that a leader kit draws them with.
namespace kafleader {

// The outlines of one terminator.
struct Outline {
    std::vector<_point> first;
    std::vector<_point> second;
    int size() const { return static_cast<int>(first.size() + second.size()); }
};

// The starting value of a kit's wing direction: no direction chosen.
SCENESTORE_API bool isUnsetDirection(const SbVec3f& direction);

// The direction across a leader in the annotation plane: the leader's direction turned a quarter
// turn about z, (0, 1, 0) for a direction without an x-y part.
SCENESTORE_API SbVec3f wingAcross(const SbVec3f& direction);

// The outline of the terminator of type at the tip location, s0 along the direction (from the
// tip into the leader) and s1 across it. With recomputeWing the wing is worked out from the
// direction and stored into wing; otherwise the stored wing is used when it is a direction across
// the leader, else the leader's own cross direction in the annotation plane. Always 0.
SCENESTORE_API int buildTerminatorOutline(const SbVec3f& direction, float s0, float s1, bool recomputeWing,
                                          SbVec3f& wing, const SbVec3f& location, int type, Outline& out);

// A vertex property with normal (0, 0, -1) bound OVERALL.
SCENESTORE_API SoVertexProperty* newPlaneVertices();

// Writes the outline's points into the vertices from index vertexAt on and, where writeCounts,
// the count of each non-empty list into numVertices from entryAt on; both indices move past what
// was written.
SCENESTORE_API void writeOutline(SoFaceSet* faces, SoVertexProperty* vertices, const Outline& outline,
                                 int& vertexAt, int& entryAt, bool writeCounts);

}  // namespace kafleader
