#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Mox_Platform.h"
#include "Mox_Types.h"

class Mox_UserData;

// The user data of a prototype, a PMI or a mesh: groups by name, in the UTF-16 order the
// files keep names in, each group by ID. The table owns what it holds.
//
// Contract:
// - Add refuses a null entry and one that states a size without holding its bytes (it could
//   not be written); the caller keeps what is refused. An entry of a name and ID already
//   held replaces the old one, which is deleted (unless it is the same object).
// - Del deletes the entry of that name and ID; its group stays, empty.
// - Count is the number of entries held.
class MODELCORE_API Mox_UserDataTable {
public:
    using Group = std::map<std::uint32_t, Mox_UserData*>;
    using Groups = std::map<std::wstring, Group, MoxUtf16Less>;

    Mox_UserDataTable() = default;
    ~Mox_UserDataTable();
    Mox_UserDataTable(const Mox_UserDataTable&) = delete;
    Mox_UserDataTable& operator=(const Mox_UserDataTable&) = delete;

    MOX_STATUS Add(Mox_UserData* userData);
    MOX_STATUS Del(const std::wstring& name, std::uint32_t id);
    // Null when no entry of that name was ever added.
    Group* Find(const std::wstring& name);
    const Group* Find(const std::wstring& name) const;
    const Groups& All() const { return m_groups; }
    std::size_t Count() const { return m_count; }
    void Clear();

private:
    Groups m_groups;
    std::size_t m_count = 0;
};
