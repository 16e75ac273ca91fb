#include "support/SelectScenes.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/nodekits/SoNodeKitListPart.h>
#include <Inventor/nodekits/SoNodekitCatalog.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include <cmath>
#include <cstdlib>

#include "KoltaTestBytes.h"
#include "SceneExtInit.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "geometry/SoKAF_BodyKit.h"
#include "support/DraggerScenes.h"

namespace seltest {

void InitTypes() {
    static const bool documents = [] {
        const std::string folder = koltatest::FolderForProgram() + "/Documents";
        return setenv("XDG_DOCUMENTS_DIR", folder.c_str(), 1) == 0;
    }();
    (void)documents;
    if (!SoDB::isInitialized()) SoDB::init();
    initSceneStoreClass();
    initSceneExtClass();
}

DocScene::DocScene(float height, short width, short pixelsHigh)
    : root(new SoSeparator),
      camera(new SoOrthographicCamera),
      doc(new SoKAF_MainDoc),
      viewport(width, pixelsHigh),
      picker(viewport) {
    root->ref();
    camera->position = SbVec3f(0, 0, 10);
    camera->height = height;
    camera->nearDistance = 1;
    camera->farDistance = 30;
    root->addChild(camera);
    root->addChild(doc);
    doc->getKAFState()->setViewportRegion(viewport);
}

DocScene::~DocScene() {
    doc->clearData();
    root->unref();
}

SoKAF_State* DocScene::state() const {
    return doc->getKAFState();
}

void DocScene::add(SoNode* node) {
    doc->addTmpChild(node);
}

SbVec2s DocScene::pixelOf(const SbVec3f& world) const {
    return dragtest::PixelOf(camera, viewport, world);
}

const SoPickedPoint* DocScene::pick(const SbVec3f& world) {
    picker.setPoint(pixelOf(world));
    picker.apply(root);
    return picker.getPickedPoint();
}

SoKAF_ComponentKit* Instance(SoKAF_State* state, const SbVec3f& translation) {
    auto* kit = new SoKAF_ComponentKit(state);
    kit->typeEnum = SoKAF_ComponentKit::InstanceComponentType;
    kit->getTrans(true)->translation = translation;
    return kit;
}

SoGroup* ChildrenOf(SoKAF_ComponentKit* component) {
    return static_cast<SoGroup*>(component->getPart("elementChildren", TRUE));
}

SoSeparator* TopOf(SoBaseKit* kit) {
    // The top separator is a hidden part; making a public part below it makes it too.
    auto* field = static_cast<SoSFNode*>(kit->getField("topSeparator"));
    const SoNodekitCatalog* catalog = kit->getNodekitCatalog();
    for (int i = 1; i < catalog->getNumEntries() && !field->getValue(); ++i)
        if (catalog->isPublic(i) && catalog->getParentName(i) == "topSeparator")
            kit->getPart(catalog->getName(i), TRUE);
    return static_cast<SoSeparator*>(field->getValue());
}

void AddEntity(SoKAF_BodyKit* body, SoNode* entity) {
    static_cast<SoNodeKitListPart*>(body->getPart("bodyEntities", TRUE))->addChild(entity);
}

SoSeparator* CubeAt(const SbVec3f& at, float size) {
    auto* part = new SoSeparator;
    auto* move = new SoTranslation;
    move->translation = at;
    auto* cube = new SoCube;
    cube->width = cube->height = cube->depth = size;
    part->addChild(move);
    part->addChild(cube);
    return part;
}

SoLineSet* Polyline(const std::vector<SbVec3f>& points) {
    auto* vertices = new SoVertexProperty;
    vertices->vertex.setValues(0, int(points.size()), points.data());
    auto* lines = new SoLineSet;
    lines->vertexProperty = vertices;
    lines->numVertices.setValue(int(points.size()));
    return lines;
}

std::vector<SbVec3f> CirclePoints(const SbVec3f& centre, float radius, int segments) {
    std::vector<SbVec3f> points;
    for (int i = 0; i <= segments; ++i) {
        const double a = 2.0 * M_PI * i / segments;
        points.emplace_back(centre[0] + radius * float(std::cos(a)), centre[1] + radius * float(std::sin(a)),
                            centre[2]);
    }
    return points;
}

bool EndsAt(const SoPath* path, const SoNode* node) {
    return path && kafFullTail(path) == node;
}

}  // namespace seltest
