// The key-frame editor's playback bar against a behaviour manager with one animation.
#include <gtest/gtest.h>

#include <QAction>
#include <QSlider>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <vector>

#include "CFloatBarBehavior.h"
#include "CMessageTarget.h"
#include "HBhvAnimation.h"
#include "HBhvBehaviorManager.h"
#include "HBhvTypes.h"
#include "MessageIds.h"
#include "support/ViewerTestSupport.h"

using NS_AnimEngine::HBhvAnimation;
using NS_AnimEngine::HBhvBehaviorManager;
using NS_AnimEngine::HBhvTargetObject;
using NS_AnimEngine::HKeyframe;
using namespace viewer_test;

namespace {

// A window that notes the messages it gets.
struct NotingTarget {
    CMessageTarget target;
    std::vector<UINT> got;
    explicit NotingTarget(std::vector<UINT> messages) {
        target.CreateTarget(nullptr, 0);
        for (UINT m : messages)
            target.OnMessage(m, [this, m](WPARAM, LPARAM) -> LRESULT {
                got.push_back(m);
                return 0;
            });
    }
};

class PlaybackBar : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "needs the X display";
        DisplayApp("assemblyops_tests");
        auto animation = std::make_unique<HBhvAnimation>("A", HBhvTargetObject("PLCID", "1\\2"));
        for (int tick : {0, 100}) animation->AddHKeyFrame(tick, "Pos", HKeyframe());
        m_animation = std::move(animation);
        dialog = std::make_unique<QWidget>();
        dialog->resize(400, 80);
        bar = new CFloatBarBehavior(dialog.get());
        bar->setGeometry(10, 10, 300, 36);
        bar->Attach();
        bar->SetWindows(main.target.GetSafeHwnd(), editor.target.GetSafeHwnd());
        dialog->show();
        WaitUntilShown(dialog.get());
    }
    void Fill() {
        manager.AddAnimation(std::move(m_animation));
        bar->SetBehaviorManager(&manager);
        bar->RefreshPlaybackBar();
    }
    CMiniFrameWndBehavior& Frame() { return *bar->MiniFrame(); }
    QAction* Button(UINT id) { return bar->ToolBar()->Button(id); }

    NotingTarget main{{WM_FRAME_END_COMMANDS, WM_FRAME_APPLY_PLAY_RANGE}};
    NotingTarget editor{{WM_KEYEDITOR_CLEAR_SELECTION}};
    HBhvBehaviorManager manager;
    std::unique_ptr<HBhvAnimation> m_animation;
    std::unique_ptr<QWidget> dialog;
    CFloatBarBehavior* bar = nullptr;
};

}  // namespace

TEST_F(PlaybackBar, EverythingIsDisabledWithoutAnimations) {
    EXPECT_FALSE(bar->isVisible());  // the placeholder gives its place to the frame
    EXPECT_EQ(Frame().geometry(), QRect(10, 10, 300, 36));
    for (UINT id : {playbackbar::kLoop, playbackbar::kReset, playbackbar::kPlayPause})
        EXPECT_FALSE(Button(id)->isEnabled()) << id;
    EXPECT_FALSE(bar->ToolBar()->Slider()->isEnabled());
    bar->SetBehaviorManager(&manager);  // no animations yet
    bar->RefreshPlaybackBar();
    EXPECT_FALSE(Button(playbackbar::kPlayPause)->isEnabled());
    EXPECT_EQ(bar->ToolBar()->Slider()->value(), 0);
    // Commands without a manager do nothing.
    bar->SetBehaviorManager(nullptr);
    Frame().OnPlayPause();
    Frame().OnReset();
    Frame().OnScroll(BarScroll::PageDown, 0);
    EXPECT_TRUE(main.got.empty());
    EXPECT_TRUE(editor.got.empty());
}

TEST_F(PlaybackBar, PlayPauseEndsCommandsAndFollowsThePlayingState) {
    Fill();
    ASSERT_TRUE(Button(playbackbar::kPlayPause)->isEnabled());
    Button(playbackbar::kPlayPause)->trigger();
    EXPECT_TRUE(manager.m_bPlaying);
    EXPECT_EQ(main.got, std::vector<UINT>{WM_FRAME_END_COMMANDS});
    EXPECT_EQ(Frame().m_iPlayingShown, 1);
    EXPECT_TRUE(Button(playbackbar::kPlayPause)->isChecked());

    manager.m_bPlayRange = true;
    manager.m_fRangeEnd = 100;
    Button(playbackbar::kPlayPause)->trigger();
    EXPECT_FALSE(manager.m_bPlaying);
    EXPECT_EQ(main.got,
              (std::vector<UINT>{WM_FRAME_END_COMMANDS, WM_FRAME_END_COMMANDS, WM_FRAME_APPLY_PLAY_RANGE}));
    EXPECT_EQ(Frame().m_iPlayingShown, 0);
    EXPECT_FALSE(Button(playbackbar::kPlayPause)->isChecked());

    Button(playbackbar::kLoop)->trigger();
    EXPECT_TRUE(manager.m_bLoop);
    EXPECT_TRUE(Button(playbackbar::kLoop)->isChecked());
    ProcessPendingEvents();
    std::filesystem::create_directories(KOLTA_SHOT_DIR);
    EXPECT_TRUE(Frame().grab().save(
        QString::fromStdString((std::filesystem::path(KOLTA_SHOT_DIR) / "playback_bar.png").string())));
}

TEST_F(PlaybackBar, ResetRewindsAndClearsTheSelection) {
    Fill();
    manager.SetCurrentTickByPercentage(60);
    Button(playbackbar::kReset)->trigger();
    EXPECT_EQ(manager.GetCurrentTick(), 0.0f);
    EXPECT_EQ(editor.got, std::vector<UINT>{WM_KEYEDITOR_CLEAR_SELECTION});
    EXPECT_TRUE(main.got.empty());  // no play range
}

TEST_F(PlaybackBar, PageStepsStopAtTheEnds) {
    Fill();
    struct Case {
        float start;
        BarScroll code;
        float expected;
    };
    const Case cases[] = {{10, BarScroll::PageUp, 0},     {50, BarScroll::PageUp, 30},
                          {90, BarScroll::PageDown, 100}, {50, BarScroll::PageDown, 70},
                          {50, BarScroll::Top, 0},        {50, BarScroll::Bottom, 100},
                          {50, BarScroll::LineUp, 50}};
    for (const Case& c : cases) {
        manager.SetCurrentTickByPercentage(c.start);
        Frame().OnScroll(c.code, 0);
        EXPECT_FLOAT_EQ(manager.GetCurrentTickByPercentage(), c.expected) << c.start;
    }
    // Through the slider itself: the groove click moves by a page and the slider follows.
    manager.SetCurrentTickByPercentage(90);
    bar->RefreshPlaybackBar();
    bar->ToolBar()->Slider()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_FLOAT_EQ(manager.GetCurrentTickByPercentage(), 100);
    EXPECT_EQ(bar->ToolBar()->Slider()->value(), 100);
}

TEST_F(PlaybackBar, DraggingPausesAndResumesInTheSameDirectionOnRelease) {
    Fill();
    for (bool reverse : {false, true}) {
        manager.SetCurrentTickByPercentage(50);
        if (reverse)
            manager.ContinueReverse();
        else
            manager.Continue();
        bar->RefreshPlaybackBar();
        ASSERT_EQ(Frame().m_iPlayingShown, 1);
        Frame().OnScroll(BarScroll::ThumbTrack, 20);
        EXPECT_FALSE(manager.m_bPlaying);
        EXPECT_FLOAT_EQ(manager.GetCurrentTickByPercentage(), 20);
        // Further moves show the position and keep it paused until the thumb is let go.
        Frame().OnScroll(BarScroll::ThumbTrack, 30);
        EXPECT_FALSE(manager.m_bPlaying);
        EXPECT_EQ(Frame().m_iResume, 1);
        Frame().OnScroll(BarScroll::EndTrack, 30);
        EXPECT_TRUE(manager.m_bPlaying) << reverse;
        EXPECT_EQ(manager.m_bReverse, reverse);
        EXPECT_EQ(Frame().m_iResume, 0);
        manager.Stop(false);
        bar->RefreshPlaybackBar();
    }
    // Released without having played: stays stopped.
    Frame().OnScroll(BarScroll::ThumbTrack, 40);
    Frame().OnScroll(BarScroll::EndTrack, 40);
    EXPECT_FALSE(manager.m_bPlaying);
    EXPECT_FALSE(editor.got.empty());
}
