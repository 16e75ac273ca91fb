#pragma once

#include <memory>
#include <string>

#include "AnimPlaybackExport.h"
#include "AnimationPlayFun.h"
#include "HBhvPlayback.h"

struct AnimationPlayApiP;

// The playback object the animation library calls while an animation plays. It turns the
// library's names into the scene's (engine paths "12\34" into placement paths "PATH|0|c|22",
// PMI targets "PMI:100" into "PMI:64"), assembles complete placement and camera matrices from
// the keys and hands every effect to a slot of its own callback record. An empty slot makes
// its operation do nothing (the Play* operations then answer false).
//
// Clash checks during playback run on the document's engine "CollisionManagerAE" (the clash
// engine's registry owns it; the playback objects of one document share it, and the last of
// them to go destroys it). All on the user-interface thread.
class ANIMPLAYBACK_API AnimationPlayApi : public NS_AnimEngine::HBhvPlayback {
public:
    AnimationPlayApi();
    // A copy has its own record with copies of the slots and shares no clash engine.
    AnimationPlayApi(const AnimationPlayApi& other);
    AnimationPlayApi& operator=(const AnimationPlayApi& other);
    ~AnimationPlayApi() override;

    // Makes the animation library give every behaviour manager an object of this class when
    // it is handed a callback record.
    static void RegisterWithEngine();

    // ---- names ----
    // An engine path ("12\34") as a placement path: "PATH|0|c|22" with the prefix, "c|22"
    // without; ids keep their low 24 bits; empty pieces are skipped; a first id of 0 stands for
    // the top ("0\12" gives "PATH|0|c", or "" without the prefix).
    static std::string plcPathConvert(const std::string& source, bool withPrefix);
    // The same into a buffer of 256 characters; a result that does not fit leaves it empty.
    static void plcPathConvert(const char* source, char* destination, bool withPrefix);
    static constexpr std::size_t kPathBufferSize = 256;
    // "PMI:" and the id in decimal as "PMI:" and the id in hexadecimal; "" for null or a text
    // of four characters or fewer.
    static std::string pmiTargetConvert(const char* target);

    // ---- slots with converted names ----
    void getModelPlcMtx(const char* path, float matrix[4][4]);
    void setModelPlcMtx(const char* path, const float matrix[4][4]);
    void getCamera(const char* name, float scale[3], float matrix[4][4]);
    void setCamera(const char* name, const float scale[3], const float matrix[4][4]);
    void getCameraTargetPnt(const char* name, float point[3]);

    // ---- keys ----
    bool PlayGeoOnOff(const char* path, const char* pmi, bool on);
    bool PlayVisible(const char* path, const char* pmi, bool visible, float value) override;
    bool PlayColor(const char* path, const char* pmi, const float colour[3]) override;
    bool PlayAnimationSound(const char* name, bool on, float value) override;
    bool PlayAnimationImage(const char* name, const char* file, const float position[2], const float size[3],
                            bool visible) override;
    // Step 0 keeps second as the plane's point, step 1 first as its normal, step 2 applies both.
    void PlayClipPlane(int step, const char* text1, const char* text2, const float first[3],
                       const float second[3], bool visible) override;
    // Kind 0 a translation key, kind 1 a rotation key (vector: the pivot); other kinds nothing.
    bool Play(int kind, const char* path, const float vector[3], const float matrix[4][4]) override;
    // Kind 0 the camera matrix's row 3, kind 1 its orientation, kind 2 the zoom step that
    // inverts the assembled matrix and sends it (mode 1: its row 3 is the target point).
    bool PlayCamera(const char* name, int kind, const float vector[3], const float matrix[4][4],
                    int mode) override;
    void updateView(void* behaviorManager) override;
    void playBegin() override;
    void playEnd() override;

    // ---- clash check ----
    // True when the instance at the engine path clashes with the active component's instances.
    bool Collision(const char* path) override;
    void InitColisionData();
    void ClearColisionData();

    // ---- matrix math ----
    // M := T(d)^-1 · R · T(d) · M, R the current placement's rotation part.
    void CalculatelTanslationMtx(const char* path, const float d[3], float matrix[4][4]);
    // M := T(c)^-1 · M · T(c) · T(c·P − c), P the current placement.
    void CalculatelRotationMtx(const char* path, const float c[3], float matrix[4][4]);
    void modelTanslation(const char* path, const float d[3], const float matrix[4][4]);
    void modelRotation(const char* path, const float c[3], const float matrix[4][4]);
    void cameraTranslation(const char* name, const float vector[3], const float matrix[4][4]);
    void cameraRotation(const char* name, const float vector[3], const float matrix[4][4]);
    void cameraScale(const char* name, const float vector[3], const float matrix[4][4], int mode);
    float GetFocalDistance(const char* name);
    void CamaraTargetPntToPosition(const char* name, const float target[3], const float matrix[4][4],
                                   float position[3]);
    void CamaraPositionToTargetPnt(const char* name, const float position[3], const float matrix[4][4],
                                   float target[3]);

    // ---- the record ----
    AnimationPlayFun* getAnimationPlayFun() override;
    // Copies the source's slots into the own record; null empties them.
    void setAnimationPlayFun(AnimationPlayFun* source) override;

    // The camera matrix as the camera keys assembled it.
    void GetCameraMatrix(float matrix[4][4]) const;

private:
    std::unique_ptr<AnimationPlayApiP> m_p;
};
