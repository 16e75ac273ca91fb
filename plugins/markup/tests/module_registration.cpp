// The plug-in as the command manager loads it from the program's folder: its module record, the
// commands it creates by id, its tips in both languages, its display names and images.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>

#include "CAccumulativeMeasure.h"
#include "CBaseCmdObj.h"
#include "CCommandMgr.h"
#include "CStringTable.h"
#include "MarkupMessages.h"
#include "MarkupModule.h"
#include "support/MeasureFixture.h"

using namespace markup_test;

namespace {

const __CmdModInfo* MarkupModule(const CCommandMgr& manager) {
    for (const __CmdModInfo* module : manager.GetModules())
        if (module->moduleId == kMarkupModuleId) return module;
    return nullptr;
}

TEST(MarkupModule, TheManagerLoadsItFirstByName) {
    CCommandMgr manager{std::filesystem::path(PluginFolder())};
    const std::vector<const __CmdModInfo*> modules = manager.GetModules();
    ASSERT_FALSE(modules.empty());
    EXPECT_EQ(modules.front()->moduleId, kMarkupModuleId);
    const __CmdModInfo* info = MarkupModule(manager);
    ASSERT_NE(info, nullptr);

    EXPECT_TRUE(info->priorities.empty());
    EXPECT_EQ(info->messages.size(), 106u);
    EXPECT_EQ(info->messages.begin()->first, 24705u);
    EXPECT_EQ(info->messages.rbegin()->first, 24810u);

    std::vector<UINT> imageIds;
    for (UINT id = 24705; id <= 24736; ++id) imageIds.push_back(id);
    EXPECT_EQ(info->imageCmdIds, imageIds);

    EXPECT_EQ(info->names.size(), 29u);
    for (UINT missing : {24717u, 24718u, 24730u}) EXPECT_EQ(info->names.count(missing), 0u) << missing;
    std::wstring name;
    ASSERT_EQ(manager.LookupCmdName(24732, name), 1);
    EXPECT_EQ(name, L"多点测量");
    ASSERT_EQ(manager.LookupCmdName(24706, name), 1);
    EXPECT_EQ(name, L"平行垂直");
}

TEST(MarkupModule, CommandsAreCreatedByIdFromTheirClasses) {
    MeasureScene scene;
    ASSERT_TRUE(scene.ok());
    CCommandMgr& manager = scene.manager();
    struct Case {
        UINT id;
        const char* className;  // null: no command
    } cases[] = {
        {24705, "CMeasureDistanceCmd"},
        {24707, "CDiaDimCreCmd"},
        {24708, "CRadDimCreCmd"},
        {24709, "CAngleDimCreCmd"},
        {24710, "CArcLenDimCreCmd"},
        {24712, "CLinPntDistanceCmd"},
        {24713, "CLinLinDistanceCmd"},
        {24725, "CMeasurePntToFacCmd"},
        {24726, "CMeasureFacToFacCmd"},
        {24727, "CMeasureAxToAxCmd"},
        {24728, "CMeasureCntToCntCmd"},
        {24730, "CLinLenDimCreCmd"},
        {24731, "CMeasureLinToFaceCmd"},
        {24732, "CMeasureDistanceCmd"},
        {24733, "CAccumulativeMeasure"},
        {24734, "CAreaMeasureCmd"},
        {24706, nullptr},
        {24717, nullptr},
        {24718, nullptr},
        {24711, "NoteCmd"},
        {24714, "CEditNote3DCmd"},
        {24715, "NoteCmd"},
        {24720, "NoteCmd"},
        {24729, "NoteCmd"},
        {24722, "CNoteSuffixAddCmd"},
        {24724, "CAddLeaderCmd"},
        {24723, "CNoteSuffixEditCmd"},
        {24719, "CMagneticLineCmd"},
        {24721, "CMagneticLinePropertySetCmd"},
        {24716, "CInsertSealCmd"},
        {24735, "CImportNoteCmd"},
        {24736, "ExportUserNode"},
    };
    for (const Case& c : cases) {
        CBaseCmdObj* cmd = manager.CreateCommand(c.id, scene.viewer());
        if (!c.className) {
            EXPECT_EQ(cmd, nullptr) << c.id;
            continue;
        }
        ASSERT_NE(cmd, nullptr) << c.id;
        EXPECT_STREQ(cmd->GetRuntimeClass()->ClassName(), c.className);
        EXPECT_TRUE(cmd->GetRuntimeClass()->IsDerivedFrom(KOLTA_RUNTIME_CLASS(CBaseCmdObj)));
        EXPECT_EQ(cmd->GetID(), c.id);
        EXPECT_EQ(cmd->GetPriority(), -1);
        manager.TerminateAllCommand();
    }
    EXPECT_EQ(MarkupModule(manager)->commands.size(), 29u)
        << "the measure, dimension, note, seal, magnetic-line and note-file commands";
    UINT id = 0;
    ASSERT_EQ(manager.LookupCmdID(L"CMeasureDistanceCmd", id), 1);
    EXPECT_EQ(id, 24705u);
}

TEST(MarkupModule, TipsFollowTheViewersLanguage) {
    struct Case {
        UINT id;
        const wchar_t* chinese;
        const wchar_t* english;
    } cases[] = {
        {24721, L"选择了同一个点", L"Pick the same point."},
        {24722, L"请输入点1", L"Pick a point."},
        {24745, L"   ", L"   "},
        {24755, L"就绪", L"Ready"},
        {24766, L"请选择具有后缀的序号标注!", L"Please pick a serial-number note that has a suffix!"},
        {24808, L"点在线上，不能创建点线距离！",
         L"The point lies on the line, cannot create a point to line distance!"},
        {24810, L"拾取的边不是圆或圆弧，请选择圆、圆弧",
         L"The picked edge is not a circle or an arc: pick a circle or an arc."},
    };
    for (UiLanguage language : {UiLanguage::English, UiLanguage::Chinese}) {
        CStringTable::SetLanguage(language);
        __CmdModInfo info;
        GetCmdModInfo(&info);
        ASSERT_EQ(info.messages.size(), 106u);
        for (const Case& c : cases)
            EXPECT_EQ(info.messages[c.id], language == UiLanguage::English ? c.english : c.chinese) << c.id;
        for (UINT id = kMarkupFirstMessage; id <= kMarkupLastMessage; ++id)
            EXPECT_FALSE(info.messages[id].empty()) << id;
    }
    // The note commands' own texts are no tips.
    EXPECT_EQ(MarkupString(110), L"角色");
    EXPECT_EQ(MarkupString(110, true), L"Role");
    EXPECT_EQ(MarkupString(24704), L"");
}

TEST(MarkupModule, EighteenImagesOfEachSizeWithWhiteTransparent) {
    __CmdModInfo info;
    GetCmdModInfo(nullptr);
    GetCmdModInfo(&info);
    ASSERT_EQ(info.largeImages.size(), 18u);
    ASSERT_EQ(info.smallImages.size(), 18u);
    for (std::size_t k = 0; k < 18; ++k) {
        for (const auto& [list, size] :
             {std::pair{&info.largeImages, 32}, std::pair{&info.smallImages, 16}}) {
            const QImage& image = (*list)[k];
            ASSERT_EQ(image.size(), QSize(size, size)) << k;
            EXPECT_TRUE(image.hasAlphaChannel());
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the white corner is transparent, image " << k;
            int opaque = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) opaque += qAlpha(image.pixel(x, y)) == 255;
            // 24717 and 24718 (images 12 and 13) have no command and an empty picture.
            if (k == 12 || k == 13) {
                EXPECT_EQ(opaque, 0) << k;
            } else {
                EXPECT_GT(opaque, size) << k;
            }
        }
    }
    // The manager hands out the same lists for the module id.
    CCommandMgr manager{std::filesystem::path(PluginFolder())};
    std::vector<UINT> ids;
    std::vector<QImage> large, small;
    ASSERT_EQ(manager.GetModCmdImage(kMarkupModuleId, ids, large, small), 1);
    EXPECT_EQ(large.size(), 18u);
    EXPECT_EQ(ids.size(), 32u);
    QImage strip(18 * 32, 32, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    for (std::size_t k = 0; k < large.size(); ++k)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) strip.setPixel(int(k) * 32 + x, y, large[k].pixel(x, y));
    const std::filesystem::path folder = std::filesystem::path(PluginFolder()).parent_path() / "test-images";
    std::filesystem::create_directories(folder);
    strip.save(QString::fromStdString((folder / "markup-large-images.png").string()));
}

TEST(MarkupModule, RuntimeClassesOnlyFillTheCommands) {
    __CmdModInfo info;
    info.commands[24705] = nullptr;
    GetCmdRuntimeClass(&info);
    GetCmdRuntimeClass(nullptr);
    EXPECT_NE(info.commands[24705], nullptr);
    EXPECT_EQ(info.commands[24733], KOLTA_RUNTIME_CLASS(CAccumulativeMeasure));
    EXPECT_TRUE(info.messages.empty());
    EXPECT_TRUE(info.names.empty());
    EXPECT_EQ(info.moduleId, 0u);
    // The older entry point takes anything and does nothing.
    ActivateMeasureDistance(nullptr, nullptr, nullptr);
}

}  // namespace
