// Capped sections of the mesh kit: the stencil marks where the cut geometry has an odd number
// of layers, and a quad on the capping plane fills it.
#include <GL/gl.h>
#include <Inventor/SbBox3f.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoClipPlaneElement.h>
#include <Inventor/elements/SoDepthBufferElement.h>
#include <Inventor/elements/SoGLLazyElement.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoOverrideElement.h>
#include <Inventor/elements/SoShapeHintsElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include "core/SoKAF_State.h"
#include "geometry/KafMeshArrays.h"
#include "geometry/SoKAF_MeshKit.h"
#include "geometry/SoKAF_MeshKitP.h"

namespace {

// How far beyond the capping plane the cap lies, along its normal.
constexpr float kCapOffset = 0.0006f;

}  // namespace

void SoKAF_MeshKit::setCappingPlane(const SbPlane& plane) {
    m_p->capPlane = plane;
}

void SoKAF_MeshKit::cappingCap(SoGLRenderAction* action, SoNode* node) {
    if (!action || !node) return;
    SoState* state = action->getState();
    SoCacheElement::invalidate(state);  // stencil and colour masks are GL state Coin does not track
    float half = 10.0f * m_p->diagonal;
    if (half == 0.0f)
        if (SoVertexProperty* vp = getMeshVertex()) {
            SbBox3f box;
            for (int i = 0; i < vp->vertex.getNum(); ++i) box.extendBy(vp->vertex[i]);
            if (!box.isEmpty()) half = 10.0f * (box.getMax() - box.getMin()).length();
        }

    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, 1);
    glStencilOp(GL_INVERT, GL_INVERT, GL_INVERT);
    glStencilMask(1);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    state->push();
    SoDepthBufferElement::set(state, FALSE, FALSE, SoDepthBufferElement::LESS, SbVec2f(0.0f, 1.0f));
    // Every layer counts, the back faces as well.
    SoShapeHintsElement::set(state, this, SoShapeHintsElement::COUNTERCLOCKWISE,
                             SoShapeHintsElement::UNKNOWN_SHAPE_TYPE, SoShapeHintsElement::FACE_TYPE_AS_IS);
    SoOverrideElement::setShapeHintsOverride(state, this, TRUE);
    glEnable(GL_CLIP_PLANE0);
    action->pushCurPath(0, node);
    action->traverse(node);
    action->popCurPath();
    state->pop();  // depth test and writes back as they were

    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_CLIP_PLANE0);
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    // The cap in the part's own material.
    state->push();
    if (SoMaterial* material = getMaterial()) material->GLRender(action);
    SoGLLazyElement::getInstance(state)->send(state, SoLazyElement::ALL_MASK);
    SbVec3f corners[4];
    KafMeshArrays::CapQuad(m_p->capPlane, kCapOffset, half, corners);
    const SbVec3f n = -m_p->capPlane.getNormal();
    glBegin(GL_QUADS);
    glNormal3f(n[0], n[1], n[2]);
    for (const SbVec3f& c : corners) glVertex3f(c[0], c[1], c[2]);
    glEnd();
    state->pop();
    glEnable(GL_CLIP_PLANE0);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilFunc(GL_EQUAL, 0, 0xFFFF);
    glDisable(GL_STENCIL_TEST);
}

void SoKAF_MeshKit::capCut(SoGLRenderAction* action) {
    // With capping on, a closed mesh cut by a clip plane shows its section filled.
    SoKAF_State* kafState = getKAFState();
    if (m_p->capping || !meshIsClosed.getValue() || !kafState || !kafState->getCappingFlg()) return;
    SoState* state = action->getState();
    const SoClipPlaneElement* planes = SoClipPlaneElement::getInstance(state);
    if (!planes || planes->getNum() == 0) return;
    SbPlane plane = planes->get(0, TRUE);
    plane.transform(SoModelMatrixElement::get(state).inverse());
    m_p->capPlane = plane;
    m_p->capping = true;
    cappingCap(action, this);
    m_p->capping = false;
}
