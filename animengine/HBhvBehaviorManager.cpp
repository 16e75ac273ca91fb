#include "HBhvBehaviorManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string_view>
#include <unordered_map>

#include "CTDriver.h"
#include "Mox_FileCheck.h"

namespace NS_AnimEngine {

namespace {

HBhvBehaviorManager::PlaybackFactory& Factory() {
    static HBhvBehaviorManager::PlaybackFactory factory;
    return factory;
}

void Identity(float m[4][4]) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
}

void RowThree(float m[4][4], const float v[3]) {
    Identity(m);
    m[3][0] = v[0];
    m[3][1] = v[1];
    m[3][2] = v[2];
}

void Rotation(float m[4][4], const HKeyframe& key) {
    HQuat(key.v[0], key.v[1], key.v[2], key.v[3]).ToMatrix(&m[0][0]);
}

bool Evaluate(const HBhvAnimation& animation, const char* type, float tick, HKeyframe& out) {
    const HBhvInterpolator* interpolator = animation.GetInterpolator(type);
    return interpolator && interpolator->Evaluate(animation.GetTimeline(), tick, out);
}

bool EnabledWithParents(const HBhvAnimation& animation) {
    for (const HBhvAnimation* a = &animation; a; a = a->GetParent())
        if (!a->enabled) return false;
    return true;
}

void CollectLeaves(const std::vector<std::unique_ptr<HBhvAnimation>>& list,
                   std::vector<HBhvAnimation*>& out) {
    for (const auto& animation : list) {
        if (animation->GetChildren().empty()) {
            if (!animation->IsFolder()) out.push_back(animation.get());
        } else {
            CollectLeaves(animation->GetChildren(), out);
        }
    }
}

template <typename Match>
HBhvAnimation* FindIn(const std::vector<std::unique_ptr<HBhvAnimation>>& list, const Match& match) {
    for (const auto& animation : list) {
        if (match(*animation)) return animation.get();
        if (HBhvAnimation* found = FindIn(animation->GetChildren(), match)) return found;
    }
    return nullptr;
}

// The instance path and "PMI:<id>" of a PMI target.
void SplitPmiPath(const HBhvTargetObject& target, std::string& instance, std::string& pmi) {
    std::string id;
    target.GetInsPathAndPMIIdByResolvedPath(instance, id);
    pmi = "PMI:" + id;
}

}  // namespace

bool HBhvUtility::m_bUseTargetObjectTypeFolder = false;

HBhvBehaviorManager::HBhvBehaviorManager(int ticksPerSecond, const std::string& name)
    : m_iTicksPerSecond(ticksPerSecond > 0 ? ticksPerSecond : 10), m_name(name) {}

HBhvBehaviorManager::~HBhvBehaviorManager() {
    if (CTDriver* driver = CTDriver::GetDriver()) driver->RemoveManager(this);
}

void HBhvBehaviorManager::Release() {
    if (--m_references <= 0) delete this;
}

HBhvAnimation* HBhvBehaviorManager::AddAnimation(std::unique_ptr<HBhvAnimation> animation) {
    if (!animation) return nullptr;
    m_animations.push_back(std::move(animation));
    return m_animations.back().get();
}

bool HBhvBehaviorManager::DeleteAnimation(HBhvAnimation* animation) {
    if (!animation) return false;
    m_sentKeys.clear();
    if (HBhvAnimation* parent = animation->GetParent()) return parent->DelChildAnimation(animation);
    const auto it =
        std::find_if(m_animations.begin(), m_animations.end(),
                     [animation](const std::unique_ptr<HBhvAnimation>& a) { return a.get() == animation; });
    if (it == m_animations.end()) return false;
    m_animations.erase(it);
    return true;
}

void HBhvBehaviorManager::DeleteAllAnimations() {
    m_sentKeys.clear();
    m_animations.clear();
}

HBhvAnimation* HBhvBehaviorManager::FindAnimation(const std::string& targetText,
                                                  const std::string& interpolatorType, bool folders) const {
    return FindIn(m_animations, [&](const HBhvAnimation& a) {
        if (a.GetTarget().GetTargetText() != targetText) return false;
        if (a.IsFolder()) return folders;
        return interpolatorType.empty() || a.GetInterpolator(interpolatorType) != nullptr;
    });
}

HBhvAnimation* HBhvBehaviorManager::FindAnimationByName(const std::string& name) const {
    return FindIn(m_animations, [&](const HBhvAnimation& a) { return a.GetName() == name; });
}

bool HBhvBehaviorManager::MoveAnimation(HBhvAnimation* animation, HBhvAnimation* folder) {
    if (!Contains(animation) || (folder && (!folder->IsFolder() || !Contains(folder)))) return false;
    for (const HBhvAnimation* up = folder; up; up = up->GetParent())
        if (up == animation) return false;
    std::unique_ptr<HBhvAnimation> taken;
    if (HBhvAnimation* parent = animation->GetParent()) {
        taken = parent->TakeChildAnimation(animation);
    } else {
        const auto it = std::find_if(
            m_animations.begin(), m_animations.end(),
            [animation](const std::unique_ptr<HBhvAnimation>& a) { return a.get() == animation; });
        taken = std::move(*it);
        m_animations.erase(it);
    }
    m_sentKeys.clear();
    if (folder)
        folder->AddChildAnimation(std::move(taken));
    else
        AddAnimation(std::move(taken));
    return true;
}

bool HBhvBehaviorManager::Contains(const HBhvAnimation* animation) const {
    return animation && FindIn(m_animations, [animation](const HBhvAnimation& a) { return &a == animation; });
}

bool HBhvBehaviorManager::RenameAnimation(HBhvAnimation* animation, const std::string& name) {
    if (!animation) return false;
    animation->SetName(name);
    return true;
}

bool HBhvBehaviorManager::IsAllAnimationsLocked() const {
    if (m_animations.empty()) return false;
    for (const auto& animation : m_animations)
        if (!animation->IsLocked(false)) return false;
    return true;
}

std::vector<HBhvAnimation*> HBhvBehaviorManager::GetLeafAnimations() const {
    std::vector<HBhvAnimation*> leaves;
    CollectLeaves(m_animations, leaves);
    return leaves;
}

int HBhvBehaviorManager::GetAllAniFirstTick() const {
    int first = INT_MAX;
    for (const auto& animation : m_animations)
        if (animation->HasKeys()) first = std::min(first, animation->GetFirstTick());
    return first == INT_MAX ? 0 : first;
}

int HBhvBehaviorManager::GetAllAniLastTick() const {
    int last = 0;
    for (const auto& animation : m_animations)
        if (animation->HasKeys()) last = std::max(last, animation->GetLastTick());
    return last;
}

int HBhvBehaviorManager::GetLastTickUnIncludeSound() const {
    int last = 0;
    for (const HBhvAnimation* animation : GetLeafAnimations())
        if (animation->GetTarget().GetType() != "SOUND" && animation->HasKeys())
            last = std::max(last, animation->GetLastTick());
    return last;
}

float HBhvBehaviorManager::GetDefaultActiveAniFirstTick() const {
    return m_bPlayRange ? m_fRangeStart : float(GetAllAniFirstTick());
}

float HBhvBehaviorManager::GetDefaultActiveAniLastTick() const {
    return m_bPlayRange ? m_fRangeEnd : float(GetAllAniLastTick());
}

bool HBhvBehaviorManager::IsAtStartTick() const {
    return m_fCurrentTick <= GetDefaultActiveAniFirstTick();
}

bool HBhvBehaviorManager::IsAtFinalTick() const {
    return m_fCurrentTick >= GetDefaultActiveAniLastTick();
}

void HBhvBehaviorManager::SetCurrentTickByPercentage(float percent) {
    if (!(percent >= 0)) percent = 0;  // NaN too
    if (percent > 100) percent = 100;
    const float first = float(GetAllAniFirstTick());
    const float last = float(GetAllAniLastTick());
    m_fCurrentTick = first + (last - first) * percent / 100.0f;
}

float HBhvBehaviorManager::GetCurrentTickByPercentage() const {
    const float first = float(GetAllAniFirstTick());
    const float last = float(GetAllAniLastTick());
    if (last <= first) return 0;
    const float percent = (m_fCurrentTick - first) * 100.0f / (last - first);
    return std::min(100.0f, std::max(0.0f, percent));
}

void HBhvBehaviorManager::StartPlaying(bool reverse) {
    if (!HasAnimations()) return;
    const float start = GetDefaultActiveAniFirstTick();
    const float end = GetDefaultActiveAniLastTick();
    if (!reverse && m_fCurrentTick >= end) m_fCurrentTick = start;
    if (reverse && m_fCurrentTick <= start) m_fCurrentTick = end;
    if (m_fCurrentTick < start) m_fCurrentTick = start;
    if (m_fCurrentTick > end) m_fCurrentTick = end;
    const bool wasPlaying = m_bPlaying;
    m_bPlaying = true;
    m_bPaused = false;
    m_bReverse = reverse;
    if (!wasPlaying && m_playback) m_playback->playBegin();
    if (CTDriver* driver = CTDriver::GetDriver()) driver->AddManager(this);
}

void HBhvBehaviorManager::Continue() {
    StartPlaying(false);
}

void HBhvBehaviorManager::ContinueReverse() {
    StartPlaying(true);
}

void HBhvBehaviorManager::Stop(bool rewind) {
    if (CTDriver* driver = CTDriver::GetDriver()) driver->RemoveManager(this);
    if (m_bPlaying) {
        m_bPlaying = false;
        m_bPaused = false;
        if (m_playback) m_playback->playEnd();
    }
    if (rewind) Rewind();
}

void HBhvBehaviorManager::Rewind() {
    m_fCurrentTick =
        m_bReverse && m_bPlaying ? GetDefaultActiveAniLastTick() : GetDefaultActiveAniFirstTick();
    ScheduleAllAnimations(true);
    ExecuteAnimations(m_fCurrentTick, 0);
    if (m_playback) m_playback->updateView(this);
}

void HBhvBehaviorManager::Replay() {
    Stop(false);
    m_bReverse = false;
    Rewind();
    Continue();
}

void HBhvBehaviorManager::ScheduleAllAnimations(bool) {
    m_sentKeys.clear();
}

void HBhvBehaviorManager::Advance(double seconds) {
    if (!m_bPlaying || m_bPaused) return;
    const float start = GetDefaultActiveAniFirstTick();
    const float end = GetDefaultActiveAniLastTick();
    const double step = seconds * m_iTicksPerSecond;
    double tick = m_fCurrentTick + (m_bReverse ? -step : step);
    bool finished = false;
    const double span = double(end) - start;
    if (!m_bReverse && tick >= end) {
        if (m_bLoop && span > 0) {
            tick = start + std::fmod(tick - start, span);
            ScheduleAllAnimations(true);
        } else {
            tick = end;
            finished = true;
        }
    } else if (m_bReverse && tick <= start) {
        if (m_bLoop && span > 0) {
            tick = end - std::fmod(end - tick, span);
            ScheduleAllAnimations(true);
        } else {
            tick = start;
            finished = true;
        }
    }
    m_fCurrentTick = float(tick);
    const bool clashed = ExecuteAnimations(m_fCurrentTick, 0);
    if (m_playback) m_playback->updateView(this);
    if (finished || (clashed && m_bStopPlayAfterCollision)) Stop(false);
}

namespace {

// One track: a target with its interpolator types; the texts are the animations' own.
struct TrackKey {
    std::string_view type, path;
    std::vector<std::string_view> types;
    bool operator==(const TrackKey& o) const { return type == o.type && path == o.path && types == o.types; }
};
struct TrackKeyHash {
    std::size_t operator()(const TrackKey& k) const {
        std::size_t h = std::hash<std::string_view>()(k.path) * 31 + std::hash<std::string_view>()(k.type);
        for (std::string_view t : k.types) h = h * 31 + std::hash<std::string_view>()(t);
        return h;
    }
};

}  // namespace

bool HBhvBehaviorManager::ExecuteAnimations(float tick, int) {
    bool clashed = false;
    if (!m_playback) return false;
    // Per track (target and its interpolator types) the animations that span the tick play.
    // When none does, the one nearest in time holds its end (or start) value, so that moving
    // the tick back before an animation puts its target where the animation starts. Sounds
    // and pictures play only inside their spans.
    struct Track {
        std::vector<const HBhvAnimation*> spanning;
        const HBhvAnimation* before = nullptr;  // ended last before the tick
        const HBhvAnimation* after = nullptr;   // starts first after it
    };
    std::unordered_map<TrackKey, Track, TrackKeyHash> tracks;
    std::vector<Track*> order;
    tracks.reserve(m_animations.size() * 2);
    for (const HBhvAnimation* animation : GetLeafAnimations()) {
        if (!EnabledWithParents(*animation) || !animation->HasKeys()) continue;
        const std::string& type = animation->GetTarget().GetType();
        const bool spanOnly = type == "SOUND" || type == "IMAGE";
        if (spanOnly && !animation->IsAnimationInterval(tick)) continue;
        TrackKey key{type, animation->GetTarget().GetPath(), {}};
        for (const auto& interpolator : animation->GetInterpolators())
            key.types.push_back(interpolator->GetType());
        auto found = tracks.find(key);
        if (found == tracks.end()) {
            found = tracks.emplace(std::move(key), Track()).first;
            order.push_back(&found->second);
        }
        Track& track = found->second;
        if (animation->IsAnimationInterval(tick)) {
            track.spanning.push_back(animation);
        } else if (float(animation->GetLastTick()) < tick) {
            if (!track.before || animation->GetLastTick() > track.before->GetLastTick())
                track.before = animation;
        } else if (!track.after || animation->GetFirstTick() < track.after->GetFirstTick()) {
            track.after = animation;
        }
    }
    for (const Track* track_ : order) {
        const Track& track = *track_;
        if (!track.spanning.empty()) {
            for (const HBhvAnimation* animation : track.spanning)
                ExecuteAnimation(*animation, tick, &clashed);
        } else if (const HBhvAnimation* nearest = track.before ? track.before : track.after) {
            ExecuteAnimation(*nearest, tick, nullptr);  // a held value is no move: no clash check
        }
    }
    return clashed;
}

void HBhvBehaviorManager::ExecuteAnimation(const HBhvAnimation& animation, float tick, bool* clashed) {
    HBhvPlayback& play = *m_playback;
    const std::string& type = animation.GetTarget().GetType();
    const std::string& path = animation.GetTarget().GetPath();
    HKeyframe key;
    float m[4][4];
    if (type == "PLCID" || type == "PMI") {
        std::string instance = path, pmi;
        if (type == "PMI") SplitPmiPath(animation.GetTarget(), instance, pmi);
        if (type == "PLCID" && m_bPlayPosRot) {
            HKeyframe pivot;
            Evaluate(animation, "Pivot", tick, pivot);
            if (Evaluate(animation, "QuatRot", tick, key)) {
                Rotation(m, key);
                play.Play(1, instance.c_str(), pivot.v, m);
            }
            if (Evaluate(animation, "Pos", tick, key)) {
                RowThree(m, key.v);
                play.Play(0, instance.c_str(), pivot.v, m);
            }
        }
        if (m_bPlayShowHide && Evaluate(animation, "Visible", tick, key))
            play.PlayVisible(instance.c_str(), pmi.c_str(), key.v[0] > 0.5f, key.v[1]);
        if (m_bPlayColor && Evaluate(animation, "Color", tick, key))
            play.PlayColor(instance.c_str(), pmi.c_str(), key.v);
        if (clashed && type == "PLCID" && m_bPlayCollision && animation.GetTarget().GetCollision() &&
            play.Collision(instance.c_str()))
            *clashed = true;
    } else if (type == "CAMERA") {
        // A camera key is its orientation R (rows the camera's axes) and its target point t.
        // The playback assembles the steps into a matrix and inverts it before it applies the
        // zoom, so the steps carry the inverse of [R; t]: rows R transposed, row 3 -t R^T.
        const float none[3] = {0, 0, 0};
        HKeyframe target, turn;
        const bool hasTarget = Evaluate(animation, "Pos", tick, target);
        const bool hasTurn = Evaluate(animation, "QuatRot", tick, turn);
        float r[4][4];
        if (hasTurn)
            Rotation(r, turn);
        else
            Identity(r);
        float view[4][4];
        Identity(view);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) view[i][j] = r[j][i];
        for (int j = 0; j < 3; ++j)
            view[3][j] = -(target.v[0] * view[0][j] + target.v[1] * view[1][j] + target.v[2] * view[2][j]);
        if (hasTarget) {
            RowThree(m, view[3]);
            play.PlayCamera(path.c_str(), 0, none, m, 1);
        }
        if (hasTurn) play.PlayCamera(path.c_str(), 1, none, view, 1);
        if (Evaluate(animation, "Scale", tick, key)) {
            RowThree(m, key.v);
            play.PlayCamera(path.c_str(), 2, none, m, 1);
        }
        if (Evaluate(animation, "Visible", tick, key))
            play.PlayVisible(path.c_str(), "", key.v[0] > 0.5f, key.v[1]);
    } else if (type == "CLIP") {
        if (m_bPlayClipPlane && Evaluate(animation, "ClipPlane", tick, key)) {
            const float* point = key.v;
            const float* normal = key.v + 3;
            const bool shown = key.v[6] > 0.5f;
            const char* name = animation.GetName().c_str();
            play.PlayClipPlane(0, path.c_str(), name, normal, point, shown);
            play.PlayClipPlane(1, path.c_str(), name, normal, point, shown);
            play.PlayClipPlane(2, path.c_str(), name, normal, point, shown);
        }
    } else if (type == "SOUND" || type == "IMAGE") {
        const bool sound = type == "SOUND";
        if (!(sound ? m_bPlaySound : m_bPlayPic)) return;
        HKeyframe place, size, shown;
        if (sound ? !Evaluate(animation, "Sound", tick, key)
                  : !(Evaluate(animation, "Pos", tick, place) && Evaluate(animation, "Scale", tick, size)))
            return;
        if (!sound && !Evaluate(animation, "Visible", tick, shown)) shown.v[0] = 1;
        const int index = animation.GetTimeline().GetTLRangeByCurFrame(tick).begin;
        const auto sent = m_sentKeys.find(&animation);
        if (sent != m_sentKeys.end() && sent->second == index) return;
        m_sentKeys[&animation] = index;
        if (sound) {
            play.PlayAnimationSound(key.text.c_str(), key.v[0] > 0.5f, key.v[1]);
        } else {
            // The file name rides on the visibility key; else it is the target's last piece.
            std::string file = shown.text;
            if (file.empty()) {
                const std::size_t cut = path.find_last_of("\\/");
                file = cut == std::string::npos ? path : path.substr(cut + 1);
            }
            play.PlayAnimationImage(path.c_str(), file.c_str(), place.v, size.v, shown.v[0] > 0.5f);
        }
    }
}

void HBhvBehaviorManager::SetAnimationPlayFun(AnimationPlayFun* record) {
    if (!m_playback && record && Factory()) m_playback = Factory()();
    if (m_playback) m_playback->setAnimationPlayFun(record);
}

AnimationPlayFun* HBhvBehaviorManager::GetAnimationPlayFun() const {
    return m_playback ? m_playback->getAnimationPlayFun() : nullptr;
}

void HBhvBehaviorManager::SetPlayback(std::unique_ptr<HBhvPlayback> playback) {
    m_playback = std::move(playback);
}

void HBhvBehaviorManager::SetPlaybackFactory(PlaybackFactory factory) {
    Factory() = std::move(factory);
}

HPoint HBhvUtility::UniTanslationToMtxTanslation(const HPoint& pivot, const HQuat& rotation,
                                                 const HPoint& position) {
    const HPoint turned = rotation.Rotate(pivot);
    return HPoint(pivot.x - turned.x + position.x, pivot.y - turned.y + position.y,
                  pivot.z - turned.z + position.z);
}

void HBhvUtility::GetTailChildAnimationList(HBhvAnimation* animation, std::vector<HBhvAnimation*>& leaves,
                                            bool folders) {
    if (!animation) return;
    if (animation->GetChildren().empty()) {
        if (folders || !animation->IsFolder()) leaves.push_back(animation);
        return;
    }
    for (const auto& child : animation->GetChildren())
        GetTailChildAnimationList(child.get(), leaves, folders);
}

bool HBhvUtility::IsTargetObjectTypeFolder(const HBhvAnimation* animation) {
    return animation && animation->IsFolder() && !animation->GetTarget().GetPath().empty() &&
           animation->GetTarget().GetPath()[0] == '@';
}

bool HBhvUtility::IsTargetMainAmimation(const HBhvAnimation* animation) {
    return animation && !animation->IsFolder() && !animation->GetChildren().empty();
}

HBhvAnimation* HBhvUtility::GetTopAmimationFolder(HBhvAnimation* animation) {
    HBhvAnimation* top = nullptr;
    for (HBhvAnimation* a = animation; a; a = a->GetParent())
        if (a->IsFolder()) top = a;
    return top;
}

void HBhvUtility::GetChildAmimationFolder(HBhvAnimation* folder, std::vector<HBhvAnimation*>& folders) {
    if (!folder) return;
    for (const auto& child : folder->GetChildren())
        if (child->IsFolder()) folders.push_back(child.get());
}

namespace {
void CollectFolders(const std::vector<std::unique_ptr<HBhvAnimation>>& list,
                    std::vector<HBhvAnimation*>& out) {
    for (const auto& a : list) {
        if (a->IsFolder()) out.push_back(a.get());
        CollectFolders(a->GetChildren(), out);
    }
}
}  // namespace

void HBhvUtility::GetAllAmimationFolder(const HBhvBehaviorManager* manager,
                                        std::vector<HBhvAnimation*>& folders) {
    if (manager) CollectFolders(manager->GetAnimationList(), folders);
}

bool HBhvUtility::IsSafeResourcePath(const std::string& name) {
    if (name.empty()) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos) end = name.size();
        const std::string piece = name.substr(start, end - start);
        if (piece.empty() || piece == "." || piece == "..") return false;
        for (unsigned char c : piece)
            if (c < 0x20 || c == ':') return false;
        start = end + 1;
    }
    return true;
}

std::filesystem::path HBhvUtility::GetResourceFolder(const std::filesystem::path& modelFile) {
    if (modelFile.empty()) return {};
    std::filesystem::path folder = modelFile.parent_path();
    return folder / (modelFile.stem().native() + "_aeres");
}

namespace {

// True when both files hold the same bytes (or are the same file).
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    if (std::filesystem::file_size(a, ec) != std::filesystem::file_size(b, ec) || ec) return false;
    std::string special;
    if (!Mox_FileCheck::IsRegularFile(a.native(), special) ||
        !Mox_FileCheck::IsRegularFile(b.native(), special))
        return false;
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    if (!x || !y) return false;
    char bx[8192], by[8192];
    while (x && y) {
        x.read(bx, sizeof bx);
        y.read(by, sizeof by);
        if (x.gcount() != y.gcount() || std::memcmp(bx, by, std::size_t(x.gcount())) != 0) return false;
    }
    return x.eof() && y.eof();
}

}  // namespace

std::string HBhvUtility::ResourceNameFor(const std::filesystem::path& source,
                                         const std::filesystem::path& folder) {
    const std::filesystem::path name = source.filename();
    if (name.empty()) return {};
    for (int n = 1; n < 1000; ++n) {
        const std::string candidate =
            n == 1 ? name.string()
                   : name.stem().string() + "(" + std::to_string(n) + ")" + name.extension().string();
        std::error_code ec;
        const std::filesystem::path target = folder / candidate;
        if (!std::filesystem::exists(target, ec) || SameFile(source, target)) return candidate;
    }
    return {};
}

HBhvAnimation* HBhvUtility::CreateAmimationFolder(HBhvBehaviorManager* manager, HBhvAnimation* parent,
                                                  const std::string& name) {
    auto folder = std::make_unique<HBhvAnimation>(name, HBhvTargetObject("FOLDER", name));
    if (parent) return parent->AddChildAnimation(std::move(folder));
    return manager ? manager->AddAnimation(std::move(folder)) : nullptr;
}

}  // namespace NS_AnimEngine
