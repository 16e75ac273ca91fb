// The key-frame editor's editing in the running viewer: a right click on a timeline row opens
// the context menu on screen and its mirror edits the row; deleting a clip-plane animation
// takes only that animation's clip plane from the scene.
#include <Inventor/nodes/SoClipPlane.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

#include "AssemblyViewerFixture.h"
#include "CKeyEditorStatic.h"
#include "CKoltaApp.h"
#include "CKoltaAutomation.h"
#include "CProcessEmluatorKeyEditorCmd.h"
#include "CProcessEmluatorKeyEditorDialog.h"
#include "HBhvAnimation.h"
#include "MessageIds.h"
#include "doc/SoKAF_NodeKit.h"

using namespace assemblytest;
using NS_AnimEngine::CAnimationAPI;
using NS_AnimEngine::HBhvAnimation;
using NS_AnimEngine::HPoint;
namespace fs = std::filesystem;

namespace {

constexpr UINT kClipPlaneXY = 24961;

class RunningKeyEdit : public AssemblyViewer {
protected:
    CProcessEmluatorKeyEditorDialog* OpenEditor() {
        CAnimationAPI::GetInstance()->m_bEnableRec = true;
        m_viewer->frame()->GetTarget().SendMessage(WM_FRAME_KEY_EDITOR, reinterpret_cast<WPARAM>(Scene()), 0);
        viewer_test::ProcessPendingEvents();
        QDockWidget* pane = m_viewer->frame()->GetPane(IDW_KEY_EDITOR_PANE);
        return pane ? dynamic_cast<CProcessEmluatorKeyEditorDialog*>(pane->widget()) : nullptr;
    }
    QImage Shot(const char* name) const {
        QImage shot;
        if (QScreen* screen = m_viewer->frame()->screen()) shot = screen->grabWindow(0).toImage();
        fs::create_directories(KOLTA_SHOT_DIR);
        shot.save(QString::fromStdString((fs::path(KOLTA_SHOT_DIR) / name).string()));
        return shot;
    }
};

// The screen point of a tick in a timeline row.
QPoint TimelinePoint(const CKeyEditorStatic& timeline, float tick, int row) {
    const int x =
        int((tick - float(timeline.m_iFirstTick)) * float(timeline.m_iCellWidth) * timeline.m_fZoom) +
        timeline.m_iCellWidth / 2;
    return QPoint(x, CKeyEditorStatic::kRulerHeight + row * CKeyEditorStatic::kRowHeight + 8);
}

bool White(const QImage& shot, const QPoint& at) {
    const QColor c = shot.pixelColor(at);
    return c.red() > 245 && c.green() > 245 && c.blue() > 245;
}

TEST_F(RunningKeyEdit, RowMenuOnScreenMirrorsTheRow) {
    CAnimationAPI* api = CAnimationAPI::GetInstance();
    for (std::uint32_t id : {m_ids.redLeft, m_ids.green})
        ASSERT_TRUE(api->RecVisibleFade({EngineTarget(id)}, {"Fade"}, 1, true, nullptr));
    CProcessEmluatorKeyEditorDialog* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    viewer_test::ResizeWindow(m_viewer->frame(), QSize(1200, 860));
    viewer_test::WaitUntilDrawn(m_viewer->frame());
    CKeyEditorStatic* timeline = editor->Timeline();
    ASSERT_GE(timeline->m_rows.Count(), 2u);
    HBhvAnimation* first = timeline->m_rows[0];
    const std::vector<int> ticks = first->GetTimeline().Ticks();
    ASSERT_EQ(ticks.size(), 2u);
    // Where the mirrored keys will go, right after the row's last key: nothing drawn there yet.
    const float mirrored = float(ticks[1] + 1 + (ticks[1] - ticks[0]) / 2);
    const QPoint probe = timeline->mapToGlobal(TimelinePoint(*timeline, mirrored, 0));
    EXPECT_TRUE(White(Shot("key-editor-before-mirror.png"), probe));

    bool shown = false;
    QTimer::singleShot(300, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        shown = true;
        Shot("key-editor-row-menu.png");
        for (QAction* action : menu->actions())
            if (action->data().toUInt() == keyeditor::kMenuMirror) menu->setActiveAction(action);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &enter);
    });
    // A menu that is still up later is closed, so that a failure cannot hang the test.
    QTimer::singleShot(5000, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    // The right button released over the stretch between the row's two keys.
    const QPoint at = TimelinePoint(*timeline, float(ticks[0] + ticks[1]) / 2, 0);
    QMouseEvent release(QEvent::MouseButtonRelease, at, timeline->mapToGlobal(at), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(timeline, &release);
    EXPECT_TRUE(shown);
    ASSERT_EQ(first->GetTimeline().GetTimelineArrayLength(), 4);
    EXPECT_EQ(first->GetTimeline().Ticks()[2], ticks[1] + 1);
    EXPECT_EQ(timeline->m_selection.selected.Count(), 0u);
    viewer_test::WaitUntilDrawn(m_viewer->frame());
    EXPECT_FALSE(White(Shot("key-editor-mirrored.png"), probe));
}

// The scene keeps its other clip planes when a clip-plane animation goes; the animation's own
// plane is hidden.
TEST_F(RunningKeyEdit, DeletingAClipPlaneAnimationTakesOnlyItsPlane) {
    ASSERT_EQ(m_viewer->frame()->GetCommandHost()->RunCommand(kClipPlaneXY), 1);
    viewer_test::ProcessPendingEvents();
    std::vector<SoKAF_NodeKit*> planes;
    CGraphOperation::GetAllVisibleClipP(Scene(), planes);
    ASSERT_EQ(planes.size(), 1u);
    SoKAF_NodeKit* plane = planes[0];
    Animation()->DeleteAllAnimations();
    CAnimationAPI* api = CAnimationAPI::GetInstance();
    const std::string target = "CLIP:" + std::to_string(plane->getID());
    ASSERT_TRUE(api->RecClipPlane(target, "Cut", HPoint(0, 0, 0), HPoint(0, 0, 1), true, 1));
    ASSERT_TRUE(api->RecVisibleFade({EngineTarget(m_ids.green)}, {"Fade"}, 1, true, nullptr));
    Scene()->addClipPlaneChild(new SoClipPlane);
    CProcessEmluatorKeyEditorDialog* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    HBhvAnimation* cut = Animation()->FindAnimation(target, "");
    ASSERT_NE(cut, nullptr);

    // A key of the fade goes: every clip plane stays.
    HBhvAnimation* fade = Animation()->FindAnimation(EngineTarget(m_ids.green), "");
    ASSERT_NE(fade, nullptr);
    int code = 0;
    auto* keys = new AnimationStruct;
    keys->selType = AnimationStruct::Keys;
    keys->animation = fade;
    keys->keyIndexes.Append(0);
    editor->Timeline()->m_selection.selected.Append(keys);
    editor->OnCommand(keyeditor::kDelete);
    EXPECT_EQ(fade->GetTimeline().GetTimelineArrayLength(), 1);
    EXPECT_TRUE(plane->getVisibleFlg());
    EXPECT_EQ(Scene()->getNumClipPlaneChildren(), 1);

    ASSERT_TRUE(SelectWholeAnimation(editor->Timeline()->m_selection.selected, cut, code, false));
    Prompts().clear();
    editor->OnCommand(keyeditor::kDelete);
    ASSERT_GE(Prompts().size(), 2u);
    EXPECT_EQ(Prompts()[0].text, L"Delete the selected animations?");
    EXPECT_EQ(Prompts()[1].text, L"Put the parts back where the animation starts?");
    EXPECT_EQ(Animation()->FindAnimation(target, ""), nullptr);
    EXPECT_FALSE(plane->getVisibleFlg());
    EXPECT_EQ(Scene()->getNumClipPlaneChildren(), 1);
    EXPECT_EQ(editor->Tree()->topLevelItem(0)->childCount(), 1);

    // Deleting all animations takes the planes of the clip-plane animations among them only.
    plane->setVisible(true, true);
    ASSERT_TRUE(api->RecClipPlane(target, "Cut", HPoint(0, 0, 0), HPoint(0, 0, 1), true, 1));
    api->UpdateKeyEditor();
    editor->OnCommand(keyeditor::kClearAll);
    EXPECT_FALSE(Animation()->HasAnimations());
    EXPECT_FALSE(plane->getVisibleFlg());
    EXPECT_EQ(Scene()->getNumClipPlaneChildren(), 1);
    EXPECT_EQ(editor->Tree()->topLevelItem(0)->childCount(), 0);
}

// Deleting ends the running commands first; from the editor of the key-frame editor command that
// ends the editor too, which then deletes nothing and is not touched any more.
TEST_F(RunningKeyEdit, DeleteFromTheCommandsOwnEditorEndsItSafely) {
    CAnimationAPI* api = CAnimationAPI::GetInstance();
    for (std::uint32_t id : {m_ids.redLeft, m_ids.green})
        ASSERT_TRUE(api->RecVisibleFade({EngineTarget(id)}, {"Fade"}, 1, true, nullptr));
    auto* cmd = Start<CProcessEmluatorKeyEditorCmd>(0x6103);
    ASSERT_NE(cmd, nullptr);
    CProcessEmluatorKeyEditorDialog* editor = cmd->GetDialog();
    ASSERT_NE(editor, nullptr);
    int code = 0;
    ASSERT_TRUE(SelectWholeAnimation(editor->Timeline()->m_selection.selected,
                                     Animation()->GetAnimationList().front().get(), code, false));
    editor->UpdateSelectionFlags();
    // Through the toolbar button, as the user deletes.
    QAction* button = editor->Button(keyeditor::kDelete);
    ASSERT_TRUE(button->isEnabled());
    button->trigger();
    viewer_test::WaitUntil([this] { return Manager()->GetNumRunningCmd() == 0; });
    viewer_test::ProcessPendingEvents();
    EXPECT_EQ(Manager()->GetNumRunningCmd(), 0);
    EXPECT_EQ(Animation()->GetAnimationList().size(), 2u);
}

// A script's Open while the user answers the Delete question is refused: the answer then acts on
// the editor's own animations, the model stays, and the viewer goes on.
TEST_F(RunningKeyEdit, AnOpenDuringTheDeleteQuestionIsRefused) {
    CAnimationAPI* api = CAnimationAPI::GetInstance();
    for (std::uint32_t id : {m_ids.redLeft, m_ids.green})
        ASSERT_TRUE(api->RecVisibleFade({EngineTarget(id)}, {"Fade"}, 1, true, nullptr));
    CProcessEmluatorKeyEditorDialog* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    NS_AnimEngine::HBhvBehaviorManager* own = Animation();
    ASSERT_EQ(own->GetAnimationList().size(), 2u);
    int code = 0;
    ASSERT_TRUE(SelectWholeAnimation(editor->Timeline()->m_selection.selected,
                                     own->GetAnimationList().front().get(), code, false));
    const fs::path other = ModelFile().parent_path() / "a.kaf";
    fs::copy_file(ModelFile(), other);
    int asked = 0;
    kolta::automation::HRESULT during = kolta::automation::S_OK;
    const ScopedPromptHandler answer([&](const PromptRequest& request) {
        if (request.text == L"Delete the selected animations?") {
            ++asked;
            during = m_viewer->app.GetAutomation()->Call(
                "Open", {kolta::automation::CAutoValue::Bstr(other.wstring())});
        }
        return IDYES;
    });
    editor->OnCommand(keyeditor::kDelete);
    viewer_test::ProcessPendingEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(during, kolta::automation::RPC_E_CALL_REJECTED);
    EXPECT_EQ(m_viewer->doc()->GetPathName(), ModelFile());
    EXPECT_EQ(Animation(), own);
    EXPECT_EQ(own->GetAnimationList().size(), 1u) << "the selected animation went";
    // Answered, the script's Open is served.
    EXPECT_EQ(
        m_viewer->app.GetAutomation()->Call("Open", {kolta::automation::CAutoValue::Bstr(other.wstring())}),
        kolta::automation::S_OK);
    EXPECT_EQ(m_viewer->doc()->GetPathName(), other);
}

}  // namespace
