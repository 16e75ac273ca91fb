#pragma once

#include <Inventor/SbLinear.h>

class SoBaseKit;
class SoDragger;
class SoMatrixTransform;
class SoState;

// The parts both dragger pack kits share: a matrix "trans" and the "dragger" after it, under
// "topSeparator". Internal to the library.
namespace draggers {

void SetPackDragger(SoBaseKit* kit, SoDragger* dragger);
// The dragger part, created when absent.
SoDragger* PackDragger(SoBaseKit* kit);
// The trans part, created when absent.
SoMatrixTransform* PackTransPart(SoBaseKit* kit);
// Sets the trans matrix when it differs from the current one.
void SetPackTrans(SoBaseKit* kit, const SbMatrix& matrix);
// The x scale of the trans matrix.
float PackScale(SoBaseKit* kit);
// Writes the trans matrix during rendering: the kit does not pass the change on, so that the
// rendering does not schedule another one (the kit's own separator still drops its caches).
void WritePackTrans(SoBaseKit* kit, const SbMatrix& matrix);
// Where the pack's dragger stands in world coordinates: the trans origin through the model matrix.
SbVec3f PackWorldCenter(SoState* state, const SbMatrix& trans);

}  // namespace draggers
