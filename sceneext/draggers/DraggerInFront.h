#pragma once

#include <functional>

class SoGLRenderAction;
class SoRayPickAction;

// Drawing and picking of draggers in front of the scene. Internal to the library.
namespace draggers {

// Renders with the traversal state pushed and the depth test always passing, depth writes on and
// the depth range 0..0, so that the dragger shows over the model wherever it lies; the GL depth
// range, function and write mask are restored afterwards. Transparent parts that the render action
// delays are drawn through the dragger's path again, so they pass here too.
void RenderInFront(SoGLRenderAction* action, const std::function<void()>& render);

// Picks with the traversal state pushed and the pick style "shape, on top", so that a hit on the
// dragger comes before any hit on the model.
void PickOnTop(SoRayPickAction* action, const std::function<void()>& pick);

}  // namespace draggers
