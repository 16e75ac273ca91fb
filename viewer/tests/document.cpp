// The document without a view: the reset messages of new and open in their order, the open
// codes with their messages, dispatch by extension, the selection filter and the user-note
// files a model carries.
#include <Inventor/SoDB.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CKoltaDoc.h"
#include "CKoltaDocData.h"
#include "CMessageTarget.h"
#include "CStringTable.h"
#include "KoltaConfig.pb.h"
#include "KoltaPrompt.h"
#include "KoltaTestBytes.h"
#include "KoltaViewerIds.h"
#include "MessageIds.h"
#include "Mox_DocumentManager.h"
#include "Mox_ProtoType.h"
#include "Mox_UserData.h"
#include "core/SoKAF_State.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/KafModelFixture.h"
#include "support/ViewerTestSupport.h"
#include "support/docmgr_kaf_builder.h"

using namespace kolta::viewer;
namespace fs = std::filesystem;

namespace {

void Init() {
    static bool done = [] {
        viewer_test::OffscreenApp();
        SoDB::init();
        initSceneStoreClass();
        return true;
    }();
    (void)done;
}

// A frame window that records the messages it gets.
class FakeFrame : public CMessageTarget {
public:
    FakeFrame() { CreateTarget(nullptr, 0, L"FakeFrame"); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        messages.push_back(message - WM_USER);
        return CMessageTarget::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> messages;  // as offsets from WM_USER
};

// Every message box text, answered with OK.
struct Prompts {
    std::vector<std::wstring> texts;
    ScopedPromptHandler handler{[this](const PromptRequest& r) {
        texts.push_back(r.text);
        return IDOK;
    }};
};

struct Models {
    koltatest::TempFolder folder;
    kafmodel::Assembly ids;
    Models() {
        Init();
        EXPECT_TRUE(kafmodel::WriteAssembly(folder.WFile("plain.kaf"), ids));
        EXPECT_TRUE(kafmodel::WriteAssembly(folder.WFile("locked.kaf"), ids, L"opensesame"));
        Patch("plain.kaf", "notkaf.kaf", u"KAFFILE", u"KAFFILX");
        Patch("plain.kaf", "newer.kaf", u"2.354", u"9.354");
        std::ofstream(folder.File("garbage.kaf"), std::ios::binary) << "this is no model file at all";
        // An assembly one level deeper than the model document allows.
        EXPECT_TRUE(docmgr::WriteAll(folder.File("deep.kaf"),
                                     docmgr::ChainOfPrototypes(Mox_DocumentManager::kMaxAssemblyDepth + 1)));
    }
    void Patch(const char* from, const char* to, const std::u16string& a, const std::u16string& b) {
        koltatest::Bytes bytes = koltatest::ReadFile(folder.File(from));
        std::string text(bytes.begin(), bytes.end()), needle, patch;
        for (char16_t c : a) needle += {char(c & 0xff), char(c >> 8)};
        for (char16_t c : b) patch += {char(c & 0xff), char(c >> 8)};
        const std::size_t at = text.find(needle);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, patch.size(), patch);
        koltatest::WriteFile(folder.File(to), koltatest::Bytes(text.begin(), text.end()));
    }
    fs::path Path(const char* name) const { return folder.path() / name; }
};

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(Document, OpenSendsTheResetMessagesInOrder) {
    Models models;
    for (bool embedded : {false, true}) {
        SCOPED_TRACE(embedded);
        FakeFrame frame;
        CKoltaDoc doc;
        doc.SetFrameWindow(frame.GetSafeHwnd());
        doc.SetEmbedded(embedded);
        ASSERT_TRUE(doc.OnOpenDocument(models.Path("plain.kaf")));
        // Status text, the resets (the unwrap only outside a container), the contents'
        // end of commands, the wrap into tabs (outside a container) and the clip items.
        const std::vector<UINT> expected =
            embedded ? std::vector<UINT>{119, 134, 101, 102, 107, 103, 140, 103, 171}
                     : std::vector<UINT>{119, 134, 101, 102, 107, 103, 138, 140, 103, 137, 171};
        EXPECT_EQ(frame.messages, expected);
        EXPECT_TRUE(doc.HasModel());
        EXPECT_EQ(doc.m_nModelShown, 1);
        EXPECT_EQ(CKoltaDocData::GetActiveMainDoc(), doc.GetSceneDocument());
        frame.messages.clear();
        EXPECT_TRUE(doc.OnNewDocument());
        const std::vector<UINT> reset = embedded ? std::vector<UINT>{103, 134, 101, 102, 107, 103, 140}
                                                 : std::vector<UINT>{103, 134, 101, 102, 107, 103, 138, 140};
        EXPECT_EQ(frame.messages, reset);
        EXPECT_FALSE(doc.HasModel());
        EXPECT_EQ(CKoltaDocData::GetActiveMainDoc(), nullptr);
    }
}

TEST(Document, FailedOpensGiveTheirMessageAndLeaveNothingBehind) {
    Models models;
    CStringTable::SetLanguage(UiLanguage::English);
    // STL files: one whole triangle, a binary file shorter than its count, a text that is no
    // STL, a corner that is not a number; and a folder named like a model.
    const std::string triangle =
        "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\n"
        "endfacet\nendsolid t\n";
    std::ofstream(models.Path("good.stl"), std::ios::binary) << triangle;
    {
        std::string truncated(80, 'x');
        truncated += std::string("\x64\0\0\0", 4) + std::string(50, '\0');
        std::ofstream(models.Path("truncated.stl"), std::ios::binary) << truncated;
    }
    std::ofstream(models.Path("notstl.stl"), std::ios::binary) << "hello";
    {
        std::string bad = triangle;
        bad.replace(bad.find("vertex 1 0 0"), 12, "vertex 1 x 0");
        std::ofstream(models.Path("value.stl"), std::ios::binary) << bad;
    }
    fs::create_directory(models.Path("folder.kaf"));
    // Special files under model names: opened by nobody, so nothing waits for a writer.
    ASSERT_EQ(::mkfifo(models.Path("pipe.kaf").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(models.Path("pipe.stl").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", models.Path("device.kaf"));
    // kept: refused before anything is read, the earlier model stays as it was.
    struct Case {
        const char* file;
        const wchar_t* password;
        int result;
        UINT reason;
        bool kept;
    } cases[] = {
        {"notkaf.kaf", L"", -2011, IDS_UNKNOWN_KAF_FILE, true},
        {"garbage.kaf", L"", -2011, IDS_UNKNOWN_KAF_FILE, true},
        {"newer.kaf", L"", -2012, IDS_NEWER_KAF_VERSION, true},
        {"deep.kaf", L"", MOX_ERR_ASSEMBLY_TOO_DEEP, IDS_REASON_TOO_DEEP, false},
        {"locked.kaf", L"", 1002, IDS_PASSWORD_NEEDED, false},
        {"locked.kaf", L"wrongpass", -1023, IDS_WRONG_PASSWORD, false},
        {"missing.kaf", L"", -1, IDS_REASON_NOT_FOUND, true},
        {"folder.kaf", L"", -1, IDS_REASON_FOLDER, true},
        {"pipe.kaf", L"", -1, IDS_REASON_NOT_REGULAR, true},
        {"pipe.stl", L"", -1, IDS_REASON_NOT_REGULAR, true},
        {"device.kaf", L"", -1, IDS_REASON_NOT_REGULAR, true},
        {"missing.stl", L"", -1, IDS_REASON_NOT_FOUND, true},
        {"truncated.stl", L"", -2, IDS_REASON_NOT_STL, false},
        {"notstl.stl", L"", -2, IDS_REASON_NOT_STL, false},
        {"value.stl", L"", -3, IDS_REASON_STL_VALUE, false},
        {"model.xyz", L"", -1, IDS_UNSUPPORTED_FORMAT, true},
        {"GEAR.PRT", L"", -1, IDS_UNSUPPORTED_FORMAT, true},
        {"part.tasm", L"", -1, IDS_PACKAGE_MISSING, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        FakeFrame frame;
        CKoltaDoc doc;
        doc.SetFrameWindow(frame.GetSafeHwnd());
        ASSERT_TRUE(doc.OnOpenDocument(models.Path("plain.kaf")));
        Prompts prompts;
        doc.GetSceneDocument()->setDocumentPassword(c.password);
        frame.messages.clear();
        EXPECT_FALSE(doc.OnOpenDocument(models.Path(c.file)));
        EXPECT_EQ(doc.GetLastOpenResult(), c.result);
        // One message: the file by its path, then the reason in words.
        const std::wstring path = models.Path(c.file).wstring();
        ASSERT_EQ(prompts.texts.size(), 1u);
        EXPECT_EQ(prompts.texts[0], CKoltaDocData::OpenFailureText(path, c.reason));
        EXPECT_NE(prompts.texts[0].find(path), std::wstring::npos);
        EXPECT_NE(prompts.texts[0].find(CStringTable::LoadString(c.reason)), std::wstring::npos);
        EXPECT_EQ(prompts.texts[0].find(CStringTable::LoadString(IDS_UNKNOWN_ERROR)), std::wstring::npos);
        EXPECT_EQ(doc.GetRequestedPath(), models.Path(c.file));
        EXPECT_FALSE(doc.IsModified());
        if (c.kept) {
            // Nothing was reset: the earlier model, its path and its panes stay.
            EXPECT_TRUE(frame.messages.empty());
            EXPECT_TRUE(doc.HasModel());
            EXPECT_NE(doc.GetSceneDocument()->getMoxDocManager(), nullptr);
            EXPECT_EQ(doc.GetPathName(), models.Path("plain.kaf"));
            EXPECT_EQ(doc.m_nModelShown, 1);
            continue;
        }
        // The earlier model is gone and nothing of the failed one is kept.
        EXPECT_FALSE(doc.HasModel());
        EXPECT_EQ(doc.GetSceneDocument()->getMoxDocManager(), nullptr);
        EXPECT_TRUE(doc.GetPathName().empty());
        EXPECT_EQ(doc.m_nModelShown, 0);
        // The right password opens it after all.
        if (c.result == -1023) {
            doc.GetSceneDocument()->setDocumentPassword(L"opensesame");
            EXPECT_TRUE(doc.OnOpenDocument(models.Path(c.file)));
        }
    }
    // The text of a reason in words for every status the readers give.
    EXPECT_EQ(CKoltaDocData::OpenFailureReason(L"/m/a.kaf", -1), UINT(IDS_REASON_DAMAGED));
    EXPECT_EQ(CKoltaDocData::OpenFailureReason(L"/m/a.kaf", -1009), UINT(IDS_REASON_DAMAGED));
    EXPECT_EQ(CKoltaDocData::OpenFailureReason(L"/m/a.kaf", -1006), UINT(IDS_REASON_NO_MEMORY));
    // The limit the message names is the model document's.
    EXPECT_NE(CStringTable::LoadString(IDS_REASON_TOO_DEEP)
                  .find(std::to_wstring(Mox_DocumentManager::kMaxAssemblyDepth)),
              std::wstring::npos);
    EXPECT_EQ(CKoltaDocData::OpenFailureReason(L"/m/a.STL", -1), UINT(IDS_REASON_UNREADABLE));
    // A file another program shortened while it was read.
    EXPECT_EQ(CKoltaDocData::OpenFailureReason(L"/m/a.stl", -4), UINT(IDS_REASON_STL_CHANGED));
    // A file the user may not read says so (root reads every file).
    if (::geteuid() != 0) {
        fs::copy_file(models.Path("plain.kaf"), models.Path("private.kaf"));
        fs::permissions(models.Path("private.kaf"), fs::perms::none);
        Prompts prompts;
        CKoltaDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(models.Path("private.kaf")));
        EXPECT_EQ(prompts.texts, std::vector<std::wstring>{CKoltaDocData::OpenFailureText(
                                     models.Path("private.kaf").wstring(), IDS_REASON_NO_PERMISSION)});
    }
    // The scene document's own failure code -1 names the file too.
    Prompts prompts;
    CKoltaDoc doc;
    const std::wstring gone = (models.folder.path() / "gone.kaf").wstring();
    EXPECT_EQ(doc.GetDocData()->OpenModel(gone), -1);
    EXPECT_EQ(prompts.texts,
              std::vector<std::wstring>{CKoltaDocData::OpenFailureText(gone, IDS_REASON_DAMAGED)});
    EXPECT_EQ(doc.GetDocData()->OpenModel(L""), -1);
    // An empty path opens nothing, succeeds, and the model path reads "NULL".
    EXPECT_TRUE(doc.OnOpenDocument(fs::path()));
    EXPECT_EQ(doc.GetDocData()->m_strModelPath, L"NULL");
    // An STL file is a model of its own: no model document, one top component.
    prompts.texts.clear();
    EXPECT_TRUE(doc.OnOpenDocument(models.Path("good.stl")));
    EXPECT_TRUE(prompts.texts.empty());
    EXPECT_EQ(doc.GetLastOpenResult(), 0);
    EXPECT_TRUE(doc.HasModel());
    EXPECT_EQ(doc.GetSceneDocument()->getMoxDocManager(), nullptr);
    EXPECT_EQ(doc.GetPathName(), models.Path("good.stl"));
    EXPECT_EQ(doc.m_nModelShown, 1);
}

// An STL file cut short opens with its whole triangles and says so in the status bar; a whole
// file leaves the status bar empty.
namespace {
// The peak resident memory of this process so far.
std::size_t PeakResidentBytes() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 6, "VmHWM:") == 0) return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;
    return 0;
}
}  // namespace

// A small file of shared prototypes, each placing the next twice 24 levels down, places its part
// on 16.7 million paths: the open says so and builds nothing, and the next model opens.
TEST(Document, AssemblyOfTooManyPlacementPathsIsRefusedAndTheNextOpens) {
    Models models;
    ASSERT_TRUE(kafmodel::WriteFanOut(models.folder.WFile("fan.kaf"), 24, 2));
    fs::copy_file(fs::path(KOLTA_SAMPLES) / "bracket-assembly.kaf", models.Path("sample.kaf"));
    const std::uint64_t paths = (std::uint64_t(1) << 25) - 2;
    for (UiLanguage language : {UiLanguage::Chinese, UiLanguage::English}) {
        CStringTable::SetLanguage(language);
        const std::wstring reason = CKoltaDocData::TooManyPlacementsReason(paths);
        EXPECT_NE(reason.find(L"33,554,430"), std::wstring::npos);
        EXPECT_NE(reason.find(L"2,000,000"), std::wstring::npos);
        EXPECT_EQ(reason.find(L"%"), std::wstring::npos);
        EXPECT_NE(
            CKoltaDocData::TooManyPlacementsReason(~std::uint64_t(0)).find(L"18,446,744,073,709,551,615"),
            std::wstring::npos);
    }

    FakeFrame frame;
    CKoltaDoc doc;
    doc.SetFrameWindow(frame.GetSafeHwnd());
    const std::size_t before = PeakResidentBytes();
    {
        Prompts prompts;
        EXPECT_FALSE(doc.OnOpenDocument(models.Path("fan.kaf")));
        EXPECT_EQ(doc.GetLastOpenResult(), SoKAF_MainDoc::kErrTooManyPlacements);
        const std::wstring path = models.Path("fan.kaf").wstring();
        EXPECT_EQ(prompts.texts, std::vector<std::wstring>{CKoltaDocData::OpenFailureText(
                                     path, CKoltaDocData::TooManyPlacementsReason(paths))});
        EXPECT_EQ(CKoltaDocData::LastOpenFailureReason(), CKoltaDocData::TooManyPlacementsReason(paths));
    }
    // Nothing was made per path: far less than a kit for each.
    EXPECT_LT(PeakResidentBytes() - before, std::size_t(256) << 20);
    EXPECT_FALSE(doc.HasModel());
    EXPECT_EQ(doc.GetSceneDocument()->getMoxDocManager(), nullptr);
    EXPECT_EQ(doc.GetSceneDocument()->getTopPrototype(), nullptr);
    EXPECT_EQ(doc.m_nModelShown, 0);

    Prompts prompts;
    EXPECT_TRUE(doc.OnOpenDocument(models.Path("sample.kaf")));
    EXPECT_TRUE(prompts.texts.empty());
    EXPECT_TRUE(doc.HasModel());
    EXPECT_NE(doc.GetSceneDocument()->getTopPrototype(), nullptr);
    EXPECT_EQ(doc.GetLastOpenResult(), 0);
}

TEST(Document, TruncatedStlOpensAndSaysSoInTheStatusBar) {
    Models models;
    CStringTable::SetLanguage(UiLanguage::English);
    const std::string triangle =
        "solid t\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\n"
        "endfacet\n";
    std::ofstream(models.Path("whole.stl"), std::ios::binary) << triangle << "endsolid t\n";
    std::ofstream(models.Path("cut.stl"), std::ios::binary)
        << triangle << "facet normal 0 0 1\nouter loop\nvert";
    koltatest::Bytes binary(80, ' ');
    koltatest::PutU32(binary, 24);  // 24 counted, 2 stored and a part of one
    for (int facet = 0; facet < 2; ++facet) {
        koltatest::PutFloats(binary, {0, 0, 1, 0, 0, float(facet), 1, 0, 0, 0, 1, 0});
        koltatest::PutU16(binary, 0);
    }
    koltatest::PutFloats(binary, {0, 0, 1, 5});
    ASSERT_TRUE(koltatest::WriteFile(models.Path("cut-binary.stl").string(), binary));
    const struct {
        const char* file;
        int triangles;  // whole triangles read of a truncated file, else 0
    } cases[] = {{"whole.stl", 0}, {"cut.stl", 1}, {"cut-binary.stl", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        FakeFrame frame;
        std::vector<std::wstring> status;
        frame.OnMessage(WM_FRAME_STATUS_PANE_TEXT, [&](WPARAM w, LPARAM l) -> LRESULT {
            if (w == 0) status.push_back(l ? reinterpret_cast<const wchar_t*>(l) : L"");
            return 0;
        });
        CKoltaDoc doc;
        doc.SetFrameWindow(frame.GetSafeHwnd());
        Prompts prompts;
        ASSERT_TRUE(doc.OnOpenDocument(models.Path(c.file)));
        EXPECT_TRUE(prompts.texts.empty());
        EXPECT_TRUE(doc.HasModel());
        EXPECT_EQ(doc.GetSceneDocument()->stlWasTruncated(), c.triangles > 0);
        ASSERT_FALSE(status.empty());
        const std::wstring expected =
            c.triangles ? QString::fromStdWString(CStringTable::LoadString(IDS_STL_TRUNCATED))
                              .arg(c.triangles)
                              .toStdWString()
                        : L"";
        EXPECT_EQ(status.back(), expected);
    }
}

TEST(Document, PathsAreDispatchedByExtension) {
    using K = CKoltaDoc::OpenKind;
    struct Case {
        const wchar_t* path;
        K kind;
    } cases[] = {
        {L"/m/a.kaf", K::Model},
        {L"/m/a.Kaf", K::Model},
        {L"/m/a.STL", K::Model},
        {L"/m/a.tprt", K::Package},
        {L"/m/a.TASM", K::Package},
        {L"/m/gear.prt.12", K::Convert},
        {L"/m/x.asm", K::Convert},
        {L"/m/GEAR.PRT", K::Unsupported},
        {L"/m/a.CATPart", K::Convert},
        {L"/m/a.step", K::Convert},
        {L"/m/a.txt", K::Unsupported},
        {L"/m.kaf/noext", K::Unsupported},
        {L"", K::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CKoltaDoc::ClassifyPath(c.path), c.kind) << QString::fromWCharArray(c.path).toStdString();
}

TEST(Document, SelectionFilterCommandsSetTheSceneFilter) {
    Init();
    CKoltaDoc doc;
    const std::pair<UINT, int> cases[] = {{32872, 1},  {32873, 4},  {32874, 2},   {32875, 8},  {32876, 64},
                                          {32877, 32}, {32878, 16}, {32879, 256}, {32880, 512}};
    for (const auto& [id, value] : cases) {
        EXPECT_TRUE(doc.OnSelectionFilter(id));
        EXPECT_EQ(doc.GetSceneDocument()->getKAFState()->getSelectionFilterType(), value) << id;
    }
    EXPECT_FALSE(doc.OnSelectionFilter(32881));
    EXPECT_FALSE(doc.OnSelectionFilter(32871));
}

// User-note files: safe base names inside the model's folder, written byte for byte, and a
// different existing file is never replaced.
TEST(Document, UserNoteFilesAreUnpackedSafely) {
    Models models;
    CKoltaDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(models.Path("plain.kaf")));
    Mox_ProtoType* proto = doc.GetSceneDocument()->getDefaultMoxProto();
    ASSERT_NE(proto, nullptr);
    const fs::path folder = models.folder.path();
    std::ofstream(folder / "keep.txt", std::ios::binary) << "the user's own file";
    std::ofstream(folder / "same.txt", std::ios::binary) << "same";
    const struct {
        const wchar_t* name;
        std::string bytes;
    } notes[] = {
        {L"note.txt", std::string("line1\nline2\r\n\x00\xff", 15)},
        {L"../../escape.txt", "up"},
        {L"C:\\Users\\x\\win.txt", "win"},
        {L"keep.txt", "replacement"},
        {L"same.txt", "same"},
        {L"..", "dots"},
    };
    std::uint32_t id = 1;
    for (const auto& n : notes) {
        auto* data = new Mox_UserData(proto);
        ASSERT_EQ(data->SetUserData(L"UserNote", id++, n.bytes.data(), n.bytes.size(), n.name), 0);
        ASSERT_EQ(proto->AddUserData(data), 0);
    }
    const std::vector<fs::path> written = doc.UnpackUserNotes(folder / "plain.kaf");
    EXPECT_EQ(written, (std::vector<fs::path>{folder / "note.txt", folder / ".._.._escape.txt",
                                              folder / "C:_Users_x_win.txt", folder / "keep (1).txt"}));
    EXPECT_EQ(ReadAll(folder / "note.txt"), notes[0].bytes);
    EXPECT_FALSE(fs::exists(folder.parent_path() / "escape.txt"));
    EXPECT_FALSE(fs::exists(folder.parent_path().parent_path() / "escape.txt"));
    EXPECT_EQ(ReadAll(folder / ".._.._escape.txt"), "up");
    EXPECT_EQ(ReadAll(folder / "keep.txt"), "the user's own file");
    EXPECT_EQ(ReadAll(folder / "keep (1).txt"), "replacement");
    EXPECT_EQ(ReadAll(folder / "same.txt"), "same");
}

// The configured render mode is in force once the model's scene is built, before the document's
// steps after the open: set only then, the change would go through every instance of the model.
TEST(Document, ConfiguredRenderModeIsSetBeforeTheSceneIsBuilt) {
    Models models;
    const struct {
        int stored;
        SoKAF_State::RenderModEnum mode;
    } cases[] = {
        {1, SoKAF_State::RM_FILLED_WITH_OUTLINE}, {0, SoKAF_State::RM_FILLED}, {2, SoKAF_State::RM_WIREFRAME},
        {4, SoKAF_State::RM_TRANSPARENCY},  // stored as 4, the state's 5
        {1, SoKAF_State::RM_FILLED_WITH_OUTLINE},
    };
    QUORIXSOFT::KOLTA::CONFIG::KoltaConfig config;
    CKoltaDocData data(nullptr);
    data.SetConfig(&config);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        config.set_irendermode(c.stored);
        ASSERT_EQ(data.OpenModel(models.Path("plain.kaf").wstring()), 0);
        SoKAF_MainDoc* scene = data.GetSceneDocument();
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->getTopPrototype(), nullptr);
        EXPECT_EQ(scene->getKAFState()->getRenderMod(), c.mode);
    }
}
