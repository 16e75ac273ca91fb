#include "coinext/ScreenSpace.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/elements/SoClipPlaneElement.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoViewVolumeElement.h>
#include <Inventor/elements/SoViewportRegionElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/system/gl.h>

#include <algorithm>
#include <set>

namespace coinext {

bool CurrentView(SoState* state, ScreenView& view) {
    if (!state->isElementEnabled(SoViewVolumeElement::getClassStackIndex()) ||
        !state->isElementEnabled(SoViewportRegionElement::getClassStackIndex()) ||
        !state->isElementEnabled(SoModelMatrixElement::getClassStackIndex()))
        return false;
    view.volume = SoViewVolumeElement::get(state);
    const SbVec2s pixels = SoViewportRegionElement::get(state).getViewportSizePixels();
    if (pixels[0] <= 0 || pixels[1] <= 0) return false;
    if (view.volume.getDepth() <= 0.0f || view.volume.getWidth() <= 0.0f || view.volume.getHeight() <= 0.0f)
        return false;
    view.size = SbVec2f(pixels[0], pixels[1]);
    view.model = SoModelMatrixElement::get(state);
    view.modelInverse = view.model.inverse();
    return true;
}

bool ProjectObjectPoint(const ScreenView& view, const SbVec3f& object, SbVec2f& pixel, float& distance) {
    SbVec3f world;
    view.model.multVecMatrix(object, world);
    SbVec3f screen;
    view.volume.projectToScreen(world, screen);
    if (!(screen[2] >= 0.0f && screen[2] <= 1.0f)) return false;
    pixel = SbVec2f(screen[0] * view.size[0], screen[1] * view.size[1]);
    distance = -view.volume.getPlane(0.0f).getDistance(world);
    return true;
}

SbVec3f UnprojectPixel(const ScreenView& view, const SbVec2f& pixel, float distance) {
    const SbVec2f normalised(pixel[0] / view.size[0], pixel[1] / view.size[1]);
    const SbVec3f world = view.volume.getPlanePoint(distance, normalised);
    SbVec3f object;
    view.modelInverse.multVecMatrix(world, object);
    return object;
}

float WindowDepth(const ScreenView& view, float distance) {
    SbVec3f screen;
    view.volume.projectToScreen(view.volume.getPlanePoint(distance, SbVec2f(0.5f, 0.5f)), screen);
    return std::clamp(screen[2], 0.0f, 1.0f);
}

namespace {
int MaxGLClipPlanes() {
    GLint planes = 0;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &planes);
    return planes;
}
}  // namespace

bool ClippedAway(SoState* state, const SbVec3f& world, bool glEnabledOnly) {
    if (!state->isElementEnabled(SoClipPlaneElement::getClassStackIndex())) return false;
    const SoClipPlaneElement* planes = SoClipPlaneElement::getInstance(state);
    const int n = planes->getNum();
    const int glPlanes = glEnabledOnly && n > 0 ? MaxGLClipPlanes() : 0;
    for (int i = 0; i < n; ++i) {
        if (glEnabledOnly && (i >= glPlanes || !glIsEnabled(GLenum(GL_CLIP_PLANE0 + i)))) continue;
        if (!planes->get(i, TRUE).isInHalfSpace(world)) return true;
    }
    return false;
}

namespace {
int ActiveGLClipPlanes(SoState* state) {
    const SoClipPlaneElement* planes = SoClipPlaneElement::getInstance(state);
    return planes ? std::min(planes->getNum(), MaxGLClipPlanes()) : 0;
}
}  // namespace

void DisableGLClipPlanes(SoState* state) {
    const int n = ActiveGLClipPlanes(state);
    for (int i = 0; i < n; ++i) glDisable(GLenum(GL_CLIP_PLANE0 + i));
}

void EnableGLClipPlanes(SoState* state) {
    const int n = ActiveGLClipPlanes(state);
    for (int i = 0; i < n; ++i) glEnable(GLenum(GL_CLIP_PLANE0 + i));
}

namespace {
std::set<const SoAction*>& WindowFixedHidden() {
    static std::set<const SoAction*> actions;
    return actions;
}
}  // namespace

void SetWindowFixedHidden(const SoAction* action, bool hidden) {
    if (hidden)
        WindowFixedHidden().insert(action);
    else
        WindowFixedHidden().erase(action);
}

bool IsWindowFixedHidden(const SoAction* action) {
    return !WindowFixedHidden().empty() && WindowFixedHidden().count(action) != 0;
}

}  // namespace coinext
