#pragma once

// The window the panes tell when a part or a PMI they delete goes. While the key-frame editor
// is open the messages go on to it; without one the animations of a deleted instance leave the
// current behaviour manager here, a running playback stops and the current tick goes back to 0.

#include <functional>

#include "CMessageTarget.h"

namespace NS_AnimEngine {
class HBhvBehaviorManager;
}

class CKeyEditorLink {
public:
    // The behaviour manager whose animations are kept in step; null while there is none.
    // editor: the key-frame editor's window, or null while there is none.
    explicit CKeyEditorLink(std::function<NS_AnimEngine::HBhvBehaviorManager*()> currentAnimation,
                            std::function<HWND()> editor = {});
    CKeyEditorLink(const CKeyEditorLink&) = delete;
    CKeyEditorLink& operator=(const CKeyEditorLink&) = delete;

    HWND GetSafeHwnd() const { return m_target.GetSafeHwnd(); }
    // Drops the animations named by the instance's hex placement path; the number dropped.
    int InstanceDeleted(const char* hexPath);

private:
    HWND Editor() const;

    std::function<NS_AnimEngine::HBhvBehaviorManager*()> m_currentAnimation;
    std::function<HWND()> m_editor;
    CMessageTarget m_target;
};
