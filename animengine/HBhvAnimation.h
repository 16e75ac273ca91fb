#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AnimEngineExport.h"
#include "HBhvInterpolator.h"
#include "HBhvTimeline.h"

namespace NS_AnimEngine {

// What an animation moves. Its text is "<type>:<path>": "PLCID:12\34" (an instance by its
// animation-form placement path), "PMI:<path>\<pmi id>", "CAMERA:" or "CAMERA:ZOOM<n>",
// "CLIP:<clip-plane node id>", "SOUND:<file>", "IMAGE:<folder>\<file>", "FOLDER:<name>".
class ANIMENGINE_API HBhvTargetObject {
public:
    HBhvTargetObject() = default;
    HBhvTargetObject(std::string type, std::string path) : m_type(std::move(type)), m_path(std::move(path)) {}

    const std::string& GetType() const { return m_type; }
    const std::string& GetPath() const { return m_path; }
    std::string GetTargetText() const { return m_type + ":" + m_path; }
    // Splits "<type>:<path>" at the first ":"; false without one or with an empty type.
    static bool FromText(const std::string& text, HBhvTargetObject& out);

    bool GetCollision() const { return m_collision; }
    void SetCollision(bool check) { m_collision = check; }
    // A PMI target's path "<instance path>:<PMI id>" or "<instance path>\<PMI id>" split in its
    // parts (a path of one piece is the id alone); for other targets the
    // whole path is the instance path and the id is empty.
    void GetInsPathAndPMIIdByResolvedPath(std::string& instancePath, std::string& pmiID) const;
    bool IsEqual(const HBhvTargetObject& other) const {
        return m_type == other.m_type && m_path == other.m_path;
    }

private:
    std::string m_type;
    std::string m_path;
    bool m_collision = false;
};

// One animation: a target, a time line and the interpolators whose keys follow its ticks.
// A folder ("FOLDER" target) holds child animations and no interpolator.
class ANIMENGINE_API HBhvAnimation {
public:
    HBhvAnimation(std::string name, HBhvTargetObject target);
    HBhvAnimation(const HBhvAnimation&) = delete;
    HBhvAnimation& operator=(const HBhvAnimation&) = delete;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    HBhvTargetObject& GetTarget() { return m_target; }
    const HBhvTargetObject& GetTarget() const { return m_target; }
    bool IsFolder() const { return m_target.GetType() == "FOLDER"; }

    bool enabled = true;
    bool loop = false;
    bool expanded = false;

    // With parents true a locked parent locks this animation too.
    bool IsLocked(bool withParents) const;
    // With children true the children take the same state.
    void SetLockedStatus(bool locked, bool children);

    HBhvAnimation* GetParent() const { return m_parent; }
    const std::vector<std::unique_ptr<HBhvAnimation>>& GetChildren() const { return m_children; }
    HBhvAnimation* AddChildAnimation(std::unique_ptr<HBhvAnimation> child);
    // Removes (and deletes) a direct child; false when it is not one.
    bool DelChildAnimation(HBhvAnimation* child);
    // Hands a direct child over to the caller.
    std::unique_ptr<HBhvAnimation> TakeChildAnimation(HBhvAnimation* child);

    HBhvTimeline& GetTimeline() { return m_timeline; }
    const HBhvTimeline& GetTimeline() const { return m_timeline; }
    // The first interpolator; null for a folder or an animation without one.
    HBhvInterpolator* GetInterpolator() const;
    HBhvInterpolator* GetInterpolator(const std::string& type) const;
    const std::vector<std::unique_ptr<HBhvInterpolator>>& GetInterpolators() const { return m_interpolators; }
    // The interpolator of that type, made when missing; a new one gets, for every existing
    // key tick, a copy of the given key. Null for a folder.
    HBhvInterpolator* AddInterpolator(const std::string& type, const HKeyframe& fill = HKeyframe());

    // Sets the key of one interpolator at a tick: a new tick is added to the time line and
    // every other interpolator gets its own value at that tick as a key there, so that all
    // keep one key per tick. False for a folder or a negative tick.
    bool AddHKeyFrame(int tick, const std::string& type, const HKeyframe& key);
    // Removes the key at this tick from the time line and every interpolator.
    bool DeleteKeyframe(int tick);
    // Splits the keys around a tick with a new key that holds every interpolator's value there,
    // so that playing stays as it was. With insert the keys after the tick first move on by
    // spacing ticks. False for a folder, a tick outside the first to the last key, or a tick
    // that is a key already.
    bool AddHKeyFrame(int tick, bool insert, int spacing);

    // First and last key tick, over the children for a folder (0 when there are none).
    int GetFirstTick() const;
    int GetLastTick() const;
    bool HasKeys() const;
    // True when the tick lies between the first and the last key tick.
    bool IsAnimationInterval(float tick) const;

    // ---- key editing; every one answers false (or -1) and changes nothing when refused ----
    // Copies the keys of the nearest key after (next) or before the tick to the tick; false
    // when there is no such key or a key already sits at the tick.
    bool DuplicateNextOrPrevious(int tick, bool next);
    // Appends the keys mirrored in time so that the animation plays back to its start: key
    // i goes to start + (last tick - tick i). -1 above kMaxMirrorKeys keys, else 0.
    int MirrorImageSingle(int start);
    // Mirrors the keys begin to end of the range the same way, right after the range's end
    // key; later keys move on by the span added. -1 above kMaxMirrorKeys keys, else 0.
    int MirrorImageSelect(const CTimeLineRange& range);
    static constexpr int kMaxMirrorKeys = 100;
    // Plays the keys backwards over the same span: the key ticks are mirrored about the span's
    // middle and each key keeps its values.
    bool Reversion();
    // The same for the keys at these indexes only (ascending, in range); the others stay.
    bool ReversionTimeLineRange(const std::vector<int>& indexes);
    // Moves every key at or after the tick (after it when including is false) by shift
    // ticks; with onlyOne just the first such key. False when a tick would fall below 0 or
    // onto or past a neighbouring key.
    bool AdjustKeyframe(int tick, int shift, bool including, bool onlyOne);

    // True when every interpolator has one key per time-line tick (children included).
    bool IsConsistent() const;

private:
    std::string m_name;
    HBhvTargetObject m_target;
    bool m_locked = false;
    HBhvAnimation* m_parent = nullptr;
    std::vector<std::unique_ptr<HBhvAnimation>> m_children;
    HBhvTimeline m_timeline;
    std::vector<std::unique_ptr<HBhvInterpolator>> m_interpolators;
};

}  // namespace NS_AnimEngine
