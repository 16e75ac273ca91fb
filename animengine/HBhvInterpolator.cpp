#include "HBhvInterpolator.h"

#include <cmath>

#include "HBhvTimeline.h"

namespace NS_AnimEngine {

namespace {

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

void LerpValues(const HKeyframe& a, const HKeyframe& b, float t, int first, int count, HKeyframe& out) {
    for (int i = first; i < first + count; ++i) out.v[i] = Lerp(a.v[i], b.v[i], t);
}

void BlendKeys(HBhvInterpolator::Blend blend, const HKeyframe& a, const HKeyframe& b, float t,
               HKeyframe& out) {
    out = a;  // held values and text come from the key before
    if (a.constant) return;
    switch (blend) {
        case HBhvInterpolator::Blend::Linear3:
            LerpValues(a, b, t, 0, 3, out);
            break;
        case HBhvInterpolator::Blend::Rotation: {
            const HQuat q =
                HQuat::Slerp(HQuat(a.v[0], a.v[1], a.v[2], a.v[3]), HQuat(b.v[0], b.v[1], b.v[2], b.v[3]), t);
            out.v[0] = q.x;
            out.v[1] = q.y;
            out.v[2] = q.z;
            out.v[3] = q.w;
            break;
        }
        case HBhvInterpolator::Blend::Visible:
            out.v[1] = Lerp(a.v[1], b.v[1], t);
            break;
        case HBhvInterpolator::Blend::ClipPlane: {
            LerpValues(a, b, t, 0, 6, out);
            const double n = std::sqrt(double(out.v[3]) * out.v[3] + double(out.v[4]) * out.v[4] +
                                       double(out.v[5]) * out.v[5]);
            for (int i = 3; i < 6; ++i)
                out.v[i] = n > 0 ? float(out.v[i] / n) : a.v[i];  // opposite normals: the first
            break;
        }
        case HBhvInterpolator::Blend::Held:
            break;
    }
}

HBhvInterpolator::Blend BlendOf(const std::string& type) {
    if (type == "Pos" || type == "Pivot" || type == "Scale" || type == "Color")
        return HBhvInterpolator::Blend::Linear3;
    if (type == "QuatRot") return HBhvInterpolator::Blend::Rotation;
    if (type == "Visible") return HBhvInterpolator::Blend::Visible;
    if (type == "ClipPlane") return HBhvInterpolator::Blend::ClipPlane;
    return HBhvInterpolator::Blend::Held;
}

}  // namespace

HBhvInterpolator::HBhvInterpolator(std::string type) : m_type(std::move(type)), m_blend(BlendOf(m_type)) {}

bool HBhvInterpolator::IsKnownType(const std::string& type) {
    static const char* const kTypes[] = {"Pos",     "Pivot",   "Scale",     "Color",
                                         "QuatRot", "Visible", "ClipPlane", "Sound"};
    for (const char* known : kTypes)
        if (type == known) return true;
    return false;
}

void HBhvInterpolator::Insert(int index, const HKeyframe& key) {
    if (index < 0) index = 0;
    if (index > GetArrayLength()) index = GetArrayLength();
    m_keys.insert(m_keys.begin() + index, key);
}

void HBhvInterpolator::Replace(int index, const HKeyframe& key) {
    if (index >= 0 && index < GetArrayLength())
        m_keys[index] = key;
    else
        Insert(index, key);
}

bool HBhvInterpolator::Remove(int index) {
    if (index < 0 || index >= GetArrayLength()) return false;
    m_keys.erase(m_keys.begin() + index);
    return true;
}

bool HBhvInterpolator::Evaluate(const HBhvTimeline& timeline, float tick, HKeyframe& out) const {
    if (m_keys.empty() || GetArrayLength() != timeline.GetTimelineArrayLength()) return false;
    const CTimeLineRange range = timeline.GetTLRangeByCurFrame(tick);
    if (range.begin == range.end) {
        out = m_keys[range.begin];
        return true;
    }
    const int* ticks = timeline.GetTimelineArray();
    const float t = (tick - float(ticks[range.begin])) / float(ticks[range.end] - ticks[range.begin]);
    BlendKeys(m_blend, m_keys[range.begin], m_keys[range.end], t, out);
    return true;
}

}  // namespace NS_AnimEngine
