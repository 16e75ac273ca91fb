// The timeline's editing operations on the key-frame editor's selection: duplicate, copy and
// paste, mirror, reverse, join, split and clear.
#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include "AssemblyOpsCmd.h"
#include "CAnimationAPI.h"
#include "CKeyEditorStatic.h"
#include "CProcessEmluatorKeyEditorDialog.h"
#include "CStringTable.h"
#include "HBhvAnimation.h"
#include "HBhvBehaviorManager.h"

using kolta::platform::Text;

using NS_AnimEngine::CTimeLineRange;
using NS_AnimEngine::HBhvAnimation;
using NS_AnimEngine::HBhvInterpolator;
using NS_AnimEngine::HBhvUtility;
using NS_AnimEngine::HKeyframe;

namespace {

// Reverses a leaf and puts its keys back where they mirror into the span first..last.
void ReverseInSpan(HBhvAnimation& leaf, int first, int last) {
    leaf.Reversion();
    const auto& ticks = leaf.GetTimeline().Ticks();
    if (!ticks.empty()) {
        const long long shift = static_cast<long long>(first) + last - ticks.back() - ticks.front();
        if (shift >= INT_MIN && shift <= INT_MAX) leaf.AdjustKeyframe(ticks.front(), int(shift), true, false);
    }
    leaf.GetTimeline().AddTLRange();
}

void ShowMirrorRefused() {
    assemblyops::ShowMessage(Text(L"动画的关键帧数超过100，不能进行镜像",
                                  L"The animation has more than 100 key frames: it cannot be mirrored."));
}

}  // namespace

bool CKeyEditorStatic::Editable(const HBhvAnimation* animation) const {
    return animation && !animation->IsLocked(true);
}

void CKeyEditorStatic::EditTail() {
    RepaintAll();
    if (m_pAnimationAPI) m_pAnimationAPI->AutoSaveAEFile();
    ClearSelection(m_selection);
    ClearClipboard();
}

void CKeyEditorStatic::DuplicateNeighbourKey(int next) {
    if (!m_pBehaviorManager) return;
    const int b = int(m_pBehaviorManager->GetCurrentTick());
    for (std::size_t i = 0; i < m_selection.selected.Count(); ++i) {
        const AnimationStruct* entry = m_selection.selected[i];
        if (!Editable(entry->animation)) continue;
        for (HBhvAnimation* leaf : LeafAnimations(entry->animation)) {
            if (leaf->IsLocked(true)) continue;
            if (next ? b < leaf->GetLastTick() : leaf->GetFirstTick() < b)
                leaf->DuplicateNextOrPrevious(b, next != 0);
        }
    }
    EditTail();
}

void CKeyEditorStatic::CopyEntry(const AnimationStruct& entry) {
    HBhvAnimation* animation = entry.animation;
    for (std::size_t i = 0; i < m_clipboard.Count(); ++i)
        if (m_clipboard[i]->animation == animation) return;
    const std::vector<int>& ticks = animation->GetTimeline().Ticks();
    const int count = int(ticks.size());
    std::vector<int> indexes;
    if (entry.selType == AnimationStruct::Whole) {
        for (int i = 0; i < count; ++i) indexes.push_back(i);
    } else if (entry.selType == AnimationStruct::Ranges) {
        for (std::size_t r = 0; r < entry.ranges.Count(); ++r)
            if (const CTimeLineRange* range = entry.ranges[r])
                for (int i = range->begin; i <= range->end; ++i) indexes.push_back(i);
    } else {
        indexes = entry.keyIndexes.ToVector();
    }
    std::sort(indexes.begin(), indexes.end());
    auto copy = std::make_unique<CopyAniStruct>();
    copy->animation = animation;
    const auto& interpolators = animation->GetInterpolators();
    for (int index : indexes) {
        if (index < 0 || index >= count) continue;
        std::vector<HKeyframe> keys;
        for (const auto& interpolator : interpolators)
            if (index < interpolator->GetArrayLength())
                keys.push_back(interpolator->GetArray()[std::size_t(index)].Clone());
        if (keys.size() != interpolators.size()) continue;
        copy->keyFrames.Append(std::move(keys));
        copy->ticks.Append(ticks[std::size_t(index)]);
        copy->keyIndexes.Append(index);
    }
    m_clipboard.Append(copy.release());
}

void CKeyEditorStatic::CopySelection() {
    ClearClipboard();
    for (std::size_t i = 0; i < m_selection.selected.Count(); ++i) {
        const AnimationStruct* entry = m_selection.selected[i];
        if (!Editable(entry->animation)) continue;
        if (entry->selType != AnimationStruct::Whole) {
            CopyEntry(*entry);
            continue;
        }
        for (HBhvAnimation* leaf : LeafAnimations(entry->animation)) {
            if (leaf->IsLocked(true)) continue;
            AnimationStruct whole;
            whole.selType = AnimationStruct::Whole;
            whole.animation = leaf;
            CopyEntry(whole);
        }
    }
}

void CKeyEditorStatic::PasteClipboard() {
    if (!m_pBehaviorManager) return;
    const long long a = int(m_pBehaviorManager->GetCurrentTick());
    long long first = LLONG_MAX;
    for (std::size_t i = 0; i < m_clipboard.Count(); ++i)
        for (std::size_t k = 0; k < m_clipboard[i]->ticks.Count(); ++k)
            first = std::min<long long>(first, m_clipboard[i]->ticks[k]);
    for (std::size_t i = 0; i < m_clipboard.Count() && first != LLONG_MAX; ++i) {
        const CopyAniStruct* copy = m_clipboard[i];
        HBhvAnimation* animation = copy->animation;
        // The copied animation may have gone since; it is looked up, never read, until found.
        if (copy->ticks.Count() == 0 || !m_pBehaviorManager->Contains(animation) || !Editable(animation))
            continue;
        const auto& interpolators = animation->GetInterpolators();
        bool fits = true;
        for (std::size_t k = 0; k < copy->keyFrames.Count(); ++k)
            fits = fits && copy->keyFrames[k].size() == interpolators.size();
        if (!fits) continue;
        const std::vector<int>& copied = copy->ticks.ToVector();
        // The keys at or after the paste tick make room for the pasted span and one tick more.
        const long long shift = *std::max_element(copied.begin(), copied.end()) - first + 1;
        NS_AnimEngine::HBhvTimeline& timeline = animation->GetTimeline();
        std::vector<int> moved = timeline.Ticks();
        bool inRange = true;
        for (int& t : moved) {
            if (t < a) continue;
            inRange = inRange && t + shift <= INT_MAX;
            t = int(std::min<long long>(t + shift, INT_MAX));
        }
        if (!inRange || !timeline.SetTicks(moved)) continue;
        for (std::size_t f = 0; f < copied.size(); ++f) {
            const long long tick = copied[f] + a - first;
            if (tick < 0 || tick > INT_MAX) continue;
            bool replaced = false;
            const int index = timeline.AddKeyframe(int(tick), replaced);
            for (std::size_t k = 0; k < interpolators.size(); ++k) {
                const HKeyframe key = copy->keyFrames[f][k].Clone();
                if (replaced)
                    interpolators[k]->Replace(index, key);
                else
                    interpolators[k]->Insert(index, key);
            }
        }
        timeline.AddTLRange();
    }
    EditTail();
}

void CKeyEditorStatic::ClearClipboard() {
    for (std::size_t i = 0; i < m_clipboard.Count(); ++i) delete m_clipboard[i];
    m_clipboard.Clear();
}

void CKeyEditorStatic::ClearAllAnimations() {
    if (!m_pBehaviorManager) return;
    if (m_pBehaviorManager->m_bPlaying) m_pBehaviorManager->Stop(false);
    m_pBehaviorManager->ScheduleAllAnimations(false);
    // The selection and rows point at the animations: they go first.
    ClearSelection(m_selection);
    m_rows.Clear();
    m_rowTable.clear();
    m_pBehaviorManager->DeleteAllAnimations();
    m_iCurRow = m_iAnchorRow = m_iRowCount = 0;
    m_iCurTick = m_iAnchorTick = 0;
    EditTail();
}

void CKeyEditorStatic::MirrorSelection() {
    std::set<HBhvAnimation*> mirrored;
    for (std::size_t i = 0; i < m_selection.selected.Count(); ++i) {
        const AnimationStruct* entry = m_selection.selected[i];
        HBhvAnimation* animation = entry->animation;
        if (entry->selType == AnimationStruct::Keys || !Editable(animation) || IsSoundAnimation(*animation))
            continue;
        if (entry->selType == AnimationStruct::Whole) {
            const long long last = animation->GetLastTick();
            for (HBhvAnimation* leaf : LeafAnimations(animation)) {
                if (leaf->IsLocked(true) || mirrored.count(leaf)) continue;
                const long long start = 2 * last - leaf->GetLastTick() + 1;
                if (start > INT_MAX || leaf->MirrorImageSingle(int(start)) == -1) ShowMirrorRefused();
                leaf->GetTimeline().AddTLRange();
                mirrored.insert(leaf);
            }
        } else {
            for (std::size_t r = 0; r < entry->ranges.Count(); ++r)
                if (entry->ranges[r] && animation->MirrorImageSelect(*entry->ranges[r]) == -1)
                    ShowMirrorRefused();
        }
        animation->GetTimeline().AddTLRange();
    }
    ShowAtTick(float(m_iCurTick));
    EditTail();
}

void CKeyEditorStatic::ReverseSelection() {
    std::set<HBhvAnimation*> reversed;
    bool lockedMet = false;
    for (std::size_t i = 0; i < m_selection.selected.Count(); ++i) {
        const AnimationStruct* entry = m_selection.selected[i];
        HBhvAnimation* animation = entry->animation;
        if (!animation) continue;
        if (animation->IsLocked(true)) {
            lockedMet = true;
            continue;
        }
        if (IsSoundAnimation(*animation)) continue;
        if (entry->selType == AnimationStruct::Ranges) {
            for (std::size_t r = 0; r < entry->ranges.Count(); ++r) {
                const CTimeLineRange* range = entry->ranges[r];
                if (!range) continue;
                std::vector<int> indexes;
                for (int k = range->begin; k <= range->end; ++k) indexes.push_back(k);
                animation->ReversionTimeLineRange(indexes);
            }
        } else {
            const int first = animation->GetFirstTick(), last = animation->GetLastTick();
            for (HBhvAnimation* leaf : LeafAnimations(animation)) {
                if (leaf->IsLocked(true) || reversed.count(leaf)) continue;
                ReverseInSpan(*leaf, first, last);
                reversed.insert(leaf);
            }
        }
        animation->GetTimeline().AddTLRange();
    }
    if (!lockedMet) ShowAtTick(float(m_iCurTick));
    EditTail();
}

void CKeyEditorStatic::ReverseAllAnimations() {
    if (!m_pBehaviorManager) return;
    m_pBehaviorManager->ScheduleAllAnimations(false);
    const int first = m_pBehaviorManager->GetAllAniFirstTick(),
              last = m_pBehaviorManager->GetAllAniLastTick();
    bool lockedMet = false;
    for (const auto& animation : m_pBehaviorManager->GetAnimationList()) {
        if (animation->IsLocked(true)) {
            lockedMet = true;
            continue;
        }
        // A group reverses what it holds, each in the span of all animations.
        for (HBhvAnimation* leaf : LeafAnimations(animation.get())) {
            if (leaf->IsLocked(true)) {
                lockedMet = true;
                continue;
            }
            if (!IsSoundAnimation(*leaf)) ReverseInSpan(*leaf, first, last);
        }
    }
    if (!lockedMet) ShowAtTick(float(m_iCurTick));
    EditTail();
}

void CKeyEditorStatic::JoinRanges() {
    bool changed = false;
    for (std::size_t i = 0; i < m_selection.selected.Count(); ++i) {
        AnimationStruct* entry = m_selection.selected[i];
        HBhvAnimation* animation = entry->animation;
        if (entry->selType != AnimationStruct::Ranges || !Editable(animation) || entry->ranges.Count() == 0)
            continue;
        const std::vector<int> ticks = animation->GetTimeline().Ticks();
        const int count = int(ticks.size());
        std::vector<CTimeLineRange> ranges;
        for (std::size_t r = 0; r < entry->ranges.Count(); ++r)
            if (entry->ranges[r]) ranges.push_back(*entry->ranges[r]);
        if (ranges.empty()) continue;
        std::sort(ranges.begin(), ranges.end(),
                  [](const CTimeLineRange& x, const CTimeLineRange& y) { return x.begin < y.begin; });
        std::vector<CTimeLineRange> joined;
        std::vector<int> doomed;  // ticks of the keys between touching ranges
        int removed = 0;
        CTimeLineRange current = ranges.front();
        for (std::size_t k = 1; k < ranges.size(); ++k) {
            const CTimeLineRange& previous = ranges[k - 1];
            const CTimeLineRange& next = ranges[k];
            if (next.begin == previous.end + 1 && next.begin < count) {
                doomed.push_back(ticks[std::size_t(next.begin)]);
                ++removed;
                current.end = next.end - removed;
            } else {
                joined.push_back(current);
                current = {next.begin - removed, next.end - removed};
            }
        }
        joined.push_back(current);
        if (doomed.empty()) continue;
        entry->ranges.Clear();
        entry->ownRanges.clear();
        for (const CTimeLineRange& range : joined) {
            entry->ownRanges.push_back(std::make_unique<CTimeLineRange>(range));
            entry->ranges.Append(entry->ownRanges.back().get());
        }
        for (int tick : doomed) animation->DeleteKeyframe(tick);
        SnapshotTicks(entry->ticks, *animation);
        changed = true;
    }
    RepaintAll();
    if (changed && m_pAnimationAPI) m_pAnimationAPI->AutoSaveAEFile();
}

void CKeyEditorStatic::SplitRange() {
    if (!m_pBehaviorManager) return;
    const int t = int(m_pBehaviorManager->GetCurrentTick());
    if (t == 0) return;
    const bool insert = m_pAnimationAPI && m_pAnimationAPI->m_bInsertKey;
    const int spacing = m_pAnimationAPI ? m_pAnimationAPI->m_iAutoKeyFrameLength : 0;
    bool changed = false;
    for (std::size_t i = 0; i < m_selection.selected.Count(); ++i) {
        const AnimationStruct* entry = m_selection.selected[i];
        if (entry->selType == AnimationStruct::Keys) break;
        HBhvAnimation* animation = entry->animation;
        if (!Editable(animation)) continue;
        const std::vector<int>& ticks = animation->GetTimeline().Ticks();
        const int count = int(ticks.size());
        bool inside = false;
        if (entry->selType == AnimationStruct::Whole) {
            for (int j = 0; j + 1 < count && !inside; ++j)
                inside = ticks[std::size_t(j)] <= t && t <= ticks[std::size_t(j + 1)];
        } else {
            for (std::size_t r = 0; r < entry->ranges.Count() && !inside; ++r) {
                const CTimeLineRange* range = entry->ranges[r];
                inside = range && range->begin >= 0 && range->end >= 0 && range->begin < count &&
                         range->end < count && ticks[std::size_t(range->begin)] <= t &&
                         t <= ticks[std::size_t(range->end)];
            }
        }
        if (inside && animation->AddHKeyFrame(t, insert, spacing)) changed = true;
    }
    ClearSelection(m_selection);
    RepaintAll();
    if (changed && m_pAnimationAPI) m_pAnimationAPI->AutoSaveAEFile();
}
