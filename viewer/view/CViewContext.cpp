#include "CViewContext.h"

#include <Inventor/SbBox3f.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPath.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/draggers/SoDragger.h>
#include <Inventor/events/SoKeyboardEvent.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoEventCallback.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/sensors/SoTimerSensor.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "CGraphOperation.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CMessageTarget.h"
#include "HPoint.h"
#include "IViewParts.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/SoFilledHighlightRenderAction.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "pmi/SoKAF_DimensionKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "pmi/SoKAF_ImageKit.h"
#include "pmi/SoKAF_MagneticLineKit.h"

std::uint64_t CViewContext::s_lastPressTime = 0;
CViewContext::TickClock CViewContext::s_clock;

namespace {

// Walks from the tail towards the head: every node the test takes becomes the candidate, and
// the first component kit above a candidate ends the walk.
template <class Take>
SoNode* FindBelowComponent(const SoPath* path, SoKAF_ComponentKit** component, Take take) {
    if (component) *component = nullptr;
    SoNode* candidate = nullptr;
    for (int i = kafFullLength(path) - 1; i >= 0; --i) {
        SoNode* node = path->getNode(i);
        if (SoNode* taken = take(node)) {
            candidate = taken;
        } else if (candidate && node->isOfType(SoKAF_ComponentKit::getClassTypeId())) {
            if (component) *component = static_cast<SoKAF_ComponentKit*>(node);
            break;
        }
    }
    return candidate;
}

}  // namespace

SoKAF_FdtKit* FindPmiKitInPath(const SoPath* path, SoKAF_ComponentKit** component) {
    return static_cast<SoKAF_FdtKit*>(FindKitOfTypeInPath(path, SoKAF_FdtKit::getClassTypeId(), component));
}

SoNode* FindKitOfTypeInPath(const SoPath* path, SoType type, SoKAF_ComponentKit** component) {
    return FindBelowComponent(path, component,
                              [type](SoNode* node) { return node->isOfType(type) ? node : nullptr; });
}

SoKAF_DimensionKit* FindDimensionKitInPath(const SoPath* path, SoKAF_ComponentKit** component) {
    return static_cast<SoKAF_DimensionKit*>(FindBelowComponent(path, component, [](SoNode* node) -> SoNode* {
        if (!node->isOfType(SoKAF_FdtKit::getClassTypeId())) return nullptr;
        SoNode* sub = static_cast<SoKAF_FdtKit*>(node)->getSub2DEntity();
        return sub && sub->isOfType(SoKAF_DimensionKit::getClassTypeId()) ? sub : nullptr;
    }));
}

SoKAF_ImageKit* FindImageKitInPath(const SoPath* path) {
    for (int i = kafFullLength(path) - 1; i >= 0; --i)
        if (path->getNode(i)->isOfType(SoKAF_ImageKit::getClassTypeId()))
            return static_cast<SoKAF_ImageKit*>(path->getNode(i));
    return nullptr;
}

SbVec2s PictureWindowPosition(View3DInventorViewer* viewer, const SbVec3f& point) {
    SoCamera* camera = viewer ? viewer->getCamera() : nullptr;
    if (!camera) return SbVec2s(0, 0);
    const SbViewportRegion& region = viewer->getViewportRegion();
    const float a = region.getViewportAspectRatio();
    SbVec3f screen;
    camera->getViewVolume(a).projectToScreen(point, screen);
    const SbVec2s size = region.getViewportSizePixels();
    const SbVec2f normalised = region.getViewportSize();
    const float vw = size[0], vh = size[1];
    int x = int(vw * screen[0]), y = int(vh * screen[1]);
    if (a > 1)
        x = int((screen[0] + (a - 1) * normalised[0] / 2) * vw / a);
    else
        y = int((screen[1] + (1 / a - 1) * normalised[1] / 2) * vh * a);
    return SbVec2s(short(x), short(y));
}

bool RecordedPicturePlacement(View3DInventorViewer* viewer, SoKAF_ImageKit* kit, std::string& name,
                              NS_AnimEngine::HPoint& position, NS_AnimEngine::HPoint& scale) {
    if (!viewer || !kit) return false;
    const SbVec2s window = viewer->getViewportRegion().getWindowSize();
    const int W = window[0], H = window[1];
    const float iw = float(kit->getImageWidth()), ih = float(kit->getImageHeight());
    if (ih <= 0 || H <= 0) return false;
    const std::filesystem::path file(kit->getImageFilename().getString());
    const std::string folder = file.parent_path().filename().string();
    name = "IMAGE:" + folder + "\\" + file.filename().string();
    SoTransform* transform = kit->GetTransform();
    const SbVec3f t = transform ? transform->translation.getValue() : SbVec3f(0, 0, 0);
    const SbVec2s p = PictureWindowPosition(viewer, t);
    position = NS_AnimEngine::HPoint(float(W / 2 - p[0]), float(H / 2 - (H - p[1])), 0);
    scale = NS_AnimEngine::HPoint(float(H) / ih, float(W) / float(H), iw / ih);
    return true;
}

CViewContext::CViewContext(CKoltaView* view)
    : m_pView(view),
      m_pRenderAction(new SoFilledHighlightRenderAction),
      m_pEventNode(new SoEventCallback),
      m_pFlySensor(new SoTimerSensor(&flyTickCB, this)) {
    m_pEventNode->ref();
    m_pEventNode->addEventCallback(SoMouseButtonEvent::getClassTypeId(), &mouseButtonCB, this);
    m_pEventNode->addEventCallback(SoLocation2Event::getClassTypeId(), &locationCB, this);
    m_pEventNode->addEventCallback(SoKeyboardEvent::getClassTypeId(), &keyboardCB, this);
}

CViewContext::~CViewContext() {
    m_pEventNode->removeEventCallback(SoMouseButtonEvent::getClassTypeId(), &mouseButtonCB, this);
    m_pEventNode->removeEventCallback(SoLocation2Event::getClassTypeId(), &locationCB, this);
    m_pEventNode->removeEventCallback(SoKeyboardEvent::getClassTypeId(), &keyboardCB, this);
    m_pEventNode->unref();
    SetPickedImageKit(nullptr);
    m_pFlySensor->unschedule();
    delete m_pFlySensor;
    delete m_pRenderAction;
}

void CViewContext::SetTickClock(TickClock clock) {
    s_clock = std::move(clock);
}

std::uint64_t CViewContext::Now() {
    if (s_clock) return s_clock();
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void CViewContext::SetPickedImageKit(SoKAF_ImageKit* kit) {
    if (kit == m_pPickedImageKit) return;
    // Held until replaced, so that a kit removed from the scene meanwhile stays valid.
    if (kit) kit->ref();
    if (m_pPickedImageKit) m_pPickedImageKit->unref();
    m_pPickedImageKit = kit;
}

void CViewContext::modeChangedCB(void* data, int mode) {
    auto* self = static_cast<CViewContext*>(data);
    CKoltaDoc* document = self ? self->m_pView->GetDocument() : nullptr;
    SoKAF_MainDoc* scene = document ? document->GetSceneDocument() : nullptr;
    if (SoKAF_State* state = scene ? scene->getKAFState() : nullptr)
        state->setMouseAction(mode >= 0 && mode <= 7 ? mode : 0);
    if (mode == 0 && self && self->m_pView->GetViewer()) self->m_pView->GetViewer()->scheduleRedraw();
}

void CViewContext::mouseButtonCB(void* data, SoEventCallback* node) {
    static_cast<CViewContext*>(data)->OnMouseButton(node);
}

void CViewContext::locationCB(void* data, SoEventCallback* node) {
    static_cast<CViewContext*>(data)->OnLocation(node);
}

void CViewContext::keyboardCB(void* data, SoEventCallback* node) {
    static_cast<CViewContext*>(data)->OnKeyboard(node);
}

void CViewContext::PostToView(UINT message, WPARAM wParam, LPARAM lParam) const {
    ::PostMessage(m_pView->GetSafeHwnd(), message, wParam, lParam);
}

SbVec2s CViewContext::ToClient(const SbVec2s& position) const {
    View3DInventorViewer* viewer = m_pView->GetViewer();
    const short height = viewer ? viewer->getViewportRegion().getViewportSizePixels()[1] : 0;
    return SbVec2s(position[0], short(height - 1 - position[1]));
}

void CViewContext::EraseBand() {
    if (m_bBandDrawn) ToggleBandRectangle();
}

KAF_FULL_PATH_ACCESS bool CViewContext::OnDragger(const SoPickedPoint* picked) {
    // The whole path: the dragger lies inside the document's kit.
    const SoPath* path = picked ? picked->getPath() : nullptr;
    const int length = kafFullLength(path);
    for (int i = 0; i < length; ++i)
        if (kafAsFull(path)->getNodeFromTail(i)->isOfType(SoDragger::getClassTypeId())) return true;
    return false;
}

void CViewContext::ToggleBandRectangle() {
    if (View3DInventorViewer* viewer = m_pView->GetViewer()) viewer->drawRectByOpenGL(m_x0, m_y0, m_x1, m_y1);
    m_bBandDrawn = !m_bBandDrawn;
}

void CViewContext::OnMouseButton(SoEventCallback* node) {
    CKoltaDoc* document = m_pView->GetDocument();
    if (!document) return;
    const auto* event = static_cast<const SoMouseButtonEvent*>(node->getEvent());
    SoKAF_MainDoc* scene = document->GetSceneDocument();
    SoKAF_State* state = scene ? scene->getKAFState() : nullptr;
    const bool frameSelection = !state || state->getFrameSelectionStatus();
    const SbVec2s client = ToClient(event->getPosition());

    if (SoMouseButtonEvent::isButtonPressEvent(event, SoMouseButtonEvent::BUTTON1)) {
        if (document->m_fireClickEvent) document->m_fireClickEvent(1);
        const UINT command = m_commandId ? m_commandId() : m_pView->GetCurrentCommandId();
        if (command == kSuffixAddCommand || command == kSuffixEditCommand) node->setHandled();
        if (const SoPickedPoint* picked = node->getPickedPoint())
            if (SoKAF_ImageKit* image = FindImageKitInPath(picked->getPath())) SetPickedImageKit(image);
        const std::uint64_t now = Now();
        const std::uint64_t interval = std::uint64_t(std::max(0, QApplication::doubleClickInterval() - 20));
        if (s_lastPressTime != 0 && now >= s_lastPressTime && now - s_lastPressTime < interval) {
            if (document->IsEmbedded())
                PostToView(WM_LBUTTONDBLCLK, 0, MakeLParam(UINT(client[0]), UINT(client[1])));
            PostToView(WM_VIEW_FIT_SELECTION);
            return;
        }
        s_lastPressTime = now;
        // A band left over from a press whose release went elsewhere goes first.
        EraseBand();
        m_bRubberBand = false;
        // A dragger takes the press and its release: no band starts under it.
        if (frameSelection && !OnDragger(node->getPickedPoint())) {
            m_bRubberBand = true;
            m_x0 = m_x1 = client[0];
            m_y0 = m_y1 = client[1];
            m_lastPosition = event->getPosition();
            // A band whose end never came leaves nothing to the new one.
            m_recorded.assign(1, m_lastPosition);
        }
        return;
    }
    if (SoMouseButtonEvent::isButtonReleaseEvent(event, SoMouseButtonEvent::BUTTON2)) {
        PostToView(WM_RBUTTONDOWN, 0, MakeLParam(UINT(client[0]), UINT(client[1])));
        return;
    }
    if (!frameSelection) {
        EraseBand();
        m_bRubberBand = false;
        return;
    }
    if (m_bRubberBand) {
        m_lastPosition = event->getPosition();
        m_recorded.push_back(m_lastPosition);
        PostToView(WM_COMMAND, ID_RUBBER_BAND_SELECT);
    }
    m_bRubberBand = false;
}

void CViewContext::OnLocation(SoEventCallback* node) {
    // A move between two presses is never a double click.
    s_lastPressTime = 0;
    CKoltaDoc* document = m_pView->GetDocument();
    SoKAF_MainDoc* scene = document ? document->GetSceneDocument() : nullptr;
    SoKAF_State* state = scene ? scene->getKAFState() : nullptr;
    if (state && !state->getFrameSelectionStatus()) {
        EraseBand();
        return;
    }
    m_lastPosition = node->getEvent()->getPosition();
    View3DInventorViewer* viewer = m_pView->GetViewer();
    const bool leftDown = viewer && viewer->getLeftButtonStatus();
    if (!leftDown) {
        // The release went to another handler (a dragger, a command): the band ends here.
        EraseBand();
        m_bRubberBand = false;
        return;
    }
    if (!m_bRubberBand) return;
    if (m_bBandDrawn) ToggleBandRectangle();
    const SbVec2s client = ToClient(m_lastPosition);
    m_x1 = client[0];
    m_y1 = client[1];
    ToggleBandRectangle();
}

void CViewContext::OnKeyboard(SoEventCallback* node) {
    const auto* event = static_cast<const SoKeyboardEvent*>(node->getEvent());
    CKoltaDoc* document = m_pView->GetDocument();
    SoKAF_MainDoc* scene = document ? document->GetSceneDocument() : nullptr;
    if (!scene || scene->getNumSelected() <= 0) return;
    SoPath* path = scene->getPath(scene->getNumSelected() - 1);
    if (SoKeyboardEvent::isKeyPressEvent(event, SoKeyboardEvent::DELETE)) {
        if (FindPmiKitInPath(path)) PostToView(WM_COMMAND, ID_DELETE_PMI);
        if (FindKitOfTypeInPath(path, SoKAF_MagneticLineKit::getClassTypeId()))
            PostToView(WM_COMMAND, ID_DELETE_MAGLINE);
        if (CGraphOperation::GetClipPlaneKit(path)) PostToView(WM_COMMAND, ID_DELETE_CLIP_PLANES);
        if (CGraphOperation::GetClipLineKit(path)) PostToView(WM_COMMAND, ID_DELETE_CLIP_LINES);
    } else if (SoKeyboardEvent::isKeyPressEvent(event, SoKeyboardEvent::F5)) {
        PostToView(WM_COMMAND, ID_DEBUG_PMI_DATA);
    }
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

int CViewContext::OnRubberBandEnd() {
    if (m_bBandDrawn) ToggleBandRectangle();
    std::vector<SbVec2s> positions;
    positions.swap(m_recorded);
    if (positions.size() != 2 || std::abs(m_x1 - m_x0) < 2 || std::abs(m_y1 - m_y0) < 2) return 0;
    const int selected = SelectInside(positions);
    if (m_bZoomBoxMode) {
        if (IViewParts* parts = m_pView->GetParts()) parts->OnZoomBand();
        CKoltaDoc* document = m_pView->GetDocument();
        if (SoKAF_MainDoc* scene = document ? document->GetSceneDocument() : nullptr)
            scene->deselectAll(TRUE);
    }
    return selected;
}

int CViewContext::FrameSelect(int x0, int y0, int x1, int y1) {
    if (std::abs(x1 - x0) < 2 || std::abs(y1 - y0) < 2) return 0;
    // Corners in viewport pixels, y up, as events give them.
    return SelectInside({ToClient(SbVec2s(short(x0), short(y0))), ToClient(SbVec2s(short(x1), short(y1)))});
}

int CViewContext::SelectInside(const std::vector<SbVec2s>& positions) {
    View3DInventorViewer* viewer = m_pView->GetViewer();
    CKoltaDoc* document = m_pView->GetDocument();
    SoKAF_MainDoc* scene = document ? document->GetSceneDocument() : nullptr;
    SoCamera* camera = viewer ? viewer->getCamera() : nullptr;
    if (!scene || !camera) return 0;
    const std::vector<SbVec2f> polygon = viewer->getGLPolygon(positions);
    const SbViewVolume volume = camera->getViewVolume(viewer->getViewportRegion().getViewportAspectRatio());

    const SbBool searching = SoBaseKit::isSearchingChildren();
    SoBaseKit::setSearchingChildren(TRUE);
    SoSearchAction search;
    search.setType(SoKAF_ComponentKit::getClassTypeId());
    search.setInterest(SoSearchAction::ALL);
    search.setSearchingAll(TRUE);
    search.apply(scene);
    SoBaseKit::setSearchingChildren(searching);
    const int notify = scene->enableChangeNotify(0);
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
    scene->enableChangeNotify(notify);
    viewer->scheduleRedraw();
    return selected;
}
