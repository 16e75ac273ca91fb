// One test plug-in module; the build makes one module of each name from this file.
#include <QImage>

#include "CmdModInfo.h"
#include "TestCommand.h"

#if defined(CMD_TEST_MODULE_MarkupCmds)
CMD_TEST_COMMAND(CMarkupTestCmd)
CMD_TEST_COMMAND(CMarkupSecondCmd)
CMD_TEST_COMMAND(CMarkupSharedIdCmd)
#elif defined(CMD_TEST_MODULE_AssemblyOps)
CMD_TEST_COMMAND(CAssemblyTestCmd)
CMD_TEST_COMMAND(CKeyEditorTestCmd)
CMD_TEST_COMMAND(CAssemblyWatchTestCmd)
#elif defined(CMD_TEST_MODULE_SectionPlanes)
CMD_TEST_COMMAND(CSectionTestCmd)
#elif defined(CMD_TEST_MODULE_ClashCmds)
CMD_TEST_COMMAND(CClashTestCmd)
#elif defined(CMD_TEST_MODULE_UtilityCmds)
namespace {
QImage Square(int size, QRgb colour) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}
}  // namespace
CMD_TEST_COMMAND(CUtilityTestCmd)
CMD_TEST_COMMAND(CUtilitySaveAsCmd)
CMD_TEST_COMMAND(CUtilitySharedIdCmd)
#endif

#if !defined(CMD_TEST_MODULE_RemarkCmds)
extern "C" __attribute__((visibility("default"))) void GetCmdModInfo(__CmdModInfo* info) {
    if (!info) return;
    CmdTestLog().push_back("load:" CMD_TEST_MODULE_NAME);
#if defined(CMD_TEST_MODULE_MarkupCmds)
    info->moduleId = 24704;
    info->commands[24705] = KOLTA_RUNTIME_CLASS(CMarkupTestCmd);
    info->commands[24706] = KOLTA_RUNTIME_CLASS(CMarkupSecondCmd);
    info->commands[990] = KOLTA_RUNTIME_CLASS(CMarkupSharedIdCmd);
    info->messages[100] = L"选择第一个点";
    info->messages[101] = L"";
    info->names[24705] = L"Distance";
#elif defined(CMD_TEST_MODULE_AssemblyOps)
    info->moduleId = 24832;
    info->commands[24833] = KOLTA_RUNTIME_CLASS(CAssemblyTestCmd);
    info->commands[24835] = KOLTA_RUNTIME_CLASS(CKeyEditorTestCmd);
    info->commands[24836] = KOLTA_RUNTIME_CLASS(CAssemblyWatchTestCmd);
    info->priorities[24833] = 3;
    info->priorities[24835] = 0;
    info->priorities[24836] = 0;
#elif defined(CMD_TEST_MODULE_SectionPlanes)
    info->moduleId = 24960;
    info->commands[24961] = KOLTA_RUNTIME_CLASS(CSectionTestCmd);
#elif defined(CMD_TEST_MODULE_ClashCmds)
    info->moduleId = 25216;
    info->commands[25217] = KOLTA_RUNTIME_CLASS(CClashTestCmd);
#elif defined(CMD_TEST_MODULE_UtilityCmds)
    info->moduleId = 25472;
    info->commands[25473] = KOLTA_RUNTIME_CLASS(CUtilityTestCmd);
    info->commands[25474] = KOLTA_RUNTIME_CLASS(CUtilitySaveAsCmd);
    info->commands[990] = KOLTA_RUNTIME_CLASS(CUtilitySharedIdCmd);
    info->messages[100] = L"utility text";
    info->names[24705] = L"Utility name";
    info->names[25473] = L"Screenshot";
    info->largeImages = {Square(32, qRgb(255, 0, 0)), Square(32, qRgb(0, 255, 0))};
    info->smallImages = {Square(16, qRgb(255, 0, 0)), Square(16, qRgb(0, 255, 0))};
    info->imageCmdIds = {25473, 25474};
#endif
}
#else
// A module without the export: the manager skips it.
extern "C" __attribute__((visibility("default"))) int RemarkCmdsVersion() {
    return 1;
}
#endif
