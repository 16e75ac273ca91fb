#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "SceneStoreExport.h"

class SoKAF_NodeKit;

// A named set of user notes tied to one note file. It files the notes' node kits by their IDs
// and owns none of them.
class SCENESTORE_API UserNoteGroup {
public:
    UserNoteGroup() = default;
    UserNoteGroup(const UserNoteGroup&) = default;
    UserNoteGroup& operator=(const UserNoteGroup&) = default;
    ~UserNoteGroup() = default;

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }

    void SetFilePath(const std::string& path) { m_filePath = path; }
    std::string FilePath() const { return m_filePath; }
    std::string GetFilePath() const { return m_filePath; }

    void setGroupName(const std::string& name) { m_name = name; }
    // The name, or without one the file name part of the path (after its last '\' or '/').
    std::string MakeGroupName() const;
    // MakeGroupName, kept as the group's own name.
    std::string GroupName();

    const std::map<std::int32_t, SoKAF_NodeKit*>& GetPMIList() const { return m_notes; }
    // Files the node kit under its information ID (0 without one); an ID already filed keeps its
    // node kit.
    void AddPMINode(SoKAF_NodeKit* nodeKit);
    void RemovePMI(std::int32_t id) { m_notes.erase(id); }
    SoKAF_NodeKit* FindPMINode(std::int32_t id) const;

private:
    std::int32_t m_id = 0;
    std::string m_filePath;
    std::string m_name;
    std::map<std::int32_t, SoKAF_NodeKit*> m_notes;
};
