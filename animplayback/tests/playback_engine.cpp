// Playback through the animation library: the timer driver on an injected clock moves a
// behaviour manager, whose playback object (made for the host's record) sends complete
// placement matrices and camera matrices to the host in tick order.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AnimationPlayApi.h"
#include "CAnimEngineManager.h"
#include "CTDriver.h"
#include "HBhvBehaviorManager.h"
#include "anim_fixture.h"

using namespace NS_AnimEngine;
using animfx::Key;

namespace {

QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "playback_engine";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// One call the host received: what, at which tick, with which matrix.
struct Call {
    std::string what;
    float tick;
    std::vector<float> matrix;
};

// The host side: placements by path, the camera, and every call in order.
class RecordingHost {
public:
    explicit RecordingHost(const HBhvBehaviorManager*& manager) : m_manager(manager) {
        record.SetCBTran(
            [this](const std::string& path, float m[4][4]) {
                const auto it = placements.find(path);
                if (it != placements.end()) std::copy(it->second.begin(), it->second.end(), &m[0][0]);
            },
            [this](const std::string& path, const float m[4][4]) {
                placements[path] = std::vector<float>(&m[0][0], &m[0][0] + 16);
                Log("place " + path, m);
            },
            [](const std::string&, float s[3], float m[4][4]) {
                s[0] = s[1] = s[2] = 1;
                for (int i = 0; i < 4; ++i)
                    for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1.0f : 0.0f;
                m[3][2] = 10;  // the view's camera ten units from its target, the origin
            },
            [this](const std::string& name, const float*, const float m[4][4]) { Log("camera " + name, m); },
            [](const std::string&, float p[3]) { p[0] = p[1] = p[2] = 0; }, nullptr, nullptr, nullptr,
            [this](void*) { Log("view", nullptr); }, [this] { Log("begin", nullptr); },
            [this] { Log("end", nullptr); }, nullptr);
    }

    AnimationPlayFun record;
    std::map<std::string, std::vector<float>> placements;
    std::vector<Call> calls;

private:
    void Log(const std::string& what, const float m[4][4]) {
        calls.push_back({what, m_manager ? m_manager->GetCurrentTick() : -1,
                         m ? std::vector<float>(&m[0][0], &m[0][0] + 16) : std::vector<float>()});
    }
    const HBhvBehaviorManager*& m_manager;
};

// The placement a part keyed with pivot c, a turn by degrees about z and a move ends at:
// rows the turned axes, row 3 c - c R + move.
std::vector<float> Expected(float degrees, const float c[3], const float move[3]) {
    const double a = degrees * M_PI / 180.0;
    const float cs = float(std::cos(a)), sn = float(std::sin(a));
    const float cr[3] = {c[0] * cs - c[1] * sn, c[0] * sn + c[1] * cs, c[2]};
    return {cs,
            sn,
            0,
            0,
            -sn,
            cs,
            0,
            0,
            0,
            0,
            1,
            0,
            c[0] - cr[0] + move[0],
            c[1] - cr[1] + move[1],
            c[2] - cr[2] + move[2],
            1};
}

void ExpectMatrix(const std::vector<float>& actual, const std::vector<float>& expected,
                  const std::string& what) {
    ASSERT_EQ(actual.size(), 16u) << what;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " [" << i << "]";
}

class EnginePlayback : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        AnimationPlayApi::RegisterWithEngine();
        driver.SetClock([this] { return now; });
        driver.Init();
        bm = manager.AddAnimEng(0, 10, 0, "gear", nullptr, nullptr);
        current = bm;
    }
    void TearDown() override { HBhvBehaviorManager::SetPlaybackFactory(nullptr); }

    void Step(double seconds) {
        now += seconds;
        driver.Tick();
    }

    double now = 50;
    CTDriver driver{10};
    CAnimEngineManager manager;
    HBhvBehaviorManager* bm = nullptr;
    const HBhvBehaviorManager* current = nullptr;
};

}  // namespace

TEST_F(EnginePlayback, PartKeysArriveAsPlacementsInTickOrder) {
    // Part 12\34 turns a quarter about z around the pivot (1, 0, 0) and moves by (5, 0, 0)
    // over ticks 0 to 10.
    auto animation = std::make_unique<HBhvAnimation>("move", HBhvTargetObject("PLCID", "12\\34"));
    const float s = std::sqrt(0.5f);
    animation->AddHKeyFrame(0, "Pivot", Key({1, 0, 0}));
    animation->AddHKeyFrame(10, "Pivot", Key({1, 0, 0}));
    animation->AddHKeyFrame(0, "QuatRot", Key({0, 0, 0, 1}));
    animation->AddHKeyFrame(10, "QuatRot", Key({0, 0, s, s}));
    animation->AddHKeyFrame(0, "Pos", Key({0, 0, 0}));
    animation->AddHKeyFrame(10, "Pos", Key({5, 0, 0}));
    bm->AddAnimation(std::move(animation));

    RecordingHost host(current);
    bm->SetAnimationPlayFun(&host.record);
    ASSERT_NE(dynamic_cast<AnimationPlayApi*>(bm->GetPlayback()), nullptr);
    EXPECT_EQ(bm->GetAnimationPlayFun(), bm->GetPlayback()->getAnimationPlayFun());
    EXPECT_NE(bm->GetAnimationPlayFun(), &host.record);  // a copy of the host's record

    bm->Continue();
    Step(0.5);  // tick 5
    Step(0.5);  // tick 10: the end
    EXPECT_FALSE(bm->m_bPlaying);

    std::vector<std::string> order;
    for (const Call& c : host.calls) order.push_back(c.what + "@" + std::to_string(int(c.tick)));
    EXPECT_EQ(order, (std::vector<std::string>{"begin@0", "place PATH|0|c|22@5", "place PATH|0|c|22@5",
                                               "view@5", "place PATH|0|c|22@10", "place PATH|0|c|22@10",
                                               "view@10", "end@10"}));
    const float pivot[3] = {1, 0, 0}, none[3] = {0, 0, 0}, half[3] = {2.5f, 0, 0}, full[3] = {5, 0, 0};
    // The turn comes first (the move of the last placement kept), then the move.
    ExpectMatrix(host.calls[1].matrix, Expected(45, pivot, none), "tick 5 turned");
    ExpectMatrix(host.calls[2].matrix, Expected(45, pivot, half), "tick 5 moved");
    ExpectMatrix(host.calls[4].matrix, Expected(90, pivot, half), "tick 10 turned");
    ExpectMatrix(host.calls[5].matrix, Expected(90, pivot, full), "tick 10 moved");
    ExpectMatrix(host.placements["PATH|0|c|22"], Expected(90, pivot, full), "final");
}

TEST_F(EnginePlayback, CameraKeysPutTheCameraBackAtItsKey) {
    // The camera turns a quarter about z around its target (2, 0, 0); keys hold the target
    // point and the orientation.
    auto animation = std::make_unique<HBhvAnimation>("view", HBhvTargetObject("CAMERA", ""));
    const float s = std::sqrt(0.5f);
    animation->AddHKeyFrame(0, "Pos", Key({2, 0, 0}));
    animation->AddHKeyFrame(10, "Pos", Key({2, 0, 0}));
    animation->AddHKeyFrame(0, "QuatRot", Key({0, 0, 0, 1}));
    animation->AddHKeyFrame(10, "QuatRot", Key({0, 0, s, s}));
    animation->AddHKeyFrame(0, "Scale", Key({1, 1, 1}));
    animation->AddHKeyFrame(10, "Scale", Key({2, 2, 2}));
    bm->AddAnimation(std::move(animation));
    RecordingHost host(current);
    bm->SetAnimationPlayFun(&host.record);
    bm->Continue();
    Step(1.0);
    std::vector<const Call*> cameras;
    for (const Call& c : host.calls)
        if (c.what == "camera ") cameras.push_back(&c);
    ASSERT_EQ(cameras.size(), 1u);
    // Orientation rows the turned axes; the position ten units along the turned z axis from
    // the target (the turned z axis is z itself).
    const float noMove[3] = {0, 0, 0}, origin[3] = {0, 0, 0};
    std::vector<float> expected = Expected(90, origin, noMove);
    expected[12] = 2;
    expected[13] = 0;
    expected[14] = 10;
    ExpectMatrix(cameras[0]->matrix, expected, "camera at tick 10");
}

TEST_F(EnginePlayback, PmiKeysReachTheirInstanceAndPmi) {
    // Recorded as the recording commands name a PMI: the instance's engine path, "\" and the id.
    auto animation = std::make_unique<HBhvAnimation>("note", HBhvTargetObject("PMI", "12\\34\\100"));
    animation->AddHKeyFrame(0, "Visible", Key({1, 0}));
    animation->AddHKeyFrame(10, "Visible", Key({1, 0.5f}));
    animation->AddHKeyFrame(0, "Color", Key({1, 0, 0}));
    animation->AddHKeyFrame(10, "Color", Key({0, 0, 1}));
    bm->AddAnimation(std::move(animation));
    std::vector<std::string> calls;
    AnimationPlayFun record;
    record.playVisible = [&](const std::string& path, const std::string& pmi, bool visible, float value) {
        calls.push_back("visible " + path + " " + pmi + " " + std::to_string(visible) + " " +
                        std::to_string(value));
    };
    record.playColor = [&](const std::string& path, const std::string& pmi, const float c[3]) {
        calls.push_back("colour " + path + " " + pmi + " " + std::to_string(c[0]) + " " +
                        std::to_string(c[2]));
    };
    bm->SetAnimationPlayFun(&record);
    bm->ExecuteAnimations(5, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"visible PATH|0|c|22 PMI:64 1 0.250000",
                                               "colour PATH|0|c|22 PMI:64 0.500000 0.500000"}));
}

TEST_F(EnginePlayback, DetachingKeepsTheHostOutOfPlayback) {
    auto animation = std::make_unique<HBhvAnimation>("move", HBhvTargetObject("PLCID", "7"));
    animation->AddHKeyFrame(0, "Pos", Key({0, 0, 0}));
    animation->AddHKeyFrame(10, "Pos", Key({1, 0, 0}));
    bm->AddAnimation(std::move(animation));
    RecordingHost host(current);
    bm->SetAnimationPlayFun(&host.record);
    bm->SetAnimationPlayFun(nullptr);
    bm->Continue();
    Step(0.5);
    bm->Stop(false);
    EXPECT_TRUE(host.calls.empty());
}
