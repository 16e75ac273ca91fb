// The module record of the section plug-in: twelve commands in the block 0x6180, their names and
// image ids; no priorities, no images.
#include "CApplyToSelectionCmd.h"
#include "CClipPlaneToggleCmds.h"
#include "CRelatedViewCmd.h"
#include "CSectionPlanesCreCmd.h"
#include "CSectionPlanesLineCreCmd.h"
#include "CmdModInfo.h"
#include "SectionPlanesExport.h"
#include "SectionPlanesStrings.h"

namespace {

constexpr UINT kModuleId = 24960;

struct CommandEntry {
    UINT id;
    const wchar_t* name;
    const CRuntimeClass* record;
};

const CommandEntry kCommands[] = {
    {24961, L"XY平面", KOLTA_RUNTIME_CLASS(CSectionPlanesCreCmd)},
    {24962, L"XZ平面", KOLTA_RUNTIME_CLASS(CSectionPlanesCreCmd)},
    {24963, L"YZ平面", KOLTA_RUNTIME_CLASS(CSectionPlanesCreCmd)},
    {24964, L"根据三点创建", KOLTA_RUNTIME_CLASS(CSectionPlanesCreCmd)},
    {24965, L"实体上的面", KOLTA_RUNTIME_CLASS(CSectionPlanesCreCmd)},
    {24966, L"剪切", KOLTA_RUNTIME_CLASS(CClipPlaneCuttingCmd)},
    {24967, L"盖面", KOLTA_RUNTIME_CLASS(CClipPlaneCappingCmd)},
    {24968, L"反向", KOLTA_RUNTIME_CLASS(CClipPlaneReverseCmd)},
    {24969, L"剖面线", KOLTA_RUNTIME_CLASS(CSectionPlanesLineCreCmd)},
    {24970, L"应用至选定项", KOLTA_RUNTIME_CLASS(CApplyToSelectionCmd)},
    {24971, L"联合模式", KOLTA_RUNTIME_CLASS(CClipPlaneUnionCmd)},
    {24972, L"关联到视图", KOLTA_RUNTIME_CLASS(CRelatedViewCmd)},
};

}  // namespace

extern "C" SECTIONPLANES_API void GetCmdRuntimeClass(__CmdModInfo* info) {
    if (!info) return;
    for (const CommandEntry& entry : kCommands)
        if (entry.record) info->commands[entry.id] = entry.record;
}

extern "C" SECTIONPLANES_API void GetCmdModInfo(__CmdModInfo* info) {
    if (!info) return;
    AddSectionPlanesStrings();
    info->moduleId = kModuleId;
    GetCmdRuntimeClass(info);
    for (const CommandEntry& entry : kCommands) info->names[entry.id] = entry.name;
    for (const CommandEntry& entry : kCommands) info->imageCmdIds.push_back(entry.id);
}
