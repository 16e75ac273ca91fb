// The key-frame editor in the running viewer on a generated assembly with three recorded
// animations: the frame's key-frame editor message docks it through the plug-in's export, the
// command 0x6103 puts an editor of its own into the pane, and the panes' delete notices reach it.
#include <Inventor/SoPath.h>
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "CAnimEngineManager.h"
#include "CAnimationAPI.h"
#include "CAssemblyDlg.h"
#include "CCommandHost.h"
#include "CCommandMgr.h"
#include "CFloatBarBehavior.h"
#include "CGraphOperation.h"
#include "CKeyEditorStatic.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CKoltaViewAnimation.h"
#include "CMainFrame.h"
#include "CProcessEmluatorKeyEditorCmd.h"
#include "CProcessEmluatorKeyEditorDialog.h"
#include "CStringTable.h"
#include "CZoomDialog.h"
#include "HBhvAnimation.h"
#include "HBhvBehaviorManager.h"
#include "KafModelFixture.h"
#include "KeySelection.h"
#include "MessageIds.h"
#include "PlcHex.h"
#include "View3DInventorViewer.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
using NS_AnimEngine::CAnimationAPI;
using NS_AnimEngine::HBhvAnimation;
using NS_AnimEngine::HBhvBehaviorManager;
namespace fs = std::filesystem;

namespace {

class RunningKeyEditor : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "needs the X display";
        const fs::path file = m_home.path() / "assembly.kaf";
        ASSERT_TRUE(kafmodel::WriteAssembly(file.wstring(), m_ids));
        m_viewer = std::make_unique<RunningViewer>(
            "assemblyops_key_editor", QStringList{"Kolta", QString::fromStdString(file.string())});
        ASSERT_EQ(m_viewer->status, 0);
        WaitUntilDrawn(m_viewer->frame());
        api = CAnimationAPI::GetInstance();
        // Three animations: a fade-in of each part, one after the other.
        for (std::uint32_t id : {m_ids.redLeft, m_ids.redRight, m_ids.green}) {
            std::string target;
            ASSERT_TRUE(CAnimationAPI::ConvertPlcPathToAEPlcPath("PATH|0|" + Hex(id), target, 16));
            ASSERT_TRUE(
                api->RecVisibleFade({target}, {id == m_ids.green ? "Green" : "Red"}, 1, true, nullptr));
        }
        ASSERT_EQ(Animation()->GetAnimationList().size(), 3u);
    }
    void TearDown() override {
        if (api) api->m_bEnableRec = false;
        m_viewer.reset();
    }
    HBhvBehaviorManager* Animation() const { return api->GetCurBehaviorManager(); }
    SoKAF_MainDoc* Scene() const { return m_viewer->doc()->GetSceneDocument(); }
    CMainFrame* Frame() const { return m_viewer->frame(); }
    QDockWidget* Pane() const { return Frame()->GetPane(IDW_KEY_EDITOR_PANE); }
    CProcessEmluatorKeyEditorDialog* Editor() const {
        return dynamic_cast<CProcessEmluatorKeyEditorDialog*>(Pane()->widget());
    }
    void KeyEditorMessage(SoKAF_MainDoc* scene) {
        Frame()->GetTarget().SendMessage(WM_FRAME_KEY_EDITOR, reinterpret_cast<WPARAM>(scene), 0);
        ProcessPendingEvents();
    }
    int TopItems() const { return Editor()->Tree()->topLevelItem(0)->childCount(); }

    TempHome m_home;
    kafmodel::Assembly m_ids;
    std::unique_ptr<RunningViewer> m_viewer;
    CAnimationAPI* api = nullptr;
};

// A row of the timeline shows the fade's green key boxes: some pixel of the row's middle line.
bool RowShowsKeys(const QImage& shot, const QRect& timeline, int row) {
    const int y = timeline.top() + CKeyEditorStatic::kRulerHeight + row * CKeyEditorStatic::kRowHeight + 8;
    for (int x = timeline.left(); x < timeline.right() && x < shot.width(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        if (c.green() > 240 && c.red() > 110 && c.red() < 200 && c.blue() > 110 && c.blue() < 200)
            return true;
    }
    return false;
}

TEST_F(RunningKeyEditor, DocksWithThreeAnimationsAndIsLookedAt) {
    api->m_bEnableRec = true;
    KeyEditorMessage(Scene());
    CProcessEmluatorKeyEditorDialog* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(Pane()->isVisible());
    EXPECT_EQ(Pane()->windowTitle().toStdString(), "Keyframe Editor");
    EXPECT_EQ(editor->BehaviorManager(), Animation());
    EXPECT_EQ(editor->SceneDocument(), Scene());
    EXPECT_EQ(TopItems(), 3);
    EXPECT_EQ(editor->Timeline()->m_rows.Count(), 3u);
    // A second message refreshes the same editor.
    KeyEditorMessage(Scene());
    EXPECT_EQ(Editor(), editor);

    // Looked at: the frame with the editor docked below the view.
    viewer_test::ResizeWindow(Frame(), QSize(1200, 860));
    ProcessPendingEvents();
    const QRect timeline(editor->Timeline()->mapTo(Frame(), QPoint(0, 0)), editor->Timeline()->size());
    fs::create_directories(KOLTA_SHOT_DIR);
    QImage shot;
    if (QScreen* screen = Frame()->screen())
        shot = screen->grabWindow(0, 0, 0, Frame()->width(), Frame()->height()).toImage();
    shot.save(QString::fromStdString((fs::path(KOLTA_SHOT_DIR) / "key-editor-docked.png").string()));
    ASSERT_FALSE(shot.isNull());
    for (int row = 0; row < 3; ++row) EXPECT_TRUE(RowShowsKeys(shot, timeline, row)) << row;
    EXPECT_FALSE(RowShowsKeys(shot, timeline, 3));
    // The playback bar is no window of its own: it sits in the editor's toolbar row, right of
    // the buttons and above the time ruler, and a floated bar is titled.
    CMiniFrameWndBehavior* bar = editor->PlaybackBar()->MiniFrame();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isWindow());
    EXPECT_EQ(bar->parentWidget(), editor);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->geometry().topLeft(), editor->PlaybackBar()->geometry().topLeft());
    EXPECT_LE(bar->geometry().bottom(), editor->Timeline()->geometry().top());
    EXPECT_GE(bar->geometry().left(),
              editor->ToolBar()->geometry().left() + editor->ToolBar()->sizeHint().width());
    EXPECT_EQ(editor->PlaybackBar()->ToolBar()->windowTitle().toStdString(), "Playback");

    // The model goes: recording stops, the editor empties and the pane hides.
    KeyEditorMessage(nullptr);
    ASSERT_EQ(Editor(), editor);
    EXPECT_FALSE(api->IsEnableRec());
    EXPECT_FALSE(Pane()->isVisible());
    EXPECT_EQ(editor->BehaviorManager(), nullptr);
    EXPECT_EQ(editor->Tree()->topLevelItem(0)->text(0).toStdString(), "Animation");
    EXPECT_EQ(TopItems(), 0);
    // Without recording the editor is filled again but the pane stays hidden.
    KeyEditorMessage(Scene());
    EXPECT_EQ(Editor(), editor);
    EXPECT_EQ(TopItems(), 3);
    EXPECT_FALSE(Pane()->isVisible());
}

TEST_F(RunningKeyEditor, DeletedPartsLeaveTheOpenEditor) {
    api->m_bEnableRec = true;
    KeyEditorMessage(Scene());
    ASSERT_NE(Editor(), nullptr);
    auto* tree = dynamic_cast<CAssemblyDlg*>(Frame()->GetPane(IDW_MODEL_TREE_PANE)->widget());
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->GetKeyEditorTarget(), nullptr);
    Animation()->SetCurrentTick(12);
    const std::string hex = Hex(m_ids.green);
    SendMessage(tree->GetKeyEditorTarget(), WM_KEYEDITOR_INSTANCE_DELETED,
                reinterpret_cast<WPARAM>(hex.c_str()), 0);
    EXPECT_EQ(Animation()->GetAnimationList().size(), 2u);
    EXPECT_EQ(Animation()->GetCurrentTick(), 0);
    EXPECT_EQ(TopItems(), 2);
    EXPECT_EQ(Editor()->Timeline()->m_rows.Count(), 2u);
}

// A part picked in the scene while recording selects its animation in the editor; without Ctrl
// the earlier selection goes, and a deselection drops the entry.
TEST_F(RunningKeyEditor, ScenePicksSelectTheirAnimations) {
    api->m_bEnableRec = true;
    KeyEditorMessage(Scene());
    CProcessEmluatorKeyEditorDialog* editor = Editor();
    ASSERT_NE(editor, nullptr);
    SoPath* path = CGraphOperation::GetNodeSoPathByPlcPath(Scene(), Hex(m_ids.green));
    ASSERT_NE(path, nullptr);
    SendMessage(editor->GetSafeHwnd(), WM_KEYEDITOR_SCENE_SELECTION, reinterpret_cast<WPARAM>(path), 1);
    const auto& selected = editor->Timeline()->m_selection.selected;
    ASSERT_EQ(selected.Count(), 1u);
    HBhvAnimation* green = selected[0]->animation;
    EXPECT_EQ(green->GetName(), "Green");
    ASSERT_NE(editor->ItemOf(green), nullptr);
    EXPECT_TRUE(editor->ItemOf(green)->isSelected());
    SendMessage(editor->GetSafeHwnd(), WM_KEYEDITOR_SCENE_SELECTION, reinterpret_cast<WPARAM>(path), 0);
    EXPECT_EQ(selected.Count(), 0u);
    EXPECT_FALSE(editor->ItemOf(green)->isSelected());
    // The editor clears the scene's selection on request.
    Scene()->select(path);
    ASSERT_EQ(Scene()->getNumSelected(), 1);
    SendMessage(editor->GetSafeHwnd(), WM_KEYEDITOR_CLEAR_SELECTION, 0, 0);
    EXPECT_EQ(Scene()->getNumSelected(), 0);
    // Not while recording is off.
    api->m_bEnableRec = false;
    SendMessage(editor->GetSafeHwnd(), WM_KEYEDITOR_SCENE_SELECTION, reinterpret_cast<WPARAM>(path), 1);
    EXPECT_EQ(selected.Count(), 0u);
    path->unref();
}

// With one part's prototype shown instead of the assembly, neither the viewer's entry nor the
// command records: both say so, recording goes off and the pane is left as it was.
TEST_F(RunningKeyEditor, ASinglePartIsNotRecorded) {
    SoKAF_ComponentKit* top = Scene()->getTopPrototype();
    SoKAF_ComponentKit* part = CGraphOperation::GetChildByPath(Scene(), Hex(m_ids.green));
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(Scene()->setActiveProto(part->getPrototype()), 0);
    std::vector<PromptRequest>& prompts = m_viewer->process.prompts;
    prompts.clear();
    api->m_bEnableRec = true;
    KeyEditorMessage(Scene());
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].text, L"Animations cannot be recorded for a single part opened on its own.");
    EXPECT_FALSE(api->IsEnableRec());
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_FALSE(Pane()->isVisible());

    prompts.clear();
    CCommandMgr* manager = Frame()->GetCommandHost()->GetCommandMgr();
    Frame()->GetCommandHost()->RunCommand(0x6103);
    ProcessPendingEvents();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].text, L"Animations cannot be recorded while a sub-assembly or part is opened.");
    EXPECT_EQ(manager->GetNumRunningCmd(), 0);
    EXPECT_EQ(Editor(), nullptr);
    Scene()->setActiveProto(top);
}

// The command's editor replaces the pane's; closing the pane ends the command once, and the
// command's end closes and deletes its editor without a second end reaching the manager.
TEST_F(RunningKeyEditor, CommandEditorEndsWithThePane) {
    CCommandMgr* manager = Frame()->GetCommandHost()->GetCommandMgr();
    ASSERT_EQ(Frame()->GetCommandHost()->RunCommand(0x6103), 1);
    ProcessPendingEvents();
    CBaseCmdObj* running = nullptr;
    manager->GetRunningCmdByID(0x6103, running);
    auto* cmd = dynamic_cast<CProcessEmluatorKeyEditorCmd*>(running);
    ASSERT_NE(cmd, nullptr);
    ASSERT_NE(cmd->GetDialog(), nullptr);
    EXPECT_EQ(Editor(), cmd->GetDialog());
    EXPECT_TRUE(Pane()->isVisible());
    EXPECT_EQ(TopItems(), 3);
    EXPECT_EQ(manager->GetNumRunningCmd(), 1);

    api->m_bEnableRec = true;
    Pane()->close();
    WaitUntil([manager] { return manager->GetNumRunningCmd() == 0; });
    ProcessPendingEvents();
    manager->GetRunningCmdByID(0x6103, running);
    EXPECT_EQ(running, nullptr);
    EXPECT_EQ(manager->GetNumRunningCmd(), 0);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_FALSE(Pane()->isVisible());
    EXPECT_FALSE(api->IsEnableRec());
    EXPECT_EQ(api->m_pUpdateKeyEditorCB, nullptr);
    // The viewer makes an editor of its own again.
    api->m_bEnableRec = true;
    KeyEditorMessage(Scene());
    ASSERT_NE(Editor(), nullptr);
    EXPECT_TRUE(Pane()->isVisible());
}

// A deleted part's animations go the way the editor's own delete takes them: the animation file is
// saved, the frame sets the play range's end to what is left and the clipboard is emptied.
TEST_F(RunningKeyEditor, ADeletedPartsAnimationsGoThroughTheEditorsDelete) {
    api->m_bEnableRec = true;
    KeyEditorMessage(Scene());
    CProcessEmluatorKeyEditorDialog* editor = Editor();
    ASSERT_NE(editor, nullptr);
    const fs::path file = m_home.path() / "saved.xml";
    api->GetAEManager()->SetAEFilePath(file.wstring());
    api->m_bAutoSave = true;
    // The last part's fade copied: the clipboard holds it.
    HBhvAnimation* green = Animation()->FindAnimationByName("Green");
    ASSERT_NE(green, nullptr);
    int code = 0;
    ASSERT_TRUE(SelectWholeAnimation(editor->Timeline()->m_selection.selected, green, code, false));
    editor->Timeline()->CopySelection();
    ASSERT_GT(editor->Timeline()->ClipboardCount(), 0u);
    // The play range runs to the end of all animations.
    HBhvBehaviorManager* animation = Animation();
    const int lastTick = animation->GetAllAniLastTick();
    animation->m_bPlayRange = true;
    animation->m_fRangeEnd = float(lastTick);

    auto* tree = dynamic_cast<CAssemblyDlg*>(Frame()->GetPane(IDW_MODEL_TREE_PANE)->widget());
    ASSERT_NE(tree, nullptr);
    const std::string hex = Hex(m_ids.green);
    SendMessage(tree->GetKeyEditorTarget(), WM_KEYEDITOR_INSTANCE_DELETED,
                reinterpret_cast<WPARAM>(hex.c_str()), 0);
    EXPECT_EQ(animation->FindAnimationByName("Green"), nullptr);
    EXPECT_EQ(animation->GetAnimationList().size(), 2u);
    EXPECT_EQ(animation->GetCurrentTick(), 0);
    EXPECT_EQ(editor->Timeline()->ClipboardCount(), 0u);
    EXPECT_EQ(editor->Timeline()->m_selection.selected.Count(), 0u);
    EXPECT_TRUE(fs::exists(file));
    // The frame hears of the play range's end once the posted message comes up.
    EXPECT_TRUE(WaitUntil([&] { return animation->m_fRangeEnd < float(lastTick); }));
    EXPECT_EQ(animation->m_fRangeEnd, float(animation->GetAllAniLastTick()));
    // A part without animations leaves the others alone.
    const std::string other = Hex(m_ids.green) + "0";
    SendMessage(tree->GetKeyEditorTarget(), WM_KEYEDITOR_INSTANCE_DELETED,
                reinterpret_cast<WPARAM>(other.c_str()), 0);
    EXPECT_EQ(animation->GetAnimationList().size(), 2u);
}

// The x of a tick in the timeline, as the timeline places keys and its play cursor.
int TickX(const CKeyEditorStatic& timeline, float tick) {
    return int((tick - float(timeline.m_iFirstTick)) * float(timeline.m_iCellWidth) * timeline.m_fZoom) +
           timeline.m_iCellWidth / 2;
}

QPoint RowPoint(const CKeyEditorStatic& timeline, float tick, int row) {
    return QPoint(TickX(timeline, tick),
                  CKeyEditorStatic::kRulerHeight + row * CKeyEditorStatic::kRowHeight + 8);
}

// The columns of the timeline, as the screen shows it, that are the cursor's red at the height y.
std::vector<int> RedColumns(const CKeyEditorStatic& timeline, int y) {
    std::vector<int> columns;
    QScreen* screen = timeline.screen();
    if (!screen) return columns;
    const QPoint origin = timeline.mapToGlobal(QPoint(0, 0));
    const QImage shot = screen->grabWindow(0, origin.x(), origin.y() + y, timeline.width(), 1).toImage();
    for (int x = 0; x < shot.width(); ++x) {
        const QColor c = shot.pixelColor(x, 0);
        if (c.red() > 200 && c.green() < 60 && c.blue() < 60) columns.push_back(x);
    }
    return columns;
}

// The play cursor goes where the playback bar's slider puts the animation, as it does on the ruler.
TEST_F(RunningKeyEditor, ThePlayCursorFollowsThePlaybackSlider) {
    api->m_bEnableRec = true;
    KeyEditorMessage(Scene());
    CProcessEmluatorKeyEditorDialog* editor = Editor();
    ASSERT_NE(editor, nullptr);
    viewer_test::ResizeWindow(Frame(), QSize(1200, 860));
    WaitUntilDrawn(Frame());
    CKeyEditorStatic* timeline = editor->Timeline();
    QSlider* slider = editor->PlaybackBar()->ToolBar()->Slider();
    editor->UpdateKeyEditorPlay();
    ProcessPendingEvents();
    ASSERT_TRUE(slider->isEnabled());
    // Below the three rows: only the cursor's line is red there.
    const int y = CKeyEditorStatic::kRulerHeight + 4 * CKeyEditorStatic::kRowHeight + 4;
    ASSERT_LT(y, timeline->m_iDrawHeight);
    const int last = Animation()->GetAllAniLastTick();
    ASSERT_GT(last, 0);
    EXPECT_EQ(RedColumns(*timeline, y), std::vector<int>{TickX(*timeline, Animation()->GetCurrentTick())});

    struct Step {
        const char* how;
        std::function<void()> move;
        int percent;
    };
    const Step steps[] = {
        {"drag",
         [slider] {
             slider->setSliderDown(true);
             slider->setSliderPosition(50);
             ProcessPendingEvents();
             slider->setSliderDown(false);
         },
         50},
        {"page", [slider] { slider->triggerAction(QAbstractSlider::SliderPageStepSub); }, 30},
        {"start", [slider] { slider->triggerAction(QAbstractSlider::SliderToMinimum); }, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.how);
        step.move();
        ProcessPendingEvents();
        EXPECT_FLOAT_EQ(Animation()->GetCurrentTickByPercentage(), float(step.percent));
        const int x = TickX(*timeline, Animation()->GetCurrentTick());
        ASSERT_LT(x, timeline->m_iDrawWidth);
        EXPECT_EQ(RedColumns(*timeline, y), std::vector<int>{x});
    }
}

// Ctrl with a click adds a key or range of the same animation to the selection and takes it off
// again; two ranges of one animation can then be joined.
TEST_F(RunningKeyEditor, CtrlClicksAddToTheSelectionAndTwoRangesJoin) {
    api->m_bEnableRec = true;
    KeyEditorMessage(Scene());
    CProcessEmluatorKeyEditorDialog* editor = Editor();
    ASSERT_NE(editor, nullptr);
    viewer_test::ResizeWindow(Frame(), QSize(1200, 860));
    WaitUntilDrawn(Frame());
    CKeyEditorStatic* timeline = editor->Timeline();
    ASSERT_GE(timeline->m_rows.Count(), 1u);
    HBhvAnimation* animation = timeline->m_rows[0];
    // Four keys: three ranges between them.
    const std::vector<int> two = animation->GetTimeline().Ticks();
    ASSERT_EQ(two.size(), 2u);
    ASSERT_GE(two[1] - two[0], 6);
    const int step = (two[1] - two[0]) / 3;
    ASSERT_TRUE(animation->AddHKeyFrame(two[0] + step, false, 0));
    ASSERT_TRUE(animation->AddHKeyFrame(two[0] + 2 * step, false, 0));
    const std::vector<int> ticks = animation->GetTimeline().Ticks();
    ASSERT_EQ(ticks.size(), 4u);
    timeline->RepaintAll();
    ProcessPendingEvents();
    ASSERT_LT(TickX(*timeline, float(ticks[3])), timeline->m_iDrawWidth);
    const auto& selected = timeline->m_selection.selected;
    const auto click = [&](float tick, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(timeline, Qt::LeftButton, modifiers, RowPoint(*timeline, tick, 0));
        ProcessPendingEvents();
    };
    const auto keys = [&] {
        std::vector<int> out;
        if (selected.Count() == 1)
            for (std::size_t i = 0; i < selected[0]->keyIndexes.Count(); ++i)
                out.push_back(selected[0]->keyIndexes[i]);
        return out;
    };
    const auto ranges = [&] {
        std::vector<int> begins;
        if (selected.Count() == 1)
            for (std::size_t i = 0; i < selected[0]->ranges.Count(); ++i)
                begins.push_back(selected[0]->ranges[i]->begin);
        return begins;
    };

    // Keys: a click, then Ctrl-clicks that add, and one that takes a key off again.
    struct KeyClick {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> selected;
    };
    const KeyClick keyClicks[] = {
        {0, Qt::NoModifier, {0}},
        {3, Qt::ControlModifier, {0, 3}},
        {2, Qt::ControlModifier, {0, 3, 2}},
        {3, Qt::ControlModifier, {0, 2}},
        {1, Qt::NoModifier, {1}},
    };
    for (const KeyClick& c : keyClicks) {
        SCOPED_TRACE(c.key);
        click(float(ticks[std::size_t(c.key)]), c.modifiers);
        ASSERT_EQ(selected.Count(), 1u);
        EXPECT_EQ(selected[0]->selType, AnimationStruct::Keys);
        EXPECT_EQ(keys(), c.selected);
    }
    // A range does not join a selection of keys.
    click(float(ticks[1] + ticks[2]) / 2, Qt::ControlModifier);
    EXPECT_EQ(keys(), std::vector<int>{1});

    // Ranges: the first, then Ctrl adds the last; Join is offered and joins them.
    const auto middle = [&](int range) {
        return float(ticks[std::size_t(range)] + ticks[std::size_t(range) + 1]) / 2;
    };
    click(middle(0), Qt::NoModifier);
    EXPECT_EQ(ranges(), std::vector<int>{0});
    std::unique_ptr<QMenu> menu = editor->BuildContextMenu(animation, false);
    const auto joinEnabled = [&] {
        for (QAction* action : menu->actions())
            if (action->data().toUInt() == keyeditor::kMenuJoin) return action->isEnabled();
        return false;
    };
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(joinEnabled()) << "one range alone";
    click(middle(2), Qt::ControlModifier);
    EXPECT_EQ(ranges(), (std::vector<int>{0, 2}));
    menu = editor->BuildContextMenu(animation, false);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(joinEnabled());
    timeline->JoinRanges();
    EXPECT_EQ(animation->GetTimeline().Ticks(), (std::vector<int>{ticks[0], ticks[1], ticks[3]}));
    // Ctrl takes a range off again; the last one leaves no entry.
    click(middle(0), Qt::NoModifier);
    click(middle(1), Qt::ControlModifier);
    EXPECT_EQ(ranges(), (std::vector<int>{0, 1}));
    click(middle(0), Qt::ControlModifier);
    EXPECT_EQ(ranges(), std::vector<int>{1});
    click(middle(1), Qt::ControlModifier);
    EXPECT_EQ(selected.Count(), 0u);
}

// A zoom box's recording shows its name in the interface's language; the stored name stays, and
// the parts' own names show as they are.
TEST_F(RunningKeyEditor, AZoomBoxRecordingIsNamedInTheInterfacesLanguage) {
    HBhvAnimation* box = Animation()->FindAnimationByName("Green");
    ASSERT_NE(box, nullptr);
    box->SetName("框选放大");
    struct Case {
        UiLanguage language;
        const char* shown;
    } cases[] = {{UiLanguage::English, "Zoom Box"}, {UiLanguage::Chinese, "框选放大"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        CStringTable::SetLanguage(c.language);
        api->m_bEnableRec = true;
        KeyEditorMessage(Scene());
        ASSERT_NE(Editor(), nullptr);
        Editor()->FillAnimationTree();
        ASSERT_NE(Editor()->ItemOf(box), nullptr);
        EXPECT_EQ(Editor()->ItemOf(box)->text(0).toStdString(), c.shown);
        HBhvAnimation* red = Animation()->FindAnimationByName("Red");
        ASSERT_NE(red, nullptr);
        EXPECT_EQ(Editor()->ItemOf(red)->text(0).toStdString(), "Red");
        EXPECT_EQ(box->GetName(), "框选放大");
    }
}

// A zoom box dragged in the view and captured (33117) is recorded into the animation under the
// box's name, and the key editor lists it as "Zoom Box".
TEST_F(RunningKeyEditor, ACapturedZoomBoxShowsInTheKeyEditor) {
    CStringTable::SetLanguage(UiLanguage::English);
    CKoltaView* view = Frame()->GetActiveView();
    ASSERT_NE(view, nullptr);
    View3DInventorViewer* viewer = view->GetViewer();
    ASSERT_TRUE(view->OnCommand(33116));
    const SbVec2s size = viewer->getViewportRegion().getViewportSizePixels();
    const QPoint from(size[0] / 2 - 50, size[1] / 2 - 40), to(size[0] / 2 + 50, size[1] / 2 + 40);
    Mouse(viewer, QEvent::MouseMove, from, Qt::NoButton);
    Mouse(viewer, QEvent::MouseButtonPress, from, Qt::LeftButton);
    Mouse(viewer, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    Mouse(viewer, QEvent::MouseMove, to, Qt::LeftButton);
    Mouse(viewer, QEvent::MouseButtonRelease, to, Qt::LeftButton);
    CZoomDialog* box = CKoltaViewAnimation::Of(view)->FindZoomBox(1);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(view->OnCommand(33117));
    HBhvAnimation* zoom = Animation()->FindAnimationByName("框选放大");
    ASSERT_NE(zoom, nullptr);
    EXPECT_TRUE(zoom->HasKeys());
    EXPECT_NE(Animation()->FindAnimation("CAMERA:ZOOM1", "Pos"), nullptr);
    api->m_bEnableRec = true;
    KeyEditorMessage(Scene());
    ASSERT_NE(Editor(), nullptr);
    Editor()->FillAnimationTree();
    ASSERT_NE(Editor()->ItemOf(zoom), nullptr);
    EXPECT_EQ(Editor()->ItemOf(zoom)->text(0).toStdString(), "Zoom Box");
    EXPECT_EQ(TopItems(), 4);
}

}  // namespace
