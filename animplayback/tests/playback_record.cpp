// The host's callback record: empty slots, the order SetCBTran fills them in, copies, and
// detaching.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AnimationPlayApi.h"

namespace {

// Every slot of a record bound to a callable that logs its slot number.
void BindAll(AnimationPlayFun& record, std::vector<int>& log) {
    auto to = [&log](int slot) { return [&log, slot](auto&&...) { log.push_back(slot); }; };
    record.SetCBTran(to(0), to(1), to(3), to(4), to(2), to(5), to(6), to(8), to(9), to(10), to(11), to(12));
    record.playSound = to(7);
}

// Calls every operation of the playback object that reaches a slot.
void CallEverything(AnimationPlayApi& api, std::vector<bool>* answers = nullptr) {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    float v[3] = {0, 0, 0};
    api.getModelPlcMtx("1", m);
    api.setModelPlcMtx("1", m);
    api.getCameraTargetPnt("", v);
    api.getCamera("", v, m);
    api.setCamera("", v, m);
    const bool visible = api.PlayVisible("1", "", true, 0);
    const bool colour = api.PlayColor("1", "", v);
    const bool sound = api.PlayAnimationSound("s.wav", true, 1);
    const bool image = api.PlayAnimationImage("IMAGE:r\\p.png", "p.png", v, v, true);
    const bool shown = api.PlayGeoOnOff("1", "", true);
    if (answers) *answers = {visible, colour, sound, image, shown};
    api.updateView(nullptr);
    api.playBegin();
    api.playEnd();
    api.PlayClipPlane(2, "77", "", v, v, true);
}

}  // namespace

TEST(PlaybackRecord, EmptySlotsMakeEveryOperationANoOperation) {
    AnimationPlayFun record;
    EXPECT_FALSE(record.getModelPlcMtx || record.setModelPlcMtx || record.getCameraTargetPnt ||
                 record.getCamera || record.setCamera || record.playVisible || record.playColor ||
                 record.playSound || record.playImage || record.updateView || record.playBegin ||
                 record.playEnd || record.playClipPlane);
    AnimationPlayApi api;
    api.setAnimationPlayFun(&record);
    std::vector<bool> answers;
    CallEverything(api, &answers);
    EXPECT_EQ(answers, std::vector<bool>(5, false));
    float m[4][4] = {};
    EXPECT_TRUE(api.Play(0, "1", m[0], m));
    EXPECT_TRUE(api.PlayCamera("", 2, m[0], m, 0));
}

TEST(PlaybackRecord, SetCBTranFillsTheSlotsInItsOwnOrder) {
    std::vector<int> log;
    AnimationPlayFun record;
    BindAll(record, log);
    record.playSound = nullptr;
    // SetCBTran leaves the sound slot as it is.
    record.SetCBTran(record.getModelPlcMtx, record.setModelPlcMtx, record.getCamera, record.setCamera,
                     record.getCameraTargetPnt, record.playVisible, record.playColor, record.playImage,
                     record.updateView, record.playBegin, record.playEnd, record.playClipPlane);
    EXPECT_FALSE(record.playSound);

    AnimationPlayApi api;
    api.setAnimationPlayFun(&record);
    std::vector<bool> answers;
    CallEverything(api, &answers);
    // The fifth parameter (getCameraTargetPnt) is slot 2; the sound answers false.
    EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 8, 5, 9, 10, 11, 12}));
    EXPECT_EQ(answers, (std::vector<bool>{true, true, false, true, true}));

    // An empty function empties its slot.
    record.SetCBTran(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr);
    EXPECT_FALSE(record.getModelPlcMtx || record.getCameraTargetPnt || record.playClipPlane);
}

TEST(PlaybackRecord, CopiesAreIndependentOfTheirSource) {
    std::vector<int> log;
    auto source = std::make_unique<AnimationPlayFun>();
    BindAll(*source, log);
    AnimationPlayFun copy(*source);
    AnimationPlayFun assigned;
    assigned = *source;
    AnimationPlayApi api;
    api.setAnimationPlayFun(source.get());
    source->Clear();
    source.reset();
    // The playback object's own record and both copies keep their callables.
    CallEverything(api);
    const std::vector<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 5, 9, 10, 11, 12};
    EXPECT_EQ(log, all);
    log.clear();
    AnimationPlayApi viaCopy, viaAssigned;
    viaCopy.setAnimationPlayFun(&copy);
    viaAssigned.setAnimationPlayFun(&assigned);
    CallEverything(viaCopy);
    CallEverything(viaAssigned);
    EXPECT_EQ(log.size(), 2 * all.size());
    // A copied playback object has a record of its own.
    AnimationPlayApi copiedApi(api);
    EXPECT_NE(copiedApi.getAnimationPlayFun(), api.getAnimationPlayFun());
    log.clear();
    api.setAnimationPlayFun(nullptr);
    CallEverything(copiedApi);
    EXPECT_EQ(log, all);
}

TEST(PlaybackRecord, DetachingLeavesNoCallableBehind) {
    std::vector<int> log;
    AnimationPlayFun record;
    BindAll(record, log);
    AnimationPlayApi api;
    api.setAnimationPlayFun(&record);
    api.setAnimationPlayFun(nullptr);
    CallEverything(api);
    EXPECT_TRUE(log.empty());  // the picture slot included
    ASSERT_NE(api.getAnimationPlayFun(), nullptr);
    EXPECT_FALSE(api.getAnimationPlayFun()->playImage);
}

TEST(PlaybackRecord, DestructionEmptiesTheSlotsFromLastToFirst) {
    // Each callable logs its slot when the last copy of it goes.
    std::vector<int> order;
    struct Goodbye {
        std::vector<int>* order;
        int slot;
        ~Goodbye() { order->push_back(slot); }
    };
    {
        AnimationPlayFun record;
        auto bind = [&order](int slot) {
            auto guard = std::make_shared<Goodbye>(Goodbye{&order, slot});
            return [guard](auto&&...) {};
        };
        record.SetCBTran(bind(0), bind(1), bind(3), bind(4), bind(2), bind(5), bind(6), bind(8), bind(9),
                         bind(10), bind(11), bind(12));
        record.playSound = bind(7);
        order.clear();  // the temporaries of the binding
    }
    EXPECT_EQ(order, (std::vector<int>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}
