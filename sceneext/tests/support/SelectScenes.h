#pragma once

// Scene documents with hand-built kit trees for the tests of the selection manager and the
// snapping filter: instances, node kits, body kits, curves, points, meshes and edges placed at
// known points under an orthographic camera, and ray picks at world points.

#include <Inventor/SbLinear.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoRayPickAction.h>

#include <memory>
#include <string>
#include <vector>

class SoBaseKit;
class SoGroup;
class SoKAF_BodyKit;
class SoKAF_ComponentKit;
class SoKAF_CurveKit;
class SoKAF_EdgeKit;
class SoKAF_MainDoc;
class SoKAF_State;
class SoLineSet;
class SoNode;
class SoOrthographicCamera;
class SoPath;
class SoPickedPoint;
class SoSeparator;

namespace seltest {

// Coin, the scene types and a documents folder of the program's own for the documents' log.
void InitTypes();

// A camera at (0, 0, 10) looking down -z over a scene document, `height` world units high.
struct DocScene {
    explicit DocScene(float height = 10.0f, short width = 600, short pixelsHigh = 100);
    ~DocScene();
    DocScene(const DocScene&) = delete;
    DocScene& operator=(const DocScene&) = delete;

    SoKAF_State* state() const;
    // Adds the node to the document's temporary children.
    void add(SoNode* node);
    // The nearest point a ray through the world point's pixel picks, or null.
    const SoPickedPoint* pick(const SbVec3f& world);
    SbVec2s pixelOf(const SbVec3f& world) const;

    SoSeparator* root;
    SoOrthographicCamera* camera;
    SoKAF_MainDoc* doc;
    SbViewportRegion viewport;
    SoRayPickAction picker;
};

// An instance component kit with its placement translated.
SoKAF_ComponentKit* Instance(SoKAF_State* state, const SbVec3f& translation = SbVec3f(0, 0, 0));
// The group below an instance that takes its children.
SoGroup* ChildrenOf(SoKAF_ComponentKit* component);
// The kit's top separator, where tests hang shapes.
SoSeparator* TopOf(SoBaseKit* kit);
// Adds an entity kit to a body kit.
void AddEntity(SoKAF_BodyKit* body, SoNode* entity);
// A cube of the given size at a point, in a separator of its own.
SoSeparator* CubeAt(const SbVec3f& at, float size = 2.0f);
// A line set through the points (one polyline).
SoLineSet* Polyline(const std::vector<SbVec3f>& points);
// A polyline of `segments` segments on the circle about the centre in the plane z = centre.z.
std::vector<SbVec3f> CirclePoints(const SbVec3f& centre, float radius, int segments = 72);

// Whether the path's full tail is the node.
bool EndsAt(const SoPath* path, const SoNode* node);

}  // namespace seltest
