#include "geometry/SoAxisCross.h"

#include <GL/gl.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoViewVolumeElement.h>
#include <Inventor/elements/SoViewingMatrixElement.h>
#include <Inventor/elements/SoViewportRegionElement.h>
#include <Inventor/misc/SoState.h>

#include <algorithm>
#include <cmath>

namespace {

// Letters of 8 x 7 pixels, bottom row first, leftmost pixel in the high bit.
const GLubyte kLetters[3][7] = {
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},  // X
    {0x04, 0x04, 0x04, 0x04, 0x0A, 0x11, 0x11},  // Y
    {0x1F, 0x10, 0x08, 0x04, 0x02, 0x01, 0x1F},  // Z
};

// A unit arrow along +x: its shaft and a cross of two triangles and a quad for the head.
void DrawArrow() {
    const float a = 1.0f - 1.0f / 3.0f;
    glBegin(GL_LINES);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(1.0f, 0.0f, 0.0f);
    glEnd();
    glDisable(GL_CULL_FACE);
    glBegin(GL_TRIANGLES);
    glVertex3f(1.0f, 0.0f, 0.0f);
    glVertex3f(a, 0.125f, 0.0f);
    glVertex3f(a, -0.125f, 0.0f);
    glVertex3f(1.0f, 0.0f, 0.0f);
    glVertex3f(a, 0.0f, 0.125f);
    glVertex3f(a, 0.0f, -0.125f);
    glEnd();
    glBegin(GL_QUADS);
    glVertex3f(a, 0.125f, 0.0f);
    glVertex3f(a, 0.0f, 0.125f);
    glVertex3f(a, -0.125f, 0.0f);
    glVertex3f(a, 0.0f, -0.125f);
    glEnd();
}

}  // namespace

KAF_NODE_SOURCE(SoAxisCross);

void SoAxisCross::initClass() {
    KAF_NODE_INIT_CLASS(SoAxisCross, SoShape);
}

SoAxisCross::SoAxisCross() {
    KAF_NODE_CONSTRUCTOR(SoAxisCross);
    SO_NODE_ADD_FIELD(axiscrossSize, (10));
    SO_NODE_ADD_FIELD(axiscrossMatrix, (SbMatrix::identity()));
}

SoAxisCross::~SoAxisCross() = default;

void SoAxisCross::computeBBox(SoAction*, SbBox3f&, SbVec3f&) {}

void SoAxisCross::generatePrimitives(SoAction*) {}

void SoAxisCross::GLRender(SoGLRenderAction* action) {
    if (!shouldGLRender(action)) return;
    SoState* state = action->getState();
    const SbVec2s pixels = SoViewportRegionElement::get(state).getViewportSizePixels();
    const int w = pixels[0], h = pixels[1];
    const int s = static_cast<int>(axiscrossSize.getValue() / 100.0 * std::min(w, h));
    if (s <= 0) return;  // an empty viewport; the letters would still reach its corner
    // Plain GL on the view's own matrices: a render cache above must not keep it.
    SoCacheElement::invalidate(state);
    state->push();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    GLfloat depthRange[2] = {0.0f, 1.0f};
    glGetFloatv(GL_DEPTH_RANGE, depthRange);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glDepthRange(0.0, 0.0);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_BLEND);

    const SbViewVolume& volume = SoViewVolumeElement::get(state);
    const SbMatrix& viewing = SoViewingMatrixElement::get(state);
    const SbMatrix& frame = axiscrossMatrix.getValue();
    SbVec3f centre;
    volume.projectToScreen(SbVec3f(frame[3][0], frame[3][1], frame[3][2]), centre);
    glViewport(static_cast<GLint>(w * centre[0] - s / 2.0f), static_cast<GLint>(h * centre[1] - s / 2.0f), s,
               s);

    glLoadIdentity();
    const double d = 0.1 * std::tan(M_PI / 8.0);
    glFrustum(-d, d, -d, d, 0.1, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    SbMatrix m = frame;
    m.multRight(viewing);
    m[3][0] = 0.0f;
    m[3][1] = 0.0f;
    m[3][2] = -3.5f;
    glLoadMatrixf(m[0]);

    SbMatrix projection;
    glGetFloatv(GL_PROJECTION_MATRIX, projection[0]);
    SbMatrix c = m;
    c.multRight(projection);
    SbVec3f letter[3];
    float depth[3];
    const SbVec3f tips[3] = {SbVec3f(1, 0, 0), SbVec3f(0, 1, 0), SbVec3f(0, 0, 1)};
    for (int i = 0; i < 3; ++i) {
        SbVec3f p;
        c.multVecMatrix(tips[i], p);
        letter[i].setValue((1.0f + p[0]) * w / 2.0f, (1.0f + p[1]) * h / 2.0f, p[2]);
        depth[i] = p[2];
    }

    // Farthest arrow first, the nearest last.
    int order[3] = {0, 1, 2};
    auto sortPair = [&](int a, int b) {
        if (depth[order[a]] < depth[order[b]]) std::swap(order[a], order[b]);
    };
    sortPair(0, 1);
    sortPair(1, 2);
    sortPair(0, 1);
    glLineWidth(2.0f);
    for (int axis : order) {
        glPushMatrix();
        if (axis == 0) {
            glColor3f(0.5f, 0.125f, 0.125f);
        } else if (axis == 1) {
            glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
            glColor3f(0.125f, 0.5f, 0.125f);
        } else {
            glRotatef(-90.0f, 0.0f, 1.0f, 0.0f);
            glColor3f(0.125f, 0.125f, 0.5f);
        }
        DrawArrow();
        glPopMatrix();
    }

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, w, 0.0, h, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glColor3f(0.8f, 0.8f, 0.0f);
    for (int i = 0; i < 3; ++i) {
        glRasterPos2f(letter[i][0], letter[i][1]);
        glBitmap(8, 7, 0.0f, 0.0f, 0.0f, 0.0f, kLetters[i]);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPopMatrix();

    glPopMatrix();  // the triad's model-view
    glDepthRange(depthRange[0], depthRange[1]);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    state->pop();
}
