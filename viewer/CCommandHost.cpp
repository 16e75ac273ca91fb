#include "CCommandHost.h"

#include "CCmdUI.h"

CCommandHost::CCommandHost() = default;
CCommandHost::~CCommandHost() = default;

bool CCommandHost::CreateManagerWindow(UINT) {
    return true;
}

bool CCommandHost::LookupCmd(UINT) const {
    return false;
}

int CCommandHost::RunCommand(UINT) {
    return 0;
}

int CCommandHost::UpdateCommandUI(CCmdUI* cmdUI, UINT) {
    if (cmdUI) cmdUI->Enable(false);
    return 1;
}

std::intptr_t CCommandHost::OnCommandNotify(const void*) {
    return 0;
}

void CCommandHost::TerminateAllCommand() {}

bool CCommandHost::HasRunningCommand() const {
    return false;
}

int CCommandHost::IsAnimationStoppingCommand(UINT id) const {
    for (std::uint32_t entry : m_stoppingCommands)
        if (entry == id) return 1;
    return 0;
}
