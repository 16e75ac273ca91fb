// The model display kit without a GL context: a saved view becomes a kit with its camera, a
// user clip plane its quad sized to the model, the quad's frame and enlargement rules, its
// picking through clip planes and the write of its visibility into the model node.

#include <Inventor/SbRotation.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/nodes/SoClipPlane.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Mox_Camera.h"
#include "Mox_PlaneSurface.h"
#include "Mox_View.h"
#include "SceneTestKits.h"
#include "coinext/SoFiltPinBoundingBoxAction.h"
#include "core/SoKAF_InfoKit.h"
#include "doc/SoKAF_ClipDepthKit.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeKit.h"
#include "support/ModelDocFixtures.h"

namespace {

// The kit with its catalog parts open to the test.
class DisplayParts {
public:
    explicit DisplayParts(SoKAF_ModelDisplay* kit) : kit(kit) {}
    SoKAF_ModelDisplay* kit;
    template <class T>
    T* part(const char* name) const {
        return static_cast<T*>(kit->getPart(name, FALSE));
    }
    std::vector<SbVec3f> corners() const {
        std::vector<SbVec3f> out;
        auto* face = part<SoIndexedFaceSet>("indexedFaceSet");
        if (!face) return out;
        auto* vp = static_cast<SoVertexProperty*>(face->vertexProperty.getValue());
        for (int i = 0; i < vp->vertex.getNum(); ++i) out.push_back(vp->vertex[i]);
        return out;
    }
    std::vector<int> faceIndex() const {
        auto* face = part<SoIndexedFaceSet>("indexedFaceSet");
        return std::vector<int>(face->coordIndex.getValues(0),
                                face->coordIndex.getValues(0) + face->coordIndex.getNum());
    }
};

void ExpectNear(const SbVec3f& got, const SbVec3f& want, float tolerance = 1e-4f) {
    EXPECT_NEAR(got[0], want[0], tolerance);
    EXPECT_NEAR(got[1], want[1], tolerance);
    EXPECT_NEAR(got[2], want[2], tolerance);
}

class ModelDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitSceneForTests(); }
    void SetUp() override {
        proto = docfix::NewPrototype(doc, L"T", MoxProtoPart, true);
        state = new SoKAF_State;
        state->ref();
    }
    void TearDown() override {
        for (SoNode* kit : kits) kit->unref();
        state->unref();
    }

    // A kit that holds one reference until the test ends.
    SoKAF_ModelDisplay* Keep(SoKAF_ModelDisplay* kit) {
        kit->ref();
        kits.push_back(kit);
        return kit;
    }
    SoKAF_ModelDisplay* Kit() { return Keep(new SoKAF_ModelDisplay(state, nullptr)); }
    Mox_View* View(MoxViewUsageEnum usage) {
        auto* view = new Mox_View(proto);
        view->RegisterID(0);
        view->SetName(L"Cut A");
        view->SetUsageType(usage);
        proto->AddView(view);
        return view;
    }
    static Mox_PlaneSurface* Plane(MOX_PNT32 origin, MOX_DIR32 normal, float distance) {
        auto* plane = new Mox_PlaneSurface;
        plane->SetOrigin(origin);
        plane->SetNormal(normal);
        plane->SetDistance(distance);
        plane->SetColor(MOX_RGBA32{0.0f, 1.0f, 0.0f, 0.5f});
        return plane;
    }

    Mox_DocumentManager doc;
    Mox_ProtoType* proto = nullptr;
    SoKAF_State* state = nullptr;
    std::vector<SoNode*> kits;  // one reference each
};

const SbBox3f kBox(SbVec3f(-10, -10, -10), SbVec3f(20, 20, 20));

TEST_F(ModelDisplayTest, ViewGivesNameIdUsageAndCamera) {
    struct Case {
        const char* name;
        MOX_DIR32 target, up;
        bool storedMatrix;  // target and up unset, a matrix stored
        std::uint32_t projection;
        int result;
        SoType cameraType;
        SbVec3f lookDirection, upDirection;
    };
    const SoType ortho = SoOrthographicCamera::getClassTypeId();
    const SoType persp = SoPerspectiveCamera::getClassTypeId();
    const Case cases[] = {
        {"down -z", {0, 0, -1}, {0, 1, 0}, false, 1, 0, ortho, {0, 0, -1}, {0, 1, 0}},
        {"along +x, z up", {1, 0, 0}, {0, 0, 1}, false, 2, 0, persp, {1, 0, 0}, {0, 0, 1}},
        {"stored matrix", {-1, -1, -1}, {-1, -1, -1}, true, 1, 0, ortho, {0, 1, 0}, {0, 0, 1}},
        {"no matrix", {-1, -1, -1}, {0, 1, 0}, false, 1, -2, SoType::badType(), {}, {}},
        {"projection 0", {0, 0, -1}, {0, 1, 0}, false, 0, -3, SoType::badType(), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mox_View* view = View(MoxViewUser);
        auto* camera = new Mox_Camera(proto);
        camera->SetOriginPoint({1, 2, 3});
        camera->SetZoomFactor(2.5f);
        camera->SetProjectType(c.projection);
        if (c.storedMatrix) {
            // Rows right, up, back: looking along +y with +z up.
            const double rows[4][4] = {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}};
            camera->SetMatrix(rows);
        } else if (c.result == -2) {
            const double none[4][4] = {
                {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}};
            camera->SetMatrix(none);
        }
        camera->SetTargetVector(c.target);
        camera->SetUpVector(c.up);
        view->SetCamera(camera);
        view->SetTransparency(0.25f);

        int result = 99;
        SoKAF_ModelDisplay* kit = Keep(SoKAF_ModelDisplay::createFromMoxView(state, nullptr, view, &result));
        EXPECT_EQ(result, c.result);
        std::wstring name;
        kit->getKAFName(name);
        EXPECT_EQ(name, L"Cut A");
        EXPECT_EQ(kit->getID(), view->GetID());
        EXPECT_EQ(kit->viewTypeEm.getValue(), int(MoxViewUser));
        EXPECT_EQ(kit->getMoxView(), view);
        EXPECT_FLOAT_EQ(kit->getTransparency(), 0.25f);
        SoCamera* made = kit->getCamera();
        if (c.cameraType.isBad()) {
            EXPECT_EQ(made, nullptr);
            continue;
        }
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getTypeId(), c.cameraType);
        EXPECT_FLOAT_EQ(kit->getZoomFactor(), 2.5f);
        ExpectNear(made->position.getValue(), SbVec3f(1, 2, 3));
        SbVec3f look, up;
        made->orientation.getValue().multVec(SbVec3f(0, 0, -1), look);
        made->orientation.getValue().multVec(SbVec3f(0, 1, 0), up);
        ExpectNear(look, c.lookDirection);
        ExpectNear(up, c.upDirection);
    }
}

TEST_F(ModelDisplayTest, ViewWithoutCameraAndNullView) {
    Mox_View* view = View(MoxViewUserClippingPlane);
    SoKAF_ModelDisplay* kit = Kit();
    EXPECT_EQ(kit->serializeFromMOX_View(view, false), 0);
    EXPECT_EQ(kit->getCamera(), nullptr);
    EXPECT_TRUE(kit->isClipPLane());

    SoKAF_ModelDisplay* empty = Kit();
    EXPECT_EQ(empty->serializeFromMOX_View(nullptr, false), 0);
    EXPECT_EQ(empty->getMoxView(), nullptr);
    EXPECT_EQ(empty->viewTypeEm.getValue(), int(SoKAF_ModelDisplay::VIEW_USAGE_UNKNOWN));
}

TEST_F(ModelDisplayTest, OnlyUsageNineIsAClipPlane) {
    SoKAF_ModelDisplay* kit = Kit();
    for (int usage = 0; usage <= 9; ++usage) {
        kit->viewTypeEm = usage;
        EXPECT_EQ(kit->isClipPLane(), usage == 9) << usage;
    }
}

TEST_F(ModelDisplayTest, ClipPlaneOfTheViewBecomesTheQuad) {
    Mox_View* view = View(MoxViewUserClippingPlane);
    view->AddClippingPlan(Plane({1, 1, 1}, {0, 0, 1}, 2.0f));
    SoKAF_ModelDisplay* kit = Kit();
    ASSERT_EQ(kit->serializeFromMOX_View(view, false), 0);
    ASSERT_EQ(kit->createClipPlaneFromMoxView(kBox), 0);
    DisplayParts parts(kit);

    // The box spans -11 to 19 about the origin point in the plane's frame; each side moves a
    // quarter further out, and the plane lies 2 above the point.
    const std::vector<SbVec3f> corners = parts.corners();
    ASSERT_EQ(corners.size(), 4u);
    const SbVec3f want[4] = {
        {24.75f, -12.75f, 3}, {24.75f, 24.75f, 3}, {-12.75f, 24.75f, 3}, {-12.75f, -12.75f, 3}};
    for (int i = 0; i < 4; ++i) ExpectNear(corners[i], want[i]);
    EXPECT_EQ(parts.faceIndex(), (std::vector<int>{0, 1, 2, 3, -1}));
    auto* outline = parts.part<SoIndexedLineSet>("indexedLineSet");
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->vertexProperty.getValue(),
              parts.part<SoIndexedFaceSet>("indexedFaceSet")->vertexProperty.getValue());
    EXPECT_EQ(outline->coordIndex.getNum(), 12);
    auto* faceMaterial = parts.part<SoMaterial>("indexedFaceMaterial");
    EXPECT_EQ(faceMaterial->diffuseColor[0], SbColor(0, 1, 0));
    EXPECT_FLOAT_EQ(faceMaterial->transparency[0], 0.8f);
    EXPECT_EQ(parts.part<SoMaterial>("indexedLineMaterial")->diffuseColor[0], SbColor(0, 0, 0.6f));

    SbVec3f point, normal;
    float distance = 0;
    EXPECT_TRUE(kit->getPlaneData(point, normal, distance));
    ExpectNear(kit->getOriginPnt(), SbVec3f(1, 1, 1));
    ExpectNear(normal, SbVec3f(0, 0, 1));
    EXPECT_NEAR(distance, 2.0f, 1e-5f);
    ExpectNear(point, SbVec3f(1, 1, 3));
    auto* depth = parts.part<SoKAF_ClipDepthKit>("depthSet");
    ASSERT_NE(depth, nullptr);
    EXPECT_NE(depth->getPart("geomsPolyline", FALSE), nullptr);
}

TEST_F(ModelDisplayTest, ViewsThatMakeNoQuad) {
    struct Case {
        const char* name;
        MoxViewUsageEnum usage;
        bool withPlane;
        MOX_DIR32 normal;
    };
    const Case cases[] = {
        {"saved view", MoxViewUser, true, {0, 0, 1}},
        {"clip plane without a plane", MoxViewUserClippingPlane, false, {0, 0, 1}},
        {"null normal", MoxViewUserClippingPlane, true, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mox_View* view = View(c.usage);
        if (c.withPlane) view->AddClippingPlan(Plane({0, 0, 0}, c.normal, 1.0f));
        SoKAF_ModelDisplay* kit = Kit();
        kit->serializeFromMOX_View(view, false);
        EXPECT_EQ(kit->createClipPlaneFromMoxView(kBox), -1);
        EXPECT_EQ(kit->getPart("indexedFaceSet", FALSE), nullptr);
    }
    EXPECT_EQ(Kit()->createClipPlaneFromMoxView(kBox), -1);  // no view at all
}

TEST_F(ModelDisplayTest, AxisPlaneThroughTheOriginIsMeasuredFromTheQuadCentre) {
    struct Case {
        const char* name;
        SbVec3f point, normal;
        SbVec3f origin;
    };
    const SbBox3f box(SbVec3f(-1, 2, 2), SbVec3f(11, 12, 12));
    const Case cases[] = {
        {"x axis through the origin", {0, 0, 0}, {1, 0, 0}, {0, 8.25f, 8.25f}},
        {"x axis elsewhere", {0, 0, 0.5f}, {1, 0, 0}, {0, 0, 0.5f}},
        {"tilted through the origin", {0, 0, 0}, {0.6f, 0.8f, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoKAF_ModelDisplay* kit = Kit();
        kit->createClipPlane(box, c.point, c.normal, 0.0f, MOX_RGBA32{1, 0, 0, 1});
        ExpectNear(kit->getOriginPnt(), c.origin);
    }
}

TEST_F(ModelDisplayTest, QuadSidesMoveAQuarterAwayFromTheFrameOrigin) {
    struct Case {
        float lo, hi, wantLo, wantHi;
    };
    const Case cases[] = {{-10, 20, -12.5f, 25}, {4, 8, 3, 10}, {-8, -4, -10, -3}, {0, 0, 0, 0}};
    SoKAF_ModelDisplay* kit = Kit();
    for (const Case& c : cases) {
        SbVec3f lo(c.lo, c.lo, 7), hi(c.hi, c.hi, 9);
        kit->expandClpPlane(lo, hi);
        EXPECT_FLOAT_EQ(lo[0], c.wantLo);
        EXPECT_FLOAT_EQ(lo[1], c.wantLo);
        EXPECT_FLOAT_EQ(hi[0], c.wantHi);
        EXPECT_FLOAT_EQ(hi[1], c.wantHi);
        EXPECT_FLOAT_EQ(lo[2], 7);  // z is not the frame's
        EXPECT_FLOAT_EQ(hi[2], 9);
    }
}

TEST_F(ModelDisplayTest, FrameDirectionFromTheProjectedCorners) {
    SoKAF_ModelDisplay* kit = Kit();
    SbVec3f projected[8];
    for (SbVec3f& p : projected) p.setValue(3, 4, 0);
    SbVec3f out;
    ASSERT_TRUE(kit->getPlaneVec(projected, SbVec3f(1, 1, 0), out));
    ExpectNear(out, SbVec3f(2, 3, 0));  // one point: from the origin to it

    projected[5].setValue(3.01f, 4, 0);  // within the tolerance: still one point
    ASSERT_TRUE(kit->getPlaneVec(projected, SbVec3f(1, 1, 0), out));
    ExpectNear(out, SbVec3f(2, 3, 0));

    projected[6].setValue(7, 4, 0);
    projected[7].setValue(3, 9, 0);
    ASSERT_TRUE(kit->getPlaneVec(projected, SbVec3f(1, 1, 0), out));
    ExpectNear(out, SbVec3f(4, 0, 0));  // the first two distinct points
}

TEST_F(ModelDisplayTest, ReversedFaceKeepsTheOutlineAndFlipsThePlane) {
    SoKAF_ModelDisplay* kit = Kit();
    kit->createClipPlane(kBox, SbVec3f(1, 1, 1), SbVec3f(0, 0, 1), 0.0f, MOX_RGBA32{1, 0, 0, 1});
    DisplayParts parts(kit);
    const std::vector<SbVec3f> before = parts.corners();
    kit->reverseFaceIndex();
    const std::vector<SbVec3f> after = parts.corners();
    EXPECT_EQ(parts.faceIndex(), (std::vector<int>{2, 1, 0, 3, -1}));
    EXPECT_EQ(after[0], before[2]);
    EXPECT_EQ(after[2], before[0]);
    EXPECT_EQ(after[1], before[1]);
    const SbPlane facing(after[0], after[1], after[2]);
    ExpectNear(facing.getNormal(), SbVec3f(0, 0, -1));
}

TEST_F(ModelDisplayTest, UpdateMovesTheQuadAndTheDepthSymbol) {
    SoKAF_ModelDisplay* kit = Kit();
    kit->createClipPlane(kBox, SbVec3f(1, 1, 1), SbVec3f(0, 0, 1), 2.0f, MOX_RGBA32{1, 0, 0, 1});
    kit->updateClipPlane(SbVec3f(1, 1, 7), SbVec3f(0, 0, 2));  // the normal need not be a unit
    DisplayParts parts(kit);
    for (const SbVec3f& corner : parts.corners()) EXPECT_NEAR(corner[2], 7.0f, 1e-5f);
    SbVec3f point, normal;
    float distance = 0;
    kit->getPlaneData(point, normal, distance);
    EXPECT_NEAR(distance, 6.0f, 1e-5f);
    auto* line =
        static_cast<SoNode*>(parts.part<SoKAF_ClipDepthKit>("depthSet")->getPart("geomsPolyline", FALSE));
    ASSERT_NE(line, nullptr);
    SoSFNode* vpField = static_cast<SoSFNode*>(line->getField("vertexProperty"));
    auto* vp = static_cast<SoVertexProperty*>(vpField->getValue());
    ExpectNear(vp->vertex[0], SbVec3f(1, 1, 1));
    ExpectNear(vp->vertex[1], SbVec3f(1, 1, 7));
}

TEST_F(ModelDisplayTest, BoundingBoxLeavesThePlaneOutWhenPinnedElementsAreFiltered) {
    SoKAF_ModelDisplay* kit = Kit();
    kit->createClipPlane(kBox, SbVec3f(1, 1, 1), SbVec3f(0, 0, 1), 0.0f, MOX_RGBA32{1, 0, 0, 1});
    SoGetBoundingBoxAction plain{SbViewportRegion()};
    plain.apply(kit);
    EXPECT_FALSE(plain.getBoundingBox().isEmpty());
    SoFiltPinBoundingBoxAction filtered{SbViewportRegion()};
    filtered.setFiltPin(1);
    filtered.apply(kit);
    EXPECT_TRUE(filtered.getBoundingBox().isEmpty());
}

TEST_F(ModelDisplayTest, QuadIsPickedThroughTheClipPlanes) {
    SoKAF_ModelDisplay* kit = Kit();
    kit->createClipPlane(kBox, SbVec3f(1, 1, 1), SbVec3f(0, 0, 1), 0.0f, MOX_RGBA32{1, 0, 0, 1});
    SoSeparator* root = new SoSeparator;
    root->ref();
    auto* cut = new SoClipPlane;  // keeps z < 0 only: the quad at z = 1 lies in the cut-away part
    cut->plane = SbPlane(SbVec3f(0, 0, -1), 0.0f);
    root->addChild(cut);
    root->addChild(kit);
    SoRayPickAction pick{SbViewportRegion(100, 100)};
    pick.setRay(SbVec3f(2, 2, 50), SbVec3f(0, 0, -1));
    pick.apply(root);
    const SoPickedPoint* hit = pick.getPickedPoint();
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->getPath()->containsNode(kit));
    EXPECT_NEAR(hit->getPoint()[2], 1.0f, 1e-4f);

    kit->enablePick(false);
    pick.apply(root);
    EXPECT_EQ(pick.getPickedPoint(), nullptr);
    root->unref();
}

TEST_F(ModelDisplayTest, ViewNodeBuildsItsDisplayThroughTheNodeKit) {
    Mox_View* view = View(MoxViewUserClippingPlane);
    auto* camera = new Mox_Camera(proto);
    camera->SetTargetVector({0, 0, -1});
    camera->SetUpVector({0, 1, 0});
    camera->SetProjectType(1);
    view->SetCamera(camera);
    view->AddClippingPlan(Plane({1, 1, 1}, {0, 0, 1}, 2.0f));
    ASSERT_NE(view->GetNode(), nullptr);
    auto* nodeKit = new SoKAF_NodeKit;
    nodeKit->ref();
    ASSERT_EQ(nodeKit->serializeFromMOX_Node(view->GetNode(), false), 0);
    EXPECT_EQ(nodeKit->typeEnum.getValue(), int(SoKAF_NodeKit::ModelDisplayType));
    SoKAF_EntityKit* entity = nodeKit->getNodeEnt();
    ASSERT_NE(entity, nullptr);
    ASSERT_TRUE(entity->isOfType(SoKAF_ModelDisplay::getClassTypeId()));
    auto* kit = static_cast<SoKAF_ModelDisplay*>(entity);
    EXPECT_EQ(kit->getNodeKit(), nodeKit);
    EXPECT_EQ(kit->getMoxView(), view);
    ASSERT_NE(kit->getCamera(), nullptr);
    EXPECT_EQ(kit->getCamera()->getTypeId(), SoOrthographicCamera::getClassTypeId());
    ASSERT_EQ(kit->createClipPlaneFromMoxView(kBox), 0);
    EXPECT_EQ(DisplayParts(kit).corners().size(), 4u);

    // Hiding the display hides the view's model node.
    EXPECT_TRUE(kit->setVisible(false));
    EXPECT_FALSE(view->GetNode()->GetDispStat());
    EXPECT_FALSE(kit->setVisible(true));
    EXPECT_TRUE(view->GetNode()->GetDispStat());
    nodeKit->unref();
}

TEST_F(ModelDisplayTest, RecordCallbacksRunInOrderWithTheKit) {
    struct Log {
        std::vector<int> calls;
        SoKAF_ModelDisplay* seen = nullptr;
    } log;
    auto first = [](void* data, SoKAF_ModelDisplay* kit) {
        static_cast<Log*>(data)->calls.push_back(1);
        static_cast<Log*>(data)->seen = kit;
    };
    auto second = [](void* data, SoKAF_ModelDisplay*) { static_cast<Log*>(data)->calls.push_back(2); };
    SoKAF_ModelDisplay* kit = Kit();
    kit->addRecFinishCallback(first, &log);
    kit->addRecFinishCallback(second, &log);
    kit->addRecFinishCallback(first, &log);
    kit->removeRecFinishCallback(first, &log);  // the first registration goes
    kit->addRecBeginCallback(second, &log);
    kit->excuteRecFinishCallback();
    EXPECT_EQ(log.calls, (std::vector<int>{2, 1}));
    EXPECT_EQ(log.seen, kit);
    log.calls.clear();
    kit->excuteRecBeginCallback();
    EXPECT_EQ(log.calls, (std::vector<int>{2}));
}

TEST_F(ModelDisplayTest, DepthLineVisibilityGoesThroughItsDrawStyle) {
    SoKAF_ModelDisplay* kit = Kit();
    kit->setDepthLineVisible(false);
    auto* depth = static_cast<SoKAF_ClipDepthKit*>(kit->getPart("depthSet", FALSE));
    ASSERT_NE(depth, nullptr);
    SoKAF_InfoKit* info = depth->getKAF_Info(false);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->getDrawStyle(), nullptr);
    EXPECT_EQ(info->getDrawStyle()->style.getValue(), int(SoDrawStyle::INVISIBLE));
    kit->setDepthLineVisible(true);
    EXPECT_EQ(info->getDrawStyle(), nullptr);
}

}  // namespace
