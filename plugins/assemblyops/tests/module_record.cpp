// The record the command manager gets from libAssemblyOps.so, and the number check of the
// plug-in's dialogs.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "CCommandMgr.h"
#include "IsNumberString.h"
#include "Mox_Platform.h"

namespace {

const __CmdModInfo* AssemblyModule(const CCommandMgr& manager) {
    for (const __CmdModInfo* module : manager.GetModules())
        if (module->moduleId == 0x6100) return module;
    return nullptr;
}

}  // namespace

TEST(AssemblyOpsModule, ManagerLoadsTheRecordFromTheProgramFolder) {
    CCommandMgr manager(CCommandMgr::DefaultPluginFolder());
    const __CmdModInfo* module = AssemblyModule(manager);
    ASSERT_NE(module, nullptr);

    const std::wstring names[] = {L"装配", L"拖拽",     L"录制",         L"捕获",     L"淡入",
                                  L"淡出", L"颜色",     L"记录摄像机",   L"声音",     L"旋开",
                                  L"闪烁", L"插入图片", L"沿轨迹线移动", L"导出视频", L"视图缩放比例"};
    ASSERT_EQ(module->names.size(), 15u);
    ASSERT_EQ(module->priorities.size(), 15u);
    ASSERT_EQ(module->imageCmdIds.size(), 15u);
    for (UINT i = 0; i < 15; ++i) {
        const UINT id = 0x6101 + i;
        EXPECT_EQ(module->names.at(id), names[i]) << id;
        EXPECT_EQ(module->priorities.at(id), id == 0x6103 ? 0 : 3) << id;
        EXPECT_EQ(module->imageCmdIds[i], id);
    }
    EXPECT_TRUE(module->messages.empty());

    // The recording commands of this build, by class.
    const std::pair<UINT, const char*> classes[] = {
        {0x6102, "CAssyDragCmd"},     {0x6103, "CProcessEmluatorKeyEditorCmd"},
        {0x6104, "CCaptureRecCmd"},   {0x6108, "CRecCameraCmd"},
        {0x6109, "CRecSoundCmd"},     {0x610C, "CRecImageCmd"},
        {0x6105, "CRecVisibleONCmd"}, {0x6106, "CRecVisibleOFFCmd"},
        {0x6107, "CRecColorCmd"},     {0x610B, "CHeightLightRecCmd"},
        {0x610E, "CExportCmd"},       {0x610F, "CChangeViewScaleCmd"},
        {0x610A, "CXcrewCmd"},        {0x610D, "CAssyTrackCmd"},
        {0x6101, "CLightAssemblyOps"}};
    EXPECT_EQ(module->commands.size(), std::size(classes));
    for (const auto& [id, name] : classes) {
        const CRuntimeClass* record = nullptr;
        ASSERT_EQ(manager.LookupCmd(id, record), 1) << id;
        EXPECT_STREQ(record->ClassName(), name);
        UINT back = 0;
        ASSERT_EQ(manager.LookupCmdID(Mox_Platform::StringToWString(name), back), 1);
        EXPECT_EQ(back, id);
    }

    std::vector<UINT> ids;
    std::vector<QImage> large, small;
    ASSERT_EQ(manager.GetModCmdImage(0x6100, ids, large, small), 1);
    ASSERT_EQ(large.size(), 45u);
    ASSERT_EQ(small.size(), 45u);
    for (const QImage& image : large) EXPECT_EQ(image.size(), QSize(32, 32));
    for (const QImage& image : small) EXPECT_EQ(image.size(), QSize(16, 16));
    // White is the mask colour: the corners are clear, the middle is drawn.
    EXPECT_EQ(qAlpha(large[0].pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(large[44].pixel(16, 16)), 255);
    EXPECT_EQ(qAlpha(small[44].pixel(0, 15)), 0);
    EXPECT_NE(large[0].pixel(16, 16), large[1].pixel(16, 16));
}

TEST(AssemblyOpsModule, NullRecordIsIgnored) {
    using Fill = void (*)(__CmdModInfo*);
    CCommandMgr manager(CCommandMgr::DefaultPluginFolder());
    auto fill = reinterpret_cast<Fill>(manager.GetModuleExport("AssemblyOps", kGetCmdModInfoExport));
    ASSERT_NE(fill, nullptr);
    fill(nullptr);
    // Only the command manager's entry points: the key-frame editor is not part of this build.
    EXPECT_EQ(manager.GetModuleExport("AssemblyOps", "GetCmdRuntimeClass"), nullptr);
}

TEST(AssemblyOpsModule, IsNumberStringTakesPlainDecimals) {
    struct Case {
        const char* text;
        bool number;
    };
    const Case cases[] = {{"0", true},    {"12", true},   {"-3.5", true},   {"-0.25", true}, {"-", true},
                          {"", true},     {"1.", true},   {"1.2.3", false}, {"+1", false},   {".5", false},
                          {"1e3", false}, {"1-2", false}, {"1..2", false},  {" 1", false},   {"1 ", false},
                          {"--1", false}, {"-.5", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsNumberString(std::string(c.text)), c.number) << '"' << c.text << '"';
        EXPECT_EQ(IsNumberString(Mox_Platform::StringToWString(c.text)), c.number) << '"' << c.text << '"';
    }
    EXPECT_FALSE(IsNumberString(std::wstring(L"１２")));
}
