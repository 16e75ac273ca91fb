// The command object base: parameters, the document it hangs on while running, the mouse dispatch
// that turns a press and release on the same object into one pick, and the deferred update.
#include <Inventor/nodes/SoEventCallback.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>

#include "CBaseCmdObj.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_EntityDetail.h"
#include "support/CmdScene.h"
#include "support/ViewerHarness.h"

using namespace cmd_test;

namespace {

View3DInventorViewer* Viewer() {
    viewer_test::EnsureApplication();
    static View3DInventorViewer* viewer = new View3DInventorViewer(nullptr, "cmdobject", TRUE, 3, 0);
    return viewer;
}

// A command that records what the base class calls and answers as told.
class ProbeCmd : public CBaseCmdObj {
public:
    long selectAnswer = 0;
    long deselectAnswer = 1;
    int downs = 0, ups = 0, rightDowns = 0, rightUps = 0, moves = 0, selections = 0, deselections = 0;
    std::vector<const SoPickedPoint*> deselectArgs;
    struct Update {
        UpdateDataType type;
        int value;
        UpdateDataType pending;  // the stored type while the update runs
    };
    std::vector<Update> updates;

    ProbeCmd() = default;
    using CBaseCmdObj::m_pPressPath;
    using CBaseCmdObj::pickFilter;

    void Mouse_LButtonDown(SoEventCallback*) override { ++downs; }
    void Mouse_LButtonUp(SoEventCallback*) override { ++ups; }
    void Mouse_RButtonDown(SoEventCallback*) override { ++rightDowns; }
    void Mouse_RButtonUp(SoEventCallback*) override { ++rightUps; }
    void Location2EventCB(SoEventCallback*) override { ++moves; }
    void SelectionPathCB(const SoPath*) override { ++selections; }
    void DeselectionPathCB(const SoPath*) override { ++deselections; }
    long SelectioningCB(const SoPickedPoint*) override { return selectAnswer; }
    long DeselectioningCB(const SoPickedPoint* pick) override {
        deselectArgs.push_back(pick);
        return deselectAnswer;
    }
    void UpdateDataCmd(const UpdateDataType& type, const SoKAF_Value& value) override {
        int number = -1;
        value.getValue(number);
        updates.push_back({type, number, m_UpdateType});
    }
    UpdateDataType pendingType() const { return m_UpdateType; }
};

// A probe command started on the scene's document.
struct Running {
    ProbeCmd cmd;
    explicit Running(BoxScene& scene) {
        cmd.Create(L"ProbeCmd", nullptr, 4242, Viewer());
        cmd.SetParamValue(L"ModelRoot", SoKAF_Value(static_cast<SoNode*>(scene.doc), ""));
        cmd.Init();
        cmd.Run();
    }
    ~Running() { cmd.Finish(); }
};

std::uint32_t EntityOf(const SoPickedPoint* pick) {
    const SoDetail* detail = pick ? pick->getDetail() : nullptr;
    return detail && detail->isOfType(SoKAF_EntityDetail::getClassTypeId())
               ? static_cast<const SoKAF_EntityDetail*>(detail)->getEntityID()
               : 0;
}

TEST(CommandObject, ParametersByName) {
    InitScene();
    ProbeCmd cmd;
    EXPECT_EQ(cmd.SetParamValue(nullptr, SoKAF_Value(1, "")), -1);
    SoKAF_Value out(7, "kept");
    EXPECT_EQ(cmd.GetParamValue(L"Colour", out), -1);
    EXPECT_EQ(out.getValueName(), "kept");
    EXPECT_EQ(cmd.GetParamValue(nullptr, out), -1);
    EXPECT_EQ(cmd.SetParamValue(L"Colour", SoKAF_Value(1, "")), 0);
    EXPECT_EQ(cmd.SetParamValue(L"Colour", SoKAF_Value(2, "")), 0);
    EXPECT_EQ(cmd.GetParamValue(L"colour", out), -1);  // names are case-sensitive
    ASSERT_EQ(cmd.GetParamValue(L"Colour", out), 0);
    int value = 0;
    ASSERT_EQ(out.getValue(value), 0);
    EXPECT_EQ(value, 2);

    EXPECT_EQ(cmd.Create(L"ProbeCmd", nullptr, 7, nullptr), 0);
    EXPECT_EQ(cmd.GetSafeHwnd(), nullptr);
    EXPECT_EQ(cmd.GetIVOViewer(), nullptr);
    EXPECT_EQ(cmd.GetPriority(), -1);
    EXPECT_EQ(cmd.GetState(), 0);
    EXPECT_EQ(cmd.GetKAFState(), nullptr);
    EXPECT_EQ(cmd.HasModEdge(), 0);
}

// "ModelRoot" must hold a scene document; anything else leaves the command without one, and a
// command without a document runs and finishes without touching anything.
TEST(CommandObject, TakesOnlyASceneDocumentAndLetsGoOfItWhenFinished) {
    BoxScene scene;
    scene.AddBox(5, 0, 0);
    SoSeparator* notADoc = new SoSeparator;
    notADoc->ref();
    for (SoKAF_Value root : {SoKAF_Value(), SoKAF_Value(static_cast<SoNode*>(nullptr), ""),
                             SoKAF_Value(static_cast<SoNode*>(notADoc), ""), SoKAF_Value(3, "")}) {
        ProbeCmd cmd;
        cmd.SetParamValue(L"ModelRoot", root);
        cmd.Init();
        EXPECT_EQ(cmd.GetMainDocKit(), nullptr);
        EXPECT_EQ(cmd.Run(), 0);
        EXPECT_EQ(cmd.GetState(), 1);
        cmd.Finish();
        EXPECT_EQ(cmd.GetState(), 0);
    }
    notADoc->unref();

    SoKAF_State* state = scene.doc->getKAFState();
    state->setUseLOD(true);
    const int refs = scene.doc->getRefCount();
    {
        Running run(scene);
        EXPECT_EQ(run.cmd.GetMainDocKit(), scene.doc);
        EXPECT_EQ(run.cmd.GetKAFState(), state);
        EXPECT_EQ(scene.doc->getRefCount(), refs + 2);  // the parameter and the command
        EXPECT_EQ(run.cmd.GetState(), 1);
        EXPECT_FALSE(state->getUseLOD());
        EXPECT_EQ(scene.doc->getNumEventNode(), 1);
        EXPECT_EQ(run.cmd.HasModEdge(), 1);
    }
    EXPECT_TRUE(state->getUseLOD());
    EXPECT_EQ(scene.doc->getNumEventNode(), 0);
    EXPECT_EQ(scene.doc->getRefCount(), refs);

    // Deleted while running, without Finish: nothing of it stays on the document, and the
    // document's events reach no command.
    auto* dropped = new ProbeCmd;
    dropped->SetParamValue(L"ModelRoot", SoKAF_Value(static_cast<SoNode*>(scene.doc), ""));
    dropped->Init();
    dropped->Run();
    ASSERT_EQ(scene.doc->getNumEventNode(), 1);
    delete dropped;
    EXPECT_EQ(scene.doc->getNumEventNode(), 0);
    EXPECT_EQ(scene.doc->getRefCount(), refs);
    scene.Click(Pixel(0.2f, 0.3f), Pixel(0.2f, 0.3f));
}

TEST(CommandObject, PressAndReleaseOnOneFaceGiveOnePick) {
    BoxScene scene;
    scene.AddBox(5, 0, 0);
    scene.AddBox(6, 4, 0);
    Running run(scene);
    ProbeCmd& cmd = run.cmd;

    scene.Click(Pixel(0.2f, 0.3f), Pixel(-0.4f, 0.5f));
    EXPECT_EQ(cmd.downs, 1);
    EXPECT_EQ(cmd.ups, 1);
    ASSERT_EQ(cmd.GetNumPickedPoint(), 1);
    const SoPickedPoint* pick = cmd.GetPickedPoint(0);
    EXPECT_EQ(EntityOf(pick), 520u);  // the +z face
    // The pick's path ends at the face set kit that the filter accepted.
    EXPECT_TRUE(kafFullTail(pick->getPath())->isOfType(SoKAF_FaceSetKit::getClassTypeId()));
    EXPECT_NE(cmd.m_pPressPath, nullptr);

    // Released on another object, or in empty space: no pick, and the press is forgotten.
    scene.Click(Pixel(0.2f, 0.3f), Pixel(4.0f, 0.0f));
    EXPECT_EQ(cmd.GetNumPickedPoint(), 1);
    EXPECT_EQ(cmd.m_pPressPath, nullptr);
    scene.Click(Pixel(0.2f, 0.3f), Pixel(2.5f, 3.0f));
    EXPECT_EQ(cmd.GetNumPickedPoint(), 1);
    EXPECT_EQ(cmd.m_pPressPath, nullptr);
    // Pressed in empty space and released on a face: nothing either.
    scene.Click(Pixel(2.5f, 3.0f), Pixel(0.2f, 0.3f));
    EXPECT_EQ(cmd.GetNumPickedPoint(), 1);
    EXPECT_TRUE(cmd.deselectArgs.empty()) << "the default policy keeps picks: nothing asked yet";

    // With the default answers picks accumulate.
    scene.Click(Pixel(4.1f, 0.1f), Pixel(4.2f, 0.2f));
    ASSERT_EQ(cmd.GetNumPickedPoint(), 2);
    EXPECT_EQ(EntityOf(cmd.GetPickedPoint(1)), 620u);

    // Other buttons and moves reach their own operations only.
    scene.Mouse(SoMouseButtonEvent::BUTTON2, SoButtonEvent::DOWN, Pixel(0, 0));
    scene.Mouse(SoMouseButtonEvent::BUTTON2, SoButtonEvent::UP, Pixel(0, 0));
    scene.Mouse(SoMouseButtonEvent::BUTTON3, SoButtonEvent::DOWN, Pixel(0, 0));
    scene.Mouse(SoMouseButtonEvent::BUTTON3, SoButtonEvent::UP, Pixel(0, 0));
    EXPECT_EQ(cmd.rightDowns, 1);
    EXPECT_EQ(cmd.rightUps, 1);
    EXPECT_EQ(cmd.downs, 5);
    EXPECT_EQ(cmd.GetNumPickedPoint(), 2);
}

TEST(CommandObject, PicksAreFilteredRejectedAndReplacedAsTheCommandAnswers) {
    BoxScene scene;
    scene.AddBox(5, 0, 0);
    scene.AddBox(6, 4, 0);
    Running run(scene);
    ProbeCmd& cmd = run.cmd;

    // A filter without the face bit accepts no face: no pick.
    scene.doc->getKAFState()->setSelectionFilterType(0x08 | 0x01);
    scene.Click(Pixel(0.2f, 0.3f), Pixel(0.2f, 0.3f));
    EXPECT_EQ(cmd.GetNumPickedPoint(), 0);
    scene.doc->getKAFState()->setSelectionFilterType(0x10);

    // A rejected pick is not kept.
    cmd.selectAnswer = 1;
    scene.Click(Pixel(0.2f, 0.3f), Pixel(0.2f, 0.3f));
    EXPECT_EQ(cmd.GetNumPickedPoint(), 0);
    cmd.selectAnswer = 0;

    // The same face twice with the same-path filter: one pick.
    cmd.SetFiltSamePathFlg(true);
    scene.Click(Pixel(0.2f, 0.3f), Pixel(0.2f, 0.3f));
    scene.Click(Pixel(-0.5f, 0.1f), Pixel(-0.5f, 0.1f));
    EXPECT_EQ(cmd.GetNumPickedPoint(), 1);
    scene.Click(Pixel(4.0f, 0.0f), Pixel(4.0f, 0.0f));
    EXPECT_EQ(cmd.GetNumPickedPoint(), 2);
    cmd.SetFiltSamePathFlg(false);

    // A single-pick command (answering 0) replaces its pick, asked with the first one.
    cmd.deselectAnswer = 0;
    cmd.deselectArgs.clear();
    const SoPickedPoint* first = cmd.GetPickedPoint(0);
    scene.Click(Pixel(0.5f, 0.5f), Pixel(0.5f, 0.5f));
    ASSERT_EQ(cmd.deselectArgs.size(), 1u);
    EXPECT_EQ(cmd.deselectArgs[0], first);
    ASSERT_EQ(cmd.GetNumPickedPoint(), 1);
    EXPECT_EQ(EntityOf(cmd.GetPickedPoint(0)), 520u);
    // ... and a click into empty space clears it, asked with null.
    scene.Click(Pixel(2.5f, 3.0f), Pixel(2.5f, 3.0f));
    ASSERT_EQ(cmd.deselectArgs.size(), 2u);
    EXPECT_EQ(cmd.deselectArgs[1], nullptr);
    EXPECT_EQ(cmd.GetNumPickedPoint(), 0);
    // Keeping all picks, the empty click asks but deletes nothing.
    cmd.SetPolicy(CBaseCmdObj::MULTI_PICK);
    scene.Click(Pixel(0.5f, 0.5f), Pixel(0.5f, 0.5f));
    scene.Click(Pixel(4.5f, 0.5f), Pixel(4.5f, 0.5f));
    scene.Click(Pixel(2.5f, 3.0f), Pixel(2.5f, 3.0f));
    EXPECT_EQ(cmd.GetNumPickedPoint(), 2);

    cmd.RemovePickedPoint(5);
    EXPECT_EQ(cmd.GetNumPickedPoint(), 2);
    cmd.RemovePickedPoint(1);
    EXPECT_EQ(cmd.GetNumPickedPoint(), 1);
    cmd.RemovePickedPoint(0);
    EXPECT_EQ(cmd.GetNumPickedPoint(), 0);
    EXPECT_EQ(cmd.GetPickedPoint(0), nullptr);
}

// The document's own selection reaches the running command, and only while it runs.
TEST(CommandObject, DocumentSelectionReachesTheRunningCommand) {
    BoxScene scene;
    scene.AddBox(5, 0, 0);
    auto* cmd = new ProbeCmd;
    cmd->SetParamValue(L"ModelRoot", SoKAF_Value(static_cast<SoNode*>(scene.doc), ""));
    cmd->Init();
    cmd->Run();
    scene.Click(Pixel(0.2f, 0.3f), Pixel(0.2f, 0.3f));
    EXPECT_EQ(cmd->selections, 1);
    scene.Click(Pixel(2.5f, 3.0f), Pixel(2.5f, 3.0f));
    EXPECT_EQ(cmd->deselections, 1);
    cmd->Finish();
    scene.Click(Pixel(0.2f, 0.3f), Pixel(0.2f, 0.3f));
    scene.Click(Pixel(2.5f, 3.0f), Pixel(2.5f, 3.0f));
    EXPECT_EQ(cmd->selections, 1);
    EXPECT_EQ(cmd->deselections, 1);
    EXPECT_EQ(cmd->downs, 2);
    delete cmd;
}

// Two faces of one face set kit share the path: the same-path filter tells them apart by entity.
TEST(CommandObject, SamePathFilterComparesTheEntity) {
    BoxScene scene;
    scene.AddBox(5, 0, 0);
    // Looking down at 45 degrees from -y: the +z and -y faces show.
    scene.camera->position = SbVec3f(0, -14.142f, 14.142f);
    scene.camera->orientation = SbRotation(SbVec3f(1, 0, 0), float(M_PI / 4));
    auto at = [&](const SbVec3f& world) {
        SbVec3f screen;
        scene.camera->getViewVolume(1.0f).projectToScreen(world, screen);
        return SbVec2s(short(screen[0] * kViewportPixels), short(screen[1] * kViewportPixels));
    };
    Running run(scene);
    ProbeCmd& cmd = run.cmd;
    cmd.SetFiltSamePathFlg(true);
    const SbVec2s top1 = at(SbVec3f(0.2f, 0.3f, 1)), top2 = at(SbVec3f(-0.5f, -0.4f, 1));
    const SbVec2s side = at(SbVec3f(0.3f, -1, -0.2f));
    scene.Click(top1, top1);
    scene.Click(top2, top2);
    ASSERT_EQ(cmd.GetNumPickedPoint(), 1);
    EXPECT_EQ(EntityOf(cmd.GetPickedPoint(0)), 520u);
    scene.Click(side, side);
    ASSERT_EQ(cmd.GetNumPickedPoint(), 2);
    EXPECT_EQ(EntityOf(cmd.GetPickedPoint(1)), 515u);
    EXPECT_TRUE(*cmd.GetPickedPoint(0)->getPath() == *cmd.GetPickedPoint(1)->getPath());
    scene.Click(side, side);
    EXPECT_EQ(cmd.GetNumPickedPoint(), 2);
    // Without the filter the same face is picked again.
    cmd.SetFiltSamePathFlg(false);
    scene.Click(side, side);
    EXPECT_EQ(cmd.GetNumPickedPoint(), 3);
}

// The command's own picks outlive the event, and a pick filter result is a path of its own.
TEST(CommandObject, PickFilterCutsBelowTheAcceptedKit) {
    BoxScene scene;
    SoKAF_BodyKit* box = scene.AddBox(5, 0, 0);
    SoRayPickAction pick(SbViewportRegion(kViewportPixels, kViewportPixels));
    pick.setPoint(Pixel(0.2f, 0.3f));
    pick.apply(scene.root);
    const SoPickedPoint* point = pick.getPickedPoint();
    ASSERT_NE(point, nullptr);
    const SoPath* full = point->getPath();
    ASSERT_TRUE(full->containsNode(box));
    EXPECT_EQ(ProbeCmd::pickFilter(0x10, nullptr), nullptr);
    for (int bits : {0x00, 0x01, 0x02, 0x04, 0x08, 0x20, 0x2000}) {
        SCOPED_TRACE(bits);
        EXPECT_EQ(ProbeCmd::pickFilter(bits, full), nullptr);
    }
    SoPath* cut = ProbeCmd::pickFilter(0x10 | 0x08 | 0x04 | 0x01, full);
    ASSERT_NE(cut, nullptr);
    cut->ref();
    EXPECT_TRUE(kafFullTail(cut)->isOfType(SoKAF_FaceSetKit::getClassTypeId()));
    EXPECT_LT(kafFullLength(cut), kafFullLength(full));
    for (int i = 0; i < kafFullLength(cut); ++i) EXPECT_EQ(cut->getNode(i), full->getNode(i));
    EXPECT_EQ(cut->getRefCount(), 1);
    cut->unref();
}

TEST(CommandObject, DeferredUpdateRunsAtOnceAndResets) {
    BoxScene scene;
    Running run(scene);
    ProbeCmd& cmd = run.cmd;
    const auto type = static_cast<CBaseCmdObj::UpdateDataType>(7);
    EXPECT_FALSE(cmd.IsScheduled());
    EXPECT_TRUE(cmd.PostUpdateData(type, SoKAF_Value(11, "")));
    ASSERT_EQ(cmd.updates.size(), 1u);
    EXPECT_EQ(cmd.updates[0].type, type);
    EXPECT_EQ(cmd.updates[0].value, 11);
    EXPECT_EQ(cmd.updates[0].pending, type);
    EXPECT_EQ(cmd.pendingType(), CBaseCmdObj::UPDATE_NONE);
    // The document's change notification is back as it was.
    EXPECT_EQ(scene.doc->enableChangeNotify(TRUE), TRUE);
    cmd.SendUpdateData(type, SoKAF_Value(12, ""));
    ASSERT_EQ(cmd.updates.size(), 2u);
    EXPECT_EQ(cmd.updates[1].value, 12);
    EXPECT_EQ(cmd.updates[1].pending, CBaseCmdObj::UPDATE_NONE);  // not stored
}

}  // namespace
