#pragma once

// Link to view (24972): the visible clip planes and section lines become links of the view
// chosen in the views pane (its earlier clip-plane links dropped first), or of a new view of
// the current camera when none is chosen.

#include "CBaseCmdObj.h"
#include "SectionPlanesExport.h"

class SoKAF_ModelDisplay;

class SECTIONPLANES_API CRelatedViewCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CRelatedViewCmd)
public:
    void Init() override;
    int Run() override;

    // A new view of the default top prototype holding the viewer's camera, with its display kit
    // announced to the views pane; null when none could be made.
    SoKAF_ModelDisplay* CreateView();

private:
    SoKAF_ModelDisplay* m_pTarget = nullptr;
};
