// The key-frame editor's selection rules, on a small tree of animations.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "HBhvAnimation.h"
#include "HBhvTypes.h"
#include "KeySelection.h"

using NS_AnimEngine::HBhvAnimation;
using NS_AnimEngine::HBhvTargetObject;
using NS_AnimEngine::HKeyframe;
using NS_AnimEngine::VArray;

namespace {

// A folder holding two parts that move with keys at 0, 10 and 20, and a camera.
struct SelectionTree {
    std::unique_ptr<HBhvAnimation> folder =
        std::make_unique<HBhvAnimation>("Folder", HBhvTargetObject("FOLDER", "Folder"));
    HBhvAnimation* a = Part("A", "1\\2");
    HBhvAnimation* b = Part("B", "1\\3");
    HBhvAnimation* camera = Part("Camera", "SCENE/TARGET", "CAMERA");
    KeySelection selection;
    int code = 99;

    HBhvAnimation* Part(const std::string& name, const std::string& path, const std::string& type = "PLCID") {
        auto animation = std::make_unique<HBhvAnimation>(name, HBhvTargetObject(type, path));
        for (int tick : {0, 10, 20}) animation->AddHKeyFrame(tick, "Pos", HKeyframe());
        return folder->AddChildAnimation(std::move(animation));
    }
    static VArray<int> Ticks(const HBhvAnimation* animation) {
        VArray<int> ticks;
        for (int t : animation->GetTimeline().Ticks()) ticks.Append(t);
        return ticks;
    }
    bool Click(HBhvAnimation* animation, int tick, bool ctrl, bool replace = false) {
        return SelectAtTick(selection, animation, tick, Ticks(animation), code, replace, ctrl);
    }
    const AnimationStruct* Entry(const HBhvAnimation* animation) const {
        return FindSelectionEntry(selection.selected, animation);
    }
};

}  // namespace

TEST(KeySelection, ClickPicksKeyRangeOrWholeByWhatLiesAtTheTick) {
    struct Case {
        int tick;
        bool folder;
        int type;
    };
    const Case cases[] = {{10, false, AnimationStruct::Keys},
                          {5, false, AnimationStruct::Ranges},
                          {30, false, AnimationStruct::Whole},
                          {10, true, AnimationStruct::Whole}};
    for (const Case& c : cases) {
        SelectionTree t;
        HBhvAnimation* target = c.folder ? t.folder.get() : t.a;
        ASSERT_TRUE(t.Click(target, c.tick, false)) << c.tick;
        EXPECT_EQ(t.code, kSelectDone);
        ASSERT_EQ(t.selection.selected.Count(), 1u);
        const AnimationStruct* entry = t.Entry(target);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->selType, c.type) << c.tick;
        if (c.type == AnimationStruct::Keys) {
            EXPECT_EQ(entry->keyIndexes[0], 1);
        }
        if (c.type == AnimationStruct::Ranges) {
            ASSERT_EQ(entry->ranges.Count(), 1u);
            EXPECT_EQ(entry->ranges[0]->begin, 0);
            EXPECT_EQ(entry->ranges[0]->end, 1);
            // The range is the time line's own, so that toggling compares by identity.
            EXPECT_EQ(entry->ranges[0], t.a->GetTimeline().GetTLRanges()[0].get());
        }
        EXPECT_EQ(entry->ticks.ToVector(), t.Ticks(target).ToVector());
    }
    SelectionTree t;
    EXPECT_FALSE(SelectAtTick(t.selection, nullptr, 0, VArray<int>(), t.code, false, false));
    EXPECT_EQ(t.code, kSelectNothing);
}

TEST(KeySelection, CtrlClickTogglesKeysAndDropsAnEmptiedEntry) {
    SelectionTree t;
    ASSERT_TRUE(t.Click(t.a, 0, false));
    ASSERT_TRUE(t.Click(t.a, 20, true));
    EXPECT_EQ(t.Entry(t.a)->keyIndexes.ToVector(), (std::vector<int>{0, 2}));
    ASSERT_TRUE(t.Click(t.b, 10, true));
    EXPECT_EQ(t.selection.selected.Count(), 2u);
    ASSERT_TRUE(t.Click(t.a, 0, true));
    ASSERT_TRUE(t.Click(t.a, 20, true));
    EXPECT_EQ(t.Entry(t.a), nullptr);
    EXPECT_EQ(t.selection.selected.Count(), 1u);
    // Ranges toggle the same way.
    ASSERT_TRUE(t.Click(t.a, 5, false));
    ASSERT_TRUE(t.Click(t.a, 15, true));
    EXPECT_EQ(t.Entry(t.a)->ranges.Count(), 2u);
    ASSERT_TRUE(t.Click(t.a, 5, true));
    ASSERT_TRUE(t.Click(t.a, 15, true));
    EXPECT_EQ(t.Entry(t.a), nullptr);
    EXPECT_EQ(t.selection.selected.Count(), 0u);
}

// Keys added while ranges are selected: the next range click remakes the time line's ranges,
// and the ranges already held move to the new records (they were freed under the entry).
TEST(KeySelection, HeldRangesFollowTheTimeLineWhenItsKeysChange) {
    SelectionTree t;
    ASSERT_TRUE(t.Click(t.a, 5, false));        // range 0-1
    t.a->AddHKeyFrame(30, "Pos", HKeyframe());  // 0, 10, 20, 30
    t.a->AddHKeyFrame(15, "Pos", HKeyframe());  // 0, 10, 15, 20, 30
    ASSERT_TRUE(t.Click(t.a, 25, true));        // range 3-4, remade
    const auto& own = t.a->GetTimeline().GetTLRanges();
    ASSERT_EQ(own.size(), 4u);
    const AnimationStruct* entry = t.Entry(t.a);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->ranges.Count(), 2u);
    EXPECT_EQ(entry->ranges[0], own[0].get());
    EXPECT_EQ(entry->ranges[1], own[3].get());
    // A held range whose keys are gone leaves the entry.
    t.a->GetTimeline().DeleteKeyframe(1);  // 0, 15, 20, 30
    ASSERT_TRUE(t.Click(t.a, 17, true));   // range 1-2
    entry = t.Entry(t.a);
    ASSERT_NE(entry, nullptr);
    const auto& again = t.a->GetTimeline().GetTLRanges();
    ASSERT_EQ(again.size(), 3u);
    std::vector<std::pair<int, int>> spans;
    for (std::size_t i = 0; i < entry->ranges.Count(); ++i) {
        bool ofTheTimeLine = false;
        for (const auto& range : again) ofTheTimeLine = ofTheTimeLine || range.get() == entry->ranges[i];
        EXPECT_TRUE(ofTheTimeLine) << i;
        spans.emplace_back(entry->ranges[i]->begin, entry->ranges[i]->end);
    }
    EXPECT_EQ(spans, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));
}

TEST(KeySelection, CtrlRefusesParentWithChildAndMixedTypes) {
    SelectionTree t;
    ASSERT_TRUE(t.Click(t.folder.get(), 0, false));
    EXPECT_FALSE(t.Click(t.a, 10, true));
    EXPECT_EQ(t.code, kSelectParentChild);
    EXPECT_EQ(t.selection.selected.Count(), 1u);

    SelectionTree u;
    ASSERT_TRUE(u.Click(u.a, 10, false));
    EXPECT_FALSE(u.Click(u.folder.get(), 0, true));
    EXPECT_EQ(u.code, kSelectParentChild);
    // A key with a range selected elsewhere does not fit.
    ASSERT_TRUE(u.Click(u.b, 5, false));
    EXPECT_FALSE(u.Click(u.a, 10, true));
    EXPECT_EQ(u.code, kSelectMismatch);
    EXPECT_EQ(u.selection.selected.Count(), 1u);
    EXPECT_EQ(u.Entry(u.b)->selType, AnimationStruct::Ranges);

    // Whole animations without interpolator take only the camera among animations with one.
    SelectionTree w;
    auto other = std::make_unique<HBhvAnimation>("Other", HBhvTargetObject("FOLDER", "Other"));
    ASSERT_TRUE(w.Click(other.get(), 0, false));
    EXPECT_FALSE(w.Click(w.a, 30, true));
    EXPECT_EQ(w.code, kSelectMismatch);
    EXPECT_TRUE(w.Click(w.camera, 30, true));
    EXPECT_EQ(w.selection.selected.Count(), 2u);
}

TEST(KeySelection, ClickOnSelectedAnimation) {
    // Without ctrl and with an unchanged snapshot the animation becomes the only one.
    SelectionTree t;
    ASSERT_TRUE(t.Click(t.a, 10, false));
    ASSERT_TRUE(t.Click(t.b, 10, true));
    ASSERT_TRUE(t.Click(t.a, 10, false));
    EXPECT_EQ(t.selection.selected.Count(), 1u);
    EXPECT_NE(t.Entry(t.a), nullptr);

    // With keys moved since the snapshot (a drag) the selection stays as it is.
    ASSERT_TRUE(t.Click(t.b, 10, true));
    VArray<int> old;
    for (int tick : {0, 12, 20}) old.Append(tick);
    EXPECT_TRUE(SelectAtTick(t.selection, t.a, 10, old, t.code, false, false));
    EXPECT_EQ(t.selection.selected.Count(), 2u);
    EXPECT_EQ(t.Entry(t.a)->ticks.ToVector(), (std::vector<int>{0, 12, 20}));

    // Replace refuses an animation that is selected already.
    EXPECT_FALSE(t.Click(t.a, 10, false, true));
    EXPECT_EQ(t.code, kSelectNothing);
    EXPECT_EQ(t.selection.selected.Count(), 2u);
    // Replace with ctrl on a new animation still clears first.
    EXPECT_TRUE(t.Click(t.camera, 10, true, true));
    EXPECT_EQ(t.selection.selected.Count(), 1u);
}

TEST(KeySelection, RubberBandGivesEveryEligibleAnimationAnEntry) {
    SelectionTree t;
    ASSERT_TRUE(t.Click(t.a, 0, false));
    VArray<HBhvAnimation*> rows;
    for (HBhvAnimation* row : {t.folder.get(), t.a, static_cast<HBhvAnimation*>(nullptr), t.b})
        rows.Append(row);
    ASSERT_TRUE(SelectTickRange(t.selection, rows, 5, 20, t.code));
    EXPECT_EQ(t.code, kSelectDone);
    ASSERT_EQ(t.selection.selected.Count(), 2u);
    EXPECT_EQ(t.Entry(t.a)->keyIndexes.ToVector(), (std::vector<int>{1, 2}));
    EXPECT_EQ(t.Entry(t.b)->ticks.ToVector(), (std::vector<int>{0, 10, 20}));

    ASSERT_TRUE(SelectTickRange(t.selection, rows, 11, 19, t.code));
    ASSERT_EQ(t.selection.selected.Count(), 2u);
    EXPECT_EQ(t.Entry(t.a)->keyIndexes.Count(), 0u);
    EXPECT_EQ(t.Entry(t.a)->selType, AnimationStruct::Keys);
}

TEST(KeySelection, WholeAnimationsSnapshotsAndRemoval) {
    SelectionTree t;
    ASSERT_TRUE(SelectWholeAnimation(t.selection.selected, t.a, t.code, false));
    EXPECT_FALSE(SelectWholeAnimation(t.selection.selected, t.folder.get(), t.code, true));
    EXPECT_EQ(t.code, kSelectParentChild);
    EXPECT_FALSE(SelectWholeAnimation(t.selection.selected, nullptr, t.code, false));
    EXPECT_EQ(t.code, kSelectNothing);
    EXPECT_TRUE(IsDescendantSelected(t.selection.selected, t.folder.get()));
    EXPECT_FALSE(IsAncestorSelected(t.a, t.selection.selected));

    RefreshTickSnapshots(t.selection, t.folder.get());
    EXPECT_EQ(t.selection.snapshots.Count(), 3u);
    t.a->DeleteKeyframe(10);
    RefreshTickSnapshots(t.selection, t.a);
    EXPECT_EQ(t.selection.snapshots.Count(), 3u);
    EXPECT_EQ(t.selection.snapshots[std::size_t(FindSnapshot(t.selection, t.a))]->ticks.ToVector(),
              (std::vector<int>{0, 20}));

    RemoveSelectionAt(t.selection, 5);
    RemoveSelectionAt(t.selection, -1);
    EXPECT_EQ(t.selection.selected.Count(), 1u);
    RemoveSelectionAt(t.selection, 0);
    EXPECT_EQ(t.selection.selected.Count(), 0u);
    EXPECT_EQ(FindSnapshot(t.selection, t.a), -1);
    EXPECT_EQ(t.selection.snapshots.Count(), 2u);
    RemoveSnapshots(t.selection, t.folder.get());
    EXPECT_EQ(t.selection.snapshots.Count(), 0u);
    EXPECT_EQ(FindSelectionEntry(t.selection.selected, nullptr), nullptr);
}
