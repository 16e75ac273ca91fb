#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "HBhvAnimation.h"
#include "HBhvBehaviorManager.h"
#include "HBhvTimeline.h"
#include "VArray.h"
#include "anim_fixture.h"

using namespace NS_AnimEngine;
using animfx::Key;

namespace {

void ExpectValues(const HKeyframe& key, std::initializer_list<float> expected, const std::string& what) {
    int i = 0;
    for (float v : expected) {
        EXPECT_NEAR(key.v[i], v, 1e-5f) << what << " value " << i;
        ++i;
    }
}

}  // namespace

TEST(AnimTimeline, RangeAroundTick) {
    HBhvTimeline timeline;
    ASSERT_TRUE(timeline.SetTicks({0, 10, 30}));
    struct Case {
        float tick;
        int begin, end;
    } cases[] = {{-5, 0, 0}, {0, 0, 0}, {4, 0, 1}, {10, 1, 1}, {10.5f, 1, 2}, {30, 2, 2}, {99, 2, 2}};
    for (const Case& c : cases) {
        const CTimeLineRange r = timeline.GetTLRangeByCurFrame(c.tick);
        EXPECT_EQ(r.begin, c.begin) << c.tick;
        EXPECT_EQ(r.end, c.end) << c.tick;
    }
    EXPECT_EQ(timeline.CheckKeyframe(10), 1);
    EXPECT_EQ(timeline.CheckKeyframe(11), -1);
    bool replaced = true;
    EXPECT_EQ(timeline.AddKeyframe(20, replaced), 2);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(timeline.AddKeyframe(20, replaced), 2);
    EXPECT_TRUE(replaced);
    EXPECT_FALSE(timeline.SetTicks({5, 5}));
    EXPECT_FALSE(timeline.SetTicks({-1}));
    EXPECT_EQ(timeline.GetTimelineArrayLength(), 4);  // a refused set changes nothing
    EXPECT_EQ(HBhvTimeline().GetTLRangeByCurFrame(3).begin, -1);
}

TEST(AnimInterpolation, ValuesAtAndBetweenKeys) {
    HBhvAnimation a("a", HBhvTargetObject("PLCID", "1"));
    a.AddHKeyFrame(0, "Pos", Key({0, 0, 0}));
    a.AddHKeyFrame(10, "Pos", Key({10, -20, 4}));
    a.AddHKeyFrame(0, "QuatRot", Key({0, 0, 0, 1}));
    a.AddHKeyFrame(10, "QuatRot", Key({0, 0, 1, 0}));  // half a turn about z
    a.AddHKeyFrame(0, "Visible", Key({1, 0}));
    a.AddHKeyFrame(10, "Visible", Key({0, 1}));
    a.AddHKeyFrame(0, "ClipPlane", Key({0, 0, 0, 1, 0, 0, 1}));
    a.AddHKeyFrame(10, "ClipPlane", Key({0, 0, 8, 0, 1, 0, 0}));
    ASSERT_TRUE(a.IsConsistent());
    const float s = std::sqrt(0.5f);
    struct Case {
        const char* type;
        float tick;
        std::initializer_list<float> expected;
    } cases[] = {
        {"Pos", 0, {0, 0, 0}},         {"Pos", 10, {10, -20, 4}},
        {"Pos", 2.5f, {2.5f, -5, 1}},  {"Pos", -3, {0, 0, 0}},        // before the first key: the first key
        {"Pos", 50, {10, -20, 4}},     {"QuatRot", 5, {0, 0, s, s}},  // a quarter turn halfway
        {"QuatRot", 10, {0, 0, 1, 0}}, {"Visible", 5, {1, 0.5f}},     // shown held, transparency blended
        {"Visible", 10, {0, 1}},       {"ClipPlane", 5, {0, 0, 4, s, s, 0, 1}},  // normal renormalised
    };
    for (const Case& c : cases) {
        HKeyframe out;
        ASSERT_TRUE(a.GetInterpolator(c.type)->Evaluate(a.GetTimeline(), c.tick, out)) << c.type;
        ExpectValues(out, c.expected, std::string(c.type) + " at " + std::to_string(c.tick));
    }
    // A constant key holds its value up to the next key.
    HKeyframe held = Key({1, 1, 1});
    held.constant = true;
    a.AddHKeyFrame(0, "Color", held);
    a.AddHKeyFrame(10, "Color", Key({0, 0, 0}));
    HKeyframe out;
    ASSERT_TRUE(a.GetInterpolator("Color")->Evaluate(a.GetTimeline(), 9.9f, out));
    ExpectValues(out, {1, 1, 1}, "constant colour");
}

TEST(AnimInterpolation, NewKeysKeepEveryInterpolatorAligned) {
    HBhvAnimation a("a", HBhvTargetObject("PLCID", "1"));
    a.AddHKeyFrame(0, "Pos", Key({0, 0, 0}));
    a.AddHKeyFrame(10, "Pos", Key({10, 0, 0}));
    // A rotation key at 5: the position gets its own value there, not the rotation's.
    a.AddHKeyFrame(5, "QuatRot", Key({0, 0, 0, 1}));
    ASSERT_TRUE(a.IsConsistent());
    EXPECT_EQ(a.GetTimeline().Ticks(), (std::vector<int>{0, 5, 10}));
    ExpectValues(a.GetInterpolator("Pos")->GetArray()[1], {5, 0, 0}, "position at the new tick");
    // Replacing a key changes only its own interpolator.
    a.AddHKeyFrame(5, "Pos", Key({7, 0, 0}));
    ExpectValues(a.GetInterpolator("Pos")->GetArray()[1], {7, 0, 0}, "replaced");
    EXPECT_EQ(a.GetInterpolator("QuatRot")->GetArrayLength(), 3);
    EXPECT_TRUE(a.DeleteKeyframe(5));
    EXPECT_FALSE(a.DeleteKeyframe(5));
    EXPECT_TRUE(a.IsConsistent());
    // Folders take no keys.
    HBhvAnimation folder("f", HBhvTargetObject("FOLDER", "f"));
    EXPECT_FALSE(folder.AddHKeyFrame(0, "Pos", Key({})));
    EXPECT_EQ(folder.GetInterpolator(), nullptr);
}

TEST(AnimInterpolation, QuaternionsAndWorldPosition) {
    // Matrix and quaternion convert both ways (row-vector matrices).
    const HQuat cases[] = {{0, 0, 0, 1},
                           {0, 0, 1, 0},
                           {1, 0, 0, 0},
                           {0, 1, 0, 0},
                           {0.5f, 0.5f, 0.5f, 0.5f},
                           HQuat(0.1f, -0.7f, 0.2f, 0.6f).Normalized()};
    for (const HQuat& q : cases) {
        float m[16];
        q.ToMatrix(m);
        HQuat back = HQuat::FromMatrix(m);
        const float sign = (back.w * q.w + back.x * q.x + back.y * q.y + back.z * q.z) < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(back.x * sign, q.x, 1e-5f);
        EXPECT_NEAR(back.y * sign, q.y, 1e-5f);
        EXPECT_NEAR(back.z * sign, q.z, 1e-5f);
        EXPECT_NEAR(back.w * sign, q.w, 1e-5f);
    }
    // A quarter turn about z takes x to y: row 0 is the image of the x axis.
    const float s = std::sqrt(0.5f);
    float m[16];
    HQuat(0, 0, s, s).ToMatrix(m);
    EXPECT_NEAR(m[0], 0, 1e-6f);
    EXPECT_NEAR(m[1], 1, 1e-6f);
    // Turned about the pivot (1, 0, 0) by a quarter turn and moved by (0, 0, 2): the origin
    // lands at (1, -1, 2).
    const HPoint p =
        HBhvUtility::UniTanslationToMtxTanslation(HPoint(1, 0, 0), HQuat(0, 0, s, s), HPoint(0, 0, 2));
    EXPECT_NEAR(p.x, 1, 1e-5f);
    EXPECT_NEAR(p.y, -1, 1e-5f);
    EXPECT_NEAR(p.z, 2, 1e-5f);
    // Opposite quaternions are the same rotation: the blend takes the short way.
    const HQuat half = HQuat::Slerp(HQuat(0, 0, 0, 1), HQuat(0, 0, -s, -s), 0.5f);
    EXPECT_NEAR(std::fabs(half.z), std::sin(M_PI / 8), 1e-5);
}

namespace {

// "tick:x" for every key of the animation's position track.
std::string Track(const HBhvAnimation& a) {
    std::string out;
    const auto& keys = a.GetInterpolator("Pos")->GetArray();
    for (int i = 0; i < a.GetTimeline().GetTimelineArrayLength(); ++i)
        out += (out.empty() ? "" : " ") + std::to_string(a.GetTimeline().Ticks()[i]) + ":" +
               std::to_string(int(keys[i].v[0]));
    return out;
}

std::unique_ptr<HBhvAnimation> Track3() {
    auto a = std::make_unique<HBhvAnimation>("a", HBhvTargetObject("PLCID", "1"));
    a->AddHKeyFrame(0, "Pos", Key({1}));
    a->AddHKeyFrame(4, "Pos", Key({2}));
    a->AddHKeyFrame(10, "Pos", Key({3}));
    return a;
}

}  // namespace

TEST(AnimKeyEditing, DuplicateMirrorReverseAndShift) {
    struct Case {
        const char* what;
        std::function<bool(HBhvAnimation&)> edit;
        std::string track;  // after the edit; unchanged when refused
    } cases[] = {
        {"duplicate next", [](HBhvAnimation& a) { return a.DuplicateNextOrPrevious(6, true); },
         "0:1 4:2 6:3 10:3"},
        {"duplicate previous", [](HBhvAnimation& a) { return a.DuplicateNextOrPrevious(6, false); },
         "0:1 4:2 6:2 10:3"},
        {"duplicate onto a key", [](HBhvAnimation& a) { return !a.DuplicateNextOrPrevious(4, true); },
         "0:1 4:2 10:3"},
        {"duplicate past the end", [](HBhvAnimation& a) { return !a.DuplicateNextOrPrevious(12, true); },
         "0:1 4:2 10:3"},
        {"mirror", [](HBhvAnimation& a) { return a.MirrorImageSingle(11) == 0; },
         "0:1 4:2 10:3 11:3 17:2 21:1"},
        {"mirror into itself", [](HBhvAnimation& a) { return a.MirrorImageSingle(10) == -1; },
         "0:1 4:2 10:3"},
        {"mirror a range",
         [](HBhvAnimation& a) {
             return a.MirrorImageSelect({0, 1}) == 0;
         },
         "0:1 4:2 5:2 9:1 15:3"},
        {"reverse", [](HBhvAnimation& a) { return a.Reversion(); }, "0:3 6:2 10:1"},
        {"reverse a range",
         [](HBhvAnimation& a) {
             return a.ReversionTimeLineRange({1, 2});
         },
         "0:1 4:3 10:2"},
        {"reverse a broken range",
         [](HBhvAnimation& a) {
             return !a.ReversionTimeLineRange({0, 2});
         },
         "0:1 4:2 10:3"},
        {"shift from a key", [](HBhvAnimation& a) { return a.AdjustKeyframe(4, 3, true, false); },
         "0:1 7:2 13:3"},
        {"shift one key", [](HBhvAnimation& a) { return a.AdjustKeyframe(4, 3, true, true); },
         "0:1 7:2 10:3"},
        {"shift onto a neighbour", [](HBhvAnimation& a) { return !a.AdjustKeyframe(4, 6, true, true); },
         "0:1 4:2 10:3"},
        {"shift below zero", [](HBhvAnimation& a) { return !a.AdjustKeyframe(0, -1, true, false); },
         "0:1 4:2 10:3"},
        {"split between keys", [](HBhvAnimation& a) { return a.AddHKeyFrame(7, false, 10); },
         "0:1 4:2 7:2 10:3"},
        {"split making room", [](HBhvAnimation& a) { return a.AddHKeyFrame(7, true, 5); },
         "0:1 4:2 7:2 15:3"},
        {"split on a key", [](HBhvAnimation& a) { return !a.AddHKeyFrame(4, false, 10); }, "0:1 4:2 10:3"},
        {"split past the end", [](HBhvAnimation& a) { return !a.AddHKeyFrame(10, true, 10); },
         "0:1 4:2 10:3"},
    };
    for (const Case& c : cases) {
        auto a = Track3();
        EXPECT_TRUE(c.edit(*a)) << c.what;
        EXPECT_EQ(Track(*a), c.track) << c.what;
        EXPECT_TRUE(a->IsConsistent()) << c.what;
    }
    // More than a hundred keys are not mirrored.
    HBhvAnimation big("b", HBhvTargetObject("PLCID", "1"));
    for (int t = 0; t <= 100; ++t) big.AddHKeyFrame(t, "Pos", Key({float(t)}));
    EXPECT_EQ(big.MirrorImageSingle(200), -1);
    EXPECT_EQ(big.MirrorImageSelect({0, 1}), -1);
    EXPECT_EQ(big.GetTimeline().GetTimelineArrayLength(), 101);
}

TEST(AnimVArray, GrowsByTheCallersRule) {
    VArray<int> list;
    EXPECT_EQ(list.Capacity(), 5u);
    std::vector<std::size_t> capacities;
    for (int i = 0; i < 20; ++i) {
        list.Append(i);
        capacities.push_back(list.Capacity());
    }
    // Full at 5: (5 + 1) * 1.5 + 4 = 13; full at 13: 14 * 1.5 + 4 = 25.
    EXPECT_EQ(capacities[4], 5u);
    EXPECT_EQ(capacities[5], 13u);
    EXPECT_EQ(capacities[13], 25u);
    EXPECT_EQ(list.Count(), 20u);
    EXPECT_EQ(list[19], 19);
    list.RemoveAt(0);
    EXPECT_EQ(list.ToVector().front(), 1);

    HBhvTimeline timeline;
    timeline.SetTicks({0, 5, 9});
    timeline.AddTLRange();
    ASSERT_EQ(timeline.GetTLRanges().size(), 2u);
    EXPECT_EQ(timeline.GetTLRanges()[1]->begin, 1);
    EXPECT_EQ(timeline.GetTLRanges()[1]->end, 2);
}
