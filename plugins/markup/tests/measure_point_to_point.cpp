// The point-to-point measure run by the command manager from the loaded plug-in on a box model:
// mouse moves and clicks go through the scene as the viewer sends them, the picks snap to edge
// feature points, and the commit files a measurement PMI with its connectors and tells the frame.
#include <Inventor/SoPickedPoint.h>
#include <Inventor/nodekits/SoNodeKitListPart.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoMarkerSet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "CBaseCmdObj.h"
#include "CCommandMgr.h"
#include "CPointMarker.h"
#include "MessageIds.h"
#include "Mox_ComText.h"
#include "Mox_Extensionline.h"
#include "Mox_Node.h"
#include "Mox_NodeConnector.h"
#include "Mox_PMI.h"
#include "Mox_Text.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "geometry/SoKAF_Marker.h"
#include "support/MeasureFixture.h"

using namespace markup_test;

namespace {

constexpr float h = kBoxHalf;

// Empty space: near the top left corner of the view, which shows the whole box in its middle.
SbVec2s EmptySpace(MeasureScene&) {
    return SbVec2s(40, 360);
}

SbVec3f PointOf(const SubEntity& sub) {
    return SbVec3f(sub.point.x, sub.point.y, sub.point.z);
}

// The measurement from near the middle of the top rim's x = -h edge to near the top corner
// (h, -h, h) of its y = -h edge: both snap, so the dimension runs between the exact points.
struct SnappedMeasure {
    SbVec2s first, second;
    explicit SnappedMeasure(MeasureScene& scene)
        : first(scene.PixelOf(SbVec3f(-h, 0.04f, h))), second(scene.PixelOf(SbVec3f(h - 0.05f, -h, h))) {}
    void PickBoth(MeasureScene& scene) const {
        scene.Click(first);
        scene.Move(second);
        scene.Click(second);
    }
};

TEST(PointToPointMeasure, SnappedPicksMakeAMeasurementLinkedToTheEdges) {
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    scene.doc()->getKAFState()->setSelectionFilterType(1);
    CBaseCmdObj* cmd = scene.Start(24705);
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(scene.Filter(), 28);
    EXPECT_TRUE(scene.SawStatus(L"请输入点1"));
    EXPECT_EQ(scene.doc()->getNumMarker(), 1) << "the pick marker";
    SoKAF_NodeKit* root = scene.doc()->getTopPrototype()->getRootNode();
    const int children = root->getNumChildNodeKit() - 1;  // without the preview node

    const SnappedMeasure measure(scene);
    scene.Move(measure.first);
    scene.Click(measure.first);
    ASSERT_EQ(cmd->GetNumPickedPoint(), 1);
    scene.Move(measure.second);
    EXPECT_TRUE(scene.SawStatus(L"请输入点2"));
    scene.Click(measure.second);
    ASSERT_EQ(cmd->GetNumPickedPoint(), 2);
    EXPECT_EQ(scene.Filter(), 0) << "nothing is picked while the text is placed";

    // The text follows the pointer in empty space, then the click there commits.
    scene.Move(EmptySpace(scene));
    EXPECT_TRUE(scene.Pmis().empty()) << "a preview files nothing";
    scene.Click(EmptySpace(scene));
    const std::vector<Mox_PMI*> pmis = scene.Pmis();
    ASSERT_EQ(pmis.size(), 1u);
    Mox_PMI* pmi = pmis[0];
    EXPECT_EQ(pmi->GetType(), MoxPMIMeasurePointPoint);
    EXPECT_EQ(pmi->GetPMISource(), MoxPMIFromViewer);
    EXPECT_FLOAT_EQ(pmi->GetColor().b, 1.0f);
    EXPECT_FLOAT_EQ(pmi->GetColor().r, 0.0f);
    EXPECT_EQ(pmi->GetExLines().size(), 2u);
    // From (-h, 0, h) to (h, -h, h): the snapped points, not the picked ones.
    EXPECT_EQ(ValueText(pmi), L"4.47");

    Mox_Node* node = pmi->GetNode();
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->GetNodeConnectorNum(), 2u);
    const SbVec3f expected[2] = {SbVec3f(-h, 0, h), SbVec3f(h, -h, h)};
    for (std::uint64_t i = 0; i < 2; ++i) {
        const Mox_NodeConnector* connector = node->GetNodeConnectorByIndex(i);
        MoxEntityTypeEnum owner, target;
        connector->GetEntityType(owner, target);
        EXPECT_EQ(int(owner), 900);
        EXPECT_EQ(int(target), 4001) << "a body node";
        EXPECT_TRUE(connector->IsLinkNode());
        EXPECT_FALSE(connector->IsLinkProto()) << "a part without instances";
        ASSERT_EQ(connector->GetSubEntity().size(), 1u);
        const SubEntity sub = connector->GetSubEntity()[0];
        EXPECT_GE(sub.entityID, 200u) << "an edge";
        EXPECT_LT(sub.entityID, 212u);
        EXPECT_TRUE(PointOf(sub).equals(expected[i], 1e-8f)) << i;
    }
    ASSERT_EQ(root->getNumChildNodeKit(), children + 2) << "the preview and the measurement's node kit";
    scene.SavePicture("markup-point-to-point.png");
    SoKAF_NodeKit* kit = root->getChildNodeKit(root->getNumChildNodeKit() - 1);
    EXPECT_EQ(kit->getAttchMoxNode(), node);
    EXPECT_EQ(kit->getNumNodeConnector(), 2);

    // The command starts over; the frame hears of the new PMI once the posted message arrives.
    EXPECT_EQ(cmd->GetNumPickedPoint(), 0);
    EXPECT_EQ(scene.Filter(), 28);
    EXPECT_TRUE(scene.SawStatus(L"就绪"));
    const UINT nodeId = node->GetID();
    // Ending the command before the notification is read keeps it whole: the message carries a copy.
    scene.manager().TerminateAllCommand();
    EXPECT_EQ(scene.Filter(), 1) << "the filter of before the command";
    EXPECT_EQ(scene.doc()->getNumMarker(), 0);
    EXPECT_EQ(root->getNumChildNodeKit(), children + 1) << "the preview node is gone, the measurement stays";
    koltatest::ProcessPendingEvents();
    ASSERT_EQ(scene.frame().notifies.size(), 1u);
    EXPECT_EQ(scene.frame().notifies[0].code, CMDN_PMI_CREATED);
    EXPECT_EQ(scene.frame().notifies[0].idFrom, nodeId);
}

// The pick marker of the running command: the one marker in the document's marker nodes.
SoKAF_Marker* PickMarker(MeasureScene& scene) {
    auto* list = static_cast<SoNodeKitListPart*>(scene.doc()->getPart("markerNode", FALSE));
    return list && list->getNumChildren() == 1 ? static_cast<SoKAF_Marker*>(list->getChild(0)) : nullptr;
}

SbColor MarkerColour(SoKAF_Marker* marker) {
    auto* colour = static_cast<SoBaseColor*>(marker->getPart("pointColor", FALSE));
    return colour ? colour->rgb[0] : SbColor(0, 0, 0);
}

TEST(PointToPointMeasure, TheHoverMarkerIsRedOnAFeaturePointAndYellowElsewhere) {
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    ASSERT_NE(scene.Start(24705), nullptr);
    SoKAF_Marker* marker = PickMarker(scene);
    ASSERT_NE(marker, nullptr);
    struct Case {
        const char* what;
        SbVec2s at;
        SbColor colour;
    } cases[] = {
        {"0.04 from an edge's midpoint", scene.PixelOf(SbVec3f(-h, 0.04f, h)), SbColor(1, 0, 0)},
        {"near an edge's end", scene.PixelOf(SbVec3f(h - 0.05f, -h, h)), SbColor(1, 0, 0)},
        {"along an edge, away from its feature points", scene.PixelOf(SbVec3f(-h, 0.9f, h)),
         SbColor(1, 1, 0)},
        {"on a face", scene.PixelOf(SbVec3f(0.5f, 0.5f, h)), SbColor(1, 1, 0)},
    };
    for (const Case& c : cases) {
        scene.Move(c.at);
        EXPECT_TRUE(marker->hasContent()) << c.what;
        EXPECT_EQ(MarkerColour(marker), c.colour) << c.what;
    }
    scene.Move(SbVec2s(40, 360));
    EXPECT_FALSE(marker->hasContent()) << "nothing under the pointer, nothing marked";
}

TEST(PointToPointMeasure, MultiPointKeepsTheFirstPoint) {
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    CBaseCmdObj* cmd = scene.Start(24732);
    ASSERT_NE(cmd, nullptr);
    const SnappedMeasure measure(scene);
    measure.PickBoth(scene);
    const SbVec3f a = cmd->GetPickedPoint(0)->getPoint();
    scene.Click(EmptySpace(scene));
    ASSERT_EQ(scene.Pmis().size(), 1u);
    ASSERT_EQ(cmd->GetNumPickedPoint(), 1);
    EXPECT_TRUE(cmd->GetPickedPoint(0)->getPoint().equals(a, 1e-6f)) << "A, not B";
    EXPECT_EQ(scene.Filter(), 28);

    // A to C: the top corner (h, h, h) of the upright at x = y = h... seen on the y = h rim edge.
    const SbVec2s c = scene.BesideEdge(SbVec3f(h, -h, 0.5f));
    scene.Move(c);
    scene.Click(c);
    ASSERT_EQ(cmd->GetNumPickedPoint(), 2);
    scene.Click(EmptySpace(scene));
    const std::vector<Mox_PMI*> pmis = scene.Pmis();
    ASSERT_EQ(pmis.size(), 2u);
    EXPECT_EQ(pmis[1]->GetNode()->GetNodeConnectorNum(), 2u);
    const SubEntity first = pmis[1]->GetNode()->GetNodeConnectorByIndex(0)->GetSubEntity()[0];
    EXPECT_NEAR(first.point.x, -h, 0.1f) << "measured from A again";
    koltatest::ProcessPendingEvents();
    EXPECT_EQ(scene.frame().notifies.size(), 2u);
}

TEST(PointToPointMeasure, TheSamePointTwiceIsRefused) {
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    CBaseCmdObj* cmd = scene.Start(24705);
    ASSERT_NE(cmd, nullptr);
    const SbVec2s on = scene.PixelOf(SbVec3f(0.5f, 0.5f, h));  // on the top face
    scene.Click(on);
    ASSERT_EQ(cmd->GetNumPickedPoint(), 1);
    scene.Click(on);
    EXPECT_EQ(cmd->GetNumPickedPoint(), 1);
    EXPECT_TRUE(scene.SawStatus(L"选择了同一个点"));
    scene.Click(on);
    EXPECT_EQ(cmd->GetNumPickedPoint(), 1) << "a third click still sees one pick";
    EXPECT_EQ(scene.Filter(), 28);
}

// What is one point, and what snaps, is decided on the screen: on the plate drawn 0.1 units, 12
// units and 100 units across, two clicks 12 pixels apart are two points and 2 pixels apart one,
// and a pointer snaps to the end of the plate's border line 3 pixels from it but not halfway
// between its end and its midpoint, tens of pixels from both.
TEST(PointToPointMeasure, OnePointAndTheSnapAreDecidedOnTheScreenAtEveryScale) {
    for (const float scale : {0.1f / 12, 1.0f, 100.0f / 12}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        MeasureScene scene(MeasureModel::Holes, scale);
        ASSERT_TRUE(scene.ok());
        CBaseCmdObj* cmd = scene.Start(24705);
        ASSERT_NE(cmd, nullptr);
        const SbVec2s on = scene.PixelOf(SbVec3f(-1.5f, 1.5f, 0) * scale);  // on the plate
        struct Case {
            short apart;  // pixels
            int picks;
        } cases[] = {{12, 2}, {2, 1}};
        for (const Case& c : cases) {
            scene.frame().statusTexts.clear();
            scene.Click(on);
            ASSERT_EQ(cmd->GetNumPickedPoint(), 1);
            const SbVec2s second(short(on[0] + c.apart), on[1]);
            scene.Move(second);
            scene.Click(second);
            EXPECT_EQ(cmd->GetNumPickedPoint(), c.picks) << c.apart << " pixels apart";
            EXPECT_EQ(scene.SawStatus(L"选择了同一个点"), c.picks == 1) << c.apart << " pixels apart";
            scene.RightClick(EmptySpace(scene));
        }

        SoKAF_Marker* marker = PickMarker(scene);
        ASSERT_NE(marker, nullptr);
        const SbVec2s end = scene.PixelOf(kLineOnPlate[0] * scale),
                      mid = scene.PixelOf(SbVec3f(0, -4, 0) * scale);
        SbVec2f along(float(mid[0] - end[0]), float(mid[1] - end[1]));
        along.normalize();
        const SbVec2s nearEnd(short(end[0] + 3 * along[0] + 0.5f), short(end[1] + 3 * along[1] + 0.5f));
        const SbVec2s half(short((end[0] + mid[0]) / 2), short((end[1] + mid[1]) / 2));
        ASSERT_GT(std::hypot(float(half[0] - end[0]), float(half[1] - end[1])), 30.0f);
        scene.Move(nearEnd);
        EXPECT_TRUE(marker->hasContent());
        EXPECT_EQ(MarkerColour(marker), SbColor(1, 0, 0)) << "3 pixels from the end";
        scene.Move(half);
        EXPECT_TRUE(marker->hasContent());
        EXPECT_EQ(MarkerColour(marker), SbColor(1, 1, 0)) << "halfway between the end and the midpoint";
    }
}

TEST(PointToPointMeasure, RightButtonResetsAtEveryStage) {
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    CBaseCmdObj* cmd = scene.Start(24705);
    ASSERT_NE(cmd, nullptr);
    const SnappedMeasure measure(scene);
    for (int picks = 1; picks <= 2; ++picks) {
        scene.Click(measure.first);
        if (picks == 2) {
            scene.Move(measure.second);
            scene.Click(measure.second);
            scene.Move(EmptySpace(scene));
        }
        ASSERT_EQ(cmd->GetNumPickedPoint(), picks);
        scene.RightClick(EmptySpace(scene));
        EXPECT_EQ(cmd->GetNumPickedPoint(), 0);
        EXPECT_EQ(scene.Filter(), 28);
    }
    EXPECT_TRUE(scene.Pmis().empty());
    koltatest::ProcessPendingEvents();
    EXPECT_TRUE(scene.frame().notifies.empty());
}

TEST(MeasureFrames, TakeEveryPickAndMeasureNothing) {
    for (UINT id : {24733u, 24734u}) {
        MeasureScene scene;
        ASSERT_TRUE(scene.ok());
        scene.doc()->getKAFState()->setSelectionFilterType(1);
        CBaseCmdObj* cmd = scene.Start(id);
        ASSERT_NE(cmd, nullptr) << id;
        EXPECT_TRUE(scene.SawStatus(L"请输入点1"));
        EXPECT_EQ(scene.Filter(), 24);
        scene.Click(scene.PixelOf(SbVec3f(0.5f, 0.5f, h)));
        scene.Click(scene.PixelOf(SbVec3f(-0.5f, 0.2f, h)));
        scene.Click(EmptySpace(scene));
        EXPECT_EQ(cmd->GetNumPickedPoint(), 2) << "picks pile up unread";
        scene.RightClick(EmptySpace(scene));
        EXPECT_TRUE(scene.Pmis().empty());
        scene.frame().statusTexts.clear();
        scene.manager().TerminateAllCommand();
        EXPECT_TRUE(scene.SawStatus(L"就绪"));
        EXPECT_EQ(scene.Filter(), 1);
    }
}

TEST(PointMarker, RecordsPointsAndTellsItsParent) {
    MeasureScene scene;  // the application and its event loop
    CMessageTarget parent;
    ASSERT_TRUE(parent.CreateTarget(nullptr, 4242));
    std::vector<WPARAM> told;
    parent.OnMessage(WM_USER + 101, [&told](WPARAM w, LPARAM) -> LRESULT {
        told.push_back(w);
        return 0;
    });
    CPointMarker marker;
    ASSERT_TRUE(marker.Create(parent.GetSafeHwnd(), 1));
    for (int i = 0; i < 3; ++i) marker.AddMarkerPoint(SbVec3f(float(i), 0, 0));
    EXPECT_EQ(marker.GetNumPoints(), 3);
    EXPECT_EQ(marker.GetMarkerSet()->numPoints.getValue(), 2) << "the count before the last addition";
    EXPECT_EQ(marker.GetMarkerSet()->markerIndex[0], 61);
    koltatest::ProcessPendingEvents();
    EXPECT_EQ(told, (std::vector<WPARAM>{1, 1, 1}));
}

}  // namespace
