#include "anim_fixture.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "HBhvBehaviorManager.h"
#include "Mox_Platform.h"

using namespace NS_AnimEngine;

namespace animfx {

HKeyframe Key(std::initializer_list<float> values) {
    HKeyframe key;
    int i = 0;
    for (float v : values) key.v[i++] = v;
    return key;
}

namespace {

std::string Floats(const float* v, int n) {
    std::ostringstream out;
    for (int i = 0; i < n; ++i) out << (i ? " " : "") << v[i];
    return out.str();
}

void DescribeAnimation(std::ostringstream& out, const HBhvAnimation& a, int depth) {
    out << std::string(depth * 2, ' ') << a.GetName() << " [" << a.GetTarget().GetTargetText() << "] e"
        << a.enabled << " l" << a.loop << " x" << a.expanded << " k" << a.IsLocked(false) << " c"
        << a.GetTarget().GetCollision() << " ticks";
    for (int t : a.GetTimeline().Ticks()) out << " " << t;
    out << "\n";
    for (const auto& i : a.GetInterpolators()) {
        out << std::string(depth * 2 + 1, ' ') << i->GetType() << ":";
        for (const HKeyframe& k : i->GetArray())
            out << " (" << Floats(k.v, HKeyframe::kValues) << (k.text.empty() ? "" : " '" + k.text + "'")
                << (k.constant ? " c" : "") << ")";
        out << "\n";
    }
    for (const auto& c : a.GetChildren()) DescribeAnimation(out, *c, depth + 1);
}

}  // namespace

void BuildSample(CAnimEngineManager& manager) {
    HBhvBehaviorManager* bm = manager.GetCurrentAE();
    if (!bm) bm = manager.AddAniq(0, 10, 0, "gear", nullptr, nullptr);
    bm->m_bLoop = true;
    bm->m_bPlayRange = true;
    bm->m_fRangeStart = 2.5f;
    bm->m_fRangeEnd = 17.25f;
    bm->m_iCaptureKind = 2;
    bm->m_bPlaySound = false;

    auto camera = std::make_unique<HBhvAnimation>("Camera", HBhvTargetObject("CAMERA", ""));
    camera->AddHKeyFrame(0, "Pos", Key({0, 0, 10}));
    camera->AddHKeyFrame(20, "Pos", Key({10, 0, 10}));
    camera->AddHKeyFrame(0, "QuatRot", Key({0, 0, 0, 1}));
    camera->AddHKeyFrame(20, "QuatRot", Key({0, 0.70710677f, 0, 0.70710677f}));
    camera->AddHKeyFrame(0, "Scale", Key({1, 4, 3}));
    camera->AddHKeyFrame(20, "Scale", Key({2, 4, 3}));
    bm->AddAnimation(std::move(camera));

    // A folder with the moving part and the fading part.
    auto folder = std::make_unique<HBhvAnimation>("Parts & <pieces>", HBhvTargetObject("FOLDER", "parts"));
    folder->expanded = true;
    auto move =
        std::make_unique<HBhvAnimation>("\xE4\xBD\x8D\xE7\xBD\xAE", HBhvTargetObject("PLCID", "12\\34"));
    move->GetTarget().SetCollision(true);
    move->AddHKeyFrame(0, "Pivot", Key({1, 0, 0}));
    move->AddHKeyFrame(0, "Pos", Key({0, 0, 0}));
    move->AddHKeyFrame(10, "Pos", Key({5, 0, 0}));
    move->AddHKeyFrame(0, "QuatRot", Key({0, 0, 0, 1}));
    move->AddHKeyFrame(10, "QuatRot", Key({0, 0, 0.70710677f, 0.70710677f}));
    folder->AddChildAnimation(std::move(move));
    auto fade = std::make_unique<HBhvAnimation>("fade \"out\"", HBhvTargetObject("PLCID", "12\\35"));
    fade->AddHKeyFrame(5, "Visible", Key({1, 0}));
    fade->AddHKeyFrame(15, "Visible", Key({0, 1}));
    fade->SetLockedStatus(true, false);
    folder->AddChildAnimation(std::move(fade));
    bm->AddAnimation(std::move(folder));

    auto clip = std::make_unique<HBhvAnimation>("Section\nA", HBhvTargetObject("CLIP", "77"));
    clip->AddHKeyFrame(0, "ClipPlane", Key({0, 0, 0, 0, 0, 1, 1}));
    clip->AddHKeyFrame(20, "ClipPlane", Key({0, 0, 4, 0, 1, 0, 0}));
    bm->AddAnimation(std::move(clip));

    auto image = std::make_unique<HBhvAnimation>("pic", HBhvTargetObject("IMAGE", "pics\\logo.png"));
    HKeyframe shown = Key({1, 0});
    shown.text = "logo.png";
    shown.constant = true;
    image->AddHKeyFrame(3, "Pos", Key({10, 20, 0}));
    image->AddHKeyFrame(3, "Scale", Key({2, 1.5f, 1}));
    image->AddHKeyFrame(3, "Visible", shown);
    bm->AddAnimation(std::move(image));
}

std::string Describe(const CAnimEngineManager& manager) {
    std::ostringstream out;
    out << "version " << manager.GetVersion() << " build " << manager.GetBuild() << "\n";
    auto& m = const_cast<CAnimEngineManager&>(manager);
    m.StartListAniqQuery();
    HBhvBehaviorManager* bm = nullptr;
    while (m.GetNextListAniq(bm)) {
        out << "behaviour " << bm->GetName() << (bm == manager.GetCurrentAE() ? " (current)" : "") << " tps "
            << bm->m_iTicksPerSecond << " tick " << bm->m_fCurrentTick << " range " << bm->m_bPlayRange << " "
            << bm->m_fRangeStart << "-" << bm->m_fRangeEnd << " loop " << bm->m_bLoop << " capture "
            << bm->m_iCaptureKind << " sound " << bm->m_bPlaySound << " collision " << bm->m_bPlayCollision
            << "\n";
        for (const auto& a : bm->GetAnimationList()) DescribeAnimation(out, *a, 1);
    }
    return out.str();
}

bool RecordingPlayback::Play(int kind, const char* path, const float v[3], const float m[4][4]) {
    calls.push_back("play " + std::to_string(kind) + " " + path + " v " + Floats(v, 3) + " m " +
                    Floats(&m[0][0], 16));
    return true;
}

bool RecordingPlayback::PlayCamera(const char* name, int kind, const float[3], const float m[4][4],
                                   int mode) {
    if (kind >= 0 && kind < 3) std::copy(&m[0][0], &m[0][0] + 16, camera[kind]);
    calls.push_back("camera " + std::to_string(kind) + " '" + name + "' m " + Floats(&m[0][0], 16) +
                    " mode " + std::to_string(mode));
    return true;
}

bool RecordingPlayback::PlayVisible(const char* path, const char* pmi, bool visible, float value) {
    std::ostringstream out;
    out << "visible " << path << " '" << pmi << "' " << visible << " " << value;
    calls.push_back(out.str());
    return true;
}

bool RecordingPlayback::PlayColor(const char* path, const char* pmi, const float c[3]) {
    calls.push_back(std::string("color ") + path + " '" + pmi + "' " + Floats(c, 3));
    return true;
}

void RecordingPlayback::PlayClipPlane(int step, const char* id, const char* name, const float first[3],
                                      const float second[3], bool visible) {
    calls.push_back("clip " + std::to_string(step) + " " + id + " n " + Floats(first, 3) + " p " +
                    Floats(second, 3) + " " + (visible ? "1" : "0"));
}

bool RecordingPlayback::PlayAnimationSound(const char* name, bool on, float value) {
    calls.push_back(std::string("sound ") + name + (on ? " on" : " off"));
    return true;
}

bool RecordingPlayback::PlayAnimationImage(const char* name, const char* file, const float position[2],
                                           const float size[3], bool visible) {
    calls.push_back(std::string("image ") + name + " " + file + " " + Floats(position, 2) + " " +
                    Floats(size, 3) + (visible ? " 1" : " 0"));
    return true;
}

void RecordingPlayback::updateView(void* behaviorManager) {
    updates.push_back(static_cast<HBhvBehaviorManager*>(behaviorManager)->m_fCurrentTick);
}

bool RecordingPlayback::Collision(const char* path) {
    calls.push_back(std::string("collision ") + path);
    return clash;
}

UnwritableFolder::UnwritableFolder(const std::string& path) : m_path(path) {
    std::filesystem::create_directory(path);
    ::chmod(path.c_str(), 0500);
    m_made = Refuses();
    if (!m_made && SetImmutable(true)) m_made = Refuses();
}

UnwritableFolder::~UnwritableFolder() {
    if (m_immutable) SetImmutable(false);
    ::chmod(m_path.c_str(), 0700);
}

bool UnwritableFolder::Refuses() const {
    const std::string probe = m_path + "/probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return true;
    ::close(fd);
    ::unlink(probe.c_str());
    return false;
}

bool UnwritableFolder::SetImmutable(bool on) {
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    if (done) m_immutable = on;
    return done;
}

}  // namespace animfx
