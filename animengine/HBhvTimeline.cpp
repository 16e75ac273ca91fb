#include "HBhvTimeline.h"

#include <algorithm>

namespace NS_AnimEngine {

int HBhvTimeline::CheckKeyframe(int tick) const {
    const auto it = std::lower_bound(m_ticks.begin(), m_ticks.end(), tick);
    return it != m_ticks.end() && *it == tick ? static_cast<int>(it - m_ticks.begin()) : -1;
}

CTimeLineRange HBhvTimeline::GetTLRangeByCurFrame(float tick) const {
    CTimeLineRange range;
    if (m_ticks.empty()) return range;
    const int n = static_cast<int>(m_ticks.size());
    if (!(tick > float(m_ticks.front()))) return {0, 0};
    if (!(tick < float(m_ticks.back()))) return {n - 1, n - 1};
    // First key strictly after the tick; the key before it is at or before the tick.
    const auto after = std::upper_bound(m_ticks.begin(), m_ticks.end(), tick,
                                        [](float t, int key) { return t < float(key); });
    range.end = static_cast<int>(after - m_ticks.begin());
    range.begin = range.end - 1;
    if (float(m_ticks[range.begin]) == tick) range.end = range.begin;
    return range;
}

int HBhvTimeline::AddKeyframe(int tick, bool& replaced) {
    const auto it = std::lower_bound(m_ticks.begin(), m_ticks.end(), tick);
    const int index = static_cast<int>(it - m_ticks.begin());
    replaced = it != m_ticks.end() && *it == tick;
    if (!replaced) m_ticks.insert(it, tick);
    return index;
}

bool HBhvTimeline::DeleteKeyframe(int index) {
    if (index < 0 || index >= GetTimelineArrayLength()) return false;
    m_ticks.erase(m_ticks.begin() + index);
    return true;
}

void HBhvTimeline::AddTLRange() {
    m_ranges.clear();
    for (int i = 0; i + 1 < GetTimelineArrayLength(); ++i) {
        auto range = std::make_unique<CTimeLineRange>();
        range->begin = i;
        range->end = i + 1;
        m_ranges.push_back(std::move(range));
    }
}

bool HBhvTimeline::SetTicks(std::vector<int> ticks) {
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        if (ticks[i] < 0) return false;
        if (i > 0 && ticks[i] <= ticks[i - 1]) return false;
    }
    m_ticks = std::move(ticks);
    return true;
}

}  // namespace NS_AnimEngine
