#pragma once

// User notes exchanged with XML files, one file per user-note group: the export of every group
// of the list (24736) and the import of one chosen file into a new group (24735). Both do their
// work in Run and end with one notification.

#include <string>
#include <vector>

#include "CBaseCmdObj.h"

class UserNoteGroup;

class ExportUserNode : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(ExportUserNode)
public:
    ExportUserNode();
    ~ExportUserNode() override;

    void Init() override;
    int Run() override;

private:
    std::string m_userName, m_role, m_department;
    std::vector<UserNoteGroup*>* m_pGroups = nullptr;
};

class CImportNoteCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CImportNoteCmd)
public:
    CImportNoteCmd();
    ~CImportNoteCmd() override;

    void Init() override;
    int Run() override;

private:
    std::vector<UserNoteGroup*>* m_pGroups = nullptr;
};
