#include "CViewContext.h"

#include <Inventor/SbBox3f.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/sensors/SoTimerSensor.h>

#include <algorithm>
#include <cstdlib>

#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "KafPathAccess.h"
#include "SoKAF_ComponentKit.h"
#include "SoKAF_MainDoc.h"
#include "SoKAF_State.h"
#include "View3DInventorViewer.h"

CViewContext::CViewContext(CKoltaView* view)
    : m_pView(view), m_pFlySensor(new SoTimerSensor(&flyTickCB, this)) {}

CViewContext::~CViewContext() {
    m_pFlySensor->unschedule();
    delete m_pFlySensor;
}

void CViewContext::flyTickCB(void* data, SoSensor*) {
    static_cast<CViewContext*>(data)->FlyTick();
}

bool CViewContext::IsFlying() const {
    return m_pFlySensor->isScheduled();
}

void CViewContext::FlyToOrientation(const SbRotation& target) {
    View3DInventorViewer* viewer = m_pView->GetViewer();
    SoCamera* camera = viewer ? viewer->getCamera() : nullptr;
    if (!camera) return;
    const float focal = camera->focalDistance.getValue();
    SbVec3f direction;
    camera->orientation.getValue().multVec(SbVec3f(0, 0, -1), direction);
    const SbVec3f focus = camera->position.getValue() + direction * focal;
    m_startFocus = m_targetFocus = focus;
    if (SoNode* scene = viewer->getSceneGraph()) {
        SoGetBoundingBoxAction box(viewer->getViewportRegion());
        box.apply(scene);
        const SbBox3f bounds = box.getBoundingBox();
        if (!bounds.isEmpty()) m_targetFocus = bounds.getCenter();
    }
    if (viewer->isAnimating()) viewer->stopAnimating();
    if (m_pFlySensor->isScheduled()) m_pFlySensor->unschedule();
    SbVec3f targetDirection;
    target.multVec(SbVec3f(0, 0, -1), targetDirection);
    if (viewer->isAnimationEnabled()) {
        const float l = (direction.dot(targetDirection) + 1.0f) * 0.5f;
        const int m = 20 - static_cast<int>(l * 20);
        if (m > 0) {
            m_targetOrientation = target;
            m_startOrientation = camera->orientation.getValue();
            m_nFlyCounter = 5;
            m_nFlyIncrement = std::max(100 / m, 5);
            m_pFlySensor->setBaseTime(SbTime::getTimeOfDay());
            m_pFlySensor->schedule();
        } else {
            camera->orientation = target;
        }
        return;
    }
    camera->orientation = target;
    camera->position = m_targetFocus - targetDirection * focal;
}

void CViewContext::FlyTick() {
    if (m_nFlyCounter <= 0) return;
    View3DInventorViewer* viewer = m_pView->GetViewer();
    SoCamera* camera = viewer ? viewer->getCamera() : nullptr;
    if (!camera) {
        m_nFlyCounter = 0;
        m_pFlySensor->unschedule();
        return;
    }
    const float focal = camera->focalDistance.getValue();
    const float t = std::min(m_nFlyCounter / 100.0f, 1.0f);
    const SbRotation orientation = SbRotation::slerp(m_startOrientation, m_targetOrientation, t);
    const SbVec3f focus = m_startFocus * (1 - t) + m_targetFocus * t;
    SbVec3f direction;
    orientation.multVec(SbVec3f(0, 0, -1), direction);
    camera->orientation = orientation;
    camera->position = focus - direction * focal;
    m_nFlyCounter += m_nFlyIncrement;
    if (m_nFlyCounter > 100) {
        m_nFlyCounter = 0;
        m_pFlySensor->unschedule();
        m_targetOrientation.multVec(SbVec3f(0, 0, -1), direction);
        camera->orientation = m_targetOrientation;
        camera->position = m_targetFocus - direction * focal;
    }
}

bool CViewContext::IsInside(const std::vector<SbVec2f>& polygon, const SbVec2f& c) {
    if (polygon.size() < 2) return false;
    const SbVec2f p0 = polygon[0], p1 = polygon[1];
    const SbVec2f v[5] = {p0, SbVec2f(p0[0], p1[1]), p1, SbVec2f(p1[0], p0[1]), p0};
    auto quadrant = [&c](const SbVec2f& p) {
        if (p[0] >= c[0]) return p[1] < c[1] ? 0 : 3;
        return p[1] < c[1] ? 1 : 2;
    };
    int sum = 0;
    for (int i = 0; i < 4; ++i) {
        const SbVec2f& a = v[i];
        const SbVec2f& b = v[i + 1];
        const int qa = quadrant(a), qb = quadrant(b);
        const int diff = std::abs(qa - qb);
        if (diff <= 1) continue;
        if (diff == 3) {
            sum += qa != 0 ? -1 : 1;
        } else if (diff == 2 && b[1] != a[1]) {
            const float x = a[0] + (c[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1]);
            if (c[0] > x) sum += qa < 2 ? 1 : -1;
        }
    }
    return sum != 0;
}

int CViewContext::FrameSelect(int x0, int y0, int x1, int y1) {
    if (std::abs(x1 - x0) < 2 || std::abs(y1 - y0) < 2) return 0;
    View3DInventorViewer* viewer = m_pView->GetViewer();
    CKoltaDoc* document = m_pView->GetDocument();
    SoKAF_MainDoc* scene = document ? document->GetSceneDocument() : nullptr;
    SoCamera* camera = viewer ? viewer->getCamera() : nullptr;
    if (!scene || !camera) return 0;
    // Corners in viewport pixels, y up, as events give them.
    const short height = viewer->getViewportRegion().getViewportSizePixels()[1];
    const std::vector<SbVec2f> polygon = viewer->getGLPolygon(
        {SbVec2s(short(x0), short(height - 1 - y0)), SbVec2s(short(x1), short(height - 1 - y1))});
    const SbViewVolume volume = camera->getViewVolume(viewer->getViewportRegion().getViewportAspectRatio());

    const SbBool searching = SoBaseKit::isSearchingChildren();
    SoBaseKit::setSearchingChildren(TRUE);
    SoSearchAction search;
    search.setType(SoKAF_ComponentKit::getClassTypeId());
    search.setInterest(SoSearchAction::ALL);
    search.setSearchingAll(TRUE);
    search.apply(scene);
    SoBaseKit::setSearchingChildren(searching);
    int selected = 0;
    const SoPathList& paths = search.getPaths();
    for (int i = 0; i < paths.getLength(); ++i) {
        SoPath* path = paths[i];
        SoNode* tail = kafFullTail(path);
        if (!tail || !tail->isOfType(SoKAF_ComponentKit::getClassTypeId())) continue;
        auto* kit = static_cast<SoKAF_ComponentKit*>(tail);
        if (kit->typeEnum.getValue() == SoKAF_ComponentKit::PrototypeComponentType) continue;
        SoKAF_ComponentKit* proto = kit->getPrototype();
        if (!proto || proto->getNumEleChildren() > 0) continue;
        SoKAF_State* state = scene->getKAFState();
        if (state && !state->getDocEleVisible(kafAsFull(path))) continue;
        SoGetBoundingBoxAction box(viewer->getViewportRegion());
        box.apply(path);
        const SbBox3f bounds = box.getBoundingBox();
        if (bounds.isEmpty()) continue;
        SbVec3f screen;
        volume.projectToScreen(bounds.getCenter(), screen);
        if (!IsInside(polygon, SbVec2f(screen[0], screen[1]))) continue;
        scene->select(path);
        ++selected;
    }
    return selected;
}
