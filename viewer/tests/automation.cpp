// The document's automation interface driven in the process through the running viewer: the
// member table, the stored properties, opening, saving and closing models, visibility, the
// view list, the bill of material and the model list, and the event sinks.
#include <Inventor/SoPath.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "CAboutDlg.h"
#include "CAssemblyDlg.h"
#include "CBomExporter.h"
#include "CDragTreeCtrl.h"
#include "CGraphOperation.h"
#include "CKoltaApp.h"
#include "CKoltaAutomation.h"
#include "CKoltaDoc.h"
#include "CKoltaDocData.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "CStringTable.h"
#include "KoltaPrompt.h"
#include "KoltaTestBytes.h"
#include "KoltaViewerIds.h"
#include "Mox_DocumentManager.h"
#include "Mox_Instance.h"
#include "Mox_MetaData.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "ShellFolders.h"
#include "ShellText.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "support/AssemblyTreeFixture.h"
#include "support/LoopbackServer.h"
#include "support/ModelDocFixtures.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
using namespace kolta::automation;
namespace fs = std::filesystem;

namespace {

using fetchertest::ReadText;
using fetchertest::WriteText;

CAutoValue S(const std::wstring& text) {
    return CAutoValue::Bstr(text);
}
CAutoValue B(bool value) {
    return CAutoValue::Bool(value);
}

// Records every event; the failing one answers E_FAIL or throws.
struct RecordingSink : IAutomationEventSink {
    enum class Mode { Serve, Fail, Throw } mode = Mode::Serve;
    std::vector<std::pair<DISPID, std::vector<CAutoValue>>> events;
    HRESULT OnEvent(DISPID id, const std::string&, const std::vector<CAutoValue>& args) override {
        events.emplace_back(id, args);
        if (mode == Mode::Throw) throw std::runtime_error("container failed");
        return mode == Mode::Fail ? E_FAIL : S_OK;
    }
};

// The viewer in this process, English, with the fixture assembly written into its home.
class Automation : public testing::Test {
protected:
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
        viewer = std::make_unique<RunningViewer>("automation", QStringList{"Kolta"});
        ASSERT_EQ(viewer->status, 0);
        CStringTable::SetLanguage(UiLanguage::English);
        automation = viewer->app.GetAutomation();
        ASSERT_NE(automation, nullptr);
        assembly = viewer->process.home.path() / L"assembly.kaf";
        ASSERT_TRUE(treefix::WriteAssembly(assembly.wstring(), ids, L"Top & <\"组\">"));
    }
    void TearDown() override {
        viewer.reset();
        kolta::shell::RemoveTempWorkDir();
    }

    CAutoValue Call(const std::string& name, std::vector<CAutoValue> args = {}) {
        CAutoValue result;
        EXPECT_EQ(automation->Call(name, std::move(args), &result), S_OK) << name;
        return result;
    }
    CAutoValue Get(const std::string& name) {
        CAutoValue value;
        EXPECT_EQ(automation->Get(name, value), S_OK) << name;
        return value;
    }
    CKoltaDoc& doc() { return *viewer->doc(); }
    std::wstring Path(std::uint32_t id) {
        return L"PATH|0|" + QString::fromStdString(treefix::Hex(id)).toStdWString();
    }
    void OpenAssembly() { ASSERT_TRUE(Call("Open", {S(assembly.wstring())}).AsBool()); }

    std::unique_ptr<RunningViewer> viewer;
    CKoltaAutomation* automation = nullptr;
    fs::path assembly;
    treefix::Ids ids;
};

}  // namespace

TEST_F(Automation, MembersKeepTheirIdsNamesAndDeclarations) {
    const CDispatchTable& table = automation->Table();
    int methods = 0, properties = 0, undeclared = 0;
    for (const CDispatchTable::Entry& entry : table.Entries()) {
        if (!entry.info.declared)
            ++undeclared;
        else if (entry.info.kind == AutoMemberInfo::Kind::Property)
            ++properties;
        else
            ++methods;
    }
    EXPECT_EQ(methods, 83);
    EXPECT_EQ(properties, 13);
    EXPECT_EQ(undeclared, 14);
    struct Case {
        const char* name;
        DISPID id;
        bool declared;
        const char* help;
    } cases[] = {
        {"ShowToolBar", 2, true, "是否显示工具栏"},
        {"selectioncolor", 33, false, ""},
        {"Open", 22, true, "打开模型"},
        {"Src", 40, true, "属性 Src"},
        {"GetVolume", 59, true, "方法GetVolume"},
        {"AboutBox", 6, true, "AboutBox"},
        {"SetDimensionPoint", 130, false, ""},
        {"IsActivateEvent", 131, true, "属性 IsActivateEvent"},
        {"AddModel", 84, true, "方法AddModel"},
        {"SelectWeld", 73, true, "方法SelectWeld"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DISPID id = 0;
        ASSERT_EQ(table.GetIDsOfNames(c.name, id), S_OK);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(table.Find(id)->info.declared, c.declared);
        EXPECT_EQ(table.Find(id)->info.help, c.help);
    }
    DISPID id = 0;
    EXPECT_EQ(table.GetIDsOfNames("NoSuchMember", id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);

    // Declared by the type library but not in the table's handlers; unknown ids alike.
    std::vector<CAutoValue> none;
    EXPECT_EQ(table.Invoke(72, DISPATCH_METHOD, none, nullptr), DISP_E_MEMBERNOTFOUND);
    std::vector<CAutoValue> weld{S(L"1")};
    EXPECT_EQ(table.Invoke(73, DISPATCH_METHOD, weld, nullptr), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(table.Invoke(999, DISPATCH_METHOD, none, nullptr), DISP_E_MEMBERNOTFOUND);
    // Counts and types are checked before any handler runs; numbers convert among themselves.
    EXPECT_EQ(automation->Call("Open", {}, nullptr), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(automation->Call("Open", {CAutoValue::Long(3)}, nullptr), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(automation->Call("Play", {CAutoValue::Long(70000)}, nullptr), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(automation->Put("DisplayMode", S(L"2")), DISP_E_TYPEMISMATCH);
    CAutoValue result;
    EXPECT_EQ(automation->Call("SetDimensionPoint", {}, &result), S_OK);
    EXPECT_EQ(result, B(false));
    EXPECT_EQ(automation->Put("SelectionColor", CAutoValue::Double(255.0)), S_OK);
    EXPECT_EQ(Get("SelectionColor"), CAutoValue::Long(255));
    // Members whose parts are not built answer their empty results; compatibility ones their fixed one.
    EXPECT_EQ(Call("GetSelectedModels"), S(L""));
    EXPECT_EQ(Call("DeleteNote", {S(L"1")}), B(true));
    EXPECT_EQ(Call("OpenShow", {S(L"x.kaf")}), B(false));
    std::vector<CAutoValue> add{S(L"x.kaf"), S(L"PATH|0"), S(L"in")};
    EXPECT_EQ(automation->CallRef("AddModel", add, &result), S_OK);
    EXPECT_EQ(result, B(false));
}

TEST_F(Automation, StoredPropertiesStartAsTheDocumentSetsThemAndMarkItModified) {
    EXPECT_EQ(Get("IsShowContextMenu"), B(true));
    EXPECT_EQ(Get("IsShowContextMenu").AsLong(), -1);
    EXPECT_EQ(Get("IsActivateEvent"), B(false));
    EXPECT_EQ(Get("ModelView"), S(L"正视图"));
    EXPECT_EQ(Get("Src"), S(L""));
    doc().SetModifiedFlag(false);
    ASSERT_EQ(automation->Put("UserName", S(L"王工")), S_OK);
    EXPECT_EQ(Get("UserName"), S(L"王工"));
    EXPECT_TRUE(doc().IsModified());
    ASSERT_EQ(automation->Put("IsActivateEvent", B(true)), S_OK);
    EXPECT_EQ(doc().m_IsActivateEvent, 1);
    ASSERT_EQ(automation->Put("IsShowContextMenu", B(false)), S_OK);
    EXPECT_EQ(doc().m_IsShowContextMenu, 0);
    // The load mode goes into the configuration; other values change nothing.
    ASSERT_EQ(automation->Put("LoadMode", CAutoValue::Short(1)), S_OK);
    EXPECT_TRUE(viewer->app.m_pConfig->bhp1model());
    EXPECT_FALSE(viewer->app.m_pConfig->bnormalmodel());
    ASSERT_EQ(automation->Put("LoadMode", CAutoValue::Short(7)), S_OK);
    EXPECT_TRUE(viewer->app.m_pConfig->bhp1model());
    ASSERT_EQ(automation->Put("LoadMode", CAutoValue::Short(0)), S_OK);
    EXPECT_TRUE(viewer->app.m_pConfig->bnormalmodel());
}

TEST_F(Automation, OpenSrcSaveAndFileCloseWorkOnModels) {
    OpenAssembly();
    EXPECT_TRUE(doc().HasModel());
    EXPECT_EQ(Get("Src"), S(assembly.wstring()));
    EXPECT_FALSE(doc().IsEmbedded());
    // A missing file is refused before the model shown goes.
    EXPECT_FALSE(Call("Open", {S((viewer->process.home.path() / "missing.kaf").wstring())}).AsBool());
    EXPECT_TRUE(doc().HasModel());
    EXPECT_EQ(Get("Src"), S(assembly.wstring()));
    Call("FileClose");
    EXPECT_FALSE(doc().HasModel());

    // Src opens without the framework's open; a stand-alone viewer does not become embedded.
    ASSERT_EQ(automation->Put("Src", S(assembly.wstring())), S_OK);
    EXPECT_TRUE(doc().HasModel());
    EXPECT_EQ(Get("Src"), S(assembly.wstring()));
    EXPECT_FALSE(doc().IsEmbedded());
    EXPECT_TRUE(doc().IsModified());
    EXPECT_NE(viewer->app.GetAssemblyDlg()->GetTree()->topLevelItemCount(), 0);

    // An STL mesh opens as File > Open opens it.
    const fs::path stl = viewer->process.home.path() / "tri.stl";
    WriteText(stl,
              "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
              "endloop\nendfacet\nendsolid t\n");
    ASSERT_EQ(automation->Put("Src", S(stl.wstring())), S_OK);
    EXPECT_TRUE(doc().HasModel());
    ASSERT_EQ(automation->Put("Src", S(assembly.wstring())), S_OK);

    // Saved where asked; the document keeps its path and its modified flag.
    viewer->process.prompts.clear();
    const fs::path gear = viewer->process.home.path() / "gear.kaf";
    EXPECT_TRUE(Call("Save", {S(gear.wstring()), B(false)}).AsBool());
    EXPECT_TRUE(fs::exists(gear));
    EXPECT_TRUE(fs::exists(viewer->process.home.path() / "gearAE.xml"));
    EXPECT_TRUE(doc().IsModified());
    EXPECT_EQ(Get("Src"), S(assembly.wstring()));
    EXPECT_TRUE(viewer->process.prompts.empty());
    EXPECT_FALSE(Call("Save", {S(L""), B(false)}).AsBool());
    ASSERT_EQ(viewer->process.prompts.size(), 1u);
    EXPECT_EQ(viewer->process.prompts[0].text, CStringTable::LoadString(62959));
    viewer->process.prompts.clear();
    EXPECT_FALSE(Call("Save", {S(L"/proc/no-such-folder/x.kaf"), B(false)}).AsBool());
    EXPECT_EQ(viewer->process.prompts.size(), 1u);

    Call("FileClose");
    EXPECT_FALSE(doc().HasModel());
    EXPECT_EQ(Get("Src"), S(L""));
    EXPECT_EQ(viewer->frame()->windowTitle(), QStringLiteral("Kolta"));
    // The saved copy opens again.
    EXPECT_TRUE(Call("Open", {S(gear.wstring())}).AsBool());
    EXPECT_EQ(Get("Src"), S(gear.wstring()));
}

// A FileClose while a conversion runs ends the conversion and closes: the converted model never
// opens afterwards. Meanwhile the title names what the window shows: nothing, once the open has
// let the old model go.
TEST_F(Automation, FileCloseDuringAConversionEndsItAndClosesTheModel) {
    OpenAssembly();
    EXPECT_EQ(viewer->frame()->windowTitle(), QStringLiteral("assembly.kaf - Kolta"));
    const fs::path home = viewer->process.home.path();
    const fs::path input = home / "pump.step", pid = home / "converter-pid", go = home / "go",
                   converter = home / "converter";
    WriteText(input, "ISO-10303-21;");
    // The converter writes its model once it is told to go: a close that left it running would
    // open that model.
    WriteText(converter, "#!/bin/sh\necho $$ > '" + pid.string() + "'\nwhile [ ! -e '" + go.string() +
                             "' ]; do sleep 0.05; done\ncp '" + assembly.string() +
                             "' \"$2/$(basename \"$1\").kaf\"\n");
    fs::permissions(converter, fs::perms::owner_all);
    viewer->app.m_pConfig->setUserConfigParam("ConverterProgram", converter.string());
    viewer->process.prompts.clear();
    QString titleDuring;
    bool closedDuring = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!QApplication::activeModalWidget() || !fs::exists(pid) || fs::file_size(pid) == 0) return;
        poll.stop();
        titleDuring = viewer->frame()->windowTitle();
        Call("FileClose");
        // The converter has ended by the time the answer goes.
        const std::string stat =
            koltatest::ReadProcFile("/proc/" + ReadText(pid).substr(0, ReadText(pid).find('\n')) + "/stat");
        closedDuring = !doc().HasModel() && (stat.empty() || stat.find(") Z") != std::string::npos);
        WriteText(go, "");
    });
    poll.start();
    EXPECT_FALSE(Call("Open", {S(input.wstring())}).AsBool());
    poll.stop();
    EXPECT_EQ(titleDuring, QStringLiteral("Kolta"));
    EXPECT_TRUE(closedDuring);
    EXPECT_FALSE(doc().HasModel());
    EXPECT_EQ(Get("Src"), S(L""));
    EXPECT_EQ(viewer->frame()->windowTitle(), QStringLiteral("Kolta"));
    EXPECT_EQ(doc().GetDocData()->m_nConvertFlag, 0);
    EXPECT_TRUE(viewer->process.prompts.empty());
    EXPECT_FALSE(fs::exists(kolta::shell::GetTempWorkDir() / "pump.step.kaf"));
    viewer->app.m_pConfig->setUserConfigParam("ConverterProgram", std::string());
}

TEST_F(Automation, SrcIsRefusedWhileAConversionRuns) {
    OpenAssembly();
    CKoltaDocData* data = doc().GetDocData();
    data->m_nConvertFlag = 1;
    data->m_nConvertDone = 0;
    viewer->process.prompts.clear();
    const fs::path other = viewer->process.home.path() / "other.kaf";
    ASSERT_TRUE(treefix::WriteAssembly(other.wstring(), ids, L"Other"));
    // Refused, and the caller is told so.
    EXPECT_EQ(automation->Put("Src", S(other.wstring())), E_FAIL);
    ASSERT_EQ(viewer->process.prompts.size(), 1u);
    EXPECT_EQ(viewer->process.prompts[0].text,
              CStringTable::LoadString(kolta::viewer::IDS_CONVERSION_RUNNING));
    EXPECT_EQ(Get("Src"), S(assembly.wstring()));
    // Once the converter has ended, its model shown, Src opens again.
    data->m_nConvertDone = 1;
    viewer->process.prompts.clear();
    EXPECT_EQ(automation->Put("Src", S(other.wstring())), S_OK);
    EXPECT_TRUE(viewer->process.prompts.empty());
    EXPECT_EQ(Get("Src"), S(other.wstring()));
    data->m_nConvertFlag = 0;
}

namespace {

// Files an open refuses before it reads anything, each with the reason its message gives.
struct Refused {
    const char* name;
    UINT reason;
};
const Refused kRefused[] = {
    {"missing.kaf", kolta::viewer::IDS_REASON_NOT_FOUND},
    {"pipe.kaf", kolta::viewer::IDS_REASON_NOT_REGULAR},
    {"folder.kaf", kolta::viewer::IDS_REASON_FOLDER},
    {"text.kaf", kolta::viewer::IDS_UNKNOWN_KAF_FILE},
    {"notes.txt", kolta::viewer::IDS_UNSUPPORTED_FORMAT},
    {"missing.step", kolta::viewer::IDS_REASON_NOT_FOUND},
    {"missing.tasm", kolta::viewer::IDS_PACKAGE_MISSING},
};

void MakeRefusedFiles(const fs::path& folder) {
    WriteText(folder / "text.kaf", "not a model\n");
    WriteText(folder / "notes.txt", "notes\n");
    ASSERT_EQ(::mkfifo((folder / "pipe.kaf").c_str(), 0600), 0);
    fs::create_directory(folder / "folder.kaf");
}

// The first half of a model file: a head that reads, blocks that do not.
fs::path TruncatedCopy(const fs::path& model, const fs::path& folder) {
    const std::string bytes = ReadText(model);
    const fs::path cut = folder / "cut.kaf";
    WriteText(cut, bytes.substr(0, bytes.size() / 2));
    return cut;
}

}  // namespace

// Open and Src refuse a file that cannot be opened before anything is read, with the same reason;
// the model shown stays as it was: its tree, its title, Src and nothing to save.
TEST_F(Automation, AFileRefusedBeforeReadingLeavesTheModelShown) {
    const fs::path home = viewer->process.home.path();
    MakeRefusedFiles(home);
    OpenAssembly();
    const int items = viewer->app.GetAssemblyDlg()->GetTree()->topLevelItemCount();
    ASSERT_GT(items, 0);
    const QString title = viewer->frame()->windowTitle();
    for (const bool src : {false, true}) {
        for (const Refused& r : kRefused) {
            SCOPED_TRACE(std::string(src ? "Src " : "Open ") + r.name);
            const std::wstring path = (home / r.name).wstring();
            viewer->process.prompts.clear();
            if (src)
                EXPECT_EQ(automation->Put("Src", S(path)), E_FAIL);
            else
                EXPECT_FALSE(Call("Open", {S(path)}).AsBool());
            ASSERT_EQ(viewer->process.prompts.size(), 1u);
            const std::wstring& text = viewer->process.prompts[0].text;
            EXPECT_NE(text.find(path), std::wstring::npos);
            EXPECT_NE(text.find(CStringTable::LoadString(r.reason)), std::wstring::npos);
            EXPECT_TRUE(doc().HasModel());
            EXPECT_EQ(Get("Src"), S(assembly.wstring()));
            EXPECT_EQ(viewer->frame()->windowTitle(), title);
            EXPECT_EQ(viewer->app.GetAssemblyDlg()->GetTree()->topLevelItemCount(), items);
            EXPECT_FALSE(doc().IsModified());
        }
    }
}

// A file that fails once the old model has gone leaves an empty, untitled document with nothing
// to save; closing it asks nothing, and a good model opens again.
TEST_F(Automation, AnOpenFailedAfterTheModelWentLeavesNothingToSave) {
    const fs::path cut = TruncatedCopy(assembly, viewer->process.home.path());
    for (const bool src : {false, true}) {
        SCOPED_TRACE(src ? "Src" : "Open");
        OpenAssembly();
        viewer->process.prompts.clear();
        if (src)
            EXPECT_EQ(automation->Put("Src", S(cut.wstring())), E_FAIL);
        else
            EXPECT_FALSE(Call("Open", {S(cut.wstring())}).AsBool());
        EXPECT_EQ(viewer->process.prompts.size(), 1u);
        EXPECT_FALSE(doc().HasModel());
        EXPECT_EQ(Get("Src"), S(L""));
        EXPECT_EQ(viewer->frame()->windowTitle(), QStringLiteral("Kolta"));
        EXPECT_EQ(viewer->app.GetAssemblyDlg()->GetTree()->topLevelItemCount(), 0);
        EXPECT_FALSE(doc().IsModified());
        // Nothing to save, and no mesh to refuse.
        viewer->process.prompts.clear();
        viewer->frame()->OnCommand(kolta::viewer::ID_FILE_SAVE);
        viewer->frame()->OnCommand(kolta::viewer::ID_FILE_CLOSE);
        EXPECT_TRUE(viewer->process.prompts.empty());
    }
    OpenAssembly();
    EXPECT_EQ(Get("Src"), S(assembly.wstring()));
}

// Src names the model by its absolute path, however it was given.
TEST_F(Automation, SrcIsTheAbsolutePathOfTheModel) {
    const fs::path relative = fs::relative(assembly);
    ASSERT_TRUE(relative.is_relative());
    EXPECT_TRUE(Call("Open", {S(relative.wstring())}).AsBool());
    EXPECT_EQ(Get("Src"), S(assembly.wstring()));
    EXPECT_EQ(doc().GetPathName(), assembly);
    ASSERT_EQ(automation->Put("Src", S(relative.wstring())), S_OK);
    EXPECT_EQ(Get("Src"), S(assembly.wstring()));
}

TEST_F(Automation, OpenOverHttpUsesTheFetcherAndNeverOpensAfterAFailure) {
    using fetchertest::FileServing, fetchertest::LoopbackServer, fetchertest::Reply;
    const FileServing model{ReadText(assembly)};
    LoopbackServer server([&](const std::string& request, int) {
        if (request.find("/missing.kaf") != std::string::npos)
            return Reply{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"};
        return ServeFile(request, model);
    });
    const std::wstring address = QString::fromStdString(server.Url("/m/Part.kaf")).toStdWString();
    EXPECT_TRUE(Call("Open", {S(address)}).AsBool());
    EXPECT_TRUE(doc().HasModel());
    EXPECT_TRUE(fs::exists(kolta::shell::GetTempWorkDir() / "Part.kaf"));
    // Src names the model by the address it came from, not by its private copy.
    EXPECT_EQ(Get("Src"), S(address));
    // A file planted under the failing download's name is not opened.
    WriteText(kolta::shell::GetTempWorkDir() / "missing.kaf", ReadText(assembly));
    viewer->process.prompts.clear();
    EXPECT_FALSE(
        Call("Open", {S(QString::fromStdString(server.Url("/m/missing.kaf")).toStdWString())}).AsBool());
    EXPECT_EQ(viewer->process.prompts.size(), 1u);
    EXPECT_EQ(Get("Src"), S(address));
    // A model opened from its file afterwards is named by that file.
    OpenAssembly();
    EXPECT_EQ(Get("Src"), S(assembly.wstring()));
}

TEST_F(Automation, VisibilityListsShowAndHideTheNamedInstances) {
    OpenAssembly();
    // What the instance shows as: its own visibility in the scene state.
    const auto visible = [&](std::uint32_t id) {
        SoKAF_MainDoc* scene = doc().GetSceneDocument();
        SoPath* path = CGraphOperation::GetNodeSoPathByPlcPath(scene, treefix::Hex(id));
        if (!path) return false;
        const bool shown = scene->getKAFState()->getDocEleVisible(kafAsFull(path)) != 0;
        path->unref();
        return shown;
    };
    Call("SetModelVisibility", {S(Path(ids.redA) + L"," + Path(ids.subB)), B(false)});
    EXPECT_FALSE(visible(ids.redA));
    EXPECT_FALSE(visible(ids.subB));
    EXPECT_TRUE(visible(ids.redB));
    EXPECT_TRUE(visible(ids.subA));
    Call("SetModelVisibility", {S(L""), B(true)});
    EXPECT_TRUE(visible(ids.redA) && visible(ids.subB));
    Call("SetModelVisibility", {S(L"PATH|0"), B(false)});
    EXPECT_FALSE(visible(ids.redA) || visible(ids.redB) || visible(ids.subA));
    Call("ChangeAllItemState", {B(true)});
    EXPECT_TRUE(visible(ids.redA) && visible(ids.redB) && visible(ids.subA));

    // By name: "SubA" is an instance name; the walk stops at it.
    EXPECT_FALSE(Call("ShowFromName", {S(L"Nobody"), B(false), B(false)}).AsBool());
    EXPECT_TRUE(visible(ids.redA) && visible(ids.subA));
    EXPECT_TRUE(Call("ShowFromName", {S(L"SubA;RedB"), B(false), B(false)}).AsBool());
    EXPECT_FALSE(visible(ids.subA) || visible(ids.redB));
    EXPECT_TRUE(visible(ids.redA) && visible(ids.subB));
    const std::vector<std::string> found =
        CKoltaAutomation::FindInstancesByName(doc(), {L"SubB", L"BlueIn", L"Red"});
    EXPECT_EQ(found, (std::vector<std::string>{treefix::Hex(ids.subA) + "|" + treefix::Hex(ids.blueIn),
                                               treefix::Hex(ids.subB)}));

    // Colours are Windows values 0x00BBGGRR, by path or by name.
    const auto colour = [&](std::uint32_t id) {
        SbColor c(-1, -1, -1);
        SoKAF_ComponentKit* kit = CGraphOperation::GetChildByPath(doc().GetSceneDocument(), treefix::Hex(id));
        if (kit) kit->getInsColor(c);
        return c;
    };
    Call("SetModelColor", {CAutoValue::Long(0x0000FF), S(Path(ids.redA) + L";" + Path(ids.subB))});
    EXPECT_EQ(colour(ids.redA), SbColor(1, 0, 0));
    EXPECT_EQ(colour(ids.subB), SbColor(1, 0, 0));
    Call("SetModelColorByName", {CAutoValue::Long(0xFF0000), S(L"RedB")});
    EXPECT_EQ(colour(ids.redB), SbColor(0, 0, 1));
    EXPECT_NE(colour(ids.subA), SbColor(0, 0, 1));

    struct Case {
        std::wstring in, out;
    } parents[] = {{L"PATH|0|1a|2b", L"PATH|0|1A"},
                   {L"PATH|0", L"0"},
                   {L"path|0", L"0"},
                   {L"ab|c", L"0"},
                   {L"abcdefg", L""}};
    for (const Case& c : parents) EXPECT_EQ(Call("GetParentObject", {S(c.in)}), S(c.out));
}

TEST_F(Automation, TheViewListHoldsTheStandardAndTheModelViews) {
    EXPECT_EQ(Call("GetModelViewList"), S(L""));
    ASSERT_TRUE(Call("Open", {S(viewer_test::SampleModel().wstring())}).AsBool());
    const QStringList entries = QString::fromStdWString(Call("GetModelViewList").AsBstr()).split(';');
    // The sample's two views and the clip-plane view its old clip view was converted into.
    ASSERT_EQ(entries.size(), 11);
    EXPECT_TRUE(entries[10].section(',', 1).startsWith(QStringLiteral("ClipPlane")));
    EXPECT_EQ(entries[0], QStringLiteral("16777217,Front"));
    EXPECT_EQ(entries[4], QStringLiteral("16777221,Top"));
    EXPECT_EQ(entries[7], QStringLiteral("16777224,Zoom Fit"));
    const int firstModelView = entries[8].section(',', 0, 0).toInt();
    EXPECT_GT(firstModelView, 0x2000000);

    auto sink = std::make_shared<RecordingSink>();
    automation->Events().Advise(sink);
    Call("SetModelViewByID", {CAutoValue::Long(0x1000003)});
    EXPECT_EQ(Call("GetModelViewID"), CAutoValue::Long(0x1000003));
    EXPECT_EQ(Get("ModelView"), S(L"Left"));
    Call("SetModelViewByID", {CAutoValue::Long(firstModelView)});
    EXPECT_EQ(Call("GetModelViewID"), CAutoValue::Long(firstModelView));
    const std::wstring viewName = entries[8].section(',', 1).toStdWString();
    EXPECT_EQ(Get("ModelView"), S(viewName));
    ASSERT_EQ(sink->events.size(), 2u);
    EXPECT_EQ(sink->events[0].first, 107);
    EXPECT_EQ(sink->events[0].second, std::vector<CAutoValue>{S(L"Left")});
    EXPECT_EQ(sink->events[1].second, std::vector<CAutoValue>{S(viewName)});
}

TEST_F(Automation, BillOfMaterialAndModelListMatchTheirGoldenFiles) {
    OpenAssembly();
    const fs::path bom = viewer->process.home.path() / "bom.xml";
    EXPECT_TRUE(Call("ExportBOM", {S(bom.wstring())}).AsBool());
    EXPECT_FALSE(Call("ExportBOM", {S(L"/proc/no-such-folder/bom.xml")}).AsBool());
    const fs::path modelsAll = viewer->process.home.path() / "models-all.xml";
    const fs::path modelsTop = viewer->process.home.path() / "models-top.xml";
    WriteText(modelsAll,
              QString::fromStdWString(Call("ExportModes", {B(false), B(true), B(false), B(false)}).AsBstr())
                  .toStdString());
    // A sub-assembly the model stores as hidden goes with all below it.
    doc().GetSceneDocument()->getDefaultMoxProto()->GetChildByPlcID(ids.subA)->SetDisplayState(
        MoxDisplayHide);
    WriteText(modelsTop,
              QString::fromStdWString(Call("ExportModes", {B(true), B(false), B(false), B(false)}).AsBstr())
                  .toStdString());
    const auto golden = [](const char* name) {
        return ReadText(fs::path(KOLTA_FIXTURES) / "automation" / name);
    };
    EXPECT_EQ(ReadText(bom), golden("bom.xml"));
    EXPECT_EQ(ReadText(modelsAll), golden("models-all.xml"));
    EXPECT_EQ(ReadText(modelsTop), golden("models-top.xml"));
    for (const fs::path& file : {bom, modelsAll, modelsTop}) {
        const RunResult lint = RunProgram("/usr/bin/xmllint", {"--noout", file.string()}, {}, 60);
        EXPECT_TRUE(lint.exited && lint.status == 0) << file << ": " << lint.err;
    }
    // A part file: the root alone.
    const std::string part = CBomExporter::BomText(nullptr);
    EXPECT_NE(part.find("<PBom />"), std::string::npos) << part;
}

// Nobody answers a message inside an automation call: with the message box in place (no test's
// handler), a failed open says why on standard error and the call returns, no box waiting.
TEST_F(Automation, AFailedOpenShowsNoMessageBoxInsideTheCall) {
    const auto open = [&] {
        return Call("Open", {S((viewer->process.home.path() / "missing.kaf").wstring())}).AsBool();
    };
    viewer->process.prompts.clear();
    EXPECT_FALSE(open());
    ASSERT_FALSE(viewer->process.prompts.empty());  // the message a user at the window would see
    int boxes = 0;
    QTimer watchdog;  // a box shown all the same is counted and closed
    QObject::connect(&watchdog, &QTimer::timeout, [&boxes] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++boxes;
            modal->close();
        }
    });
    watchdog.start(50);
    const PromptHandler test = SetPromptHandler(nullptr);
    const bool opened = open();
    SetPromptHandler(test);
    EXPECT_FALSE(opened);
    EXPECT_EQ(boxes, 0);
    // The call's own answerer is gone with it: the handler in place answers again.
    viewer->process.prompts.clear();
    EXPECT_FALSE(open());
    EXPECT_FALSE(viewer->process.prompts.empty());
}

TEST_F(Automation, AFailingSinkDoesNotKeepTheOthersFromTheirEvents) {
    OpenAssembly();
    CKoltaEvents& events = automation->Events();
    // The bus adaptor has a sink of its own when a session bus is there.
    const std::size_t others = events.SinkCount();
    EXPECT_EQ(events.Fire(101, {}), int(others));  // nobody else connected: nothing more happens
    auto failing = std::make_shared<RecordingSink>();
    auto throwing = std::make_shared<RecordingSink>();
    auto served = std::make_shared<RecordingSink>();
    failing->mode = RecordingSink::Mode::Fail;
    throwing->mode = RecordingSink::Mode::Throw;
    events.Advise(failing);
    const unsigned cookie = events.Advise(throwing);
    events.Advise(served);
    events.FireOnClickEvent(1);
    events.FireOnModelSelected(L"PATH|0|1a", L"RedA");
    EXPECT_EQ(events.Fire(103, {}), int(others) + 1);
    ASSERT_EQ(served->events.size(), 3u);
    EXPECT_EQ(failing->events.size(), 3u);
    EXPECT_EQ(throwing->events.size(), 3u);
    EXPECT_EQ(served->events[0].first, 101);
    EXPECT_EQ(served->events[1].second, (std::vector<CAutoValue>{S(L"PATH|0|1a"), S(L"RedA")}));
    // The frame's item report (notify -72) arrives as the undeclared event 106.
    viewer->frame()->GetTarget().SendMessage(WM_USER + 131, reinterpret_cast<WPARAM>(L"checked"), 1);
    ASSERT_EQ(served->events.size(), 4u);
    EXPECT_EQ(served->events[3].first, 106);
    EXPECT_EQ(served->events[3].second, (std::vector<CAutoValue>{S(L"checked"), B(true)}));
    EXPECT_TRUE(events.Unadvise(cookie));
    EXPECT_FALSE(events.Unadvise(cookie));
    EXPECT_EQ(events.SinkCount(), others + 2);
}

TEST_F(Automation, ClicksAndViewCommandsInTheViewRaiseTheirEvents) {
    OpenAssembly();
    auto sink = std::make_shared<RecordingSink>();
    automation->Events().Advise(sink);
    CKoltaView* view = viewer->frame()->GetActiveView();
    ASSERT_TRUE(view->OnCommand(32787));  // Left
    ASSERT_EQ(sink->events.size(), 1u);
    EXPECT_EQ(sink->events[0].first, 107);
    EXPECT_EQ(sink->events[0].second, std::vector<CAutoValue>{S(L"Left")});
    // A left press in the view.
    WaitUntilDrawn(viewer->frame(), view->GetViewer());
    QWidget* gl = view->GetViewer()->getGLWidget();
    const QPoint at(gl->width() / 2, gl->height() / 2);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, gl->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(gl, &event);
        ProcessPendingEvents();
    }
    ASSERT_EQ(sink->events.size(), 2u);
    EXPECT_EQ(sink->events[1].first, 101);
    EXPECT_TRUE(sink->events[1].second.empty());
}

TEST_F(Automation, APickRaisesOnModelSelectedOnlyWhileEmbedded) {
    OpenAssembly();
    auto sink = std::make_shared<RecordingSink>();
    automation->Events().Advise(sink);
    SoKAF_MainDoc* scene = doc().GetSceneDocument();
    SoPath* path = CGraphOperation::GetNodeSoPathByPlcPath(
        scene, treefix::Hex(ids.subA) + "|" + treefix::Hex(ids.blueIn));
    ASSERT_NE(path, nullptr);
    // A stand-alone viewer raises nothing.
    automation->OnScenePick(path);
    EXPECT_TRUE(sink->events.empty());
    doc().SetEmbedded(true);
    automation->OnScenePick(path);
    doc().SetEmbedded(false);
    path->unref();
    ASSERT_EQ(sink->events.size(), 1u);
    EXPECT_EQ(sink->events[0].first, 105);
    EXPECT_EQ(sink->events[0].second,
              (std::vector<CAutoValue>{
                  S(Path(ids.subA) + L"|" + QString::fromStdString(treefix::Hex(ids.blueIn)).toStdWString()),
                  S(L"BlueIn")}));
}

TEST_F(Automation, TheAboutBoxAndTheScreenshotEventGoThroughTheFrameAndTheDocument) {
    Call("AboutBox");
    EXPECT_TRUE(viewer->frame()->findChildren<CAboutDlg*>().empty());  // posted, not yet handled
    ProcessPendingEvents();
    ASSERT_EQ(viewer->frame()->findChildren<CAboutDlg*>().size(), 1);
    for (CAboutDlg* about : viewer->frame()->findChildren<CAboutDlg*>()) about->close();

    // Embedded and in event mode, the screenshot command becomes the container's event.
    auto sink = std::make_shared<RecordingSink>();
    automation->Events().Advise(sink);
    doc().SetEmbedded(true);
    ASSERT_EQ(automation->Put("IsActivateEvent", B(true)), S_OK);
    doc().OnScreenshot();
    doc().SetEmbedded(false);
    ASSERT_EQ(sink->events.size(), 1u);
    EXPECT_EQ(sink->events[0].first, 154);
}

// The sample's four closed boxes: the plate 80 x 8 x 60, two brackets 8 x 36 x 40 and the pin
// 56 x 6 x 6.
TEST_F(Automation, GetVolumeOfTheSampleIsTheVolumeOfItsBoxes) {
    const fs::path sample = viewer->process.home.path() / "bracket-assembly.kaf";
    fs::copy_file(fs::path(KOLTA_SAMPLES) / "bracket-assembly.kaf", sample);
    ASSERT_TRUE(Call("Open", {S(sample.wstring())}).AsBool());
    EXPECT_NEAR(Call("GetVolume").AsDouble(), 80 * 8 * 60 + 2 * 8 * 36 * 40 + 56 * 6 * 6, 0.5);
}

TEST_F(Automation, DisplayMembersActOnTheSceneAndTheView) {
    EXPECT_EQ(Call("GetVolume"), CAutoValue::Double(0));
    OpenAssembly();
    EXPECT_GT(Call("GetVolume").AsDouble(), 0.0);
    const QStringList box = QString::fromStdWString(Call("GetBox").AsBstr()).split(',');
    ASSERT_EQ(box.size(), 3);
    for (const QString& extent : box) {
        EXPECT_EQ(extent.section('.', 1).size(), 6) << extent.toStdString();
        EXPECT_GT(extent.toDouble(), 0.0);
    }
    ASSERT_EQ(automation->Put("DisplayMode", CAutoValue::Short(2)), S_OK);
    EXPECT_EQ(doc().GetSceneDocument()->getKAFState()->getRenderMod(), SoKAF_State::RenderModEnum(2));
    ASSERT_EQ(automation->Put("BackgroundColor", CAutoValue::Long(0x00FF0000)), S_OK);
    EXPECT_EQ(viewer->frame()->GetActiveView()->GetViewer()->getBackgroundColor(), SbColor(0, 0, 1));
    Call("ShowBox", {B(true)});
    EXPECT_TRUE(Call("RefreshViewWindow").AsBool());
    EXPECT_TRUE(Call("ShowHideToolBarByName", {S(L"pmi"), B(false)}).AsBool());
    // Play on a model without animations does nothing, whatever the mode.
    for (short mode : {0, 1, 2, 3, 4, 5, 9}) Call("Play", {CAutoValue::Short(mode)});
    ProcessPendingEvents();
    const fs::path snap = fs::path(KOLTA_SHOT_DIR) / "automation-createsnap.png";
    fs::create_directories(snap.parent_path());
    fs::remove(snap);
    EXPECT_TRUE(
        Call("CreateSnap", {S(snap.wstring()), S(L"png"), B(false), CAutoValue::Long(0), CAutoValue::Long(0)})
            .AsBool());
    EXPECT_TRUE(fs::exists(snap));
    // The size asked for, in the type asked for; a size that makes no picture writes nothing.
    const fs::path sized = fs::path(KOLTA_SHOT_DIR) / "automation-createsnap-320x200.jpg";
    fs::remove(sized);
    EXPECT_TRUE(Call("CreateSnap",
                     {S(sized.wstring()), S(L"jpg"), B(false), CAutoValue::Long(320), CAutoValue::Long(200)})
                    .AsBool());
    EXPECT_EQ(QImage(QString::fromStdString(sized.string())).size(), QSize(320, 200));
    const fs::path refused = fs::path(KOLTA_SHOT_DIR) / "automation-createsnap-refused.png";
    fs::remove(refused);
    EXPECT_FALSE(Call("CreateSnap", {S(refused.wstring()), S(L"png"), B(false), CAutoValue::Long(100000),
                                     CAutoValue::Long(100000)})
                     .AsBool());
    EXPECT_FALSE(fs::exists(refused));
}

namespace {

// The PMI node kits below the active component, in scene order.
std::vector<SoKAF_NodeKit*> PmiKits(SoKAF_MainDoc* scene) {
    std::vector<SoKAF_NodeKit*> kits;
    if (SoKAF_NodeKit* root = CGraphOperation::GetRootNodeKit(scene, ""))
        CGraphOperation::GetAllPMINodeKit(root, kits);
    return kits;
}

}  // namespace

TEST_F(Automation, SelectionTextsNameTheSelectedInstancesAndPmi) {
    OpenAssembly();
    EXPECT_EQ(Call("GetSelectedModels"), S(L""));
    Call("SelectModels",
         {S(Path(ids.redA) + L";" + Path(ids.subA) + L"|" +
            QString::fromStdString(treefix::Hex(ids.blueIn)).toStdWString() + L";PATH|0|ffff")});
    EXPECT_EQ(doc().GetSceneDocument()->getNumSelected(), 2);
    EXPECT_EQ(Call("GetSelectedModels"),
              S(Path(ids.redA) + L",RedA;" + Path(ids.subA) + L"|" +
                QString::fromStdString(treefix::Hex(ids.blueIn)).toStdWString() + L",BlueIn"));
    EXPECT_EQ(Call("GetSelectPMI"), S(L""));
    Call("SelectUserNotes", {S(L"1")});
    EXPECT_EQ(doc().GetSceneDocument()->getNumSelected(), 0);

    // The sample's note: its node id, ":" and its texts.
    ASSERT_TRUE(Call("Open", {S(viewer_test::SampleModel().wstring())}).AsBool());
    SoKAF_MainDoc* scene = doc().GetSceneDocument();
    const std::vector<SoKAF_NodeKit*> kits = PmiKits(scene);
    ASSERT_FALSE(kits.empty());
    const std::wstring id = std::to_wstring(kits.front()->getID());
    Call("SelectPMI", {S(id + L";77777;x")});
    ASSERT_EQ(scene->getNumSelected(), 1);
    const std::wstring pmi = Call("GetSelectPMI").AsBstr();
    EXPECT_EQ(pmi.rfind(id + L":", 0), 0u) << QString::fromStdWString(pmi).toStdString();
    // The host bridge's rules: every selected path makes an entry, a note of the top prototype
    // the top's path without a name, and a PMI that is no user note an empty one.
    EXPECT_EQ(Call("GetSelectedModels"), S(L"PATH|0,"));
    EXPECT_EQ(Call("GetSelectedUserNotes"), S(L""));

    // PMI state: unknown ids are left out; hiding by id and all at once.
    EXPECT_EQ(Call("GetPMIStateById", {S(id + L";99999")}), S(id + L",true;"));
    Call("SetPMIVisibity", {S(id + L";nonumber"), B(false)});
    EXPECT_EQ(Call("GetPMIStateById", {S(id)}), S(id + L",false;"));
    Call("SetPMIVisibity", {S(L""), B(true)});
    EXPECT_EQ(Call("GetPMIStateById", {S(id)}), S(id + L",true;"));
    Call("SetPMIVisibity", {S(L""), B(false)});
    for (SoKAF_NodeKit* kit : PmiKits(scene))
        EXPECT_EQ(Call("GetPMIStateById", {S(std::to_wstring(kit->getID()))}),
                  S(std::to_wstring(kit->getID()) + L",false;"));
}

TEST_F(Automation, UserInfoAndNoteEditModeRoundTrip) {
    Call("SetUserInfo", {S(L"张三"), S(L"设计部;二"), S(L"审核")});
    EXPECT_EQ(Call("GetUserInfo"), S(L"张三;设计部;二;审核"));
    EXPECT_EQ(viewer->app.m_pConfig->pmi().susername(), "张三");
    // Without a model the edit mode is not kept.
    Call("SetNoteEditModel", {CAutoValue::Short(2)});
    EXPECT_EQ(Call("GetNoteEditModel").AsLong(), 0);
    // Outside a container the in-place members answer FALSE, the edit member TRUE; without a
    // model nothing is deleted, and the delete says so.
    EXPECT_FALSE(Call("DelTagMethod", {S(L"1;2")}).AsBool());
    EXPECT_TRUE(Call("EditTagMethod").AsBool());
    EXPECT_FALSE(Call("CreateMegneticLine").AsBool());
    EXPECT_FALSE(Call("ShowHideAllPMI", {B(true)}).AsBool());
    OpenAssembly();
    Call("SetNoteEditModel", {CAutoValue::Short(2)});
    EXPECT_EQ(Call("GetNoteEditModel").AsLong(), 2);
    EXPECT_EQ(viewer->frame()->m_nNoteEditModel, 2);
}

TEST_F(Automation, PropertiesLiveOnThePrototypeInBothPathForms) {
    OpenAssembly();
    const std::wstring hex = QString::fromStdString(treefix::Hex(ids.redA)).toStdWString();
    const std::wstring decimal = L"PATH|0|" + std::to_wstring(ids.redA);
    const std::wstring otherHex = QString::fromStdString(treefix::Hex(ids.redB)).toStdWString();
    Mox_ProtoType* red =
        doc().GetSceneDocument()->getMoxDocManager()->GetInstanceByPath(decimal)->GetProtoType();
    const std::size_t before = red->GetMetaDataNum();

    EXPECT_TRUE(Call("AddProperty", {S(hex), S(L"材料"), S(L"钢")}).AsBool());
    EXPECT_TRUE(Call("AddProperty", {S(hex), S(L"材料"), S(L"铝")}).AsBool());
    EXPECT_EQ(red->GetMetaDataNum(), before + 1);
    // RedB places the same part.
    EXPECT_EQ(Call("GetPropertyValueByPropertyName", {S(otherHex), S(L"材料")}), S(L"钢"));
    EXPECT_TRUE(Call("EditProperty", {S(decimal), S(L"材料"), S(L"铜")}).AsBool());
    EXPECT_EQ(Call("GetPropertyValueByPropertyName", {S(hex), S(L"材料")}), S(L"铜"));
    EXPECT_TRUE(Call("EditProperty", {S(decimal), S(L"nobody"), S(L"x")}).AsBool());
    EXPECT_EQ(red->GetMetaDataNum(), before + 1);
    EXPECT_TRUE(Call("DeleteProperty", {S(decimal), S(L"材料")}).AsBool());

    struct Case {
        const char* member;
        std::wstring path;
        bool result;
    } cases[] = {
        {"EditProperty", L"PATH|0", false},
        {"AddProperty", L"0", false},
        {"EditProperty", L"PATH|0|999999", false},
        {"AddProperty", L"ffffff", false},
        {"AddProperty", L"zz", false},
        {"EditProperty", hex, false},  // the hexadecimal form is no model path here
    };
    for (const Case& c : cases)
        EXPECT_EQ(Call(c.member, {S(c.path), S(L"k"), S(L"v")}).AsBool(), c.result)
            << c.member << " " << QString::fromStdWString(c.path).toStdString();
    EXPECT_FALSE(Call("DeleteProperty", {S(L"PATH|0|999999"), S(L"k")}).AsBool());
    EXPECT_EQ(Call("GetPropertyValueByPropertyName", {S(L"ffffff"), S(L"材料")}), S(L""));
    EXPECT_EQ(Call("GetPropertyValueByPropertyName", {S(hex), S(L"nobody")}), S(L""));
}

TEST_F(Automation, NameAndPropertyPathsTranslateBothWaysThroughTheHostBridge) {
    OpenAssembly();
    const std::wstring names = Call("GetNamesByInstanceId", {S(Path(ids.redA))}).AsBstr();
    ASSERT_FALSE(names.empty());
    EXPECT_NE(names.find(L"RedA(1)"), std::wstring::npos) << QString::fromStdWString(names).toStdString();
    EXPECT_EQ(Call("GetInstanceIDByName", {S(names)}), S(Path(ids.redA)));
    EXPECT_EQ(Call("GetInstanceIDByName", {S(names + L"|Nobody(1)")}), S(L""));

    // A property path: the top's and the part's values of one metadata entry.
    const std::wstring hex = QString::fromStdString(treefix::Hex(ids.redA)).toStdWString();
    Mox_ProtoType* top = doc().GetSceneDocument()->getMoxDocManager()->GetDefaultTopProtoType();
    ASSERT_NE(top, nullptr);
    auto* value = new Mox_MetaData(top);
    value->SetTitle(L"图号");
    value->SetValue(L"A-100");
    ASSERT_EQ(top->AddMetaData(value), MOX_SUCCESS);
    ASSERT_TRUE(Call("AddProperty", {S(hex), S(L"图号"), S(L"B-7")}).AsBool());
    const std::wstring byProperty =
        Call("GetPropertyNameByInstanceId", {S(Path(ids.redA)), S(L"图号")}).AsBstr();
    EXPECT_NE(byProperty.find(L"B-7"), std::wstring::npos)
        << QString::fromStdWString(byProperty).toStdString();
    EXPECT_EQ(Call("GetInstanceIDByPropertyName", {S(L"图号"), S(byProperty)}), S(Path(ids.redA)));

    // Without a model every translation is empty.
    Call("FileClose");
    EXPECT_EQ(Call("GetNamesByInstanceId", {S(Path(ids.redA))}), S(L""));
    EXPECT_EQ(Call("GetPMIInfo", {S(L"")}), S(L""));
}

// A file that cannot be added (missing, a named pipe, no model) does not stop the next AddModel,
// of a good file, from adding it.
TEST_F(Automation, AFailedAddModelLeavesTheNextOneWorking) {
    const fs::path home = viewer->process.home.path();
    const fs::path nut = home / L"nut.kaf";
    {
        Mox_DocumentManager model;
        Mox_ProtoType* part = docfix::NewPrototype(model, L"Nut", MoxProtoPart, true);
        ASSERT_EQ(model.SetDefaultTopProto(part), MOX_SUCCESS);
        ASSERT_EQ(model.SaveDocumentAs(nut.wstring(), MoxFileSaveOneFile), MOX_SUCCESS);
    }
    MakeRefusedFiles(home);
    OpenAssembly();
    CAutoValue result;
    int added = 0;
    for (const char* bad : {"missing.kaf", "pipe.kaf", "text.kaf"}) {
        SCOPED_TRACE(bad);
        std::vector<CAutoValue> fails{S((home / bad).wstring()), S(Path(ids.subA)), S(L"")};
        ASSERT_EQ(automation->CallRef("AddModel", fails, &result), S_OK);
        EXPECT_EQ(result, B(false));
        std::vector<CAutoValue> add{S(nut.wstring()), S(Path(ids.subA)), S(L"")};
        ASSERT_EQ(automation->CallRef("AddModel", add, &result), S_OK);
        EXPECT_EQ(result, B(true));
        ++added;
        EXPECT_NE(CGraphOperation::GetNodeByPlcPath(doc().GetSceneDocument(),
                                                    QString::fromStdWString(add[2].AsBstr()).toStdString()),
                  nullptr);
        EXPECT_EQ(viewer->app.GetAssemblyDlg()
                      ->GetTree()
                      ->findItems("Nut", Qt::MatchContains | Qt::MatchRecursive)
                      .size(),
                  added);
    }
}

TEST_F(Automation, AddModelInsertsAFileUnderAnInstanceAndDeleteModelByIdTakesItOut) {
    const fs::path nut = viewer->process.home.path() / L"nut.kaf";
    {
        Mox_DocumentManager model;
        Mox_ProtoType* part = docfix::NewPrototype(model, L"Nut", MoxProtoPart, true);
        ASSERT_EQ(model.SetDefaultTopProto(part), MOX_SUCCESS);
        ASSERT_EQ(model.SaveDocumentAs(nut.wstring(), MoxFileSaveOneFile), MOX_SUCCESS);
    }
    OpenAssembly();
    SoKAF_MainDoc* scene = doc().GetSceneDocument();
    const auto narrow = [](const std::wstring& text) { return QString::fromStdWString(text).toStdString(); };
    const auto nutItems = [this] {
        return viewer->app.GetAssemblyDlg()
            ->GetTree()
            ->findItems("Nut", Qt::MatchContains | Qt::MatchRecursive)
            .size();
    };
    ASSERT_EQ(nutItems(), 0);

    std::vector<CAutoValue> add{S(nut.wstring()), S(Path(ids.subA)), S(L"")};
    CAutoValue result;
    ASSERT_EQ(automation->CallRef("AddModel", add, &result), S_OK);
    EXPECT_EQ(result, B(true));
    const std::wstring added = add[2].AsBstr();
    ASSERT_EQ(added.rfind(Path(ids.subA) + L"|", 0), 0u) << added;
    EXPECT_NE(CGraphOperation::GetNodeByPlcPath(scene, narrow(added)), nullptr);
    const std::wstring decimal = kolta::shell::HexPathToNodePath(added.substr(7));
    EXPECT_NE(scene->getMoxDocManager()->GetInstanceByPath(decimal), nullptr);
    EXPECT_EQ(nutItems(), 1);

    // An unknown parent, and the open assembly inside itself (one message), add nothing.
    std::vector<CAutoValue> unknown{S(nut.wstring()), S(L"PATH|0|ffff"), S(L"")};
    ASSERT_EQ(automation->CallRef("AddModel", unknown, &result), S_OK);
    EXPECT_EQ(result, B(false));
    const std::size_t prompts = viewer->process.prompts.size();
    std::vector<CAutoValue> loop{S(assembly.wstring()), S(L"PATH|0"), S(L"")};
    ASSERT_EQ(automation->CallRef("AddModel", loop, &result), S_OK);
    EXPECT_EQ(result, B(false));
    ASSERT_EQ(viewer->process.prompts.size(), prompts + 1);
    EXPECT_EQ(viewer->process.prompts.back().text, L"The model would contain itself: it cannot be added!");

    Call("DeleteModelbyId", {S(added)});
    EXPECT_EQ(CGraphOperation::GetNodeByPlcPath(scene, narrow(added)), nullptr);
    EXPECT_EQ(scene->getMoxDocManager()->GetInstanceByPath(decimal), nullptr);
    EXPECT_NE(CGraphOperation::GetNodeByPlcPath(scene, narrow(Path(ids.subA))), nullptr);
}
