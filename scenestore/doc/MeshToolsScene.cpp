// The triangles a scene draws of its model's bodies and meshes, in world coordinates.
#include <Inventor/SbMatrix.h>
#include <Inventor/SoPath.h>
#include <Inventor/SoPrimitiveVertex.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/nodes/SoShape.h>

#include "core/KafPathAccess.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "geometry/MeshTools.h"
#include "geometry/SoKAF_BodyKit.h"
#include "geometry/SoKAF_MeshKit.h"
#include "pmi/SoKAF_FdtKit.h"

namespace {

// True when the shape being traversed belongs to a body or an STL mesh of the model: notes,
// dimensions and their glyphs, saved views and markers are no part of it.
bool IsModelGeometry(const SoPath* path) {
    bool body = false;
    for (int i = kafFullLength(path) - 1; i >= 0; --i) {
        const SoNode* node = path->getNode(i);
        if (node->isOfType(SoKAF_FdtKit::getClassTypeId()) ||
            node->isOfType(SoKAF_ModelDisplay::getClassTypeId()))
            return false;
        if (node->isOfType(SoKAF_BodyKit::getClassTypeId()) ||
            node->isOfType(SoKAF_MeshKit::getClassTypeId()))
            body = true;
    }
    return body;
}

}  // namespace

std::vector<_triVtx> MeshTools::CollectWorldTriangles(SoNode* scene) {
    std::vector<_triVtx> triangles;
    if (!scene) return triangles;
    SoCallbackAction action;
    // PMI carries no triangles of the model: not even traversed.
    action.addPreCallback(
        SoKAF_FdtKit::getClassTypeId(),
        [](void*, SoCallbackAction*, const SoNode*) { return SoCallbackAction::PRUNE; }, nullptr);
    action.addTriangleCallback(
        SoShape::getClassTypeId(),
        [](void* data, SoCallbackAction* a, const SoPrimitiveVertex* v1, const SoPrimitiveVertex* v2,
           const SoPrimitiveVertex* v3) {
            if (!IsModelGeometry(a->getCurPath())) return;
            const SbMatrix& m = a->getModelMatrix();
            _vtx corners[3];
            const SoPrimitiveVertex* v[3] = {v1, v2, v3};
            for (int i = 0; i < 3; ++i) {
                SbVec3f p;
                m.multVecMatrix(v[i]->getPoint(), p);
                corners[i] = {p[0], p[1], p[2]};
            }
            static_cast<std::vector<_triVtx>*>(data)->push_back({corners[0], corners[1], corners[2]});
        },
        &triangles);
    action.apply(scene);
    return triangles;
}
