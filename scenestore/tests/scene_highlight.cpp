// The highlight and selection node: the highlight list, pre-highlight on mouse moves, selection
// on the press, the event-action pick filter, and the scene state's clip records per traversal.

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoFullPath.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/elements/SoClipPlaneElement.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTest.h"
#include "SceneTestKits.h"
#include "core/KafPathAccess.h"
#include "core/SoFilledHighlightRenderAction.h"
#include "doc/SoHighlight.h"

namespace {

const SbViewportRegion kViewport(200, 100);
// Viewport pixels over the two cubes and over empty space.
const SbVec2s kOverA(75, 50), kOverB(125, 50), kEmpty(190, 50);

// A camera above a highlight node that holds two cubes, A on the left and B on the right.
struct HighlightScene {
    SoSeparator* root = new SoSeparator;
    SoHighlight* highlight = new SoHighlight;
    SoSeparator* partA = Part(-2.5f);
    SoSeparator* partB = Part(2.5f);
    std::vector<std::string> log;

    HighlightScene() {
        root->ref();
        auto* camera = new SoOrthographicCamera;
        camera->position = SbVec3f(0, 0, 10);
        camera->height = 10;
        camera->nearDistance = 1;
        camera->farDistance = 20;
        root->addChild(camera);
        root->addChild(highlight);
        highlight->addChild(partA);
        highlight->addChild(partB);
        highlight->addSelectionCallback(&LogPath, this);
        highlight->addDeselectionCallback(&LogUnpath, this);
        highlight->addStartCallback(&LogStart, this);
        highlight->addFinishCallback(&LogFinish, this);
        highlight->addChangeCallback(&LogChange, this);
    }
    // The listed paths start at the highlight node and hold it, as a document's owner empties
    // them before releasing the scene.
    ~HighlightScene() {
        highlight->deHighlightAll();
        highlight->deselectAll();
        root->unref();
    }

    static SoSeparator* Part(float x) {
        auto* part = new SoSeparator;
        auto* move = new SoTranslation;
        move->translation = SbVec3f(x, 0, 0);
        part->addChild(move);
        part->addChild(new SoCube);
        return part;
    }
    std::string Name(const SoPath* path) const {
        for (int i = 0; i < kafFullLength(path); ++i) {
            if (path->getNode(i) == partA) return "A";
            if (path->getNode(i) == partB) return "B";
        }
        return "?";
    }
    static void LogPath(void* self, SoPath* path) {
        auto* scene = static_cast<HighlightScene*>(self);
        scene->log.push_back("on " + scene->Name(path));
    }
    static void LogUnpath(void* self, SoPath* path) {
        auto* scene = static_cast<HighlightScene*>(self);
        scene->log.push_back("off " + scene->Name(path));
    }
    static void LogStart(void* self, SoSelection*) {
        static_cast<HighlightScene*>(self)->log.push_back("start");
    }
    static void LogFinish(void* self, SoSelection*) {
        static_cast<HighlightScene*>(self)->log.push_back("finish");
    }
    static void LogChange(void* self, SoSelection*) {
        static_cast<HighlightScene*>(self)->log.push_back("change");
    }

    // Sends one event through a handle-event action; whether it was handled.
    bool Send(const SoEvent& event) {
        SoHandleEventAction action(kViewport);
        action.setEvent(&event);
        action.apply(root);
        return action.isHandled();
    }
    bool Move(SbVec2s at) {
        SoLocation2Event event;
        event.setPosition(at);
        return Send(event);
    }
    bool Button(SoMouseButtonEvent::Button button, SoButtonEvent::State state, SbVec2s at,
                bool ctrl = false) {
        SoMouseButtonEvent event;
        event.setButton(button);
        event.setState(state);
        event.setPosition(at);
        event.setCtrlDown(ctrl);
        return Send(event);
    }
    bool Click(SbVec2s at, bool ctrl = false) {
        const bool handled = Button(SoMouseButtonEvent::BUTTON1, SoButtonEvent::DOWN, at, ctrl);
        Button(SoMouseButtonEvent::BUTTON1, SoButtonEvent::UP, at, ctrl);
        return handled;
    }
    std::vector<std::string> Highlighted() const {
        std::vector<std::string> names;
        for (int i = 0; i < highlight->getNumHighlighted(); ++i)
            names.push_back(Name(highlight->getHighlightPath(i)));
        return names;
    }
    std::vector<std::string> Selected() const {
        std::vector<std::string> names;
        for (int i = 0; i < highlight->getNumSelected(); ++i) names.push_back(Name(highlight->getPath(i)));
        return names;
    }
    std::vector<std::string> TakeLog() {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }
};

using Names = std::vector<std::string>;

class Highlight : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitSceneForTests(); }
    HighlightScene scene;
};

TEST_F(Highlight, RegisteredUnderTheSelectionType) {
    const SoType type = SoType::fromName("Highlight");
    ASSERT_FALSE(type.isBad());
    EXPECT_EQ(type, SoHighlight::getClassTypeId());
    EXPECT_TRUE(type.isDerivedFrom(SoSelection::getClassTypeId()));
    EXPECT_EQ(SoType::fromName("SoHighlight"), type);
    EXPECT_FALSE(scene.highlight->isPickMatching());
}

TEST_F(Highlight, MovesHighlightTheOnePathUnderTheMouse) {
    EXPECT_FALSE(scene.Move(kOverA));
    EXPECT_EQ(scene.Highlighted(), Names{"A"});
    EXPECT_EQ(scene.highlight->getHighlightPath(0)->getHead(), scene.highlight);
    EXPECT_EQ(scene.TakeLog(), (Names{"start", "on A", "change", "finish"}));

    scene.Move(kOverA);  // the same path stays, nothing changes
    EXPECT_EQ(scene.TakeLog(), (Names{"start", "finish"}));

    scene.Move(kOverB);
    EXPECT_EQ(scene.Highlighted(), Names{"B"});
    EXPECT_EQ(scene.TakeLog(), (Names{"start", "off A", "change", "on B", "change", "finish"}));

    scene.Move(kEmpty);
    EXPECT_EQ(scene.highlight->getNumHighlighted(), 0);
    EXPECT_EQ(scene.TakeLog(), (Names{"start", "off B", "change", "finish"}));
    EXPECT_EQ(scene.highlight->getNumSelected(), 0);
}

TEST_F(Highlight, PressSelectsAtOnceAndReleaseAddsNothing) {
    scene.Move(kOverA);
    EXPECT_TRUE(scene.Button(SoMouseButtonEvent::BUTTON1, SoButtonEvent::DOWN, kOverB));
    EXPECT_EQ(scene.highlight->getNumHighlighted(), 0);
    EXPECT_EQ(scene.Selected(), Names{"B"});

    // The mouse went back over A while the button was down: the release selects nothing.
    scene.Move(kOverA);
    EXPECT_EQ(scene.highlight->getNumHighlighted(), 0);
    scene.Button(SoMouseButtonEvent::BUTTON1, SoButtonEvent::UP, kOverA);
    EXPECT_EQ(scene.Selected(), Names{"B"});

    // Released: moves highlight again.
    scene.Move(kOverA);
    EXPECT_EQ(scene.Highlighted(), Names{"A"});

    // A press on empty space clears the single selection.
    EXPECT_TRUE(scene.Click(kEmpty));
    EXPECT_EQ(scene.highlight->getNumSelected(), 0);
}

TEST_F(Highlight, CtrlTogglesUnderTheShiftPolicy) {
    scene.highlight->policy = SoSelection::SHIFT;
    struct Step {
        SbVec2s at;
        bool ctrl;
        Names selected;
    } steps[] = {
        {kOverA, false, {"A"}},
        {kOverB, true, {"A", "B"}},
        {kOverA, true, {"B"}},
        {kOverA, false, {"A"}},
    };
    for (const Step& step : steps) {
        EXPECT_TRUE(scene.Click(step.at, step.ctrl));
        EXPECT_EQ(scene.Selected(), step.selected);
    }
}

TEST_F(Highlight, OtherButtonsAndTheWheelClearTheHighlightOnly) {
    scene.Click(kOverB);
    struct Case {
        SoMouseButtonEvent::Button button;
        bool handled;
    } cases[] = {
        {SoMouseButtonEvent::BUTTON2, false},
        {SoMouseButtonEvent::BUTTON3, false},
        {SoMouseButtonEvent::BUTTON4, false},
        {SoMouseButtonEvent::BUTTON5, false},
    };
    for (const Case& c : cases) {
        scene.Move(kOverA);
        ASSERT_EQ(scene.Highlighted(), Names{"A"}) << c.button;
        EXPECT_EQ(scene.Button(c.button, SoButtonEvent::DOWN, kOverA), c.handled) << c.button;
        EXPECT_EQ(scene.highlight->getNumHighlighted(), 0) << c.button;
        scene.Button(c.button, SoButtonEvent::UP, kOverA);
        EXPECT_EQ(scene.Selected(), Names{"B"}) << c.button;
    }
}

// The filter sees the event action and answers with B's path, or refuses with null.
struct FilterData {
    HighlightScene* scene;
    bool refuse = false;
    int calls = 0;
    bool sawEvent = false;
    SoPath* answer = nullptr;
};

SoPath* AlwaysB(void* data, SoHandleEventAction* action) {
    auto* filter = static_cast<FilterData*>(data);
    ++filter->calls;
    filter->sawEvent = action && action->getEvent() && action->getPickedPoint();
    return filter->refuse ? nullptr : filter->answer;
}

TEST_F(Highlight, TheEventPickFilterDecides) {
    SoPath* toB = new SoPath(scene.root);
    toB->ref();
    toB->append(scene.highlight);
    toB->append(scene.partB);
    FilterData filter{&scene};
    filter.answer = toB;
    scene.highlight->setPickFilterCallback(&AlwaysB, &filter);

    scene.Move(kOverA);
    EXPECT_EQ(scene.Highlighted(), Names{"B"});
    EXPECT_TRUE(scene.Click(kOverA));
    EXPECT_EQ(scene.Selected(), Names{"B"});
    EXPECT_TRUE(filter.sawEvent);
    const int calls = filter.calls;
    EXPECT_GE(calls, 2);

    // Over empty space there is no pick and the filter is not asked.
    scene.Move(kEmpty);
    EXPECT_EQ(filter.calls, calls);
    EXPECT_EQ(scene.highlight->getNumHighlighted(), 0);

    filter.refuse = true;
    scene.Move(kOverA);
    EXPECT_EQ(scene.highlight->getNumHighlighted(), 0);
    scene.Click(kOverA);
    EXPECT_EQ(scene.highlight->getNumSelected(), 0);

    scene.highlight->setPickFilterCallback(nullptr);
    scene.Move(kOverA);
    EXPECT_EQ(scene.Highlighted(), Names{"A"});
    toB->unref();
}

TEST_F(Highlight, ListOperationsKeepOneEntryPerPath) {
    // A path that does not pass through the node is ignored.
    SoPath* outside = new SoPath(scene.partA);
    outside->ref();
    scene.highlight->highlight(outside);
    EXPECT_EQ(scene.highlight->getNumHighlighted(), 0);
    EXPECT_FALSE(scene.highlight->isHighlighted(outside));

    SoPath* fromRoot = new SoPath(scene.root);
    fromRoot->ref();
    fromRoot->append(scene.highlight);
    fromRoot->append(scene.partA);
    scene.highlight->highlight(fromRoot);
    scene.highlight->highlight(fromRoot);
    scene.highlight->highlight(scene.partA);
    EXPECT_EQ(scene.highlight->getNumHighlighted(), 1);
    EXPECT_TRUE(scene.highlight->isHighlighted(fromRoot));
    EXPECT_TRUE(scene.highlight->isHighlighted(scene.partA));
    EXPECT_FALSE(scene.highlight->isHighlighted(scene.partB));
    EXPECT_FALSE(scene.highlight->isHighlighted(scene.root));  // not below the node

    scene.highlight->highlight(scene.partB);
    EXPECT_EQ(scene.Highlighted(), (Names{"A", "B"}));
    scene.highlight->dehighlight(scene.partA);
    EXPECT_EQ(scene.Highlighted(), Names{"B"});
    scene.highlight->dehighlight(fromRoot);  // not highlighted any more: nothing
    scene.highlight->select(scene.partB);
    scene.highlight->deHighlightAll();
    EXPECT_EQ(scene.highlight->getNumHighlighted(), 0);
    EXPECT_EQ(scene.Selected(), Names{"B"});  // the selection is a list of its own
    fromRoot->unref();
    outside->unref();
}

// ---- clip records of the scene state ----

void CarryState(void* data, SoAction* action);

// A scene state carried into the traversal above the highlight node, holding a clip record of
// the last frame for the path to the highlight node.
struct ClipProbe {
    SoKAF_State* state = new SoKAF_State;
    SoPath* stale;
    int planesSeen = -1;

    explicit ClipProbe(HighlightScene& scene) : stale(new SoPath(scene.root)) {
        state->ref();
        auto* carry = new SoCallback;
        carry->setCallback(&CarryState, this);
        scene.root->insertChild(carry, 0);
        stale->ref();
        stale->append(scene.highlight);
        state->addDelayedClipPlane(stale, SbPlane(SbVec3f(1, 0, 0), 0));
    }
    ~ClipProbe() {
        stale->unref();
        state->unref();
    }
    bool StaleRecordGone() const {
        std::vector<SbPlane> planes;
        return state->getDelayedClipPlane(stale, planes) == -1;
    }
};

void CarryState(void* data, SoAction* action) {
    SoKAF_StateElement::set(action->getState(), static_cast<ClipProbe*>(data)->state);
}

void CountPlanes(void* data, SoAction* action) {
    if (action->isOfType(SoRayPickAction::getClassTypeId()))
        static_cast<ClipProbe*>(data)->planesSeen =
            SoClipPlaneElement::getInstance(action->getState())->getNum();
}

TEST_F(Highlight, EveryPickStartsFreshClipRecords) {
    ClipProbe probe(scene);
    auto* count = new SoCallback;
    count->setCallback(&CountPlanes, &probe);
    scene.partA->insertChild(count, 0);

    SoRayPickAction pick(kViewport);
    pick.setPoint(kOverA);
    pick.apply(scene.root);
    ASSERT_NE(pick.getPickedPoint(), nullptr);
    EXPECT_EQ(probe.planesSeen, 0);
    EXPECT_TRUE(probe.StaleRecordGone());
}

// Drawn as a separator: both parts show, and the stale clip record of the last frame is gone.
TEST_F(Highlight, RendersItsPartsAndRenewsClipRecords) {
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    const SbColor green(0, 1, 0), blue(0, 0, 1);
    for (auto [part, colour] : {std::pair{scene.partA, green}, std::pair{scene.partB, blue}}) {
        auto* material = new SoMaterial;
        material->diffuseColor = SbColor(0, 0, 0);
        material->emissiveColor = colour;
        part->insertChild(material, 1);
    }
    ClipProbe probe(scene);
    scene.highlight->highlight(scene.partA);  // highlighting alone draws nothing different

    const QImage image = rendertest::Render(scene.root, kViewport.getViewportSizePixels()[0],
                                            kViewport.getViewportSizePixels()[1]);
    ASSERT_FALSE(image.isNull());
    rendertest::SavePng(image, "highlight_two_parts");
    const QPoint a = rendertest::FromViewport(image, kOverA[0], kOverA[1]);
    const QPoint b = rendertest::FromViewport(image, kOverB[0], kOverB[1]);
    const QPoint empty = rendertest::FromViewport(image, kEmpty[0], kEmpty[1]);
    EXPECT_TRUE(rendertest::IsColor(image, a.x(), a.y(), green));
    EXPECT_TRUE(rendertest::IsColor(image, b.x(), b.y(), blue));
    EXPECT_TRUE(rendertest::IsColor(image, empty.x(), empty.y(), SbColor(0, 0, 0)));
    EXPECT_TRUE(probe.StaleRecordGone());
}

// A move over B pre-highlights it, and the view's render action outlines exactly that part.
TEST_F(Highlight, MovedOverPartIsOutlinedByTheViewAction) {
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    const SbColor blue(0, 0, 1), green(0, 1, 0);
    for (SoSeparator* part : {scene.partA, scene.partB}) {
        auto* material = new SoMaterial;
        material->diffuseColor = SbColor(0, 0, 0);
        material->emissiveColor = blue;
        part->insertChild(material, 1);
    }
    scene.Move(kOverB);
    ASSERT_EQ(scene.Highlighted(), Names{"B"});

    SoFilledHighlightRenderAction view(kViewport);
    const QImage image = rendertest::RenderInsideFrame(
        &view, scene.root, kViewport.getViewportSizePixels()[0], kViewport.getViewportSizePixels()[1]);
    ASSERT_FALSE(image.isNull());
    rendertest::SavePng(image, "highlight_moved_over_b");

    // A green rim just outside B's 20-pixel square, none around A.
    const QPoint b = rendertest::FromViewport(image, kOverB[0], kOverB[1]);
    const QRect rim = rendertest::ColorBounds(image, green, 40);
    ASSERT_FALSE(rim.isEmpty());
    EXPECT_NEAR(rim.center().x(), b.x(), 3);
    EXPECT_NEAR(rim.center().y(), b.y(), 3);
    EXPECT_LT(rim.width(), 30);
    const QPoint a = rendertest::FromViewport(image, kOverA[0], kOverA[1]);
    EXPECT_TRUE(rendertest::IsColor(image, a.x(), a.y(), blue));
    EXPECT_EQ(rendertest::CountColor(image, green, 40, QRect(a - QPoint(15, 15), QSize(31, 31))), 0);
}

}  // namespace
