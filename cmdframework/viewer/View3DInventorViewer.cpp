#include "View3DInventorViewer.h"

#include <GL/gl.h>
#include <Inventor/Qt/SoQt.h>
#include <Inventor/SbLine.h>
#include <Inventor/SbPlane.h>
#include <Inventor/SbSphere.h>
#include <Inventor/SbTime.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoOffscreenRenderer.h>
#include <Inventor/SoSceneManager.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoFont.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoRotation.h>
#include <Inventor/nodes/SoScale.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoText2.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/sensors/SoTimerSensor.h>

#include <QByteArray>
#include <QFile>
#include <QGLWidget>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <utility>

#include "COffscreenPicture.h"
#include "Mox_FileCheck.h"

namespace {

enum class NavOp { None, Rotate, Zoom, Pan };

constexpr float kPi = 3.14159265358979f;
// Half a turn per viewport height of mouse travel.
constexpr float kRotatePerHeight = kPi;
// One wheel step scales the view by this factor.
constexpr float kWheelStep = 0.9f;
// A rotation keeps spinning when the mouse moved this recently before the release.
constexpr double kSpinWindow = 0.1;
constexpr double kSpinInterval = 1.0 / 60.0;
constexpr float kMaxSpinSpeed = 4.0f * kPi;  // radians a second
constexpr size_t kFrameSamples = 16;

// The buttons as the Qt binding translates them.
constexpr SoMouseButtonEvent::Button kLeftButton = SoMouseButtonEvent::BUTTON1;
constexpr SoMouseButtonEvent::Button kRightButton = SoMouseButtonEvent::BUTTON2;
constexpr SoMouseButtonEvent::Button kMiddleButton = SoMouseButtonEvent::BUTTON3;

using Rect = std::array<int, 4>;  // x0, y0, x1, y1 with x0 <= x1, y0 <= y1

int modeFor(NavOp op) {
    switch (op) {
        case NavOp::Rotate:
            return View3DInventorViewer::MODE_ROTATING;
        case NavOp::Zoom:
            return View3DInventorViewer::MODE_ZOOMING;
        case NavOp::Pan:
            return View3DInventorViewer::MODE_PANNING;
        case NavOp::None:
            break;
    }
    return View3DInventorViewer::MODE_WAITING;
}

SbVec3f viewDirection(const SoCamera* camera) {
    SbVec3f dir;
    camera->orientation.getValue().multVec(SbVec3f(0, 0, -1), dir);
    return dir;
}

SbVec3f focalPoint(const SoCamera* camera) {
    return camera->position.getValue() + viewDirection(camera) * camera->focalDistance.getValue();
}

// Qt's writer name for a format the picture may be saved in, or empty.
QByteArray pictureFormat(const char* format) {
    if (!format) return {};
    const QByteArray f = QByteArray(format).toLower();
    if (f == "jpg" || f == "jpeg") return "jpg";
    if (f == "bmp" || f == "png") return f;
    return {};
}

}  // namespace

class View3DInventorViewer::View3DInventorViewerP {
public:
    explicit View3DInventorViewerP(View3DInventorViewer* owner);
    ~View3DInventorViewerP();

    SbBool handleEvent(const SoEvent* event);
    void setMode(int mode);

    // Navigation.
    NavOp wantedOp() const;
    void beginDrag(const SbVec2s& pos, NavOp op);
    void continueDrag(const SoEvent* event);
    void endDrag();
    void rotate(const SbVec2s& from, const SbVec2s& to);
    void applyRotation(const SbRotation& rotation);
    void pan(const SbVec2s& from, const SbVec2s& to);
    void zoom(float factor, const SbVec2f& normPos);
    bool pointOnFocalPlane(const SbVec2f& normPos, SbVec3f& point) const;
    SbVec2f normalised(const SbVec2s& pos) const;

    // Spin.
    void startSpin();
    static void spinTick(void* data, SoSensor*);

    // Drawing over the scene.
    void buildOverlay();
    void drawOverlay();
    void drawRects(const std::vector<Rect>& rects) const;
    void recordFrame(double seconds);
    QImage renderImage();
    QImage renderOffscreen() const;

    View3DInventorViewer* owner;

    std::vector<std::pair<ModeChangedEventCB*, void*>> modeCallbacks;
    int mode = MODE_IDLE;
    int objOperType = OBJ_OPER_NONE;
    int style = STYLE_PROE;

    // Mouse state.
    bool left = false, middle = false, right = false;
    bool shift = false, ctrl = false;
    bool catiaZoom = false;  // a click during a CATIA middle drag latches zooming
    NavOp dragOp = NavOp::None;
    bool dragging = false;  // a navigation drag owns the mouse
    bool moved = false;
    SbVec2s lastPos;

    // Rotation centre and spin.
    bool customCenterOn = false;
    SbVec3f customCenter{0, 0, 0};
    bool animationOn = true;
    SoTimerSensor* spinSensor = nullptr;
    std::deque<std::pair<double, SbRotation>> rotations;  // recent drag steps, for the spin
    SbVec3f spinAxis{0, 0, 1};
    float spinSpeed = 0;
    double lastSpinTick = 0;

    SbBool antialiasOn = FALSE;
    int antialiasPasses = 1;

    // Overlay: axis feedback and frame-rate text.
    bool feedbackOn = false;
    int feedbackSize = 25;
    bool fpsOn = false;
    std::deque<double> frameSeconds;
    bool pictureFrame = false;  // drawing for savePicture: no counter, no rectangles
    SoSeparator* overlayRoot = nullptr;
    SoOrthographicCamera* overlayCamera = nullptr;
    SoSwitch* axisSwitch = nullptr;
    SoTranslation* axisPosition = nullptr;
    SoRotation* axisRotation = nullptr;
    SoScale* axisScale = nullptr;
    SoSwitch* fpsSwitch = nullptr;
    SoTranslation* fpsPosition = nullptr;
    SoBaseColor* textColor = nullptr;
    SoText2* fpsText = nullptr;
    std::unique_ptr<SoGLRenderAction> overlayAction;

    std::vector<Rect> rects;
    std::function<void(const SbVec2s&)> frameDrawn;
    std::vector<std::function<void()>> afterNextFrame;
    bool redrawHeld = false;
};

View3DInventorViewer::View3DInventorViewerP::View3DInventorViewerP(View3DInventorViewer* o) : owner(o) {
    buildOverlay();
}

View3DInventorViewer::View3DInventorViewerP::~View3DInventorViewerP() {
    delete spinSensor;
    if (overlayRoot) overlayRoot->unref();
}

// ---- Events and modes ------------------------------------------------------------------------

SbBool View3DInventorViewer::View3DInventorViewerP::handleEvent(const SoEvent* event) {
    shift = event->wasShiftDown();
    ctrl = event->wasCtrlDown();
    const bool isMove = event->isOfType(SoLocation2Event::getClassTypeId());
    const bool isButton = event->isOfType(SoMouseButtonEvent::getClassTypeId());
    bool press = false;
    int wheel = 0;  // +1 forward, -1 back
    if (isButton) {
        const auto* be = static_cast<const SoMouseButtonEvent*>(event);
        const SoMouseButtonEvent::Button button = be->getButton();
        press = be->getState() == SoButtonEvent::DOWN;
        if (button == SoMouseButtonEvent::BUTTON4) wheel = 1;
        if (button == SoMouseButtonEvent::BUTTON5) wheel = -1;
        if (button == kLeftButton) left = press;
        if (button == kMiddleButton) middle = press;
        if (button == kRightButton) right = press;
        if (press && owner->isAnimating()) owner->stopAnimating();
        if (!press && middle && (button == kLeftButton || button == kRightButton)) catiaZoom = true;
        if (!middle) catiaZoom = false;
    }

    // Out of viewing mode everything goes to the scene.
    if (!owner->isViewing()) {
        if (dragging) endDrag();
        return owner->SoQtRenderArea::processSoEvent(event);
    }
    if (wheel != 0) {
        if (owner->SoQtRenderArea::processSoEvent(event)) return TRUE;
        if (!press) return FALSE;
        owner->stopAnimating();
        const bool idle = mode == MODE_IDLE;
        if (idle) setMode(MODE_ZOOMING);
        zoom(wheel > 0 ? kWheelStep : 1.0f / kWheelStep, normalised(event->getPosition()));
        if (idle) setMode(MODE_IDLE);
        return TRUE;
    }
    if (dragging) {
        if (!isMove && !isButton) return owner->SoQtRenderArea::processSoEvent(event);
        continueDrag(event);
        return TRUE;
    }
    // A toolbar operation type takes left drags before the scene does.
    if (press && left && objOperType != OBJ_OPER_NONE && wantedOp() != NavOp::None) {
        beginDrag(event->getPosition(), wantedOp());
        return TRUE;
    }
    if (owner->SoQtRenderArea::processSoEvent(event)) return TRUE;
    if (press && wantedOp() != NavOp::None) {
        beginDrag(event->getPosition(), wantedOp());
        return TRUE;
    }
    return FALSE;
}

void View3DInventorViewer::View3DInventorViewerP::setMode(int newMode) {
    if (newMode == mode) return;
    const int old = mode;
    mode = newMode;
    if (old == MODE_IDLE) owner->interactiveCountInc();
    if (newMode == MODE_IDLE) owner->interactiveCountDec();
    // A callback may change the list: call a copy, skipping entries removed meanwhile.
    const auto callbacks = modeCallbacks;
    for (const auto& cb : callbacks) {
        if (std::find(modeCallbacks.begin(), modeCallbacks.end(), cb) == modeCallbacks.end()) continue;
        cb.first(cb.second, newMode);
    }
}

// ---- Navigation ------------------------------------------------------------------------------

NavOp View3DInventorViewer::View3DInventorViewerP::wantedOp() const {
    if (left && objOperType != OBJ_OPER_NONE) {
        switch (objOperType) {
            case OBJ_OPER_ROTATE:
                return NavOp::Rotate;
            case OBJ_OPER_ZOOM:
                return NavOp::Zoom;
            default:
                return NavOp::Pan;
        }
    }
    if (!middle) return NavOp::None;
    switch (style) {
        case STYLE_UG:
            if (ctrl || left) return NavOp::Zoom;
            if (shift || right) return NavOp::Pan;
            return NavOp::Rotate;
        case STYLE_CATIA:
            if (left || right) return NavOp::Rotate;
            if (catiaZoom || ctrl) return NavOp::Zoom;
            return NavOp::Pan;
        default:
            if (ctrl) return NavOp::Zoom;
            if (shift) return NavOp::Pan;
            return NavOp::Rotate;
    }
}

void View3DInventorViewer::View3DInventorViewerP::beginDrag(const SbVec2s& pos, NavOp op) {
    dragging = true;
    dragOp = op;
    moved = false;
    lastPos = pos;
    rotations.clear();
    setMode(MODE_WAITING);
}

void View3DInventorViewer::View3DInventorViewerP::continueDrag(const SoEvent* event) {
    const NavOp op = wantedOp();
    if (op == NavOp::None) {
        endDrag();
        return;
    }
    if (op != dragOp) {
        dragOp = op;
        rotations.clear();
        if (moved) setMode(modeFor(op));
    }
    if (!event->isOfType(SoLocation2Event::getClassTypeId())) return;
    const SbVec2s pos = event->getPosition();
    if (pos == lastPos) return;
    moved = true;
    setMode(modeFor(op));
    switch (op) {
        case NavOp::Rotate:
            rotate(lastPos, pos);
            break;
        case NavOp::Pan:
            pan(lastPos, pos);
            break;
        case NavOp::Zoom: {
            const float h = std::max<float>(1, owner->getViewportRegion().getViewportSizePixels()[1]);
            zoom(std::exp(-2.0f * (pos[1] - lastPos[1]) / h), SbVec2f(0.5f, 0.5f));
            break;
        }
        case NavOp::None:
            break;
    }
    lastPos = pos;
}

void View3DInventorViewer::View3DInventorViewerP::endDrag() {
    const bool spin = dragOp == NavOp::Rotate && moved && animationOn && !rotations.empty() &&
                      SbTime::getTimeOfDay().getValue() - rotations.back().first < kSpinWindow;
    dragging = false;
    dragOp = NavOp::None;
    if (spin) {
        startSpin();
        if (spinSensor && spinSensor->isScheduled()) return;
    }
    setMode(MODE_IDLE);
}

SbVec2f View3DInventorViewer::View3DInventorViewerP::normalised(const SbVec2s& pos) const {
    const SbViewportRegion& vp = owner->getViewportRegion();
    const SbVec2s origin = vp.getViewportOriginPixels();
    const SbVec2s size = vp.getViewportSizePixels();
    return SbVec2f(size[0] > 0 ? float(pos[0] - origin[0]) / size[0] : 0.5f,
                   size[1] > 0 ? float(pos[1] - origin[1]) / size[1] : 0.5f);
}

bool View3DInventorViewer::View3DInventorViewerP::pointOnFocalPlane(const SbVec2f& normPos,
                                                                    SbVec3f& point) const {
    SoCamera* camera = owner->getCamera();
    if (!camera) return false;
    const SbViewVolume volume = camera->getViewVolume(owner->getViewportRegion().getViewportAspectRatio());
    SbLine line;
    volume.projectPointToLine(normPos, line);
    const SbVec3f dir = viewDirection(camera);
    return SbPlane(dir, focalPoint(camera)).intersect(line, point) != FALSE;
}

void View3DInventorViewer::View3DInventorViewerP::rotate(const SbVec2s& from, const SbVec2s& to) {
    SoCamera* camera = owner->getCamera();
    const float h = owner->getViewportRegion().getViewportSizePixels()[1];
    if (!camera || h <= 0) return;
    const float dx = (to[0] - from[0]) / h, dy = (to[1] - from[1]) / h;
    SbVec3f up, rightAxis;
    const SbRotation orientation = camera->orientation.getValue();
    orientation.multVec(SbVec3f(0, 1, 0), up);
    orientation.multVec(SbVec3f(1, 0, 0), rightAxis);
    // Dragging right turns the scene right, dragging up turns its near side up: the camera
    // orbits the other way.
    const SbRotation step =
        SbRotation(up, -dx * kRotatePerHeight) * SbRotation(rightAxis, dy * kRotatePerHeight);
    applyRotation(step);
    const double now = SbTime::getTimeOfDay().getValue();
    rotations.emplace_back(now, step);
    while (!rotations.empty() && now - rotations.front().first > kSpinWindow) rotations.pop_front();
}

void View3DInventorViewer::View3DInventorViewerP::applyRotation(const SbRotation& rotation) {
    SoCamera* camera = owner->getCamera();
    if (!camera) return;
    const SbVec3f center = owner->getRotationCenter();
    SbVec3f offset = camera->position.getValue() - center;
    rotation.multVec(offset, offset);
    camera->orientation = camera->orientation.getValue() * rotation;
    camera->position = center + offset;
}

void View3DInventorViewer::View3DInventorViewerP::pan(const SbVec2s& from, const SbVec2s& to) {
    SoCamera* camera = owner->getCamera();
    SbVec3f a, b;
    if (!camera || !pointOnFocalPlane(normalised(from), a) || !pointOnFocalPlane(normalised(to), b)) return;
    camera->position = camera->position.getValue() + (a - b);
}

// Scales the view about the scene point under normPos, which stays under it.
void View3DInventorViewer::View3DInventorViewerP::zoom(float factor, const SbVec2f& normPos) {
    SoCamera* camera = owner->getCamera();
    SbVec3f p;
    if (!camera || !(factor > 0) || !pointOnFocalPlane(normPos, p)) return;
    const SbVec3f f = focalPoint(camera);
    if (camera->isOfType(SoOrthographicCamera::getClassTypeId())) {
        auto* ortho = static_cast<SoOrthographicCamera*>(camera);
        const float height = ortho->height.getValue() * factor;
        if (!(height > 1e-9f && height < 1e12f)) return;
        ortho->height = height;
        camera->position = camera->position.getValue() + (p - f) * (1.0f - factor);
    } else {
        const float distance = camera->focalDistance.getValue() * factor;
        if (!(distance > 1e-9f && distance < 1e12f)) return;
        camera->position = p + (camera->position.getValue() - p) * factor;
        camera->focalDistance = distance;
    }
}

void View3DInventorViewer::View3DInventorViewerP::startSpin() {
    SbRotation total = SbRotation::identity();
    for (const auto& r : rotations) total = total * r.second;
    SbVec3f axis;
    float angle = 0;
    total.getValue(axis, angle);
    if (angle > kPi) {
        angle = 2 * kPi - angle;
        axis.negate();
    }
    const double span = std::max(0.02, SbTime::getTimeOfDay().getValue() - rotations.front().first);
    if (!(angle > 1e-4f) || axis.length() < 0.5f) return;
    spinAxis = axis;
    spinSpeed = std::min(kMaxSpinSpeed, float(angle / span));
    if (!spinSensor) spinSensor = new SoTimerSensor(&View3DInventorViewerP::spinTick, this);
    spinSensor->setInterval(SbTime(kSpinInterval));
    lastSpinTick = SbTime::getTimeOfDay().getValue();
    spinSensor->schedule();
    setMode(MODE_SPINNING);
}

void View3DInventorViewer::View3DInventorViewerP::spinTick(void* data, SoSensor*) {
    auto* self = static_cast<View3DInventorViewerP*>(data);
    const double now = SbTime::getTimeOfDay().getValue();
    const double dt = std::min(0.1, std::max(0.0, now - self->lastSpinTick));
    self->lastSpinTick = now;
    self->applyRotation(SbRotation(self->spinAxis, float(self->spinSpeed * dt)));
}

// ---- Overlay ---------------------------------------------------------------------------------

void View3DInventorViewer::View3DInventorViewerP::buildOverlay() {
    overlayRoot = new SoSeparator;
    overlayRoot->ref();
    // One scene unit is one pixel, origin in the lower left corner.
    overlayCamera = new SoOrthographicCamera;
    overlayCamera->viewportMapping = SoCamera::LEAVE_ALONE;
    overlayCamera->nearDistance = 1;
    overlayCamera->farDistance = 20000;
    overlayRoot->addChild(overlayCamera);
    auto* lightModel = new SoLightModel;
    lightModel->model = SoLightModel::BASE_COLOR;
    overlayRoot->addChild(lightModel);

    axisSwitch = new SoSwitch;
    overlayRoot->addChild(axisSwitch);
    auto* axes = new SoSeparator;
    axisSwitch->addChild(axes);
    axisPosition = new SoTranslation;
    axisRotation = new SoRotation;
    axisScale = new SoScale;
    auto* lineStyle = new SoDrawStyle;
    lineStyle->lineWidth = 2;
    axes->addChild(axisPosition);
    axes->addChild(axisRotation);
    axes->addChild(axisScale);
    axes->addChild(lineStyle);
    const struct {
        SbVec3f dir;
        SbColor color;
        const char* label;
    } axisDefs[] = {{SbVec3f(1, 0, 0), SbColor(0.9f, 0.1f, 0.1f), "X"},
                    {SbVec3f(0, 1, 0), SbColor(0.1f, 0.75f, 0.1f), "Y"},
                    {SbVec3f(0, 0, 1), SbColor(0.15f, 0.3f, 1.0f), "Z"}};
    for (const auto& def : axisDefs) {
        auto* axis = new SoSeparator;
        auto* color = new SoBaseColor;
        color->rgb = def.color;
        auto* coords = new SoCoordinate3;
        coords->point.set1Value(0, SbVec3f(0, 0, 0));
        coords->point.set1Value(1, def.dir);
        auto* labelPos = new SoTranslation;
        labelPos->translation = def.dir * 1.2f;
        auto* label = new SoText2;
        label->string = def.label;
        label->justification = SoText2::CENTER;
        axis->addChild(color);
        axis->addChild(coords);
        axis->addChild(new SoLineSet);
        axis->addChild(labelPos);
        axis->addChild(label);
        axes->addChild(axis);
    }

    fpsSwitch = new SoSwitch;
    overlayRoot->addChild(fpsSwitch);
    auto* fps = new SoSeparator;
    fpsSwitch->addChild(fps);
    textColor = new SoBaseColor;
    fpsPosition = new SoTranslation;
    auto* font = new SoFont;
    font->size = 14;
    fpsText = new SoText2;
    fps->addChild(textColor);
    fps->addChild(fpsPosition);
    fps->addChild(font);
    fps->addChild(fpsText);
}

void View3DInventorViewer::View3DInventorViewerP::drawOverlay() {
    const bool showFps = fpsOn && !pictureFrame;
    if (!feedbackOn && !showFps) return;
    const SbViewportRegion& vp = owner->getViewportRegion();
    const SbVec2s size = vp.getViewportSizePixels();
    if (size[0] <= 0 || size[1] <= 0) return;
    overlayCamera->position = SbVec3f(size[0] / 2.0f, size[1] / 2.0f, 10000);
    overlayCamera->height = size[1];
    overlayCamera->aspectRatio = float(size[0]) / size[1];

    axisSwitch->whichChild = feedbackOn ? SO_SWITCH_ALL : SO_SWITCH_NONE;
    if (feedbackOn) {
        const float length = 4.0f * feedbackSize;
        axisPosition->translation = SbVec3f(length + 12, length + 12, 0);
        axisScale->scaleFactor = SbVec3f(length, length, length);
        if (SoCamera* camera = owner->getCamera())
            axisRotation->rotation = camera->orientation.getValue().inverse();
    }
    fpsSwitch->whichChild = showFps ? SO_SWITCH_ALL : SO_SWITCH_NONE;
    if (showFps) {
        const SbColor& bg = owner->getBackgroundColor();
        const float luminance = 0.3f * bg[0] + 0.59f * bg[1] + 0.11f * bg[2];
        textColor->rgb = luminance > 0.5f ? SbColor(0, 0, 0) : SbColor(1, 1, 1);
        fpsPosition->translation = SbVec3f(8, size[1] - 20.0f, 0);
        char text[32];
        std::snprintf(text, sizeof text, "%.1f fps", owner->getFrameRate());
        fpsText->string = text;
    }

    if (!overlayAction) overlayAction = std::make_unique<SoGLRenderAction>(vp);
    overlayAction->setViewportRegion(vp);
    if (SoGLRenderAction* main = owner->getGLRenderAction())
        overlayAction->setCacheContext(main->getCacheContext());
    glClear(GL_DEPTH_BUFFER_BIT);
    overlayAction->apply(overlayRoot);
}

// Rectangle outlines in XOR, so that a second draw of one restores the pixels.
void View3DInventorViewer::View3DInventorViewerP::drawRects(const std::vector<Rect>& list) const {
    if (list.empty()) return;
    const SbVec2s size = owner->getGLSize();
    if (size[0] <= 0 || size[1] <= 0) return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, size[0], 0, size[1], -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glViewport(0, 0, size[0], size[1]);
    const GLenum off[] = {GL_DEPTH_TEST,   GL_LIGHTING,    GL_TEXTURE_2D,   GL_BLEND, GL_LINE_SMOOTH,
                          GL_LINE_STIPPLE, GL_MULTISAMPLE, GL_SCISSOR_TEST, GL_FOG};
    for (GLenum cap : off) glDisable(cap);
    glEnable(GL_COLOR_LOGIC_OP);
    glLogicOp(GL_XOR);
    glColor3f(1, 1, 1);
    glLineWidth(1);
    for (const Rect& r : list) {
        // Client y runs down, GL's runs up; pixel centres sit at half coordinates.
        const float x0 = r[0] + 0.5f, x1 = r[2] + 0.5f;
        const float y0 = size[1] - r[1] - 0.5f, y1 = size[1] - r[3] - 0.5f;
        glBegin(GL_LINE_LOOP);
        glVertex2f(x0, y0);
        glVertex2f(x1, y0);
        glVertex2f(x1, y1);
        glVertex2f(x0, y1);
        glEnd();
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

void View3DInventorViewer::View3DInventorViewerP::recordFrame(double seconds) {
    frameSeconds.push_back(seconds);
    while (frameSeconds.size() > kFrameSamples) frameSeconds.pop_front();
}

// Draws the view into the back buffer and reads it back, without the counter and rectangles.
QImage View3DInventorViewer::View3DInventorViewerP::renderImage() {
    const SbVec2s size = owner->getGLSize();
    if (size[0] <= 0 || size[1] <= 0) return {};
    auto* gl = qobject_cast<QGLWidget*>(owner->getGLWidget());
    if (!gl || !gl->isValid() || !gl->isVisible()) return renderOffscreen();
    QImage image(size[0], size[1], QImage::Format_RGBA8888);
    owner->glLockNormal();
    pictureFrame = true;
    owner->actualRedraw();
    pictureFrame = false;
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadBuffer(owner->isDoubleBuffer() ? GL_BACK : GL_FRONT);
    glReadPixels(0, 0, size[0], size[1], GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    owner->glUnlockNormal();
    return image.mirrored().convertToFormat(QImage::Format_RGB888);
}

QImage View3DInventorViewer::View3DInventorViewerP::renderOffscreen() const {
    SoSceneManager* manager = owner->getSceneManager();
    SoNode* root = manager ? manager->getSceneGraph() : nullptr;
    const SbVec2s size = owner->getViewportRegion().getWindowSize();
    if (!root || size[0] <= 0 || size[1] <= 0) return {};
    SoOffscreenRenderer renderer(owner->getViewportRegion());
    renderer.setComponents(SoOffscreenRenderer::RGB);
    renderer.setBackgroundColor(owner->getBackgroundColor());
    if (!renderer.render(root)) return {};
    const QImage flipped(renderer.getBuffer(), size[0], size[1], size[0] * 3, QImage::Format_RGB888);
    return flipped.mirrored();
}

// ---- View3DInventorViewer --------------------------------------------------------------------

View3DInventorViewer::View3DInventorViewer(QWidget* parent, const char* name, SbBool embed, int buildFlag,
                                           int type)
    : SoQtExaminerViewer(parent, name, embed, SoQtFullViewer::BuildFlag(buildFlag & BUILD_ALL),
                         type == EDITOR ? EDITOR : BROWSER),
      d(std::make_unique<View3DInventorViewerP>(this)) {
    // The examiner's own spin and feedback stay off; this class draws its own.
    SoQtExaminerViewer::setAnimationEnabled(FALSE);
    SoQtExaminerViewer::setFeedbackVisibility(FALSE);
}

View3DInventorViewer::~View3DInventorViewer() {
    if (d->spinSensor) d->spinSensor->unschedule();
}

void View3DInventorViewer::viewAll() {
    SoCamera* camera = getCamera();
    SoNode* scene = getSceneGraph();
    if (!camera || !scene) return;
    // One box pass serves both fits: the camera's own, as the base viewer's, and the sphere's.
    SoGetBoundingBoxAction bbox(getViewportRegion());
    bbox.apply(scene);
    const SbBox3f box = bbox.getBoundingBox();
    if (box.isEmpty()) return;
    camera->viewBoundingBox(box, camera->aspectRatio.getValue(), 1.0f);
    if (!camera->isOfType(SoPerspectiveCamera::getClassTypeId())) return;
    // The base fit uses the tangent of the half angle, which leaves the nearest parts of the
    // sphere outside the view.
    SbSphere sphere;
    sphere.circumscribe(box);
    const float halfAngle = static_cast<SoPerspectiveCamera*>(camera)->heightAngle.getValue() / 2;
    const float radius = sphere.getRadius();
    if (!(halfAngle > 1e-4f) || !(radius > 0)) return;
    const float distance = radius / std::sin(halfAngle);
    camera->position = sphere.getCenter() - viewDirection(camera) * distance;
    camera->focalDistance = distance;
    camera->nearDistance = std::max(distance - radius, distance * 1e-4f);
    camera->farDistance = distance + radius;
}

void View3DInventorViewer::sizeChanged(int width, int height) {
    // Qt resizes the drawing window with it, which sets the viewport.
    if (QWidget* widget = getWidget())
        widget->resize(std::clamp(width, 1, 32767), std::clamp(height, 1, 32767));
}

SbViewVolume View3DInventorViewer::getViewVolume() const {
    const SoCamera* camera = getCamera();
    if (!camera) return SbViewVolume();
    const float aspect = getViewportRegion().getViewportAspectRatio();
    SbViewVolume volume = camera->getViewVolume(aspect);
    // What the camera draws: a window taller than wide shows more than its height.
    if (camera->viewportMapping.getValue() == SoCamera::ADJUST_CAMERA && aspect > 0 && aspect < 1)
        volume.scale(1 / aspect);
    return volume;
}

void View3DInventorViewer::sizeChanged(const SbVec2s& size) {
    SoQtExaminerViewer::sizeChanged(size);
}

namespace {

// The GL drawable of a rebuilt drawing window keeps the window's first size, so that only a
// corner of the view is drawn, until the window is resized after it was mapped: done once, when
// the window is first exposed.
class ResizeWhenExposed : public QObject {
public:
    explicit ResizeWhenExposed(QWidget* gl) : QObject(gl), m_gl(gl) {
        if (QWindow* window = gl->windowHandle())
            window->installEventFilter(this);
        else
            deleteLater();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Expose || !static_cast<QWindow*>(watched)->isExposed()) return false;
        watched->removeEventFilter(this);
        QTimer::singleShot(0, m_gl, [gl = m_gl] {
            const QSize size = gl->size();
            gl->resize(size.width(), std::max(1, size.height() - 1));
            gl->resize(size);
        });
        deleteLater();
        return false;
    }

private:
    QWidget* m_gl;
};

}  // namespace

void View3DInventorViewer::setAntialiasing(SbBool on, int passes) {
    passes = std::max(1, passes);
    d->antialiasOn = on;
    d->antialiasPasses = passes;
    SoQtRenderArea::setAntialiasing(on, 1);
    const int samples = on && passes > 1 ? passes : 0;
    if (getSampleBuffers() != samples) {
        setSampleBuffers(samples);
        if (QWidget* gl = getGLWidget()) new ResizeWhenExposed(gl);
    }
    scheduleRedraw();
}

void View3DInventorViewer::getAntialiasing(SbBool& on, int& passes) const {
    on = d->antialiasOn;
    passes = d->antialiasPasses;
}

void View3DInventorViewer::setFeedbackVisibility(SbBool on) {
    d->feedbackOn = on;
    scheduleRedraw();
}

SbBool View3DInventorViewer::isFeedbackVisible() const {
    return d->feedbackOn;
}

void View3DInventorViewer::setFeedbackSize(int size) {
    d->feedbackSize = std::clamp(size, 1, 200);
    scheduleRedraw();
}

int View3DInventorViewer::getFeedbackSize() const {
    return d->feedbackSize;
}

void View3DInventorViewer::setEnabledFPSCounter(SbBool on) {
    d->fpsOn = on;
    d->frameSeconds.clear();
    scheduleRedraw();
}

SbBool View3DInventorViewer::isEnabledFPSCounter() const {
    return d->fpsOn;
}

float View3DInventorViewer::getFrameRate() const {
    double total = 0;
    for (double s : d->frameSeconds) total += s;
    if (d->frameSeconds.empty() || total <= 0) return 0;
    return float(d->frameSeconds.size() / total);
}

void View3DInventorViewer::removeEventCallback() {
    setEventCallback(nullptr, nullptr);
}

void View3DInventorViewer::addModeChangedEventCB(ModeChangedEventCB* func, void* userData) {
    if (!func) return;
    const auto entry = std::make_pair(func, userData);
    auto& list = d->modeCallbacks;
    if (std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
}

void View3DInventorViewer::removeModeChangedEventCB(ModeChangedEventCB* func, void* userData) {
    auto& list = d->modeCallbacks;
    list.erase(std::remove(list.begin(), list.end(), std::make_pair(func, userData)), list.end());
}

int View3DInventorViewer::getInteractionMode() const {
    return d->mode;
}

int View3DInventorViewer::getObjOperType() const {
    return d->objOperType;
}

void View3DInventorViewer::setObjOperType(int type) {
    d->objOperType = type >= OBJ_OPER_ROTATE && type <= OBJ_OPER_PAN ? type : OBJ_OPER_NONE;
}

void View3DInventorViewer::setOperationStyle(int style) {
    d->style = style == STYLE_UG || style == STYLE_CATIA ? style : STYLE_PROE;
}

int View3DInventorViewer::getOperationStyle() const {
    return d->style;
}

int View3DInventorViewer::getLeftButtonStatus() const {
    return d->left ? 1 : 0;
}

void View3DInventorViewer::enableCustomRotCenter(SbBool on) {
    d->customCenterOn = on;
}

SbBool View3DInventorViewer::isCustomRotCenterEnabled() const {
    return d->customCenterOn;
}

void View3DInventorViewer::setCustomRotCenter(const SbVec3f& center) {
    d->customCenter = center;
}

const SbVec3f& View3DInventorViewer::getCustomRotCenter() const {
    return d->customCenter;
}

SbVec3f View3DInventorViewer::getRotationCenter() const {
    if (d->customCenterOn) return d->customCenter;
    const SoCamera* camera = getCamera();
    return camera ? focalPoint(camera) : SbVec3f(0, 0, 0);
}

void View3DInventorViewer::setAnimationEnabled(SbBool on) {
    d->animationOn = on;
    if (!on) stopAnimating();
}

SbBool View3DInventorViewer::isAnimationEnabled() const {
    return d->animationOn;
}

SbBool View3DInventorViewer::isAnimating() const {
    return d->spinSensor && d->spinSensor->isScheduled();
}

void View3DInventorViewer::stopAnimating() {
    if (!isAnimating()) return;
    d->spinSensor->unschedule();
    if (d->mode == MODE_SPINNING) d->setMode(MODE_IDLE);
}

void View3DInventorViewer::drawRectByOpenGL(int x0, int y0, int x1, int y1) {
    const Rect rect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    auto& list = d->rects;
    const auto found = std::find(list.begin(), list.end(), rect);
    if (found != list.end())
        list.erase(found);
    else
        list.push_back(rect);
    // One redraw at the next idle moment draws what is left, however many calls came first.
    scheduleRedraw();
}

std::vector<SbVec2f> View3DInventorViewer::getGLPolygon(const std::vector<SbVec2s>& positions) const {
    std::vector<SbVec2f> points;
    points.reserve(positions.size());
    for (const SbVec2s& pos : positions) points.push_back(d->normalised(pos));
    return points;
}

bool View3DInventorViewer::savePicture(const char* path, const char* format) {
    return savePicture(path, format, 0, 0);
}

bool View3DInventorViewer::savePicture(const char* path, const char* format, int width, int height) {
    const QByteArray fmt = pictureFormat(format);
    if (!path || !*path || fmt.isEmpty()) return false;
    if (width < 0 || height < 0 || width > kMaxPictureSide || height > kMaxPictureSide) return false;
    const SbVec2s window = getGLSize();
    const bool windowSize = (width == 0 && height == 0) || (width == window[0] && height == window[1]);
    if (!windowSize && (width == 0 || height == 0)) return false;
    QImage image;
    if (windowSize) {
        image = d->renderImage();
    } else if (SoNode* root = getSceneManager() ? getSceneManager()->getSceneGraph() : nullptr) {
        // The viewer's own root, camera and lights included.
        COffscreenPicture renderer;
        image = renderer.Render(root, width, height, getBackgroundColor());
    }
    if (image.isNull()) return false;
    // A named pipe or a device at the path is never replaced by the picture.
    std::string special;
    if (!Mox_FileCheck::CanWriteFile(path, special)) {
        std::fprintf(stderr, "Kolta: %s\n", special.c_str());
        return false;
    }
    QSaveFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    QImageWriter writer(&file, fmt);
    if (fmt == "jpg") writer.setQuality(95);
    if (!writer.write(image)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

SbBool View3DInventorViewer::processSoEvent(const SoEvent* const event) {
    return d->handleEvent(event);
}

void View3DInventorViewer::actualRedraw() {
    if (d->redrawHeld && !d->pictureFrame) return;
    const SbTime start = SbTime::getTimeOfDay();
    SoQtExaminerViewer::actualRedraw();
    if (d->fpsOn && !d->pictureFrame) {
        glFinish();
        d->recordFrame((SbTime::getTimeOfDay() - start).getValue());
    }
    d->drawOverlay();
    if (!d->pictureFrame) d->drawRects(d->rects);
    if (d->pictureFrame) return;
    if (d->frameDrawn) {
        // A copy: the callback may replace or remove itself.
        const std::function<void(const SbVec2s&)> frameDrawn = d->frameDrawn;
        frameDrawn(getViewportRegion().getWindowSize());
    }
    // Taken first: an action may ask for the frame after.
    std::vector<std::function<void()>> actions;
    actions.swap(d->afterNextFrame);
    for (const std::function<void()>& action : actions) action();
}

void View3DInventorViewer::setRedrawHeld(bool held) {
    if (d->redrawHeld == held) return;
    d->redrawHeld = held;
    if (!held) scheduleRedraw();
}

void View3DInventorViewer::setFrameDrawnCallback(std::function<void(const SbVec2s& size)> callback) {
    d->frameDrawn = std::move(callback);
}

void View3DInventorViewer::callAfterNextFrame(std::function<void()> action) {
    if (action) d->afterNextFrame.push_back(std::move(action));
}
