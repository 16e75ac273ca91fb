// Dragging the clip-plane quad with synthetic mouse events and an injected clock: sliding along
// the normal, turning about a grabbed edge, the write into the model view (through a save and a
// reload), the finish callbacks, and the state flags a drag switches off and restores.

#include <Inventor/SbViewVolume.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodekits/SoSubKit.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "KoltaTestBytes.h"
#include "Mox_PlaneSurface.h"
#include "Mox_View.h"
#include "SceneTestKits.h"
#include "coinext/SoFiltPinBoundingBoxAction.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeKit.h"
#include "support/EditNoticeCount.h"
#include "support/KafModelFixture.h"
#include "support/ModelDocFixtures.h"

// Gives a test's scene state its document root, as the document kit does for its own state.
class SoKAF_StateTestAccess {
public:
    static void setMainDoc(SoKAF_State* state, SoNode* doc) { state->setMainDoc(doc); }
};

// A document root with the top prototype part the drag measures the model by.
class SoTestDocRoot : public SoBaseKit {
    typedef SoBaseKit inherited;
    SO_KIT_HEADER(SoTestDocRoot);
    SO_KIT_CATALOG_ENTRY_HEADER(topProto);

public:
    static void initClass() { SO_KIT_INIT_CLASS(SoTestDocRoot, SoBaseKit, "BaseKit"); }
    SoTestDocRoot() {
        SO_KIT_CONSTRUCTOR(SoTestDocRoot);
        SO_KIT_ADD_CATALOG_ENTRY(topProto, SoSeparator, TRUE, this, "", TRUE);
        SO_KIT_INIT_INSTANCE();
    }

protected:
    ~SoTestDocRoot() override = default;
};

SO_KIT_SOURCE(SoTestDocRoot);

namespace {

constexpr short kSize = 400;
std::uint32_t g_now = 1000;
std::uint32_t TestClock() {
    return g_now;
}

void ExpectNear(const SbVec3f& got, const SbVec3f& want, float tolerance) {
    EXPECT_NEAR(got[0], want[0], tolerance);
    EXPECT_NEAR(got[1], want[1], tolerance);
    EXPECT_NEAR(got[2], want[2], tolerance);
}

// The plane a model surface stands for: normal and the point origin + distance * normal.
SbPlane ModelPlane(const Mox_PlaneSurface* surface) {
    const MOX_DIR32 n = surface->GetNormal();
    const MOX_PNT32 o = surface->GetOrigin();
    const SbVec3f normal(n.x, n.y, n.z);
    return SbPlane(normal, SbVec3f(o.x, o.y, o.z) + surface->GetDistance() * normal);
}

void ExpectSamePlane(const SbPlane& got, const SbPlane& want, float tolerance = 2e-3f) {
    ExpectNear(got.getNormal(), want.getNormal(), tolerance);
    EXPECT_NEAR(got.getDistanceFromOrigin(), want.getDistanceFromOrigin(), tolerance);
}

// Mouse events at viewport pixels, through the scene under root.
void SendTo(SoNode* root, SoEvent& event, SbVec2s pixel) {
    event.setPosition(pixel);
    SoHandleEventAction action{SbViewportRegion(kSize, kSize)};
    action.setEvent(&event);
    action.apply(root);
}
void ButtonOn(SoNode* root, SbVec2s pixel, SoButtonEvent::State state) {
    SoMouseButtonEvent event;
    event.setButton(SoMouseButtonEvent::BUTTON1);
    event.setState(state);
    SendTo(root, event, pixel);
}
void PressOn(SoNode* root, SbVec2s pixel) {
    ButtonOn(root, pixel, SoButtonEvent::DOWN);
}
void ReleaseOn(SoNode* root, SbVec2s pixel) {
    ButtonOn(root, pixel, SoButtonEvent::UP);
}
void MoveOn(SoNode* root, SbVec2s pixel) {
    SoLocation2Event event;
    SendTo(root, event, pixel);
}

// The camera of the drags: orthographic, from the front and above, towards the origin.
SoOrthographicCamera* DragCamera(float height) {
    auto* camera = new SoOrthographicCamera;
    camera->position = SbVec3f(0, -30, 40);
    camera->pointAt(SbVec3f(0, 0, 0));
    camera->height = height;
    camera->nearDistance = 1;
    camera->farDistance = 200;
    return camera;
}

SbVec2s PixelOf(SoCamera* camera, const SbVec3f& world) {
    SbVec3f s;
    camera->getViewVolume(1.0f).projectToScreen(world, s);
    return SbVec2s(short(std::lround(s[0] * kSize)), short(std::lround(s[1] * kSize)));
}

struct Geometry {
    SbVec3f cubeCentre;
    float cubeSize;
    MOX_PNT32 origin;
    MOX_DIR32 normal;
};

// A user clip plane of a saved model, shown by a display kit under a camera that looks down
// at the origin from the front and above; a saved-view display comes first in the scene, so
// it receives the press and edits the clip plane's kit.
class ClipPlaneDrag {
public:
    explicit ClipPlaneDrag(const Geometry& g, bool withDocRoot = true) {
        state = new SoKAF_State;
        state->ref();
        doc = new SoTestDocRoot;
        doc->ref();
        auto* top = static_cast<SoSeparator*>(doc->getPart("topProto", TRUE));
        auto* place = new SoTranslation;
        place->translation = g.cubeCentre;
        top->addChild(place);
        auto* cube = new SoCube;
        cube->width = cube->height = cube->depth = g.cubeSize;
        top->addChild(cube);
        if (withDocRoot) SoKAF_StateTestAccess::setMainDoc(state, doc);
        box = SbBox3f(g.cubeCentre - SbVec3f(1, 1, 1) * (g.cubeSize / 2),
                      g.cubeCentre + SbVec3f(1, 1, 1) * (g.cubeSize / 2));

        model = std::make_unique<Mox_DocumentManager>();
        proto = docfix::NewPrototype(*model, L"T", MoxProtoPart, true);
        model->SetDefaultTopProto(proto);
        view = new Mox_View(proto);
        view->RegisterID(0);
        view->SetName(L"Cut");
        view->SetUsageType(MoxViewUserClippingPlane);
        surface = new Mox_PlaneSurface;
        surface->SetOrigin(g.origin);
        surface->SetNormal(g.normal);
        surface->SetDistance(0.0f);
        view->AddClippingPlan(surface);
        proto->AddView(view);

        camera = DragCamera(60);
        savedView = new SoKAF_ModelDisplay(state, nullptr);
        savedView->viewTypeEm = SoKAF_ModelDisplay::VIEW_USAGE_KA_USER_VIEW;
        plane = new SoKAF_ModelDisplay(state, nullptr);
        plane->serializeFromMOX_View(view, false);
        plane->createClipPlaneFromMoxView(box);
        plane->addRecFinishCallback(CountFinish, this);
        // The display belongs to the model as well; the model box leaves it out.
        top->addChild(plane);
        root = new SoSeparator;
        root->ref();
        root->addChild(camera);
        root->addChild(savedView);
        root->addChild(plane);
    }
    ~ClipPlaneDrag() {
        root->unref();
        doc->unref();
        state->unref();
    }

    static void CountFinish(void* data, SoKAF_ModelDisplay* kit) {
        auto* self = static_cast<ClipPlaneDrag*>(data);
        EXPECT_EQ(kit, self->plane);
        ++self->finished;
    }

    std::vector<SbVec3f> Vertices() const {
        auto* face = static_cast<SoIndexedFaceSet*>(plane->getPart("indexedFaceSet", FALSE));
        auto* vp = static_cast<SoVertexProperty*>(face->vertexProperty.getValue());
        return std::vector<SbVec3f>(vp->vertex.getValues(0), vp->vertex.getValues(0) + vp->vertex.getNum());
    }
    SbVec3f Centroid() const {
        SbVec3f sum(0, 0, 0);
        for (const SbVec3f& v : Vertices()) sum += v;
        return sum / 4.0f;
    }
    SbVec2f Screen(const SbVec3f& world) const {
        SbVec3f s;
        camera->getViewVolume(1.0f).projectToScreen(world, s);
        return SbVec2f(s[0] * kSize, s[1] * kSize);
    }
    static SbVec2s Pixel(const SbVec2f& p) {
        return SbVec2s(short(std::lround(p[0])), short(std::lround(p[1])));
    }

    void Press(SbVec2s pixel) { PressOn(root, pixel); }
    void Release(SbVec2s pixel) { ReleaseOn(root, pixel); }
    void Move(SbVec2s pixel) { MoveOn(root, pixel); }
    // Press, wait past the drag delay, move, release.
    void Drag(SbVec2s from, SbVec2s to) {
        plane->setHighLight(true);
        Press(from);
        g_now += 150;
        Move(to);
        Release(to);
    }

    // Saves the model, reads it back and gives the first clip plane of its first view.
    SbPlane SavedAndReadPlane() {
        koltatest::TempFolder folder;
        const std::wstring file = folder.WFile("clip.kaf");
        EXPECT_EQ(model->SaveDocumentAs(file, MoxFileSaveOneFile), MOX_SUCCESS);
        Mox_DocumentManager reopened;
        EXPECT_EQ(reopened.LoadDocument(file), MOX_SUCCESS);
        Mox_ProtoType* read = reopened.GetTopProtoTypeNum() ? reopened.GetTopProtoTypeByIndex(0) : nullptr;
        Mox_View* readView = read && read->GetViewNum() ? read->GetView(0) : nullptr;
        if (!readView || readView->GetAllClippingPlan().empty()) {
            ADD_FAILURE() << "no clip plane read back";
            return SbPlane(SbVec3f(0, 0, 1), 0);
        }
        return ModelPlane(static_cast<Mox_PlaneSurface*>(readView->GetAllClippingPlan()[0]));
    }

    SoKAF_State* state = nullptr;
    SoTestDocRoot* doc = nullptr;
    SbBox3f box;
    std::unique_ptr<Mox_DocumentManager> model;
    Mox_ProtoType* proto = nullptr;
    Mox_View* view = nullptr;
    Mox_PlaneSurface* surface = nullptr;
    SoOrthographicCamera* camera = nullptr;
    SoKAF_ModelDisplay* savedView = nullptr;
    SoKAF_ModelDisplay* plane = nullptr;
    SoSeparator* root = nullptr;
    int finished = 0;
};

class ClipPlaneDragTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitSceneForTests();
        SoTestDocRoot::initClass();
    }
    void SetUp() override { SoKAF_ModelDisplay::setTickClock(TestClock); }
    void TearDown() override { SoKAF_ModelDisplay::setTickClock(nullptr); }
};

// A horizontal plane above the origin of a cube about the origin.
const Geometry kLevel{SbVec3f(0, 0, 0), 20.0f, {1, 1, 1}, {0, 0, 1}};
// A horizontal plane through the origin over a cube beside it: its quad's centre, not the
// world origin, is the point its offset is measured from.
const Geometry kThroughOrigin{SbVec3f(5, 5, 0), 10.0f, {0, 0, 0}, {0, 0, 1}};

TEST_F(ClipPlaneDragTest, InsideTheQuadItSlidesByTheCursorMotionAlongTheNormal) {
    ClipPlaneDrag scene(kLevel);
    const EditNoticeCount notices;
    const SbVec3f inside = (scene.Centroid() + scene.Vertices()[0]) / 2.0f;
    const SbVec2s from = ClipPlaneDrag::Pixel(scene.Screen(inside));
    scene.plane->setHighLight(true);
    scene.Press(from);
    EXPECT_EQ(scene.plane->getEditFlag(), 0);
    EXPECT_EQ(scene.plane->getMouseState(), 1);
    EXPECT_FALSE(scene.plane->getHighLight());
    g_now += 150;
    // 40 pixels up the screen are 6 units along the screen's up (0, 0.8, 0.6): 3.6 along z.
    const SbVec2s to(from[0], short(from[1] + 40));
    scene.Move(to);
    EXPECT_EQ(scene.plane->getMouseState(), 2);
    EXPECT_EQ(scene.finished, 0);
    EXPECT_EQ(notices.count(), 0);
    scene.Release(to);
    EXPECT_EQ(scene.plane->getMouseState(), 0);
    EXPECT_EQ(scene.finished, 1);
    // The document that holds the plane is told once, at the release.
    EXPECT_EQ(notices.count(), 1);

    const SbPlane moved = scene.plane->getPlane();
    ExpectSamePlane(moved, SbPlane(SbVec3f(0, 0, 1), 4.6f), 0.02f);
    for (const SbVec3f& v : scene.Vertices()) EXPECT_NEAR(moved.getDistance(v), 0.0f, 1e-3f);
    // Written into the model view as the offset from the surface's origin.
    EXPECT_NEAR(scene.surface->GetDistance(), moved.getDistanceFromOrigin() - 1.0f, 1e-4f);
    ExpectSamePlane(ModelPlane(scene.surface), moved);
    ExpectSamePlane(scene.SavedAndReadPlane(), moved);

    // A second drag is a second record.
    scene.Drag(from, ClipPlaneDrag::Pixel(scene.Screen(inside) + SbVec2f(0, -20)));
    EXPECT_EQ(scene.finished, 2);
    ExpectSamePlane(scene.SavedAndReadPlane(), scene.plane->getPlane());
}

TEST_F(ClipPlaneDragTest, OnTheOutlineItTurnsAboutTheGrabbedEdge) {
    ClipPlaneDrag scene(kThroughOrigin);
    const std::vector<SbVec3f> before = scene.Vertices();
    ExpectNear(scene.plane->getOriginPnt(), SbVec3f(6.25f, 6.25f, 0), 1e-4f);
    // Just outside the middle of the edge from vertex 0 to vertex 1.
    const SbVec2f mid = scene.Screen((before[0] + before[1]) / 2.0f);
    SbVec2f out = mid - scene.Screen(scene.Centroid());
    out.normalize();
    const SbVec2s from = ClipPlaneDrag::Pixel(mid + 3.0f * out);
    scene.plane->setHighLight(true);
    scene.Press(from);
    ASSERT_EQ(scene.plane->getEditFlag(), 1);
    SbVec3f lp1, lp2;
    scene.plane->getLinePnt(lp1, lp2);
    EXPECT_EQ(lp1, before[0]);
    EXPECT_EQ(lp2, before[1]);
    g_now += 150;
    const SbVec2s to = ClipPlaneDrag::Pixel(mid + 60.0f * out);
    scene.Move(to);
    scene.Release(to);
    EXPECT_EQ(scene.finished, 1);

    const SbPlane turned = scene.plane->getPlane();
    const float angle = std::acos(std::min(1.0f, turned.getNormal().dot(SbVec3f(0, 0, 1))));
    EXPECT_GT(angle, 0.1f);
    // The grabbed edge stays in the plane; the rebuilt quad lies in it.
    EXPECT_NEAR(turned.getDistance(lp1), 0.0f, 1e-3f);
    EXPECT_NEAR(turned.getDistance(lp2), 0.0f, 1e-3f);
    for (const SbVec3f& v : scene.Vertices()) EXPECT_NEAR(turned.getDistance(v), 0.0f, 1e-3f);
    // The model keeps its own origin: its offset is measured from there, not from the quad's
    // centre, so the model plane is the plane on screen.
    ExpectSamePlane(ModelPlane(scene.surface), turned);
    ExpectSamePlane(scene.SavedAndReadPlane(), turned);
}

TEST_F(ClipPlaneDragTest, WhatGrabsOrMovesNothing) {
    struct Case {
        const char* name;
        bool highlighted;
        bool dragging;
        std::uint32_t wait;  // before the move, milliseconds
        bool move;
        int mouseStateAfterPress;
    };
    const Case cases[] = {
        {"quad not highlighted", false, true, 150, true, 0},
        {"dragging switched off", true, false, 150, true, 0},
        {"moves within 100 ms", true, true, 99, true, 1},
        {"press and release", true, true, 150, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipPlaneDrag scene(kLevel);
        const EditNoticeCount notices;
        const std::vector<SbVec3f> before = scene.Vertices();
        const SbPlane planeBefore = scene.plane->getPlane();
        scene.state->setDragging(c.dragging);
        scene.plane->setHighLight(c.highlighted);
        const SbVec2s from = ClipPlaneDrag::Pixel(scene.Screen((scene.Centroid() + before[0]) / 2.0f));
        scene.Press(from);
        EXPECT_EQ(scene.plane->getMouseState(), c.mouseStateAfterPress);
        g_now += c.wait;
        const SbVec2s to(from[0], short(from[1] + 40));
        if (c.move) scene.Move(to);
        scene.Release(to);
        EXPECT_EQ(scene.plane->getMouseState(), 0);
        EXPECT_EQ(scene.finished, 0);
        EXPECT_EQ(notices.count(), 0);
        EXPECT_EQ(scene.Vertices(), before);
        ExpectSamePlane(scene.plane->getPlane(), planeBefore, 1e-6f);
        EXPECT_EQ(scene.surface->GetDistance(), 0.0f);
        EXPECT_EQ(scene.plane->getHighLight(), c.highlighted && !c.dragging);
    }
}

TEST_F(ClipPlaneDragTest, DragSwitchesSelectionOffAndGivesItBack) {
    for (bool withDocRoot : {true, false}) {
        // Without a document root there is no model box, yet the filter the drag switched off
        // must still come back.
        SCOPED_TRACE(withDocRoot ? "with the document root" : "without a document root");
        ClipPlaneDrag scene(kLevel, withDocRoot);
        const SbBox3f small(SbVec3f(-1, -1, -1), SbVec3f(1, 1, 1));
        scene.plane->setClipBox(small);
        scene.state->setSelectionFilterType(24);
        scene.state->setFrameSelectionStatus(true);
        const SbVec2s from =
            ClipPlaneDrag::Pixel(scene.Screen((scene.Centroid() + scene.Vertices()[0]) / 2.0f));
        scene.plane->setHighLight(true);
        scene.Press(from);
        EXPECT_FALSE(scene.state->getFrameSelectionStatus());
        // The drag measures the model's top prototype, when there is one.
        const SbBox3f& measured = scene.plane->getClipBox();
        EXPECT_EQ(measured.getMin(), withDocRoot ? scene.box.getMin() : small.getMin());
        EXPECT_EQ(measured.getMax(), withDocRoot ? scene.box.getMax() : small.getMax());
        g_now += 150;
        const SbVec2s to(from[0], short(from[1] + 10));
        scene.Move(to);
        EXPECT_EQ(scene.state->getSelectionFilterType(), 0);
        scene.Release(to);
        EXPECT_EQ(scene.state->getSelectionFilterType(), 24);
        EXPECT_TRUE(scene.state->getFrameSelectionStatus());
        EXPECT_EQ(scene.finished, 1);
    }
}

TEST_F(ClipPlaneDragTest, KitWithoutItsModelViewIsEditedOnScreenOnly) {
    ClipPlaneDrag scene(kLevel);
    scene.plane->DelMoxObj();
    const SbVec2s from = ClipPlaneDrag::Pixel(scene.Screen((scene.Centroid() + scene.Vertices()[0]) / 2.0f));
    scene.Drag(from, SbVec2s(from[0], short(from[1] + 40)));
    EXPECT_EQ(scene.finished, 1);
    EXPECT_GT(scene.plane->getPlane().getDistanceFromOrigin(), 2.0f);
    EXPECT_EQ(scene.surface->GetDistance(), 0.0f);
}

TEST_F(ClipPlaneDragTest, AngleAboutAnAxisAndTurnedPoints) {
    ClipPlaneDrag scene(kLevel);
    SoKAF_ModelDisplay* kit = scene.plane;
    const SbVec3f axisPoint(0, 0, 1), axis(0, 0, 1);
    EXPECT_NEAR(kit->getRotationRad(SbVec3f(1, 0, 5), axisPoint, axis, SbVec3f(0, 2, -3)), M_PI / 2, 1e-6);
    EXPECT_NEAR(kit->getRotationRad(SbVec3f(1, 0, 5), axisPoint, axis, SbVec3f(0, -2, 0)), 3 * M_PI / 2,
                1e-6);
    EXPECT_EQ(kit->getRotationRad(SbVec3f(0, 0, 4), axisPoint, axis, SbVec3f(0, 2, 0)), -1.0);  // on the axis
    double quarter = M_PI / 2;
    ExpectNear(kit->getRotatPnt(SbVec3f(2, 1, 3), SbVec3f(1, 1, 0), axis, quarter), SbVec3f(1, 2, 3), 1e-5f);
}

TEST_F(ClipPlaneDragTest, CursorOnTheTurningAxisTurnsNothing) {
    ClipPlaneDrag scene(kLevel);
    SoKAF_ModelDisplay* kit = scene.plane;
    const std::vector<SbVec3f> before = scene.Vertices();
    const SbPlane planeBefore = kit->getPlane();
    kit->setLinePnt(before[0], before[1]);
    kit->setPrePnt((before[0] + before[1]) / 2.0f);  // no angle from a point on the axis
    EXPECT_EQ(kit->rotateClipPLane(SbViewportRegion(kSize, kSize), before[2]), 0);
    EXPECT_EQ(scene.Vertices(), before);
    ExpectSamePlane(kit->getPlane(), planeBefore, 1e-6f);
    EXPECT_EQ(kit->getPrePnt(), before[2]);
}

// The whole road: a saved model opened by the scene document, a user clip plane among its views,
// its display built by the node kits, dragged with the mouse and saved back into the file.
TEST_F(ClipPlaneDragTest, ClipPlaneOfAnOpenedModelIsDraggedAndSaved) {
    koltatest::TempFolder folder;
    const std::wstring file = folder.WFile("assembly.kaf");
    kafmodel::Assembly ids;
    ASSERT_TRUE(kafmodel::WriteAssembly(file, ids));
    auto* doc = new SoKAF_MainDoc;
    SoSeparator* root = new SoSeparator;
    root->ref();
    SoOrthographicCamera* camera = DragCamera(30);
    root->addChild(camera);
    root->addChild(doc);
    ASSERT_EQ(doc->openDocument(file), 0);
    Mox_ProtoType* top = doc->getMoxProtoByIndex(0);
    ASSERT_NE(top, nullptr);
    doc->setDefaultMoxProto(top->GetID());
    auto* view = new Mox_View(top);
    view->RegisterID(0);
    view->SetName(L"Cut");
    view->SetUsageType(MoxViewUserClippingPlane);
    auto* surface = new Mox_PlaneSurface;
    surface->SetOrigin({0.5f, 0.5f, 0});
    surface->SetNormal({0, 0, 1});
    surface->SetDistance(0.5f);
    view->AddClippingPlan(surface);
    ASSERT_EQ(top->AddView(view), MOX_SUCCESS);
    ASSERT_EQ(doc->serializeFromMox_DocMgr(nullptr, false), 0);

    SoKAF_NodeKit* rootNode = doc->getTopPrototype()->getRootNode();
    ASSERT_NE(rootNode, nullptr);
    SoKAF_ModelDisplay* display = nullptr;
    for (int i = 0; i < rootNode->getNumChildNodeKit() && !display; ++i) {
        SoKAF_EntityKit* entity = rootNode->getChildNodeKit(i)->getNodeEnt();
        if (entity && entity->isOfType(SoKAF_ModelDisplay::getClassTypeId()))
            display = static_cast<SoKAF_ModelDisplay*>(entity);
    }
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->getMoxView(), view);
    // The quad for the model's box, as the top component makes it for its clip-plane views.
    SoFiltPinBoundingBoxAction measure{SbViewportRegion(kSize, kSize)};
    measure.setFiltPin(1);
    measure.apply(doc->getTopPrototype());
    ASSERT_EQ(display->createClipPlaneFromMoxView(measure.getBoundingBox()), 0);
    int finished = 0;
    display->addRecFinishCallback([](void* count, SoKAF_ModelDisplay*) { ++*static_cast<int*>(count); },
                                  &finished);

    // 40 pixels up are 3 units along the screen's up (0, 0.8, 0.6): 1.8 along z.
    const SbVec2s from = PixelOf(camera, SbVec3f(0, 0.5f, 0.5f));
    display->setHighLight(true);
    PressOn(root, from);
    EXPECT_EQ(display->getEditFlag(), 0);
    g_now += 150;
    const SbVec2s to(from[0], short(from[1] + 40));
    MoveOn(root, to);
    ReleaseOn(root, to);
    EXPECT_EQ(finished, 1);
    ExpectSamePlane(display->getPlane(), SbPlane(SbVec3f(0, 0, 1), 2.3f), 0.02f);
    ExpectSamePlane(ModelPlane(surface), display->getPlane());

    const std::wstring saved = folder.WFile("saved.kaf");
    ASSERT_EQ(doc->getMoxDocManager()->SaveDocumentAs(saved, MoxFileSaveOneFile), MOX_SUCCESS);
    Mox_DocumentManager reopened;
    ASSERT_EQ(reopened.LoadDocument(saved), MOX_SUCCESS);
    Mox_View* readView = nullptr;
    for (unsigned i = 0; i < reopened.GetTopProtoTypeNum() && !readView; ++i) {
        Mox_ProtoType* proto = reopened.GetTopProtoTypeByIndex(i);
        for (std::uint64_t v = 0; v < proto->GetViewNum() && !readView; ++v)
            if (proto->GetView(v)->GetUsageType() == MoxViewUserClippingPlane) readView = proto->GetView(v);
    }
    ASSERT_NE(readView, nullptr);
    ASSERT_FALSE(readView->GetAllClippingPlan().empty());
    ExpectSamePlane(ModelPlane(static_cast<Mox_PlaneSurface*>(readView->GetAllClippingPlan()[0])),
                    display->getPlane());
    doc->clearData();
    root->unref();
}

}  // namespace
