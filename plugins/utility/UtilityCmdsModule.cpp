// The module record of the utility plug-in: the screenshot and save-as commands in the block
// 0x6380 and their image ids; no names, tips, priorities or images.
#include "CCustomScreenShotCmd.h"
#include "CFileSaveAsCmd.h"
#include "CmdModInfo.h"
#include "UtilityCmdsExport.h"

namespace {

constexpr UINT kModuleId = 25472;
constexpr UINT kScreenShot = 25473;
constexpr UINT kSaveAs = 25474;

}  // namespace

extern "C" UTILITYCMDS_API void GetCmdModInfo(__CmdModInfo* info) {
    if (!info) return;
    info->moduleId = kModuleId;
    info->commands[kScreenShot] = KOLTA_RUNTIME_CLASS(CCustomScreenShotCmd);
    info->commands[kSaveAs] = KOLTA_RUNTIME_CLASS(CFileSaveAsCmd);
    info->imageCmdIds.push_back(kScreenShot);
    info->imageCmdIds.push_back(kSaveAs);
}
