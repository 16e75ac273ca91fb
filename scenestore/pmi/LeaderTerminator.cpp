#include "pmi/LeaderTerminator.h"

#include <Inventor/SbPlane.h>
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include <cfloat>
#include <cmath>

namespace kafleader {

bool isUnsetDirection(const SbVec3f& d) {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(d[i]) || std::fabs(d[i]) >= FLT_MAX) return true;
    return false;
}

SbVec3f wingAcross(const SbVec3f& d) {
    SbVec3f w(-d[1], d[0], 0);
    if (w.length() <= 0) return SbVec3f(0, 1, 0);
    w.normalize();
    return w;
}

namespace {

// A stored wing serves when it is finite and has a part across the leader.
bool usableWing(const SbVec3f& wing, const SbVec3f& direction) {
    if (isUnsetDirection(wing)) return false;
    const float length = wing.length();
    if (!(length > 0)) return false;
    SbVec3f d = direction;
    if (d.normalize() <= 0) return true;
    const SbVec3f across = wing - d * wing.dot(d);
    return across.length() > 1e-6f * length;
}

}  // namespace

int buildTerminatorOutline(const SbVec3f& direction, float s0, float s1, bool recomputeWing, SbVec3f& wing,
                           const SbVec3f& location, int type, Outline& out) {
    const SbVec3f base = location + s0 * direction;
    SbVec3f w;
    if (recomputeWing && direction.length() > 0) {
        const SbPlane plane(direction, base);
        const SbVec3f origin = direction * plane.getDistanceFromOrigin();
        const float along = direction.dot(SbVec3f(1, 0, 0));
        const SbVec3f reference = (along == 1.0f || along == -1.0f) ? SbVec3f(0, 1, 0) : SbVec3f(1, 0, 0);
        const SbVec3f c1 = reference.cross(direction);
        const SbVec3f c2 = direction.cross(c1);
        w = origin - s1 * c2 - s1 * c1 - base;
        wing = w;
    } else {
        w = usableWing(wing, direction) ? wing : wingAcross(direction);
    }
    double d[3] = {direction[0], direction[1], direction[2]};
    double p[3] = {location[0], location[1], location[2]};
    double side[3] = {w[0], w[1], w[2]};
    CPMIESymbol symbol;
    symbol.SetESymbolInfo(s0, s1, p, d, side, type, out.first, out.second);
    return 0;
}

SoVertexProperty* newPlaneVertices() {
    auto* vp = new SoVertexProperty;
    vp->normal.setValue(SbVec3f(0, 0, -1));
    vp->normalBinding = SoVertexProperty::OVERALL;
    return vp;
}

void writeOutline(SoFaceSet* faces, SoVertexProperty* vertices, const Outline& outline, int& vertexAt,
                  int& entryAt, bool writeCounts) {
    for (const std::vector<_point>* list : {&outline.first, &outline.second}) {
        for (const _point& q : *list)
            vertices->vertex.set1Value(vertexAt++, SbVec3f(float(q.x), float(q.y), float(q.z)));
        if (list->empty()) continue;
        if (writeCounts && faces) faces->numVertices.set1Value(entryAt, static_cast<int32_t>(list->size()));
        ++entryAt;
    }
}

}  // namespace kafleader
