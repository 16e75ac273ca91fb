#pragma once

// Section line (24969): the outline the selected clip plane cuts through the model (only
// through the parts the visible clip planes are linked to, when there are any) becomes a
// section-line body of the top prototype, one line set of the section curves.

#include "CBaseCmdObj.h"
#include "Mox_Types.h"
#include "SectionPlanesExport.h"

class SoKAF_ModelDisplay;
class SoKAF_NodeKit;

class SECTIONPLANES_API CSectionPlanesLineCreCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CSectionPlanesLineCreCmd)
public:
    void Init() override;
    int Run() override;

    // The body's node kit, or null when nothing was made (cutting off, no section curve, no top
    // prototype, or no kit).
    SoKAF_NodeKit* CreateSectionLine();
    SoKAF_ModelDisplay* GetSelectedDisplay() const { return m_pDisplay; }

private:
    SoKAF_ModelDisplay* m_pDisplay = nullptr;
    MOX_RGBA32 m_lineColour{0.0f, 0.0f, 0.0f, 0.0f};  // black, should no colour parameter come
};
