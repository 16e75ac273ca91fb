// The user-note file commands run by the command manager from the loaded plug-in: a hand-made note
// file imported into a new group, exported beside the model under the next free number and read
// back whole; hostile files refused with a message and nothing left behind.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "CBaseCmdObj.h"
#include "CCommandMgr.h"
#include "CNoteExchangeCmds.h"
#include "CStringTable.h"
#include "KoltaPrompt.h"
#include "MessageIds.h"
#include "Mox_Leader.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
#include "Mox_PolyLine.h"
#include "Mox_ProtoType.h"
#include "Mox_UserData.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/UserNoteGroup.h"
#include "support/MeasureFixture.h"

using namespace markup_test;
namespace fs = std::filesystem;

namespace {

// A note with two leaders, a plane and a text; the second note is fixed on the screen and hidden.
const char kNoteFile[] = R"(<?xml version="1.0" encoding="utf-8" standalone="no" ?>
<KAF>
  <Header><Version /><Author /><Created>2026-01-01 10:00:00</Created><Generator>3.0</Generator></Header>
  <Model ID="1" Type="Part" Uri="model.kaf">
    <Users><User Name="Li" Department="QA" Role="Checker" /></Users>
    <Notes>
      <TextNote ID="1" IsParallelScreen="false" IsFix="false" Visible="true">
        <Color R="0.000000" G="0.000000" B="1.000000" />
        <Leaders>
          <Leader Type="1" IsStubDelta="0">
            <Terminator Type="2" Width="1.0000" Height="2.0000">
              <Location X="1.000000" Y="2.000000" Z="3.000000" />
              <Direction X="0.000000" Y="1.000000" Z="0.000000" />
            </Terminator>
            <Polyline ID="7" Type="5" Min="0.000000" Max="1.000000">
              <Point X="1.000000" Y="2.000000" Z="3.000000" />
              <Point X="4.000000" Y="5.000000" Z="6.000000" />
            </Polyline>
          </Leader>
          <Leader Type="1" IsStubDelta="1">
            <Terminator Type="2" Width="1.0000" Height="2.0000">
              <Location X="-1.000000" Y="0.000000" Z="0.000000" />
              <Direction X="1.000000" Y="0.000000" Z="0.000000" />
            </Terminator>
            <Polyline ID="8" Type="5" Min="0.000000" Max="1.000000">
              <Point X="-1.000000" Y="0.000000" Z="0.000000" />
              <Point X="4.000000" Y="5.000000" Z="6.000000" />
            </Polyline>
          </Leader>
        </Leaders>
        <ExtendLines />
        <ProjectMatrix> 0.000000 1.000000 0.000000 0.000000 -1.000000 0.000000 0.000000 0.000000 0.000000 0.000000 1.000000 0.000000 4.000000 5.000000 6.000000 1.000000 </ProjectMatrix>
        <CompositeTexts>
          <CompositeText>
            <Texts>
              <Text Value="检查 A">
                <TextStyle><CharHeight>3.500000</CharHeight><LineSpacing>0.500000</LineSpacing><Font Name="宋体" /><UsageType Value="0" /></TextStyle>
                <Location>4.000000 5.000000 6.000000</Location>
                <Rotation>1.000000 0.000000 0.000000 0.000000 1.000000 0.000000 </Rotation>
              </Text>
            </Texts>
            <OuterBox>0.000000 0.000000 0.000000 10.000000 4.000000 0.000000 </OuterBox>
          </CompositeText>
        </CompositeTexts>
      </TextNote>
      <TextNote ID="2" IsParallelScreen="true" IsFix="true" Visible="false">
        <Color R="1.000000" G="0.000000" B="0.000000" />
        <AnchorPoint>0.250000;0.750000</AnchorPoint>
        <Leaders />
        <ProjectMatrix> 1.000000 0.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000 0.000000 1.000000 </ProjectMatrix>
      </TextNote>
    </Notes>
  </Model>
</KAF>
)";

void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The scene with a group list as the frame keeps it, the messages shown and the file the import
// is given.
struct ExchangeScene {
    ExchangeScene()
        : prompts([this](const PromptRequest& r) {
              messages.push_back(r.text);
              return IDOK;
          }) {
        CStringTable::SetLanguage(UiLanguage::Chinese);
    }
    ~ExchangeScene() {
        for (UserNoteGroup* g : groups) delete g;
    }

    void Run(UINT id) {
        scene.frame().notifies.clear();
        scene.AddParam(L"UserNodeGroupList", SoKAF_Value(static_cast<void*>(&groups), ""));
        if (id == 24736) {
            scene.AddParam(L"susername", SoKAF_Value(std::string("王工"), ""));
            scene.AddParam(L"sdepartment", SoKAF_Value(std::string("QA"), ""));
            scene.AddParam(L"srole", SoKAF_Value(std::string("Checker"), ""));
        }
        if (id == 24735)
            // The user picks the file in the open-file dialog (or cancels it).
            QTimer::singleShot(0, [this] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!dialog) return;
                titles.push_back(dialog->windowTitle().toStdWString());
                if (chosen.empty()) {
                    dialog->reject();
                    return;
                }
                dialog->selectFile(QString::fromStdString(chosen));
                static_cast<QDialog*>(dialog)->accept();
                if (removeAfterChoice) fs::remove(chosen);
            });
        ASSERT_NE(scene.Start(id), nullptr);
        koltatest::ProcessPendingEvents();
    }
    bool Saw(int code) {
        for (const auto& n : scene.frame().notifies)
            if (n.code == code) return true;
        return false;
    }
    std::uintptr_t IdOf(int code) {
        for (const auto& n : scene.frame().notifies)
            if (n.code == code) return n.idFrom;
        return 0;
    }
    Mox_PMI* Note(UserNoteGroup* group, std::size_t index) const {
        if (!group || group->GetPMIList().size() <= index) return nullptr;
        auto it = std::next(group->GetPMIList().begin(), long(index));
        Mox_Node* node = it->second ? it->second->getAttchMoxNode() : nullptr;
        return node ? node->GetPMI() : nullptr;
    }
    int RootKits() const { return scene.doc()->getTopPrototype()->getRootNode()->getNumChildNodeKit(); }
    std::uint64_t TopChildren() const { return scene.prototype()->GetTopNode()->GetChildNodeNum(); }

    MeasureScene scene;
    std::vector<UserNoteGroup*> groups;
    std::vector<std::wstring> messages, titles;
    std::string chosen;
    bool removeAfterChoice = false;  // the file goes away between the dialog and the reading
    ScopedPromptHandler prompts;
};

std::string AnchorText(Mox_PMI* pmi) {
    Mox_PMI::UserDataGroup* group = pmi ? pmi->GetUserDataByName(L"AnchorPoint") : nullptr;
    if (!group || group->empty()) return {};
    const Mox_UserData* data = group->begin()->second;
    return std::string(reinterpret_cast<const char*>(data->GetBytes()), std::size_t(data->GetSize()));
}

std::vector<MOX_PNT32> LeaderPoints(const Mox_Leader* leader) {
    const auto* line = dynamic_cast<const Mox_PolyLine*>(leader ? leader->GetCurve() : nullptr);
    return line ? line->GetPoints() : std::vector<MOX_PNT32>{};
}

// What the round trip must keep of the notes.
void ExpectSecondNote(Mox_PMI* pmi) {
    ASSERT_NE(pmi, nullptr);
    EXPECT_EQ(AnchorText(pmi), "0.250000;0.750000");
    EXPECT_TRUE(pmi->IsFix());
    EXPECT_FALSE(pmi->IsDisplay()) << "Visible \"false\"";
}

void ExpectFirstNote(Mox_PMI* pmi) {
    ASSERT_NE(pmi, nullptr);
    EXPECT_TRUE(AnchorText(pmi).empty());
    EXPECT_TRUE(pmi->IsDisplay());
    ASSERT_EQ(pmi->GetLeaders().size(), 2u);
    EXPECT_FALSE(pmi->GetLeaders()[0]->IsStubDelta());
    EXPECT_TRUE(pmi->GetLeaders()[1]->IsStubDelta()) << "the leaders keep their order";
    EXPECT_EQ(LeaderPoints(pmi->GetLeaders()[0]).size(), 2u);
}

// The note read back from the exported file is the note that was exported: leaders in order with
// their points, and the plane's sixteen values in their places.
void ExpectSameNote(Mox_PMI* read, Mox_PMI* exported) {
    ASSERT_TRUE(read && exported);
    EXPECT_EQ(AnchorText(read), AnchorText(exported));
    EXPECT_EQ(read->IsFix(), exported->IsFix());
    EXPECT_EQ(read->IsDisplay(), exported->IsDisplay());
    ASSERT_EQ(read->GetLeaders().size(), exported->GetLeaders().size());
    for (std::size_t i = 0; i < read->GetLeaders().size(); ++i) {
        const std::vector<MOX_PNT32> a = LeaderPoints(read->GetLeaders()[i]);
        const std::vector<MOX_PNT32> b = LeaderPoints(exported->GetLeaders()[i]);
        ASSERT_EQ(a.size(), b.size()) << i;
        for (std::size_t k = 0; k < a.size(); ++k) {
            EXPECT_NEAR(a[k].x, b[k].x, 1e-5) << i << " " << k;
            EXPECT_NEAR(a[k].y, b[k].y, 1e-5) << i << " " << k;
            EXPECT_NEAR(a[k].z, b[k].z, 1e-5) << i << " " << k;
        }
        EXPECT_EQ(read->GetLeaders()[i]->IsStubDelta(), exported->GetLeaders()[i]->IsStubDelta()) << i;
    }
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(read->GetDefPlane().m[i], exported->GetDefPlane().m[i], 1e-6) << i;
}

}  // namespace

TEST(NoteExchange, AnImportedFileIsExportedBesideTheModelAndReadsBackWhole) {
    ExchangeScene s;
    ASSERT_TRUE(s.scene.ok());
    const fs::path source = s.scene.Folder() / "handmade.xml";
    WriteText(source, kNoteFile);
    s.chosen = source.string();
    s.Run(24735);
    ASSERT_EQ(s.groups.size(), 1u);
    UserNoteGroup* group = s.groups[0];
    EXPECT_EQ(s.titles, std::vector<std::wstring>{L"打开批注文件"});
    EXPECT_EQ(s.messages, std::vector<std::wstring>{L"批注导入成功"});
    EXPECT_EQ(s.IdOf(CMDN_NOTES_IMPORTED), reinterpret_cast<std::uintptr_t>(group));
    EXPECT_EQ(group->GetId(), 1);
    ASSERT_EQ(group->GetPMIList().size(), 2u);
    ExpectFirstNote(s.Note(group, 0));
    ExpectSecondNote(s.Note(group, 1));
    // New ids: the step past the largest note of the list, not the file's.
    EXPECT_EQ(group->GetPMIList().begin()->first, 500001);
    EXPECT_EQ(std::next(group->GetPMIList().begin())->first, 1000002);

    // A group without a file goes beside the model as model.<next number>: the folder holds
    // model.kaf and model.4, so model.5. Its second export writes the same file again.
    WriteText(s.scene.Folder() / "model.4", "");
    group->SetFilePath("");
    s.messages.clear();
    s.Run(24736);
    const fs::path exported = s.scene.Folder() / "model.5";
    EXPECT_EQ(s.messages, std::vector<std::wstring>{L"批注导出成功"});
    EXPECT_TRUE(s.Saw(CMDN_NOTES_EXPORTED));
    EXPECT_EQ(group->GetFilePath(), exported.string());
    EXPECT_EQ(group->GroupName(), "model.5");
    const std::string text = ReadText(exported);
    EXPECT_NE(text.find("<User Name=\"王工\" Department=\"QA\" Role=\"Checker\" />"), std::string::npos);
    EXPECT_NE(text.find("<AnchorPoint>0.250000;0.750000</AnchorPoint>"), std::string::npos);
    EXPECT_NE(text.find("<ProjectMatrix> "), std::string::npos) << "a blank before the first value";
    s.Run(24736);
    EXPECT_FALSE(fs::exists(s.scene.Folder() / "model.6"));
    // Only the files named: no temporary file is left beside them.
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(s.scene.Folder())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 4) << "model.kaf, model.4, model.5 and the hand-made file";

    // The same file again is refused; read into a list of its own it gives the same notes.
    s.chosen = exported.string();
    s.messages.clear();
    s.Run(24735);
    EXPECT_EQ(s.messages, std::vector<std::wstring>{L"已导入该批注文件"});
    EXPECT_EQ(s.groups.size(), 1u);
    std::vector<UserNoteGroup*> first;
    first.swap(s.groups);
    s.Run(24735);
    ASSERT_EQ(s.groups.size(), 1u);
    ASSERT_EQ(s.groups[0]->GetPMIList().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ExpectSameNote(s.Note(s.groups[0], i), s.Note(first[0], i));
    }
    ExpectSecondNote(s.Note(s.groups[0], 1));
    for (UserNoteGroup* g : first) delete g;
}

TEST(NoteExchange, HostileNoteFilesAreRefusedAndLeaveNothingBehind) {
    ExchangeScene s;
    ASSERT_TRUE(s.scene.ok());
    const std::string good = kNoteFile;
    const std::size_t secondNote = good.find("<TextNote ID=\"2\"");
    const struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"not XML", "this is no note file"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"no Model", "<KAF><Header /></KAF>"},
        {"no Notes", "<KAF><Model ID=\"1\" /></KAF>"},
        {"deep nesting", "<KAF><Model><Notes>" + std::string(5000, '<') + "</Notes></Model></KAF>"},
        {"nested too deep", "<KAF><Model><Notes><TextNote>" +
                                [] {
                                    std::string open, close;
                                    for (int i = 0; i < 200; ++i) open += "<a>", close += "</a>";
                                    return open + close;
                                }() +
                                "</TextNote></Notes></Model></KAF>"},
        {"a number that is none in the second note",
         good.substr(0, secondNote) +
             "<TextNote><Leaders><Leader Type=\"x1\" /></Leaders></TextNote></Notes></Model></KAF>"},
    };
    const int kitsBefore = s.RootKits();
    const std::uint64_t childrenBefore = s.TopChildren();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = s.scene.Folder() / "hostile.xml";
        WriteText(file, c.text);
        s.chosen = file.string();
        s.messages.clear();
        s.Run(24735);
        ASSERT_EQ(s.messages.size(), 1u);
        EXPECT_EQ(s.messages[0].rfind(L"批注导入失败", 0), 0u) << "the failure, then what is wrong";
        EXPECT_TRUE(s.Saw(CMDN_FINISHED));
        EXPECT_FALSE(s.Saw(CMDN_NOTES_IMPORTED));
        EXPECT_TRUE(s.groups.empty());
        EXPECT_EQ(s.RootKits(), kitsBefore);
        EXPECT_EQ(s.TopChildren(), childrenBefore);
        EXPECT_EQ(s.scene.manager().GetNumRunningCmd(), 0);
    }
    // A file that went away after it was chosen, and a cancelled dialog.
    s.chosen = (s.scene.Folder() / "gone.xml").string();
    WriteText(s.chosen, kNoteFile);
    s.removeAfterChoice = true;
    s.messages.clear();
    s.Run(24735);
    s.removeAfterChoice = false;
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages[0].rfind(L"批注导入失败", 0), 0u);
    EXPECT_TRUE(s.groups.empty());
    s.chosen.clear();
    s.messages.clear();
    s.Run(24735);
    EXPECT_TRUE(s.messages.empty());
    EXPECT_TRUE(s.Saw(CMDN_FINISHED));
}

TEST(NoteExchange, AFailedExportNamesEveryFileNotWrittenAndWritesTheOthers) {
    ExchangeScene s;
    ASSERT_TRUE(s.scene.ok());
    // Nothing to export: the command ends without a message.
    s.Run(24736);
    EXPECT_TRUE(s.messages.empty());
    EXPECT_TRUE(s.Saw(CMDN_FINISHED));
    EXPECT_FALSE(s.Saw(CMDN_NOTES_EXPORTED));

    const fs::path missing = s.scene.Folder() / "no-such-folder" / "a.xml";
    const fs::path fine = s.scene.Folder() / "b.xml";
    for (const fs::path& p : {missing, fine}) {
        s.groups.push_back(new UserNoteGroup);
        s.groups.back()->SetFilePath(p.string());
    }
    s.groups.push_back(nullptr);  // skipped
    s.Run(24736);
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages[0].rfind(L"批注导出失败", 0), 0u) << "the first group failed, though not the last";
    EXPECT_NE(s.messages[0].find(missing.wstring()), std::wstring::npos);
    EXPECT_TRUE(fs::exists(fine));
    EXPECT_TRUE(s.Saw(CMDN_NOTES_EXPORTED));
}

// A note file named in Chinese with accents in a folder of such a name is read, and its group
// is written back to it.
TEST(NoteExchange, NoteFilesInFoldersNamedInChineseAreReadAndWritten) {
    ExchangeScene s;
    ASSERT_TRUE(s.scene.ok());
    const fs::path folder = s.scene.Folder() / "批注 é";
    fs::create_directory(folder);
    const fs::path source = folder / "笔记 ü.xml";
    WriteText(source, kNoteFile);
    s.chosen = source.string();
    s.Run(24735);
    ASSERT_EQ(s.groups.size(), 1u);
    EXPECT_EQ(s.messages, std::vector<std::wstring>{L"批注导入成功"});
    EXPECT_EQ(s.groups[0]->GetFilePath(), source.string());
    ASSERT_EQ(s.groups[0]->GetPMIList().size(), 2u);
    fs::remove(source);
    s.messages.clear();
    s.Run(24736);
    EXPECT_EQ(s.messages, std::vector<std::wstring>{L"批注导出成功"});
    EXPECT_NE(ReadText(source).find("<AnchorPoint>0.250000;0.750000</AnchorPoint>"), std::string::npos);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"笔记 ü.xml"});
}
