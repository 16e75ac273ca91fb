// The per-path overrides of SoKAF_State: user matrices, element visibility and delayed clip
// planes, keyed by the path from the first component kit.
#include <Inventor/SoFullPath.h>
#include <Inventor/lists/SoPathList.h>

#include <cmath>
#include <map>

#include "Mox_InsAttribute.h"
#include "Mox_PlacementPath.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_State.h"
#include "core/SoKAF_StateP.h"
#include "core/SoKAF_Value.h"
#include "doc/ComponentKitLookup.h"
#include "doc/SoKAF_DocElementKit.h"

namespace {

// The path from its first component kit to its tail, unreferenced; null without a component kit.
SoPath* cutAtComponentKit(SoPath* path) {
    const int length = kafFullLength(path);
    for (int i = 0; i < length; ++i)
        if (kafIsComponentKit(path->getNode(i))) return path->copy(i);
    return nullptr;
}

template <class Entries>
typename Entries::iterator findEqualPath(Entries& entries, const SoPath* path) {
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (ScnStoreTools::IsPathEqual(kafAsFull(path), kafAsFull(it->path))) return it;
    return entries.end();
}

bool nearIdentity(const SbMatrix& matrix) {
    const SbMatrix& identity = SbMatrix::identity();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(matrix[r][c] - identity[r][c]) > 0.0001f) return false;
    return true;
}

void notifyTail(SoPath* path) {
    if (SoNode* tail = kafFullTail(path)) tail->startNotify();
}

// The instance attributes that hold the scene's display states: keys in the bare hexadecimal
// form. Keys in the model's own "PATH|0|..." form are not the scene's.
bool isSceneKey(const std::wstring& key, Mox_PlacementPath& path) {
    return key.compare(0, 4, L"PATH") != 0 && Mox_PlacementPath::FromSceneHexText(key, path) && !path.IsTop();
}

}  // namespace

void SoKAF_State::setUserMatrix(SoFullPath* path, const SbMatrix& matrix, bool notify) {
    SoPath* key = cutAtComponentKit(path);
    if (!key) return;
    key->ref();
    const bool identity = nearIdentity(matrix);
    auto& entries = m_p->userMatrices;
    auto it = findEqualPath(entries, key);
    if (it != entries.end()) {
        if (identity) {
            it->path->unref();
            entries.erase(it);
        } else {
            it->matrix = matrix;
        }
    } else if (!identity) {
        key->ref();
        entries.push_back({key, matrix});
    }
    if (notify) notifyTail(path);
    key->unref();
}

bool SoKAF_State::getUserMatrix(SoFullPath* path, SbMatrix& matrix) const {
    auto it = findEqualPath(m_p->userMatrices, path);
    if (it == m_p->userMatrices.end()) return false;
    matrix = it->matrix;
    return true;
}

void SoKAF_State::removeUserMat(SoFullPath* path, bool notify) {
    auto& entries = m_p->userMatrices;
    for (auto it = entries.begin(); path && it != entries.end(); ++it)
        if (path->containsPath(it->path)) {
            it->path->unref();
            entries.erase(it);
            break;
        }
    if (notify) notifyTail(path);
}

void SoKAF_State::clearUserMat() {
    for (UserMatrixEntry& entry : m_p->userMatrices) entry.path->unref();
    m_p->userMatrices.clear();
}

void SoKAF_State::setDocEleVisible(SoFullPath* path, int visibility, bool notify) {
    SoPath* key = cutAtComponentKit(path);
    if (!key) return;
    key->ref();
    auto& entries = m_p->visibility;
    auto it = findEqualPath(entries, key);
    if (it != entries.end()) {
        it->path->unref();
        entries.erase(it);
    }
    if (visibility != -1) {
        key->ref();
        entries.push_back({key, visibility == 1});
    }
    // A hidden element kit shows again once its override is gone or says visible.
    SoNode* tail = kafFullTail(key);
    if (visibility != 0 && tail && tail->isOfType(SoKAF_DocElementKit::getClassTypeId())) {
        auto* element = static_cast<SoKAF_DocElementKit*>(tail);
        if (!element->getVisibleFlg()) element->setVisible(true, false);
    }
    if (notify) {
        notifyTail(key);
        SoKAF_Value value(*path, "setDocEleVisible");
        invokeNotifyCB(&value);
    }
    key->unref();
}

int SoKAF_State::getDocEleVisible(SoFullPath* path) const {
    auto it = findEqualPath(m_p->visibility, path);
    if (it == m_p->visibility.end()) return -1;
    return it->visible ? 1 : 0;
}

void SoKAF_State::getUserPath(UserDataTypeEnum kind, SoPathList& paths) const {
    switch (kind) {
        case UD_ELEMENT_VISIBLE:
            for (const VisibilityEntry& entry : m_p->visibility) paths.append(entry.path);
            break;
        case UD_USER_MATRIX:
            for (const UserMatrixEntry& entry : m_p->userMatrices) paths.append(entry.path);
            break;
        case UD_DELAYED_CLIP_PLANE:
            for (const DelayedClipEntry& entry : m_p->delayedClips) paths.append(entry.path);
            break;
    }
}

void SoKAF_State::addDelayedClipPlane(SoPath* path, const SbPlane& plane) {
    if (!path) return;
    for (DelayedClipEntry& entry : m_p->delayedClips)
        if (*entry.path == *path) {
            for (const SbPlane& known : entry.planes)
                if (known == plane) return;
            entry.planes.push_back(plane);
            return;
        }
    path->ref();
    m_p->delayedClips.push_back({path, {plane}});
}

int SoKAF_State::getDelayedClipPlane(const SoPath* path, std::vector<SbPlane>& planes) const {
    if (!path) return -1;
    for (const DelayedClipEntry& entry : m_p->delayedClips)
        if (*entry.path == *path) {
            planes = entry.planes;
            return 0;
        }
    return -1;
}

void SoKAF_State::clearDelayedClipPlane() {
    for (DelayedClipEntry& entry : m_p->delayedClips) entry.path->unref();
    m_p->delayedClips.clear();
}

int SoKAF_State::writeState(Mox_ProtoType* proto) {
    if (!proto) return 0;
    // The display state of every instance the scene overrides, by placement path.
    std::map<std::vector<std::uint32_t>, MoxDisplayStateEnum> states;
    for (const VisibilityEntry& entry : m_p->visibility) {
        std::string text;
        if (ScnStoreTools::SoPathToStrPath(entry.path, text) != 0 || text.empty()) continue;
        states[Mox_PlacementPath::ParseHexLevels(Mox_Platform::StringToWString(text))] =
            entry.visible ? MoxDisplayShow : MoxDisplayHide;
    }
    // Existing attributes take the scene's state; those it no longer holds are shown again, and
    // attributes left with nothing else go.
    for (const std::wstring& key : proto->GetAllInsAttrPlcPath()) {
        Mox_PlacementPath path;
        Mox_InsAttribute* attribute = proto->GetInsAttrByPlcPath(key);
        if (!attribute || !isSceneKey(key, path)) continue;
        auto state = states.find(path.Levels());
        if (state != states.end()) {
            attribute->SetDisplayState(state->second);
            states.erase(state);
        } else if (!attribute->HasColor() && !attribute->HasMaterial() && !attribute->HasPlacement()) {
            proto->DeleteInsAttrByPlcPath(key);
        } else {
            attribute->SetDisplayState(MoxDisplayShow);
        }
    }
    for (const auto& entry : states)
        proto->AddInsDisplayState(Mox_Platform::StringToWString(Mox_PlacementPath(entry.first).ToHexText()),
                                  entry.second);
    return 0;
}

int SoKAF_State::readState(SoNode* root, Mox_ProtoType* proto) {
    if (!root || !proto) return 0;
    for (const std::wstring& key : proto->GetAllInsAttrPlcPath()) {
        Mox_PlacementPath placement;
        MoxDisplayStateEnum state = MoxDisplayShow;
        if (!isSceneKey(key, placement) || proto->GetInsDisplayStateByPlcPath(key, state) != MOX_SUCCESS ||
            state != MoxDisplayHide)
            continue;
        SoPath* path = new SoPath;
        path->ref();
        if (ScnStoreTools::StrPathToSoPath(root, placement.ToHexText(), *path) == 0)
            setDocEleVisible(kafAsFull(path), 0, false);
        path->unref();
    }
    return 0;
}
