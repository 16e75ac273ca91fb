#pragma once

// Notes placed in two clicks (anchor, then text): 3-D notes (24711) and user notes (24729) with the
// text typed into the note dialog, component labels (24715) with the picked component's name, and
// component balloons (24720) with the next serial number. The command stays for the next note.

#include <Inventor/SbVec2s.h>
#include <Inventor/SbVec3f.h>

#include <memory>
#include <string>
#include <vector>

#include "CBaseCmdObj.h"

struct NoteCmdP;
class CSymbolDlg;
class Mox_PMI;
class SoKAF_FdtKit;

class NoteCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(NoteCmd)
public:
    NoteCmd();
    ~NoteCmd() override;

    void Init() override;
    int Run() override;
    void Finish() override;
    void Mouse_LButtonDown(SoEventCallback* cb) override;
    void Mouse_RButtonDown(SoEventCallback* cb) override;
    void Location2EventCB(SoEventCallback* cb) override;
    long SelectioningCB(const SoPickedPoint* pick) override;
    void SelectionPathCB(const SoPath* path) override;
    void UpdateDataCmd(const UpdateDataType& type, const SoKAF_Value& value) override;

    // Shows the dialog beside the cursor for a new text.
    void poppingDlg();
    // The note dialog; null for component labels.
    CSymbolDlg* Dialog() const;

    // The "AnchorPoint" text of a note fixed on the screen: x and y with six decimals, whatever the
    // locale.
    static std::string AnchorPointText(float x, float y);

private:
    void takeLines();
    // A new note from the anchor and the text position, or null.
    std::unique_ptr<Mox_PMI> buildNote();
    void finishNote(Mox_PMI* pmi, bool commit);
    void commit();
    // Lets the magnetic lines the new note crosses take it.
    void attachToMagneticLines(SoKAF_FdtKit* pmiKit);
    void reset(bool hide);
    void setFilter(int filter);
    void storeScreenPosition(const SbVec2s& at);

    NoteCmdP* m_p;
    SbVec3f m_Anchor{0, 0, 0};
    SbVec3f m_TextPos{0, 0, 0};
    std::vector<SbVec3f> m_Clicked;
    float m_fScreenX = 0, m_fScreenY = 0;
    int m_nResetFilter = 0;
};
