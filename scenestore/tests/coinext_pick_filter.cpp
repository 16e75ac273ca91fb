// The selection node whose pick filter takes the event action.
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <gtest/gtest.h>

#include "coinext/SoEventFilterSelection.h"
#include "support/CoinFixtures.h"

namespace {

constexpr short kSize = 100;

// Camera over two cubes: left (x = -2) and right (x = 2), below the selection node.
struct Scene {
    SoSeparator* root = new SoSeparator;
    SoEventFilterSelection* selection = new SoEventFilterSelection;
    SoSeparator* left = fixtures::ColouredCube(SbVec3f(-2, 0, 0), 1.0f, SbColor(1, 0, 0));
    SoSeparator* right = fixtures::ColouredCube(SbVec3f(2, 0, 0), 1.0f, SbColor(0, 1, 0));

    Scene() {
        root->ref();
        auto* camera = new SoOrthographicCamera;
        camera->position = SbVec3f(0, 0, 10);
        camera->height = 10;
        root->addChild(camera);
        root->addChild(selection);
        selection->addChild(left);
        selection->addChild(right);
    }
    ~Scene() { root->unref(); }

    // A press and release of button 1 over the world point (x, 0).
    void Click(float x) {
        for (auto state : {SoButtonEvent::DOWN, SoButtonEvent::UP}) {
            SoMouseButtonEvent event;
            event.setButton(SoMouseButtonEvent::BUTTON1);
            event.setState(state);
            event.setPosition(SbVec2s(short(kSize / 2 + x * 10), kSize / 2));
            SoHandleEventAction action{SbViewportRegion(kSize, kSize)};
            action.setEvent(&event);
            action.apply(root);
        }
    }

    bool Selected(SoNode* node) {
        for (int i = 0; i < selection->getNumSelected(); ++i)
            if (selection->getPath(i)->containsNode(node)) return true;
        return false;
    }
};

// The filter records what it was given and answers from a choice the test makes.
struct Filter {
    enum Answer { Picked, OtherCube, Nothing } answer = Picked;
    Scene* scene = nullptr;
    int calls = 0;
    bool sawPickedPoint = true;
    bool sawMouseEvent = true;

    static SoPath* Call(void* data, SoHandleEventAction* action) {
        auto* self = static_cast<Filter*>(data);
        ++self->calls;
        const SoPickedPoint* point = action->getPickedPoint();
        self->sawPickedPoint = self->sawPickedPoint && point != nullptr;
        self->sawMouseEvent = self->sawMouseEvent && action->getEvent() &&
                              action->getEvent()->isOfType(SoMouseButtonEvent::getClassTypeId());
        if (self->answer == Nothing || !point) return nullptr;
        if (self->answer == Picked) return point->getPath();
        SoSearchAction search;
        search.setNode(self->scene->right);
        search.apply(self->scene->root);
        return search.getPath() ? search.getPath()->copy() : nullptr;
    }
};

TEST(EventPickFilter, FilterGetsTheEventActionAndDecidesTheSelection) {
    fixtures::InitCoin();
    struct Case {
        Filter::Answer answer;
        int calls;  // a refused press leaves nothing for the release to match
        bool leftSelected;
        bool rightSelected;
    };
    const Case cases[] = {{Filter::Picked, 2, true, false},
                          {Filter::OtherCube, 2, false, true},
                          {Filter::Nothing, 1, false, false}};
    for (const Case& c : cases) {
        Scene scene;
        Filter filter;
        filter.answer = c.answer;
        filter.scene = &scene;
        scene.selection->setPickFilterCallback(&Filter::Call, &filter, 1);
        EXPECT_EQ(scene.selection->getPickFilterCallback(), &Filter::Call);
        EXPECT_EQ(scene.selection->getPickFilterData(), &filter);
        scene.Click(-2);
        EXPECT_EQ(filter.calls, c.calls) << int(c.answer);
        EXPECT_TRUE(filter.sawPickedPoint);
        EXPECT_TRUE(filter.sawMouseEvent);
        EXPECT_EQ(scene.Selected(scene.left), c.leftSelected) << int(c.answer);
        EXPECT_EQ(scene.Selected(scene.right), c.rightSelected) << int(c.answer);
    }
}

TEST(EventPickFilter, RemovedFilterLeavesPlainSelection) {
    fixtures::InitCoin();
    Scene scene;
    Filter filter;
    filter.answer = Filter::Nothing;
    scene.selection->setPickFilterCallback(&Filter::Call, &filter);
    scene.selection->setPickFilterCallback(nullptr);
    scene.Click(2);
    EXPECT_EQ(filter.calls, 0);
    EXPECT_TRUE(scene.Selected(scene.right));
    EXPECT_EQ(scene.selection->invokePickFilter(nullptr), nullptr);
}

}  // namespace
