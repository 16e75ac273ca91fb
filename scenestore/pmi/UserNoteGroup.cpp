#include "pmi/UserNoteGroup.h"

#include "core/SoKAF_InfoKit.h"
#include "doc/SoKAF_NodeKit.h"

std::string UserNoteGroup::MakeGroupName() const {
    if (!m_name.empty() || m_filePath.empty()) return m_name;
    // Paths of this system use '/'; files that came from elsewhere may carry '\'.
    const std::size_t cut = m_filePath.find_last_of("\\/");
    return cut == std::string::npos ? m_filePath : m_filePath.substr(cut + 1);
}

std::string UserNoteGroup::GroupName() {
    m_name = MakeGroupName();
    return m_name;
}

void UserNoteGroup::AddPMINode(SoKAF_NodeKit* nodeKit) {
    if (!nodeKit) return;
    SoKAF_InfoKit* info = nodeKit->getKAF_Info(false);
    const auto id = static_cast<std::int32_t>(info ? info->getID() : 0u);
    m_notes.emplace(id, nodeKit);
}

SoKAF_NodeKit* UserNoteGroup::FindPMINode(std::int32_t id) const {
    const auto found = m_notes.find(id);
    return found == m_notes.end() ? nullptr : found->second;
}
