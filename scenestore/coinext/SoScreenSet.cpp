#include "coinext/SoScreenSet.h"

#include <Inventor/SoPickedPoint.h>
#include <Inventor/SoPrimitiveVertex.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoGetPrimitiveCountAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/bundles/SoMaterialBundle.h>
#include <Inventor/details/SoFaceDetail.h>
#include <Inventor/details/SoLineDetail.h>
#include <Inventor/elements/SoCoordinateElement.h>
#include <Inventor/elements/SoGLCacheContextElement.h>
#include <Inventor/elements/SoLazyElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <Inventor/system/gl.h>

#include <cmath>

#include "coinext/ScreenSpace.h"
#include "coinext/SoFiltPinBoundingBoxAction.h"

using coinext::ScreenView;

struct SoScreenSet::Layout {
    ScreenView view;
    std::vector<std::vector<SbVec2f>> polys;  // pixel positions
    float distance = 0.0f;                    // from the eye plane, where the set is drawn
    bool placed = false;
    SbVec3f anchorWorld;
};

namespace {

// Coordinates of the current state (the vertex property's when there is one).
std::vector<SbVec3f> ReadPoints(SoAction* action, SoNode* vertexProperty) {
    SoState* state = action->getState();
    state->push();
    if (vertexProperty) vertexProperty->doAction(action);
    std::vector<SbVec3f> points;
    if (state->isElementEnabled(SoCoordinateElement::getClassStackIndex())) {
        const SoCoordinateElement* coords = SoCoordinateElement::getInstance(state);
        points.reserve(coords->getNum());
        for (int i = 0; i < coords->getNum(); ++i) points.push_back(coords->get3(i));
    }
    state->pop();
    return points;
}

float PointSegmentDistance(const SbVec2f& p, const SbVec2f& a, const SbVec2f& b) {
    const SbVec2f ab = b - a;
    const float len2 = ab.dot(ab);
    float t = len2 > 0.0f ? (p - a).dot(ab) / len2 : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return (p - (a + ab * t)).length();
}

bool InsidePolygon(const SbVec2f& p, const std::vector<SbVec2f>& poly) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const SbVec2f& a = poly[i];
        const SbVec2f& b = poly[j];
        if ((a[1] > p[1]) != (b[1] > p[1]) && p[0] < (b[0] - a[0]) * (p[1] - a[1]) / (b[1] - a[1]) + a[0])
            inside = !inside;
    }
    return inside;
}

// Pixel position of the pick ray in the view. Sets the action's object space.
bool PickPixel(SoRayPickAction* action, const ScreenView& view, SbVec2f& pixel) {
    action->setObjectSpace();
    SbLine ray;
    view.model.multLineMatrix(action->getLine(), ray);
    const SbPlane middle = view.volume.getPlane(view.volume.getNearDist() + 0.5f * view.volume.getDepth());
    SbVec3f hit;
    if (!middle.intersect(ray, hit)) return false;
    SbVec3f screen;
    view.volume.projectToScreen(hit, screen);
    pixel = SbVec2f(screen[0] * view.size[0], screen[1] * view.size[1]);
    return true;
}

}  // namespace

SO_NODE_ABSTRACT_SOURCE(SoScreenSet);

void SoScreenSet::initClass() {
    if (getClassTypeId() != SoType::badType()) return;
    SO_NODE_INIT_ABSTRACT_CLASS(SoScreenSet, SoNonIndexedShape, "SoNonIndexedShape");
}

SoScreenSet::SoScreenSet() {
    SO_NODE_CONSTRUCTOR(SoScreenSet);
    SO_NODE_ADD_FIELD(numVertices, (-1));
    SO_NODE_ADD_FIELD(coordType, (0));
    SO_NODE_ADD_FIELD(renderOnTop, (FALSE));
    SO_NODE_ADD_FIELD(location, (FALSE));
    SO_NODE_ADD_FIELD(startPosition, (0.0f, 0.0f, 0.0f));
    SO_NODE_ADD_FIELD(translateNormalized, (0.0f, 0.0f));
    SO_NODE_ADD_FIELD(translatePixels, (0.0f, 0.0f));
    SO_NODE_ADD_FIELD(rotationAxis, (1.0f, 0.0f));
    SO_NODE_ADD_FIELD(rotationDirection, (0.0f, 0.0f));
    SO_NODE_ADD_FIELD(rotationUnits, (1));
    SO_NODE_ADD_FIELD(depthOffset, (0.0f));
    SO_NODE_ADD_FIELD(visible, (TRUE));
}

SoScreenSet::~SoScreenSet() = default;

void SoScreenSet::setTranslateVec(int mode, const SbVec2f& move) {
    if (mode == 0)
        translateNormalized = translateNormalized.getValue() + move;
    else
        translatePixels = translatePixels.getValue() + move;
}

void SoScreenSet::loadIndentity() {
    translateNormalized = SbVec2f(0.0f, 0.0f);
    translatePixels = SbVec2f(0.0f, 0.0f);
    rotationAxis = SbVec2f(1.0f, 0.0f);
    rotationDirection = SbVec2f(0.0f, 0.0f);
}

void SoScreenSet::setRotation(const SbVec2f& axis, int mode, const SbVec2f& from, const SbVec2f& to) {
    rotationAxis = axis;
    rotationDirection = to - from;
    rotationUnits = mode == 0 ? 0 : 1;
}

bool SoScreenSet::layOut(SoAction* action, Layout& layout, bool forPick) const {
    SoState* state = action->getState();
    if (!coinext::CurrentView(state, layout.view)) return false;
    const ScreenView& view = layout.view;
    const SbVec2f size = view.size;

    SbVec2f origin(0.0f, 0.0f);
    const float nearPlane = view.volume.getNearDist() + 0.001f * view.volume.getDepth();
    layout.placed = location.getValue();
    if (layout.placed) {
        if (!coinext::ProjectObjectPoint(view, startPosition.getValue(), origin, layout.distance))
            return false;
        view.model.multVecMatrix(startPosition.getValue(), layout.anchorWorld);
    } else {
        layout.distance = nearPlane;
    }
    if (forPick && renderOnTop.getValue()) layout.distance = nearPlane;
    layout.distance -= depthOffset.getValue() * view.volume.getDepth();

    const SbVec2f normMove = translateNormalized.getValue();
    origin += SbVec2f(normMove[0] * size[0], normMove[1] * size[1]) + translatePixels.getValue();

    float angle = 0.0f;
    SbVec2f direction = rotationDirection.getValue();
    if (rotationUnits.getValue() == 0) direction = SbVec2f(direction[0] * size[0], direction[1] * size[1]);
    const SbVec2f axis = rotationAxis.getValue();
    if (direction.length() > 0.0f && axis.length() > 0.0f)
        angle = std::atan2(direction[1], direction[0]) - std::atan2(axis[1], axis[0]);
    const float c = std::cos(angle);
    const float s = std::sin(angle);

    const std::vector<SbVec3f> points = ReadPoints(action, const_cast<SoNode*>(vertexProperty.getValue()));
    const bool normalised = coordType.getValue() == 0;
    int next = startIndex.getValue() < 0 ? 0 : startIndex.getValue();
    const int total = static_cast<int>(points.size());
    layout.polys.clear();
    for (int k = 0; k < numVertices.getNum() && next < total; ++k) {
        int count = numVertices[k];
        if (count < 0 || count > total - next) count = total - next;
        std::vector<SbVec2f> poly;
        poly.reserve(count);
        for (int i = next; i < next + count; ++i) {
            SbVec2f p(points[i][0], points[i][1]);
            if (normalised) p = SbVec2f(p[0] * size[0], p[1] * size[1]);
            poly.push_back(origin + SbVec2f(c * p[0] - s * p[1], s * p[0] + c * p[1]));
        }
        next += count;
        layout.polys.push_back(std::move(poly));
    }
    return true;
}

void SoScreenSet::GLRender(SoGLRenderAction* action) {
    SoState* state = action->getState();
    // The drawing depends on the view: never part of an automatic render cache.
    SoGLCacheContextElement::shouldAutoCache(state, SoGLCacheContextElement::DONT_AUTO_CACHE);
    if (!visible.getValue() || !shouldGLRender(action)) return;
    if (!location.getValue() && coinext::IsWindowFixedHidden(action)) return;
    Layout layout;
    if (!layOut(action, layout, false)) return;
    if (layout.placed && coinext::ClippedAway(state, layout.anchorWorld, true)) return;

    state->push();
    SoLazyElement::setLightModel(state, SoLazyElement::BASE_COLOR);
    SoMaterialBundle material(action);
    material.sendFirst();

    const bool onTop = renderOnTop.getValue();
    const float depth = onTop ? 0.0f : coinext::WindowDepth(layout.view, layout.distance);
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT | GL_TRANSFORM_BIT);
    coinext::DisableGLClipPlanes(state);
    if (onTop) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        glDepthMask(GL_TRUE);
    }
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glNormal3f(0.0f, 0.0f, 1.0f);
    const SbVec2f size = layout.view.size;
    const float z = 2.0f * depth - 1.0f;
    for (const auto& poly : layout.polys) {
        if (poly.size() < (isFilled() ? 3u : 2u)) continue;
        glBegin(isFilled() ? GL_POLYGON : GL_LINE_STRIP);
        for (const SbVec2f& p : poly)
            glVertex3f(2.0f * p[0] / size[0] - 1.0f, 2.0f * p[1] / size[1] - 1.0f, z);
        glEnd();
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    state->pop();
}

void SoScreenSet::rayPick(SoRayPickAction* action) {
    if (!shouldRayPick(action)) return;
    Layout layout;
    if (!layOut(action, layout, true)) return;
    SoState* state = action->getState();
    if (layout.placed && coinext::ClippedAway(state, layout.anchorWorld, false)) return;
    SbVec2f cursor;
    if (!PickPixel(action, layout.view, cursor)) return;

    const float radius = action->getRadius();
    int polyHit = -1;
    int segmentHit = -1;
    for (size_t k = 0; k < layout.polys.size() && polyHit < 0; ++k) {
        const auto& poly = layout.polys[k];
        if (isFilled()) {
            if (poly.size() >= 3 && InsidePolygon(cursor, poly)) polyHit = int(k);
            continue;
        }
        for (size_t i = 0; i + 1 < poly.size(); ++i) {
            if (PointSegmentDistance(cursor, poly[i], poly[i + 1]) <= radius) {
                polyHit = int(k);
                segmentHit = int(i);
                break;
            }
        }
    }
    if (polyHit < 0) return;

    SoPickedPoint* point =
        action->addIntersection(coinext::UnprojectPixel(layout.view, cursor, layout.distance));
    if (!point) return;
    if (isFilled()) {
        auto* detail = new SoFaceDetail;
        detail->setFaceIndex(polyHit);
        detail->setPartIndex(polyHit);
        point->setDetail(detail, this);
    } else {
        auto* detail = new SoLineDetail;
        detail->setLineIndex(polyHit);
        detail->setPartIndex(segmentHit);
        point->setDetail(detail, this);
    }
    SbVec3f towardsViewer = -layout.view.volume.getProjectionDirection();
    layout.view.modelInverse.multDirMatrix(towardsViewer, towardsViewer);
    towardsViewer.normalize();
    point->setObjectNormal(towardsViewer);
}

void SoScreenSet::getBoundingBox(SoGetBoundingBoxAction* action) {
    if (SoFiltPinBoundingBoxAction::isFiltPin(action)) return;
    inherited::getBoundingBox(action);
}

void SoScreenSet::computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center) {
    box.makeEmpty();
    Layout layout;
    if (layOut(action, layout, false)) {
        for (const auto& poly : layout.polys)
            for (const SbVec2f& p : poly)
                box.extendBy(coinext::UnprojectPixel(layout.view, p, layout.distance));
    }
    if (location.getValue()) box.extendBy(startPosition.getValue());
    if (!box.isEmpty()) center = box.getCenter();
}

void SoScreenSet::getPrimitiveCount(SoGetPrimitiveCountAction* action) {
    if (!shouldPrimitiveCount(action)) return;
    Layout layout;
    if (!layOut(action, layout, false)) return;
    for (const auto& poly : layout.polys) {
        const int n = int(poly.size());
        if (isFilled() && n >= 3) action->addNumTriangles(n - 2);
        if (!isFilled() && n >= 2) action->addNumLines(n - 1);
    }
}

void SoScreenSet::generatePrimitives(SoAction* action) {
    Layout layout;
    if (!layOut(action, layout, false)) return;
    SbVec3f towardsViewer = -layout.view.volume.getProjectionDirection();
    layout.view.modelInverse.multDirMatrix(towardsViewer, towardsViewer);
    towardsViewer.normalize();
    SoPrimitiveVertex vertex;
    vertex.setNormal(towardsViewer);
    for (const auto& poly : layout.polys) {
        if (poly.size() < (isFilled() ? 3u : 2u)) continue;
        beginShape(action, isFilled() ? POLYGON : LINE_STRIP);
        for (const SbVec2f& p : poly) {
            vertex.setPoint(coinext::UnprojectPixel(layout.view, p, layout.distance));
            shapeVertex(&vertex);
        }
        endShape();
    }
}
