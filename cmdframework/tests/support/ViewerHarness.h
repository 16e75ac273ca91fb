#pragma once

#include <Inventor/SbColor.h>
#include <Inventor/SbVec2s.h>

#include <QImage>
#include <QMainWindow>
#include <Qt>
#include <memory>

#include "KoltaTestWait.h"

class SoSeparator;
class View3DInventorViewer;

namespace viewer_test {

// The colours of the test cube's faces (front, back, right, left, top, bottom) and of the
// viewer's background in these tests.
extern const SbColor kFaceColors[6];
extern const SbColor kBackground;

// QApplication and SoQt, made once per test program.
void EnsureApplication();

// A unit cube at center with one plain (unlit) colour per face; referenced once.
SoSeparator* MakeCubeScene(float centerX = 0, float centerY = 0, float centerZ = 0);

// A main window whose central widget is a viewer showing the cube, shown and resized once
// (nothing resizes a window under Xvfb), with an orthographic camera looking at the front face.
class ViewerWindow {
public:
    explicit ViewerWindow(int width = 640, int height = 480, SoSeparator* scene = nullptr);
    ~ViewerWindow();

    View3DInventorViewer* viewer() const { return viewer_; }
    QMainWindow& window() { return *window_; }
    QWidget* glWidget() const;

    // Captures the drawing window from the screen (QScreen::grabWindow(0)) after the
    // redraws that are due; by default after rendering it now.
    QImage Grab(bool renderFirst = true);
    // Writes image beside the test program as name (PNG), for looking at it; returns the path.
    static std::string Save(const QImage& image, const char* name);

    // Mouse input through Qt, in client pixels of the drawing window (y down).
    void Press(Qt::MouseButton button, int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void Release(Qt::MouseButton button, int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void Move(int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void Wheel(int x, int y, int steps);
    // Press, move in a few steps and release.
    void Drag(Qt::MouseButton button, int x0, int y0, int x1, int y1,
              Qt::KeyboardModifiers mods = Qt::NoModifier);

private:
    // Shown, and the viewer's drawing area taking all of the window at the viewer's size.
    bool Settled() const;
    void SendMouse(int type, Qt::MouseButton button, int x, int y, Qt::KeyboardModifiers mods);

    std::unique_ptr<QMainWindow> window_;
    View3DInventorViewer* viewer_ = nullptr;
    SoSeparator* scene_ = nullptr;
    Qt::MouseButtons buttons_ = Qt::NoButton;
};

// True when every channel of the pixel is within tolerance (0..255) of colour.
bool Near(QRgb pixel, const SbColor& color, int tolerance = 8);

}  // namespace viewer_test
