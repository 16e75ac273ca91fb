#pragma once

// Scenes for the command tests: a scene document under an orthographic camera looking down -z,
// with model boxes (one face set kit per box, faces 100 * id + 0, 5, ... for +x, -x, +y, -y, +z, -z)
// among its temporary children.

#include <Inventor/SoDB.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>

#include <memory>
#include <vector>

#include "../../../scenestore/tests/support/ModelMeshFixtures.h"
#include "Mox_Body.h"
#include "Mox_GeometryAttribute.h"
#include "Mox_Line.h"
#include "Mox_LineSet.h"
#include "coinext/CoinExt.h"
#include "core/SoKAF_State.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoKAF_MainDoc.h"
#include "geometry/SoKAF_BodyKit.h"
#include "geometry/SoKAF_FaceSetKit.h"

namespace cmd_test {

inline void InitScene() {
    static bool done = false;
    if (done) return;
    done = true;
    if (!SoDB::isInitialized()) SoDB::init();
    initCoinExtClass();
    initSceneStoreClass();
}

// Width and height of the event viewport, and the world extent the camera shows across it.
constexpr short kViewportPixels = 200;
constexpr float kViewHeight = 10.0f;

// World point (x, y) on the z = 0 plane as a viewport position.
inline SbVec2s Pixel(float x, float y) {
    const float scale = kViewportPixels / kViewHeight;
    return SbVec2s(short(kViewportPixels / 2 + x * scale), short(kViewportPixels / 2 + y * scale));
}

struct BoxScene {
    bool initialised = (InitScene(), true);  // before the first node is made
    SoSeparator* root = new SoSeparator;
    SoOrthographicCamera* camera = new SoOrthographicCamera;
    SoKAF_MainDoc* doc = new SoKAF_MainDoc;
    std::vector<std::unique_ptr<Mox_Body>> bodies;  // outlive the kits built from them
    std::vector<SoKAF_BodyKit*> kits;

    BoxScene() {
        root->ref();
        camera->position = SbVec3f(0, 0, 20);
        camera->height = kViewHeight;
        camera->nearDistance = 1;
        camera->farDistance = 40;
        camera->focalDistance = 20;
        root->addChild(camera);
        root->addChild(doc);
        doc->getKAFState()->setSelectionFilterType(0x10);
    }
    ~BoxScene() {
        root->unref();
        bodies.clear();
    }
    // A box of half size 1 at (x, y, 0) with model id id, its +z face a plane with an analytic
    // attribute; with wire, also a model line of id 100 * id + 99 from (x + 2, y - 1, 0) to
    // (x + 2, y + 1, 0). Under parent, else among the document's temporary children.
    SoKAF_BodyKit* AddBox(std::uint32_t id, float x, float y, bool wire = false, SoGroup* parent = nullptr) {
        bodies.push_back(std::make_unique<Mox_Body>(nullptr));
        Mox_Body& body = *bodies.back();
        body.SetID(id);
        Mox_Mesh_Com* mesh = meshfix::Box(id, {x, y, 0}, 1.0f);
        auto* plane = new Mox_PlaneFaceAttribute;
        plane->SetOrigin({x, y, 1});
        plane->SetNormal({0, 0, 1});
        mesh->GetMeshFace(4)->SetGeoAttr(plane);
        body.AddMeshCom(mesh);
        if (wire) {
            auto* lines = new Mox_LineSet(nullptr);
            auto* line = new Mox_Line;
            line->SetID(100 * id + 99);
            line->SetStartPoint({x + 2, y - 1, 0});
            line->SetEndPoint({x + 2, y + 1, 0});
            lines->GetAllLines().push_back(line);
            body.AddLineSet(lines);
        }
        auto* kit = new SoKAF_BodyKit(doc->getKAFState());
        kit->serializeFromMOX_Body(&body, false);
        if (parent) {
            parent->addChild(kit);
        } else {
            doc->addTmpChild(kit);
        }
        kits.push_back(kit);
        return kit;
    }
    // The first pick of a ray through the viewport position, copied; null when it hits nothing.
    std::unique_ptr<SoPickedPoint> Pick(SbVec2s at) {
        SoRayPickAction pick(SbViewportRegion(kViewportPixels, kViewportPixels));
        pick.setPoint(at);
        pick.setRadius(3);
        pick.apply(root);
        const SoPickedPoint* point = pick.getPickedPoint();
        return std::unique_ptr<SoPickedPoint>(point ? point->copy() : nullptr);
    }
    // A left-button press or release at the viewport position, through the scene's event handling.
    void Mouse(SoMouseButtonEvent::Button button, SoButtonEvent::State state, SbVec2s at) {
        SoMouseButtonEvent event;
        event.setButton(button);
        event.setState(state);
        event.setPosition(at);
        SoHandleEventAction action(SbViewportRegion(kViewportPixels, kViewportPixels));
        action.setEvent(&event);
        action.apply(root);
    }
    void Click(SbVec2s down, SbVec2s up) {
        Mouse(SoMouseButtonEvent::BUTTON1, SoButtonEvent::DOWN, down);
        Mouse(SoMouseButtonEvent::BUTTON1, SoButtonEvent::UP, up);
    }
};

}  // namespace cmd_test
