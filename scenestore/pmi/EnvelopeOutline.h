#pragma once

#include <Inventor/SbVec2f.h>

#include <vector>

#include "SceneStoreExport.h"

// Outlines of the frames drawn around screen texts, in pixels from the frame's start point. The
// orientation mirrors a shape to the left of its start (1) instead of to the right (0).
namespace kafenvelope {

enum ShapeType { Rectangle = 0, Circle = 1, Ellipse = 2, Triangle = 3, Diamond = 4, Arch = 5 };

using Outline = std::vector<SbVec2f>;

struct EllipseAxes {
    double rx = 0;  // semi-axis along X
    double ry = 0;  // semi-axis along Y
};

// (0,0), (W,0), (W,h), (0,h), (0,0) with W = -w for orientation 1.
SCENESTORE_API Outline rectangle(int w, int h, int orientation);
// 721 points of the circle through the box's corners that touches x = 0 at half the height.
SCENESTORE_API Outline circle(int w, int h, int orientation);
// The ellipse through the four corners of a w x h box with its foci on the middles of the short
// sides. widthAtLeastHeight decides whether a square box gets the long axis along X.
SCENESTORE_API EllipseAxes ellipseAxes(int w, int h, bool longAxisXForSquare);
// 721 points, every half degree (a square box is higher than wide).
SCENESTORE_API Outline ellipse721(int w, int h, int orientation);
// Points every 0.1 radian up to 2 pi, 63 in all (a square box is wider than high).
SCENESTORE_API Outline typedEllipse(int w, int h, int orientation);
SCENESTORE_API Outline triangle(int w, int h, int orientation);
SCENESTORE_API Outline diamond(int w, int h, int orientation);
// The upper arc of the typed ellipse, every 0.001 radian from first to last angle.
SCENESTORE_API Outline arch(int w, int h, int orientation);
SCENESTORE_API void archAngles(int w, int h, double& first, double& last);
// The outline a typed build draws; empty for unknown types.
SCENESTORE_API Outline outlineOfType(int type, int w, int h, int orientation);
// Only types below Arch are filled.
inline bool isFilledType(int type) {
    return type >= Rectangle && type < Arch;
}

// Height of a text block of `lines` lines and H pixels with its margins added.
SCENESTORE_API short marginedHeight(int lines, short H);
// Horizontal shift that centres a block of W x M pixels in its frame of the given type, and the
// vertical shift (only triangles move down). The side mirrors the horizontal shift.
SCENESTORE_API void centringShift(int type, short W, short M, int side, int& dx, int& dy);

}  // namespace kafenvelope
