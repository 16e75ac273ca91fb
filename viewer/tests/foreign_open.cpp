// Foreign CAD files and Tavrel packages opened through the document (offscreen): a stand-in
// converter's exit codes, its four arguments, a cancelled wait and an open refused meanwhile;
// packages with components, their failures, and the private folder their models go to.
#include <Inventor/SoDB.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTimer>
#include <QtGlobal>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CFileDialogs.h"
#include "CKoltaDoc.h"
#include "CKoltaDocData.h"
#include "CMessageTarget.h"
#include "CStringTable.h"
#include "KoltaPrompt.h"
#include "KoltaTestBytes.h"
#include "KoltaViewerIds.h"
#include "MessageIds.h"
#include "Mox_DocumentManager.h"
#include "Mox_Instance.h"
#include "Mox_ProtoType.h"
#include "ShellFolders.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/KafModelFixture.h"
#include "support/PackageFixture.h"
#include "support/ViewerTestSupport.h"
#include "support/docmgr_kaf_builder.h"

using namespace kolta::viewer;
namespace fs = std::filesystem;
using Config = QUORIXSOFT::KOLTA::CONFIG::KoltaConfig;

namespace {

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Every message box text, answered with answer.
struct Prompts {
    explicit Prompts(int answer = IDOK) : m_answer(answer) {}
    std::vector<std::wstring> texts;
    int m_answer;
    ScopedPromptHandler handler{[this](const PromptRequest& r) {
        texts.push_back(r.text);
        return m_answer;
    }};
};

// A private home, a document with a configuration, a model to convert into and a stand-in
// converter written as a script.
struct Converting {
    viewer_test::TempHome home;
    viewer_test::ScopedEnv homeEnv{"HOME", home.path().c_str()};
    viewer_test::ScopedEnv docs{"XDG_DOCUMENTS_DIR", nullptr};
    koltatest::TempFolder folder;
    kafmodel::Assembly ids;
    Config config;
    CKoltaDoc doc;
    fs::path model, converter, args, input;

    Converting() {
        viewer_test::OffscreenApp();
        SoDB::init();
        initSceneStoreClass();
        CStringTable::SetLanguage(UiLanguage::English);
        model = folder.path() / "model.kaf";
        EXPECT_TRUE(kafmodel::WriteAssembly(model.wstring(), ids));
        converter = folder.path() / "converter";
        args = folder.path() / "args";
        input = folder.path() / "pump.step";
        std::ofstream(input) << "ISO-10303-21;";
        doc.SetConfig(&config);
    }
    // The converter records its arguments one a line, then runs body.
    void Converter(const std::string& body) {
        std::ofstream(converter) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << args.string() << "'\n"
                                 << body << "\n";
        fs::permissions(converter, fs::perms::owner_all);
        config.setUserConfigParam("ConverterProgram", converter.string());
    }
    std::string CopyModel(const std::string& name = "\"$2/$(basename \"$1\").kaf\"") const {
        return "cp '" + model.string() + "' " + name;
    }
    fs::path Expected() const { return kolta::shell::GetTempWorkDir() / "pump.step.kaf"; }
};

}  // namespace

TEST(ForeignOpen, ConverterExitCodesGiveTheirMessages) {
    struct Case {
        const char* what;
        std::string body;
        bool opened;
        UINT message;  // 0: none
    };
    Converting probe;
    const std::vector<Case> cases = {
        {"exit 0 with the model", probe.CopyModel() + "\nexit 0", true, 0},
        {"exit 1", "exit 1", false, IDS_CONVERT_FAILED},
        {"exit 0 without a model", "exit 0", false, IDS_CONVERT_FAILED},
        {"a model named after the stem", probe.CopyModel("\"$2/pump.kaf\"") + "\nexit 0", false,
         IDS_CONVERT_FAILED},
        {"exit 3 after writing the model", probe.CopyModel() + "\nexit 3", false, IDS_CONVERT_FAILED},
        {"killed", "kill -9 $$", false, IDS_CONVERT_FAILED},
        {"a damaged model", "echo broken > \"$2/$(basename \"$1\").kaf\"", false, IDS_UNKNOWN_KAF_FILE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Converting s;
        s.Converter(c.body);
        Prompts prompts;
        EXPECT_EQ(s.doc.OnOpenDocument(s.input), c.opened);
        CKoltaDocData* data = s.doc.GetDocData();
        EXPECT_EQ(data->m_nConvertDone, 1);
        if (c.opened) {
            EXPECT_TRUE(prompts.texts.empty());
            EXPECT_EQ(s.doc.GetLastOpenResult(), 0);
            EXPECT_TRUE(s.doc.HasModel());
            EXPECT_TRUE(s.doc.IsModified());
            EXPECT_EQ(data->m_nConvertFlag, 1);
            EXPECT_EQ(data->m_strConvertOutputFile, s.Expected().wstring());
            EXPECT_EQ(s.doc.GetSceneDocument()->getMoxDocManager()->GetFileLoadPath(),
                      s.Expected().wstring());
            EXPECT_EQ(s.doc.GetPathName(), s.input);
            // The steps after an open are not run for a converted model.
            EXPECT_EQ(s.doc.m_nModelShown, 0);
        } else {
            ASSERT_EQ(prompts.texts.size(), 1u);
            const std::wstring named =
                c.message == IDS_CONVERT_FAILED ? s.input.wstring() : s.Expected().wstring();
            EXPECT_EQ(prompts.texts[0], CKoltaDocData::OpenFailureText(named, c.message));
            EXPECT_FALSE(s.doc.HasModel());
            EXPECT_EQ(data->m_nConvertFlag, 0);
            EXPECT_TRUE(data->m_strConvertOutputFile.empty() || c.message != IDS_CONVERT_FAILED);
            // The next open goes ahead without the conversion message.
            prompts.texts.clear();
            EXPECT_TRUE(s.doc.OnOpenDocument(s.model));
            EXPECT_TRUE(prompts.texts.empty());
        }
    }
}

TEST(ForeignOpen, TheConverterGetsItsFourArgumentsInOrder) {
    Converting s;
    s.Converter(s.CopyModel());
    const fs::path versioned = s.folder.path() / "gear.prt.12";
    std::ofstream(versioned) << "part";
    ASSERT_TRUE(s.doc.OnOpenDocument(versioned));
    EXPECT_EQ(Lines(s.args),
              (std::vector<std::string>{versioned.string(), kolta::shell::GetTempWorkDir().string(),
                                        kolta::shell::GetConvertConfigPath().string(), "0"}));
    EXPECT_EQ(s.doc.GetDocData()->m_strConvertOutputFolder, kolta::shell::GetTempWorkDir().wstring());
    EXPECT_TRUE(fs::exists(kolta::shell::GetTempWorkDir() / "gear.prt.12.kaf"));
    // Names with spaces, quotes and shell characters arrive as they are.
    Converting t;
    t.Converter(t.CopyModel());
    const fs::path odd = t.folder.path() / "a \"b\" $(x) 'c'.stp";
    std::ofstream(odd) << "step";
    ASSERT_TRUE(t.doc.OnOpenDocument(odd));
    EXPECT_EQ(Lines(t.args).at(0), odd.string());
}

TEST(ForeignOpen, AConverterThatCannotStartSaysSo) {
    Converting s;
    Prompts prompts;
    for (const fs::path& program : {s.folder.path() / "missing", s.folder.path() / "plain"}) {
        std::ofstream(s.folder.path() / "plain") << "#!/bin/sh\nexit 0\n";
        fs::permissions(s.folder.path() / "plain", fs::perms::owner_read | fs::perms::owner_write);
        s.config.setUserConfigParam("ConverterProgram", program.string());
        prompts.texts.clear();
        EXPECT_FALSE(s.doc.OnOpenDocument(s.input));
        EXPECT_EQ(prompts.texts, std::vector<std::wstring>{CKoltaDocData::OpenFailureText(
                                     s.input.wstring(), IDS_CONVERTER_NOT_AVAILABLE)});
        EXPECT_EQ(s.doc.GetDocData()->m_nConvertFlag, 0);
    }
    // Without a setting the converter is the program's own, beside the viewer.
    s.config.clear_userconfig();
    EXPECT_EQ(s.doc.GetDocData()->ConverterProgram(), kolta::config::GetProgramFolder() / "kaTrelonApp");
}

TEST(ForeignOpen, TheWaitCanBeCancelledAndRefusesAnotherOpen) {
    Converting s;
    const fs::path child = s.folder.path() / "child";
    // The converter starts a process of its own and waits for it.
    s.Converter("sleep 60 &\necho $! > '" + child.string() + "'\nwait");
    Prompts prompts;
    bool refused = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(w);
            if (!progress || !progress->isVisible() || !fs::exists(child) || fs::file_size(child) == 0)
                continue;
            poll.stop();
            // A re-entrant open while the converter runs is refused.
            refused = !s.doc.OnOpenDocument(s.model);
            emit progress->canceled();
        }
    });
    poll.start();
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(s.doc.OnOpenDocument(s.input));
    EXPECT_LT(timer.elapsed(), 30000);
    EXPECT_TRUE(refused);
    // The refused open's message only: a cancel says nothing more.
    EXPECT_EQ(prompts.texts, std::vector<std::wstring>{CStringTable::LoadString(IDS_CONVERSION_RUNNING)});
    EXPECT_EQ(s.doc.GetDocData()->m_nConvertFlag, 0);
    EXPECT_FALSE(s.doc.HasModel());
    // The converter's own child went with it.
    const std::string pid = ReadAll(child);
    ASSERT_FALSE(pid.empty());
    auto running = [&] {
        const std::string stat = koltatest::ReadProcFile("/proc/" + std::to_string(std::stol(pid)) + "/stat");
        return !stat.empty() && stat.find(") Z") == std::string::npos;
    };
    viewer_test::WaitUntil([&] { return !running(); }, 5000);
    EXPECT_FALSE(running());
    EXPECT_TRUE(s.doc.OnOpenDocument(s.model));
}

// Cancel gives the converter SIGTERM to clean up after itself, and SIGKILL after a grace time
// when it does not end; what it left in the temporary folder it was given (a folder of the
// viewer's own work folder) goes with that folder.
TEST(ForeignOpen, ACancelledConverterCleansUpAndItsTemporaryFolderGoes) {
    const struct {
        const char* what;
        const char* trap;
        bool cleans;
    } cases[] = {
        {"ends on SIGTERM", "trap 'rm -rf \"$TMPDIR/kaTrelon-work\"; echo cleaned > \"$MARK\"; exit 1' TERM",
         true},
        {"ignores SIGTERM", "trap '' TERM", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Converting s;
        const fs::path marker = s.folder.path() / "cleaned", given = s.folder.path() / "tmpdir",
                       pid = s.folder.path() / "pid";
        s.Converter("MARK='" + marker.string() + "'\n" + c.trap + "\nmkdir \"$TMPDIR/kaTrelon-work\"\n" +
                    "touch \"$TMPDIR/kaTrelon-work/part\"\necho \"$TMPDIR\" > '" + given.string() +
                    "'\necho $$ > '" + pid.string() + "'\nwhile :; do sleep 0.1; done");
        Prompts prompts;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!progress || !fs::exists(pid) || fs::file_size(pid) == 0) return;
            poll.stop();
            emit progress->canceled();
        });
        poll.start();
        EXPECT_FALSE(s.doc.OnOpenDocument(s.input));
        EXPECT_TRUE(prompts.texts.empty());
        EXPECT_EQ(s.doc.GetDocData()->m_nConvertFlag, 0);
        EXPECT_EQ(fs::exists(marker), c.cleans);
        const std::vector<std::string> temp = Lines(given);
        ASSERT_EQ(temp.size(), 1u);
        EXPECT_EQ(fs::path(temp[0]).parent_path(), kolta::shell::GetTempWorkDir());
        EXPECT_FALSE(fs::exists(temp[0]));
        const std::string stat = koltatest::ReadProcFile("/proc/" + Lines(pid).at(0) + "/stat");
        EXPECT_TRUE(stat.empty() || stat.find(") Z") != std::string::npos) << stat;
        // The next open goes ahead.
        EXPECT_TRUE(s.doc.OnOpenDocument(s.model));
    }
}

TEST(ForeignOpen, AConvertedModelIsOfferedForSavingBeforeTheNextOpen) {
    Converting s;
    s.Converter(s.CopyModel());
    // A model of an earlier conversion of that name is not taken for a failed one's.
    s.Converter("exit 0");
    { std::ofstream(s.Expected()) << "stale"; }
    {
        Prompts prompts;
        EXPECT_FALSE(s.doc.OnOpenDocument(s.input));
        EXPECT_FALSE(fs::exists(s.Expected()));
    }
    s.Converter(s.CopyModel());
    ASSERT_TRUE(s.doc.OnOpenDocument(s.input));
    Prompts no(IDNO);
    EXPECT_TRUE(s.doc.OnOpenDocument(s.model));
    // The save question, then nothing more: the converted model is dropped.
    ASSERT_EQ(no.texts.size(), 1u);
    EXPECT_NE(no.texts[0].find(L"pump.step"), std::wstring::npos);
    EXPECT_EQ(s.doc.GetDocData()->m_nConvertFlag, 0);
    EXPECT_EQ(s.doc.GetPathName(), s.model);
}

namespace {

// Packages around the fixture model: an assembly whose component part is a second model.
struct Packages : Converting {
    fs::path top, part;
    kafmodel::Assembly partIds;
    Packages() {
        const fs::path partModel = folder.path() / "part.kaf";
        EXPECT_TRUE(kafmodel::WriteAssembly(partModel.wstring(), partIds));
        part = folder.path() / "bolt.tprt";
        top = folder.path() / "top.tasm";
        packagefixture::Info partInfo;
        partInfo.name = "BOLT_$1";
        EXPECT_TRUE(packagefixture::WritePackage(part, partInfo, ReadAll(partModel)));
        EXPECT_TRUE(packagefixture::WritePackage(top, Assembly("TOP"), ReadAll(model)));
    }
    static packagefixture::Info Assembly(const std::string& name) {
        packagefixture::Info info;
        info.kind = 1;
        info.name = name;
        info.entries = {{name, 0, {}, ""}, {"BOLT", 2, {}, "vmsr://bolt"}};
        info.links = {{0, 0, 0, 1}};
        return info;
    }
    std::vector<std::string> Extracted() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(CKoltaDocData::PackageFolder()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace

TEST(ForeignOpen, PackagesOpenTheirOwnModelFromAPrivateFolder) {
    Packages s;
    Prompts prompts;
    const fs::path folder = CKoltaDocData::PackageFolder();
    EXPECT_EQ(folder.parent_path(), kolta::shell::GetTempWorkDir());
    ASSERT_TRUE(s.doc.OnOpenDocument(s.top));
    EXPECT_TRUE(prompts.texts.empty());
    EXPECT_TRUE(s.doc.HasModel());
    EXPECT_EQ(s.doc.GetPathName(), s.top);
    EXPECT_EQ(s.doc.GetSceneDocument()->getMoxDocManager()->GetFileLoadPath(),
              (folder / "TOP.asm.kaf").wstring());
    EXPECT_EQ(s.Extracted(), (std::vector<std::string>{"BOLT.prt.kaf", "TOP.asm.kaf"}));
    EXPECT_EQ((fs::status(folder.parent_path()).permissions() & fs::perms::all), fs::perms::owner_all);
    // The next package replaces the models of the last; files of other kinds stay.
    std::ofstream(folder / "kept.txt") << "mine";
    ASSERT_TRUE(s.doc.OnOpenDocument(s.part));
    EXPECT_EQ(s.doc.GetSceneDocument()->getMoxDocManager()->GetFileLoadPath(),
              (folder / "BOLT.prt.kaf").wstring());
    EXPECT_EQ(s.Extracted(), (std::vector<std::string>{"BOLT.prt.kaf", "kept.txt"}));
}

TEST(ForeignOpen, PackageFailuresGiveTheirMessages) {
    Packages s;
    CStringTable::SetLanguage(UiLanguage::English);
    packagefixture::Info badVersion = Packages::Assembly("BAD");
    badVersion.version = 2;
    ASSERT_TRUE(packagefixture::WritePackage(s.folder.path() / "version.tasm", badVersion, ReadAll(s.model)));
    ASSERT_TRUE(
        packagefixture::WritePackage(s.folder.path() / "garbage.tprt", packagefixture::Info(), "no model"));
    fs::create_directory(s.folder.path() / "folder.tasm");
    // A pipe nobody writes and a device under package names: neither is opened.
    ASSERT_EQ(::mkfifo((s.folder.path() / "p.tprt").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", s.folder.path() / "z.tprt");
    struct Case {
        fs::path file;
        int result;
        UINT message;
        bool extractedNamed;  // the message names the extracted model
    } cases[] = {
        {s.folder.path() / "missing.tasm", -1, IDS_PACKAGE_MISSING, false},
        {s.folder.path() / "version.tasm", -2, IDS_PACKAGE_UNREADABLE, false},
        {s.folder.path() / "folder.tasm", -1, IDS_PACKAGE_MISSING, false},
        {s.folder.path() / "p.tprt", -1, IDS_REASON_NOT_REGULAR, false},
        {s.folder.path() / "z.tprt", -1, IDS_REASON_NOT_REGULAR, false},
        {s.folder.path() / "garbage.tprt", -2011, IDS_UNKNOWN_KAF_FILE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        Prompts prompts;
        EXPECT_FALSE(s.doc.OnOpenDocument(c.file));
        EXPECT_EQ(s.doc.GetLastOpenResult(), c.result);
        const std::wstring named =
            c.extractedNamed ? (CKoltaDocData::PackageFolder() / "PART.prt.kaf").wstring() : c.file.wstring();
        EXPECT_EQ(prompts.texts, std::vector<std::wstring>{CKoltaDocData::OpenFailureText(named, c.message)});
        EXPECT_FALSE(s.doc.HasModel());
    }
    // A model that cannot be written out of the package: its place is taken by a folder.
    fs::create_directories(CKoltaDocData::PackageFolder() / "TOP.asm.kaf" / "held");
    Prompts prompts;
    EXPECT_FALSE(s.doc.OnOpenDocument(s.top));
    EXPECT_EQ(s.doc.GetLastOpenResult(), -3);
    EXPECT_EQ(prompts.texts, std::vector<std::wstring>{
                                 CKoltaDocData::OpenFailureText(s.top.wstring(), IDS_PACKAGE_OUTPUT_FAILED)});
    fs::remove_all(CKoltaDocData::PackageFolder() / "TOP.asm.kaf");
}

namespace {

// A frame window that keeps the texts of its status bar's first pane.
class StatusFrame : public CMessageTarget {
public:
    StatusFrame() {
        CreateTarget(nullptr, 0, L"StatusFrame");
        OnMessage(WM_FRAME_STATUS_PANE_TEXT, [this](WPARAM w, LPARAM l) -> LRESULT {
            if (w == 0) texts.push_back(l ? reinterpret_cast<const wchar_t*>(l) : L"");
            return 0;
        });
    }
    std::vector<std::wstring> texts;
};

// The warnings the program writes to its log meanwhile.
struct Warnings {
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    Warnings() : previous(qInstallMessageHandler(&Keep)) { Lines().clear(); }
    ~Warnings() { qInstallMessageHandler(previous); }
    static void Keep(QtMsgType, const QMessageLogContext&, const QString& text) {
        Lines().push_back(text.toStdString());
    }
    QtMessageHandler previous;
};

// A KAF model of one prototype whose child, if any, is the part of the named file beside it.
void WriteLinkedModel(const fs::path& file, const std::wstring& name, std::uint32_t type,
                      const std::wstring& childName = L"", const std::wstring& childFile = L"") {
    docmgr::Proto proto;
    proto.name = name;
    proto.type = type;
    proto.cadPath = L"D:\\cad\\" + name + (type == 1 ? L".asm" : L".prt");
    if (!childName.empty()) {
        docmgr::Child child;
        child.protoType = 2;
        child.placementID = 1;
        child.protoName = childName;
        child.insName = childName + L"-1";
        child.link = childName + L"|D:\\lib\\" + childFile;
        proto.children.push_back(child);
    }
    docmgr::KafFile kaf;
    kaf.Title(L"2.354", proto.cadPath.substr(proto.cadPath.rfind(L'\\') + 1), proto.cadPath)
        .ProtoType(7, 11, proto);
    kaf.EndBlock();
    EXPECT_TRUE(kaf.Save(file.string()));
}

}  // namespace

// Real assemblies keep their parts in library folders: a component that is not beside the
// assembly's package is taken from its location's own folder, given whole or relative to the
// package, and joins the model; one that is nowhere is named in the log and the status bar.
TEST(ForeignOpen, ComponentsInLibraryFoldersJoinTheAssembly) {
    Packages s;
    const fs::path assemblies = s.folder.path() / "asm", lib = s.folder.path() / "lib";
    fs::create_directories(assemblies);
    fs::create_directories(lib);
    WriteLinkedModel(s.folder.path() / "top.kaf", L"TOP", 1, L"BOLT", L"BOLT.prt.kaf");
    WriteLinkedModel(s.folder.path() / "bolt.kaf", L"BOLT", 2);
    packagefixture::Info bolt;
    bolt.name = "BOLT";
    ASSERT_TRUE(packagefixture::WritePackage(lib / "bolt.tprt", bolt, ReadAll(s.folder.path() / "bolt.kaf")));
    const fs::path gone = lib / "gone.tprt";
    struct Case {
        const char* what;
        std::string location;
    } cases[] = {
        {"relative", "file://../lib/bolt.tprt"},
        {"whole", "file://" + (lib / "bolt.tprt").string()},
    };
    CStringTable::SetLanguage(UiLanguage::English);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        packagefixture::Info top = Packages::Assembly("TOP");
        top.entries = {
            {"TOP", 0, {}, ""}, {"BOLT", 2, {}, c.location}, {"GONE", 2, {}, "file://../lib/gone.tprt"}};
        top.links = {{0, 0, 0, 1}, {0, 0, 0, 2}};
        const fs::path package = assemblies / "top.tasm";
        ASSERT_TRUE(packagefixture::WritePackage(package, top, ReadAll(s.folder.path() / "top.kaf")));
        StatusFrame frame;
        s.doc.SetFrameWindow(frame.GetSafeHwnd());
        Prompts prompts;
        Warnings warnings;
        ASSERT_TRUE(s.doc.OnOpenDocument(package));
        s.doc.SetFrameWindow(nullptr);
        EXPECT_TRUE(prompts.texts.empty());
        std::vector<std::string> models = s.Extracted();
        models.erase(
            std::remove_if(models.begin(), models.end(),
                           [](const std::string& name) { return fs::path(name).extension() != ".kaf"; }),
            models.end());
        EXPECT_EQ(models, (std::vector<std::string>{"BOLT.prt.kaf", "TOP.asm.kaf"}));
        Mox_DocumentManager* manager = s.doc.GetSceneDocument()->getMoxDocManager();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->GetFileNum(), 2u);
        ASSERT_EQ(manager->GetTopProtoTypeNum(), 1u);
        Mox_ProtoType* assembly = manager->GetTopProtoTypeByIndex(0);
        ASSERT_EQ(assembly->GetChildInsNum(), 1u);
        ASSERT_NE(assembly->GetChildIns(0)->GetProtoType(), nullptr);
        EXPECT_EQ(assembly->GetChildIns(0)->GetProtoType()->GetProtoName(), L"BOLT");
        ASSERT_FALSE(frame.texts.empty());
        EXPECT_EQ(frame.texts.back(),
                  QString::fromStdWString(CStringTable::LoadString(IDS_PACKAGE_COMPONENTS_MISSING))
                      .arg(QString::fromStdString(gone.string()))
                      .toStdWString());
        EXPECT_NE(std::find(warnings.Lines().begin(), warnings.Lines().end(),
                            "Kolta: the component " + gone.string() + " of the package " + package.string() +
                                " was not found"),
                  warnings.Lines().end());
    }
}

// The model of a package lives in the private folder: Save asks where to keep it.
TEST(ForeignOpen, SavingAPackageModelGoesThroughSaveAs) {
    Packages s;
    ASSERT_TRUE(s.doc.OnOpenDocument(s.top));
    const fs::path extracted = CKoltaDocData::PackageFolder() / "TOP.asm.kaf";
    const std::string before = ReadAll(extracted);
    const fs::path target = s.folder.path() / "kept.kaf";
    int dialogs = 0;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<CFileDialogSaveAs*>(w)) {
                ++dialogs;
                if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(QString::fromStdString(target.string()));
                QMetaObject::invokeMethod(dialog, "accept");
            }
    });
    EXPECT_TRUE(s.doc.OnFileSave());
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(ReadAll(extracted), before);
    EXPECT_EQ(s.doc.GetPathName(), target);
}
