// The fade, colour and flash recordings in the running viewer on a generated assembly (two red
// boxes and a green one): the frame starts each command as its ribbon button does, the plug-in is
// the real libAssemblyOps.so the command manager loads, and the keys land in the document's
// current animation.
#include <Inventor/SbColor4f.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "AssemblyViewerFixture.h"
#include "CAnimationAPI.h"
#include "CBaseCmdObj.h"
#include "CCommandHost.h"
#include "CCommandMgr.h"
#include "CGraphOperation.h"
#include "CHeightLightRecCmd.h"
#include "CHeightLightRecDialog.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "CRecColorCmd.h"
#include "HBhvAnimation.h"
#include "HBhvBehaviorManager.h"
#include "HBhvInterpolator.h"
#include "KafModelFixture.h"
#include "PlcHex.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
using NS_AnimEngine::CAnimationAPI;
using NS_AnimEngine::HBhvAnimation;
using NS_AnimEngine::HBhvBehaviorManager;
namespace fs = std::filesystem;

namespace {

constexpr UINT kFadeIn = 0x6105, kFadeOut = 0x6106, kColour = 0x6107, kFlash = 0x610B;

// The viewer running on a freshly written assembly.
class Recording : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "needs the X display";
        ASSERT_TRUE(kafmodel::WriteAssembly((fs::path(home().path()) / "assembly.kaf").wstring(), m_ids));
    }
    void TearDown() override { m_viewer.reset(); }

    const TempHome& home() {
        if (!m_home) m_home = std::make_unique<TempHome>();
        return *m_home;
    }
    RunningViewer& Start() {
        const std::string file = (home().path() / "assembly.kaf").string();
        m_viewer = std::make_unique<RunningViewer>("assemblyops_recording",
                                                   QStringList{"Kolta", QString::fromStdString(file)});
        EXPECT_EQ(m_viewer->status, 0);
        if (m_viewer->status == 0) WaitUntilDrawn(m_viewer->frame());
        return *m_viewer;
    }
    SoKAF_MainDoc* Scene() const { return m_viewer->doc()->GetSceneDocument(); }
    HBhvBehaviorManager* Animation() const { return CAnimationAPI::GetInstance()->GetCurBehaviorManager(); }
    CCommandMgr* Manager() const { return m_viewer->frame()->GetCommandHost()->GetCommandMgr(); }
    std::vector<PromptRequest>& Prompts() const { return m_viewer->process.prompts; }

    SoKAF_ComponentKit* Instance(std::uint32_t plcId) const {
        return CGraphOperation::GetChildByPath(Scene(), Hex(plcId));
    }
    void Select(std::initializer_list<std::uint32_t> plcIds) {
        ASSERT_EQ(SelectInstances(Scene(), plcIds), int(plcIds.size()));
    }
    // Starts the command as its button does and lets posted notifications arrive.
    void Click(UINT id) {
        ASSERT_EQ(m_viewer->frame()->GetCommandHost()->RunCommand(id), 1);
        ProcessPendingEvents();
    }
    // Animations of the current behaviour manager whose target is one of the instances.
    std::vector<HBhvAnimation*> AnimationsOf(const std::string& interpolator) const {
        std::vector<HBhvAnimation*> out;
        for (const auto& a : Animation()->GetAnimationList())
            if (a->GetInterpolator(interpolator)) out.push_back(a.get());
        return out;
    }
    std::set<std::string> Targets(const std::vector<HBhvAnimation*>& list) const {
        std::set<std::string> out;
        for (HBhvAnimation* a : list) out.insert(a->GetTarget().GetTargetText());
        return out;
    }
    // The instance's visibility entry in the scene state: 0 hidden, -1 none.
    int Visibility(std::uint32_t plcId) const {
        SoPath* path = CGraphOperation::GetNodeSoPathByPlcPath(Scene(), Hex(plcId));
        const int visible = path ? Scene()->getKAFState()->getDocEleVisible(kafAsFull(path)) : 1;
        if (path) path->unref();
        return visible;
    }
    // The command made and started by the manager alone (the frame would stop a playing animation).
    CBaseCmdObj* StartDirect(UINT id) {
        View3DInventorViewer* viewer = m_viewer->frame()->GetActiveView()->GetViewer();
        CBaseCmdObj* cmd = Manager()->CreateCommand(id, viewer);
        if (!cmd) return nullptr;
        Manager()->SetCurrentCmdParamValue(L"ModelRoot", SoKAF_Value(static_cast<SoNode*>(Scene()), ""));
        Manager()->SetCurrentCmdParamValue(
            L"AEManager", SoKAF_Value(static_cast<void*>(CAnimationAPI::GetInstance()->GetAEManager()), ""));
        Manager()->RunCurrentCmd();
        ProcessPendingEvents();
        return cmd;
    }
    std::string EngineTarget(std::uint32_t plcId) const {
        std::string out;
        CAnimationAPI::ConvertPlcPathToAEPlcPath("PATH|0|" + Hex(plcId), out, 16);
        return out;
    }

    kafmodel::Assembly m_ids;
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<RunningViewer> m_viewer;
};

TEST_F(Recording, FadeInRecordsOneCallForBothInstancesAndEnds) {
    Start();
    ASSERT_NE(Animation(), nullptr);
    Select({m_ids.redLeft, m_ids.redRight});
    Click(kFadeIn);
    EXPECT_TRUE(Prompts().empty());
    EXPECT_EQ(Manager()->GetNumRunningCmd(), 0);

    const std::vector<HBhvAnimation*> fades = AnimationsOf("Visible");
    ASSERT_EQ(fades.size(), 2u);
    EXPECT_EQ(Targets(fades),
              (std::set<std::string>{EngineTarget(m_ids.redLeft), EngineTarget(m_ids.redRight)}));
    for (HBhvAnimation* a : fades) {
        EXPECT_EQ(a->GetName(), "Red");
        EXPECT_EQ(a->GetTimeline().GetTimelineArrayLength(), 2);
    }
    // A fade-in leaves the scene as it is.
    EXPECT_EQ(Visibility(m_ids.redLeft), -1);
}

TEST_F(Recording, FadeOutHidesItsTargetsEvenWhenTheRecorderRefuses) {
    Start();
    Select({m_ids.green});
    // A locked animation of the target refuses new keys.
    ASSERT_TRUE(CAnimationAPI::GetInstance()->RecVisible(EngineTarget(m_ids.green), "Green", true, nullptr));
    ASSERT_EQ(AnimationsOf("Visible").size(), 1u);
    AnimationsOf("Visible")[0]->SetLockedStatus(true, true);
    Click(kFadeOut);
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].text, L"Recording failed: the key frames clash with existing ones!");
    EXPECT_EQ(Visibility(m_ids.green), 0);
    EXPECT_EQ(Visibility(m_ids.redLeft), -1);
    EXPECT_EQ(Manager()->GetNumRunningCmd(), 0);
}

TEST_F(Recording, NothingSelectedAsksForATarget) {
    Start();
    Scene()->deselectAll(1);
    for (UINT id : {kFadeIn, kColour, kFlash}) {
        Prompts().clear();
        Click(id);
        ASSERT_EQ(Prompts().size(), 1u) << id;
        EXPECT_EQ(Prompts()[0].text, L"Select the parts to record!");
        EXPECT_EQ(Manager()->GetNumRunningCmd(), 0) << id;
    }
    EXPECT_FALSE(Animation()->HasAnimations());
}

TEST_F(Recording, ColourRunsWithTheChosenColourAndRecoloursTheScene) {
    Start();
    Select({m_ids.redLeft, m_ids.redRight});
    // Cancelled: nothing recorded, no message.
    int asked = 0;
    auto old = CRecColorCmd::SetColorChooser([&](QWidget*, QColor& colour) {
        ++asked;
        EXPECT_EQ(colour, QColor(Qt::white));
        return false;
    });
    Click(kColour);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(Prompts().empty());
    EXPECT_TRUE(AnimationsOf("Color").empty());

    CRecColorCmd::SetColorChooser([&](QWidget* parent, QColor& colour) {
        ++asked;
        EXPECT_EQ(parent, m_viewer->frame());
        colour = QColor(0, 0, 255);
        return true;
    });
    Click(kColour);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(Prompts().empty());
    const std::vector<HBhvAnimation*> colours = AnimationsOf("Color");
    ASSERT_EQ(colours.size(), 2u);
    for (HBhvAnimation* a : colours) {
        ASSERT_EQ(a->GetTimeline().GetTimelineArrayLength(), 2);
        // The instances have no colour of their own: they start unset.
        const auto& first = a->GetInterpolator("Color")->GetArray()[0];
        EXPECT_FLOAT_EQ(first.v[0], -1.0f);
        const auto& last = a->GetInterpolator("Color")->GetArray()[1];
        EXPECT_FLOAT_EQ(last.v[2], 1.0f);
    }
    for (std::uint32_t id : {m_ids.redLeft, m_ids.redRight}) {
        SbColor4f c(-1, -1, -1, -1);
        ASSERT_TRUE(Instance(id)->getInsColor(c));
        EXPECT_FLOAT_EQ(c[0], 0.0f);
        EXPECT_FLOAT_EQ(c[2], 1.0f);
    }
    // The same end colour again: the recorder refuses start equal to end.
    Click(kColour);
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].text,
              L"Recording failed: the start and end colours are the same, or the key frames clash with "
              L"existing ones!");
    CRecColorCmd::SetColorChooser(std::move(old));
}

TEST_F(Recording, FlashCountIsLimitedByTheDuration) {
    Start();
    Select({m_ids.redLeft, m_ids.redRight});
    Click(kFlash);
    ASSERT_EQ(Manager()->GetNumRunningCmd(), 1);
    auto* cmd = dynamic_cast<CHeightLightRecCmd*>(Manager()->GetCurrentCmd());
    ASSERT_NE(cmd, nullptr);
    CHeightLightRecDialog* dialog = cmd->GetDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->CountEdit()->text(), "2");
    EXPECT_EQ(dialog->DurationEdit()->text(), "1.0");
    // Lower-right corner 10 and 35 pixels inside the main window's.
    QWidget* main = m_viewer->frame();
    EXPECT_TRUE(assemblytest::InMainCorner(main, dialog))
        << assemblytest::CornerOffset(main, dialog).x() << ","
        << assemblytest::CornerOffset(main, dialog).y();

    // Arrows stop at 1 and 0.5; typed values meet their limits at OK.
    dialog->CountEdit()->setText("1");
    dialog->OnCountArrows(1);
    EXPECT_EQ(dialog->CountEdit()->text(), "1");
    dialog->OnCountArrows(-1);
    EXPECT_EQ(dialog->CountEdit()->text(), "2");
    dialog->DurationEdit()->setText("0.5");
    dialog->OnDurationArrows(1);
    EXPECT_EQ(dialog->DurationEdit()->text(), "0.5");
    dialog->OnDurationArrows(0);
    EXPECT_EQ(dialog->DurationEdit()->text(), "1.0");
    dialog->DurationEdit()->setText("0");
    dialog->accept();
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].text, L"The flash count and the duration must be greater than 0.");

    // One second of ten ticks holds five flashes.
    dialog->DurationEdit()->setText("1.0");
    dialog->CountEdit()->setText("6");
    dialog->accept();
    ASSERT_EQ(Prompts().size(), 2u);
    EXPECT_EQ(Prompts()[1].text, L"The flash count cannot be greater than 5.");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(AnimationsOf("Color").empty());

    dialog->CountEdit()->setText("5");
    dialog->accept();
    WaitUntil([this] { return Manager()->GetNumRunningCmd() == 0; });
    EXPECT_EQ(Prompts().size(), 2u);
    EXPECT_EQ(Manager()->GetNumRunningCmd(), 0);
    const std::vector<HBhvAnimation*> flashes = AnimationsOf("Color");
    ASSERT_EQ(flashes.size(), 2u);
    EXPECT_EQ(Targets(flashes),
              (std::set<std::string>{EngineTarget(m_ids.redLeft), EngineTarget(m_ids.redRight)}));
    // Flashes do not change the scene's colours.
    SbColor4f c(-1, -1, -1, -1);
    EXPECT_FALSE(Instance(m_ids.redLeft)->getInsColor(c));
}

TEST_F(Recording, FlashWaitsWhileTheAnimationPlays) {
    Start();
    Select({m_ids.redLeft});
    Animation()->m_bPlaying = true;
    // No dialog, no message, and the command stays until the next one starts.
    auto* cmd = dynamic_cast<CHeightLightRecCmd*>(StartDirect(kFlash));
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->GetDialog(), nullptr);
    EXPECT_TRUE(Prompts().empty());
    EXPECT_FALSE(cmd->Rec(SbVec3f(1, 0, 0), 1, 1.0f));
    Animation()->m_bPlaying = false;
    Click(kFadeIn);
    EXPECT_EQ(Manager()->GetNumRunningCmd(), 0);
}

// The sample's note lies on the top prototype, whose engine path is "0": the PMI target is
// "PMI:0\" and the note's decimal node id. A fade-out hides the note itself.
TEST(RecordingPmi, NoteOfTheTopPrototypeFadesOutUnderItsNodeId) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs the X display";
    RunningViewer running("assemblyops_recording_pmi", {"Kolta", viewer_test::SampleModel().c_str()});
    ASSERT_EQ(running.status, 0);
    WaitUntilDrawn(running.frame());
    SoKAF_MainDoc* scene = running.doc()->GetSceneDocument();
    SoSearchAction search;
    search.setType(SoKAF_FdtKit::getClassTypeId());
    search.setInterest(SoSearchAction::FIRST);
    search.setSearchingAll(TRUE);
    search.apply(scene);
    SoPath* path = search.getPath();
    ASSERT_NE(path, nullptr);
    auto* note = static_cast<SoKAF_FdtKit*>(kafFullTail(path));
    SoKAF_NodeKit* node = note->getNodeKit();
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(node->getVisibleFlg());
    scene->deselectAll(1);
    scene->select(path);
    ASSERT_EQ(scene->getNumSelected(), 1);
    ASSERT_EQ(running.frame()->GetCommandHost()->RunCommand(kFadeOut), 1);
    ProcessPendingEvents();
    EXPECT_TRUE(running.process.prompts.empty());
    HBhvBehaviorManager* animation = CAnimationAPI::GetInstance()->GetCurBehaviorManager();
    ASSERT_EQ(animation->GetAnimationList().size(), 1u);
    const HBhvAnimation& fade = *animation->GetAnimationList()[0];
    EXPECT_EQ(fade.GetTarget().GetTargetText(), "PMI:0\\" + std::to_string(node->getID()));
    std::wstring name;
    note->getKAFName(name);
    if (!name.empty()) {
        EXPECT_EQ(fade.GetName(), QString::fromStdWString(name).toStdString());
    }
    EXPECT_FALSE(node->getVisibleFlg());
}

}  // namespace
