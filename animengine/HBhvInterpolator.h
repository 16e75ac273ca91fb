#pragma once

#include <string>
#include <vector>

#include "AnimEngineExport.h"
#include "HBhvTypes.h"

namespace NS_AnimEngine {

class HBhvTimeline;

// The values of one animated property, one key per key tick of the animation's time line.
// The type text names the property and fixes what the key values mean:
//   "Pos", "Pivot", "Scale", "Color": v[0..2] (a point, the pivot point, three zoom values,
//       red, green and blue); blended linearly;
//   "QuatRot": v[0..3] a quaternion (x, y, z, w); blended along the shorter arc;
//   "Visible": v[0] shown (0 or 1, held to the next key), v[1] transparency (blended);
//   "ClipPlane": v[0..2] a point of the plane, v[3..5] its normal (both blended, the normal
//       renormalised), v[6] shown (held);
//   "Sound": text the sound file, v[0] on (held), v[1] volume (held);
// A picture (an "IMAGE" target) is animated by "Pos" (v[0..1] its place in the view),
// "Scale" (its three size values) and "Visible" (text its file name).
class ANIMENGINE_API HBhvInterpolator {
public:
    explicit HBhvInterpolator(std::string type);

    const std::string& GetType() const { return m_type; }
    // True for the type texts listed above.
    static bool IsKnownType(const std::string& type);

    std::vector<HKeyframe>& GetArray() { return m_keys; }
    const std::vector<HKeyframe>& GetArray() const { return m_keys; }
    int GetArrayLength() const { return static_cast<int>(m_keys.size()); }

    // Puts a key at this index (shifting the later ones), or replaces the key there.
    void Insert(int index, const HKeyframe& key);
    void Replace(int index, const HKeyframe& key);
    bool Remove(int index);

    // The value at a tick of the time line: the first key before it, the last key after it,
    // the blend of the two keys around it in between. False when the key count does not
    // match the time line or there are no keys.
    bool Evaluate(const HBhvTimeline& timeline, float tick, HKeyframe& out) const;

    // How keys blend, from the type text.
    enum class Blend { Linear3, Rotation, Visible, ClipPlane, Held };

private:
    std::string m_type;
    Blend m_blend;
    std::vector<HKeyframe> m_keys;
};

}  // namespace NS_AnimEngine
