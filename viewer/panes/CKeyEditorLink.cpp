#include "CKeyEditorLink.h"

#include <string>

#include "CAnimationAPI.h"
#include "HBhvBehaviorManager.h"
#include "MessageIds.h"

CKeyEditorLink::CKeyEditorLink(std::function<NS_AnimEngine::HBhvBehaviorManager*()> currentAnimation)
    : m_currentAnimation(std::move(currentAnimation)) {
    m_target.CreateTarget(nullptr, 0);
    m_target.OnMessage(WM_KEYEDITOR_INSTANCE_DELETED, [this](WPARAM w, LPARAM) -> LRESULT {
        InstanceDeleted(reinterpret_cast<const char*>(w));
        return 0;
    });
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
