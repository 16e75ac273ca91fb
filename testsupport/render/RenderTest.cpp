#include "RenderTest.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoOffscreenRenderer.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QDir>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

#include "OffscreenContext.h"

namespace rendertest {

bool InitOffscreenRendering() {
    static int ready = -1;
    if (ready >= 0) return ready == 1;
    ready = 0;
    if (!QGuiApplication::instance()) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) return false;
        static int argc = 1;
        static char name[] = "kolta-render-test";
        static char* argv[] = {name, nullptr};
        static QGuiApplication* application = new QGuiApplication(argc, argv);
        (void)application;
    }
    if (!SoDB::isInitialized()) SoDB::init();
    InstallQtOffscreenContext();
    ready = 1;
    return true;
}

SoSeparator* MakeViewRoot(SoNode* content, SoCamera* camera) {
    auto* root = new SoSeparator;
    root->addChild(camera ? camera : new SoPerspectiveCamera);
    auto* light = new SoDirectionalLight;
    light->direction = SbVec3f(0.2f, -0.3f, -1.0f);
    root->addChild(light);
    if (content) root->addChild(content);
    return root;
}

SoCamera* CameraOf(SoSeparator* root) {
    SoSearchAction search;
    search.setType(SoCamera::getClassTypeId());
    search.setInterest(SoSearchAction::FIRST);
    search.apply(root);
    return search.getPath() ? static_cast<SoCamera*>(search.getPath()->getTail()) : nullptr;
}

void ViewAll(SoSeparator* root, int width, int height) {
    if (SoCamera* camera = CameraOf(root))
        camera->viewAll(root, SbViewportRegion(short(width), short(height)));
}

QImage Render(SoNode* root, int width, int height, const RenderSettings& settings) {
    if (!InitOffscreenRendering()) return QImage();
    const SbViewportRegion region{short(width), short(height)};
    SoOffscreenRenderer renderer(region);
    if (settings.action) {
        settings.action->setViewportRegion(region);
        renderer.setGLRenderAction(settings.action);
    }
    renderer.setComponents(SoOffscreenRenderer::RGB);
    renderer.setBackgroundColor(settings.background);
    if (!renderer.render(root)) return QImage();
    const unsigned char* buffer = renderer.getBuffer();
    if (!buffer) return QImage();
    QImage image(width, height, QImage::Format_RGB888);
    const int rowBytes = width * 3;
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(height - 1 - y), buffer + std::size_t(y) * rowBytes, rowBytes);
    return image;
}

namespace {

struct InsideFrame {
    SoGLRenderAction* action;
    SoNode* root;
};

void ApplyInsideFrame(void* data, SoAction* outer) {
    if (!outer->isOfType(SoGLRenderAction::getClassTypeId())) return;
    auto* frame = static_cast<InsideFrame*>(data);
    auto* gl = static_cast<SoGLRenderAction*>(outer);
    frame->action->setViewportRegion(gl->getViewportRegion());
    frame->action->setCacheContext(gl->getCacheContext());
    frame->action->apply(frame->root);
}

}  // namespace

QImage RenderInsideFrame(SoGLRenderAction* action, SoNode* root, int width, int height) {
    InsideFrame frame{action, root};
    auto* outer = new SoSeparator;
    outer->ref();
    outer->addChild(new SoOrthographicCamera);
    auto* hook = new SoCallback;
    hook->setCallback(&ApplyInsideFrame, &frame);
    outer->addChild(hook);
    QImage image = Render(outer, width, height);
    outer->unref();
    return image;
}

std::string SavePng(const QImage& image, const std::string& name) {
    const QString folder = QStringLiteral(KOLTA_RENDER_OUTPUT);
    if (!QDir().mkpath(folder)) return "";
    const QString path = folder + "/" + QString::fromStdString(name) + ".png";
    return image.save(path, "PNG") ? path.toStdString() : "";
}

namespace {
bool Close(QRgb pixel, const SbColor& color, int tolerance) {
    auto near = [tolerance](int a, float b) { return std::abs(a - int(b * 255.0f + 0.5f)) <= tolerance; };
    return near(qRed(pixel), color[0]) && near(qGreen(pixel), color[1]) && near(qBlue(pixel), color[2]);
}
}  // namespace

bool IsColor(const QImage& image, int x, int y, const SbColor& color, int tolerance) {
    if (!image.valid(x, y)) return false;
    return Close(image.pixel(x, y), color, tolerance);
}

int CountColor(const QImage& image, const SbColor& color, int tolerance, QRect region) {
    if (region.isEmpty()) region = image.rect();
    region = region.intersected(image.rect());
    int count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (Close(image.pixel(x, y), color, tolerance)) ++count;
    return count;
}

QRect ColorBounds(const QImage& image, const SbColor& color, int tolerance) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Close(image.pixel(x, y), color, tolerance)) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

}  // namespace rendertest
