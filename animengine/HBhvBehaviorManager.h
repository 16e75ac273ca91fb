#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AnimEngineExport.h"
#include "HBhvAnimation.h"
#include "HBhvPlayback.h"

namespace NS_AnimEngine {

// One animation of a model: a tree of animations on a common tick scale, the play state
// and the play options. Ticks advance at ticks per second (ten times the play speed).
class ANIMENGINE_API HBhvBehaviorManager {
public:
    explicit HBhvBehaviorManager(int ticksPerSecond = 10, const std::string& name = std::string());
    ~HBhvBehaviorManager();
    HBhvBehaviorManager(const HBhvBehaviorManager&) = delete;

    // Shared use of a manager made with new and owned by no animation manager (previews):
    // each user references it, and the last Release deletes it.
    void Reference() { ++m_references; }
    void Release();
    HBhvBehaviorManager& operator=(const HBhvBehaviorManager&) = delete;

    // ---- state the frames read and write ----
    int m_iTicksPerSecond = 10;
    float m_fCurrentTick = 0;
    bool m_bPlaying = false;
    bool m_bPaused = false;
    bool m_bReverse = false;
    bool m_bLoop = false;
    bool m_bPlayScene = false;  // play the scene (camera) keys as well
    bool m_bNotifyBeforePlay = false;
    bool m_bShowTrackLine = false;  // draw trajectories while playing
    bool m_bPlayRange = false;      // play only between range start and end
    float m_fRangeStart = 0;
    float m_fRangeEnd = 0;
    // Play switches.
    bool m_bPlaySound = true;
    bool m_bPlayPic = true;
    bool m_bPlayPosRot = true;
    bool m_bPlayShowHide = true;
    bool m_bPlayClipPlane = true;
    bool m_bPlayColor = true;
    bool m_bPlayCollision = false;
    bool m_bStopPlayAfterCollision = true;
    bool m_bClearClipPlane = false;
    int m_iCollisionDelay = 0;
    // 0 selected objects, 2 section, 3 camera, 4 everything.
    int m_iCaptureKind = 3;

    bool IsPlaySound() const { return m_bPlaySound; }
    bool IsPlayPic() const { return m_bPlayPic; }
    bool IsPlayPosRot() const { return m_bPlayPosRot; }
    bool IsPlayShowHide() const { return m_bPlayShowHide; }
    bool IsPlayClipPlane() const { return m_bPlayClipPlane; }
    bool IsPlayColor() const { return m_bPlayColor; }
    bool IsPlayCollision() const { return m_bPlayCollision; }
    bool IsStopPlayAfterCollision() const { return m_bStopPlayAfterCollision; }
    bool IsClearClipPlane() const { return m_bClearClipPlane; }
    int CollisionDelay() const { return m_iCollisionDelay; }

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

    // ---- animations ----
    bool HasAnimations() const { return !m_animations.empty(); }
    const std::vector<std::unique_ptr<HBhvAnimation>>& GetAnimationList() const { return m_animations; }
    HBhvAnimation* AddAnimation(std::unique_ptr<HBhvAnimation> animation);
    // Deletes an animation anywhere in the tree; false when it is not in it.
    bool DeleteAnimation(HBhvAnimation* animation);
    void DeleteAllAnimations();
    // The first animation (depth first) whose target text and interpolator type match;
    // with folders true folders count as well (type ignored for them).
    HBhvAnimation* FindAnimation(const std::string& targetText, const std::string& interpolatorType,
                                 bool folders = false) const;
    HBhvAnimation* FindAnimationByName(const std::string& name) const;
    // Moves an animation of this manager into a folder of it, or to the top level with a null
    // folder (appended last). False, and nothing moved, when the folder is no folder of this
    // manager, or is the animation itself or lies below it.
    bool MoveAnimation(HBhvAnimation* animation, HBhvAnimation* folder);
    bool RenameAnimation(HBhvAnimation* animation, const std::string& name);
    // True when the animation is anywhere in this manager's tree (compared by address only).
    bool Contains(const HBhvAnimation* animation) const;
    // True when there are animations and every one is locked.
    bool IsAllAnimationsLocked() const;
    // Every animation with keys and no children, depth first.
    std::vector<HBhvAnimation*> GetLeafAnimations() const;

    // ---- ticks ----
    int GetAllAniFirstTick() const;
    int GetAllAniLastTick() const;
    int GetLastTick() const { return GetAllAniLastTick(); }
    int GetLastTickUnIncludeSound() const;
    // The play range when it is on, else the first and last tick of all animations.
    float GetDefaultActiveAniFirstTick() const;
    float GetDefaultActiveAniLastTick() const;
    bool IsAtStartTick() const;
    bool IsAtFinalTick() const;
    void SetCurrentTick(float tick) { m_fCurrentTick = tick; }
    float GetCurrentTick() const { return m_fCurrentTick; }
    // 0 to 100 over the first to the last tick of all animations.
    void SetCurrentTickByPercentage(float percent);
    float GetCurrentTickByPercentage() const;

    // ---- playing ----
    // Plays forward from the current tick (from the start when it stands at the end).
    void Continue();
    void ContinueReverse();
    // Stops playing; with rewind true the current tick goes back to the start.
    void Stop(bool rewind = false);
    // Back to the start tick and executed there.
    void Rewind();
    // Rewind, then play forward.
    void Replay();
    // Forgets what sounds and pictures were last sent, so the next execution sends them anew.
    void ScheduleAllAnimations(bool reset = false);
    // Applies every enabled animation that spans the tick through the playback interface.
    // Returns true when a clash-checked target clashed.
    bool ExecuteAnimations(float tick, int flags = 0);
    // Moves a playing animation on by elapsed seconds (the timer driver calls it).
    void Advance(double seconds);

    // ---- playback bridge ----
    // The bridge's record: handed to the playback object (made by the registered factory on
    // first use); null detaches the callbacks.
    void SetAnimationPlayFun(AnimationPlayFun* record);
    AnimationPlayFun* GetAnimationPlayFun() const;
    // Sets the playback object directly (tests, previews); the manager owns it.
    void SetPlayback(std::unique_ptr<HBhvPlayback> playback);
    HBhvPlayback* GetPlayback() const { return m_playback.get(); }
    using PlaybackFactory = std::function<std::unique_ptr<HBhvPlayback>()>;
    static void SetPlaybackFactory(PlaybackFactory factory);

private:
    // Without clashed no clash check is made.
    void ExecuteAnimation(const HBhvAnimation& animation, float tick, bool* clashed);
    void StartPlaying(bool reverse);

    std::string m_name;
    std::vector<std::unique_ptr<HBhvAnimation>> m_animations;
    std::unique_ptr<HBhvPlayback> m_playback;
    // Key index of sound and picture animations last sent, so each key is sent once.
    std::map<const HBhvAnimation*, int> m_sentKeys;
    int m_references = 0;
};

// The world position of a part moved by a key: turned by the rotation about the pivot, then
// moved by the position: pivot - pivot * rotation + position (row-vector convention).
class ANIMENGINE_API HBhvUtility {
public:
    static HPoint UniTanslationToMtxTanslation(const HPoint& pivot, const HQuat& rotation,
                                               const HPoint& position);
    static bool IsAmimationFolder(const HBhvAnimation* animation) {
        return animation && animation->IsFolder();
    }
    // The animations without children below (and including) the given one; with folders
    // true empty folders are listed too, otherwise only animations that are not folders.
    static void GetTailChildAnimationList(HBhvAnimation* animation, std::vector<HBhvAnimation*>& leaves,
                                          bool folders = false);
    // A folder that groups recordings by target type: its target path is "@" and the type.
    static bool IsTargetObjectTypeFolder(const HBhvAnimation* animation);
    // An animation of a target that holds further animations of it (not a folder).
    static bool IsTargetMainAmimation(const HBhvAnimation* animation);
    // The outermost folder above (or at) the animation; null when there is none.
    static HBhvAnimation* GetTopAmimationFolder(HBhvAnimation* animation);
    // The folders directly below a folder.
    static void GetChildAmimationFolder(HBhvAnimation* folder, std::vector<HBhvAnimation*>& folders);
    // Every folder of the manager, depth first.
    static void GetAllAmimationFolder(const HBhvBehaviorManager* manager,
                                      std::vector<HBhvAnimation*>& folders);
    // A folder animation named name, added to parent (or to the manager's top level).
    static HBhvAnimation* CreateAmimationFolder(HBhvBehaviorManager* manager, HBhvAnimation* parent,
                                                const std::string& name);
    // True for a resource name that stays inside the model's resource folder: pieces split at
    // "\\" or "/", none empty, ".", ".." or holding ":" or a control character.
    static bool IsSafeResourcePath(const std::string& name);
    // The model's resource folder for sounds and pictures: beside the model file, named after
    // the file without its extension and "_aeres" ("/m/Pump.kaf" -> "/m/Pump_aeres"); empty
    // for an empty path.
    static std::filesystem::path GetResourceFolder(const std::filesystem::path& modelFile);
    // The name under which a file goes into a resource folder: its own name when the folder
    // has no file of that name or holds the same file or the same bytes, else the first
    // "name(n).ext" that is free or holds the same bytes, so that no resource of another
    // animation is replaced. Empty when no name is found.
    static std::string ResourceNameFor(const std::filesystem::path& source,
                                       const std::filesystem::path& folder);
    // Group recordings in folders by target type.
    static bool m_bUseTargetObjectTypeFolder;
};

}  // namespace NS_AnimEngine
