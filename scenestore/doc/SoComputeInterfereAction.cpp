#include "doc/SoComputeInterfereAction.h"

#include <Inventor/SoFullPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/elements/SoDrawStyleElement.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFUInt32.h>
#include <Inventor/lists/SoPathList.h>

#include <cmath>

#include "Mox_PlacementPath.h"
#include "Mox_Platform.h"
#include "core/KafActionDispatch.h"
#include "core/KafPathAccess.h"
#include "doc/ComponentKitLookup.h"
#include "geometry/MeshTools.h"

KAF_ACTION_SOURCE(SoComputeInterfereAction);

void SoComputeInterfereAction::initClass() {
    KAF_ACTION_INIT_CLASS(SoComputeInterfereAction, SoAction);
    SO_ENABLE(SoComputeInterfereAction, SoModelMatrixElement);
    SO_ENABLE(SoComputeInterfereAction, SoDrawStyleElement);
    kafBindCommonMethods<SoComputeInterfereAction>();
}

SoComputeInterfereAction::SoComputeInterfereAction() {
    KAF_ACTION_CONSTRUCTOR(SoComputeInterfereAction);
}

SoComputeInterfereAction::SoComputeInterfereAction(const SbViewportRegion& region, const SbViewVolume& volume,
                                                   SoNode* root)
    : m_root(root), m_region(region), m_volume(volume) {
    KAF_ACTION_CONSTRUCTOR(SoComputeInterfereAction);
}

SoComputeInterfereAction::~SoComputeInterfereAction() = default;

SoNode* SoComputeInterfereAction::GetNodeFromFullPathByType(SoFullPath* path, SoType& type) {
    if (!path) return nullptr;
    const SoPath* whole = path;
    for (int i = kafFullLength(whole) - 1; i >= 0; --i) {
        SoNode* node = whole->getNode(i);
        if (!node) break;
        if (node->isOfType(type)) return node;
    }
    return nullptr;
}

void SoComputeInterfereAction::SearchPathsByType(SoNode* node, SoType& type, SoPathList& paths) {
    SoSearchAction search;
    search.setType(type, TRUE);
    search.setInterest(SoSearchAction::ALL);
    search.setSearchingAll(TRUE);
    if (node) search.apply(node);
    paths = search.getPaths();
}

void SoComputeInterfereAction::GetNodePlcPath(SoPath* path, std::string& text, bool withPrefix) {
    text.clear();
    if (!path) return;
    const Mox_PlacementPath placement(kafInstanceLevels(path, 0));
    text = withPrefix ? Mox_Platform::WStringToString(placement.ToSceneHexText()) : placement.ToHexText();
}

namespace {

_vtx flat(SbVec2f v) {
    return _vtx{v[0], v[1], 0.0};
}

// Whether the segment crosses the box edge from a to b, with the first crossing point.
bool crosses(SbVec2f start, SbVec2f end, SbVec2f a, SbVec2f b, SbVec2f& at) {
    _vtx out[2] = {};
    if (MeshTools::FindIntersection2Seg(flat(start), flat(end), flat(a), flat(b), out) <= 0) return false;
    at.setValue(static_cast<float>(out[0].x), static_cast<float>(out[0].y));
    return true;
}

SbVec2f midpoint(SbVec2f a, SbVec2f b) {
    return (a + b) * 0.5f;
}

}  // namespace

int SoComputeInterfereAction::CalculateInterfere(SbVec2f start, SbVec2f end, MOX_BOX32 box, SbVec2f& hit) {
    const float x0 = box.p1.x, y0 = box.p1.y, x1 = box.p2.x, y1 = box.p2.y;
    const SbVec2f c00(x0, y0), c01(x0, y1), c10(x1, y0), c11(x1, y1);
    hit = start;
    SbVec2f t, r, b, l;
    const bool hitT = crosses(start, end, c01, c11, t);
    const bool hitR = crosses(start, end, c11, c10, r);
    const bool hitB = crosses(start, end, c10, c00, b);
    const bool hitL = crosses(start, end, c00, c01, l);
    if (hitT) {
        hit = hitR ? midpoint(t, r) : hitB ? midpoint(t, b) : hitL ? midpoint(t, l) : t;
        return 1;
    }
    if (hitR) {
        hit = hitB ? midpoint(r, b) : hitL ? midpoint(r, l) : r;
        return 1;
    }
    if (hitB) {
        hit = hitL ? midpoint(b, l) : b;
        return 1;
    }
    if (hitL) {
        hit = l;
        return 1;
    }
    // Wholly inside or wholly outside.
    const float w = std::fabs(x1 - x0), h = std::fabs(y0 - y1);
    auto inside = [&](SbVec2f p) {
        return GetVerticalDim(c01, c11, p) + GetVerticalDim(c10, c00, p) <= h &&
               GetVerticalDim(c00, c01, p) + GetVerticalDim(c11, c10, p) <= w;
    };
    if (inside(start) || inside(end)) {
        hit = start;
        return 1;
    }
    return 0;
}

float SoComputeInterfereAction::GetVerticalDim(SbVec2f a, SbVec2f b, SbVec2f p) {
    const float dx = b[0] - a[0], dy = b[1] - a[1];
    if (dx * dx + dy * dy <= 1e-6f) return -1.0f;
    return std::fabs(dy * p[0] - dx * p[1] + a[1] * dx - dy * a[0]) / std::sqrt(dx * dx + dy * dy);
}
