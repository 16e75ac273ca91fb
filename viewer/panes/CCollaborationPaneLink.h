#pragma once

#include <cstdint>

// What the command host asks of the collaboration pane.
class CCollaborationPaneLink {
public:
    virtual ~CCollaborationPaneLink() = default;
    virtual void AddPmiItemById(std::uintptr_t id) = 0;
    virtual void RefreshPmiItem(std::uintptr_t id) = 0;
    virtual void AddMagneticLineItem(std::uintptr_t id) = 0;
    virtual void AddClipPlaneItem(std::uintptr_t id) = 0;
    virtual void AddClipLineItem(std::uintptr_t id) = 0;
    virtual void AddUserNoteGroupItem(std::uintptr_t id) = 0;
    virtual void RefreshUserNoteGroupNames() = 0;
    // The list of user-note groups the note commands fill.
    virtual void* UserNoteGroupList() = 0;
};
