#pragma once

#include <map>
#include <memory>
#include <string>

class AnimationPlayFun;
class CKoltaView;
class SoCamera;
class SoKAF_MainDoc;
class SoPath;
class SoSeparator;

// The view's side of animation playback: the functions the playback bridge calls while an
// animation plays. They move instance placements, set the camera of the main view or of a zoom
// box ("ZOOM<n>"), show, hide and colour parts, show pictures, move clip planes and keep the
// time slider in step. Placement paths ("PATH|0|c|22") are resolved from the top prototype
// once and cached. All on the user-interface thread.
class CAnimationRelated {
public:
    explicit CAnimationRelated(CKoltaView* view);
    // Stops and detaches every animation of the recorder's manager, then frees what it holds.
    ~CAnimationRelated();
    CAnimationRelated(const CAnimationRelated&) = delete;
    CAnimationRelated& operator=(const CAnimationRelated&) = delete;

    // Makes the callback record once, bound to this object.
    void SetUpCallbacks();
    AnimationPlayFun* GetPlayFun() const { return m_pPlayFun.get(); }
    // Binds the callbacks to the document's current animation (one empty animation is added
    // when there is none), applies the play speed and scene switch of the configuration, puts
    // the time slider at 0 and caches the paths of the animation's instance targets.
    void AttachCurrentAnimation();
    void ClearNodeCache();
    std::size_t CachedPathCount() const { return m_cache.size(); }
    bool IsCached(const std::string& placementPath) const { return m_cache.count(placementPath) != 0; }
    // The trajectory lines of the last move, or null.
    SoSeparator* GetTrajectory() const { return m_pTrajectory; }

    // ---- the callbacks ----
    void GetPlacementMatrix(const std::string& path, float matrix[4][4]);
    void SetPlacementMatrix(const std::string& path, const float matrix[4][4]);
    void GetCamera(const std::string& name, float scale[3], float matrix[4][4]);
    void SetCamera(const std::string& name, const float scale[3], const float matrix[4][4]);
    void GetCameraTarget(const std::string& name, float point[3]);
    void PlayVisible(const std::string& path, const std::string& data, bool visible, float transparency);
    void PlayColor(const std::string& path, const std::string& data, const float colour[3]);
    void PlayImage(const std::string& path, const std::string& image, const float position[2],
                   const float size[3], bool show);
    void UpdateView(void* behaviorManager);
    void PlayBegin();
    void PlayEnd();
    void PlayClipPlane(const std::string& id, const std::string& data, const float normal[3],
                       const float point[3], bool visible);

    // The zoom-box number of a "ZOOM<n>" name, or -1 for any other name.
    static int ZoomBoxKey(const std::string& name);
    // The scale factor SetCamera applies: v[0], or v[0] over the larger of v[1] / s[1] and
    // v[2] / s[2] when both v[1] and v[2] are at least 1 as integers.
    static float CameraFactor(const float v[3], const float s[3]);

private:
    SoKAF_MainDoc* ActiveScene();
    // The cached scene path of a placement path, resolved on first use; null when none.
    SoPath* LookUp(const std::string& path);
    SoCamera* CameraOf(const std::string& name, float& aspect);
    void RebuildTrajectory();
    void RemoveTrajectory();

    CKoltaView* m_pView;
    std::unique_ptr<AnimationPlayFun> m_pPlayFun;
    int m_nInsMatrixFlag = 1;
    SoKAF_MainDoc* m_pMainDoc = nullptr;
    SoSeparator* m_pTrajectory = nullptr;
    std::map<std::string, SoPath*> m_cache;
};
