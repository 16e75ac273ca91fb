#include "ViewerHarness.h"

#include <Inventor/Qt/SoQt.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoMaterialBinding.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

#include "KoltaTestWait.h"
#include "View3DInventorViewer.h"
#include "doc/SceneStoreInit.h"

namespace viewer_test {

const SbColor kFaceColors[6] = {SbColor(0.9f, 0.1f, 0.1f), SbColor(0.1f, 0.8f, 0.1f),
                                SbColor(0.1f, 0.2f, 0.9f), SbColor(0.9f, 0.8f, 0.1f),
                                SbColor(0.1f, 0.8f, 0.8f), SbColor(0.8f, 0.1f, 0.8f)};
const SbColor kBackground(0.2f, 0.2f, 0.25f);

void EnsureApplication() {
    static int argc = 1;
    static char name[] = "cmdframework_viewer_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        setSceneStoreEnvironment();  // before Qt's threads, which read the environment
        new QApplication(argc, argv);
        SoQt::init(argc, argv, "KoltaWin", "SoWin");
    }
}

SoSeparator* MakeCubeScene(float x, float y, float z) {
    EnsureApplication();
    auto* root = new SoSeparator;
    root->ref();
    auto* place = new SoTranslation;
    place->translation = SbVec3f(x, y, z);
    auto* light = new SoLightModel;
    light->model = SoLightModel::BASE_COLOR;
    auto* material = new SoMaterial;
    material->diffuseColor.setValues(0, 6, kFaceColors);
    auto* binding = new SoMaterialBinding;
    binding->value = SoMaterialBinding::PER_PART;
    auto* cube = new SoCube;
    cube->width = cube->height = cube->depth = 1;
    root->addChild(place);
    root->addChild(light);
    root->addChild(material);
    root->addChild(binding);
    root->addChild(cube);
    return root;
}

ViewerWindow::ViewerWindow(int width, int height, SoSeparator* scene) {
    EnsureApplication();
    scene_ = scene ? scene : MakeCubeScene();
    window_ = std::make_unique<QMainWindow>();
    window_->setWindowTitle("viewer test");
    viewer_ = new View3DInventorViewer(window_.get(), "KoltaView", TRUE, 3, 0);
    viewer_->setDecoration(FALSE);
    viewer_->setBackgroundColor(kBackground);
    viewer_->setSceneGraph(scene_);
    viewer_->setCameraType(SoOrthographicCamera::getClassTypeId());
    viewer_->setAnimationEnabled(FALSE);
    window_->setCentralWidget(viewer_->getWidget());
    window_->move(0, 0);
    window_->show();
    window_->resize(width, height);
    // Shown, at its size, and the viewer's GL area taking all of it.
    koltatest::WaitUntil(
        [this, width, height] { return window_->size() == QSize(width, height) && Settled(); });
    viewer_->viewAll();
    viewer_->render();
    koltatest::ProcessPendingEvents();
}

ViewerWindow::~ViewerWindow() {
    viewer_->setSceneGraph(nullptr);
    delete viewer_;
    scene_->unref();
}

QWidget* ViewerWindow::glWidget() const {
    return viewer_->getGLWidget();
}

bool ViewerWindow::Settled() const {
    const QWidget* gl = glWidget();
    return window_->windowHandle() && window_->windowHandle()->isExposed() &&
           gl->size() == window_->centralWidget()->size() &&
           viewer_->getGLSize() == SbVec2s(short(gl->width()), short(gl->height()));
}

QImage ViewerWindow::Grab(bool renderFirst) {
    // A viewer that made its drawing area again (a new GL format) lays it out on a busy X server
    // a while later.
    koltatest::WaitUntil([this] { return Settled(); });
    if (renderFirst) viewer_->render();
    koltatest::ProcessPendingEvents();
    QWidget* gl = glWidget();
    const QPoint origin = gl->mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, origin.x(), origin.y(), gl->width(), gl->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

std::string ViewerWindow::Save(const QImage& image, const char* name) {
    QDir().mkpath("viewer-shots");
    const QString path = QDir::current().absoluteFilePath(QString("viewer-shots/") + name);
    image.save(path, "PNG");
    return path.toStdString();
}

void ViewerWindow::SendMouse(int type, Qt::MouseButton button, int x, int y, Qt::KeyboardModifiers mods) {
    QWidget* gl = glWidget();
    const QPointF local(x, y);
    QMouseEvent event(QEvent::Type(type), local, gl->mapToGlobal(QPoint(x, y)), button, buttons_, mods);
    QApplication::sendEvent(gl, &event);
}

void ViewerWindow::Press(Qt::MouseButton button, int x, int y, Qt::KeyboardModifiers mods) {
    buttons_ |= button;
    SendMouse(QEvent::MouseButtonPress, button, x, y, mods);
}

void ViewerWindow::Release(Qt::MouseButton button, int x, int y, Qt::KeyboardModifiers mods) {
    buttons_ &= ~Qt::MouseButtons(button);
    SendMouse(QEvent::MouseButtonRelease, button, x, y, mods);
}

void ViewerWindow::Move(int x, int y, Qt::KeyboardModifiers mods) {
    SendMouse(QEvent::MouseMove, Qt::NoButton, x, y, mods);
}

void ViewerWindow::Wheel(int x, int y, int steps) {
    QWidget* gl = glWidget();
    const QPointF local(x, y);
    QWheelEvent event(local, gl->mapToGlobal(QPoint(x, y)), QPoint(), QPoint(0, 120 * steps), buttons_,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(gl, &event);
}

void ViewerWindow::Drag(Qt::MouseButton button, int x0, int y0, int x1, int y1, Qt::KeyboardModifiers mods) {
    Press(button, x0, y0, mods);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i) Move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, mods);
    Release(button, x1, y1, mods);
}

bool Near(QRgb pixel, const SbColor& color, int tolerance) {
    const int want[3] = {int(color[0] * 255 + 0.5f), int(color[1] * 255 + 0.5f), int(color[2] * 255 + 0.5f)};
    const int got[3] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
    for (int i = 0; i < 3; ++i)
        if (std::abs(want[i] - got[i]) > tolerance) return false;
    return true;
}

}  // namespace viewer_test
