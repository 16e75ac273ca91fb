#include "DraggerPackParts.h"

#include <Inventor/draggers/SoDragger.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <Inventor/nodes/SoMatrixTransform.h>

namespace draggers {

void SetPackDragger(SoBaseKit* kit, SoDragger* dragger) {
    kit->setPart("dragger", dragger);
}

SoDragger* PackDragger(SoBaseKit* kit) {
    return static_cast<SoDragger*>(kit->getPart("dragger", TRUE));
}

SoMatrixTransform* PackTransPart(SoBaseKit* kit) {
    return static_cast<SoMatrixTransform*>(kit->getPart("trans", TRUE));
}

void SetPackTrans(SoBaseKit* kit, const SbMatrix& matrix) {
    SoMatrixTransform* trans = PackTransPart(kit);
    if (trans->matrix.getValue() != matrix) trans->matrix = matrix;
}

float PackScale(SoBaseKit* kit) {
    SbVec3f t, scale;
    SbRotation r, so;
    PackTransPart(kit)->matrix.getValue().getTransform(t, r, scale, so);
    return scale[0];
}

void WritePackTrans(SoBaseKit* kit, const SbMatrix& matrix) {
    SoMatrixTransform* trans = PackTransPart(kit);
    if (trans->matrix.getValue() == matrix) return;
    const SbBool notified = kit->enableNotify(FALSE);
    trans->matrix = matrix;
    kit->enableNotify(notified);
}

SbVec3f PackWorldCenter(SoState* state, const SbMatrix& trans) {
    SbVec3f center(trans[3][0], trans[3][1], trans[3][2]);
    SoModelMatrixElement::get(state).multVecMatrix(center, center);
    return center;
}

}  // namespace draggers
