// The clip-plane switches, the section line and the view link in the running viewer on the
// generated assembly (red boxes of side 2 at x = -3 and +3, a green one at y = +3): each command
// is started by the frame as its Section button does and works on the real plug-in.
#include <Inventor/SoPath.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "CApplyToSelectionCmd.h"
#include "CCommandHost.h"
#include "CCommandMgr.h"
#include "CGraphOperation.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "CSectionPlanesCreCmd.h"
#include "KafModelFixture.h"
#include "Mox_Body.h"
#include "Mox_CurveEntity.h"
#include "Mox_Line.h"
#include "Mox_LineSet.h"
#include "Mox_Node.h"
#include "Mox_NodeConnector.h"
#include "Mox_PlaneSurface.h"
#include "Mox_ProtoType.h"
#include "Mox_View.h"
#include "RunningViewerTest.h"
#include "SectionPlanesStrings.h"
#include "View3DInventorViewer.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeConnector.h"
#include "doc/SoKAF_NodeKit.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;

namespace {

constexpr UINT kCutting = 24966, kCapping = 24967, kReverse = 24968, kSectionLine = 24969,
               kApplyToSelection = 24970, kUnion = 24971, kRelatedView = 24972;

std::string Hex(std::uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", id);
    return text;
}

class ClipPlaneSwitches : public koltatest::RunningViewerTest {
protected:
    ClipPlaneSwitches() : RunningViewerTest("sectionplanes_switches") {}
    void SetUp() override { StartViewer(); }

    SoKAF_State* State() const { return Scene()->getKAFState(); }
    Mox_ProtoType* Proto() const { return Scene()->getActiveComp()->getMoxProto(); }
    SoKAF_NodeKit* Root() const { return Scene()->getTopPrototype()->getRootNode(); }

    // A clip plane through the point, made as the three-point command makes it; it is then the
    // selection.
    SoKAF_NodeKit* MakePlane(const SbVec3f& point, const SbVec3f& normal) {
        auto* cmd = dynamic_cast<CSectionPlanesCreCmd*>(Manager()->CreateCommand(24964, Viewer()));
        if (!cmd) return nullptr;
        Manager()->SetCurrentCmdParamValue(L"ModelRoot", SoKAF_Value(static_cast<SoNode*>(Scene()), ""));
        Manager()->SetCurrentCmdParamValue(L"ClipPlaneType", SoKAF_Value(24964, ""));
        Manager()->RunCurrentCmd();
        const bool made = cmd->CreateClipPlane(point, normal);
        Manager()->TerminateAllCommand();
        ProcessPendingEvents();
        if (!made) return nullptr;
        std::vector<SoKAF_NodeKit*> kits;
        CGraphOperation::GetAllClipPlaneKit(Root(), kits);
        return kits.empty() ? nullptr : kits.back();
    }
    static SoKAF_ModelDisplay* Display(SoKAF_NodeKit* kit) {
        return kit ? dynamic_cast<SoKAF_ModelDisplay*>(kit->getNodeEnt()) : nullptr;
    }
    static Mox_PlaneSurface* Surface(SoKAF_ModelDisplay* display) {
        Mox_View* view = display ? display->getMoxView() : nullptr;
        return view && !view->GetAllClippingPlan().empty()
                   ? dynamic_cast<Mox_PlaneSurface*>(view->GetAllClippingPlan()[0])
                   : nullptr;
    }
    // Runs the command through the frame's host and lets it end.
    void Run(UINT id) {
        ASSERT_EQ(Host()->RunCommand(id), 1) << id;
        ProcessPendingEvents();
    }
    // Selects the instances (by placement ID) as the model tree does.
    void SelectParts(const std::vector<std::uint32_t>& ids) {
        Scene()->deselectAll(1);
        for (std::uint32_t id : ids) {
            SoPath* path = new SoPath;
            path->ref();
            ASSERT_EQ(ScnStoreTools::StrPathToSoPath(Scene(), Hex(id), *path), 0);
            Scene()->select(path);
            path->unref();
        }
    }
    // The part paths the clip plane's prototype links name, in the model.
    static std::vector<std::wstring> PartLinks(SoKAF_NodeKit* plane) {
        std::vector<std::wstring> out;
        Mox_Node* node = plane->getAttchMoxNode();
        for (std::uint64_t i = 0; i < node->GetNodeConnectorNum(); ++i) {
            Mox_NodeConnector* c = node->GetNodeConnectorByIndex(i);
            if (!c->IsLinkNode() && !c->IsLinkEntities()) out.push_back(c->GetLinkProto());
        }
        return out;
    }
    std::vector<SoKAF_NodeKit*> SectionLines() const {
        std::vector<SoKAF_NodeKit*> out;
        CGraphOperation::GetAllClipLineKit(Root(), out);
        return out;
    }
};

TEST_F(ClipPlaneSwitches, ManagerHasEveryCommandOfTheSectionRecord) {
    for (UINT id = 24961; id <= 24972; ++id)
        EXPECT_TRUE(Manager()->GetModules().size() > 0 && Manager()->CreateCommand(id, Viewer())) << id;
    Manager()->TerminateAllCommand();
}

// Cutting, capping and union turn over on each run and back on the next.
TEST_F(ClipPlaneSwitches, SwitchesTurnOverAndBack) {
    SoKAF_ModelDisplay* display = Display(MakePlane(SbVec3f(0, 0, 0), SbVec3f(1, 0, 0)));
    ASSERT_NE(display, nullptr);
    ASSERT_EQ(Scene()->getNumSelected(), 1);
    struct Case {
        UINT id;
        std::function<bool()> flag;
    };
    const Case cases[] = {
        {kCutting, [&] { return display->getClipPlaneCutting(); }},
        {kCapping, [&] { return display->getClipPlaneCapping(); }},
        {kUnion, [&] { return State()->getClipUnionState(); }},
    };
    for (const Case& c : cases) {
        const bool before = c.flag();
        Run(c.id);
        EXPECT_EQ(c.flag(), !before) << c.id;
        EXPECT_EQ(Manager()->GetNumRunningCmd(), 0) << c.id;
        Run(c.id);
        EXPECT_EQ(c.flag(), before) << c.id;
    }
    // Without a selected clip plane nothing changes, and the command still ends.
    Scene()->deselectAll(1);
    const bool cutting = display->getClipPlaneCutting();
    Run(kCutting);
    EXPECT_EQ(display->getClipPlaneCutting(), cutting);
    EXPECT_EQ(Manager()->GetNumRunningCmd(), 0);
}

TEST_F(ClipPlaneSwitches, ReverseTurnsThePlaneInPlaceAndTwiceRestoresIt) {
    SoKAF_ModelDisplay* display = Display(MakePlane(SbVec3f(0.5f, 0, 0), SbVec3f(1, 0, 0)));
    Mox_PlaneSurface* surface = Surface(display);
    ASSERT_NE(surface, nullptr);
    // A plane through origin + distance * normal: origin (0.5, 0, 0), distance 1.5 -> x = 2.
    surface->SetDistance(1.5f);
    Run(kReverse);
    EXPECT_EQ(Manager()->GetNumRunningCmd(), 0);
    auto vec = [](const MOX_DIR32& v) { return SbVec3f(v.x, v.y, v.z); };
    EXPECT_EQ(vec(surface->GetNormal()), SbVec3f(-1, 0, 0));
    EXPECT_FLOAT_EQ(surface->GetDistance(), -1.5f);
    EXPECT_EQ(SbVec3f(surface->GetOrigin().x, surface->GetOrigin().y, surface->GetOrigin().z),
              SbVec3f(0.5f, 0, 0));
    const SbPlane turned = display->getPlane();
    EXPECT_EQ(turned.getNormal(), SbVec3f(-1, 0, 0));
    // Still through x = 2: SbPlane keeps n . p = d, so d = -2 facing -x.
    EXPECT_FLOAT_EQ(turned.getDistanceFromOrigin(), -2.0f);

    Run(kReverse);
    EXPECT_EQ(vec(surface->GetNormal()), SbVec3f(1, 0, 0));
    EXPECT_FLOAT_EQ(surface->GetDistance(), 1.5f);
    EXPECT_EQ(display->getPlane().getNormal(), SbVec3f(1, 0, 0));
    EXPECT_FLOAT_EQ(display->getPlane().getDistanceFromOrigin(), 2.0f);

    // A plane whose view lost its surface is left alone.
    display->getMoxView()->SetClippingPlan(nullptr);
    const std::size_t planes = display->getMoxView()->GetAllClippingPlan().size();
    if (planes == 0) {
        const SbPlane kept = display->getPlane();
        Run(kReverse);
        EXPECT_EQ(display->getPlane().getNormal(), kept.getNormal());
    }
}

TEST_F(ClipPlaneSwitches, ApplyToSelectionLinksOnlyPartsAndKeepsOtherConnectors) {
    SoKAF_NodeKit* first = MakePlane(SbVec3f(0, 0, 0), SbVec3f(1, 0, 0));
    SoKAF_NodeKit* second = MakePlane(SbVec3f(0, 0, 0), SbVec3f(0, 1, 0));
    ASSERT_TRUE(first && second);
    // A connector that links a node (as a view link does) stays whatever the command does, also
    // when it names the same part as a part link.
    auto* nodeLink = new Mox_NodeConnector(Proto());
    const std::string shared = Hex(m_ids.redLeft);
    nodeLink->SetLinkProto(std::wstring(shared.begin(), shared.end()));
    nodeLink->SetLinkNode(first->getAttchMoxNode()->GetID());
    ASSERT_EQ(first->getAttchMoxNode()->AddNodeConnector(nodeLink), MOX_SUCCESS);
    ASSERT_NE(first->createNodeConnector(nodeLink), nullptr);
    const int sceneConnectors = first->getNumNodeConnector();
    struct Step {
        std::vector<std::uint32_t> selected;
        bool mode;
        std::vector<std::string> links;  // of each clip plane, hexadecimal placement paths
    };
    const std::vector<Step> steps = {
        {{m_ids.redLeft, m_ids.green}, true, {Hex(m_ids.redLeft), Hex(m_ids.green)}},
        // The same parts (or some of them) again: links gone, mode off.
        {{m_ids.green}, false, {}},
        {{m_ids.redRight}, true, {Hex(m_ids.redRight)}},
        // Other parts: linked to those instead.
        {{m_ids.green}, true, {Hex(m_ids.green)}},
        // Nothing selected: links gone, mode off.
        {{}, false, {}},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SelectParts(step.selected);
        Run(kApplyToSelection);
        EXPECT_EQ(Manager()->GetNumRunningCmd(), 0);
        EXPECT_EQ(State()->getApplyToSelState(), step.mode) << "step " << i;
        for (SoKAF_NodeKit* plane : {first, second}) {
            std::vector<std::wstring> expected;
            for (const std::string& link : step.links)
                expected.push_back(std::wstring(link.begin(), link.end()));
            EXPECT_EQ(PartLinks(plane), expected) << "step " << i;
        }
        // The scene's links: the parts, and the node link's part, each once.
        std::vector<std::string> linked;
        CGraphOperation::GetVisClipPlanesRelation(linked);
        std::vector<std::string> expectedScene = step.links;
        if (std::find(expectedScene.begin(), expectedScene.end(), shared) == expectedScene.end())
            expectedScene.push_back(shared);
        std::sort(linked.begin(), linked.end());
        std::sort(expectedScene.begin(), expectedScene.end());
        EXPECT_EQ(linked, expectedScene) << "step " << i;
        // The node link and its scene kit are still there.
        EXPECT_EQ(first->getNumNodeConnector(), sceneConnectors + int(step.links.size())) << "step " << i;
        ASSERT_GE(first->getAttchMoxNode()->GetNodeConnectorNum(), 1u);
        EXPECT_TRUE(first->getAttchMoxNode()->GetNodeConnectorByIndex(0)->IsLinkNode());
    }
}

TEST(ClipPlaneSelection, SameSelectionIsASubsetOfTheLinkedPaths) {
    struct Case {
        std::vector<std::string> selected, linked;
        bool same;
    };
    const Case cases[] = {
        {{}, {}, true},
        {{}, {"1"}, true},
        {{"1"}, {}, false},
        {{"1"}, {"1", "2"}, true},
        {{"1", "2"}, {"2", "1"}, true},
        {{"1", "3"}, {"1", "2"}, false},
        // Whole texts only: a prefix is another part.
        {{"1"}, {"1|a"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CApplyToSelectionCmd::SameSelection(c.selected, c.linked), c.same)
            << c.selected.size() << " " << c.linked.size();
}

// The YZ plane through the origin cuts the green box (x from -1 to 1, y from 2 to 4, z from -1 to
// 1) in a square of four edges; the red boxes lie off the plane.
TEST_F(ClipPlaneSwitches, SectionLineOfACutBoxIsABodyOfFourEdges) {
    SoKAF_ModelDisplay* display = Display(MakePlane(SbVec3f(0, 0, 0), SbVec3f(1, 0, 0)));
    ASSERT_NE(display, nullptr);
    const std::size_t bodies = Proto()->GetBodyNum();

    // Cutting off: nothing is made.
    display->setClipPlaneCutting(false);
    Run(kSectionLine);
    EXPECT_EQ(Manager()->GetNumRunningCmd(), 0);
    EXPECT_TRUE(SectionLines().empty());
    EXPECT_EQ(Proto()->GetBodyNum(), bodies);

    display->setClipPlaneCutting(true);
    Run(kSectionLine);
    EXPECT_EQ(Manager()->GetNumRunningCmd(), 0);
    const std::vector<SoKAF_NodeKit*> lines = SectionLines();
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(Proto()->GetBodyNum(), bodies + 1);
    Mox_Body* body = Proto()->GetBody(bodies);
    Mox_Node* node = body->GetNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetNodeSubType(), MoxNodeSubTypeClipLine);
    EXPECT_EQ(node->GetNodeName(), SectionPlanesText(IDS_CLIP_LINE_NAME) + std::to_wstring(node->GetID()));
    EXPECT_EQ(lines[0]->getAttchMoxNode(), node);
    EXPECT_EQ(int(lines[0]->subTypeEnum.getValue()), int(KAF_TYPE_CLIPLINE));
    ASSERT_EQ(body->GetAllLineSets().size(), 1u);
    const std::vector<Mox_CurveEntity*>& edges = body->GetAllLineSets()[0]->GetAllLines();
    ASSERT_EQ(edges.size(), 4u);
    // Every edge lies in the plane x = 0 on the green box's outline.
    for (const Mox_CurveEntity* edge : edges) {
        const auto* line = dynamic_cast<const Mox_Line*>(edge);
        ASSERT_NE(line, nullptr) << int(edge->GetCurveType());
        for (const MOX_PNT32& p : {line->GetStartPoint(), line->GetEndPoint()}) {
            EXPECT_NEAR(p.x, 0.0f, 1e-4f);
            EXPECT_TRUE(std::fabs(std::fabs(p.y - 3.0f) - 1.0f) < 1e-4f ||
                        std::fabs(std::fabs(p.z) - 1.0f) < 1e-4f)
                << p.y << " " << p.z;
        }
    }
}

TEST_F(ClipPlaneSwitches, SectionLineCutsOnlyTheLinkedParts) {
    SoKAF_NodeKit* plane = MakePlane(SbVec3f(0, 0, 0), SbVec3f(1, 0, 0));
    ASSERT_NE(plane, nullptr);
    Display(plane)->setClipPlaneCutting(true);
    // Linked to a red box, which the plane does not meet: no section curve, nothing made.
    SelectParts({m_ids.redRight});
    Run(kApplyToSelection);
    ASSERT_TRUE(State()->getApplyToSelState());
    Scene()->deselectAll(1);
    Scene()->select(Display(plane));
    Run(kSectionLine);
    EXPECT_TRUE(SectionLines().empty());
    // Linked to the green box: its square.
    SelectParts({m_ids.green});
    Run(kApplyToSelection);
    Scene()->deselectAll(1);
    Scene()->select(Display(plane));
    Run(kSectionLine);
    ASSERT_EQ(SectionLines().size(), 1u);
    EXPECT_EQ(Proto()->GetBody(Proto()->GetBodyNum() - 1)->GetAllLineSets()[0]->GetAllLines().size(), 4u);
}

TEST_F(ClipPlaneSwitches, RelatedViewLinksPlanesAndLinesToANewOrGivenView) {
    const std::size_t views = Proto()->GetViewNum();
    // Nothing visible to link: nothing changes.
    Run(kRelatedView);
    EXPECT_EQ(Manager()->GetNumRunningCmd(), 0);
    EXPECT_EQ(Proto()->GetViewNum(), views);

    SoKAF_NodeKit* plane = MakePlane(SbVec3f(0, 0, 0), SbVec3f(1, 0, 0));
    ASSERT_NE(plane, nullptr);
    Display(plane)->setClipPlaneCutting(true);
    Run(kSectionLine);
    ASSERT_EQ(SectionLines().size(), 1u);
    const std::size_t before = Proto()->GetViewNum();  // the clip plane is a view too
    Run(kRelatedView);
    EXPECT_EQ(Manager()->GetNumRunningCmd(), 0);
    ASSERT_EQ(Proto()->GetViewNum(), before + 1);
    Mox_View* view = Proto()->GetView(before);
    EXPECT_EQ(view->GetName(), SectionPlanesText(IDS_CUSTOM_VIEW_NAME) + std::to_wstring(view->GetID()));
    ASSERT_NE(view->GetCamera(), nullptr);
    EXPECT_TRUE(view->GetAllClippingPlan().empty());
    // The view holds one link to the plane and one to the section line.
    std::vector<std::uint32_t> targets;
    for (Mox_NodeConnector* c : view->GetNodeConnector()) targets.push_back(c->GetLinkNode());
    std::sort(targets.begin(), targets.end());
    std::vector<std::uint32_t> expected = {plane->getAttchMoxNode()->GetID(),
                                           SectionLines()[0]->getAttchMoxNode()->GetID()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(targets, expected);
    EXPECT_EQ(Scene()->getNumSelected(), 0);

    // Given that view, with the section line hidden: its earlier plane links go, the visible
    // ones come again, the section line's link stays.
    SoKAF_NodeKit* second = MakePlane(SbVec3f(0, 0, 0), SbVec3f(0, 0, 1));
    ASSERT_NE(second, nullptr);
    plane->setVisible(false, true);
    std::vector<SoKAF_NodeKit*> displays;
    CGraphOperation::GetAllClipPlaneKit(Root(), displays);
    SoKAF_ModelDisplay* target = nullptr;
    for (int i = 0; i < Root()->getNumChildNodeKit(); ++i)
        if (SoKAF_ModelDisplay* d = Display(Root()->getChildNodeKit(i)))
            if (d->getMoxView() == view) target = d;
    ASSERT_NE(target, nullptr);
    auto* cmd = Manager()->CreateCommand(kRelatedView, Viewer());
    ASSERT_NE(cmd, nullptr);
    Manager()->SetCurrentCmdParamValue(L"ModelRoot", SoKAF_Value(static_cast<SoNode*>(Scene()), ""));
    Manager()->SetCurrentCmdParamValue(L"ModelDisplay", SoKAF_Value(static_cast<SoNode*>(target), ""));
    Manager()->RunCurrentCmd();
    ProcessPendingEvents();
    EXPECT_EQ(Proto()->GetViewNum(), before + 2);  // only the second plane's view
    targets.clear();
    for (Mox_NodeConnector* c : view->GetNodeConnector()) targets.push_back(c->GetLinkNode());
    std::sort(targets.begin(), targets.end());
    expected = {second->getAttchMoxNode()->GetID(), SectionLines()[0]->getAttchMoxNode()->GetID()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(targets, expected);
}

}  // namespace
