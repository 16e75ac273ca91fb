// The clip-plane creation commands in the running viewer on a generated assembly (two red boxes
// at x = -3 and +3, a green one at y = +3): the frame starts them as its Section buttons do, the
// plug-in is the real libSectionPlanes.so, and each plane lands in the model as a user clipping
// view and in the scene as a display kit under the top prototype's root.
#include <Inventor/SbPlane.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/nodes/SoCamera.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "CCmdUI.h"
#include "CCommandHost.h"
#include "CCommandMgr.h"
#include "CGraphOperation.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "CSectionPlanesCreCmd.h"
#include "CStringTable.h"
#include "KafModelFixture.h"
#include "KoltaTestWait.h"
#include "Mox_GeometryAttribute.h"
#include "Mox_MeshEntity.h"
#include "Mox_Node.h"
#include "Mox_PlaneSurface.h"
#include "Mox_ProtoType.h"
#include "Mox_View.h"
#include "RunningViewerTest.h"
#include "SectionPlanesStrings.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/KafPayloadKitHooks.h"
#include "core/SoKAF_EntityDetail.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeKit.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
namespace fs = std::filesystem;

namespace {

const __CmdModInfo* SectionModule(const CCommandMgr& manager) {
    for (const __CmdModInfo* module : manager.GetModules())
        if (module->moduleId == 24960) return module;
    return nullptr;
}

class ClipPlanes : public koltatest::RunningViewerTest {
protected:
    ClipPlanes() : RunningViewerTest("sectionplanes_commands") {}
    void SetUp() override { StartViewer(); }

    Mox_ProtoType* Proto() const { return Scene()->getActiveComp()->getMoxProto(); }
    SoKAF_NodeKit* Root() const { return Scene()->getTopPrototype()->getRootNode(); }

    std::vector<Mox_View*> ClipViews() const {
        std::vector<Mox_View*> out;
        for (std::uint64_t i = 0; i < Proto()->GetViewNum(); ++i)
            if (Proto()->GetView(i)->GetUsageType() == MoxViewUserClippingPlane)
                out.push_back(Proto()->GetView(i));
        return out;
    }
    std::vector<SoKAF_NodeKit*> ClipKits() const {
        std::vector<SoKAF_NodeKit*> out;
        CGraphOperation::GetAllClipPlaneKit(Root(), out);
        return out;
    }
    // The command made and started by the manager with the parameters the frame gives it.
    CSectionPlanesCreCmd* Start(UINT id, int option) {
        auto* cmd = dynamic_cast<CSectionPlanesCreCmd*>(Manager()->CreateCommand(id, Viewer()));
        if (!cmd) return nullptr;
        Manager()->SetCurrentCmdParamValue(L"ModelRoot", SoKAF_Value(static_cast<SoNode*>(Scene()), ""));
        Manager()->SetCurrentCmdParamValue(L"ClipPlaneType", SoKAF_Value(int(id), ""));
        Manager()->SetCurrentCmdParamValue(L"ClipPlaneCreOption", SoKAF_Value(option, ""));
        Manager()->SetCurrentCmdParamValue(L"ClipPlaneColor", SoKAF_Value(0x00FF8000, ""));
        Manager()->RunCurrentCmd();
        return cmd;
    }
};

TEST_F(ClipPlanes, ManagerLoadsTheSectionRecord) {
    const __CmdModInfo* module = SectionModule(*Manager());
    ASSERT_NE(module, nullptr);
    const std::wstring names[] = {L"XY平面",     L"XZ平面",       L"YZ平面",   L"根据三点创建",
                                  L"实体上的面", L"剪切",         L"盖面",     L"反向",
                                  L"剖面线",     L"应用至选定项", L"联合模式", L"关联到视图"};
    ASSERT_EQ(module->names.size(), 12u);
    ASSERT_EQ(module->imageCmdIds.size(), 12u);
    for (UINT i = 0; i < 12; ++i) {
        EXPECT_EQ(module->names.at(24961 + i), names[i]);
        EXPECT_EQ(module->imageCmdIds[i], 24961 + i);
    }
    EXPECT_TRUE(module->priorities.empty());
    EXPECT_TRUE(module->messages.empty());
    EXPECT_TRUE(module->largeImages.empty() && module->smallImages.empty());
    const char* classNames[] = {"CSectionPlanesCreCmd", "CSectionPlanesCreCmd", "CSectionPlanesCreCmd",
                                "CSectionPlanesCreCmd", "CSectionPlanesCreCmd", "CClipPlaneCuttingCmd",
                                "CClipPlaneCappingCmd", "CClipPlaneReverseCmd", "CSectionPlanesLineCreCmd",
                                "CApplyToSelectionCmd", "CClipPlaneUnionCmd",   "CRelatedViewCmd"};
    ASSERT_EQ(module->commands.size(), 12u);
    for (UINT i = 0; i < 12; ++i) EXPECT_STREQ(module->commands.at(24961 + i)->ClassName(), classNames[i]);

    // The run-time class export fills only the command table.
    using Fill = void (*)(__CmdModInfo*);
    auto classes = reinterpret_cast<Fill>(Manager()->GetModuleExport("SectionPlanes", "GetCmdRuntimeClass"));
    ASSERT_NE(classes, nullptr);
    __CmdModInfo record;
    classes(&record);
    classes(nullptr);
    EXPECT_EQ(record.commands.size(), 12u);
    EXPECT_TRUE(record.names.empty());
    EXPECT_EQ(record.moduleId, 0u);

    // The plug-in's texts in both languages.
    std::wstring text;
    ASSERT_TRUE(CStringTable::Find(UiLanguage::Chinese, IDS_CLIP_PLANE_NAME, text));
    EXPECT_EQ(text, L"剖切面");
    ASSERT_TRUE(CStringTable::Find(UiLanguage::English, IDS_COLLINEAR_POINTS, text));
    EXPECT_EQ(text, L"At three in the same line,please pick up again.");
}

TEST_F(ClipPlanes, MainPlanesAddAClipViewAndAKitAndEnd) {
    struct Case {
        UINT id;
        SbVec3f normal;
    };
    const Case cases[] = {{24961, SbVec3f(0, 0, 1)}, {24962, SbVec3f(0, 1, 0)}, {24963, SbVec3f(1, 0, 0)}};
    const std::wstring prefix = SectionPlanesText(IDS_CLIP_PLANE_NAME);
    const unsigned before = Scene()->getKAFState()->getClipPlanesNumber();
    int made = 0;
    for (const Case& c : cases) {
        ASSERT_EQ(m_viewer->frame()->GetCommandHost()->RunCommand(c.id), 1);
        WaitUntil([this] { return Manager()->GetNumRunningCmd() == 0; });
        ++made;
        EXPECT_EQ(Manager()->GetNumRunningCmd(), 0) << c.id;
        const std::vector<Mox_View*> views = ClipViews();
        ASSERT_EQ(views.size(), std::size_t(made));
        Mox_View* view = views.back();
        ASSERT_EQ(view->GetAllClippingPlan().size(), 1u);
        auto* plane = dynamic_cast<Mox_PlaneSurface*>(view->GetAllClippingPlan()[0]);
        ASSERT_NE(plane, nullptr);
        const MOX_DIR32 n = plane->GetNormal();
        const MOX_PNT32 o = plane->GetOrigin();
        EXPECT_EQ(SbVec3f(n.x, n.y, n.z), c.normal);
        EXPECT_EQ(SbVec3f(o.x, o.y, o.z), SbVec3f(0, 0, 0));
        EXPECT_EQ(view->GetNode()->GetNodeName(), prefix + std::to_wstring(view->GetNode()->GetID()));

        const std::vector<SoKAF_NodeKit*> kits = ClipKits();
        ASSERT_EQ(kits.size(), std::size_t(made));
        auto* display = dynamic_cast<SoKAF_ModelDisplay*>(kits.back()->getNodeEnt());
        ASSERT_NE(display, nullptr);
        EXPECT_TRUE(display->isClipPLane());
        EXPECT_EQ(display->getPlane().getNormal(), c.normal);
        std::wstring name;
        display->getKAFName(name);
        EXPECT_EQ(name, view->GetName());
        // The new plane is the selection.
        ASSERT_EQ(Scene()->getNumSelected(), 1);
    }
    EXPECT_TRUE(Prompts().empty());
    if (m_viewer->doc()->m_nClipPlaneCreOption != 1) {
        EXPECT_EQ(Scene()->getKAFState()->getClipPlanesNumber(), before + 3);
    }
}

TEST_F(ClipPlanes, ReplacingOptionLeavesOnlyTheNewPlaneVisible) {
    for (UINT id : {24961u, 24962u}) Start(id, 0);
    ProcessPendingEvents();
    Start(24963, 1);
    ProcessPendingEvents();
    const std::vector<SoKAF_NodeKit*> kits = ClipKits();
    ASSERT_EQ(kits.size(), 3u);
    EXPECT_FALSE(kits[0]->getVisibleFlg());
    EXPECT_FALSE(kits[1]->getVisibleFlg());
    EXPECT_TRUE(kits[2]->getVisibleFlg());
    EXPECT_EQ(Scene()->getKAFState()->getClipPlanesNumber(), 1u);
}

TEST_F(ClipPlanes, ThreePointsRestartOnCollinearPicksThenMakeThePlane) {
    CSectionPlanesCreCmd* cmd = Start(24964, 0);
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(Scene()->getKAFState()->getSelectionFilterType(), 4);
    cmd->PickPoint(SbVec3f(0, 0, 0));
    // The same point again is refused and the count stays.
    cmd->PickPoint(SbVec3f(0.0005f, 0, 0));
    EXPECT_EQ(cmd->GetPickCount(), 1);
    cmd->PickPoint(SbVec3f(1, 0, 0));
    EXPECT_EQ(cmd->GetPickCount(), 2);
    cmd->PickPoint(SbVec3f(1, 0.0005f, 0));
    EXPECT_EQ(cmd->GetPickCount(), 2);
    cmd->PickPoint(SbVec3f(2, 0, 0));
    ProcessPendingEvents();
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].text, SectionPlanesText(IDS_COLLINEAR_POINTS));
    EXPECT_TRUE(ClipViews().empty());
    ASSERT_EQ(Manager()->GetCurrentCmd(), cmd);
    EXPECT_EQ(cmd->GetPickCount(), 0);

    // Picking starts again at the first point.
    cmd->PickPoint(SbVec3f(0, 0, 1));
    cmd->PickPoint(SbVec3f(1, 0, 1));
    cmd->PickPoint(SbVec3f(0, 1, 1));
    WaitUntil([this] { return Manager()->GetNumRunningCmd() == 0; });
    EXPECT_EQ(Manager()->GetNumRunningCmd(), 0);
    ASSERT_EQ(ClipViews().size(), 1u);
    auto* plane = dynamic_cast<Mox_PlaneSurface*>(ClipViews()[0]->GetAllClippingPlan()[0]);
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(SbVec3f(plane->GetNormal().x, plane->GetNormal().y, plane->GetNormal().z), SbVec3f(0, 0, 1));
    EXPECT_EQ(SbVec3f(plane->GetOrigin().x, plane->GetOrigin().y, plane->GetOrigin().z), SbVec3f(0, 0, 1));
    // The colour parameter is 0x00BBGGRR.
    EXPECT_FLOAT_EQ(plane->GetColor().r, 0.0f);
    EXPECT_FLOAT_EQ(plane->GetColor().g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(plane->GetColor().b, 1.0f);
    // The selection filter is the one from before the command.
    EXPECT_NE(Scene()->getKAFState()->getSelectionFilterType(), 4);
}

// The front face (z = +1) of the green box, picked by a ray along -z through the part at y = +3.
// Esc ends a picking command and takes its prompt out of the status bar, at any step.
TEST_F(ClipPlanes, EscClearsThePickingPrompt) {
    CMainFrame* frame = m_viewer->frame();
    for (int picks : {0, 1, 2})
        for (UINT id : {24964u, 24965u}) {
            SCOPED_TRACE(std::to_string(id) + " after " + std::to_string(picks));
            CSectionPlanesCreCmd* cmd = Start(id, 0);
            ASSERT_NE(cmd, nullptr);
            for (int i = 0; i < picks; ++i) cmd->PickPoint(SbVec3f(float(i), float(i * i), 0));
            EXPECT_FALSE(frame->GetPaneText(0).empty());
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(Viewer()->getGLWidget(), &release);
            EXPECT_TRUE(koltatest::WaitUntil([&] { return Manager()->GetCurrentCmd() == nullptr; }));
            EXPECT_EQ(frame->GetPaneText(0), L"");
        }
}

TEST_F(ClipPlanes, FacePickPlacesThePlaneJustOffTheFaceInWorldCoordinates) {
    CSectionPlanesCreCmd* cmd = Start(24965, 0);
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(Scene()->getKAFState()->getSelectionFilterType(), 16);
    SoRayPickAction pick(Viewer()->getViewportRegion());
    pick.setRay(SbVec3f(0.3f, 3.2f, 10), SbVec3f(0, 0, -1));
    pick.apply(Scene());
    const SoPickedPoint* point = pick.getPickedPoint();
    ASSERT_NE(point, nullptr);
    // The entity detail belongs to the face-set kit on the path.
    const SoDetail* detail = nullptr;
    for (int i = kafFullLength(point->getPath()) - 1; i >= 0 && !detail; --i) {
        const SoDetail* d = point->getDetail(kafAsFull(point->getPath())->getNode(i));
        if (d && d->isOfType(SoKAF_EntityDetail::getClassTypeId())) detail = d;
    }
    ASSERT_NE(detail, nullptr);
    auto* face =
        dynamic_cast<Mox_MeshEntity*>(static_cast<const SoKAF_EntityDetail*>(detail)->getMoxEntity());
    ASSERT_NE(face, nullptr);

    // A face without analytic attribute is refused with a message; the command waits.
    EXPECT_EQ(cmd->SelectioningCB(point), 1);
    ProcessPendingEvents();
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].text, SectionPlanesText(IDS_NO_FACE_ATTRIBUTE));
    EXPECT_TRUE(ClipViews().empty());
    ASSERT_EQ(Manager()->GetCurrentCmd(), cmd);

    auto* plane = new Mox_PlaneFaceAttribute;
    plane->SetNormal(MOX_DIR32{0, 0, 1});
    plane->SetOrigin(MOX_PNT32{0, 0, 1});  // the part's own coordinates
    face->SetGeoAttr(plane);
    EXPECT_EQ(cmd->SelectioningCB(point), 0);
    WaitUntil([this] { return Manager()->GetNumRunningCmd() == 0; });
    EXPECT_EQ(Manager()->GetNumRunningCmd(), 0);
    ASSERT_EQ(ClipViews().size(), 1u);
    auto* surface = dynamic_cast<Mox_PlaneSurface*>(ClipViews()[0]->GetAllClippingPlan()[0]);
    ASSERT_NE(surface, nullptr);
    const MOX_PNT32 o = surface->GetOrigin();
    const MOX_DIR32 n = surface->GetNormal();
    EXPECT_TRUE(SbVec3f(o.x, o.y, o.z).equals(SbVec3f(0, 3, 1.001f), 1e-5f))
        << o.x << " " << o.y << " " << o.z;
    EXPECT_TRUE(SbVec3f(n.x, n.y, n.z).equals(SbVec3f(0, 0, 1), 1e-5f));
}

TEST_F(ClipPlanes, CreationStoppedHalfWayLeavesNothingInTheModel) {
    const std::size_t views = Proto()->GetViewNum();
    const int kits = Root()->getNumChildNodeKit();
    // A display kit that cannot be built.
    const KafViewKitHooks saved = kafViewKitHooks();
    KafViewKitHooks failing = saved;
    failing.build = [](SoKAF_EntityKit*, Mox_View*) { return -1; };
    kafSetViewKitHooks(failing);
    CSectionPlanesCreCmd* cmd = Start(24964, 0);
    ASSERT_NE(cmd, nullptr);
    EXPECT_FALSE(cmd->CreateClipPlane(SbVec3f(0, 0, 0), SbVec3f(0, 0, 1)));
    kafSetViewKitHooks(saved);
    EXPECT_EQ(Proto()->GetViewNum(), views);
    EXPECT_EQ(Root()->getNumChildNodeKit(), kits);
    EXPECT_TRUE(ClipKits().empty());
    // The same command builds the plane once the scene can show it.
    EXPECT_TRUE(cmd->CreateClipPlane(SbVec3f(0, 0, 0), SbVec3f(0, 0, 1)));
    EXPECT_EQ(Proto()->GetViewNum(), views + 1);
    EXPECT_EQ(ClipKits().size(), 1u);
    Manager()->TerminateAllCommand();
}

// Section > Create And Add is offered while one or two planes are on and keeps each new plane on
// beside the others; with three on, Create is forced and the next plane replaces them.
TEST_F(ClipPlanes, CreateAndAddKeepsUpToThreePlanesOn) {
    CMainFrame* frame = m_viewer->frame();
    auto update = [frame](UINT id) {
        CCmdUI ui(id);
        EXPECT_TRUE(frame->OnUpdateCommand(ui)) << id;
        return ui;
    };
    auto make = [this](UINT id) {
        ASSERT_EQ(m_viewer->frame()->GetCommandHost()->RunCommand(id), 1);
        WaitUntil([this] { return Manager()->GetNumRunningCmd() == 0; });
        ProcessPendingEvents();
    };
    auto visible = [this] {
        int n = 0;
        for (SoKAF_NodeKit* kit : ClipKits()) n += kit->getVisibleFlg() ? 1 : 0;
        return n;
    };
    EXPECT_FALSE(update(33135).m_enabled) << "no plane yet";
    EXPECT_TRUE(update(33134).m_enabled);
    EXPECT_EQ(update(33134).m_check, 1);
    make(24961);
    ASSERT_EQ(visible(), 1);
    ASSERT_TRUE(update(33135).m_enabled) << "one plane on";
    ASSERT_TRUE(frame->OnCommand(33135));
    EXPECT_EQ(update(33135).m_check, 1);
    EXPECT_EQ(update(33134).m_check, 0);
    make(24962);
    EXPECT_EQ(visible(), 2) << "added beside the first";
    EXPECT_TRUE(update(33135).m_enabled) << "two planes on";
    make(24963);
    EXPECT_EQ(visible(), 3);
    EXPECT_EQ(Scene()->getKAFState()->getClipPlanesNumber(), 3u);
    EXPECT_FALSE(update(33135).m_enabled) << "three planes on";
    EXPECT_EQ(update(33134).m_check, 1);
    EXPECT_EQ(m_viewer->doc()->m_nClipPlaneCreOption, 1);
    make(24961);
    EXPECT_EQ(visible(), 1) << "Create replaces the planes";
    EXPECT_EQ(ClipKits().size(), 4u);
    EXPECT_TRUE(Prompts().empty());
}

// A model whose top prototype has no node tree has nowhere to keep a plane: the section commands
// say so and end, and the model stays as it was.
class ClipPlanesWithoutNodeTree : public ClipPlanes {
protected:
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "needs the X display";
        // A chain of assemblies whose only node tree is the part's at its end.
        std::error_code ec;
        fs::create_directories(m_model.parent_path(), ec);
        ASSERT_TRUE(kafmodel::WriteChain(m_model.wstring(), 2));
        OpenModel();
        if (!HasFatalFailure()) WaitUntilViewDrawn();
    }
};

TEST_F(ClipPlanesWithoutNodeTree, SectionCommandsSayWhyTheyCannotCut) {
    ASSERT_TRUE(m_viewer->doc()->HasModel());
    ASSERT_EQ(Scene()->getTopPrototype()->getRootNode(), nullptr);
    const std::size_t views = Proto()->GetViewNum();
    for (UINT id : {24961u, 24964u, 24965u}) {
        SCOPED_TRACE(id);
        Prompts().clear();
        ASSERT_EQ(m_viewer->frame()->GetCommandHost()->RunCommand(id), 1);
        WaitUntil([this] { return Manager()->GetNumRunningCmd() == 0; });
        EXPECT_EQ(Manager()->GetNumRunningCmd(), 0) << "the command ends";
        ASSERT_EQ(Prompts().size(), 1u);
        EXPECT_EQ(Prompts()[0].text, SectionPlanesText(IDS_NO_NODE_TREE));
        EXPECT_EQ(Proto()->GetViewNum(), views);
    }
}

// The view as the screen shows it, saved under the name.
QImage Picture(View3DInventorViewer* viewer, const char* name) {
    return GrabNextFrame(viewer, fs::path(KOLTA_SHOT_DIR) / name);
}

int Distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// The widget pixel a world point is drawn at.
QPoint PixelOf(View3DInventorViewer* viewer, const SbVec3f& point) {
    const QWidget* gl = viewer->getGLWidget();
    const SbViewVolume volume = viewer->getCamera()->getViewVolume(float(gl->width()) / float(gl->height()));
    SbVec3f screen;
    volume.projectToScreen(point, screen);
    return QPoint(int(screen[0] * gl->width()), int((1.0f - screen[1]) * gl->height()));
}

// The YZ plane keeps x >= 0: the left red box goes, the green box (x from -1 to 1) is cut in half.
// Seen from the side the plane takes away, the cut is open without capping and filled with it.
TEST_F(ClipPlanes, YzPlaneCutsTheAssemblyAndCapsTheSection) {
    ASSERT_EQ(m_viewer->frame()->GetCommandHost()->RunCommand(24963), 1);
    ProcessPendingEvents();
    ASSERT_EQ(ClipKits().size(), 1u);
    auto* display = static_cast<SoKAF_ModelDisplay*>(ClipKits()[0]->getNodeEnt());
    display->setClipPlaneCutting(true);
    Scene()->deselectAll(1);
    SoCamera* camera = Viewer()->getCamera();
    camera->position.setValue(-20, 12, 16);
    camera->pointAt(SbVec3f(0, 1.5f, 0), SbVec3f(0, 1, 0));
    Viewer()->viewAll();
    const QImage open = Picture(Viewer(), "clip-plane-yz-open.png");
    Scene()->getKAFState()->setCappingFlg(true);
    display->setClipPlaneCapping(true);
    Scene()->touch();
    const QImage capped = Picture(Viewer(), "clip-plane-yz-capped.png");
    ASSERT_FALSE(open.isNull());
    ASSERT_FALSE(capped.isNull());

    // The left red box is cut away: its centre shows the background.
    const QPoint left = PixelOf(Viewer(), SbVec3f(-3, 0, 0));
    EXPECT_EQ(capped.pixel(left), capped.pixel(3, 3));
    // On the cut, the open box shows its inside faces in different shades; the capped one shows
    // one flat section in the box's green.
    int openSpread = 0, capSpread = 0;
    QRgb firstOpen = 0, firstCap = 0;
    bool first = true;
    for (float y : {2.4f, 3.0f, 3.6f})
        for (float z : {-0.85f, 0.0f, 0.85f}) {
            const QPoint at = PixelOf(Viewer(), SbVec3f(0, y, z));
            const QRgb was = open.pixel(at), cap = capped.pixel(at);
            EXPECT_GT(qGreen(cap), qRed(cap) + 60) << y << " " << z;
            EXPECT_GT(qGreen(cap), qBlue(cap) + 60) << y << " " << z;
            if (first) {
                firstOpen = was;
                firstCap = cap;
                first = false;
            }
            openSpread = std::max(openSpread, Distance(was, firstOpen));
            capSpread = std::max(capSpread, Distance(cap, firstCap));
        }
    EXPECT_GT(openSpread, 60);
    EXPECT_LT(capSpread, 30);
}

}  // namespace
