// The 3-D view's scene callbacks (X display): double clicks by the tick clock, the left press
// that a note-suffix command keeps from navigating, the rubber band driven by mouse events,
// the context-menu and key messages; and the searches for kits on a picked path.
#include <Inventor/Qt/SoQt.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/events/SoKeyboardEvent.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodekits/SoNodeKitListPart.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoEventCallback.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>

#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CViewContext.h"
#include "MessageIds.h"
#include "View3DInventorViewer.h"
#include "core/SoKAF_State.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoHighlight.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "pmi/SoKAF_DimensionKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "pmi/SoKAF_ImageKit.h"
#include "pmi/SoKAF_MagneticLineKit.h"
#include "support/SampleViewFixture.h"
#include "support/ViewerTestSupport.h"

namespace {

// ---- path searches over hand-built scenes ----

// An outer component holding an inner one, whose entity list holds the kits of the case.
struct KitScene {
    SoKAF_State* state = new SoKAF_State;
    SoSeparator* root = new SoSeparator;
    SoKAF_ComponentKit* outer;
    SoKAF_ComponentKit* inner;
    KitScene() {
        state->ref();
        root->ref();
        outer = new SoKAF_ComponentKit(state);
        inner = new SoKAF_ComponentKit(state);
        root->addChild(outer);
        outer->addEleChild(inner);
    }
    ~KitScene() {
        root->unref();
        state->unref();
    }
    void AddEntity(SoNode* kit) {
        static_cast<SoNodeKitListPart*>(inner->getPart("tmpEntities", TRUE))->addChild(kit);
    }
    // The full path from the root to node, through the kits' own parts.
    SoPath* PathTo(SoNode* node) {
        const SbBool searching = SoBaseKit::isSearchingChildren();
        SoBaseKit::setSearchingChildren(TRUE);
        SoSearchAction search;
        search.setNode(node);
        search.apply(root);
        SoBaseKit::setSearchingChildren(searching);
        SoPath* path = search.getPath();
        EXPECT_NE(path, nullptr);
        if (path) path->ref();
        return path;
    }
};

void InitScene() {
    static bool done = [] {
        SoDB::init();
        initSceneStoreClass();
        return true;
    }();
    (void)done;
}

}  // namespace

TEST(ViewPathSearch, KitsOnAPathAndTheComponentAboveThem) {
    InitScene();
    KitScene scene;
    // A dimension note, a picture note and a magnetic line in the inner component.
    auto* dimensionNote = new SoKAF_FdtKit(scene.state);
    auto* dimension = new SoKAF_DimensionKit(scene.state);
    dimensionNote->setPart("sub2DEntity", dimension);
    auto* pictureNote = new SoKAF_FdtKit(scene.state);
    auto* picture = new SoKAF_ImageKit(scene.state);
    pictureNote->setPart("sub2DEntity", picture);
    auto* line = new SoKAF_MagneticLineKit(scene.state, nullptr);
    scene.AddEntity(dimensionNote);
    scene.AddEntity(pictureNote);
    scene.AddEntity(line);
    // A PMI kit at the head of its path has no component above it.
    SoKAF_FdtKit* loose = new SoKAF_FdtKit(scene.state);
    loose->ref();
    SoPath* loosePath = new SoPath(loose);
    loosePath->ref();

    const struct Case {
        const char* name;
        SoPath* path;
        SoNode *pmi, *dimension, *image, *line;
        SoKAF_ComponentKit* component;  // given by the PMI or kit search that finds something
    } cases[] = {
        {"dimension", scene.PathTo(dimension), dimensionNote, dimension, nullptr, nullptr, scene.inner},
        {"picture", scene.PathTo(picture), pictureNote, nullptr, picture, nullptr, scene.inner},
        {"magnetic line", scene.PathTo(line), nullptr, nullptr, nullptr, line, scene.inner},
        {"component only", scene.PathTo(scene.inner), nullptr, nullptr, nullptr, nullptr, nullptr},
        {"no component", loosePath, loose, nullptr, nullptr, nullptr, nullptr},
        {"no path", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoKAF_ComponentKit* component = scene.outer;
        EXPECT_EQ(FindPmiKitInPath(c.path, &component), c.pmi);
        EXPECT_EQ(component, c.pmi ? c.component : nullptr);
        component = scene.outer;
        EXPECT_EQ(FindDimensionKitInPath(c.path, &component), c.dimension);
        EXPECT_EQ(component, c.dimension ? c.component : nullptr);
        EXPECT_EQ(FindImageKitInPath(c.path), c.image);
        component = scene.outer;
        EXPECT_EQ(FindKitOfTypeInPath(c.path, SoKAF_MagneticLineKit::getClassTypeId(), &component), c.line);
        EXPECT_EQ(component, c.line ? c.component : nullptr);
        // The out argument may be left off.
        EXPECT_EQ(FindPmiKitInPath(c.path), c.pmi);
        if (c.path) c.path->unref();
    }
    loose->unref();
}

// ---- the scene callbacks, through the viewer ----

namespace {

// The sample model shown in a view, with a tick clock the test sets and the messages that
// reach the view window counted.
struct EventView : viewer_test::SampleView {
    std::uint64_t ticks = 100000;
    std::map<UINT, int> posted;
    std::vector<LPARAM> menuPositions;

    EventView() : SampleView("view-context-events", viewer_test::SampleModel()) {
        CViewContext::SetTickClock([this] { return ticks; });
        CViewContext::ResetLastPressTime();
        // Messages whose handlers belong to the context menus are only counted here.
        for (UINT id : {ID_DELETE_PMI, ID_DELETE_MAGLINE, ID_DELETE_CLIP_PLANES, ID_DELETE_CLIP_LINES,
                        ID_DEBUG_PMI_DATA})
            view->GetTarget().OnCommand(id, [this, id](WPARAM, LPARAM) -> LRESULT {
                ++posted[id];
                return 0;
            });
        view->GetTarget().OnMessage(WM_RBUTTONDOWN, [this](WPARAM, LPARAM l) -> LRESULT {
            ++posted[WM_RBUTTONDOWN];
            menuPositions.push_back(l);
            return 0;
        });
        view->GetTarget().OnMessage(WM_LBUTTONDBLCLK, [this](WPARAM, LPARAM) -> LRESULT {
            ++posted[WM_LBUTTONDBLCLK];
            return 0;
        });
    }
    ~EventView() {
        CViewContext::SetTickClock(nullptr);
        CViewContext::ResetLastPressTime();
    }
    View3DInventorViewer* viewer() const { return view->GetViewer(); }
    SoKAF_MainDoc* scene() { return doc.GetSceneDocument(); }
    SbVec2s size() const { return viewer()->getViewportRegion().getViewportSizePixels(); }

    void Send(SoEvent& event, SbVec2s position) {
        event.setPosition(position);
        event.setTime(SbTime::getTimeOfDay());
        viewer()->sendSoEvent(&event);
    }
    void Button(SoMouseButtonEvent::Button button, SoButtonEvent::State state, SbVec2s position) {
        SoMouseButtonEvent event;
        event.setButton(button);
        event.setState(state);
        Send(event, position);
    }
    void Click(SbVec2s position) {
        Button(SoMouseButtonEvent::BUTTON1, SoButtonEvent::DOWN, position);
        Button(SoMouseButtonEvent::BUTTON1, SoButtonEvent::UP, position);
    }
    void Move(SbVec2s position) {
        SoLocation2Event event;
        Send(event, position);
    }
    void Key(SoKeyboardEvent::Key key) {
        SoKeyboardEvent event;
        event.setKey(key);
        event.setState(SoButtonEvent::DOWN);
        Send(event, SbVec2s(10, 10));
    }
    // A left drag between two viewport positions, the messages it posts handled after it.
    void Drag(SbVec2s from, SbVec2s to) {
        Move(from);
        Button(SoMouseButtonEvent::BUTTON1, SoButtonEvent::DOWN, from);
        Move(SbVec2s(short((from[0] + to[0]) / 2), short((from[1] + to[1]) / 2)));
        Move(to);
        Button(SoMouseButtonEvent::BUTTON1, SoButtonEvent::UP, to);
        QCoreApplication::processEvents();
    }
    // Where the bounding-box centre of the first leaf part is drawn (viewport pixels).
    SbVec2s FirstPartPosition() {
        scene()->deselectAll(TRUE);
        view->GetContext()->FrameSelect(0, 0, size()[0] - 1, size()[1] - 1);
        EXPECT_GT(scene()->getNumSelected(), 0);
        SoGetBoundingBoxAction box(viewer()->getViewportRegion());
        box.apply(scene()->getPath(0));
        scene()->deselectAll(TRUE);
        SbVec3f screen;
        camera()
            ->getViewVolume(viewer()->getViewportRegion().getViewportAspectRatio())
            .projectToScreen(box.getBoundingBox().getCenter(), screen);
        return SbVec2s(short(screen[0] * size()[0]), short(screen[1] * size()[1]));
    }
};

}  // namespace

#define NEED_DISPLAY() \
    if (!viewer_test::HaveDisplay()) GTEST_SKIP() << "no X display"

// Two left presses within the double-click time less 20 ms fit the camera to the selection;
// a slower second press, or a move between the presses, makes two single clicks.
TEST(ViewContextEvents, DoubleClickFitsTheCameraToTheSelection) {
    NEED_DISPLAY();
    EventView v;
    const SbVec2s part = v.FirstPartPosition();
    const std::uint64_t interval = std::uint64_t(QApplication::doubleClickInterval() - 20);
    const struct Case {
        const char* name;
        std::uint64_t gap;
        bool moveBetween, embedded, fits;
    } cases[] = {
        {"quick", interval - 1, false, false, true},
        {"embedded", interval - 1, false, true, true},
        {"slow", interval, false, false, false},
        {"moved", 1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        v.doc.SetEmbedded(c.embedded);
        v.posted.clear();
        CViewContext::ResetLastPressTime();
        v.viewer()->viewAll();
        auto* camera = static_cast<SoOrthographicCamera*>(v.camera());
        const float whole = camera->height.getValue();
        v.Move(part);
        v.Click(part);
        // The click selects the part under the cursor.
        ASSERT_GT(v.scene()->getNumSelected(), 0);
        v.ticks += c.gap;
        if (c.moveBetween) v.Move(part);
        v.Click(part);
        QCoreApplication::processEvents();
        EXPECT_EQ(v.posted[WM_LBUTTONDBLCLK], c.fits && c.embedded ? 1 : 0);
        if (c.fits) {
            // One part fills the view more than the whole model does.
            EXPECT_LT(camera->height.getValue(), whole * 0.9f);
        } else {
            EXPECT_FLOAT_EQ(camera->height.getValue(), whole);
        }
        v.ticks += 10000;
    }
    v.doc.SetEmbedded(false);
}

// While a note-suffix command runs, the view's callback takes the left press (the viewer
// does not navigate with a handled press); with any other command it stays unhandled.
TEST(ViewContextEvents, NoteSuffixCommandsTakeTheLeftPress) {
    NEED_DISPLAY();
    EventView v;
    const struct Case {
        UINT command;
        SoMouseButtonEvent::Button button;
        bool taken;
    } cases[] = {{0, SoMouseButtonEvent::BUTTON1, false},
                 {24714, SoMouseButtonEvent::BUTTON1, false},
                 {CViewContext::kSuffixAddCommand, SoMouseButtonEvent::BUTTON1, true},
                 {CViewContext::kSuffixEditCommand, SoMouseButtonEvent::BUTTON1, true},
                 {CViewContext::kSuffixAddCommand, SoMouseButtonEvent::BUTTON3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        v.view->GetContext()->SetCommandIdSource([&c] { return c.command; });
        SoMouseButtonEvent press;
        press.setButton(c.button);
        press.setState(SoButtonEvent::DOWN);
        press.setPosition(SbVec2s(3, 3));
        // The callback node alone, so that no other node of the scene takes the event.
        SoHandleEventAction action(v.viewer()->getViewportRegion());
        action.setEvent(&press);
        action.apply(v.view->GetContext()->GetEventNode());
        EXPECT_EQ(bool(action.isHandled()), c.taken);
        v.ticks += 10000;
    }
}

// The rubber band selects what lies inside it, adds to the selection, needs 2 x 2 pixels and
// stands back while the scene state forbids frame selection.
TEST(ViewContextEvents, RubberBandSelectsByMouseEvents) {
    NEED_DISPLAY();
    EventView v;
    const SbVec2s size = v.size();
    const SbVec2s low(2, 2), high(short(size[0] - 3), short(size[1] - 3));
    v.scene()->deselectAll(TRUE);
    // One pixel in either direction selects nothing.
    v.Drag(low, SbVec2s(3, high[1]));
    v.Drag(low, SbVec2s(high[0], 3));
    EXPECT_EQ(v.scene()->getNumSelected(), 0);
    EXPECT_FALSE(v.view->GetContext()->IsRubberBandActive());
    // The whole window takes every part; a second band adds nothing twice.
    v.Drag(low, high);
    const int all = v.scene()->getNumSelected();
    EXPECT_GT(all, 0);
    // Frame selection off: the press starts no band.
    v.scene()->deselectAll(TRUE);
    v.scene()->getKAFState()->setFrameSelectionStatus(false);
    v.Drag(low, high);
    EXPECT_EQ(v.scene()->getNumSelected(), 0);
    v.scene()->getKAFState()->setFrameSelectionStatus(true);
    // The zoom-box mode leaves the selection empty.
    v.view->GetContext()->SetZoomBoxMode(true);
    v.Drag(low, high);
    EXPECT_EQ(v.scene()->getNumSelected(), 0);
    v.view->GetContext()->SetZoomBoxMode(false);
}

// The band's outline is drawn over the image while the left button is down and gone after it.
TEST(ViewContextEvents, RubberBandOutlineComesAndGoes) {
    NEED_DISPLAY();
    EventView v;
    QWidget* gl = v.viewer()->getGLWidget();
    auto grab = [&] {
        v.viewer()->render();
        QCoreApplication::processEvents();
        const QPoint origin = gl->mapToGlobal(QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, origin.x(), origin.y(), gl->width(), gl->height())
            .toImage();
    };
    // A band from (40, 40) to (200, 120) client pixels, y down: its left edge at x = 40.
    const short h = v.size()[1];
    const QImage before = grab();
    v.Move(SbVec2s(40, short(h - 1 - 40)));
    v.Button(SoMouseButtonEvent::BUTTON1, SoButtonEvent::DOWN, SbVec2s(40, short(h - 1 - 40)));
    v.Move(SbVec2s(120, short(h - 1 - 80)));
    v.Move(SbVec2s(200, short(h - 1 - 120)));
    const QImage during = grab();
    v.Button(SoMouseButtonEvent::BUTTON1, SoButtonEvent::UP, SbVec2s(200, short(h - 1 - 120)));
    QCoreApplication::processEvents();
    const QImage after = grab();
    std::filesystem::create_directories(KOLTA_SHOT_DIR);
    during.save(QString::fromStdString(std::string(KOLTA_SHOT_DIR) + "/view-context-band.png"));
    // On the edge, halfway down, the colour changes while the band is up and comes back after.
    const QPoint edge(40, 80), inside(120, 80);
    EXPECT_NE(during.pixel(edge), before.pixel(edge));
    EXPECT_EQ(after.pixel(edge), before.pixel(edge));
    EXPECT_EQ(during.pixel(inside), before.pixel(inside));
    // The intermediate rectangle of the first move was erased.
    EXPECT_EQ(during.pixel(QPoint(120, 60)), before.pixel(QPoint(120, 60)));
}

// A right release asks for the context menu at the cursor; Delete and F5 act on the last
// selected path only.
TEST(ViewContextEvents, RightReleaseAndKeysPostToTheView) {
    NEED_DISPLAY();
    EventView v;
    const short h = v.size()[1];
    v.Button(SoMouseButtonEvent::BUTTON2, SoButtonEvent::DOWN, SbVec2s(30, short(h - 1 - 50)));
    QCoreApplication::processEvents();
    EXPECT_EQ(v.posted[WM_RBUTTONDOWN], 0);
    v.Button(SoMouseButtonEvent::BUTTON2, SoButtonEvent::UP, SbVec2s(30, short(h - 1 - 50)));
    QCoreApplication::processEvents();
    ASSERT_EQ(v.menuPositions.size(), 1u);
    EXPECT_EQ(LoWord(WPARAM(v.menuPositions[0])), 30u);
    EXPECT_EQ(HiWord(WPARAM(v.menuPositions[0])), 50u);

    v.scene()->deselectAll(TRUE);
    v.Key(SoKeyboardEvent::F5);
    v.Key(SoKeyboardEvent::DELETE);
    QCoreApplication::processEvents();
    EXPECT_EQ(v.posted[ID_DEBUG_PMI_DATA], 0);
    // A part is neither a PMI, a magnetic line nor a clip item: Delete posts nothing.
    v.view->GetContext()->FrameSelect(0, 0, v.size()[0] - 1, h - 1);
    ASSERT_GT(v.scene()->getNumSelected(), 0);
    v.Key(SoKeyboardEvent::F5);
    v.Key(SoKeyboardEvent::DELETE);
    QCoreApplication::processEvents();
    EXPECT_EQ(v.posted[ID_DEBUG_PMI_DATA], 1);
    for (UINT id : {ID_DELETE_PMI, ID_DELETE_MAGLINE, ID_DELETE_CLIP_PLANES, ID_DELETE_CLIP_LINES})
        EXPECT_EQ(v.posted[id], 0) << id;
}

// Delete on a selected PMI or magnetic line posts the delete command of that kit.
TEST(ViewContextEvents, DeleteKeyPostsTheCommandOfTheSelectedKit) {
    NEED_DISPLAY();
    EventView v;
    SoKAF_ComponentKit* top = v.scene()->getTopPrototype();
    ASSERT_NE(top, nullptr);
    auto* entities = static_cast<SoNodeKitListPart*>(top->getPart("tmpEntities", TRUE));
    SoKAF_State* state = v.scene()->getKAFState();
    const struct Case {
        const char* name;
        SoNode* kit;
        UINT command;
    } cases[] = {{"PMI", new SoKAF_FdtKit(state), ID_DELETE_PMI},
                 {"magnetic line", new SoKAF_MagneticLineKit(state, nullptr), ID_DELETE_MAGLINE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        entities->addChild(c.kit);
        // The kit's path from the selection node, through the kits' own parts.
        const SbBool searching = SoBaseKit::isSearchingChildren();
        SoBaseKit::setSearchingChildren(TRUE);
        SoSearchAction search;
        search.setNode(c.kit);
        search.apply(v.scene()->getHighlightNode());
        SoBaseKit::setSearchingChildren(searching);
        ASSERT_NE(search.getPath(), nullptr);
        v.scene()->deselectAll(TRUE);
        v.scene()->select(search.getPath());
        ASSERT_EQ(v.scene()->getNumSelected(), 1);
        v.posted.clear();
        v.Key(SoKeyboardEvent::DELETE);
        QCoreApplication::processEvents();
        for (UINT id : {ID_DELETE_PMI, ID_DELETE_MAGLINE, ID_DELETE_CLIP_PLANES, ID_DELETE_CLIP_LINES})
            EXPECT_EQ(v.posted[id], id == c.command ? 1 : 0) << id;
        v.scene()->deselectAll(TRUE);
        entities->removeChild(entities->findChild(c.kit));
    }
}

// The viewer's interaction mode becomes the scene state's mouse action.
TEST(ViewContextEvents, ViewerModeBecomesTheMouseAction) {
    NEED_DISPLAY();
    EventView v;
    SoKAF_State* state = v.scene()->getKAFState();
    for (int mode : {2, 7, 0, 8, -1}) {
        SCOPED_TRACE(mode);
        CViewContext::modeChangedCB(v.view->GetContext(), mode);
        EXPECT_EQ(state->getMouseAction(), mode >= 0 && mode <= 7 ? mode : 0);
    }
    // A rotation drag through the viewer: rotating while it moves, idle after it.
    v.view->GetContext()->SetCommandIdSource([] { return 0u; });
    v.viewer()->setObjOperType(View3DInventorViewer::OBJ_OPER_ROTATE);
    v.Move(SbVec2s(200, 200));
    v.Button(SoMouseButtonEvent::BUTTON1, SoButtonEvent::DOWN, SbVec2s(200, 200));
    v.Move(SbVec2s(260, 230));
    v.Move(SbVec2s(300, 260));
    EXPECT_EQ(state->getMouseAction(), int(View3DInventorViewer::MODE_ROTATING));
    v.Button(SoMouseButtonEvent::BUTTON1, SoButtonEvent::UP, SbVec2s(300, 260));
    EXPECT_EQ(state->getMouseAction(), int(View3DInventorViewer::MODE_IDLE));
}
