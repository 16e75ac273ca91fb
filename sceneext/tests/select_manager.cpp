// The selection manager: what a pick selects under each selection filter bit, the path it hands
// to the selection node, a press through the document, and the pick record.

#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoMarkerSet.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "PickObjectData.h"
#include "PickPaths.h"
#include "SnappingFilter.h"
#include "SoKAF_SelectManager.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "geometry/SoKAF_BodyKit.h"
#include "geometry/SoKAF_CurveKit.h"
#include "geometry/SoKAF_MeshKit.h"
#include "geometry/SoKAF_PntMarkerKit.h"
#include "support/DraggerScenes.h"
#include "support/SelectScenes.h"

using namespace seltest;

// Stand-ins of the view or clip-plane display, the magnetic line and the PMI display kits.
namespace standin {

#define KIT_STAND_IN(Name)                                                              \
    class Name : public SoSeparator {                                                   \
        SO_NODE_HEADER(Name);                                                           \
                                                                                        \
    public:                                                                             \
        static void initClass() { SO_NODE_INIT_CLASS(Name, SoSeparator, "Separator"); } \
        Name() { SO_NODE_CONSTRUCTOR(Name); }                                           \
                                                                                        \
    protected:                                                                          \
        ~Name() override = default;                                                     \
    };                                                                                  \
    SO_NODE_SOURCE(Name)

KIT_STAND_IN(TestDisplayKit);
KIT_STAND_IN(TestMagneticLineKit);
KIT_STAND_IN(TestFdtKit);

}  // namespace standin
using standin::TestDisplayKit;
using standin::TestFdtKit;
using standin::TestMagneticLineKit;

namespace {

// The stand-ins' highlight flags.
std::map<const SoNode*, bool>& HighlightFlags() {
    static std::map<const SoNode*, bool> flags;
    return flags;
}
void SetFlag(SoNode* kit, bool on) {
    HighlightFlags()[kit] = on;
}

void InitAll() {
    InitTypes();
    if (TestDisplayKit::getClassTypeId().isBad()) {
        TestDisplayKit::initClass();
        TestMagneticLineKit::initClass();
        TestFdtKit::initClass();
    }
    setPickKitType(PickKitKind::ModelDisplay, TestDisplayKit::getClassTypeId(), &SetFlag);
    setPickKitType(PickKitKind::MagneticLine, TestMagneticLineKit::getClassTypeId(), &SetFlag);
    setPickKitType(PickKitKind::Fdt, TestFdtKit::getClassTypeId(), &SetFlag);
}

// Slot centres along x, 6 units apart, in a view 60 units wide.
SbVec3f Slot(int i) {
    return SbVec3f(-24.0f + 6.0f * float(i), 0.0f, 0.0f);
}

enum Slots { kLoose, kFace, kCurve, kPoint, kJoint, kBareCurve, kPmi, kDisplay, kMagnetic };

// Outer instance > inner instance > node kit > body kit holding a face (a cube), a curve, a
// point marker and a joint mesh; beside them a cube outside every instance, a curve outside any
// body, a PMI and a magnetic line in the outer instance and a view display in the node kit.
struct SelectScene : DocScene {
    SoKAF_ComponentKit* outer;
    SoKAF_ComponentKit* inner;
    SoKAF_NodeKit* node = new SoKAF_NodeKit;
    SoKAF_BodyKit* body;
    SoKAF_CurveKit* curve;
    SoKAF_CurveKit* bareCurve;
    SoKAF_PntMarkerKit* point;
    SoKAF_MeshKit* joint;
    SoNode* pmi = new TestFdtKit;
    SoNode* display = new TestDisplayKit;
    SoNode* magnetic = new TestMagneticLineKit;

    SelectScene() : DocScene(10.0f, 600, 100) {
        SoKAF_State* s = state();
        outer = Instance(s);
        inner = Instance(s);
        body = new SoKAF_BodyKit(s);
        curve = Curve(s, Slot(kCurve));
        bareCurve = Curve(s, Slot(kBareCurve));
        point = new SoKAF_PntMarkerKit(s);
        auto* pointAt = new SoVertexProperty;
        pointAt->vertex.setValue(Slot(kPoint));
        point->getMarkerSet()->vertexProperty = pointAt;
        point->getMarkerSet()->markerIndex = SoMarkerSet::CIRCLE_FILLED_9_9;
        joint = new SoKAF_MeshKit(s);
        joint->typeEnum = SoKAF_MeshKit::JointType;
        TopOf(joint)->addChild(CubeAt(Slot(kJoint)));

        add(CubeAt(Slot(kLoose)));
        add(outer);
        ChildrenOf(outer)->addChild(inner);
        ChildrenOf(inner)->addChild(node);
        node->setPart("kaf_Entity", body);
        TopOf(body)->addChild(CubeAt(Slot(kFace)));
        AddEntity(body, curve);
        AddEntity(body, point);
        AddEntity(body, joint);
        ChildrenOf(inner)->addChild(bareCurve);
        Holding(pmi, kPmi, ChildrenOf(outer));
        Holding(magnetic, kMagnetic, ChildrenOf(outer));
        Holding(display, kDisplay, TopOf(node));
    }

    static SoKAF_CurveKit* Curve(SoKAF_State* s, const SbVec3f& at) {
        auto* kit = new SoKAF_CurveKit(s);
        kit->wireType = SoKAF_CurveKit::WIRE_TYPE_DRAWING;
        auto* lines = static_cast<SoLineSet*>(kit->getPart("geomsCurve", TRUE));
        auto* vertices = new SoVertexProperty;
        const SbVec3f ends[2] = {at - SbVec3f(2, 0, 0), at + SbVec3f(2, 0, 0)};
        vertices->vertex.setValues(0, 2, ends);
        lines->vertexProperty = vertices;
        lines->numVertices.setValue(2);
        return kit;
    }
    static void Holding(SoNode* standIn, int slot, SoGroup* parent) {
        static_cast<SoSeparator*>(standIn)->addChild(CubeAt(Slot(slot)));
        parent->addChild(standIn);
    }
};

class SelectManager : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitAll(); }
    void SetUp() override { HighlightFlags().clear(); }
};

TEST_F(SelectManager, EachFilterBitCutsThePickAtItsKit) {
    SelectScene scene;
    SoKAF_SelectManager manager(scene.doc);
    const int instance = SoKAF_SelectManager::FILTER_INSTANCE;
    struct Case {
        int filter;
        int slot;
        SoNode* expected;  // null: nothing is selected
    } cases[] = {
        {instance, kFace, scene.inner},  // the deepest instance holding the face
        {instance, kLoose, nullptr},     // outside every instance
        {instance, kPmi, scene.outer},
        {SoKAF_SelectManager::FILTER_BODY, kFace, scene.body},
        {SoKAF_SelectManager::FILTER_BODY, kLoose, nullptr},
        {SoKAF_SelectManager::FILTER_NODE, kFace, scene.node},
        {SoKAF_SelectManager::FILTER_NODE, kPmi, nullptr},
        {SoKAF_SelectManager::FILTER_POINT, kPoint, scene.body},
        {SoKAF_SelectManager::FILTER_RANDOM_POINT, kPoint, scene.body},
        {SoKAF_SelectManager::FILTER_POINT, kFace, nullptr},  // no point marker on the path
        {SoKAF_SelectManager::FILTER_LINES, kCurve, scene.body},
        {SoKAF_SelectManager::FILTER_LINES, kBareCurve, nullptr},  // a curve in no body kit
        {SoKAF_SelectManager::FILTER_LINES | instance, kBareCurve, scene.inner},
        {SoKAF_SelectManager::FILTER_JOINT_MESH, kJoint, scene.joint},
        {SoKAF_SelectManager::FILTER_JOINT_MESH, kFace, nullptr},
        {SoKAF_SelectManager::FILTER_PMI, kPmi, scene.pmi},
        {SoKAF_SelectManager::FILTER_PMI | instance, kPmi, scene.pmi},
        {SoKAF_SelectManager::FILTER_PMI | instance, kFace, scene.inner},
        {SoKAF_SelectManager::FILTER_MODEL_DISPLAY, kDisplay, scene.display},
        {SoKAF_SelectManager::FILTER_MAGNETIC_LINE, kMagnetic, scene.magnetic},
        // Point before view display before line before PMI before joint before node before
        // instance before body.
        {0x3fff, kPoint, scene.body},
        {0x3fff, kDisplay, scene.display},
        {0x3fff, kFace, scene.node},
        {instance | SoKAF_SelectManager::FILTER_BODY, kFace, scene.inner},
        // The plane, round, cylinder and shaft bits select nothing through the selection node.
        {SoKAF_SelectManager::FILTER_PLANE, kFace, nullptr},
        {SoKAF_SelectManager::FILTER_ROUND | SoKAF_SelectManager::FILTER_CYLINDER |
             SoKAF_SelectManager::FILTER_SHAFT,
         kFace, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("filter " + std::to_string(c.filter) + " slot " + std::to_string(c.slot));
        scene.state()->setSelectionFilterType(c.filter);
        const SoPickedPoint* picked = scene.pick(Slot(c.slot));
        ASSERT_NE(picked, nullptr);
        const int pickedLength = kafFullLength(picked->getPath());
        SoPath* result = manager.SelectionFilter(picked);
        EXPECT_EQ(kafFullLength(picked->getPath()), pickedLength);
        if (result) {
            EXPECT_EQ(result->getRefCount(), 0);  // for the selection node to take over
        }
        if (result) result->ref();
        EXPECT_EQ(result ? kafFullTail(result) : nullptr, c.expected);
        if (result) {
            EXPECT_NE(result, picked->getPath());
            EXPECT_TRUE(kafAsFull(picked->getPath())->containsPath(result));
            result->unref();
        }
    }
}

TEST_F(SelectManager, HighlightedKindsSetTheirFlag) {
    SelectScene scene;
    SoKAF_SelectManager manager(scene.doc);
    struct Case {
        int filter;
        int slot;
        SoNode* kit;
    } cases[] = {
        {SoKAF_SelectManager::FILTER_PMI, kPmi, scene.pmi},
        {SoKAF_SelectManager::FILTER_MODEL_DISPLAY, kDisplay, scene.display},
        {SoKAF_SelectManager::FILTER_MAGNETIC_LINE, kMagnetic, scene.magnetic},
    };
    for (const Case& c : cases) {
        scene.state()->setSelectionFilterType(c.filter);
        SoPath* result = manager.SelectionFilter(scene.pick(Slot(c.slot)));
        ASSERT_NE(result, nullptr);
        result->ref();
        result->unref();
        EXPECT_TRUE(HighlightFlags()[c.kit]);
    }
    // A kind that did not win leaves its kit's flag alone.
    HighlightFlags().clear();
    scene.state()->setSelectionFilterType(SoKAF_SelectManager::FILTER_INSTANCE);
    SoPath* result = manager.SelectionFilter(scene.pick(Slot(kPmi)));
    ASSERT_NE(result, nullptr);
    result->ref();
    result->unref();
    EXPECT_TRUE(HighlightFlags().empty());
}

// The snapping filter's PMI and clip-plane path filters reach the same kits.
TEST_F(SelectManager, SnappingPathFiltersFindPmiAndClipPlaneDisplays) {
    SelectScene scene;
    SnappingFilter filter(scene.doc);
    scene.state()->setSelectionFilterType(SoKAF_SelectManager::FILTER_INSTANCE);
    struct Case {
        int slot;
        SoNode* pmi;
        SoNode* display;
    } cases[] = {{kPmi, scene.pmi, nullptr}, {kDisplay, nullptr, scene.display}, {kFace, nullptr, nullptr}};
    for (const Case& c : cases) {
        HighlightFlags().clear();
        const SoPickedPoint* picked = scene.pick(Slot(c.slot));
        ASSERT_NE(picked, nullptr);
        SoPath* pmi = filter.SnappingFilterPMI(picked->getPath());
        SoPath* display = filter.SnappingFilterClipPlane(picked->getPath());
        for (SoPath* p : {pmi, display})
            if (p) p->ref();
        EXPECT_EQ(pmi ? kafFullTail(pmi) : nullptr, c.pmi);
        EXPECT_EQ(display ? kafFullTail(display) : nullptr, c.display);
        EXPECT_EQ(HighlightFlags().size(), c.display ? 1u : 0u);
        for (SoPath* p : {pmi, display})
            if (p) p->unref();
    }
}

TEST_F(SelectManager, NothingWithoutAPickOrWithTheFilterOff) {
    SelectScene scene;
    SoKAF_SelectManager manager(scene.doc);
    EXPECT_EQ(manager.SelectionFilter(nullptr), nullptr);
    EXPECT_EQ(SoKAF_SelectManager::SelectionFilterCB(&manager, nullptr), nullptr);
    SoHandleEventAction action(scene.viewport);
    EXPECT_EQ(SoKAF_SelectManager::SelectionFilterCB(&manager, &action), nullptr);

    const SoPickedPoint* picked = scene.pick(Slot(kFace));
    ASSERT_NE(picked, nullptr);
    scene.state()->setSelectionFilterType(0);
    EXPECT_EQ(manager.SelectionFilter(picked), nullptr);
}

// A press through the document selects the cut path; the release keeps it.
TEST_F(SelectManager, PressThroughTheDocumentSelectsTheDeepestInstance) {
    SelectScene scene;
    SoKAF_SelectManager manager(scene.doc);
    scene.doc->setSelectPolicy(SoSelection::SHIFT);
    scene.doc->setPickFilterCallback(&SoKAF_SelectManager::SelectionFilterCB, &manager);
    scene.doc->addSelectionCallback(&SoKAF_SelectManager::SelectionPathCB, &manager);
    scene.doc->addDeselectionCallback(&SoKAF_SelectManager::DeSelectionPathCB, &manager);
    scene.doc->addHighlightCallback(&SoKAF_SelectManager::HighlightPathCB, &manager);
    scene.doc->addDehighlightCallback(&SoKAF_SelectManager::DeHighlightPathCB, &manager);
    scene.state()->setSelectionFilterType(SoKAF_SelectManager::FILTER_INSTANCE |
                                          SoKAF_SelectManager::FILTER_PMI);

    dragtest::MouseDriver mouse(scene.root, scene.viewport);
    mouse.Move(scene.pixelOf(Slot(kFace)));
    ASSERT_EQ(scene.doc->getNumHighlighted(), 1);
    EXPECT_TRUE(EndsAt(scene.doc->getHighlightPath(0), scene.inner));

    mouse.Press(scene.pixelOf(Slot(kFace)));
    mouse.Release(scene.pixelOf(Slot(kFace)));
    ASSERT_EQ(scene.doc->getNumSelected(), 1);
    EXPECT_TRUE(EndsAt(scene.doc->getPath(0), scene.inner));

    // A press on the PMI selects the PMI instead; one on what the filter refuses clears the
    // selection.
    mouse.Press(scene.pixelOf(Slot(kPmi)));
    mouse.Release(scene.pixelOf(Slot(kPmi)));
    ASSERT_EQ(scene.doc->getNumSelected(), 1);
    EXPECT_TRUE(EndsAt(scene.doc->getPath(0), scene.pmi));

    mouse.Press(scene.pixelOf(Slot(kLoose)));
    mouse.Release(scene.pixelOf(Slot(kLoose)));
    EXPECT_EQ(scene.doc->getNumSelected(), 0);

    scene.doc->setPickFilterCallback(nullptr);
    scene.doc->removeSelectionCallback(&SoKAF_SelectManager::SelectionPathCB, &manager);
    scene.doc->removeDeselectionCallback(&SoKAF_SelectManager::DeSelectionPathCB, &manager);
    scene.doc->removeHighlightCallback(&SoKAF_SelectManager::HighlightPathCB, &manager);
    scene.doc->removeDehighlightCallback(&SoKAF_SelectManager::DeHighlightPathCB, &manager);
}

// Two managers assigned one to the other each keep the document referenced; destroying both
// releases it once each (a shared record would be freed twice).
TEST_F(SelectManager, AssignedManagersReleaseTheirDocumentOnce) {
    SelectScene a;
    SelectScene b;
    const int refsA = a.doc->getRefCount();
    const int refsB = b.doc->getRefCount();
    {
        SoKAF_SelectManager first(a.doc);
        SoKAF_SelectManager second(b.doc);
        EXPECT_EQ(a.doc->getRefCount(), refsA + 1);
        second = first;
        EXPECT_EQ(a.doc->getRefCount(), refsA + 2);
        EXPECT_EQ(b.doc->getRefCount(), refsB);
        second = second;
        a.state()->setSelectionFilterType(SoKAF_SelectManager::FILTER_BODY);
        SoPath* result = second.SelectionFilter(a.pick(Slot(kFace)));
        ASSERT_NE(result, nullptr);
        result->ref();
        EXPECT_TRUE(EndsAt(result, a.body));
        result->unref();
        a.pick(SbVec3f(27, 4, 0));  // over nothing: the picker lets the picked path go
    }
    EXPECT_EQ(a.doc->getRefCount(), refsA);
    EXPECT_EQ(b.doc->getRefCount(), refsB);
}

TEST(PickObjectData, StartsDefinedAndCopiesEveryField) {
    const PickObjectData blank;
    EXPECT_EQ(blank.GetType(), PickObjectData::PICK_NONE);
    EXPECT_EQ(blank.GetPoint(), SbVec3f(0, 0, 0));
    EXPECT_TRUE(blank.GetCameraMatrix() == SbMatrix::identity());

    PickObjectData pick;
    SbMatrix camera;
    camera.setTranslate(SbVec3f(1, 2, 3));
    pick.SetType(PickObjectData::PICK_EDGE);
    pick.SetPoint(SbVec3f(4, 5, 6));
    pick.SetCameraMatrix(camera);
    PickObjectData copy;
    copy = pick;
    EXPECT_EQ(copy.GetType(), PickObjectData::PICK_EDGE);
    EXPECT_EQ(copy.GetPoint(), SbVec3f(4, 5, 6));
    EXPECT_TRUE(copy.GetCameraMatrix() == camera);
    const PickObjectData constructed(pick);
    EXPECT_EQ(constructed.GetPoint(), SbVec3f(4, 5, 6));
}

}  // namespace
