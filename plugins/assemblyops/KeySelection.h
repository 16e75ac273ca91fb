#pragma once

// The key-frame editor's selection: one record per selected animation (whole, single keys or
// ranges between keys), and the tick snapshots the timeline keeps while keys are dragged.
// Multiple selection is asked for by the caller's modifier state (ctrl), not read here.

#include <memory>
#include <vector>

#include "AssemblyOpsExport.h"
#include "HBhvTimeline.h"
#include "VArray.h"

namespace NS_AnimEngine {
class HBhvAnimation;
}

struct ASSEMBLYOPS_API AnimationStruct {
    enum { Keys = 0, Ranges = 1, Whole = 2 };
    int selType = Whole;
    NS_AnimEngine::HBhvAnimation* animation = nullptr;             // not owned
    NS_AnimEngine::VArray<int> keyIndexes;                         // Keys
    NS_AnimEngine::VArray<NS_AnimEngine::CTimeLineRange*> ranges;  // Ranges; the time line's own
    NS_AnimEngine::VArray<int> ticks;                              // key ticks when the entry was made
    // Ranges that no time line holds (made by joining ranges); ranges may point at them.
    std::vector<std::unique_ptr<NS_AnimEngine::CTimeLineRange>> ownRanges;
};

// Each entry belongs to its list; clearing or removing deletes it.
struct ASSEMBLYOPS_API KeySelection {
    KeySelection() = default;
    KeySelection(const KeySelection&) = delete;
    KeySelection& operator=(const KeySelection&) = delete;
    ~KeySelection();

    NS_AnimEngine::VArray<AnimationStruct*> selected;
    NS_AnimEngine::VArray<AnimationStruct*> snapshots;
};

// Result codes of the select operations.
enum KeySelectionCode {
    kSelectDone = 0,
    kSelectNothing = -1,      // no animation, or already selected while replacing
    kSelectParentChild = -2,  // a parent and a child would be selected together
    kSelectMismatch = -3,     // the entry does not fit the multiple selection
};

// A click on one animation's time line at a tick. snapshot holds the animation's key ticks as
// the caller last saw them; replace refuses an animation that is selected already.
ASSEMBLYOPS_API bool SelectAtTick(KeySelection& selection, NS_AnimEngine::HBhvAnimation* animation, int tick,
                                  const NS_AnimEngine::VArray<int>& snapshot, int& code, bool replace,
                                  bool ctrl);
// A rubber band over the time lines: replaces the selection by the keys of first..last tick.
ASSEMBLYOPS_API bool SelectTickRange(KeySelection& selection,
                                     const NS_AnimEngine::VArray<NS_AnimEngine::HBhvAnimation*>& animations,
                                     int firstTick, int lastTick, int& code);
// A click in the animation tree.
ASSEMBLYOPS_API bool SelectWholeAnimation(NS_AnimEngine::VArray<AnimationStruct*>& selected,
                                          NS_AnimEngine::HBhvAnimation* animation, int& code, bool ctrl);
ASSEMBLYOPS_API void ClearSelection(KeySelection& selection);
// Replaces ticks by the animation's current key ticks.
ASSEMBLYOPS_API void SnapshotTicks(NS_AnimEngine::VArray<int>& ticks,
                                   const NS_AnimEngine::HBhvAnimation& animation);
// Out of range does nothing.
ASSEMBLYOPS_API void RemoveSelectionAt(KeySelection& selection, int index);
ASSEMBLYOPS_API int FindSelection(const NS_AnimEngine::VArray<AnimationStruct*>& selected,
                                  const NS_AnimEngine::HBhvAnimation* animation);
ASSEMBLYOPS_API AnimationStruct* FindSelectionEntry(const NS_AnimEngine::VArray<AnimationStruct*>& selected,
                                                    const NS_AnimEngine::HBhvAnimation* animation);
ASSEMBLYOPS_API void RefreshTickSnapshots(KeySelection& selection, NS_AnimEngine::HBhvAnimation* animation);
ASSEMBLYOPS_API int FindSnapshot(const KeySelection& selection,
                                 const NS_AnimEngine::HBhvAnimation* animation);
ASSEMBLYOPS_API void RemoveSnapshots(KeySelection& selection, NS_AnimEngine::HBhvAnimation* animation);
// The leaf animations under (or being) an animation, folders left out; none for null.
ASSEMBLYOPS_API std::vector<NS_AnimEngine::HBhvAnimation*> LeafAnimations(
    NS_AnimEngine::HBhvAnimation* animation);
ASSEMBLYOPS_API bool IsAncestorSelected(const NS_AnimEngine::HBhvAnimation* animation,
                                        const NS_AnimEngine::VArray<AnimationStruct*>& selected);
ASSEMBLYOPS_API bool IsDescendantSelected(const NS_AnimEngine::VArray<AnimationStruct*>& selected,
                                          const NS_AnimEngine::HBhvAnimation* animation);
