#pragma once

#include <string>

#include "HostBridgeExport.h"

class SoFullPath;
class SoKAF_FdtKit;
class SoKAF_MainDoc;
class View3DInventorViewer;

// The kind of selected object a selection text deals with.
enum MODELTYPE {
    MODELTYPE_INSTANCE = 0,  // and any value other than the three below
    MODELTYPE_PMI = 1,       // PMI other than user notes (PMI type other than 27)
    MODELTYPE_USERNOTE = 2,  // user notes (PMI type 27)
    MODELTYPE_WELD = 3,      // weld kits
};

// Turns the document's selection into text and a text back into a selection.
class HOSTBRIDGE_API CPMIUserNote {
public:
    CPMIUserNote() {}
    ~CPMIUserNote() {}
    CPMIUserNote& operator=(const CPMIUserNote&) { return *this; }

    // One entry per selected path, in selection order, joined by ";" (an empty entry keeps its
    // place): PMI "<node ID>:<texts joined by ",">", an instance "PATH|0|1a|2b,<name>", welds
    // their IDs joined by ";". The empty text without a selection.
    void GetSelectedModels(MODELTYPE type, SoKAF_MainDoc* doc, std::wstring& result);
    // Deselects everything (when a document is given), then selects each ";"-separated decimal
    // ID as a PMI node (type 1) or a weld (type 3; 0 selects every weld); other types select
    // nothing. A null document stands for the active one.
    void SelectModels(const std::wstring& list, MODELTYPE type, SoKAF_MainDoc* doc,
                      View3DInventorViewer* viewer);
    // The kit's PMI entry; empty without a model PMI.
    void GetPMIInfor(SoKAF_FdtKit* kit, std::wstring& result);

private:
    // The PMI kit nearest the root on the path, or null.
    SoKAF_FdtKit* GetPMIFromFullPath(SoFullPath* path);
    void GetModelsInfor(SoFullPath* path, std::wstring& result);
    void GetWeldInfo(SoFullPath* path, std::wstring& result);
};
