#pragma once

#include "AnimEngineExport.h"

// The playback bridge's record of host callbacks; the engine only passes it on.
class AnimationPlayFun;

namespace NS_AnimEngine {

// The one interface through which a playing animation reaches the scene. The playback
// bridge implements it; every call arrives on the user-interface thread from the timer
// driver or from an explicit execution at a tick. Paths are animation-form placement paths
// ("12\34"); PMI targets are "PMI:" and the PMI id in decimal; camera names are "" for the
// main view or "ZOOM<n>". Matrices are row-major, row-vector (translation in row 3).
class ANIMENGINE_API HBhvPlayback {
public:
    virtual ~HBhvPlayback() = default;

    // kind 0: the key's translation matrix with the pivot as vector; kind 1: the key's
    // rotation matrix with the pivot.
    virtual bool Play(int kind, const char* path, const float vector[3], const float matrix[4][4]) {
        return false;
    }
    // Camera keys in three steps that build the inverse of the camera matrix [R; t] (R the
    // orientation rows, t the target point): kind 0 its row 3 (-t R^T), kind 1 its rows 0 to
    // 2 (R^T), kind 2 the three zoom values in row 3, which applies the camera (the receiver
    // inverts what it assembled); mode 1 says that row 3 of the result is the target point.
    virtual bool PlayCamera(const char* name, int kind, const float vector[3], const float matrix[4][4],
                            int mode) {
        return false;
    }
    virtual bool PlayVisible(const char* path, const char* pmi, bool visible, float value) { return false; }
    virtual bool PlayColor(const char* path, const char* pmi, const float colour[3]) { return false; }
    // Step 0 hands the point (second), step 1 the normal (first), step 2 applies both.
    virtual void PlayClipPlane(int step, const char* id, const char* name, const float first[3],
                               const float second[3], bool visible) {}
    virtual bool PlayAnimationSound(const char* name, bool on, float value) { return false; }
    virtual bool PlayAnimationImage(const char* name, const char* file, const float position[2],
                                    const float size[3], bool visible) {
        return false;
    }
    // The current tick of this behaviour manager changed.
    virtual void updateView(void* behaviorManager) {}
    virtual void playBegin() {}
    virtual void playEnd() {}
    // True when the instance at the path clashes with the rest of the model.
    virtual bool Collision(const char* path) { return false; }

    virtual void setAnimationPlayFun(AnimationPlayFun* record) {}
    virtual AnimationPlayFun* getAnimationPlayFun() { return nullptr; }
};

}  // namespace NS_AnimEngine
