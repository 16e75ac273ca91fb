#pragma once

#include <Inventor/SbColor.h>

#include <QImage>
#include <QRect>
#include <string>

class SoCamera;
class SoGLRenderAction;
class SoNode;
class SoSeparator;

// Rendering for the drawing tests: scenes go through Coin's SoOffscreenRenderer into a QImage,
// are written as PNG for a person to look at, and are checked by pixel probes. Image coordinates
// run from the top left, as in QImage; Coin's viewport pixels run from the bottom left
// (FromViewport converts).
namespace rendertest {

// Once per process: a QGuiApplication when none exists, SoDB::init and the Qt offscreen context.
// False when there is no display to render on (tests then skip).
bool InitOffscreenRendering();

// A root for rendering: a separator holding the camera (a new perspective camera when null),
// a headlight-like directional light along the view, and the content. The camera is not moved;
// call ViewAll to frame the content.
SoSeparator* MakeViewRoot(SoNode* content, SoCamera* camera = nullptr);
// Points the root's camera at its whole content for an image of the given size.
void ViewAll(SoSeparator* root, int width, int height);
SoCamera* CameraOf(SoSeparator* root);

struct RenderSettings {
    SbColor background = SbColor(0.0f, 0.0f, 0.0f);
    SoGLRenderAction* action = nullptr;  // a render action of the test's own; its viewport is set
};

// The rendered image (RGB), or a null image when rendering failed.
QImage Render(SoNode* root, int width, int height, const RenderSettings& settings = {});

// The image of root drawn by a render action of the test's own inside the offscreen renderer's
// frame, after its one clear, as a viewer applies its action once per frame (the offscreen
// renderer would clear again at every apply of the action itself).
QImage RenderInsideFrame(SoGLRenderAction* action, SoNode* root, int width, int height);

// Writes <build>/test-images/<name>.png and returns the path ("" on failure).
std::string SavePng(const QImage& image, const std::string& name);

// Image point of a viewport pixel.
inline QPoint FromViewport(const QImage& image, int x, int y) {
    return QPoint(x, image.height() - 1 - y);
}

// Whether a pixel is within tolerance (0..255 per channel) of a colour.
bool IsColor(const QImage& image, int x, int y, const SbColor& color, int tolerance = 24);
// Pixels within tolerance of the colour, in the region (the whole image when empty).
int CountColor(const QImage& image, const SbColor& color, int tolerance = 24, QRect region = QRect());
// The smallest rectangle holding every pixel within tolerance of the colour (empty when none).
QRect ColorBounds(const QImage& image, const SbColor& color, int tolerance = 24);

}  // namespace rendertest
