#pragma once

#include <Inventor/SbLinear.h>

class SoCoordinate3;
class SoGLRenderAction;

// Scale-tab sizing of the plane draggers. Internal to the library.
namespace draggers {

// The size in x and y, in the dragger's own units, of a tab 10 pixels wide on the screen for a
// dragger with this motion matrix; 0.08 for both without an action.
SbVec2f TabSize(SoGLRenderAction* action, const SbMatrix& motion);

// Writes 16 tab corners (x, y) with the tabs' small lift off the plane.
void SetTabPoints(SoCoordinate3* coords, const float (*xy)[2]);

}  // namespace draggers
