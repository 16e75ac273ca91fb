// The save-as command in the running viewer on the generated assembly (two instances of a red
// box, one of a green box), started as the model tree starts it, its dialogs answered as a user
// types a name.
#include <Inventor/SoPath.h>
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CAnimEngineManager.h"
#include "CAnimationAPI.h"
#include "CAssemblyDlg.h"
#include "CCommandHost.h"
#include "CCommandMgr.h"
#include "CFileSaveAsCmd.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "KafModelFixture.h"
#include "KoltaPrompt.h"
#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_Instance.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "Mox_UserData.h"
#include "RunningViewerTest.h"
#include "UtilityStrings.h"
#include "View3DInventorViewer.h"
#include "core/ScnStoreTools.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
namespace fs = std::filesystem;

namespace {

constexpr UINT kSaveAs = 25474;

std::string Hex(std::uint32_t id) {
    std::ostringstream out;
    out << std::hex << id;
    return out.str();
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SaveAsNames, DocumentNamesCompressionAndPartFiles) {
    struct Name {
        const wchar_t* load;
        const wchar_t* name;
    };
    const Name names[] = {
        {L"/m/gear.rev.kaf", L"gear_rev"},
        {L"/m/part.KAF.kaf", L"part"},
        {L"/m/a\"b\".kaf", L"ab"},
        {L"/m/plain", L"plain"},
        {L"", L""},
    };
    for (const Name& n : names) EXPECT_EQ(CFileSaveAsCmd::DefaultDocumentName(n.load), n.name) << n.load;

    const MoxCompressTypeEnum compression[] = {MoxCompressNone, MoxCompressNone, MoxCompressLZ4,
                                               MoxCompressLZMA, MoxCompressNone};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(CFileSaveAsCmd::CompressionOf(i), compression[i]) << i;

    // Names from the model become one plain file name inside the chosen folder.
    struct Part {
        const wchar_t* name;
        const wchar_t* file;
    };
    const Part parts[] = {
        {L"Bolt", L"bolt.kaf"},
        {L"../../Escape", L".._.._escape.kaf"},
        {L"/etc/passwd", L"_etc_passwd.kaf"},
        {L"..", L"_.kaf"},
        {L"", L"_.kaf"},
        {L"a\nb", L"a_b.kaf"},
        {L"零件", L"零件.kaf"},
    };
    for (const Part& p : parts) {
        const std::wstring file = CFileSaveAsCmd::PartFileName(p.name);
        EXPECT_EQ(file, p.file) << QString::fromStdWString(p.name).toStdString();
        EXPECT_EQ(file.find_first_of(L"/\\"), std::wstring::npos);
    }
}

class SaveAs : public koltatest::RunningViewerTest {
protected:
    SaveAs() : RunningViewerTest("utility_save_as", fs::path("models") / "car.kaf") {}
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "needs the X display";
        ASSERT_TRUE(WriteModel());
    }
    void TearDown() override {
        NS_AnimEngine::CAnimationAPI::GetInstance()->SetAEManager(nullptr);
        RunningViewerTest::TearDown();
    }

    // Renames the instances in the model file before the viewer opens it.
    void NameInstances(const std::wstring& left, const std::wstring& right, const std::wstring& green) {
        Mox_DocumentManager doc;
        ASSERT_EQ(doc.LoadDocument(m_model.wstring()), MOX_SUCCESS);
        Mox_ProtoType* top = doc.GetTopProtoTypeByIndex(0);
        ASSERT_NE(top, nullptr);
        for (std::uint64_t i = 0; i < top->GetChildInsNum(); ++i) {
            Mox_Instance* ins = top->GetChildIns(i);
            const std::uint32_t id = ins->GetPlcID();
            ins->SetInsName(id == m_ids.redLeft ? left : id == m_ids.redRight ? right : green);
        }
        ASSERT_EQ(doc.SaveDocumentAs(m_model.wstring(), MoxFileSaveOneFile), MOX_SUCCESS);
    }
    void Open() {
        OpenModel();
        if (!HasFatalFailure()) WaitUntilViewDrawn();
    }

    Mox_DocumentManager* Manager() const { return Scene()->getMoxDocManager(); }

    // Selects the top assembly (empty) or the instances, as the model tree does.
    void Select(const std::vector<std::string>& paths) {
        Scene()->deselectAll(1);
        for (const std::string& text : paths) {
            SoPath* path = new SoPath;
            path->ref();
            ASSERT_EQ(ScnStoreTools::StrPathToSoPath(Scene(), text, *path), 0) << text;
            Scene()->select(path);
            path->unref();
        }
    }
    // Runs the command with the save dialog answered by the path (typed as the name, or the
    // folder browsed to when the name box takes no input); whether the box took input. From the
    // tree, the command goes the model tree pane's way: its Save As posts the command to the frame.
    int SaveAsWith(const fs::path& answer, bool* nameEditable = nullptr, QString* nameShown = nullptr,
                   bool fromTree = false) {
        FileDialogAnswer dialog(answer);
        if (fromTree) {
            m_viewer->app.GetAssemblyDlg()->OnCommand(CAssemblyDlg::ID_SAVE_AS);
            WaitUntil([&dialog] { return dialog.answers > 0; });
        } else {
            EXPECT_EQ(Host()->RunCommand(kSaveAs), 1);
        }
        WaitUntil([this] { return Host()->GetCommandMgr()->GetNumRunningCmd() == 0; });
        EXPECT_FALSE(dialog.stuck);
        EXPECT_TRUE(dialog.unexpected.isEmpty()) << dialog.unexpected.join(' ').toStdString();
        EXPECT_EQ(Host()->GetCommandMgr()->GetNumRunningCmd(), 0);
        if (nameEditable) *nameEditable = dialog.nameEditable;
        if (nameShown) *nameShown = dialog.nameShown;
        return dialog.answers;
    }
};

TEST_F(SaveAs, ManagerLoadsTheUtilityRecord) {
    Open();
    const __CmdModInfo* module = nullptr;
    for (const __CmdModInfo* m : Host()->GetCommandMgr()->GetModules())
        if (m->moduleId == 25472) module = m;
    ASSERT_NE(module, nullptr);
    ASSERT_EQ(module->commands.size(), 2u);
    EXPECT_STREQ(module->commands.at(25473)->ClassName(), "CCustomScreenShotCmd");
    EXPECT_STREQ(module->commands.at(25474)->ClassName(), "CFileSaveAsCmd");
    EXPECT_EQ(module->imageCmdIds, (std::vector<UINT>{25473, 25474}));
    EXPECT_TRUE(module->names.empty() && module->messages.empty() && module->priorities.empty());
    EXPECT_TRUE(module->largeImages.empty() && module->smallImages.empty());

    // Nothing selected: no dialog, nothing written, the command ends.
    Scene()->deselectAll(1);
    EXPECT_EQ(SaveAsWith(m_home.path() / "never"), 0);
    EXPECT_FALSE(fs::exists(m_home.path() / "never.kaf"));
}

// The model, its animation file and its resources go beside the new name; the saved file holds
// the animation it was saved with.
TEST_F(SaveAs, WholeDocumentWritesModelAnimationAndResources) {
    const fs::path resources = m_model.parent_path() / "car_aeres";
    fs::create_directories(resources / "Sub");
    { std::ofstream(resources / "Sub" / "Horn.wav") << "sound"; }
    Open();
    NS_AnimEngine::CAnimEngineManager animations;
    animations.AddAniq(0, 10, 0, "Opening", nullptr, nullptr);
    NS_AnimEngine::CAnimationAPI::GetInstance()->SetAEManager(&animations);
    Select({""});
    const fs::path out = m_home.path() / "out";
    fs::create_directories(out);
    EXPECT_EQ(SaveAsWith(out / "car2"), 1);
    EXPECT_TRUE(Prompts().empty()) << QString::fromStdWString(Prompts()[0].text).toStdString();
    ASSERT_TRUE(fs::exists(out / "car2.kaf"));
    EXPECT_NE(ReadAll(out / "car2AE.xml").find("Opening"), std::string::npos);
    EXPECT_EQ(ReadAll(out / "car2_aeres" / "Sub" / "Horn.wav"), "sound");

    Mox_DocumentManager back;
    ASSERT_EQ(back.LoadDocument((out / "car2.kaf").wstring()), MOX_SUCCESS);
    Mox_ProtoType::UserDataGroup* group = back.GetTopProtoTypeByIndex(0)->GetUserDataByName(L"Animation");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->count(1), 1u);
    const Mox_UserData* data = group->at(1);
    const std::string xml(reinterpret_cast<const char*>(data->GetBytes()), data->GetSize());
    EXPECT_NE(xml.find("Opening"), std::string::npos);

    // Saving over it asks first; "No" keeps the file as it was.
    const std::string before = ReadAll(out / "car2.kaf");
    animations.AddAniq(0, 10, 0, "Closing", nullptr, nullptr);
    int asked = 0;
    PromptHandler previous = SetPromptHandler([&asked](const PromptRequest& request) {
        ++asked;
        return (request.type & MB_YESNO) == MB_YESNO ? IDNO : IDOK;
    });
    EXPECT_EQ(SaveAsWith(out / "car2.kaf"), 1);
    SetPromptHandler(previous);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ReadAll(out / "car2.kaf"), before);
    EXPECT_EQ(ReadAll(out / "car2AE.xml").find("Closing"), std::string::npos);
}

TEST_F(SaveAs, WholeDocumentWithoutAnimationsWritesTheModelOnly) {
    fs::create_directories(m_model.parent_path() / "car_aeres");
    Open();
    NS_AnimEngine::CAnimationAPI::GetInstance()->SetAEManager(nullptr);
    Select({""});
    EXPECT_EQ(SaveAsWith(m_home.path() / "plain"), 1);
    EXPECT_TRUE(fs::exists(m_home.path() / "plain.kaf"));
    EXPECT_FALSE(fs::exists(m_home.path() / "plainAE.xml"));
    EXPECT_FALSE(fs::exists(m_home.path() / "plain_aeres"));

    // A folder where no file can be made, even by root: the failure is reported.
    EXPECT_EQ(SaveAsWith("/proc/kolta-save-as"), 1);
    EXPECT_FALSE(fs::exists("/proc/kolta-save-as.kaf"));
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].text, UtilityText(IDS_WRITE_FAILED));
}

TEST_F(SaveAs, TheStlTypeExportsTheModelAsStl) {
    Open();
    Select({""});
    EXPECT_EQ(SaveAsWith(m_home.path() / "mesh.stl"), 1);
    const std::string stl = ReadAll(m_home.path() / "mesh.stl");
    // Binary: 80-byte header, the count, 50 bytes a facet; three boxes of 12 triangles.
    ASSERT_GE(stl.size(), 84u);
    std::uint32_t count = 0;
    std::memcpy(&count, stl.data() + 80, 4);
    EXPECT_EQ(count, 36u);
    EXPECT_EQ(stl.size(), 84u + 50u * count);
    EXPECT_FALSE(fs::exists(m_home.path() / "mesh.stl.kaf"));
}

// Several parts, started from the model tree: the dialog asks for a folder only (its name box shows
// "(default)" and takes no input), and the folder browsed to is the one written. Hostile instance names stay
// one file name in it; two parts whose names fold to one file get distinct files.
TEST_F(SaveAs, SeveralPartsStayInsideTheChosenFolder) {
    NameInstances(L"../../Escape", L"Other", L"../../ESCAPE");
    Open();
    Select({Hex(m_ids.redLeft), Hex(m_ids.green)});
    const fs::path folder = m_home.path() / "parts";
    fs::create_directories(folder);
    bool nameEditable = true;
    QString nameShown;
    EXPECT_EQ(SaveAsWith(folder, &nameEditable, &nameShown, true), 1);
    EXPECT_FALSE(nameEditable);
    EXPECT_EQ(nameShown, "(default)");
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(folder))
        written.push_back(entry.path().filename().string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{".._.._escape.kaf", ".._.._escape_2.kaf"}));
    EXPECT_FALSE(fs::exists(m_home.path() / "escape.kaf"));
    EXPECT_FALSE(fs::exists(m_home.path().parent_path() / "escape.kaf"));
    // Each file is a model of its own part.
    for (const std::string& name : written) {
        Mox_DocumentManager part;
        EXPECT_EQ(part.LoadDocument((folder / name).wstring()), MOX_SUCCESS) << name;
    }

    // Another folder browsed to is the one written; the box's name never becomes a file.
    const fs::path inner = folder / "inner";
    fs::create_directories(inner);
    EXPECT_EQ(SaveAsWith(inner), 1);
    EXPECT_TRUE(fs::exists(inner / ".._.._escape.kaf"));
    EXPECT_FALSE(fs::exists(inner / "(default)"));
}

// A part of the main file saved on its own: the document's files are as before afterwards.
TEST_F(SaveAs, SinglePartIsSavedAndTheDocumentKeepsItsFiles) {
    Open();
    Mox_ProtoType* top = Manager()->GetDefaultTopProtoType();
    Mox_Instance* green = nullptr;
    for (std::uint64_t i = 0; i < top->GetChildInsNum(); ++i)
        if (top->GetChildIns(i)->GetPlcID() == m_ids.green) green = top->GetChildIns(i);
    ASSERT_NE(green, nullptr);
    Mox_ProtoType* proto = green->GetProtoType();
    Mox_File* file = proto->GetFile();
    const bool wasTop = proto->IsCADFileTop();
    Select({Hex(m_ids.green)});
    EXPECT_EQ(SaveAsWith(m_home.path() / "green"), 1);
    ASSERT_TRUE(fs::exists(m_home.path() / "green.kaf"));
    EXPECT_EQ(proto->GetFile(), file);
    EXPECT_EQ(proto->IsCADFileTop(), wasTop);
    Mox_DocumentManager part;
    ASSERT_EQ(part.LoadDocument((m_home.path() / "green.kaf").wstring()), MOX_SUCCESS);
    ASSERT_NE(part.GetTopProtoTypeByIndex(0), nullptr);
    EXPECT_EQ(part.GetTopProtoTypeByIndex(0)->GetProtoName(), proto->GetProtoName());

    // Saved again to the same name (replacing it when asked), and the document is still whole.
    fs::remove(m_home.path() / "green.kaf");
    { std::ofstream(m_home.path() / "green.kaf") << "old"; }
    EXPECT_EQ(SaveAsWith(m_home.path() / "green.kaf"), 1);
    EXPECT_EQ(Prompts().size(), 1u);  // the question to replace the file
    Mox_DocumentManager again;
    EXPECT_EQ(again.LoadDocument((m_home.path() / "green.kaf").wstring()), MOX_SUCCESS);
    EXPECT_EQ(proto->GetFile(), file);

    // The whole document still saves as one model of three instances.
    Select({""});
    EXPECT_EQ(SaveAsWith(m_home.path() / "after"), 1);
    Mox_DocumentManager whole;
    ASSERT_EQ(whole.LoadDocument((m_home.path() / "after.kaf").wstring()), MOX_SUCCESS);
    ASSERT_NE(whole.GetTopProtoTypeByIndex(0), nullptr);
    EXPECT_EQ(whole.GetTopProtoTypeByIndex(0)->GetChildInsNum(), 3u);
}

}  // namespace

// In a folder named in Chinese with accents: the whole model as KAF, as STL, and parts named so
// into the chosen folder, with Chinese instance names as their files' names.
TEST_F(SaveAs, FoldersAndNamesInChineseAreWrittenAsNamed) {
    NameInstances(L"左 é", L"右 è", L"绿 ü");
    Open();
    const fs::path folder = m_home.path() / "另存 模型 é";
    fs::create_directories(folder);
    Select({""});
    EXPECT_EQ(SaveAsWith(folder / "装配 ö"), 1);
    EXPECT_EQ(SaveAsWith(folder / "网格 ü.stl"), 1);
    Select({Hex(m_ids.redLeft), Hex(m_ids.green)});
    const fs::path parts = folder / "零件";
    fs::create_directories(parts);
    EXPECT_EQ(SaveAsWith(parts), 1);
    EXPECT_TRUE(Prompts().empty());
    Mox_DocumentManager whole;
    EXPECT_EQ(whole.LoadDocument(Mox_Platform::PathToWString(folder / "装配 ö.kaf")), MOX_SUCCESS);
    EXPECT_GE(fs::file_size(folder / "网格 ü.stl"), 84u + 50u * 36u);
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(parts))
        written.push_back(entry.path().filename().string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"左 é.kaf", "绿 ü.kaf"}));
}
