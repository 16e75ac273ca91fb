#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "AnimEngineExport.h"
#include "HBhvTypes.h"

namespace NS_AnimEngine {

class CAnimEngineManager;
class HBhvAnimation;
class HBhvBehaviorManager;

// The process-wide recorder: which animation manager is current, the recording switches,
// the key-frame editor's callbacks, and the Rec* operations that turn what the user does
// into keys of the current behaviour manager. All on the user-interface thread.
//
// Where a key goes: at the current tick; with the key flag (or a call's new-key argument)
// one key spacing after the last tick of the behaviour manager. A recording moves the
// current tick to its (last) key and refreshes the key-frame editor. Rec* answer false when
// there is nothing to record into, the arguments are unusable, or the animation is locked.
class ANIMENGINE_API CAnimationAPI {
public:
    using EditorCallback = void (*)(void* data);

    // The one instance; a non-null callback becomes the key-frame editor callback.
    static CAnimationAPI* GetInstance(EditorCallback updateKeyEditor = nullptr, void* data = nullptr);

    // ---- state, in the order the callers know it ----
    CAnimEngineManager* m_pAEManager = nullptr;
    HBhvAnimation* m_pCurRecFolder = nullptr;  // recordings go here when set
    EditorCallback m_pUpdateKeyEditorCB = nullptr;
    void* m_pUpdateKeyEditorData = nullptr;
    EditorCallback m_pUpdateKeyEditorPlayCB = nullptr;
    void* m_pUpdateKeyEditorPlayData = nullptr;
    bool m_bEnableRec = false;       // recording switch
    bool m_bRecMode = false;         // first recording-mode flag
    bool m_bKeyFlag = false;         // new keys after the last tick
    int m_iAutoKeyFrameLength = 10;  // key spacing in ticks
    bool m_bInsertKey = false;
    bool m_bTopLevel = false;
    bool m_bRecCamera = false;
    bool m_bDrag = false;
    // Switches of the frame's record panel.
    bool m_bStepRec = false;
    bool m_bCurveRec = false;
    bool m_bMultiLevelRec = false;
    bool m_bAutoSceneRec = false;
    bool m_bAutoSave = true;
    // Told after each change of the animations: every recording, and every edit, since edits
    // end with AutoSaveAEFile. The viewer's document marks itself modified.
    EditorCallback m_pAnimationChangedCB = nullptr;
    void* m_pAnimationChangedData = nullptr;
    // Told when an automatic save of the animation file failed; the system's reason of the last
    // failed save (errno, 0 unknown) is LastSaveError.
    EditorCallback m_pAutoSaveFailedCB = nullptr;
    void* m_pAutoSaveFailedData = nullptr;

    void SetAEManager(CAnimEngineManager* manager);
    CAnimEngineManager* GetAEManager() const { return m_pAEManager; }
    HBhvBehaviorManager* GetCurBehaviorManager() const;
    bool IsEnableRec() const { return m_bEnableRec; }
    bool IsAutoSave() const { return m_bAutoSave; }

    void SetUpdateKeyEditorCB(EditorCallback callback, void* data);
    void SetUpdateKeyEditorPlayCB(EditorCallback callback, void* data);
    void SetAnimationChangedCB(EditorCallback callback, void* data);
    void SetAutoSaveFailedCB(EditorCallback callback, void* data);
    int LastSaveError() const { return m_iLastSaveError; }
    void AnimationChanged();
    void UpdateKeyEditor();
    void UpdateKeyEditorPlay();

    // ---- placement paths ----
    // A scene placement path ("PATH|0|c|22" or "c|22"; ids in the given radix, 16 or 10)
    // as an animation target: "PLCID:" and the animation form ("PLCID:12\34"). False, with
    // an empty buffer, when the path does not parse or the result does not fit.
    static bool ConvertPlcPathToAEPlcPath(const char* path, char* buffer, int radix,
                                          std::size_t bufferSize = 256);
    static bool ConvertPlcPathToAEPlcPath(const std::string& path, std::string& out, int radix = 16);
    // An animation target or path ("PLCID:12\34" or "12\34") as the display path
    // "PATH|0|c|22".
    static bool ConvertAEPlcPathToDisPlcPath(const char* path, char* buffer, std::size_t bufferSize = 256);
    static bool ConvertAEPlcPathToDisPlcPath(const std::string& path, std::string& out);

    // ---- animation file ----
    bool AEFilePathNameIsEmpty() const;
    // 0 saved, -3 the file cannot be written, -1 no manager or no path.
    int SaveAEFile();
    int SaveAsAEFile(const std::wstring& path);
    // Saves to the file path when auto-save is on and there is a path: as SaveAEFile, and 1
    // when nothing was to be saved. Reports a change first (AnimationChanged) in either case,
    // and a failed save after it (the auto-save failure callback).
    int AutoSaveAEFile();

    // ---- recording ----
    bool RecClipPlane(const std::string& key, const std::string& name, const HPoint& point,
                      const HPoint& normal, bool visible, int flag);
    bool RecClipPlane(const std::vector<std::string>& keys, const std::vector<std::string>& names,
                      const std::vector<HPoint>& points, const std::vector<HPoint>& normals,
                      const std::vector<bool>& visibles, int flag);
    bool CaptureClipPlane(const std::vector<std::string>& keys, const std::vector<std::string>& names,
                          const std::vector<HPoint>& points, const std::vector<HPoint>& normals);
    // matrix: rotation rows 0 to 2, the camera's target point in row 3; the zoom values are
    // sx and syz[0..1].
    bool RecCamera(const float matrix[16], float sx, const float* syz, bool newKey,
                   const std::string& name = "");
    // The name the view gives its interactive zoom box.
    static constexpr const char* kZoomBoxName = "框选放大";
    // The camera of a magnifier window: "ZOOM<n>", or the interactive box by its name
    // (played back as magnifier 1); text is kept for the callers' sake.
    bool RecZoom(const float matrix[16], const float scale[3], const char* text, const char* name,
                 bool newKey, bool b);
    bool RecVisible(const std::string& target, const std::string& name, bool visible,
                    HBhvAnimation* animation);
    // Two keys one spacing apart: in (direction 1) from transparent to opaque, else out.
    bool RecVisibleFade(const std::vector<std::string>& targets, const std::vector<std::string>& names,
                        int direction, bool newKey, HBhvBehaviorManager* manager);
    // Two keys one spacing apart from each start colour to the end colour; false when a
    // start equals the end.
    bool RecColor(const std::vector<std::string>& targets, const std::vector<std::string>& names,
                  const std::vector<HPoint>& starts, const HPoint& end);
    bool RecInsPosRot(const std::vector<std::string>& targets, const std::vector<std::string>& names,
                      const std::vector<HPoint>& positions, const std::vector<HQuat>& rotations,
                      const std::vector<HPoint>& pivots, bool newKey, bool keepPivot,
                      HBhvBehaviorManager* manager);
    // Start and end placements as two keys one spacing apart.
    bool RecInsPosRot(const std::vector<std::string>& targets, const std::vector<std::string>& names,
                      const std::vector<HPoint>& startPositions, const std::vector<HPoint>& endPositions,
                      const std::vector<HQuat>& startRotations, const std::vector<HQuat>& endRotations,
                      const std::vector<HPoint>& pivots, bool newKey, bool keepPivot,
                      HBhvBehaviorManager* manager);
    // Keys along a track, one spacing apart: the k-th key moves each part from its start by
    // the track's offset from its first point, turned into the part's parent frame (parent
    // rotations, one per part). segmentEnds must be ascending indexes into the track.
    bool RecInsPosRotFollowPath(const std::vector<std::string>& targets,
                                const std::vector<std::string>& names,
                                const std::vector<HPoint>& startPositions,
                                const std::vector<HQuat>& startRotations, const std::vector<HPoint>& pivots,
                                const std::vector<HPoint>& track, const std::vector<int>& segmentEnds,
                                const std::vector<HQuat>& parentRotations, HBhvBehaviorManager* manager);
    // The most flashes that fit a duration in ticks (one tick on, one off).
    int RecColorWinkMaxTimes(int duration) const { return duration > 0 ? duration / 2 : 0; }
    // count flashes over duration ticks: the flash colour and the start colour alternate,
    // held, ending on the start colour. False for a count outside 1 to the maximum.
    bool RecColorWink(const std::vector<std::string>& targets, const std::vector<std::string>& names,
                      const std::vector<HPoint>& starts, HPoint flash, int count, int duration);
    // Sound and picture file names must stay inside the model's resource folder
    // (HBhvUtility::IsSafeResourcePath).
    bool RecSound(const std::string& target, const std::string& file, const std::string& source);
    bool RecImageVisible(const std::string& target, const std::string& name, const float position[2],
                         const float size[3], bool visible, HBhvAnimation* animation);
    // Pictures removed from the view: one hidden key each.
    bool RecImageVisible(const std::vector<std::string>& names, const std::vector<std::string>& files,
                         const std::vector<HPoint>& positions, const std::vector<HPoint>& scales);
    bool RecImagePosScale(const std::string& name, const HPoint& position, const HPoint& scale);

private:
    CAnimationAPI() = default;
    int m_iLastSaveError = 0;
    HBhvBehaviorManager* Target(HBhvBehaviorManager* manager) const;
    int RecordTick(HBhvBehaviorManager& manager, bool newKey) const;
    HBhvAnimation* AnimationFor(HBhvBehaviorManager& manager, const std::string& target,
                                const std::string& name, const std::string& type);
    bool Record(HBhvBehaviorManager& manager, HBhvAnimation* animation, int tick, const std::string& type,
                const HKeyframe& key);
    void Finish(HBhvBehaviorManager& manager, int tick);
    bool RecordCamera(const float matrix[16], float sx, const float* syz, bool newKey,
                      const std::string& target, const std::string& name);
    bool RecordPlacement(HBhvBehaviorManager& manager, const std::string& target, const std::string& name,
                         int tick, const HPoint& position, const HQuat& rotation, const HPoint& pivot);
};

}  // namespace NS_AnimEngine
