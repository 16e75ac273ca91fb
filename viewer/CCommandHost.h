#pragma once

#include <cstdint>
#include <vector>

#include "PlatformTypes.h"

class CCmdUI;
class CMainFrame;

// The main frame's link to the command framework: runs plug-in commands, answers their
// notifications and keeps the animation-stopping command list. Until the command manager
// is part of the build no plug-in command exists: LookupCmd finds nothing, so the frame
// routes every id to its own handlers. The frame reaches commands only through these
// calls, which a host bound to the command manager overrides.
class CCommandHost {
public:
    CCommandHost();
    virtual ~CCommandHost();
    CCommandHost(const CCommandHost&) = delete;
    CCommandHost& operator=(const CCommandHost&) = delete;

    void SetFrame(CMainFrame* frame) { m_pFrame = frame; }
    CMainFrame* GetFrame() const { return m_pFrame; }

    // Creates the command manager's window under the frame (window id 311).
    virtual bool CreateManagerWindow(UINT windowId);

    // True when a plug-in registers the command id.
    virtual bool LookupCmd(UINT id) const;
    // 1 when a command was started or a running one was ended, else 0.
    virtual int RunCommand(UINT id);
    // Sets the button state of a plug-in command; always 1.
    virtual int UpdateCommandUI(CCmdUI* cmdUI, UINT id);
    // Reacts to a command notification; always 0.
    virtual std::intptr_t OnCommandNotify(const void* header);

    // Ends every running command, background commands included.
    virtual void TerminateAllCommand();
    virtual bool HasRunningCommand() const;

    // The ids whose commands stop the view's spin animation before they are routed.
    void AddAnimationStoppingCommand(UINT id) { m_stoppingCommands.push_back(id); }
    int IsAnimationStoppingCommand(UINT id) const;
    const std::vector<std::uint32_t>& AnimationStoppingCommands() const { return m_stoppingCommands; }

private:
    CMainFrame* m_pFrame = nullptr;
    std::vector<std::uint32_t> m_stoppingCommands;
};
