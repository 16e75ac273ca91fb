#include "Mox_UserDataTable.h"

#include "Mox_UserData.h"

Mox_UserDataTable::~Mox_UserDataTable() {
    Clear();
}

MOX_STATUS Mox_UserDataTable::Add(Mox_UserData* userData) {
    if (!userData) return MOX_FAILURE;
    // A user data that claims bytes it does not hold cannot be stored.
    if (userData->GetSize() != 0 && !userData->GetBytes()) return MOX_FAILURE;
    Group& group = m_groups[userData->GetName()];
    auto it = group.find(userData->GetID());
    if (it != group.end()) {
        if (it->second != userData) delete it->second;
        it->second = userData;
        return MOX_SUCCESS;
    }
    group.emplace(userData->GetID(), userData);
    ++m_count;
    return MOX_SUCCESS;
}

MOX_STATUS Mox_UserDataTable::Del(const std::wstring& name, std::uint32_t id) {
    auto group = m_groups.find(name);
    if (group == m_groups.end()) return MOX_FAILURE;
    auto it = group->second.find(id);
    if (it == group->second.end()) return MOX_FAILURE;
    delete it->second;
    group->second.erase(it);
    if (m_count > 0) --m_count;
    return MOX_SUCCESS;
}

Mox_UserDataTable::Group* Mox_UserDataTable::Find(const std::wstring& name) {
    auto group = m_groups.find(name);
    return group == m_groups.end() ? nullptr : &group->second;
}

const Mox_UserDataTable::Group* Mox_UserDataTable::Find(const std::wstring& name) const {
    auto group = m_groups.find(name);
    return group == m_groups.end() ? nullptr : &group->second;
}

void Mox_UserDataTable::Clear() {
    for (auto& group : m_groups)
        for (auto& entry : group.second) delete entry.second;
    m_groups.clear();
    m_count = 0;
}
