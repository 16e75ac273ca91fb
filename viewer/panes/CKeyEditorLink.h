#pragma once

// The window the panes tell when a part they delete goes, standing in for the key-frame
// editor's: the animations of the deleted instance leave the current behaviour manager, a
// running playback stops and the current tick goes back to 0. It lists nothing itself.

#include <functional>

#include "CMessageTarget.h"

namespace NS_AnimEngine {
class HBhvBehaviorManager;
}

class CKeyEditorLink {
public:
    // The behaviour manager whose animations are kept in step; null while there is none.
    explicit CKeyEditorLink(std::function<NS_AnimEngine::HBhvBehaviorManager*()> currentAnimation);
    CKeyEditorLink(const CKeyEditorLink&) = delete;
    CKeyEditorLink& operator=(const CKeyEditorLink&) = delete;

    HWND GetSafeHwnd() const { return m_target.GetSafeHwnd(); }
    // Drops the animations named by the instance's hex placement path; the number dropped.
    int InstanceDeleted(const char* hexPath);

private:
    std::function<NS_AnimEngine::HBhvBehaviorManager*()> m_currentAnimation;
    CMessageTarget m_target;
};
