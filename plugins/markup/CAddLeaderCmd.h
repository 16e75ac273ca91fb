#pragma once

// Gives the selected note-like PMI one more leader (24724): the new leader follows the mouse from
// the second point of the note's first leader; a click writes it into the model and ends.

#include <Inventor/SbVec3f.h>

#include "CBaseCmdObj.h"

class Mox_PMI;
class SoKAF_FdtKit;
class SoKAF_LeaderKit;
class SoKAF_SymbolKit;

class CAddLeaderCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CAddLeaderCmd)
public:
    CAddLeaderCmd();
    ~CAddLeaderCmd() override;

    void Init() override;
    int Run() override;
    void Finish() override;
    void Mouse_LButtonDown(SoEventCallback* cb) override;
    void Location2EventCB(SoEventCallback* cb) override;
    void UpdateDataCmd(const UpdateDataType& type, const SoKAF_Value& value) override;

    // Builds or moves the new leader in the scene: from the point to the first leader's second
    // point; nothing when the note has no leader.
    void createLeader(const SbVec3f& point);

private:
    void postAt(SoEventCallback* cb, int type);

    Mox_PMI* m_pPMI = nullptr;
    SoKAF_FdtKit* m_pKit = nullptr;
    SoKAF_LeaderKit* m_pLeader = nullptr;
    SoKAF_SymbolKit* m_pSymbol = nullptr;
};
