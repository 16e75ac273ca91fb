#pragma once

// A small animation with a camera, a part that moves and turns, a part that fades, and a
// clip plane, for the engine tests.

#include <memory>
#include <string>
#include <vector>

#include "CAnimEngineManager.h"
#include "HBhvPlayback.h"
#include "HBhvTypes.h"
#include "support/docmgr_kaf_builder.h"

namespace animfx {

// A key with the values given, the rest 0.
NS_AnimEngine::HKeyframe Key(std::initializer_list<float> values);

// Fills the manager's current behaviour manager (made when missing).
void BuildSample(NS_AnimEngine::CAnimEngineManager& manager);

// The manager's whole content as text, for comparisons.
std::string Describe(const NS_AnimEngine::CAnimEngineManager& manager);

// A folder that refuses new files: read-only, and, where that does not stop this process (root),
// immutable as well. Made() tells whether a write into it was actually refused.
class UnwritableFolder {
public:
    explicit UnwritableFolder(const std::string& path);
    ~UnwritableFolder();
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;
    bool Made() const { return m_made; }

private:
    bool Refuses() const;
    bool SetImmutable(bool on);

    std::string m_path;
    bool m_made = false;
    bool m_immutable = false;
};

// Records every playback call as one line.
class RecordingPlayback : public NS_AnimEngine::HBhvPlayback {
public:
    std::vector<std::string> calls;
    std::vector<float> updates;  // current tick at each view update
    bool clash = false;
    float camera[3][16] = {};  // the matrix of the last camera step of each kind

    bool Play(int kind, const char* path, const float vector[3], const float matrix[4][4]) override;
    bool PlayCamera(const char* name, int kind, const float vector[3], const float matrix[4][4],
                    int mode) override;
    bool PlayVisible(const char* path, const char* pmi, bool visible, float value) override;
    bool PlayColor(const char* path, const char* pmi, const float colour[3]) override;
    void PlayClipPlane(int step, const char* id, const char* name, const float first[3],
                       const float second[3], bool visible) override;
    bool PlayAnimationSound(const char* name, bool on, float value) override;
    bool PlayAnimationImage(const char* name, const char* file, const float position[2], const float size[3],
                            bool visible) override;
    void updateView(void* behaviorManager) override;
    void playBegin() override { calls.push_back("begin"); }
    void playEnd() override { calls.push_back("end"); }
    bool Collision(const char* path) override;
};

}  // namespace animfx
