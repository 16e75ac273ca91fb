#include "DraggerTabs.h"

#include <Inventor/SbRotation.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoViewVolumeElement.h>
#include <Inventor/elements/SoViewportRegionElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoCoordinate3.h>

#include <cmath>

namespace draggers {

namespace {
constexpr float kTabPixels = 10.0f;
constexpr float kDefaultTab = 0.08f;
constexpr float kTabLift = 0.01f;
}  // namespace

SbVec2f TabSize(SoGLRenderAction* action, const SbMatrix& motion) {
    if (!action) return SbVec2f(kDefaultTab, kDefaultTab);
    SoState* state = action->getState();
    SbMatrix toWorld = SoModelMatrixElement::get(state);
    toWorld.multLeft(motion);
    const SbViewVolume& volume = SoViewVolumeElement::get(state);
    const SbViewportRegion& viewport = SoViewportRegionElement::get(state);
    SbVec3f origin(0.0f, 0.0f, 0.0f);
    toWorld.multVecMatrix(origin, origin);
    const float size =
        volume.getWorldToScreenScale(origin, kTabPixels / float(viewport.getViewportSizePixels()[0]));
    SbVec3f t, scale;
    SbRotation r, so;
    toWorld.getTransform(t, r, scale, so);
    return SbVec2f(std::fabs(size / scale[0]), std::fabs(size / scale[1]));
}

void SetTabPoints(SoCoordinate3* coords, const float (*xy)[2]) {
    coords->point.setNum(16);
    SbVec3f* points = coords->point.startEditing();
    for (int i = 0; i < 16; ++i) points[i].setValue(xy[i][0], xy[i][1], kTabLift);
    coords->point.finishEditing();
}

}  // namespace draggers
