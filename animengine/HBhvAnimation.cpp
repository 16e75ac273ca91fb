#include "HBhvAnimation.h"

#include <algorithm>
#include <climits>

namespace NS_AnimEngine {

bool HBhvTargetObject::FromText(const std::string& text, HBhvTargetObject& out) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    out = HBhvTargetObject(text.substr(0, colon), text.substr(colon + 1));
    return true;
}

void HBhvTargetObject::GetInsPathAndPMIIdByResolvedPath(std::string& instancePath, std::string& pmiID) const {
    instancePath = m_path;
    pmiID.clear();
    if (m_type != "PMI") return;
    // "<instance path>:<id>", or the recorders' "<instance path>\<id>" (the last piece the id).
    std::size_t cut = m_path.rfind(':');
    if (cut == std::string::npos) cut = m_path.rfind('\\');
    if (cut == std::string::npos) {
        instancePath.clear();
        pmiID = m_path;
    } else {
        instancePath = m_path.substr(0, cut);
        pmiID = m_path.substr(cut + 1);
    }
}

HBhvAnimation::HBhvAnimation(std::string name, HBhvTargetObject target)
    : m_name(std::move(name)), m_target(std::move(target)) {}

bool HBhvAnimation::IsLocked(bool withParents) const {
    if (m_locked) return true;
    return withParents && m_parent && m_parent->IsLocked(true);
}

void HBhvAnimation::SetLockedStatus(bool locked, bool children) {
    m_locked = locked;
    if (children)
        for (auto& child : m_children) child->SetLockedStatus(locked, true);
}

HBhvAnimation* HBhvAnimation::AddChildAnimation(std::unique_ptr<HBhvAnimation> child) {
    if (!child) return nullptr;
    child->m_parent = this;
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

std::unique_ptr<HBhvAnimation> HBhvAnimation::TakeChildAnimation(HBhvAnimation* child) {
    const auto it =
        std::find_if(m_children.begin(), m_children.end(),
                     [child](const std::unique_ptr<HBhvAnimation>& c) { return c.get() == child; });
    if (it == m_children.end()) return nullptr;
    std::unique_ptr<HBhvAnimation> taken = std::move(*it);
    m_children.erase(it);
    taken->m_parent = nullptr;
    return taken;
}

bool HBhvAnimation::DelChildAnimation(HBhvAnimation* child) {
    return TakeChildAnimation(child) != nullptr;
}

HBhvInterpolator* HBhvAnimation::GetInterpolator() const {
    if (IsFolder() || m_interpolators.empty()) return nullptr;
    return m_interpolators.front().get();
}

HBhvInterpolator* HBhvAnimation::GetInterpolator(const std::string& type) const {
    for (const auto& interpolator : m_interpolators)
        if (interpolator->GetType() == type) return interpolator.get();
    return nullptr;
}

HBhvInterpolator* HBhvAnimation::AddInterpolator(const std::string& type, const HKeyframe& fill) {
    if (IsFolder()) return nullptr;
    if (HBhvInterpolator* existing = GetInterpolator(type)) return existing;
    auto interpolator = std::make_unique<HBhvInterpolator>(type);
    for (int i = 0; i < m_timeline.GetTimelineArrayLength(); ++i) interpolator->Insert(i, fill);
    m_interpolators.push_back(std::move(interpolator));
    return m_interpolators.back().get();
}

bool HBhvAnimation::AddHKeyFrame(int tick, const std::string& type, const HKeyframe& key) {
    if (IsFolder() || tick < 0) return false;
    HBhvInterpolator* target = AddInterpolator(type, key);
    // The other interpolators' values at the tick, taken before the time line changes.
    std::vector<HKeyframe> others(m_interpolators.size());
    for (std::size_t i = 0; i < m_interpolators.size(); ++i) {
        if (!m_interpolators[i]->Evaluate(m_timeline, float(tick), others[i])) others[i] = key;
    }
    bool replaced = false;
    const int index = m_timeline.AddKeyframe(tick, replaced);
    for (std::size_t i = 0; i < m_interpolators.size(); ++i) {
        HBhvInterpolator* interpolator = m_interpolators[i].get();
        const HKeyframe& value = interpolator == target ? key : others[i];
        if (replaced) {
            if (interpolator == target) interpolator->Replace(index, value);
        } else {
            interpolator->Insert(index, value);
        }
    }
    return true;
}

bool HBhvAnimation::DeleteKeyframe(int tick) {
    const int index = m_timeline.CheckKeyframe(tick);
    if (index < 0) return false;
    m_timeline.DeleteKeyframe(index);
    for (auto& interpolator : m_interpolators) interpolator->Remove(index);
    return true;
}

bool HBhvAnimation::AddHKeyFrame(int tick, bool insert, int spacing) {
    const std::vector<int>& ticks = m_timeline.Ticks();
    if (IsFolder() || m_interpolators.empty() || ticks.size() < 2 || !IsConsistent()) return false;
    if (tick <= ticks.front() || tick >= ticks.back() || m_timeline.CheckKeyframe(tick) >= 0) return false;
    std::vector<HKeyframe> values(m_interpolators.size());
    for (std::size_t i = 0; i < m_interpolators.size(); ++i)
        if (!m_interpolators[i]->Evaluate(m_timeline, float(tick), values[i])) return false;
    if (insert && spacing > 0 && !AdjustKeyframe(tick, spacing, false, false)) return false;
    bool replaced = false;
    const int index = m_timeline.AddKeyframe(tick, replaced);
    for (std::size_t i = 0; i < m_interpolators.size(); ++i) m_interpolators[i]->Insert(index, values[i]);
    return true;
}

namespace {

// The keys of every interpolator at one index, in interpolator order.
std::vector<HKeyframe> KeysAt(const std::vector<std::unique_ptr<HBhvInterpolator>>& interpolators,
                              int index) {
    std::vector<HKeyframe> keys;
    for (const auto& interpolator : interpolators) keys.push_back(interpolator->GetArray()[index]);
    return keys;
}

}  // namespace

bool HBhvAnimation::DuplicateNextOrPrevious(int tick, bool next) {
    if (IsFolder() || tick < 0 || m_timeline.CheckKeyframe(tick) >= 0 || !IsConsistent()) return false;
    const std::vector<int>& ticks = m_timeline.Ticks();
    int source = -1;
    for (int i = 0; i < int(ticks.size()); ++i) {
        if (next && ticks[i] > tick) {
            source = i;
            break;
        }
        if (!next && ticks[i] < tick) source = i;
    }
    if (source < 0) return false;
    const std::vector<HKeyframe> keys = KeysAt(m_interpolators, source);
    bool replaced = false;
    const int index = m_timeline.AddKeyframe(tick, replaced);
    for (std::size_t i = 0; i < m_interpolators.size(); ++i) m_interpolators[i]->Insert(index, keys[i]);
    return true;
}

int HBhvAnimation::MirrorImageSingle(int start) {
    const int n = m_timeline.GetTimelineArrayLength();
    if (n > kMaxMirrorKeys) return -1;
    if (n == 0 || IsFolder() || !IsConsistent()) return 0;
    const int last = m_timeline.GetLastTick();
    if (start <= last) return -1;
    // Walking the keys from the last one down gives ascending new ticks.
    for (int i = n - 1; i >= 0; --i) {
        const std::vector<HKeyframe> keys = KeysAt(m_interpolators, i);
        bool replaced = false;
        const int index = m_timeline.AddKeyframe(start + (last - m_timeline.Ticks()[i]), replaced);
        for (std::size_t k = 0; k < m_interpolators.size(); ++k) m_interpolators[k]->Insert(index, keys[k]);
    }
    return 0;
}

int HBhvAnimation::MirrorImageSelect(const CTimeLineRange& range) {
    const int n = m_timeline.GetTimelineArrayLength();
    if (n > kMaxMirrorKeys) return -1;
    if (IsFolder() || !IsConsistent() || range.begin < 0 || range.end < range.begin || range.end >= n)
        return 0;
    const std::vector<int> ticks = m_timeline.Ticks();
    const int end = ticks[range.end];
    const int span = end - ticks[range.begin] + 1;
    // Make room after the range, then put the mirrored keys there.
    std::vector<int> moved = ticks;
    for (int i = range.end + 1; i < n; ++i) moved[i] += span;
    std::vector<std::vector<HKeyframe>> copies;
    for (int i = range.end; i >= range.begin; --i) copies.push_back(KeysAt(m_interpolators, i));
    m_timeline.SetTicks(moved);
    for (int k = 0; k < int(copies.size()); ++k) {
        const int source = range.end - k;
        bool replaced = false;
        const int index = m_timeline.AddKeyframe(end + 1 + (end - ticks[source]), replaced);
        for (std::size_t i = 0; i < m_interpolators.size(); ++i)
            m_interpolators[i]->Insert(index, copies[k][i]);
    }
    return 0;
}

bool HBhvAnimation::ReversionTimeLineRange(const std::vector<int>& indexes) {
    const int n = m_timeline.GetTimelineArrayLength();
    if (IsFolder() || !IsConsistent() || indexes.empty()) return false;
    for (std::size_t i = 0; i < indexes.size(); ++i)
        if (indexes[i] < 0 || indexes[i] >= n || (i > 0 && indexes[i] <= indexes[i - 1])) return false;
    const std::vector<int>& ticks = m_timeline.Ticks();
    const int first = ticks[indexes.front()], last = ticks[indexes.back()];
    // Mirrored ticks of the chosen keys, with the values of the key they came from.
    std::vector<std::pair<int, std::vector<HKeyframe>>> mirrored;
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
        mirrored.emplace_back(first + last - ticks[*it], KeysAt(m_interpolators, *it));
    // Between the first and the last chosen key only chosen keys may lie, or they would collide.
    for (int i = indexes.front(); i <= indexes.back(); ++i)
        if (!std::binary_search(indexes.begin(), indexes.end(), i)) return false;
    std::vector<int> newTicks = ticks;
    for (std::size_t k = 0; k < indexes.size(); ++k) newTicks[indexes[k]] = mirrored[k].first;
    if (!m_timeline.SetTicks(newTicks)) return false;
    for (std::size_t k = 0; k < indexes.size(); ++k)
        for (std::size_t i = 0; i < m_interpolators.size(); ++i)
            m_interpolators[i]->Replace(indexes[k], mirrored[k].second[i]);
    return true;
}

bool HBhvAnimation::Reversion() {
    const int n = m_timeline.GetTimelineArrayLength();
    if (n == 0) return !IsFolder();
    std::vector<int> all(n);
    for (int i = 0; i < n; ++i) all[i] = i;
    return ReversionTimeLineRange(all);
}

bool HBhvAnimation::AdjustKeyframe(int tick, int shift, bool including, bool onlyOne) {
    std::vector<int> ticks = m_timeline.Ticks();
    bool moved = false;
    for (int& t : ticks) {
        if (including ? t < tick : t <= tick) continue;
        const long long shifted = static_cast<long long>(t) + shift;
        if (shifted < 0 || shifted > INT_MAX) return false;
        t = static_cast<int>(shifted);
        moved = true;
        if (onlyOne) break;
    }
    return moved ? m_timeline.SetTicks(std::move(ticks)) : true;
}

bool HBhvAnimation::HasKeys() const {
    if (m_timeline.GetTimelineArrayLength() > 0) return true;
    for (const auto& child : m_children)
        if (child->HasKeys()) return true;
    return false;
}

int HBhvAnimation::GetFirstTick() const {
    int first = INT_MAX;
    if (m_timeline.GetTimelineArrayLength() > 0) first = m_timeline.GetFirstTick();
    for (const auto& child : m_children)
        if (child->HasKeys()) first = std::min(first, child->GetFirstTick());
    return first == INT_MAX ? 0 : first;
}

int HBhvAnimation::GetLastTick() const {
    int last = 0;
    if (m_timeline.GetTimelineArrayLength() > 0) last = m_timeline.GetLastTick();
    for (const auto& child : m_children)
        if (child->HasKeys()) last = std::max(last, child->GetLastTick());
    return last;
}

bool HBhvAnimation::IsAnimationInterval(float tick) const {
    return HasKeys() && tick >= float(GetFirstTick()) && tick <= float(GetLastTick());
}

bool HBhvAnimation::IsConsistent() const {
    for (const auto& interpolator : m_interpolators)
        if (interpolator->GetArrayLength() != m_timeline.GetTimelineArrayLength()) return false;
    for (const auto& child : m_children)
        if (!child->IsConsistent()) return false;
    return true;
}

}  // namespace NS_AnimEngine
