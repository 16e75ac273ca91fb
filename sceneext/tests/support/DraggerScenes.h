#pragma once

// Small scenes and synthetic mouse input for the tests of the draggers and their kits.

#include <Inventor/SbColor.h>
#include <Inventor/SbLinear.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <gtest/gtest.h>

class SoDragger;
class SoNode;
class SoOrthographicCamera;
class SoSeparator;

namespace dragtest {

// Coin for one test program: finished after the last test, so that its static data is freed
// before the leak check runs.
class CoinEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        if (SoDB::isInitialized()) SoDB::finish();
    }
};
inline const bool kCoinEnvironmentAdded = (::testing::AddGlobalTestEnvironment(new CoinEnvironment), true);

// Coin, the scene-store and scene-extension types and the cutting-plane pair.
void InitTypes();

// An orthographic camera at (0, 0, 10) looking down -z, showing `height` world units.
SoOrthographicCamera* FrontCamera(float height);

// A root with the camera and the content (an emissive-lit scene: light model BASE_COLOR is not
// forced, the draggers' emissive materials show as they are).
SoSeparator* Root(SoOrthographicCamera* camera, SoNode* content);

// A cube of an unlit colour at a point.
SoSeparator* ColouredCube(const SbVec3f& at, float size, const SbColor& colour);

// A flat square from -1 to 1 in x and y, drawn in an unlit colour (for replacing dragger parts
// whose screen extent a test measures).
SoSeparator* FlatSquare(const SbColor& colour);

// Viewport pixel (from the lower left) of a world point seen by the camera.
SbVec2s PixelOf(SoOrthographicCamera* camera, const SbViewportRegion& viewport, const SbVec3f& world);

// Presses, moves and releases the left button on a scene through one event action, as a viewer
// does.
class MouseDriver {
public:
    MouseDriver(SoNode* root, const SbViewportRegion& viewport);
    void Press(SbVec2s at, bool shift = false);
    void Move(SbVec2s to, bool shift = false);
    void Release(SbVec2s at, bool shift = false);
    // Press, a few moves along the line, release.
    void Drag(SbVec2s from, SbVec2s to, int steps = 4);

private:
    void Apply(class SoEvent* event);
    SoNode* root_;
    SoHandleEventAction action_;
};

// Counts of a dragger's callbacks.
struct CallbackCounts {
    int start = 0;
    int motion = 0;
    int finish = 0;
    int valueChanged = 0;
};
void Watch(SoDragger* dragger, CallbackCounts* counts);

}  // namespace dragtest
