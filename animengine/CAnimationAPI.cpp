#include "CAnimationAPI.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "CAnimEngineManager.h"
#include "HBhvBehaviorManager.h"
#include "Mox_PlacementPath.h"
#include "Mox_Platform.h"

namespace NS_AnimEngine {

namespace {

const char kPlcPrefix[] = "PLCID:";

bool CopyOut(const std::string& text, char* buffer, std::size_t size) {
    if (!buffer || size == 0) return false;
    if (text.size() + 1 > size) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

HKeyframe Values(std::initializer_list<float> values) {
    HKeyframe key;
    int i = 0;
    for (float v : values) key.v[i++] = v;
    return key;
}

bool Finite(const HPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

CAnimationAPI* CAnimationAPI::GetInstance(EditorCallback updateKeyEditor, void* data) {
    static CAnimationAPI instance;
    if (updateKeyEditor) instance.SetUpdateKeyEditorCB(updateKeyEditor, data);
    return &instance;
}

void CAnimationAPI::SetAEManager(CAnimEngineManager* manager) {
    m_pAEManager = manager;
    m_pCurRecFolder = nullptr;
}

HBhvBehaviorManager* CAnimationAPI::GetCurBehaviorManager() const {
    return m_pAEManager ? m_pAEManager->GetCurrentAE() : nullptr;
}

void CAnimationAPI::SetUpdateKeyEditorCB(EditorCallback callback, void* data) {
    m_pUpdateKeyEditorCB = callback;
    m_pUpdateKeyEditorData = data;
}

void CAnimationAPI::SetUpdateKeyEditorPlayCB(EditorCallback callback, void* data) {
    m_pUpdateKeyEditorPlayCB = callback;
    m_pUpdateKeyEditorPlayData = data;
}

void CAnimationAPI::SetAnimationChangedCB(EditorCallback callback, void* data) {
    m_pAnimationChangedCB = callback;
    m_pAnimationChangedData = data;
}

void CAnimationAPI::SetAutoSaveFailedCB(EditorCallback callback, void* data) {
    m_pAutoSaveFailedCB = callback;
    m_pAutoSaveFailedData = data;
}

void CAnimationAPI::AnimationChanged() {
    if (m_pAnimationChangedCB) m_pAnimationChangedCB(m_pAnimationChangedData);
}

void CAnimationAPI::UpdateKeyEditor() {
    if (m_pUpdateKeyEditorCB) m_pUpdateKeyEditorCB(m_pUpdateKeyEditorData);
}

void CAnimationAPI::UpdateKeyEditorPlay() {
    if (m_pUpdateKeyEditorPlayCB) m_pUpdateKeyEditorPlayCB(m_pUpdateKeyEditorPlayData);
}

// ---- placement paths ----

bool CAnimationAPI::ConvertPlcPathToAEPlcPath(const std::string& path, std::string& out, int radix) {
    out.clear();
    const std::wstring wide = Mox_Platform::StringToWString(path);
    Mox_PlacementPath parsed;
    bool ok;
    if (radix == 16) {
        ok = Mox_PlacementPath::FromSceneHexText(wide, parsed);
    } else if (radix == 10) {
        ok = Mox_PlacementPath::FromDecimalText(wide, parsed);
        if (!ok)
            ok = Mox_PlacementPath::FromDecimalText(
                std::wstring(Mox_PlacementPath::DecimalTop()) + (wide.empty() ? L"" : L"|" + wide), parsed);
    } else {
        return false;
    }
    if (!ok) return false;
    out = kPlcPrefix + Mox_Platform::WStringToString(parsed.ToEngineText());
    return true;
}

bool CAnimationAPI::ConvertPlcPathToAEPlcPath(const char* path, char* buffer, int radix,
                                              std::size_t bufferSize) {
    std::string out;
    if (!path || !ConvertPlcPathToAEPlcPath(std::string(path), out, radix)) {
        CopyOut("", buffer, bufferSize);
        return false;
    }
    return CopyOut(out, buffer, bufferSize);
}

bool CAnimationAPI::ConvertAEPlcPathToDisPlcPath(const std::string& path, std::string& out) {
    out.clear();
    std::string body = path;
    if (body.compare(0, sizeof kPlcPrefix - 1, kPlcPrefix) == 0) body = body.substr(sizeof kPlcPrefix - 1);
    Mox_PlacementPath parsed;
    if (!Mox_PlacementPath::FromEngineText(Mox_Platform::StringToWString(body), parsed)) return false;
    out = Mox_Platform::WStringToString(parsed.ToSceneHexText());
    return true;
}

bool CAnimationAPI::ConvertAEPlcPathToDisPlcPath(const char* path, char* buffer, std::size_t bufferSize) {
    std::string out;
    if (!path || !ConvertAEPlcPathToDisPlcPath(std::string(path), out)) {
        CopyOut("", buffer, bufferSize);
        return false;
    }
    return CopyOut(out, buffer, bufferSize);
}

// ---- animation file ----

bool CAnimationAPI::AEFilePathNameIsEmpty() const {
    return !m_pAEManager || m_pAEManager->GetAEFilePath().empty();
}

int CAnimationAPI::SaveAEFile() {
    if (AEFilePathNameIsEmpty()) return -1;
    errno = 0;
    if (m_pAEManager->WriteToFile(m_pAEManager->GetAEFilePath()) == 0) return 0;
    m_iLastSaveError = errno;
    return -3;
}

int CAnimationAPI::SaveAsAEFile(const std::wstring& path) {
    if (!m_pAEManager || path.empty()) return -1;
    if (m_pAEManager->WriteToFile(path) != 0) return -3;
    m_pAEManager->SetAEFilePath(path);
    return 0;
}

int CAnimationAPI::AutoSaveAEFile() {
    AnimationChanged();
    if (!m_bAutoSave || AEFilePathNameIsEmpty()) return 1;
    const int result = SaveAEFile();
    if (result != 0 && m_pAutoSaveFailedCB) m_pAutoSaveFailedCB(m_pAutoSaveFailedData);
    return result;
}

// ---- recording ----

HBhvBehaviorManager* CAnimationAPI::Target(HBhvBehaviorManager* manager) const {
    return manager ? manager : GetCurBehaviorManager();
}

int CAnimationAPI::RecordTick(HBhvBehaviorManager& manager, bool newKey) const {
    if (newKey && manager.HasAnimations())
        return manager.GetAllAniLastTick() + std::max(1, m_iAutoKeyFrameLength);
    const float current = manager.m_fCurrentTick;
    return current > 0 ? static_cast<int>(std::lround(current)) : 0;
}

HBhvAnimation* CAnimationAPI::AnimationFor(HBhvBehaviorManager& manager, const std::string& target,
                                           const std::string& name, const std::string& type) {
    if (HBhvAnimation* found = manager.FindAnimation(target, type)) return found;
    HBhvTargetObject object;
    if (!HBhvTargetObject::FromText(target, object)) return nullptr;
    auto animation = std::make_unique<HBhvAnimation>(name.empty() ? target : name, object);
    // The recording folder is used only while it is a folder of this manager (a reload
    // may have deleted it).
    if (m_pCurRecFolder && manager.Contains(m_pCurRecFolder) && m_pCurRecFolder->IsFolder())
        return m_pCurRecFolder->AddChildAnimation(std::move(animation));
    return manager.AddAnimation(std::move(animation));
}

bool CAnimationAPI::Record(HBhvBehaviorManager& manager, HBhvAnimation* animation, int tick,
                           const std::string& type, const HKeyframe& key) {
    if (!animation || animation->IsLocked(true)) return false;
    return animation->AddHKeyFrame(tick, type, key);
}

void CAnimationAPI::Finish(HBhvBehaviorManager& manager, int tick) {
    manager.m_fCurrentTick = float(tick);
    AnimationChanged();
    UpdateKeyEditor();
}

bool CAnimationAPI::RecClipPlane(const std::string& key, const std::string& name, const HPoint& point,
                                 const HPoint& normal, bool visible, int flag) {
    return RecClipPlane(std::vector<std::string>{key}, std::vector<std::string>{name},
                        std::vector<HPoint>{point}, std::vector<HPoint>{normal}, std::vector<bool>{visible},
                        flag);
}

bool CAnimationAPI::RecClipPlane(const std::vector<std::string>& keys, const std::vector<std::string>& names,
                                 const std::vector<HPoint>& points, const std::vector<HPoint>& normals,
                                 const std::vector<bool>& visibles, int flag) {
    HBhvBehaviorManager* manager = Target(nullptr);
    const std::size_t n = keys.size();
    if (!manager || n == 0 || names.size() != n || points.size() != n || normals.size() != n ||
        visibles.size() != n)
        return false;
    const int tick = RecordTick(*manager, m_bKeyFlag);
    bool all = true;
    for (std::size_t i = 0; i < n; ++i) {
        if (keys[i].compare(0, 5, "CLIP:") != 0 || !Finite(points[i]) || !Finite(normals[i])) {
            all = false;
            continue;
        }
        const HKeyframe key = Values({points[i].x, points[i].y, points[i].z, normals[i].x, normals[i].y,
                                      normals[i].z, visibles[i] ? 1.0f : 0.0f});
        all = Record(*manager, AnimationFor(*manager, keys[i], names[i], "ClipPlane"), tick, "ClipPlane",
                     key) &&
              all;
    }
    Finish(*manager, tick);
    return all;
}

bool CAnimationAPI::CaptureClipPlane(const std::vector<std::string>& keys,
                                     const std::vector<std::string>& names, const std::vector<HPoint>& points,
                                     const std::vector<HPoint>& normals) {
    return RecClipPlane(keys, names, points, normals, std::vector<bool>(keys.size(), true), 1);
}

bool CAnimationAPI::RecCamera(const float matrix[16], float sx, const float* syz, bool newKey,
                              const std::string& name) {
    return RecordCamera(matrix, sx, syz, newKey, "CAMERA:" + name, name.empty() ? "Camera" : name);
}

bool CAnimationAPI::RecordCamera(const float matrix[16], float sx, const float* syz, bool newKey,
                                 const std::string& target, const std::string& name) {
    HBhvBehaviorManager* manager = Target(nullptr);
    if (!manager || !matrix) return false;
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(matrix[i])) return false;
    const int tick = RecordTick(*manager, newKey);
    const HQuat rotation = HQuat::FromMatrix(matrix);
    const HKeyframe position = Values({matrix[12], matrix[13], matrix[14]});
    const HKeyframe turn = Values({rotation.x, rotation.y, rotation.z, rotation.w});
    const HKeyframe zoom = Values({sx, syz ? syz[0] : 0.0f, syz ? syz[1] : 0.0f});
    HBhvAnimation* animation = AnimationFor(*manager, target, name, "Pos");
    const bool ok = Record(*manager, animation, tick, "Pos", position) &&
                    Record(*manager, animation, tick, "QuatRot", turn) &&
                    Record(*manager, animation, tick, "Scale", zoom);
    Finish(*manager, tick);
    return ok;
}

bool CAnimationAPI::RecZoom(const float matrix[16], const float scale[3], const char*, const char* name,
                            bool newKey, bool) {
    if (!name || !scale) return false;
    // The interactive box is named by the view and plays back as magnifier 1.
    if (std::strcmp(name, kZoomBoxName) == 0)
        return RecordCamera(matrix, scale[0], scale + 1, newKey, "CAMERA:ZOOM1", name);
    if (std::strncmp(name, "ZOOM", 4) != 0) return false;
    return RecCamera(matrix, scale[0], scale + 1, newKey, name);
}

bool CAnimationAPI::RecVisible(const std::string& target, const std::string& name, bool visible,
                               HBhvAnimation* animation) {
    HBhvBehaviorManager* manager = Target(nullptr);
    if (!manager) return false;
    if (!animation) animation = AnimationFor(*manager, target, name, "Visible");
    const int tick = RecordTick(*manager, m_bKeyFlag);
    HKeyframe key = Values({visible ? 1.0f : 0.0f, 0.0f});
    key.constant = true;
    const bool ok = Record(*manager, animation, tick, "Visible", key);
    Finish(*manager, tick);
    return ok;
}

bool CAnimationAPI::RecVisibleFade(const std::vector<std::string>& targets,
                                   const std::vector<std::string>& names, int direction, bool newKey,
                                   HBhvBehaviorManager* manager) {
    manager = Target(manager);
    if (!manager || targets.empty() || names.size() != targets.size()) return false;
    const int start = RecordTick(*manager, newKey || m_bKeyFlag);
    const int end = start + std::max(1, m_iAutoKeyFrameLength);
    const bool in = direction == 1;
    bool ok = true;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        HBhvAnimation* animation = AnimationFor(*manager, targets[i], names[i], "Visible");
        // Transparency 1 is clear; a fade out ends hidden.
        ok = Record(*manager, animation, start, "Visible", Values({1.0f, in ? 1.0f : 0.0f})) && ok;
        ok = Record(*manager, animation, end, "Visible", Values({in ? 1.0f : 0.0f, in ? 0.0f : 1.0f})) && ok;
    }
    Finish(*manager, end);
    return ok;
}

bool CAnimationAPI::RecColor(const std::vector<std::string>& targets, const std::vector<std::string>& names,
                             const std::vector<HPoint>& starts, const HPoint& end) {
    HBhvBehaviorManager* manager = Target(nullptr);
    if (!manager || targets.empty() || names.size() != targets.size() || starts.size() != targets.size())
        return false;
    for (const HPoint& start : starts)
        if (start == end) return false;
    const int first = RecordTick(*manager, m_bKeyFlag);
    const int last = first + std::max(1, m_iAutoKeyFrameLength);
    bool ok = true;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        HBhvAnimation* animation = AnimationFor(*manager, targets[i], names[i], "Color");
        ok = Record(*manager, animation, first, "Color", Values({starts[i].x, starts[i].y, starts[i].z})) &&
             ok;
        ok = Record(*manager, animation, last, "Color", Values({end.x, end.y, end.z})) && ok;
    }
    Finish(*manager, last);
    return ok;
}

bool CAnimationAPI::RecordPlacement(HBhvBehaviorManager& manager, const std::string& target,
                                    const std::string& name, int tick, const HPoint& position,
                                    const HQuat& rotation, const HPoint& pivot) {
    if (!Finite(position) || !Finite(pivot)) return false;
    HBhvAnimation* animation = AnimationFor(manager, target, name, "Pos");
    const HQuat q = rotation.Normalized();
    bool ok = Record(manager, animation, tick, "Pivot", Values({pivot.x, pivot.y, pivot.z}));
    ok = Record(manager, animation, tick, "Pos", Values({position.x, position.y, position.z})) && ok;
    return Record(manager, animation, tick, "QuatRot", Values({q.x, q.y, q.z, q.w})) && ok;
}

bool CAnimationAPI::RecInsPosRot(const std::vector<std::string>& targets,
                                 const std::vector<std::string>& names, const std::vector<HPoint>& positions,
                                 const std::vector<HQuat>& rotations, const std::vector<HPoint>& pivots,
                                 bool newKey, bool, HBhvBehaviorManager* manager) {
    manager = Target(manager);
    const std::size_t n = targets.size();
    if (!manager || n == 0 || names.size() != n || positions.size() != n || rotations.size() != n ||
        pivots.size() != n)
        return false;
    const int tick = RecordTick(*manager, newKey || m_bKeyFlag);
    bool ok = true;
    for (std::size_t i = 0; i < n; ++i)
        ok = RecordPlacement(*manager, targets[i], names[i], tick, positions[i], rotations[i], pivots[i]) &&
             ok;
    Finish(*manager, tick);
    return ok;
}

bool CAnimationAPI::RecInsPosRot(const std::vector<std::string>& targets,
                                 const std::vector<std::string>& names,
                                 const std::vector<HPoint>& startPositions,
                                 const std::vector<HPoint>& endPositions,
                                 const std::vector<HQuat>& startRotations,
                                 const std::vector<HQuat>& endRotations, const std::vector<HPoint>& pivots,
                                 bool newKey, bool, HBhvBehaviorManager* manager) {
    manager = Target(manager);
    const std::size_t n = targets.size();
    if (!manager || n == 0 || names.size() != n || startPositions.size() != n || endPositions.size() != n ||
        startRotations.size() != n || endRotations.size() != n || pivots.size() != n)
        return false;
    const int start = RecordTick(*manager, newKey || m_bKeyFlag);
    const int end = start + std::max(1, m_iAutoKeyFrameLength);
    bool ok = true;
    for (std::size_t i = 0; i < n; ++i) {
        ok = RecordPlacement(*manager, targets[i], names[i], start, startPositions[i], startRotations[i],
                             pivots[i]) &&
             ok;
        ok = RecordPlacement(*manager, targets[i], names[i], end, endPositions[i], endRotations[i],
                             pivots[i]) &&
             ok;
    }
    Finish(*manager, end);
    return ok;
}

bool CAnimationAPI::RecInsPosRotFollowPath(
    const std::vector<std::string>& targets, const std::vector<std::string>& names,
    const std::vector<HPoint>& startPositions, const std::vector<HQuat>& startRotations,
    const std::vector<HPoint>& pivots, const std::vector<HPoint>& track, const std::vector<int>& segmentEnds,
    const std::vector<HQuat>& parentRotations, HBhvBehaviorManager* manager) {
    manager = Target(manager);
    const std::size_t n = targets.size();
    if (!manager || n == 0 || names.size() != n || startPositions.size() != n || startRotations.size() != n ||
        pivots.size() != n || parentRotations.size() != n || track.size() < 2)
        return false;
    for (std::size_t i = 0; i < segmentEnds.size(); ++i)
        if (segmentEnds[i] < 0 || segmentEnds[i] >= int(track.size()) ||
            (i > 0 && segmentEnds[i] <= segmentEnds[i - 1]))
            return false;
    for (const HPoint& p : track)
        if (!Finite(p)) return false;
    const int first = RecordTick(*manager, true);
    const int spacing = std::max(1, m_iAutoKeyFrameLength);
    bool ok = true;
    int tick = first;
    for (std::size_t k = 0; k < track.size(); ++k, tick += spacing) {
        const HPoint offset(track[k].x - track[0].x, track[k].y - track[0].y, track[k].z - track[0].z);
        for (std::size_t i = 0; i < n; ++i) {
            // World offsets become offsets in the parent's frame: turned back by its rotation.
            const HQuat& parent = parentRotations[i];
            const HPoint local = HQuat(-parent.x, -parent.y, -parent.z, parent.w).Normalized().Rotate(offset);
            const HPoint position(startPositions[i].x + local.x, startPositions[i].y + local.y,
                                  startPositions[i].z + local.z);
            ok = RecordPlacement(*manager, targets[i], names[i], tick, position, startRotations[i],
                                 pivots[i]) &&
                 ok;
        }
    }
    Finish(*manager, tick - spacing);
    return ok;
}

bool CAnimationAPI::RecColorWink(const std::vector<std::string>& targets,
                                 const std::vector<std::string>& names, const std::vector<HPoint>& starts,
                                 HPoint flash, int count, int duration) {
    HBhvBehaviorManager* manager = Target(nullptr);
    if (!manager || targets.empty() || names.size() != targets.size() || starts.size() != targets.size() ||
        count < 1 || count > RecColorWinkMaxTimes(duration))
        return false;
    const int first = RecordTick(*manager, m_bKeyFlag);
    const int steps = 2 * count;
    bool ok = true;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        HBhvAnimation* animation = AnimationFor(*manager, targets[i], names[i], "Color");
        for (int k = 0; k <= steps; ++k) {
            const HPoint& colour = (k % 2 == 0 && k < steps) ? flash : starts[i];
            HKeyframe key = Values({colour.x, colour.y, colour.z});
            key.constant = true;
            ok = Record(*manager, animation, first + k * duration / steps, "Color", key) && ok;
        }
    }
    Finish(*manager, first + duration);
    return ok;
}

bool CAnimationAPI::RecSound(const std::string& target, const std::string& file, const std::string&) {
    HBhvBehaviorManager* manager = Target(nullptr);
    if (!manager || !HBhvUtility::IsSafeResourcePath(file)) return false;
    const std::string text = target.compare(0, 6, "SOUND:") == 0 ? target : "SOUND:" + file;
    if (!HBhvUtility::IsSafeResourcePath(text.substr(6))) return false;
    const int tick = RecordTick(*manager, m_bKeyFlag);
    HKeyframe key = Values({1.0f, 1.0f});
    key.text = file;
    const bool ok = Record(*manager, AnimationFor(*manager, text, file, "Sound"), tick, "Sound", key);
    Finish(*manager, tick);
    return ok;
}

bool CAnimationAPI::RecImageVisible(const std::string& target, const std::string& name,
                                    const float position[2], const float size[3], bool visible,
                                    HBhvAnimation* animation) {
    HBhvBehaviorManager* manager = Target(nullptr);
    if (!manager || !position || !size || target.compare(0, 6, "IMAGE:") != 0 ||
        !HBhvUtility::IsSafeResourcePath(target.substr(6)))
        return false;
    // The file name given, else the target's last piece.
    std::string file = name;
    if (file.empty() || !HBhvUtility::IsSafeResourcePath(file)) {
        const std::size_t cut = target.find_last_of("\\/");
        file = target.substr(cut == std::string::npos || cut < 6 ? 6 : cut + 1);
    }
    if (!animation) animation = AnimationFor(*manager, target, name, "Pos");
    const int tick = RecordTick(*manager, m_bKeyFlag);
    HKeyframe shown = Values({visible ? 1.0f : 0.0f, 0.0f});
    shown.constant = true;
    shown.text = file;
    bool ok = Record(*manager, animation, tick, "Pos", Values({position[0], position[1], 0.0f}));
    ok = Record(*manager, animation, tick, "Scale", Values({size[0], size[1], size[2]})) && ok;
    ok = Record(*manager, animation, tick, "Visible", shown) && ok;
    Finish(*manager, tick);
    return ok;
}

bool CAnimationAPI::RecImageVisible(const std::vector<std::string>& names,
                                    const std::vector<std::string>& files,
                                    const std::vector<HPoint>& positions, const std::vector<HPoint>& scales) {
    const std::size_t n = names.size();
    if (n == 0 || files.size() != n || positions.size() != n || scales.size() != n) return false;
    bool ok = true;
    for (std::size_t i = 0; i < n; ++i) {
        const float position[2] = {positions[i].x, positions[i].y};
        const float size[3] = {scales[i].x, scales[i].y, scales[i].z};
        const std::string target = names[i].compare(0, 6, "IMAGE:") == 0 ? names[i] : "IMAGE:" + files[i];
        ok = RecImageVisible(target, files[i], position, size, false, nullptr) && ok;
    }
    return ok;
}

bool CAnimationAPI::RecImagePosScale(const std::string& name, const HPoint& position, const HPoint& scale) {
    const float pos[2] = {position.x, position.y};
    const float size[3] = {scale.x, scale.y, scale.z};
    return RecImageVisible(name, "", pos, size, true, nullptr);
}

}  // namespace NS_AnimEngine
