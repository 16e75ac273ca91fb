// Mouse navigation of the viewer: mouse styles, toolbar operation types, mode-changed
// callbacks, the rotation centre and the spin, driven by Qt mouse events under Xvfb.
#include <Inventor/SbViewVolume.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoEventCallback.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "View3DInventorViewer.h"
#include "support/ViewerHarness.h"

using namespace viewer_test;

namespace {

void RecordMode(void* data, int mode) {
    static_cast<std::vector<int>*>(data)->push_back(mode);
}

struct CameraPose {
    SbVec3f position;
    SbRotation orientation;
    float height;

    explicit CameraPose(SoCamera* c)
        : position(c->position.getValue()),
          orientation(c->orientation.getValue()),
          height(c->isOfType(SoOrthographicCamera::getClassTypeId())
                     ? static_cast<SoOrthographicCamera*>(c)->height.getValue()
                     : c->focalDistance.getValue()) {}
};

enum class Change { Rotated, Panned, Zoomed, None };

Change Compare(const CameraPose& a, const CameraPose& b) {
    if (!a.orientation.equals(b.orientation, 1e-5f)) return Change::Rotated;
    if (std::abs(a.height - b.height) > 1e-5f) return Change::Zoomed;
    if ((a.position - b.position).length() > 1e-5f) return Change::Panned;
    return Change::None;
}

std::string Name(Change c) {
    switch (c) {
        case Change::Rotated:
            return "rotated";
        case Change::Panned:
            return "panned";
        case Change::Zoomed:
            return "zoomed";
        case Change::None:
            break;
    }
    return "unchanged";
}

// Where a scene point is drawn, in normalised viewport coordinates.
SbVec2f OnScreen(View3DInventorViewer* v, const SbVec3f& p) {
    SbVec3f s;
    v->getCamera()->getViewVolume(v->getViewportRegion().getViewportAspectRatio()).projectToScreen(p, s);
    return SbVec2f(s[0], s[1]);
}

}  // namespace

// Each mouse style maps the middle button, its modifiers and chords to one navigation, which
// is reported as waiting (1) on the press, its mode when the mouse moves, and 0 at the end.
TEST(ViewerNavigation, MouseStylesMapButtonsToNavigation) {
    const Qt::MouseButton M = Qt::MiddleButton, L = Qt::LeftButton, R = Qt::RightButton, N = Qt::NoButton;
    struct Case {
        const char* name;
        int style;
        Qt::KeyboardModifiers mods;
        Qt::MouseButton chord;  // held with the middle button through the drag
        bool clickChord;        // the chord is clicked (pressed and released) before the drag
        Change change;
        int mode;
    } cases[] = {
        {"Pro/E middle", View3DInventorViewer::STYLE_PROE, Qt::NoModifier, N, false, Change::Rotated, 2},
        {"Pro/E shift+middle", View3DInventorViewer::STYLE_PROE, Qt::ShiftModifier, N, false, Change::Panned,
         4},
        {"Pro/E ctrl+middle", View3DInventorViewer::STYLE_PROE, Qt::ControlModifier, N, false, Change::Zoomed,
         3},
        {"UG middle", View3DInventorViewer::STYLE_UG, Qt::NoModifier, N, false, Change::Rotated, 2},
        {"UG middle+right", View3DInventorViewer::STYLE_UG, Qt::NoModifier, R, false, Change::Panned, 4},
        {"UG middle+left", View3DInventorViewer::STYLE_UG, Qt::NoModifier, L, false, Change::Zoomed, 3},
        {"UG shift+middle", View3DInventorViewer::STYLE_UG, Qt::ShiftModifier, N, false, Change::Panned, 4},
        {"CATIA middle", View3DInventorViewer::STYLE_CATIA, Qt::NoModifier, N, false, Change::Panned, 4},
        {"CATIA middle+left", View3DInventorViewer::STYLE_CATIA, Qt::NoModifier, L, false, Change::Rotated,
         2},
        {"CATIA middle+right", View3DInventorViewer::STYLE_CATIA, Qt::NoModifier, R, false, Change::Rotated,
         2},
        {"CATIA middle, left click", View3DInventorViewer::STYLE_CATIA, Qt::NoModifier, L, true,
         Change::Zoomed, 3},
        {"CATIA ctrl+middle", View3DInventorViewer::STYLE_CATIA, Qt::ControlModifier, N, false,
         Change::Zoomed, 3},
    };
    ViewerWindow w;
    View3DInventorViewer* v = w.viewer();
    std::vector<int> modes;
    v->addModeChangedEventCB(&RecordMode, &modes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        v->setOperationStyle(c.style);
        v->viewAll();
        modes.clear();
        const CameraPose before(v->getCamera());
        w.Press(M, 320, 240, c.mods);
        if (c.chord != N) w.Press(c.chord, 320, 240, c.mods);
        if (c.clickChord) w.Release(c.chord, 320, 240, c.mods);
        for (int i = 1; i <= 4; ++i) w.Move(320 + 15 * i, 240 - 10 * i, c.mods);
        w.Release(M, 380, 200, c.mods);
        if (c.chord != N && !c.clickChord) w.Release(c.chord, 380, 200, c.mods);
        EXPECT_EQ(Name(Compare(before, CameraPose(v->getCamera()))), Name(c.change));
        EXPECT_EQ(modes, (std::vector<int>{1, c.mode, 0}));
        EXPECT_EQ(v->getInteractionMode(), 0);
    }
    v->removeModeChangedEventCB(&RecordMode, &modes);
}

// A toolbar operation type turns left drags into that navigation in every style; type 0
// leaves the left button to the scene.
TEST(ViewerNavigation, ObjectOperationTypesTakeTheLeftButton) {
    const struct {
        int type;
        Change change;
        std::vector<int> modes;
    } cases[] = {
        {View3DInventorViewer::OBJ_OPER_NONE, Change::None, {}},
        {View3DInventorViewer::OBJ_OPER_ROTATE, Change::Rotated, {1, 2, 0}},
        {View3DInventorViewer::OBJ_OPER_ZOOM, Change::Zoomed, {1, 3, 0}},
        {View3DInventorViewer::OBJ_OPER_PAN, Change::Panned, {1, 4, 0}},
    };
    ViewerWindow w;
    View3DInventorViewer* v = w.viewer();
    std::vector<int> modes;
    v->addModeChangedEventCB(&RecordMode, &modes);
    for (int style : {0, 1, 2}) {
        v->setOperationStyle(style);
        for (const auto& c : cases) {
            SCOPED_TRACE("style " + std::to_string(style) + ", type " + std::to_string(c.type));
            v->setObjOperType(c.type);
            EXPECT_EQ(v->getObjOperType(), c.type);
            v->viewAll();
            modes.clear();
            const CameraPose before(v->getCamera());
            w.Drag(Qt::LeftButton, 300, 260, 360, 200);
            EXPECT_EQ(Name(Compare(before, CameraPose(v->getCamera()))), Name(c.change));
            EXPECT_EQ(modes, c.modes);
        }
    }
    v->setObjOperType(7);
    EXPECT_EQ(v->getObjOperType(), 0);
}

// The left-button status follows the button, also while the scene has the event.
TEST(ViewerNavigation, LeftButtonStatusAndSceneFirst) {
    SoSeparator* scene = MakeCubeScene();
    auto* events = new SoEventCallback;
    struct Seen {
        View3DInventorViewer* viewer = nullptr;
        int presses = 0, leftStatusAtPress = -1, leftStatusAtRelease = -1;
        bool swallowMiddle = false;
    } seen;
    events->addEventCallback(
        SoMouseButtonEvent::getClassTypeId(),
        [](void* data, SoEventCallback* node) {
            auto* s = static_cast<Seen*>(data);
            const auto* e = static_cast<const SoMouseButtonEvent*>(node->getEvent());
            if (e->getButton() == SoMouseButtonEvent::BUTTON1) {
                if (e->getState() == SoButtonEvent::DOWN) {
                    ++s->presses;
                    s->leftStatusAtPress = s->viewer->getLeftButtonStatus();
                } else {
                    s->leftStatusAtRelease = s->viewer->getLeftButtonStatus();
                }
            }
            // The Qt binding reports the middle button as BUTTON3.
            if (e->getButton() == SoMouseButtonEvent::BUTTON3 && s->swallowMiddle) node->setHandled();
        },
        &seen);
    scene->insertChild(events, 0);
    ViewerWindow w(640, 480, scene);
    View3DInventorViewer* v = w.viewer();
    seen.viewer = v;

    EXPECT_EQ(v->getLeftButtonStatus(), 0);
    w.Press(Qt::LeftButton, 320, 240);
    EXPECT_NE(v->getLeftButtonStatus(), 0);
    w.Release(Qt::LeftButton, 320, 240);
    EXPECT_EQ(v->getLeftButtonStatus(), 0);
    EXPECT_EQ(seen.presses, 1);
    EXPECT_NE(seen.leftStatusAtPress, 0);
    EXPECT_EQ(seen.leftStatusAtRelease, 0);

    // A scene callback that handles the middle press keeps the viewer from navigating.
    seen.swallowMiddle = true;
    const CameraPose before(v->getCamera());
    w.Drag(Qt::MiddleButton, 320, 240, 400, 200);
    EXPECT_EQ(Name(Compare(before, CameraPose(v->getCamera()))), Name(Change::None));
    seen.swallowMiddle = false;
    w.Drag(Qt::MiddleButton, 320, 240, 400, 200);
    EXPECT_EQ(Name(Compare(before, CameraPose(v->getCamera()))), Name(Change::Rotated));
}

// The raw window-event callback sees events before the viewer: returning TRUE swallows
// them; once removed, the viewer navigates again. Out of viewing mode nothing navigates.
TEST(ViewerNavigation, RawEventCallbackAndViewingMode) {
    ViewerWindow w;
    View3DInventorViewer* v = w.viewer();
    int seen = 0;
    v->setEventCallback(
        [](void* data, QEvent*) -> SbBool {
            ++*static_cast<int*>(data);
            return TRUE;
        },
        &seen);
    const CameraPose before(v->getCamera());
    w.Drag(Qt::MiddleButton, 300, 260, 380, 200);
    EXPECT_GT(seen, 0);
    EXPECT_EQ(Name(Compare(before, CameraPose(v->getCamera()))), "unchanged");
    v->removeEventCallback();
    seen = 0;
    v->setViewing(FALSE);
    w.Drag(Qt::MiddleButton, 300, 260, 380, 200);
    EXPECT_EQ(Name(Compare(before, CameraPose(v->getCamera()))), "unchanged");
    v->setViewing(TRUE);
    w.Drag(Qt::MiddleButton, 300, 260, 380, 200);
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(Name(Compare(before, CameraPose(v->getCamera()))), "rotated");
}

// The wheel zooms at the cursor: the scene point under it stays under it. Forward zooms in.
TEST(ViewerNavigation, WheelZoomsAtTheCursor) {
    for (bool perspective : {false, true}) {
        SCOPED_TRACE(perspective ? "perspective" : "orthographic");
        ViewerWindow w;
        View3DInventorViewer* v = w.viewer();
        if (perspective) v->setCameraType(SoPerspectiveCamera::getClassTypeId());
        v->viewAll();
        std::vector<int> modes;
        v->addModeChangedEventCB(&RecordMode, &modes);
        // The cursor on the pixel of the front face's upper left corner.
        const SbVec3f corner(-0.5f, 0.5f, 0.5f), opposite(0.5f, -0.5f, 0.5f);
        const SbVec2f c0 = OnScreen(v, corner), o0 = OnScreen(v, opposite);
        const SbVec2s size = v->getViewportRegion().getViewportSizePixels();
        const int x = int(c0[0] * size[0]), y = int((1 - c0[1]) * size[1]);
        const float pixel = 1.5f / size[1];
        const CameraPose before(v->getCamera());
        w.Wheel(x, y, 1);
        EXPECT_EQ(Name(Compare(before, CameraPose(v->getCamera()))), "zoomed");
        EXPECT_EQ(modes, (std::vector<int>{3, 0}));
        // A zoom about the view centre would move the corner by a tenth of its distance
        // from the centre, some 30 pixels; about the cursor it stays within a pixel.
        EXPECT_LT((OnScreen(v, corner) - c0).length(), pixel);
        EXPECT_GT((OnScreen(v, opposite) - c0).length(), (o0 - c0).length() * 1.05f) << "zoomed in";
        w.Wheel(x, y, -1);
        EXPECT_LT((OnScreen(v, opposite) - o0).length(), pixel) << "a step back undoes the step";
        v->removeModeChangedEventCB(&RecordMode, &modes);
    }
}

// Rotation turns about the custom centre while it is enabled, else about the focal point:
// that point stays where it is drawn while the rest of the scene turns.
TEST(ViewerNavigation, RotationTurnsAboutTheRotationCentre) {
    const struct {
        const char* name;
        bool custom;
        SbVec3f center;
    } cases[] = {
        {"custom corner", true, SbVec3f(0.5f, 0.5f, 0.5f)},
        {"custom off the cube", true, SbVec3f(-2, 1, 0)},
        {"focal point", false, SbVec3f(0.5f, 0.5f, 0.5f)},
    };
    ViewerWindow w;
    View3DInventorViewer* v = w.viewer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        v->viewAll();
        v->setCustomRotCenter(c.center);
        v->enableCustomRotCenter(c.custom);
        EXPECT_EQ(v->isCustomRotCenterEnabled(), c.custom ? TRUE : FALSE);
        const SbVec3f pivot = v->getRotationCenter();
        if (c.custom) {
            EXPECT_EQ(pivot, c.center);
        }
        const SbVec3f other = c.custom ? SbVec3f(0, 0, 0) : c.center;
        const SbVec2f pivot0 = OnScreen(v, pivot), other0 = OnScreen(v, other);
        w.Drag(Qt::MiddleButton, 300, 260, 380, 200);
        const SbVec2f pivot1 = OnScreen(v, pivot), other1 = OnScreen(v, other);
        EXPECT_LT((pivot1 - pivot0).length(), 1e-4f);
        EXPECT_GT((other1 - other0).length(), 1e-2f);
    }
    v->enableCustomRotCenter(FALSE);
}

// The scene turns the way the mouse moves: its near side follows the drag.
TEST(ViewerNavigation, RotationFollowsTheMouse) {
    const struct {
        const char* name;
        int dx, dy;          // client pixels, y down
        float wantX, wantY;  // sign of the front face centre's move on screen, y up
    } cases[] = {
        {"right", 40, 0, 1, 0}, {"left", -40, 0, -1, 0}, {"up", 0, -40, 0, 1}, {"down", 0, 40, 0, -1}};
    ViewerWindow w;
    View3DInventorViewer* v = w.viewer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        v->getCamera()->orientation = SbRotation::identity();
        v->viewAll();
        const SbVec2f before = OnScreen(v, SbVec3f(0, 0, 0.5f));
        w.Drag(Qt::MiddleButton, 320, 240, 320 + c.dx, 240 + c.dy);
        const SbVec2f move = OnScreen(v, SbVec3f(0, 0, 0.5f)) - before;
        EXPECT_GT(move[0] * c.wantX + move[1] * c.wantY, 0.01f);
        EXPECT_LT(std::abs(c.wantX == 0 ? move[0] : move[1]), 1e-3f) << "no sideways turn";
    }
}

// With animation on, a rotation released while moving keeps spinning (mode 5) until
// stopAnimating or the next press; with animation off it stops at the release.
TEST(ViewerNavigation, SpinAnimation) {
    ViewerWindow w;
    View3DInventorViewer* v = w.viewer();
    std::vector<int> modes;
    v->addModeChangedEventCB(&RecordMode, &modes);

    v->setAnimationEnabled(FALSE);
    w.Drag(Qt::MiddleButton, 300, 260, 380, 200);
    EXPECT_FALSE(v->isAnimating());
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 0}));

    v->setAnimationEnabled(TRUE);
    EXPECT_TRUE(v->isAnimationEnabled());
    modes.clear();
    w.Drag(Qt::MiddleButton, 300, 260, 380, 200);
    EXPECT_TRUE(v->isAnimating());
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 5}));
    const SbRotation turned = v->getCamera()->orientation.getValue();
    koltatest::WaitUntil(
        [v, turned] { return !v->getCamera()->orientation.getValue().equals(turned, 1e-5f); });
    EXPECT_FALSE(v->getCamera()->orientation.getValue().equals(turned, 1e-5f)) << "the camera keeps turning";
    v->stopAnimating();
    EXPECT_FALSE(v->isAnimating());
    EXPECT_EQ(modes.back(), 0);
    const SbRotation stopped = v->getCamera()->orientation.getValue();
    koltatest::ProcessPendingEvents();
    EXPECT_TRUE(v->getCamera()->orientation.getValue().equals(stopped, 1e-6f));

    // A press ends the spin; switching animation off ends it too.
    w.Drag(Qt::MiddleButton, 300, 260, 380, 200);
    ASSERT_TRUE(v->isAnimating());
    w.Press(Qt::LeftButton, 10, 10);
    w.Release(Qt::LeftButton, 10, 10);
    EXPECT_FALSE(v->isAnimating());
    w.Drag(Qt::MiddleButton, 300, 260, 380, 200);
    ASSERT_TRUE(v->isAnimating());
    v->setAnimationEnabled(FALSE);
    EXPECT_FALSE(v->isAnimating());
    EXPECT_EQ(v->getInteractionMode(), 0);

    // A drag that stands still before the release does not spin.
    v->setAnimationEnabled(TRUE);
    w.Press(Qt::MiddleButton, 300, 260);
    w.Move(340, 240);
    // Standing still: the release comes later than the viewer's spin window (0.1 s) after the move.
    QElapsedTimer still;
    still.start();
    koltatest::WaitUntil([&still] { return still.elapsed() > 250; });
    w.Release(Qt::MiddleButton, 340, 240);
    EXPECT_FALSE(v->isAnimating());
    v->removeModeChangedEventCB(&RecordMode, &modes);
}

// Callbacks run in the order added, a pair is kept once, and a callback may remove itself
// or a later one while the viewer calls them: a removed one is not called any more.
namespace {
struct LogEntry {
    View3DInventorViewer* viewer;
    std::vector<std::string>* log;
    const char* name;
    LogEntry* remove;  // removed by this entry's call
};

void LogAndRemove(void* data, int mode) {
    auto* e = static_cast<LogEntry*>(data);
    e->log->push_back(e->name + std::to_string(mode));
    if (e->remove) e->viewer->removeModeChangedEventCB(&LogAndRemove, e->remove);
}
}  // namespace

TEST(ViewerNavigation, ModeChangedCallbacks) {
    ViewerWindow w;
    View3DInventorViewer* v = w.viewer();
    std::vector<std::string> log;
    LogEntry a{v, &log, "a", nullptr}, b{v, &log, "b", nullptr};
    v->addModeChangedEventCB(&LogAndRemove, &a);
    v->addModeChangedEventCB(&LogAndRemove, &b);
    v->addModeChangedEventCB(&LogAndRemove, &a);
    w.Drag(Qt::MiddleButton, 300, 260, 380, 200);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a2", "b2", "a0", "b0"}));
    v->removeModeChangedEventCB(&LogAndRemove, &a);
    v->removeModeChangedEventCB(&LogAndRemove, &b);

    log.clear();
    LogEntry self{v, &log, "s", nullptr}, killer{v, &log, "k", nullptr}, victim{v, &log, "v", nullptr};
    self.remove = &self;
    killer.remove = &victim;
    v->addModeChangedEventCB(&LogAndRemove, &self);
    v->addModeChangedEventCB(&LogAndRemove, &killer);
    v->addModeChangedEventCB(&LogAndRemove, &victim);
    w.Drag(Qt::MiddleButton, 300, 260, 380, 200);
    EXPECT_EQ(log, (std::vector<std::string>{"s1", "k1", "k2", "k0"}));
    v->removeModeChangedEventCB(&LogAndRemove, &killer);
    log.clear();
    w.Drag(Qt::MiddleButton, 300, 260, 380, 200);
    EXPECT_TRUE(log.empty());
}
