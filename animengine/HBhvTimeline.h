#pragma once

#include <memory>
#include <vector>

#include "AnimEngineExport.h"

namespace NS_AnimEngine {

// The key indices around a tick: begin is the key at or before it, end the key at or after
// it; both -1 when the time line has no keys.
struct ANIMENGINE_API CTimeLineRange {
    int begin = -1;
    int end = -1;
};

// The ascending key ticks of one animation. Key i of every interpolator of the animation
// belongs to tick i.
class ANIMENGINE_API HBhvTimeline {
public:
    int GetTimelineArrayLength() const { return static_cast<int>(m_ticks.size()); }
    const int* GetTimelineArray() const { return m_ticks.data(); }
    const std::vector<int>& Ticks() const { return m_ticks; }

    // The key index at exactly this tick, or -1.
    int CheckKeyframe(int tick) const;
    CTimeLineRange GetTLRangeByCurFrame(float tick) const;
    // Adds a key tick in order and gives its index; replaced is true when the tick was
    // already a key (nothing is added then).
    int AddKeyframe(int tick, bool& replaced);
    // Removes the key at this index; false when there is none.
    bool DeleteKeyframe(int index);
    void Clear() { m_ticks.clear(); }
    // Takes ticks as they are; false (and nothing changed) unless they ascend strictly
    // and none is negative.
    bool SetTicks(std::vector<int> ticks);

    // The ranges between neighbouring keys ({0, 1}, {1, 2}, ...), owned by the time line and
    // valid until the next AddTLRange, which rebuilds them from the ticks.
    void AddTLRange();
    const std::vector<std::unique_ptr<CTimeLineRange>>& GetTLRanges() const { return m_ranges; }

    int GetFirstTick() const { return m_ticks.empty() ? 0 : m_ticks.front(); }
    int GetLastTick() const { return m_ticks.empty() ? 0 : m_ticks.back(); }

private:
    std::vector<int> m_ticks;
    std::vector<std::unique_ptr<CTimeLineRange>> m_ranges;
};

}  // namespace NS_AnimEngine
