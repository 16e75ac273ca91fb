#pragma once

#include <functional>
#include <string>

#include "AnimPlaybackExport.h"

// The host's callbacks through which a playing animation reaches the scene: thirteen slots in
// a fixed order, each empty or bound. Matrices are 4 x 4 floats, row-major, row-vector (row 3
// the translation); points, directions and colours three floats.
//
// Names the slots receive: placement paths "PATH|0|c|22" (hexadecimal ids), PMI targets
// "PMI:64" or "", camera and window names "" (the main view) or "ZOOM<n>" (a magnifier window).
class ANIMPLAYBACK_API AnimationPlayFun {
public:
    using GetModelPlcMtxFn = std::function<void(const std::string& path, float matrix[4][4])>;
    using SetModelPlcMtxFn = std::function<void(const std::string& path, const float matrix[4][4])>;
    using GetCameraTargetPntFn = std::function<void(const std::string& name, float point[3])>;
    using GetCameraFn = std::function<void(const std::string& name, float scale[3], float matrix[4][4])>;
    using SetCameraFn =
        std::function<void(const std::string& name, const float scale[3], const float matrix[4][4])>;
    using PlayVisibleFn =
        std::function<void(const std::string& path, const std::string& pmi, bool visible, float value)>;
    using PlayColorFn =
        std::function<void(const std::string& path, const std::string& pmi, const float colour[3])>;
    using PlaySoundFn = std::function<void(const std::string& name, bool on, float value)>;
    using PlayImageFn = std::function<void(const std::string& name, const std::string& file,
                                           const float position[2], const float size[3], bool visible)>;
    using UpdateViewFn = std::function<void(void* behaviorManager)>;
    using PlayBeginFn = std::function<void()>;
    using PlayEndFn = std::function<void()>;
    using PlayClipPlaneFn = std::function<void(const std::string& id, const std::string& text,
                                               const float normal[3], const float point[3], bool visible)>;

    static constexpr int kSlotCount = 13;

    // Thirteen empty slots.
    AnimationPlayFun() = default;
    // Copies every slot; the copy is independent of its source.
    AnimationPlayFun(const AnimationPlayFun& other);
    AnimationPlayFun& operator=(const AnimationPlayFun& other);
    // Empties the slots from 12 down to 0.
    virtual ~AnimationPlayFun();

    // Fills twelve slots; the camera callbacks come in the order getCamera, setCamera,
    // getCameraTargetPnt (slots 3, 4, 2). The sound slot is left as it is; an empty function
    // empties its slot.
    void SetCBTran(GetModelPlcMtxFn getModelPlcMtx, SetModelPlcMtxFn setModelPlcMtx, GetCameraFn getCamera,
                   SetCameraFn setCamera, GetCameraTargetPntFn getCameraTargetPnt, PlayVisibleFn visible,
                   PlayColorFn colour, PlayImageFn picture, UpdateViewFn updateView, PlayBeginFn playBegin,
                   PlayEndFn playEnd, PlayClipPlaneFn clipPlane);

    // Empties every slot, from 12 down to 0.
    void Clear();

    // The slots, in their order.
    GetModelPlcMtxFn getModelPlcMtx;          // 0
    SetModelPlcMtxFn setModelPlcMtx;          // 1
    GetCameraTargetPntFn getCameraTargetPnt;  // 2
    GetCameraFn getCamera;                    // 3
    SetCameraFn setCamera;                    // 4
    PlayVisibleFn playVisible;                // 5
    PlayColorFn playColor;                    // 6
    PlaySoundFn playSound;                    // 7: no host fills it
    PlayImageFn playImage;                    // 8
    UpdateViewFn updateView;                  // 9
    PlayBeginFn playBegin;                    // 10
    PlayEndFn playEnd;                        // 11
    PlayClipPlaneFn playClipPlane;            // 12
};
