#pragma once

#include <Inventor/SbLinear.h>
#include <Inventor/SbViewVolume.h>

#include "SceneStoreExport.h"

class SoState;

// Shared steps of the screen-space nodes: where a point of the scene lies on the screen, and
// back. Internal to the library.
class SoAction;

namespace coinext {

struct ScreenView {
    SbViewVolume volume;
    SbVec2f size;  // viewport in pixels
    SbMatrix model;
    SbMatrix modelInverse;
};

// The view of the current traversal; false when the view volume or viewport is empty.
bool CurrentView(SoState* state, ScreenView& view);

// Pixel position (from the viewport's lower left) and distance from the eye plane of a point in
// object space; false when the point lies outside the near-far range.
bool ProjectObjectPoint(const ScreenView& view, const SbVec3f& object, SbVec2f& pixel, float& distance);

// The object-space point shown at a pixel position, at a distance from the eye plane.
SbVec3f UnprojectPixel(const ScreenView& view, const SbVec2f& pixel, float distance);

// Window depth (0 near, 1 far) of the points at a distance from the eye plane.
float WindowDepth(const ScreenView& view, float distance);

// Whether the active clip planes cut a world-space point away. With glEnabledOnly, only the
// planes that are switched on in the current GL context count (needs a current context).
bool ClippedAway(SoState* state, const SbVec3f& world, bool glEnabledOnly);

// Switches off the GL clip planes of the state; the caller restores them with glPopAttrib of
// GL_ENABLE_BIT, or with EnableGLClipPlanes where the GL state Coin tracks must survive.
void DisableGLClipPlanes(SoState* state);
// Switches the GL clip planes of the state on again.
void EnableGLClipPlanes(SoState* state);

// Render actions that leave out the items fixed to the window (screen sets not placed at a point
// of the scene, pinned pictures): a magnifier's, whose window shows another area of the view.
SCENESTORE_API void SetWindowFixedHidden(const SoAction* action, bool hidden);
SCENESTORE_API bool IsWindowFixedHidden(const SoAction* action);

}  // namespace coinext
