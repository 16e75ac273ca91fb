#include "CKeyEditorLink.h"

#include <string>

#include "CAnimationAPI.h"
#include "HBhvBehaviorManager.h"
#include "MessageIds.h"

CKeyEditorLink::CKeyEditorLink(std::function<NS_AnimEngine::HBhvBehaviorManager*()> currentAnimation,
                               std::function<HWND()> editor)
    : m_currentAnimation(std::move(currentAnimation)), m_editor(std::move(editor)) {
    m_target.CreateTarget(nullptr, 0);
    m_target.OnMessage(WM_KEYEDITOR_INSTANCE_DELETED, [this](WPARAM w, LPARAM l) -> LRESULT {
        if (HWND editor = Editor()) return ::SendMessage(editor, WM_KEYEDITOR_INSTANCE_DELETED, w, l);
        InstanceDeleted(reinterpret_cast<const char*>(w));
        return 0;
    });
    m_target.OnMessage(WM_KEYEDITOR_PMI_DELETED, [this](WPARAM w, LPARAM l) -> LRESULT {
        HWND editor = Editor();
        return editor ? ::SendMessage(editor, WM_KEYEDITOR_PMI_DELETED, w, l) : 0;
    });
}

HWND CKeyEditorLink::Editor() const {
    HWND editor = m_editor ? m_editor() : nullptr;
    return editor && IsWindow(editor) ? editor : nullptr;
}

int CKeyEditorLink::InstanceDeleted(const char* hexPath) {
    NS_AnimEngine::HBhvBehaviorManager* manager = m_currentAnimation ? m_currentAnimation() : nullptr;
    std::string name;
    if (!manager || !hexPath ||
        !NS_AnimEngine::CAnimationAPI::ConvertPlcPathToAEPlcPath(std::string(hexPath), name, 16))
        return 0;
    // Every animation of the part goes (one per kind of key recorded for it).
    int dropped = 0;
    while (NS_AnimEngine::HBhvAnimation* animation = manager->FindAnimationByName(name)) {
        if (!manager->DeleteAnimation(animation)) break;
        ++dropped;
    }
    if (dropped == 0) return 0;
    manager->Stop(false);
    manager->SetCurrentTick(0);
    NS_AnimEngine::CAnimationAPI::GetInstance()->UpdateKeyEditor();
    return dropped;
}
