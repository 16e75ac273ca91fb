#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "CAnimEngineManager.h"
#include "CTDriver.h"
#include "HBhvBehaviorManager.h"
#include "anim_fixture.h"

using namespace NS_AnimEngine;

namespace {

QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "anim_playback";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// A driver on a clock the test moves by hand, and the sample animation with a recording
// playback object.
class Playback : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        driver.SetClock([this] { return now; });
        driver.Init();
        animfx::BuildSample(manager);
        bm = manager.GetCurrentAE();
        bm->m_bPlayRange = false;
        bm->m_bLoop = false;
        auto recording = std::make_unique<animfx::RecordingPlayback>();
        play = recording.get();
        bm->SetPlayback(std::move(recording));
    }

    // Moves the clock on and lets the driver step.
    void Step(double seconds) {
        now += seconds;
        driver.Tick();
    }

    int Count(const std::string& prefix) const {
        return static_cast<int>(std::count_if(play->calls.begin(), play->calls.end(),
                                              [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }

    double now = 100;
    CTDriver driver{10};
    CAnimEngineManager manager;
    HBhvBehaviorManager* bm = nullptr;
    animfx::RecordingPlayback* play = nullptr;
};

}  // namespace

TEST_F(Playback, DriverAdvancesTicksBySpeed) {
    struct Case {
        int ticksPerSecond;  // ten times the speed
        std::vector<float> expected;
    } cases[] = {{10, {1, 2.5f, 5}}, {20, {2, 5, 10}}};
    for (const Case& c : cases) {
        bm->Stop(false);
        bm->SetCurrentTick(0);
        play->updates.clear();
        bm->m_iTicksPerSecond = c.ticksPerSecond;
        bm->Continue();
        EXPECT_TRUE(driver.IsRunning());
        Step(0.1);
        Step(0.15);
        Step(0.25);
        EXPECT_EQ(play->updates, c.expected) << c.ticksPerSecond;
    }
}

TEST_F(Playback, StopContinueAndRewind) {
    bm->Continue();
    EXPECT_EQ(play->calls.front(), "begin");
    Step(0.5);
    EXPECT_FLOAT_EQ(bm->m_fCurrentTick, 5);
    bm->Stop(false);
    EXPECT_FALSE(bm->m_bPlaying);
    EXPECT_EQ(play->calls.back(), "end");
    EXPECT_FALSE(driver.IsRunning());
    Step(3);  // time while stopped does not count
    EXPECT_FLOAT_EQ(bm->m_fCurrentTick, 5);
    bm->Continue();
    Step(0.2);
    EXPECT_FLOAT_EQ(bm->m_fCurrentTick, 7);
    bm->ContinueReverse();  // turning round while playing does not begin again
    EXPECT_EQ(Count("begin"), 2);
    Step(0.4);
    EXPECT_FLOAT_EQ(bm->m_fCurrentTick, 3);
    bm->Stop(false);
    bm->Rewind();
    EXPECT_FLOAT_EQ(bm->m_fCurrentTick, 0);
    EXPECT_TRUE(bm->IsAtStartTick());
    EXPECT_EQ(play->updates.back(), 0);
    bm->Stop(true);  // stop with rewind while stopped
    EXPECT_FLOAT_EQ(bm->m_fCurrentTick, 0);
}

TEST_F(Playback, EndsAtLastTickLoopsAndKeepsRange) {
    bm->Continue();
    Step(1.5);
    Step(1.0);  // past the last tick (20)
    EXPECT_FLOAT_EQ(bm->m_fCurrentTick, 20);
    EXPECT_FALSE(bm->m_bPlaying);
    EXPECT_TRUE(bm->IsAtFinalTick());
    EXPECT_EQ(play->calls.back(), "end");
    bm->Continue();  // from the end, play starts again at the start
    EXPECT_FLOAT_EQ(bm->m_fCurrentTick, 0);
    bm->m_bLoop = true;
    Step(2.5);
    EXPECT_FLOAT_EQ(bm->m_fCurrentTick, 5);
    EXPECT_TRUE(bm->m_bPlaying);
    bm->Stop(false);
    // A play range bounds the play.
    bm->m_bLoop = false;
    bm->m_bPlayRange = true;
    bm->m_fRangeStart = 4;
    bm->m_fRangeEnd = 8;
    bm->SetCurrentTick(0);
    bm->Continue();
    EXPECT_FLOAT_EQ(bm->m_fCurrentTick, 4);
    Step(1);
    EXPECT_FLOAT_EQ(bm->m_fCurrentTick, 8);
    EXPECT_FALSE(bm->m_bPlaying);
    bm->ContinueReverse();
    Step(0.3);
    EXPECT_FLOAT_EQ(bm->m_fCurrentTick, 5);
}

TEST_F(Playback, PercentagesSpanAllAnimations) {
    struct Case {
        float percent, tick;
    } cases[] = {{0, 0}, {50, 10}, {100, 20}, {150, 20}, {-5, 0}};
    for (const Case& c : cases) {
        bm->SetCurrentTickByPercentage(c.percent);
        EXPECT_FLOAT_EQ(bm->m_fCurrentTick, c.tick) << c.percent;
    }
    bm->SetCurrentTick(5);
    EXPECT_FLOAT_EQ(bm->GetCurrentTickByPercentage(), 25);
    HBhvBehaviorManager empty;
    EXPECT_FLOAT_EQ(empty.GetCurrentTickByPercentage(), 0);
    empty.Continue();  // nothing to play
    EXPECT_FALSE(empty.m_bPlaying);
}

TEST_F(Playback, ExecutionSendsEveryTrackThroughThePlayback) {
    bm->m_bPlayCollision = true;
    bm->ExecuteAnimations(10, 0);
    const std::vector<std::string> expected = {
        "camera 0",
        "camera 1",
        "camera 2 '' m 1 0 0 0 0 1 0 0 0 0 1 0 1.5 4 3 1 mode 1",
        // the part: rotation about the pivot, then the move; then its clash check
        "play 1 12\\34 v 1 0 0 m 0 1 0 0 -1 0 0 0 0 0 1 0 0 0 0 1",
        "play 0 12\\34 v 1 0 0 m 1 0 0 0 0 1 0 0 0 0 1 0 5 0 0 1",
        "collision 12\\34",
        "visible 12\\35 '' 1 0.5",
        "clip 0 77 n 0 0.707107 0.707107 p 0 0 2 1",
        "clip 1 77 n 0 0.707107 0.707107 p 0 0 2 1",
        "clip 2 77 n 0 0.707107 0.707107 p 0 0 2 1",
    };
    ASSERT_EQ(play->calls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Rotation matrices carry rounding; those are checked by their values below.
        const std::size_t words = expected[i].rfind("play 1", 0) == 0 ? 17 : expected[i].size() == 8 ? 8 : 0;
        if (words > 0) {
            EXPECT_EQ(play->calls[i].substr(0, words), expected[i].substr(0, words)) << i;
            continue;
        }
        EXPECT_EQ(play->calls[i], expected[i]) << i;
    }
    // The camera steps build the inverse of the camera halfway: an eighth turn about y as
    // its rows, its target point (5, 0, 10) in row 3. Inverting what they assemble (as the
    // receiver does) gives that camera back.
    const float c = std::sqrt(0.5f);
    const float rows[3][3] = {{c, 0, -c}, {0, 1, 0}, {c, 0, c}};
    const float target[3] = {5, 0, 10};
    const float* rotation = play->camera[1];
    const float* translation = play->camera[0] + 12;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(rotation[j * 4 + i], rows[i][j], 1e-5f) << i << j;  // transposed
    for (int j = 0; j < 3; ++j) {
        // Inverse translation: -row3 * R (R the camera's rows).
        float t = 0;
        for (int k = 0; k < 3; ++k) t -= translation[k] * rows[k][j];
        EXPECT_NEAR(t, target[j], 1e-4f) << j;
    }

    // A picture key is sent once, until the animation is scheduled again.
    play->calls.clear();
    bm->ExecuteAnimations(3, 0);
    ASSERT_EQ(Count("image"), 1);
    EXPECT_NE(
        std::find(play->calls.begin(), play->calls.end(), "image pics\\logo.png logo.png 10 20 2 1.5 1 1"),
        play->calls.end());
    bm->ExecuteAnimations(3, 0);
    EXPECT_EQ(Count("image"), 1);
    bm->ScheduleAllAnimations(true);
    bm->ExecuteAnimations(3, 0);
    EXPECT_EQ(Count("image"), 2);

    // Play switches leave their tracks out.
    play->calls.clear();
    bm->m_bPlayPosRot = bm->m_bPlayShowHide = bm->m_bPlayClipPlane = bm->m_bPlayCollision = false;
    bm->ExecuteAnimations(10, 0);
    EXPECT_EQ(Count("play"), 0);
    EXPECT_EQ(Count("visible"), 0);
    EXPECT_EQ(Count("clip"), 0);
    EXPECT_EQ(Count("collision"), 0);
    EXPECT_EQ(Count("camera"), 3);
}

TEST_F(Playback, ClashStopsPlaying) {
    bm->m_bPlayCollision = true;
    play->clash = true;
    bm->Continue();
    Step(0.1);
    EXPECT_FALSE(bm->m_bPlaying);
    EXPECT_EQ(play->calls.back(), "end");
    bm->m_bStopPlayAfterCollision = false;
    bm->Continue();
    Step(0.1);
    EXPECT_TRUE(bm->m_bPlaying);
}

TEST_F(Playback, QtTimerDrivesPlayOnTheEventLoop) {
    driver.SetClock(nullptr);  // the steady clock
    bm->Continue();
    QTimer::singleShot(200, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    EXPECT_GT(bm->m_fCurrentTick, 0);
    bm->Stop(false);
    EXPECT_FALSE(driver.IsRunning());
}

TEST(PlaybackBridge, FactoryMakesPlaybackForTheRecord) {
    int made = 0;
    HBhvBehaviorManager::SetPlaybackFactory([&made]() -> std::unique_ptr<HBhvPlayback> {
        ++made;
        return std::make_unique<animfx::RecordingPlayback>();
    });
    HBhvBehaviorManager bm;
    bm.SetAnimationPlayFun(nullptr);  // detaching makes nothing
    EXPECT_EQ(bm.GetPlayback(), nullptr);
    auto* record = reinterpret_cast<AnimationPlayFun*>(&made);  // opaque to the engine
    bm.SetAnimationPlayFun(record);
    bm.SetAnimationPlayFun(record);
    EXPECT_EQ(made, 1);
    EXPECT_NE(bm.GetPlayback(), nullptr);
    HBhvBehaviorManager::SetPlaybackFactory(nullptr);
}

TEST_F(Playback, TracksOutsideTheirSpanHoldTheNearestKey) {
    bm->m_bPlayCollision = true;
    // The fade spans 5 to 15: before it the part shows its first key, after it its last.
    bm->ExecuteAnimations(2, 0);
    EXPECT_EQ(Count("visible 12\\35 '' 1 0"), 1);
    EXPECT_EQ(Count("collision"), 1);  // the moving part spans 2
    play->calls.clear();
    bm->ExecuteAnimations(18, 0);
    EXPECT_EQ(Count("visible 12\\35 '' 0 1"), 1);
    // The move ended at 10: it holds its end placement without a clash check.
    EXPECT_EQ(Count("play 0 12\\34 v 1 0 0 m 1 0 0 0 0 1 0 0 0 0 1 0 5 0 0 1"), 1);
    EXPECT_EQ(Count("collision"), 0);
    EXPECT_EQ(Count("image"), 0);  // pictures play only inside their span
}
