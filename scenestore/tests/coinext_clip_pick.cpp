// The clip-pick switch of the ray pick: picks through a clip plane, switched on and off.
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/nodes/SoClipPlane.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <gtest/gtest.h>

#include "coinext/SoClipPickElement.h"
#include "support/CoinFixtures.h"

namespace cliptest {

// Picks its children with the clip-pick switch set, as a kit does around its parts.
class ClipPickGroup : public SoSeparator {
    typedef SoSeparator inherited;
    SO_NODE_HEADER(ClipPickGroup);

public:
    static void initClass() {
        if (getClassTypeId() == SoType::badType())
            SO_NODE_INIT_CLASS(ClipPickGroup, SoSeparator, "Separator");
    }
    ClipPickGroup() { SO_NODE_CONSTRUCTOR(ClipPickGroup); }

    int clipPick = 1;
    int seenInside = -1;
    int nestedCalls = 0;  // extra on/off pairs inside the outer pair

    void rayPick(SoRayPickAction* action) override {
        SoClipPickElement::setClipPick(action, clipPick);
        for (int i = 0; i < nestedCalls; ++i) SoClipPickElement::setClipPick(action, 1);
        seenInside = SoClipPickElement::isClipPick(action);
        inherited::rayPick(action);
        for (int i = 0; i < nestedCalls; ++i) SoClipPickElement::setClipPick(action, 0);
        SoClipPickElement::setClipPick(action, 0);
    }

protected:
    ~ClipPickGroup() override = default;
};

SO_NODE_SOURCE(ClipPickGroup);

}  // namespace cliptest

namespace {

using cliptest::ClipPickGroup;

// Camera looking down -z; a clip plane keeps x <= 0. Cubes at x = 3 lie in the cut-away half.
struct Scene {
    SoSeparator* root = new SoSeparator;
    ClipPickGroup* group = new ClipPickGroup;
    SoSeparator* inside = fixtures::ColouredCube(SbVec3f(3, 2, 0), 1.0f, SbColor(1, 0, 0));
    SoSeparator* after = fixtures::ColouredCube(SbVec3f(3, -2, 0), 1.0f, SbColor(0, 1, 0));

    Scene() {
        root->ref();
        auto* camera = new SoOrthographicCamera;
        camera->position = SbVec3f(0, 0, 10);
        camera->height = 10;
        root->addChild(camera);
        auto* clip = new SoClipPlane;
        clip->plane = SbPlane(SbVec3f(-1, 0, 0), 0.0f);
        root->addChild(clip);
        group->addChild(inside);
        root->addChild(group);
        root->addChild(after);
    }
    ~Scene() { root->unref(); }

    // The tail's parent separator of the pick at a world point (x, y), or null.
    SoNode* PickAt(float x, float y) {
        const SbViewportRegion region(100, 100);
        SoRayPickAction pick(region);
        // 10 units over 100 pixels, origin in the middle.
        pick.setPoint(SbVec2s(short(50 + x * 10), short(50 + y * 10)));
        pick.apply(root);
        const SoPickedPoint* point = pick.getPickedPoint();
        if (!point) return nullptr;
        const SoPath* path = point->getPath();
        return path->getLength() >= 2 ? path->getNodeFromTail(1) : nullptr;
    }
};

TEST(ClipPick, SwitchLetsThePickReachClippedGeometry) {
    fixtures::InitCoin();
    ClipPickGroup::initClass();
    struct Case {
        int clipPick;
        int nested;
        bool insideHit;
    };
    const Case cases[] = {{1, 0, true}, {0, 0, false}, {1, 2, true}};
    for (const Case& c : cases) {
        Scene scene;
        scene.group->clipPick = c.clipPick;
        scene.group->nestedCalls = c.nested;
        EXPECT_EQ(scene.PickAt(3, 2) == scene.inside, c.insideHit) << "switch " << c.clipPick;
        EXPECT_EQ(scene.group->seenInside, c.clipPick);
        // The planes apply again after the group, and the switch is off there.
        EXPECT_EQ(scene.PickAt(3, -2), nullptr) << "switch " << c.clipPick;
    }
}

TEST(ClipPick, OutsideATraversalNothingHappens) {
    fixtures::InitCoin();
    SoRayPickAction pick{SbViewportRegion(10, 10)};
    SoClipPickElement::setClipPick(&pick, 1);
    EXPECT_EQ(SoClipPickElement::isClipPick(&pick), 0);
    SoClipPickElement::setClipPick(&pick, 0);
    EXPECT_EQ(SoClipPickElement::isClipPick(&pick), 0);
}

}  // namespace
