// Mouse editing of the clip-plane quad: grabbed inside it slides along its normal, grabbed on
// its outline it turns about the grabbed edge; the release writes the plane into the model view.

#include <Inventor/SbViewVolume.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoFullPath.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/elements/SoViewVolumeElement.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodekits/SoNodekitCatalog.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include "CMathGeolib.h"
#include "CMathTransform.h"
#include "CMathVector.h"
#include "Mox_PlaneSurface.h"
#include "Mox_View.h"
#include "coinext/KafVertexProperty.h"
#include "coinext/SoFiltPinBoundingBoxAction.h"
#include "core/KafDragEvents.h"
#include "core/KafEditNotice.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_ModelDisplayP.h"

namespace {

constexpr std::uint32_t kDragDelayMs = 100;
constexpr float kOnLineTolerance = 0.001f;
constexpr double kFootTolerance = 0.01;

SoKAF_ModelDisplay::TickClock* g_tickClock = nullptr;

// The top prototype's kit of the document that owns the state, or null.
SoNode* topPrototypeOf(const SoKAF_State* state) {
    SoNode* doc = state->getMainDoc();
    if (!doc || !doc->isOfType(SoBaseKit::getClassTypeId())) return nullptr;
    auto* kit = static_cast<SoBaseKit*>(doc);
    if (kit->getNodekitCatalog()->getPartNumber("topProto") == SO_CATALOG_NAME_NOT_FOUND) return nullptr;
    return kit->getPart("topProto", FALSE);
}

// The model display nearest the tail of the path, or null.
SoKAF_ModelDisplay* displayOnPath(const SoPath* path) {
    const SoFullPath* full = kafAsFull(path);
    for (int i = kafFullLength(path) - 1; i >= 0; --i) {
        SoNode* node = full->getNode(i);
        if (node && node->isOfType(SoKAF_ModelDisplay::getClassTypeId()))
            return static_cast<SoKAF_ModelDisplay*>(node);
    }
    return nullptr;
}

// Foot of the perpendicular from p on the line through a and b.
SbVec3f footOnLine(const SbVec3f& p, const SbVec3f& a, const SbVec3f& b) {
    const double pd[3] = {p[0], p[1], p[2]}, ad[3] = {a[0], a[1], a[2]}, bd[3] = {b[0], b[1], b[2]};
    double foot[3] = {ad[0], ad[1], ad[2]}, t = 0.0, distance = 0.0;
    CMathGeolib::zhpl01(3, pd, 3, ad, bd, kFootTolerance, kFootTolerance, foot, t, distance);
    return SbVec3f(float(foot[0]), float(foot[1]), float(foot[2]));
}

}  // namespace

void SoKAF_ModelDisplay::setTickClock(TickClock* clock) {
    g_tickClock = clock;
}

std::uint32_t SoKAF_ModelDisplay::getTickCount() {
    return g_tickClock ? g_tickClock() : kafSystemTickCount();
}

// The point under the cursor on the plane through the world origin parallel to the screen.
SbVec3f SoKAF_ModelDisplay::cursorPoint(SoHandleEventAction* action) const {
    const SbViewVolume& volume = SoViewVolumeElement::get(action->getState());
    const SbVec2f position = action->getEvent()->getNormalizedPosition(action->getViewportRegion());
    const float eyeSide = volume.getPlane(0.0f).getDistance(SbVec3f(0.0f, 0.0f, 0.0f));
    return volume.getPlanePoint(-eyeSide, position);
}

void SoKAF_ModelDisplay::handleEvent(SoHandleEventAction* action) {
    inherited::handleEvent(action);
    const SoEvent* event = action->getEvent();
    if (!event) return;
    if (!event->isOfType(SoLocation2Event::getClassTypeId())) {
        if (SO_MOUSE_PRESS_EVENT(event, BUTTON1))
            BeforeDrag(action);
        else
            AfterDrag(action);
    } else if (!action->isHandled()) {
        Dragging(action);
    }
}

void SoKAF_ModelDisplay::BeforeDrag(SoHandleEventAction* action) {
    SoKAF_State* state = getKAFState();
    if (!state || !state->getDragging() || m_p->editTarget) return;
    const SoPickedPoint* picked = action->getPickedPoint();
    if (!picked) return;
    SoKAF_ModelDisplay* target = displayOnPath(picked->getPath());
    if (!target || !target->getHighLight()) return;
    target->setHighLight(false);
    if (target != this) target->ref();
    m_p->editTarget = target;

    const SbVec3f point = picked->getPoint();
    target->setEditFlag(target->getEditPosFlg(point));
    target->setMouseState(1);
    target->setPrePnt(cursorPoint(action));
    target->setPressTime(getTickCount());

    // Rubber-band selection and picking stay off until the release restores them.
    m_p->savedFrameSelection = state->getFrameSelectionStatus();
    m_p->savedSelectionFilter = state->getSelectionFilterType();
    m_p->stateSaved = true;
    state->setFrameSelectionStatus(false);
    if (SoNode* top = topPrototypeOf(state)) {
        SoFiltPinBoundingBoxAction measure(action->getViewportRegion());
        measure.setFiltPin(1);
        measure.apply(top);
        const SbBox3f box = measure.getBoundingBox();
        if (!box.isEmpty()) target->setClipBox(box);
    }
}

void SoKAF_ModelDisplay::Dragging(SoHandleEventAction* action) {
    SoKAF_ModelDisplay* target = m_p->editTarget;
    if (!target) return;
    if (getTickCount() - target->getPressTime() < kDragDelayMs) return;
    if (target->clipPLaneMouseEdit(action) != 0) return;
    target->setMouseState(2);
    SoKAF_State* state = getKAFState();
    if (state && state->getSelectionFilterType() != 0) state->setSelectionFilterType(0);
}

void SoKAF_ModelDisplay::AfterDrag(SoHandleEventAction*) {
    SoKAF_ModelDisplay* target = m_p->editTarget;
    if (!target) return;
    if (target->getMouseState() == 2) {
        target->serializeMoxData();
        target->excuteRecFinishCallback();
        kafNoticeEdit();
    }
    target->setMouseState(0);
    m_p->editTarget = nullptr;
    if (m_p->stateSaved) {
        if (SoKAF_State* state = getKAFState()) {
            state->setFrameSelectionStatus(m_p->savedFrameSelection);
            state->setSelectionFilterType(m_p->savedSelectionFilter);
        }
        m_p->stateSaved = false;
    }
    if (target != this) target->unref();
}

int SoKAF_ModelDisplay::clipPLaneMouseEdit(SoHandleEventAction* action) {
    const SbVec3f cursor = cursorPoint(action);
    switch (m_p->editFlag) {
        case 0:
            dragClipPLane(cursor);
            return 0;
        case 1:
            rotateClipPLane(action->getViewportRegion(), cursor);
            return 0;
        default:
            return -1;
    }
}

int SoKAF_ModelDisplay::getEditPosFlg(SbVec3f picked) {
    SoVertexProperty* vp = kafVertexPropertyOf(getAnyPart("indexedLineSet", FALSE, FALSE, FALSE));
    if (!vp || vp->vertex.getNum() != 4) return -1;
    const SbVec3f* v = vp->vertex.getValues(0);
    const int edges[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
    for (const auto& edge : edges)
        if (isPoingInLine(picked, v[edge[0]], v[edge[1]])) return 1;
    return 0;
}

bool SoKAF_ModelDisplay::isPoingInLine(SbVec3f& point, const SbVec3f& a, const SbVec3f& b) {
    if (a == b) return false;
    if ((point - b).length() + (point - a).length() - (a - b).length() >= kOnLineTolerance) return false;
    setLinePnt(a, b);
    return true;
}

int SoKAF_ModelDisplay::dragClipPLane(const SbVec3f& cursor) {
    SoVertexProperty* vertices = quadVertices();
    if (!vertices) return -1;
    SbVec3f centre, normal;
    float distance = 0.0f;
    getPlaneData(centre, normal, distance);
    SbVec3f move;
    getMoveVector(centre, normal, cursor, move);
    const int n = vertices->vertex.getNum();
    SbVec3f* v = vertices->vertex.startEditing();
    for (int i = 0; i < n; ++i) v[i] += move;
    vertices->vertex.finishEditing();
    m_p->plane = SbPlane(normal, centre + move);
    setDepthKitData();
    m_p->prePnt = cursor;
    return 0;
}

bool SoKAF_ModelDisplay::getMoveVector(const SbVec3f& planePoint, SbVec3f normal, const SbVec3f& cursor,
                                       SbVec3f& out) {
    const SbVec3f end = planePoint + normal;
    out = footOnLine(cursor, planePoint, end) - footOnLine(m_p->prePnt, planePoint, end);
    return true;
}

int SoKAF_ModelDisplay::rotateClipPLane(const SbViewportRegion&, const SbVec3f& cursor) {
    SoVertexProperty* vertices = quadVertices();
    if (!vertices || vertices->vertex.getNum() < 4) return -1;
    SbVec3f axis = m_p->linePnt2 - m_p->linePnt1;
    if (!(axis.normalize() > 0.0f)) return -1;
    double angle = getRotationRad(m_p->prePnt, m_p->linePnt2, axis, cursor);
    if (angle < 0.0) {
        // No angle while a point lies on the axis: nothing turns.
        m_p->prePnt = cursor;
        return 0;
    }
    SbVec3f turned[4];
    for (int i = 0; i < 4; ++i) turned[i] = getRotatPnt(vertices->vertex[i], m_p->linePnt2, axis, angle);
    const SbVec3f across = (turned[1] - turned[0]).cross(turned[2] - turned[0]);
    if (!(across.sqrLength() > 0.0f)) return -1;
    m_p->plane = SbPlane(turned[0], turned[1], turned[2]);
    SbVec3f centre, normal;
    float distance = 0.0f;
    getPlaneData(centre, normal, distance);
    // The quad is rebuilt in the new plane, its x direction along the turning edge.
    setClipPlaneCoords(m_p->clipBox, centre, normal, axis, turned);
    writeCorners(turned);
    setDepthKitData();
    m_p->prePnt = cursor;
    return 0;
}

double SoKAF_ModelDisplay::getRotationRad(SbVec3f p1, SbVec3f axisPoint, SbVec3f axisDir, const SbVec3f& p2) {
    const SbVec3f end = axisPoint + axisDir;
    const SbVec3f from = p1 - footOnLine(p1, axisPoint, end);
    const SbVec3f to = p2 - footOnLine(p2, axisPoint, end);
    const double a[3] = {from[0], from[1], from[2]}, b[3] = {to[0], to[1], to[2]};
    const double u[3] = {axisDir[0], axisDir[1], axisDir[2]};
    double angle = 0.0;
    return CMathVector::zqvt13(a, b, u, angle) == 0 ? angle : -1.0;
}

SbVec3f SoKAF_ModelDisplay::getRotatPnt(SbVec3f point, SbVec3f axisPoint, SbVec3f axisDir, double& angle) {
    const double a[3] = {axisPoint[0], axisPoint[1], axisPoint[2]};
    const double u[3] = {axisDir[0], axisDir[1], axisDir[2]};
    double m[4][4], inverse[4][4];
    if (CMathTransform::zfmx01(3, a, u, angle, m, inverse) != 0) return point;
    SbMatrix rotation;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) rotation[row][col] = float(m[row][col]);
    SbVec3f turned;
    rotation.multMatrixVec(point, turned);
    return turned;
}

void SoKAF_ModelDisplay::serializeMoxData() {
    Mox_View* view = getMoxView();
    if (!view || view->GetAllClippingPlan().empty()) return;
    Mox_SurfaceEntity* first = view->GetAllClippingPlan().front();
    if (!first || first->GetType() != MoxSurfacePlane) return;
    auto* surface = static_cast<Mox_PlaneSurface*>(first);
    const SbVec3f normal = m_p->plane.getNormal();
    // The offset is stored from the surface's own origin, which the kit's origin point need not
    // be (the quad's centre stands in for an axis plane through the world origin).
    const MOX_PNT32 o = surface->GetOrigin();
    const float distance = -m_p->plane.getDistance(SbVec3f(o.x, o.y, o.z));
    surface->SetDistance(distance);
    surface->SetNormal(MOX_DIR32{normal[0], normal[1], normal[2]});
}
