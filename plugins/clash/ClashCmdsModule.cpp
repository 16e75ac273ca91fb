// The module record of the clash plug-in: one command, 25217, in the block 0x6280; no names,
// messages, priorities or images of its own (the viewer gives the button its text and icon).
#include "CCollisionOptionCmd.h"
#include "ClashCmdsExport.h"
#include "CmdModInfo.h"

namespace {

constexpr UINT kModuleId = 25216;
constexpr UINT kClashCheckCmd = 25217;

}  // namespace

extern "C" CLASHCMDS_API void GetCmdModInfo(__CmdModInfo* info) {
    if (!info) return;
    info->moduleId = kModuleId;
    info->commands[kClashCheckCmd] = KOLTA_RUNTIME_CLASS(CCollisionOptionCmd);
    info->imageCmdIds.push_back(kClashCheckCmd);
}
