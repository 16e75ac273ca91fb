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
