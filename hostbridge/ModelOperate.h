#pragma once

#include <string>

#include "HostBridgeExport.h"
#include "Mox_PMITypes.h"

class SoKAF_MainDoc;

// Lists the PMI of the open model as the texts of the automation members.
class HOSTBRIDGE_API ModelOperate {
public:
    ModelOperate() {}
    ~ModelOperate() {}
    ModelOperate& operator=(const ModelOperate&) { return *this; }

    // The empty kind: GetAllPMI; "COMPONENT_SN": GetPMIByType with type 31; else the empty text.
    std::wstring GetPMIInfo(const std::wstring& kind, SoKAF_MainDoc* doc);
    // The PMI of the top prototype's root node kit (direct children only) whose node has exactly
    // one node connector, each as "<link>:<texts without "*">", joined by ";". The empty kind
    // takes every PMI; type 31 the component balloons; type 12 the notes with one metadata entry
    // "Torque" (kind "TORQUE") or "Gap" (kind "GAP").
    std::wstring GetPMIByType(const std::wstring& kind, SoKAF_MainDoc* doc, MoxPMITypeEnum type);
    // Every PMI below the active component as "<node ID>:<texts joined by ",">,<true|false>",
    // the display flag of its node last, joined by ";".
    std::wstring GetAllPMI(SoKAF_MainDoc* doc);
    std::wstring GetModelChildren(const std::wstring&, SoKAF_MainDoc*) { return std::wstring(); }
    std::wstring GetAllModelInfor(int, const std::wstring&, int, SoKAF_MainDoc*) { return std::wstring(); }
};
