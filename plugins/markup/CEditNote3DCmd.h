#pragma once

// Rewrites the text of the note selected last (24714) in the note dialog, run modally; the note's
// leader, frame and position stay. The command ends with the dialog.

#include "CBaseCmdObj.h"

struct CEditNote3DCmdP;
class SoKAF_FdtKit;
class SoPath;

class CEditNote3DCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CEditNote3DCmd)
public:
    CEditNote3DCmd();
    ~CEditNote3DCmd() override;

    void Init() override;
    int Run() override;
    void Finish() override;
    void UpdateDataCmd(const UpdateDataType& type, const SoKAF_Value& value) override;

private:
    CEditNote3DCmdP* m_p;
    SoKAF_FdtKit* m_pKit = nullptr;
    SoPath* m_pPath = nullptr;
};
