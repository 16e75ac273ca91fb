#include "DraggerScenes.h"

#include <Inventor/SbViewVolume.h>
#include <Inventor/SoDB.h>
#include <Inventor/draggers/SoDragger.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoDirectionalLight.h>
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoTranslation.h>

#include "CuttingPlaneManip.h"
#include "SceneExtInit.h"
#include "SoCuttingPlaneDragger.h"
#include "doc/SceneStoreInit.h"

namespace dragtest {

void InitTypes() {
    if (!SoDB::isInitialized()) SoDB::init();
    initSceneStoreClass();
    initSceneExtClass();
    SoCuttingPlaneDragger::initClass();
    CuttingPlaneManip::initClass();
}

SoOrthographicCamera* FrontCamera(float height) {
    auto* camera = new SoOrthographicCamera;
    camera->position = SbVec3f(0.0f, 0.0f, 10.0f);
    camera->height = height;
    camera->nearDistance = 1.0f;
    camera->farDistance = 20.0f;
    return camera;
}

SoSeparator* Root(SoOrthographicCamera* camera, SoNode* content) {
    auto* root = new SoSeparator;
    root->addChild(camera);
    auto* light = new SoDirectionalLight;
    light->direction = SbVec3f(0.2f, -0.3f, -1.0f);
    root->addChild(light);
    if (content) root->addChild(content);
    return root;
}

namespace {
SoMaterial* Unlit(const SbColor& colour) {
    auto* material = new SoMaterial;
    material->diffuseColor = colour;
    material->emissiveColor = colour;
    return material;
}
}  // namespace

SoSeparator* ColouredCube(const SbVec3f& at, float size, const SbColor& colour) {
    auto* group = new SoSeparator;
    auto* move = new SoTranslation;
    move->translation = at;
    group->addChild(move);
    auto* light = new SoLightModel;
    light->model = SoLightModel::BASE_COLOR;
    group->addChild(light);
    group->addChild(Unlit(colour));
    auto* cube = new SoCube;
    cube->width = cube->height = cube->depth = size;
    group->addChild(cube);
    return group;
}

SoSeparator* FlatSquare(const SbColor& colour) {
    auto* group = new SoSeparator;
    auto* light = new SoLightModel;
    light->model = SoLightModel::BASE_COLOR;
    group->addChild(light);
    group->addChild(Unlit(colour));
    auto* hints = new SoShapeHints;
    hints->shapeType = SoShapeHints::UNKNOWN_SHAPE_TYPE;
    hints->vertexOrdering = SoShapeHints::UNKNOWN_ORDERING;
    group->addChild(hints);
    auto* coords = new SoCoordinate3;
    const SbVec3f corners[4] = {SbVec3f(-1, -1, 0), SbVec3f(1, -1, 0), SbVec3f(1, 1, 0), SbVec3f(-1, 1, 0)};
    coords->point.setValues(0, 4, corners);
    group->addChild(coords);
    group->addChild(new SoFaceSet);
    return group;
}

SbVec2s PixelOf(SoOrthographicCamera* camera, const SbViewportRegion& viewport, const SbVec3f& world) {
    const SbViewVolume volume = camera->getViewVolume(viewport.getViewportAspectRatio());
    SbVec3f screen;
    volume.projectToScreen(world, screen);
    const SbVec2s size = viewport.getViewportSizePixels();
    return SbVec2s(short(screen[0] * size[0]), short(screen[1] * size[1]));
}

MouseDriver::MouseDriver(SoNode* root, const SbViewportRegion& viewport) : root_(root), action_(viewport) {}

void MouseDriver::Apply(SoEvent* event) {
    event->setTime(SbTime::getTimeOfDay());
    action_.setEvent(event);
    action_.apply(root_);
}

void MouseDriver::Press(SbVec2s at, bool shift) {
    SoMouseButtonEvent event;
    event.setButton(SoMouseButtonEvent::BUTTON1);
    event.setState(SoButtonEvent::DOWN);
    event.setPosition(at);
    event.setShiftDown(shift);
    Apply(&event);
}

void MouseDriver::Move(SbVec2s to, bool shift) {
    SoLocation2Event event;
    event.setPosition(to);
    event.setShiftDown(shift);
    Apply(&event);
}

void MouseDriver::Release(SbVec2s at, bool shift) {
    SoMouseButtonEvent event;
    event.setButton(SoMouseButtonEvent::BUTTON1);
    event.setState(SoButtonEvent::UP);
    event.setPosition(at);
    event.setShiftDown(shift);
    Apply(&event);
}

void MouseDriver::Drag(SbVec2s from, SbVec2s to, int steps) {
    Press(from);
    for (int i = 1; i <= steps; ++i) {
        const float f = float(i) / float(steps);
        Move(SbVec2s(short(from[0] + f * (to[0] - from[0])), short(from[1] + f * (to[1] - from[1]))));
    }
    Release(to);
}

namespace {
void CountStart(void* data, SoDragger*) {
    ++static_cast<CallbackCounts*>(data)->start;
}
void CountMotion(void* data, SoDragger*) {
    ++static_cast<CallbackCounts*>(data)->motion;
}
void CountFinish(void* data, SoDragger*) {
    ++static_cast<CallbackCounts*>(data)->finish;
}
void CountValue(void* data, SoDragger*) {
    ++static_cast<CallbackCounts*>(data)->valueChanged;
}
}  // namespace

void Watch(SoDragger* dragger, CallbackCounts* counts) {
    dragger->addStartCallback(&CountStart, counts);
    dragger->addMotionCallback(&CountMotion, counts);
    dragger->addFinishCallback(&CountFinish, counts);
    dragger->addValueChangedCallback(&CountValue, counts);
}

}  // namespace dragtest
