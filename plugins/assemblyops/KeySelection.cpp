#include "KeySelection.h"

#include <memory>
#include <vector>

#include "HBhvAnimation.h"
#include "HBhvBehaviorManager.h"

using NS_AnimEngine::CTimeLineRange;
using NS_AnimEngine::HBhvAnimation;
using NS_AnimEngine::HBhvTimeline;
using NS_AnimEngine::HBhvUtility;
using NS_AnimEngine::VArray;

namespace {

void CopyTicks(VArray<int>& to, const VArray<int>& from) {
    to.Clear();
    for (std::size_t i = 0; i < from.Count(); ++i) to.Append(from[i]);
}

// An entry's ranges of the time line by their places, and back to the time line's records once
// they are rebuilt; ranges of the entry's own (made by joining) stay as they are.
struct HeldRanges {
    AnimationStruct* entry;
    std::vector<std::pair<int, int>> spans;  // -1, -1 for a range of the entry's own
};

bool OwnRange(const AnimationStruct& entry, const CTimeLineRange* range) {
    for (const auto& own : entry.ownRanges)
        if (own.get() == range) return true;
    return false;
}

void HoldRanges(std::vector<HeldRanges>& held, AnimationStruct* entry) {
    if (!entry) return;
    HeldRanges h{entry, {}};
    for (std::size_t i = 0; i < entry->ranges.Count(); ++i) {
        const CTimeLineRange* range = entry->ranges[i];
        h.spans.push_back(!range || OwnRange(*entry, range) ? std::make_pair(-1, -1)
                                                            : std::make_pair(range->begin, range->end));
    }
    held.push_back(std::move(h));
}

void RestoreRanges(const std::vector<HeldRanges>& held, HBhvTimeline& timeline) {
    for (const HeldRanges& h : held) {
        VArray<CTimeLineRange*> ranges;
        for (std::size_t i = 0; i < h.spans.size(); ++i) {
            if (h.spans[i].first < 0) {
                ranges.Append(h.entry->ranges[i]);
                continue;
            }
            for (const auto& range : timeline.GetTLRanges())
                if (range->begin == h.spans[i].first && range->end == h.spans[i].second) {
                    ranges.Append(range.get());
                    break;
                }
        }
        h.entry->ranges = ranges;
    }
}

// The time line's own range around a tick that lies strictly between two keys, or null. The
// time line remakes its ranges when its keys changed since they were made: the ranges that
// the animation's entries hold then move to the new records, and a range that is gone leaves
// them.
CTimeLineRange* RangeAt(KeySelection& selection, HBhvAnimation* animation, int tick) {
    HBhvTimeline& timeline = animation->GetTimeline();
    const CTimeLineRange around = timeline.GetTLRangeByCurFrame(float(tick));
    if (around.begin < 0 || around.begin == around.end) return nullptr;
    if (timeline.GetTLRanges().size() + 1 != timeline.Ticks().size()) {
        std::vector<HeldRanges> held;
        for (const VArray<AnimationStruct*>* list : {&selection.selected, &selection.snapshots}) {
            const int index = FindSelection(*list, animation);
            HoldRanges(held, index >= 0 ? (*list)[std::size_t(index)] : nullptr);
        }
        timeline.AddTLRange();
        RestoreRanges(held, timeline);
    }
    for (const auto& range : timeline.GetTLRanges())
        if (range->begin == around.begin && range->end == around.end) return range.get();
    return nullptr;
}

std::unique_ptr<AnimationStruct> MakeEntry(KeySelection& selection, HBhvAnimation* animation, int tick,
                                           const VArray<int>& snapshot) {
    auto entry = std::make_unique<AnimationStruct>();
    entry->animation = animation;
    HBhvTimeline& timeline = animation->GetTimeline();
    const int key = animation->GetInterpolator() ? timeline.CheckKeyframe(tick) : -1;
    CTimeLineRange* range =
        animation->GetInterpolator() && key < 0 ? RangeAt(selection, animation, tick) : nullptr;
    if (key >= 0) {
        entry->selType = AnimationStruct::Keys;
        entry->keyIndexes.Append(key);
    } else if (range) {
        entry->selType = AnimationStruct::Ranges;
        entry->ranges.Append(range);
    } else {
        entry->selType = AnimationStruct::Whole;
    }
    CopyTicks(entry->ticks, snapshot);
    return entry;
}

// Every selected entry has the new entry's type, and a camera is the only animation with an
// interpolator that may join animations without one.
bool FitsSelection(const VArray<AnimationStruct*>& selected, const AnimationStruct& entry) {
    for (std::size_t i = 0; i < selected.Count(); ++i) {
        const AnimationStruct* other = selected[i];
        if (other->selType != entry.selType) return false;
        if (!other->animation->GetInterpolator() && entry.animation->GetInterpolator() &&
            entry.animation->GetName() != "Camera")
            return false;
    }
    return true;
}

template <typename T>
bool ToggleIn(VArray<T>& items, const T& item) {
    for (std::size_t i = 0; i < items.Count(); ++i)
        if (items[i] == item) {
            items.RemoveAt(i);
            return false;
        }
    items.Append(item);
    return true;
}

// A ctrl-click on an animation that has an entry: the key or range at the tick goes in or out.
void ToggleEntry(KeySelection& selection, int index, int tick) {
    AnimationStruct* entry = selection.selected[std::size_t(index)];
    HBhvTimeline& timeline = entry->animation->GetTimeline();
    if (entry->selType == AnimationStruct::Whole) {
        RemoveSelectionAt(selection, index);
    } else if (entry->selType == AnimationStruct::Ranges) {
        CTimeLineRange* range = RangeAt(selection, entry->animation, tick);
        if (!range) return;
        ToggleIn(entry->ranges, range);
        if (entry->ranges.Count() == 0) RemoveSelectionAt(selection, index);
    } else {
        const int key = timeline.CheckKeyframe(tick);
        if (key < 0) return;
        ToggleIn(entry->keyIndexes, key);
        if (entry->keyIndexes.Count() == 0) RemoveSelectionAt(selection, index);
    }
}

// The keys have moved since the caller's snapshot was taken (a drag is under way).
bool KeysMovedSince(const HBhvAnimation& animation, const VArray<int>& snapshot) {
    const std::vector<int>& ticks = animation.GetTimeline().Ticks();
    if (snapshot.Count() != ticks.size()) return false;
    for (std::size_t i = 0; i < snapshot.Count(); ++i)
        if (snapshot[i] != ticks[i]) return true;
    return false;
}

void DeleteAll(VArray<AnimationStruct*>& list) {
    for (std::size_t i = 0; i < list.Count(); ++i) delete list[i];
    list.Clear();
}

}  // namespace

std::vector<HBhvAnimation*> LeafAnimations(HBhvAnimation* animation) {
    std::vector<HBhvAnimation*> leaves;
    if (animation) HBhvUtility::GetTailChildAnimationList(animation, leaves, false);
    return leaves;
}

KeySelection::~KeySelection() {
    ClearSelection(*this);
}

bool SelectAtTick(KeySelection& selection, HBhvAnimation* animation, int tick, const VArray<int>& snapshot,
                  int& code, bool replace, bool ctrl) {
    code = kSelectDone;
    if (!animation) {
        code = kSelectNothing;
        return false;
    }
    if (ctrl && (IsDescendantSelected(selection.selected, animation) ||
                 IsAncestorSelected(animation, selection.selected))) {
        code = kSelectParentChild;
        return false;
    }
    std::unique_ptr<AnimationStruct> entry = MakeEntry(selection, animation, tick, snapshot);
    const int index = FindSelection(selection.selected, animation);
    if (index >= 0) CopyTicks(selection.selected[std::size_t(index)]->ticks, snapshot);
    if (ctrl && !FitsSelection(selection.selected, *entry)) {
        code = kSelectMismatch;
        return false;
    }
    if (index >= 0) {
        if (replace) {
            code = kSelectNothing;
            return false;
        }
        if (!ctrl) {
            if (KeysMovedSince(*animation, snapshot)) return true;
            ClearSelection(selection);
            selection.selected.Append(entry.release());
            return true;
        }
        ToggleEntry(selection, index, tick);
        return true;
    }
    if (!ctrl || replace) ClearSelection(selection);
    selection.selected.Append(entry.release());
    return true;
}

bool SelectTickRange(KeySelection& selection, const VArray<HBhvAnimation*>& animations, int firstTick,
                     int lastTick, int& code) {
    code = kSelectDone;
    ClearSelection(selection);
    for (std::size_t i = 0; i < animations.Count(); ++i) {
        HBhvAnimation* animation = animations[i];
        if (!animation || HBhvUtility::IsAmimationFolder(animation) ||
            HBhvUtility::IsTargetMainAmimation(animation))
            continue;
        auto entry = std::make_unique<AnimationStruct>();
        entry->selType = AnimationStruct::Keys;
        entry->animation = animation;
        const std::vector<int>& ticks = animation->GetTimeline().Ticks();
        for (std::size_t k = 0; k < ticks.size(); ++k)
            if (firstTick <= ticks[k] && ticks[k] <= lastTick) entry->keyIndexes.Append(int(k));
        SnapshotTicks(entry->ticks, *animation);
        selection.selected.Append(entry.release());
    }
    return true;
}

bool SelectWholeAnimation(VArray<AnimationStruct*>& selected, HBhvAnimation* animation, int& code,
                          bool ctrl) {
    code = kSelectDone;
    if (!animation) {
        code = kSelectNothing;
        return false;
    }
    if (ctrl && (IsAncestorSelected(animation, selected) || IsDescendantSelected(selected, animation))) {
        code = kSelectParentChild;
        return false;
    }
    auto entry = std::make_unique<AnimationStruct>();
    entry->selType = AnimationStruct::Whole;
    entry->animation = animation;
    SnapshotTicks(entry->ticks, *animation);
    selected.Append(entry.release());
    return true;
}

void SnapshotTicks(VArray<int>& ticks, const HBhvAnimation& animation) {
    ticks.Clear();
    for (int tick : animation.GetTimeline().Ticks()) ticks.Append(tick);
}

void ClearSelection(KeySelection& selection) {
    DeleteAll(selection.selected);
    DeleteAll(selection.snapshots);
}

void RemoveSelectionAt(KeySelection& selection, int index) {
    if (index < 0 || std::size_t(index) >= selection.selected.Count()) return;
    std::unique_ptr<AnimationStruct> entry(selection.selected[std::size_t(index)]);
    selection.selected.RemoveAt(std::size_t(index));
    RemoveSnapshots(selection, entry->animation);
}

int FindSelection(const VArray<AnimationStruct*>& selected, const HBhvAnimation* animation) {
    for (std::size_t i = 0; i < selected.Count(); ++i)
        if (selected[i]->animation == animation) return int(i);
    return -1;
}

AnimationStruct* FindSelectionEntry(const VArray<AnimationStruct*>& selected,
                                    const HBhvAnimation* animation) {
    if (!animation) return nullptr;
    const int index = FindSelection(selected, animation);
    return index < 0 ? nullptr : selected[std::size_t(index)];
}

void RefreshTickSnapshots(KeySelection& selection, HBhvAnimation* animation) {
    for (HBhvAnimation* leaf : LeafAnimations(animation)) {
        const int index = FindSnapshot(selection, leaf);
        AnimationStruct* entry = index >= 0 ? selection.snapshots[std::size_t(index)] : nullptr;
        if (!entry) {
            auto made = std::make_unique<AnimationStruct>();
            made->animation = leaf;
            entry = made.get();
            selection.snapshots.Append(made.release());
        }
        SnapshotTicks(entry->ticks, *leaf);
    }
}

int FindSnapshot(const KeySelection& selection, const HBhvAnimation* animation) {
    return FindSelection(selection.snapshots, animation);
}

void RemoveSnapshots(KeySelection& selection, HBhvAnimation* animation) {
    for (HBhvAnimation* leaf : LeafAnimations(animation)) {
        const int index = FindSnapshot(selection, leaf);
        if (index < 0) continue;
        delete selection.snapshots[std::size_t(index)];
        selection.snapshots.RemoveAt(std::size_t(index));
    }
}

bool IsAncestorSelected(const HBhvAnimation* animation, const VArray<AnimationStruct*>& selected) {
    for (const HBhvAnimation* up = animation ? animation->GetParent() : nullptr; up; up = up->GetParent())
        if (FindSelection(selected, up) >= 0) return true;
    return false;
}

bool IsDescendantSelected(const VArray<AnimationStruct*>& selected, const HBhvAnimation* animation) {
    if (!animation) return false;
    for (const auto& child : animation->GetChildren())
        if (FindSelection(selected, child.get()) >= 0 || IsDescendantSelected(selected, child.get()))
            return true;
    return false;
}
