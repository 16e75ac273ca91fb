// The viewer in a main window under Xvfb: what it draws, checked on screenshots that are
// also written to viewer-shots/ for looking at.
#include <Inventor/SbViewVolume.h>
#include <Inventor/nodes/SoCamera.h>
#include <gtest/gtest.h>

#include <QGLWidget>
#include <functional>
#include <string>
#include <vector>

#include "KoltaTestBytes.h"
#include "View3DInventorViewer.h"
#include "support/ViewerHarness.h"

using namespace viewer_test;

namespace {

// The standard axonometric orientation: front, right and top faces in view.
const SbRotation kAxonometric(-0.27984396f, 0.36470398f, 0.11591448f, 0.88047838f);

QPoint PixelOf(View3DInventorViewer* v, const SbVec3f& p) {
    SbVec3f s;
    v->getCamera()->getViewVolume(v->getViewportRegion().getViewportAspectRatio()).projectToScreen(p, s);
    const SbVec2s size = v->getViewportRegion().getViewportSizePixels();
    return QPoint(int(s[0] * size[0]), int((1 - s[1]) * size[1]));
}

int Count(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& match) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (match(image.pixel(x, y))) ++n;
    return n;
}

QRgb Inverted(QRgb p) {
    return qRgb(255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p));
}

bool IsSceneColor(QRgb p) {
    if (Near(p, kBackground, 6)) return true;
    for (const SbColor& c : kFaceColors)
        if (Near(p, c, 6)) return true;
    return false;
}

}  // namespace

TEST(ViewerDisplay, ShowsTheSceneInAMainWindow) {
    ViewerWindow w;
    View3DInventorViewer* v = w.viewer();
    QImage shot = w.Grab();
    ViewerWindow::Save(shot, "front.png");
    ASSERT_EQ(shot.width(), 640);
    ASSERT_EQ(shot.size(), QSize(v->getGLSize()[0], v->getGLSize()[1]));
    EXPECT_TRUE(Near(shot.pixel(320, 240), kFaceColors[0])) << "the front face fills the middle";
    for (QPoint corner : {QPoint(5, 5), QPoint(634, 5), QPoint(5, 474), QPoint(634, 474)})
        EXPECT_TRUE(Near(shot.pixel(corner), kBackground)) << corner.x() << "," << corner.y();

    // Turned to the axonometric view, three faces show in their colours.
    v->getCamera()->orientation = kAxonometric;
    v->viewAll();
    shot = w.Grab();
    ViewerWindow::Save(shot, "axonometric.png");
    const struct {
        SbVec3f center;
        int color;
    } faces[] = {{SbVec3f(0, 0, 0.5f), 0}, {SbVec3f(0.5f, 0, 0), 3}, {SbVec3f(0, 0.5f, 0), 4}};
    for (const auto& f : faces) {
        const QPoint p = PixelOf(v, f.center);
        EXPECT_TRUE(Near(shot.pixel(p), kFaceColors[f.color])) << "face " << f.color;
    }
}

// A drawn rectangle inverts its outline at the next redraw; drawing it again restores the
// pixels. A rectangle that stays drawn is drawn over every new image.
TEST(ViewerDisplay, RubberBandRectangleTogglesAndSurvivesRedraws) {
    ViewerWindow w;
    View3DInventorViewer* v = w.viewer();
    const QImage plain = w.Grab();
    const QPoint onEdge(200, 80), inside(200, 140), corner(100, 200);

    v->drawRectByOpenGL(100, 80, 300, 200);
    QImage shot = w.Grab(false);
    ViewerWindow::Save(shot, "rubber_band.png");
    EXPECT_EQ(shot.pixel(onEdge), Inverted(plain.pixel(onEdge)));
    EXPECT_EQ(shot.pixel(corner), Inverted(plain.pixel(corner)));
    EXPECT_EQ(shot.pixel(inside), plain.pixel(inside));
    EXPECT_EQ(shot.pixel(QPoint(200, 79)), plain.pixel(QPoint(200, 79))) << "one pixel wide";

    shot = w.Grab(true);
    EXPECT_EQ(shot.pixel(onEdge), Inverted(plain.pixel(onEdge))) << "kept over a redraw";

    // The same rectangle given by its other corners removes it.
    v->drawRectByOpenGL(300, 200, 100, 80);
    shot = w.Grab(false);
    EXPECT_EQ(shot, plain);
    shot = w.Grab(true);
    EXPECT_EQ(shot, plain);

    // Moving a band: erase the old rectangle, draw the new one.
    v->drawRectByOpenGL(100, 80, 300, 200);
    v->drawRectByOpenGL(100, 80, 300, 200);
    v->drawRectByOpenGL(120, 100, 350, 250);
    shot = w.Grab(false);
    EXPECT_EQ(shot.pixel(onEdge), plain.pixel(onEdge));
    EXPECT_EQ(shot.pixel(QPoint(350, 150)), Inverted(plain.pixel(QPoint(350, 150))));
    v->drawRectByOpenGL(120, 100, 350, 250);
}

// The axis feedback sits in the lower left corner with X to the right and Y up in the front
// view; the frame-rate counter writes in the upper left corner. Both are off by default.
TEST(ViewerDisplay, FeedbackAxisAndFrameRateCounter) {
    ViewerWindow w;
    View3DInventorViewer* v = w.viewer();
    const QRect axisArea(0, 480 - 160, 160, 160), textArea(0, 0, 140, 30);
    const auto red = [](QRgb p) { return qRed(p) > 180 && qGreen(p) < 80 && qBlue(p) < 80; };
    const auto green = [](QRgb p) { return qGreen(p) > 150 && qRed(p) < 80 && qBlue(p) < 80; };
    const auto blue = [](QRgb p) { return qBlue(p) > 200 && qRed(p) < 100 && qGreen(p) < 120; };
    const auto white = [](QRgb p) { return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200; };

    EXPECT_FALSE(v->isFeedbackVisible());
    EXPECT_FALSE(v->isEnabledFPSCounter());
    QImage shot = w.Grab();
    EXPECT_EQ(Count(shot, axisArea, red) + Count(shot, axisArea, green), 0);
    EXPECT_EQ(Count(shot, textArea, white), 0);

    v->setFeedbackVisibility(TRUE);
    v->setFeedbackSize(12);
    v->setEnabledFPSCounter(TRUE);
    for (int i = 0; i < 3; ++i) v->render();
    EXPECT_GT(v->getFrameRate(), 0.0f);
    // Turn the camera a little so that the Z axis shows too.
    v->getCamera()->orientation = SbRotation(SbVec3f(0, 1, 0), 0.5f) * SbRotation(SbVec3f(1, 0, 0), -0.4f);
    shot = w.Grab();
    ViewerWindow::Save(shot, "feedback_fps.png");
    EXPECT_GT(Count(shot, axisArea, red), 10);
    EXPECT_GT(Count(shot, axisArea, green), 10);
    EXPECT_GT(Count(shot, axisArea, blue), 3);
    EXPECT_GT(Count(shot, textArea, white), 10) << "the counter's text";

    // X points right and Y up: the red pixels lie right of the green ones, the green above.
    v->getCamera()->orientation = SbRotation::identity();
    shot = w.Grab();
    double redX = 0, greenX = 0, redY = 0, greenY = 0;
    int nRed = 0, nGreen = 0;
    for (int y = axisArea.top(); y <= axisArea.bottom(); ++y)
        for (int x = axisArea.left(); x <= axisArea.right(); ++x) {
            if (red(shot.pixel(x, y))) redX += x, redY += y, ++nRed;
            if (green(shot.pixel(x, y))) greenX += x, greenY += y, ++nGreen;
        }
    ASSERT_GT(nRed, 0);
    ASSERT_GT(nGreen, 0);
    EXPECT_GT(redX / nRed, greenX / nGreen + 10);
    EXPECT_LT(greenY / nGreen, redY / nRed - 10);

    v->setFeedbackVisibility(FALSE);
    v->setEnabledFPSCounter(FALSE);
    shot = w.Grab();
    EXPECT_EQ(Count(shot, axisArea, red) + Count(shot, axisArea, green), 0);
    EXPECT_EQ(Count(shot, textArea, white), 0);
}

// Several passes of antialiasing blend the cube's edges with what lies behind; without it
// every pixel is a face or the background.
TEST(ViewerDisplay, AntialiasingBlendsEdges) {
    ViewerWindow w;
    View3DInventorViewer* v = w.viewer();
    v->getCamera()->orientation = kAxonometric;
    v->viewAll();
    const QRect all(0, 0, 640, 480);
    QImage shot = w.Grab();
    EXPECT_EQ(Count(shot, all, [](QRgb p) { return !IsSceneColor(p); }), 0);

    v->setAntialiasing(TRUE, 4);
    SbBool on = FALSE;
    int passes = 0;
    v->getAntialiasing(on, passes);
    EXPECT_TRUE(on);
    EXPECT_EQ(passes, 4);
    koltatest::ProcessPendingEvents();
    shot = w.Grab();
    ViewerWindow::Save(shot, "antialiased.png");
    EXPECT_GT(Count(shot, all, [](QRgb p) { return !IsSceneColor(p); }), 100);
    EXPECT_TRUE(Near(shot.pixel(PixelOf(v, SbVec3f(0, 0, 0.5f))), kFaceColors[0]))
        << "faces keep their colour";

    v->setAntialiasing(FALSE, 1);
    koltatest::ProcessPendingEvents();
    shot = w.Grab();
    EXPECT_EQ(Count(shot, all, [](QRgb p) { return !IsSceneColor(p); }), 0);
}

// The stencil buffer that clip-plane capping needs is there once asked for, and the view
// still draws.
TEST(ViewerDisplay, StencilBuffer) {
    ViewerWindow w;
    View3DInventorViewer* v = w.viewer();
    v->setStencilBuffer(TRUE);
    koltatest::ProcessPendingEvents();
    EXPECT_TRUE(v->getStencilBuffer());
    auto* gl = qobject_cast<QGLWidget*>(v->getGLWidget());
    ASSERT_NE(gl, nullptr);
    EXPECT_TRUE(gl->format().stencil());
    EXPECT_GT(gl->format().stencilBufferSize(), 0);
    const QImage shot = w.Grab();
    EXPECT_TRUE(Near(shot.pixel(320, 240), kFaceColors[0]));
}

// The frame-drawn callback hears of every frame on screen with its size, not of pictures nor
// of a held viewer; a callback may remove itself while it is being called.
TEST(ViewerDisplay, FrameDrawnCallbackReportsScreenFramesWithTheirSize) {
    ViewerWindow w;
    View3DInventorViewer* v = w.viewer();
    std::vector<SbVec2s> frames;
    v->setFrameDrawnCallback([&frames](const SbVec2s& size) { frames.push_back(size); });
    v->render();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], v->getViewportRegion().getWindowSize());
    EXPECT_EQ(frames[0][0], 640);
    const koltatest::TempFolder folder;
    const std::string picture = folder.File("frame_drawn.png");
    EXPECT_TRUE(v->savePicture(picture.c_str(), "png"));
    EXPECT_EQ(frames.size(), 1u) << "a picture is no frame on screen";
    // A held viewer draws nothing; pictures are still drawn.
    v->setRedrawHeld(true);
    v->render();
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_TRUE(v->savePicture(picture.c_str(), "png"));
    v->setRedrawHeld(false);
    v->render();
    EXPECT_EQ(frames.size(), 2u);

    int calls = 0;
    v->setFrameDrawnCallback([v, &calls](const SbVec2s&) {
        ++calls;
        v->setFrameDrawnCallback({});
    });
    v->render();
    v->render();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(frames.size(), 2u);
}

// An action asked for after the next frame runs once, after the frame-drawn callback and beside
// it, in the order asked; pictures and a held viewer do not count; one asked for from an action
// waits for the frame after.
TEST(ViewerDisplay, ActionsAfterTheNextFrameRunOnceInTheirOrder) {
    ViewerWindow w;
    View3DInventorViewer* v = w.viewer();
    std::vector<std::string> log;
    v->setFrameDrawnCallback([&log](const SbVec2s&) { log.push_back("frame"); });
    v->callAfterNextFrame([&log] { log.push_back("first"); });
    v->callAfterNextFrame([&log, v] {
        log.push_back("second");
        v->callAfterNextFrame([&log] { log.push_back("later"); });
    });
    const koltatest::TempFolder folder;
    const std::string picture = folder.File("after_frame.png");
    EXPECT_TRUE(v->savePicture(picture.c_str(), "png"));
    v->setRedrawHeld(true);
    v->render();
    EXPECT_TRUE(log.empty());
    v->setRedrawHeld(false);
    v->render();
    EXPECT_EQ(log, (std::vector<std::string>{"frame", "first", "second"}));
    v->setFrameDrawnCallback({});
    v->render();
    v->render();
    EXPECT_EQ(log, (std::vector<std::string>{"frame", "first", "second", "later"}));
}
