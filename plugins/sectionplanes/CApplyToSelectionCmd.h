#pragma once

// Apply to selection (24970): the visible clip planes cut only the selected parts. Each run
// drops the clip planes' links to parts; when the selection differs from the parts linked
// before, every visible clip plane is linked to every selected part and the mode goes on,
// otherwise it goes off.

#include <string>
#include <vector>

#include "CBaseCmdObj.h"
#include "SectionPlanesExport.h"

class SoKAF_NodeKit;

class SECTIONPLANES_API CApplyToSelectionCmd : public CBaseCmdObj {
    KOLTA_DECLARE_DYNCREATE(CApplyToSelectionCmd)
public:
    int Run() override;

    // True when every selected path is one of the linked ones (also with nothing selected).
    static bool SameSelection(const std::vector<std::string>& selected,
                              const std::vector<std::string>& linked);
    // Removes the part links of the clip plane (connectors that link neither a node nor
    // entities), in the scene and in the model; links to nodes or entities stay, whatever
    // path text they carry.
    static void RemovePartLinks(SoKAF_NodeKit* clipPlane);

private:
    std::vector<std::string> m_selectedPaths;
    std::vector<SoKAF_NodeKit*> m_clipPlanes;
};
