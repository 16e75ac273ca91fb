// The frame's own commands: text-height validation and clamping, colour and suffix, the
// clip-plane option, document management answers, pages and the starters by class name.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "CCmdUI.h"
#include "CMainFrame.h"
#include "CRibbonBar.h"
#include "CRuntimeClass.h"
#include "CStringTable.h"
#include "FrameText.h"
#include "IFrameReceivers.h"
#include "KoltaConfig.pb.h"
#include "KoltaConfigPaths.h"
#include "KoltaPrompt.h"
#include "KoltaTestBytes.h"
#include "KoltaViewerIds.h"
#include "RecentFileList.h"
#include "core/SoKAF_Value.h"
#include "support/ViewerTestSupport.h"

using namespace kolta::viewer;
namespace fs = std::filesystem;
using Config = QUORIXSOFT::KOLTA::CONFIG::KoltaConfig;

// Stands for the suffix-editing command that the markup module registers.
class CNoteSuffixEditCmd : public CObject {
    KOLTA_DECLARE_DYNCREATE(CNoteSuffixEditCmd)
};
KOLTA_IMPLEMENT_DYNCREATE(CNoteSuffixEditCmd, CObject)

namespace {

class Recorder : public IFrameReceivers {
public:
    std::vector<std::string> calls;
    bool scene = true, manager = true, treeHasModel = true;
    int option = 1, clipPlanes = 0;
    bool HasActiveScene() const override { return scene; }
    bool HasModelManager() const override { return manager; }
    void ApplyTextHeight(double h, double w) override {
        std::ostringstream s;
        s << "height " << h << " width " << w;
        calls.push_back(s.str());
    }
    void ApplyTextColor(float r, float g, float b) override {
        std::ostringstream s;
        s << "colour " << r << " " << g << " " << b;
        calls.push_back(s.str());
    }
    void ApplySuffix(const std::wstring& t) override {
        calls.push_back("suffix " + QString::fromStdWString(t).toStdString());
    }
    int GetClipPlaneOption() const override { return option; }
    void SetClipPlaneOption(int o) override { option = o; }
    int ClipPlaneCount() const override { return clipPlanes; }
    bool WarnIfNoAssembly() override { return treeHasModel; }
    void InsertModelFile(const std::wstring& p) override {
        calls.push_back("insert " + QString::fromStdWString(p).toStdString());
    }
    // Registered: the classes the markup module registers, each under the preferred id or 1.
    UINT CommandIdOfClass(const std::string& c, UINT preferred) const override {
        for (const char* known : {"NoteCmd", "CMagneticLineCmd", "CNoteSuffixAddCmd", "CNoteSuffixEditCmd"})
            if (c == known) return preferred ? preferred : 1;
        return 0;
    }
    bool StartCommand(const std::string& c, const CommandParams& p, UINT preferred) override {
        std::string text = "start " + c + " " + std::to_string(preferred);
        for (const auto& [key, value] : p)
            text += " " + QString::fromStdWString(key).toStdString() + "=" + ValueText(value);
        calls.push_back(text);
        return true;
    }
    void SetTopDisplay(bool on) override { calls.push_back(on ? "top 1" : "top 0"); }
    // A parameter's kind and value: a colour's components, an integer, a text.
    static std::string ValueText(const SoKAF_Value& value) {
        SbColor4f colour;
        int number = 0;
        std::wstring text;
        std::ostringstream s;
        if (value.getValue(colour) == 0)
            s << "colour(" << colour[0] << "," << colour[1] << "," << colour[2] << "," << colour[3] << ")";
        else if (value.getValue(number) == 0)
            s << number;
        else if (value.getValue(text) == 0)
            s << "'" << QString::fromStdWString(text).toStdString() << "'";
        else
            s << "?";
        return s.str();
    }
};

struct Frame {
    Config config;
    std::unique_ptr<CMainFrame> frame;
    Recorder* rec = nullptr;
    std::vector<std::wstring> boxes;
    std::vector<QUrl> opened;
    ScopedPromptHandler prompt{[this](const PromptRequest& r) {
        boxes.push_back(r.text);
        return IDOK;
    }};
    Frame() {
        viewer_test::OffscreenApp();
        frame = std::make_unique<CMainFrame>(&config);
        EXPECT_EQ(frame->OnCreate(), 0);
        auto recorder = std::make_unique<Recorder>();
        rec = recorder.get();
        frame->SetReceivers(std::move(recorder));
        frame->SetUrlOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
    }
    QComboBox* Height() { return frame->GetRibbon()->FindCombo(ID_TEXT_HEIGHT); }
};

PdmAnswer Answer(const wchar_t* text, bool available = true, bool ok = true) {
    PdmAnswer a;
    a.available = available;
    a.ok = ok;
    a.text = text;
    return a;
}

}  // namespace

TEST(FrameText, TextHeightInput) {
    struct Row {
        const wchar_t* text;
        HeightInput kind;
        double value;
    };
    const Row rows[] = {
        {L"14", HeightInput::Number, 14},    {L" \t3.5\t ", HeightInput::Number, 3.5},
        {L"-5", HeightInput::Number, -5},    {L".5", HeightInput::Number, 0.5},
        {L"1e2", HeightInput::Number, 100},  {L"+2.", HeightInput::Number, 2},
        {L"", HeightInput::Empty, 0},        {L" \t ", HeightInput::Empty, 0},
        {L"5mm", HeightInput::Invalid, 0},   {L"abc", HeightInput::Invalid, 0},
        {L"1 2", HeightInput::Invalid, 0},   {L"nan", HeightInput::Invalid, 0},
        {L"inf", HeightInput::Invalid, 0},   {L"0x10", HeightInput::Invalid, 0},
        {L"1e999", HeightInput::Invalid, 0}, {L"1,5", HeightInput::Invalid, 0},
    };
    for (const Row& row : rows) {
        double value = -1;
        EXPECT_EQ(ParseTextHeight(row.text, value), row.kind)
            << QString::fromWCharArray(row.text).toStdString();
        if (row.kind != HeightInput::Invalid) {
            EXPECT_DOUBLE_EQ(value, row.value);
        }
    }
    std::wstring shown;
    EXPECT_DOUBLE_EQ(ClampTextHeight(0, shown), 1.8);
    EXPECT_EQ(shown, L"1.8");
    EXPECT_DOUBLE_EQ(ClampTextHeight(5000, shown), 1000);
    EXPECT_EQ(shown, L"1000");
    EXPECT_DOUBLE_EQ(ClampTextHeight(7, shown), 7);
    EXPECT_TRUE(shown.empty());
}

TEST(FrameText, WebAddresses) {
    QUrl url;
    EXPECT_TRUE(ParseWebAddress(L" https://example.com/convert ", url));
    EXPECT_EQ(url.host(), QStringLiteral("example.com"));
    EXPECT_TRUE(ParseWebAddress(L"http://example.com", url));
    // Texts that merely contain "http://" are no address.
    for (const wchar_t* bad : {L"", L"example.com", L"file:///etc/passwd", L"/usr/bin/x http://a",
                               L"cmd http://", L"javascript:alert(1)", L"http://"})
        EXPECT_FALSE(ParseWebAddress(bad, url)) << QString::fromWCharArray(bad).toStdString();
    EXPECT_EQ(CommonHeightText({L"5.0", L"5.0"}), L"5.0");
    EXPECT_EQ(CommonHeightText({L"5.0", L"3.5"}), L"");
    EXPECT_EQ(TrimWhite(L" \t* \n"), L"*");
}

TEST(FrameCommands, TextHeightAppliedOrRefused) {
    Frame f;
    struct Row {
        QString text;
        std::string call;  // empty: nothing applied
        QString shown;
        size_t boxes;
    };
    const Row rows[] = {
        {QStringLiteral("0"), "height 1.8 width 1.27279", QStringLiteral("1.8"), 0},
        {QStringLiteral("-5"), "height 1.8 width 1.27279", QStringLiteral("1.8"), 0},
        {QStringLiteral("5000"), "height 1000 width 707.107", QStringLiteral("1000"), 0},
        {QStringLiteral(""), "height 1.8 width 1.27279", QStringLiteral("1.8"), 0},
        {QStringLiteral("7"), "height 7 width 4.94975", QStringLiteral("7"), 0},
        {QStringLiteral("5abc"), "", QStringLiteral("3.5"), 1},
    };
    for (const Row& row : rows) {
        f.rec->calls.clear();
        f.boxes.clear();
        f.Height()->setEditText(row.text);
        f.frame->OnCommand(ID_TEXT_HEIGHT);
        EXPECT_EQ(f.rec->calls,
                  row.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.call})
            << row.text.toStdString();
        EXPECT_EQ(f.Height()->currentText(), row.shown);
        EXPECT_EQ(f.boxes.size(), row.boxes);
    }
    // Without a view and document a valid height changes nothing.
    f.rec->scene = false;
    f.rec->calls.clear();
    f.Height()->setEditText(QStringLiteral("0"));
    f.frame->OnCommand(ID_TEXT_HEIGHT);
    EXPECT_TRUE(f.rec->calls.empty());
    EXPECT_EQ(f.Height()->currentText(), QStringLiteral("0"));
}

TEST(FrameCommands, ColourAndSuffix) {
    Frame f;
    auto* colour = f.frame->GetRibbon()->FindColorButton(ID_TEXT_COLOR);
    colour->SetColor(0x0000FF);  // red
    f.frame->OnCommand(ID_TEXT_COLOR);
    colour->SetColor(ribbon::kNoColor);  // automatic: black
    f.frame->OnCommand(ID_TEXT_COLOR);
    EXPECT_EQ(f.rec->calls, (std::vector<std::string>{"colour 1 0 0", "colour 0 0 0"}));
    f.rec->calls.clear();
    QLineEdit* suffix = f.frame->GetRibbon()->FindEdit(ID_NOTE_SUFFIX);
    suffix->setText(QStringLiteral("  * "));
    f.frame->OnCommand(ID_NOTE_SUFFIX);
    EXPECT_EQ(suffix->text(), QString());
    EXPECT_EQ(f.boxes.size(), 1u);
    suffix->setText(QStringLiteral("  "));
    f.frame->OnCommand(ID_NOTE_SUFFIX);
    suffix->setText(QStringLiteral(" -B "));
    f.frame->OnCommand(ID_NOTE_SUFFIX);
    EXPECT_EQ(suffix->text(), QStringLiteral("-B"));
    EXPECT_EQ(f.rec->calls, (std::vector<std::string>{"suffix ", "suffix -B"}));
}

TEST(FrameCommands, ClipPlaneOption) {
    Frame f;
    struct Row {
        int planes, option;
        bool createChecked, addEnabled, addChecked;
        int optionAfter;
    };
    const Row rows[] = {
        {0, 2, false, false, false, 2},
        {1, 2, false, true, true, 2},
        {2, 1, true, true, false, 1},
        {3, 2, true, false, false, 1},  // three planes force "create"
    };
    for (const Row& row : rows) {
        f.rec->clipPlanes = row.planes;
        f.rec->option = row.option;
        CCmdUI create(ID_CLIP_CREATE), add(ID_CLIP_CREATE_ADD);
        f.frame->OnUpdateCommand(create);
        f.frame->OnUpdateCommand(add);
        EXPECT_EQ(create.m_check != 0, row.createChecked) << row.planes;
        EXPECT_EQ(add.m_enabled, row.addEnabled) << row.planes;
        EXPECT_EQ(add.m_check != 0, row.addChecked) << row.planes;
        EXPECT_EQ(f.rec->option, row.optionAfter) << row.planes;
    }
    f.frame->OnCommand(ID_CLIP_CREATE_ADD);
    EXPECT_EQ(f.rec->option, 2);
    f.frame->OnCommand(ID_CLIP_CREATE);
    EXPECT_EQ(f.rec->option, 1);
    f.rec->manager = false;
    CCmdUI create(ID_CLIP_CREATE);
    f.frame->OnUpdateCommand(create);
    EXPECT_FALSE(create.m_enabled);
    // A model opened after the button was greyed enables it again: an update starts from the
    // element's last state.
    f.rec->manager = true;
    f.frame->OnUpdateCommand(create);
    EXPECT_TRUE(create.m_enabled);
}

// A start shows the recent files the settings store kept; an entry opens its file, a missing one
// is taken off with a message naming it.
TEST(FrameCommands, RecentFilesOfTheStoreOpenOrGo) {
    koltatest::TempFolder folder;
    viewer_test::ScopedEnv config("XDG_CONFIG_HOME", (folder.path() / "config").c_str());
    const fs::path kept = folder.path() / "kept.kaf", gone = folder.path() / "gone.kaf";
    std::ofstream(kept) << "model";
    {
        kolta::shell::RecentFileList earlier(kolta::config::GetViewerSettingsFile());
        earlier.Add(gone);
        earlier.Add(kept);
    }
    Frame f;
    std::vector<fs::path> opened;
    f.frame->SetOpenFileHandler([&opened](const fs::path& p) { opened.push_back(p); });
    QMenu* recent = f.frame->findChild<QMenu*>(QStringLiteral("ribbonRecentFiles"));
    ASSERT_NE(recent, nullptr);
    ASSERT_TRUE(recent->isEnabled());
    ASSERT_EQ(recent->actions().size(), 2);
    EXPECT_EQ(recent->actions()[0]->text(), QStringLiteral("&1 kept.kaf"));
    EXPECT_EQ(recent->actions()[1]->toolTip(), QString::fromStdString(gone.string()));
    recent->actions()[0]->trigger();
    koltatest::ProcessPendingEvents();
    EXPECT_EQ(opened, std::vector<fs::path>{kept});
    EXPECT_TRUE(f.boxes.empty());
    recent->actions()[1]->trigger();
    koltatest::ProcessPendingEvents();
    EXPECT_EQ(opened.size(), 1u) << "nothing opens";
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_NE(f.boxes[0].find(gone.wstring()), std::wstring::npos);
    ASSERT_EQ(recent->actions().size(), 1);
    EXPECT_EQ(kolta::shell::RecentFileList(kolta::config::GetViewerSettingsFile()).Files(),
              std::vector<fs::path>{kept});
}

TEST(FrameCommands, DocumentManagementAnswers) {
    Frame f;
    std::vector<std::filesystem::path> opened;
    f.frame->SetOpenFileHandler([&opened](const std::filesystem::path& p) { opened.push_back(p); });
    PdmAnswer next;
    auto answer = [&next] { return next; };
    f.frame->SetPdmCalls({answer, answer, answer, answer});
    struct Row {
        UINT id;
        PdmAnswer answer;
        std::vector<std::wstring> boxes;
    };
    auto S = [](UINT id) { return CStringTable::LoadString(id); };
    const Row rows[] = {
        {ID_PDM_LOGIN, Answer(L"", false), {S(IDS_PDM_NOT_AVAILABLE)}},
        {ID_PDM_LOGIN, Answer(L"TRUE"), {S(IDS_PDM_LOGGED_IN)}},
        {ID_PDM_LOGIN, Answer(L"login"), {S(IDS_PDM_ALREADY_IN)}},
        {ID_PDM_LOGIN, Answer(L"other"), {}},
        {ID_PDM_LOGIN, Answer(L"", true, false), {S(IDS_PDM_FAILED)}},
        {ID_PDM_LOGOUT, Answer(L"true"), {S(IDS_PDM_LOGGED_OUT)}},
        {ID_PDM_LOGOUT, Answer(L"no"), {S(IDS_PDM_NOT_LOGGED_IN)}},
        {ID_PDM_OPEN, Answer(L"cancel"), {}},
        {ID_PDM_OPEN, Answer(L""), {}},
        {ID_PDM_OPEN, Answer(L"NULL"), {S(IDS_PDM_NOT_CONVERTED)}},
        {ID_PDM_OPEN, Answer(L"Cancel"), {}},  // a path: opened
        {ID_PDM_OPEN, Answer(L"", false), {S(IDS_PDM_NOT_AVAILABLE)}},
    };
    for (const Row& row : rows) {
        f.boxes.clear();
        next = row.answer;
        f.frame->OnCommand(row.id);
        EXPECT_EQ(f.boxes, row.boxes)
            << row.id << " " << QString::fromStdWString(row.answer.text).toStdString();
    }
    EXPECT_EQ(opened, (std::vector<std::filesystem::path>{"Cancel"}));
    // Assemble inserts the KAF files only, and needs a model in the tree.
    next = Answer(L"/m/a.KAF\n/m/b.stl\n/m/c.kaf");
    f.frame->OnCommand(ID_PDM_ASSEMBLE);
    EXPECT_EQ(f.rec->calls, (std::vector<std::string>{"insert /m/a.KAF", "insert /m/c.kaf"}));
    f.rec->calls.clear();
    f.rec->treeHasModel = false;
    f.frame->OnCommand(ID_PDM_ASSEMBLE);
    EXPECT_TRUE(f.rec->calls.empty());
}

TEST(FrameCommands, WebPagesNeedAValidAddress) {
    Frame f;
    f.frame->OnCommand(ID_CONVERT_ONLINE);  // no address
    f.config.setUserConfigParam("strNetWorkDownLoadAddress", std::string("start.exe http://x"));
    f.frame->OnCommand(ID_NETWORK_MODELS);
    EXPECT_TRUE(f.opened.empty());
    EXPECT_EQ(f.boxes, (std::vector<std::wstring>{L"没指定网址或指定的网址无效!",
                                                  CStringTable::LoadString(IDS_NO_WEB_ADDRESS)}));
    f.config.setUserConfigParam("strConverInlineAddress", std::string("https://convert.example.org/kaf"));
    f.frame->OnCommand(ID_CONVERT_ONLINE);
    ASSERT_EQ(f.opened.size(), 1u);
    EXPECT_EQ(f.opened[0].toString(), QStringLiteral("https://convert.example.org/kaf"));
    // Help and samples live beside the program; a missing one is reported, nothing opened.
    f.boxes.clear();
    f.frame->OnCommand(ID_SAMPLE_PPT);
    EXPECT_EQ(f.opened.size(), 1u);
    EXPECT_EQ(f.boxes.size(), 1u);
}

TEST(FrameCommands, EntriesWithNothingToOpenAreGreyedAndSayWhy) {
    Frame f;
    f.frame->UpdateRibbon();
    // The office and web samples are not installed beside the program.
    for (UINT id : {ID_SAMPLE_PPT, ID_SAMPLE_WORD, ID_SAMPLE_WEB}) {
        SCOPED_TRACE(id);
        ASSERT_FALSE(QFileInfo(CMainFrame::ProgramPageFile(id)).exists());
        QAction* entry = f.frame->GetRibbon()->FindMenuAction(id);
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(entry->isEnabled());
        EXPECT_TRUE(entry->toolTip().contains(
            QDir::toNativeSeparators(QFileInfo(CMainFrame::ProgramPageFile(id)).absolutePath())))
            << entry->toolTip().toStdString();
        EXPECT_NE(entry->toolTip(), entry->text());
        for (QWidget* widget : entry->associatedWidgets()) {
            if (auto* menu = qobject_cast<QMenu*>(widget)) {
                EXPECT_TRUE(menu->toolTipsVisible());
            }
        }
    }
    // The guide itself stays offered.
    EXPECT_TRUE(f.frame->GetRibbon()->FindMenuAction(ID_HELP_PAGE)->isEnabled());
    // The web pages: greyed until the configuration names a valid address.
    struct Case {
        const char* address;
        bool enabled;
    } cases[] = {{"", false}, {"start.exe http://x", false}, {"https://models.example.org/", true}};
    for (const Case& c : cases)
        for (UINT id : {ID_NETWORK_MODELS, ID_CONVERT_ONLINE}) {
            f.config.setUserConfigParam(
                id == ID_CONVERT_ONLINE ? "strConverInlineAddress" : "strNetWorkDownLoadAddress",
                std::string(c.address));
            CCmdUI ui(id);
            EXPECT_TRUE(f.frame->OnUpdateCommand(ui));
            EXPECT_EQ(ui.m_enabled, c.enabled) << c.address;
        }
}

// The guide's address: a web address as it is, a file relative to the program's folder or absolute
// (or a file:// address), the installed guide when none is configured; a file that is not there
// is no address, and says which file was looked for.
TEST(FrameText, HelpAddressNamesAWebPageOrAFileThatIsThere) {
    koltatest::TempFolder folder;
    const QString program = QString::fromStdString((folder.path() / "bin").string());
    std::filesystem::create_directories(folder.path() / "bin");
    std::filesystem::create_directories(folder.path() / "share/doc/kolta");
    for (const char* file : {"share/doc/kolta/guide.html", "bin/own.html"})
        std::ofstream(folder.path() / file) << "<html></html>";
    const QString installed = QString::fromStdString((folder.path() / "share/doc/kolta/guide.html").string());
    const QString own = QString::fromStdString((folder.path() / "bin/own.html").string());
    const struct {
        std::wstring configured;
        QString url, file;  // an empty url: invalid
    } cases[] = {
        {L"", QUrl::fromLocalFile(installed).toString(), installed},
        {L"  ", QUrl::fromLocalFile(installed).toString(), installed},
        {L"own.html", QUrl::fromLocalFile(own).toString(), own},
        {own.toStdWString(), QUrl::fromLocalFile(own).toString(), own},
        {QUrl::fromLocalFile(own).toString().toStdWString(), QUrl::fromLocalFile(own).toString(), own},
        {L"https://kolta.example.org/guide", QStringLiteral("https://kolta.example.org/guide"), {}},
        {L"missing.html", {}, program + QStringLiteral("/missing.html")},
        {L"../share/doc", {}, QString::fromStdString((folder.path() / "share/doc").string())},
    };
    for (const auto& c : cases) {
        QString file;
        const QUrl url = HelpAddress(c.configured, program, file);
        EXPECT_EQ(url.isValid() ? url.toString() : QString(), c.url) << c.configured;
        if (!c.file.isEmpty()) {
            EXPECT_EQ(file, c.file) << c.configured;
        }
    }
}

// Help opens the guide the configuration names with the desktop's program; a guide that is not
// there is reported and nothing opens.
TEST(FrameCommands, HelpOpensTheConfiguredGuide) {
    Frame f;
    koltatest::TempFolder folder;
    const std::filesystem::path guide = folder.path() / "guide.html";
    std::ofstream(guide) << "<html></html>";
    f.config.setUserConfigParam("strHelpAddress", guide.string());
    ASSERT_TRUE(f.frame->OnCommand(ID_HELP_PAGE));
    ASSERT_EQ(f.opened.size(), 1u);
    EXPECT_EQ(f.opened[0], QUrl::fromLocalFile(QString::fromStdString(guide.string())));
    EXPECT_TRUE(f.boxes.empty());
    f.config.setUserConfigParam("strHelpAddress", (folder.path() / "gone.html").string());
    ASSERT_TRUE(f.frame->OnCommand(ID_HELP_PAGE));
    EXPECT_EQ(f.opened.size(), 1u);
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_NE(f.boxes[0].find(L"gone.html"), std::wstring::npos);
}

// The guide Help opens by default is written into the build tree, where the shipped
// configuration's address finds it from the program's folder.
TEST(FrameCommands, TheBuildTreeHoldsTheGuideTheShippedConfigurationNames) {
    viewer_test::OffscreenApp();
    QString file;
    const QUrl url = HelpAddress(L"", QCoreApplication::applicationDirPath(), file);
    ASSERT_TRUE(url.isValid()) << file.toStdString();
    QFile page(url.toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(html.contains("<title>Kolta user guide</title>"));
}

TEST(FrameCommands, StartersByClassName) {
    Frame f;
    // The markup plug-in beside the program registers the magnetic-line, note and suffix
    // commands: a registered class starts (with its parameters), only with a scene.
    EXPECT_TRUE(f.frame->StartMagneticLineCommand());
    EXPECT_TRUE(f.frame->StartNoteSuffixEditCommand());
    f.rec->scene = false;
    EXPECT_FALSE(f.frame->StartNoteSuffixEditCommand());
    EXPECT_FALSE(f.frame->StartMagneticLineCommand());
    EXPECT_EQ(f.rec->calls,
              (std::vector<std::string>{"top 0",
                                        "start CMagneticLineCmd 0 KoltaCfg_Magneticline_HLColor=255 "
                                        "KoltaCfg_Magneticline_DispColor=16711680",
                                        "start CNoteSuffixEditCmd 0"}));
}

// Each starter sets the parameters of its command, colours as components and numbers as
// numbers, the configured ones over the defaults, and "DispTopmost" the scene state's flag.
TEST(FrameCommands, StartersPassTheirParametersTyped) {
    Frame f;
    auto* pmi = f.config.mutable_pmi();
    pmi->mutable_rgb_pmihighlightcolor()->set_ir(200);
    pmi->mutable_rgb_pmihighlightcolor()->set_ig(10);
    pmi->mutable_rgb_pmihighlightcolor()->set_ib(30);
    pmi->mutable_rgb_pmidispcolor()->set_ib(255);
    f.config.setUserConfigParam("PMIEnvelopeBackColor", std::int32_t(0x123456));
    f.config.setUserConfigParam("MagneticlineDisplay", std::int32_t(0x00FF00));
    f.config.setUserConfigParam("DispTopmost", true);
    f.config.setUserConfigParam("SuffixValue", std::string("A-7"));
    struct Case {
        bool (CMainFrame::*start)();
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {&CMainFrame::StartNoteCommandWithColors,
         {"top 1",
          "start NoteCmd 24720 KoltaCfg_PMI_HLColor=colour(200,10,30,0) "
          "KoltaCfg_PMI_DispColor=colour(0,0,255,0) KoltaCfg_PMI_EnvelopeBackColor=1193046 "
          "KoltaCfg_PMI_EnvelopeFrameColor=0"}},
        {&CMainFrame::StartMagneticLineCommand,
         {"top 1",
          "start CMagneticLineCmd 0 KoltaCfg_Magneticline_HLColor=255 "
          "KoltaCfg_Magneticline_DispColor=65280"}},
        {&CMainFrame::StartNoteSuffixAddCommand, {"start CNoteSuffixAddCmd 0 KoltaCfg_PMI_Suffix='A-7'"}},
        {&CMainFrame::StartNoteSuffixEditCommand, {"start CNoteSuffixEditCmd 0"}},
    };
    for (const Case& c : cases) {
        f.rec->calls.clear();
        EXPECT_TRUE((f.frame.get()->*c.start)());
        EXPECT_EQ(f.rec->calls, c.calls);
    }
}
