// The document's commands through the frame's routing on a real scene (offscreen, no 3-D
// view): display modes and the configuration, the mode button, statistics, PMI toggles, the
// clash panel, load model, close, the save prompt, the play options and the selection helpers.
#include <Inventor/SoDB.h>
#include <Inventor/lists/SoPathList.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "CAnimationAPI.h"
#include "CCmdUI.h"
#include "CCollisionManager.h"
#include "CCommandHost.h"
#include "CDocDialogs.h"
#include "CFileDialogs.h"
#include "CFrameReceivers.h"
#include "CGraphOperation.h"
#include "CKoltaDoc.h"
#include "CKoltaDocData.h"
#include "CMainFrame.h"
#include "CRibbonBar.h"
#include "CSetTransDialog.h"
#include "CStringTable.h"
#include "HBhvBehaviorManager.h"
#include "KoltaPrompt.h"
#include "KoltaTestBytes.h"
#include "KoltaUserParams.h"
#include "KoltaViewerIds.h"
#include "SceneExtInit.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_State.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/KafModelFixture.h"
#include "support/ViewerTestSupport.h"

using namespace kolta::viewer;
using Config = QUORIXSOFT::KOLTA::CONFIG::KoltaConfig;
namespace fs = std::filesystem;

namespace {

// What reaches the panes and the command manager, in order.
std::vector<std::string>* g_log = nullptr;
void Log(const std::string& line) {
    if (g_log) g_log->push_back(line);
}

class RecordingReceivers : public CFrameReceivers {
public:
    using CFrameReceivers::CFrameReceivers;
    void RebuildModelTree(SoKAF_MainDoc* scene) override { Log(scene ? "tree scene" : "tree empty"); }
    void RebuildViewsTree(SoKAF_MainDoc* scene) override { Log(scene ? "views scene" : "views empty"); }
    void ResetCollaboration(SoKAF_MainDoc* scene) override {
        Log(scene ? "collaboration scene" : "collaboration empty");
    }
    void ClearUserNoteGroups() override { Log("note groups"); }
    void SetNoteGroupCheck(int state) override { Log("note check " + std::to_string(state)); }
    void ShowKeyEditor(SoKAF_MainDoc* scene) override {
        Log(scene ? "key editor scene" : "key editor empty");
    }
    void RefreshClipPlaneItems() override { Log("clip items"); }
};

class RecordingHost : public CCommandHost {
public:
    RecordingHost() : CCommandHost(fs::path("/nonexistent-kolta-plugins")) {}
    int RunCommand(UINT id) override {
        Log("run " + std::to_string(id));
        return 1;
    }
    void TerminateAllCommand() override { Log("end commands"); }
};

// A frame with the document of a three-box assembly open.
struct OpenModel {
    koltatest::TempFolder folder;
    kafmodel::Assembly ids;
    Config config;
    std::vector<std::string> log;
    std::unique_ptr<CMainFrame> frame;
    CKoltaDoc doc;
    fs::path model;

    OpenModel() {
        viewer_test::OffscreenApp();
        SoDB::init();
        initSceneStoreClass();
        g_log = &log;
        model = folder.path() / "boxes.kaf";
        EXPECT_TRUE(kafmodel::WriteAssembly(model.wstring(), ids));
        frame = std::make_unique<CMainFrame>(&config, nullptr, std::make_unique<RecordingHost>());
        EXPECT_EQ(frame->OnCreate(), 0);
        frame->SetReceivers(std::make_unique<RecordingReceivers>(*frame));
        doc.SetConfig(&config);
        frame->SetActiveDocument(&doc);
        EXPECT_TRUE(doc.OnOpenDocument(model));
        EXPECT_TRUE(doc.HasModel());
        frame->OnUpdateFrameTitle();
        log.clear();
    }
    ~OpenModel() {
        frame->SetActiveDocument(nullptr);
        g_log = nullptr;
    }
    SoKAF_State& State() { return *doc.GetSceneDocument()->getKAFState(); }
    CCmdUI Update(UINT id, bool enabled = true) {
        CCmdUI ui(id);
        ui.m_enabled = enabled;
        EXPECT_TRUE(frame->OnUpdateCommand(ui)) << id;
        return ui;
    }
    // The path of the instance with that placement id below the top prototype (referenced).
    SoPath* PathTo(std::uint32_t placement) {
        char text[16];
        std::snprintf(text, sizeof text, "%x", placement);
        auto* path = new SoPath;
        path->ref();
        EXPECT_EQ(ScnStoreTools::StrPathToSoPath(doc.GetSceneDocument(), text, *path), 0);
        return path;
    }
    void Select(std::uint32_t placement) {
        SoPath* path = PathTo(placement);
        doc.GetSceneDocument()->select(path);
        path->unref();
    }
    // -1 as stored in the model, 0 hidden, 1 shown.
    int Visibility(std::uint32_t placement) {
        SoPath* path = PathTo(placement);
        const int visibility = State().getDocEleVisible(kafAsFull(path));
        path->unref();
        return visibility;
    }
    SoKAF_ComponentKit* Instance(std::uint32_t placement) {
        SoPath* path = PathTo(placement);
        auto* kit = static_cast<SoKAF_ComponentKit*>(kafFullTail(path));
        path->unref();
        return kit;
    }
};

}  // namespace

TEST(DocHandlers, UnsignedFieldsAreFormattedWithoutTheLocale) {
    const std::uint64_t big = 18446744073709551615ull;
    struct {
        const wchar_t* format;
        std::vector<std::uint64_t> values;
        const wchar_t* text;
    } cases[] = {
        {L"[%5I64u]", {42}, L"[   42]"},
        {L"%11I64u|%2I64u", {1234567, 12345}, L"    1234567|12345"},  // wider than its field
        {L"%I64u %I64u", {0, 7}, L"0 7"},
        {L"%14I64u", {big}, L"18446744073709551615"},
        {L"%3I64u and %3I64u", {9}, L"  9 and   0"},  // a field without a value
        {L"100%% %d %", {5}, L"100% %d %"},           // other conversions stay as written
    };
    for (const auto& c : cases) EXPECT_EQ(FormatUnsignedFields(c.format, c.values), c.text) << c.format;
}

TEST(DocHandlers, StatisticsTextInBothLanguages) {
    const SceneCounts counts{3, 18, 36, 0, 12345678901ull};
    CStringTable::SetLanguage(UiLanguage::Chinese);
    EXPECT_EQ(StatisticsText(counts),
              L"实例数量:                3 \n面数量:                   18  \n三角形面片1:         36 \n"
              L"三角形面片2:          0\nPMI数量:        12345678901");
    CStringTable::SetLanguage(UiLanguage::English);
    EXPECT_EQ(
        StatisticsText(counts),
        L"Instances:                   3 \nFaces:                      18 \nTriangles (LOD 0):          36 \n"
        L"Triangles (LOD 1):           0\nPMI:               12345678901");

    // The command counts the open model into a modeless dialog.
    OpenModel m;
    ASSERT_TRUE(m.frame->OnCommand(32949));
    auto dialogs = m.frame->findChildren<CDispCountDlg*>();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_FALSE(dialogs[0]->isModal());
    EXPECT_TRUE(dialogs[0]->isVisible());
    const SceneCounts scene = CountScene(m.doc.GetSceneDocument());
    EXPECT_EQ(scene.instances, 4u);  // the top prototype and its three instances
    EXPECT_EQ(scene.triangles0, 36u);
    EXPECT_EQ(dialogs[0]->GetText(), QString::fromStdWString(StatisticsText(scene)));
    dialogs[0]->close();
    CStringTable::SetLanguage(UiLanguage::Chinese);
}

TEST(DocHandlers, RenderModesGoIntoTheConfigurationAndTheModeButton) {
    CStringTable::SetLanguage(UiLanguage::English);
    OpenModel m;
    QToolButton* button = m.frame->GetRenderModeButton();
    ASSERT_NE(button, nullptr);
    struct {
        UINT command;
        int mode, stored;
        const char* text;
    } cases[] = {{32942, 2, 2, "Wireframe"},
                 {32941, 1, 1, "Shading With Edges"},
                 {32945, 5, 4, "Transparent"},
                 {32944, 5, 4, "Transparent"},  // no mode of its own: the current one is stored
                 {32940, 0, 0, "Shaded"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(m.frame->OnCommand(c.command));
        EXPECT_EQ(m.State().getRenderMod(), c.mode);
        EXPECT_EQ(m.config.irendermode(), c.stored);
        m.frame->OnIdleUpdate();
        const unsigned shown = c.mode == 5 ? 32945 : 32940 + c.mode;
        EXPECT_EQ(m.frame->GetRibbon()->ElementId(button), shown);
        EXPECT_EQ(button->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(m.frame->GetRibbon()->FindButton(shown), button);
        EXPECT_TRUE(button->isEnabled());
    }
    // The button sends the mode it shows; its menu picks another.
    m.frame->GetRibbon()->FindMenuAction(32943)->trigger();
    EXPECT_EQ(m.State().getRenderMod(), 3);
    m.frame->OnIdleUpdate();
    m.State().setRenderMod(SoKAF_State::RenderModEnum(0));
    button->click();
    EXPECT_EQ(m.State().getRenderMod(), 3);

    // Transparency stored as 4 comes back as transparency with the next load.
    ASSERT_TRUE(m.frame->OnCommand(32945));
    EXPECT_EQ(m.config.irendermode(), 4);
    m.doc.m_chooseModelFile = [&] { return m.model.wstring(); };
    ASSERT_TRUE(m.frame->OnCommand(32959));
    ASSERT_TRUE(m.doc.HasModel());
    EXPECT_EQ(m.State().getRenderMod(), 5);

    CStringTable::SetLanguage(UiLanguage::Chinese);
}

TEST(DocHandlers, PmiTogglesAreLinkedAndTellTheNoteGroups) {
    OpenModel m;
    m.State().setDispPMI(true);
    m.State().setDispSubPMI(true);
    ASSERT_TRUE(m.frame->OnCommand(32956));
    EXPECT_FALSE(m.State().isDispPMI());
    EXPECT_FALSE(m.State().isDispSubPMI());
    EXPECT_EQ(m.Update(32956).m_check, 0);
    EXPECT_EQ(m.Update(32960).m_check, 0);
    ASSERT_TRUE(m.frame->OnCommand(32960));
    EXPECT_TRUE(m.State().isDispPMI());
    EXPECT_EQ(m.Update(32956).m_check, 1);
    EXPECT_EQ(m.Update(32960).m_check, 1);
    ASSERT_TRUE(m.frame->OnCommand(32956));
    EXPECT_EQ(m.log, (std::vector<std::string>{"note check 0", "note check 0"}));
    m.log.clear();
    ASSERT_TRUE(m.frame->OnCommand(32956));
    EXPECT_EQ(m.log, (std::vector<std::string>{"note check 1"}));
    const bool wire = m.State().isDispSubWireSet();
    ASSERT_TRUE(m.frame->OnCommand(222));
    EXPECT_EQ(m.State().isDispSubWireSet(), !wire);
    EXPECT_EQ(m.Update(222).m_check, wire ? 0 : 1);
}

TEST(DocHandlers, ClashPanelFollowsTheSceneEngine) {
    OpenModel m;
    // Without an engine: nothing to do; the option button keeps its state.
    EXPECT_TRUE(m.frame->OnCommand(33013));
    EXPECT_FALSE(m.Update(33011).m_enabled);
    EXPECT_TRUE(m.Update(33019, true).m_enabled);
    EXPECT_FALSE(m.Update(33019, false).m_enabled);
    m.doc.SetToolBarItemEnable("CollisionOptionCommand", 0);
    EXPECT_FALSE(m.Update(33019, true).m_enabled);
    m.doc.SetToolBarItemEnable("CollisionOptionCommand", 1);

    CCollisionManager* engine = CCollisionManager::Create(m.doc.GetSceneDocument(), "CollisionManager");
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(m.doc.GetCollisionManager(), engine);
    // No results: disabled, the check marks follow the engine.
    for (UINT id : {33007u, 33008u, 33012u, 33013u, 33017u, 33018u})
        EXPECT_FALSE(m.Update(id).m_enabled) << id;
    EXPECT_EQ(m.Update(33013).m_check, 1);  // edges are shown from the start
    EXPECT_EQ(m.Update(33018).m_check, 1);
    EXPECT_EQ(m.Update(33017).m_check, 0);
    engine->AddResult();
    for (UINT id : {33007u, 33010u, 33011u, 33015u, 33018u}) EXPECT_TRUE(m.Update(id).m_enabled) << id;

    ASSERT_TRUE(m.frame->OnCommand(33013));
    EXPECT_EQ(engine->m_bShowEdge, 0);
    EXPECT_EQ(m.Update(33013).m_check, 0);
    ASSERT_TRUE(m.frame->OnCommand(33014));
    EXPECT_EQ(m.Update(33014).m_check, 1);
    ASSERT_TRUE(m.frame->OnCommand(33009));
    EXPECT_EQ(engine->m_bShowAllIns, 0);
    EXPECT_EQ(m.Update(33017).m_check, 1);
    ASSERT_TRUE(m.frame->OnCommand(33008));
    EXPECT_EQ(engine->m_bShowAllIns, 1);
    EXPECT_EQ(engine->m_bShowAllResult, 1);
    ASSERT_TRUE(m.frame->OnCommand(33017));
    EXPECT_EQ(engine->m_bShowAllIns, 0);
    CCollisionManager::Destroy(m.doc.GetSceneDocument(), "CollisionManager");
    EXPECT_EQ(m.doc.GetCollisionManager(), nullptr);
}

// The clash display shows exactly what it says: Show All Inputs the inputs, Show Selected the
// instances of the clash; every other part is hidden while it shows and back once it ends.
TEST(DocHandlers, TheClashDisplayHidesWhatItDoesNotShow) {
    OpenModel m;
    initSceneExtClass();
    // The two red boxes overlap; the green one stands apart.
    kafmodel::Layout layout;
    layout.redLeftX = -0.5f;
    layout.redRightX = 0.5f;
    const fs::path clashing = m.folder.path() / "clashing.kaf";
    kafmodel::Assembly ids;
    ASSERT_TRUE(kafmodel::WriteAssembly(clashing.wstring(), ids, L"", layout));
    ASSERT_TRUE(m.doc.OnOpenDocument(clashing));
    SoKAF_State& state = m.State();
    SoPath* redLeft = m.PathTo(ids.redLeft);
    SoPath* redRight = m.PathTo(ids.redRight);
    SoPath* green = m.PathTo(ids.green);
    auto shown = [&](SoPath* path) { return state.getDocEleVisible(kafAsFull(path)) != 0; };
    struct Case {
        const char* what;
        bool greenIsInput;
        UINT command;
        bool greenShown;
    } cases[] = {
        {"all inputs, green no input", false, 33018, false},
        {"all inputs, green an input", true, 33018, true},
        {"the clash, green an input", true, 33017, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCollisionManager* engine = CCollisionManager::Create(m.doc.GetSceneDocument(), "CollisionManager");
        ASSERT_NE(engine, nullptr);
        SoPathList inputs;
        inputs.append(redLeft);
        inputs.append(redRight);
        if (c.greenIsInput) inputs.append(green);
        engine->AddIns1(&inputs, 0);
        engine->m_fTolerance = 0.1f;
        engine->Calculate();
        ASSERT_EQ(engine->GetResultCount(), 1);
        engine->m_nCurResult = 0;
        ASSERT_TRUE(m.frame->OnCommand(c.command));
        EXPECT_TRUE(shown(redLeft));
        EXPECT_TRUE(shown(redRight));
        EXPECT_EQ(shown(green), c.greenShown);
        // The other display of the same results, then the display ends.
        ASSERT_TRUE(m.frame->OnCommand(c.command == 33018 ? 33017u : 33018u));
        EXPECT_TRUE(shown(redLeft));
        EXPECT_EQ(shown(green), c.command == 33017 && c.greenIsInput);
        engine->ClearColisionTempNode(true);
        for (SoPath* path : {redLeft, redRight, green})
            EXPECT_TRUE(shown(path)) << "back when the display ends";
        CCollisionManager::Destroy(m.doc.GetSceneDocument(), "CollisionManager");
    }
    for (SoPath* path : {redLeft, redRight, green}) path->unref();
}

TEST(DocHandlers, LoadModelResetsThePanesAndFillsThemAgain) {
    OpenModel m;
    m.doc.m_chooseModelFile = [] { return std::wstring(); };
    ASSERT_TRUE(m.frame->OnCommand(32959));  // cancelled: nothing happens
    EXPECT_TRUE(m.log.empty());
    EXPECT_TRUE(m.doc.HasModel());

    m.doc.m_chooseModelFile = [&] { return m.model.wstring(); };
    m.doc.m_nSelectedKind = 2;
    ASSERT_TRUE(m.frame->OnCommand(32959));
    EXPECT_TRUE(m.doc.HasModel());
    EXPECT_EQ(m.doc.GetPathName(), m.model);
    EXPECT_EQ(m.doc.GetDocData()->m_strModelPath, m.model.wstring());
    EXPECT_EQ(m.doc.m_nSelectedKind, 0);
    EXPECT_EQ(m.doc.m_nModelShown, 1);
    EXPECT_FALSE(m.doc.IsEmbedded());
    EXPECT_EQ(m.log,
              (std::vector<std::string>{"note groups", "tree empty", "end commands", "key editor empty",
                                        "tree scene", "views scene", "collaboration scene", "clip items"}));
    EXPECT_EQ(m.frame->windowTitle(), QStringLiteral("boxes.kaf - Kolta"));

    // A missing file: its message, an empty scene, the display steps still run.
    m.log.clear();
    std::vector<std::wstring> prompts;
    ScopedPromptHandler answer([&](const PromptRequest& r) {
        prompts.push_back(r.text);
        return IDOK;
    });
    m.doc.LoadModel((m.folder.path() / "gone.kaf").wstring());
    EXPECT_FALSE(m.doc.HasModel());
    EXPECT_EQ(prompts.size(), 1u);
    EXPECT_EQ(m.log.back(), "clip items");
    EXPECT_EQ(m.frame->windowTitle(), QStringLiteral("Kolta"));
}

TEST(DocHandlers, IsolationRefreshScreenshotAndClose) {
    OpenModel m;
    ASSERT_TRUE(m.frame->OnCommand(32909));
    EXPECT_EQ(m.log, (std::vector<std::string>{"views scene", "collaboration scene"}));
    m.log.clear();

    // The screenshot runs the utility command, or raises the event inside a container.
    EXPECT_TRUE(m.Update(33123).m_enabled);
    ASSERT_TRUE(m.frame->OnCommand(33123));
    EXPECT_EQ(m.log, (std::vector<std::string>{"run 25473"}));
    int events = 0;
    m.doc.m_fireCustomScreenShot = [&] { ++events; };
    m.doc.SetEmbedded(true);
    m.doc.m_IsActivateEvent = 1;
    ASSERT_TRUE(m.frame->OnCommand(33123));
    EXPECT_EQ(events, 1);
    m.doc.SetEmbedded(false);

    EXPECT_EQ(m.frame->windowTitle(), QStringLiteral("boxes.kaf - Kolta"));
    ASSERT_TRUE(m.frame->OnCommand(57602));
    EXPECT_FALSE(m.doc.HasModel());
    EXPECT_EQ(m.frame->windowTitle(), QStringLiteral("Kolta"));
    for (UINT id : {33123u, 57603u, 57604u}) EXPECT_FALSE(m.Update(id).m_enabled) << id;
    // Nothing left to refresh.
    m.log.clear();
    ASSERT_TRUE(m.frame->OnCommand(32909));
    EXPECT_TRUE(m.log.empty());
}

// As a script or a container drives the document.
TEST(DocHandlers, SaveModifiedAsksOnlyForAConvertedModel) {
    OpenModel m;
    m.doc.SetAskToSaveChanges(false);
    int asked = 0;
    ScopedPromptHandler answer([&](const PromptRequest& r) {
        ++asked;
        EXPECT_NE(r.text.find(L"boxes.kaf"), std::wstring::npos);
        return IDNO;
    });
    m.doc.SetModifiedFlag(true);
    EXPECT_TRUE(m.doc.SaveModified());
    EXPECT_EQ(asked, 0);
    // A converted model: Cancel keeps it and its panes, No drops the conversion flag and lets
    // the document go.
    m.doc.GetDocData()->m_nConvertFlag = 1;
    {
        ScopedPromptHandler cancel([&](const PromptRequest&) {
            ++asked;
            return IDCANCEL;
        });
        m.log.clear();
        ASSERT_TRUE(m.frame->OnCommand(57602));
        EXPECT_TRUE(m.doc.HasModel());
        EXPECT_TRUE(m.log.empty());
        EXPECT_EQ(m.frame->windowTitle(), QStringLiteral("boxes.kaf - Kolta"));
    }
    asked = 0;
    ASSERT_TRUE(m.frame->OnCommand(57602));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(m.doc.GetDocData()->m_nConvertFlag, 0);
    EXPECT_FALSE(m.doc.HasModel());
    EXPECT_FALSE(m.doc.IsModified());
}

// As the user runs the viewer: any change is offered for saving before the model goes; Yes
// saves it in place, No drops it, Cancel keeps it. A saved, an embedded document and one inside
// an automation call ask nothing.
TEST(DocHandlers, SaveModifiedAsksAboutEveryChange) {
    OpenModel m;
    std::vector<PromptRequest> asked;
    int answer = IDCANCEL;
    ScopedPromptHandler handler([&](const PromptRequest& r) {
        asked.push_back(r);
        return answer;
    });
    EXPECT_FALSE(m.doc.IsModified());
    EXPECT_TRUE(m.doc.SaveModified());
    EXPECT_TRUE(asked.empty());
    m.doc.NoteModelChange();
    ASSERT_TRUE(m.doc.IsModified());
    EXPECT_TRUE(m.doc.WillAskToSave());
    EXPECT_FALSE(m.doc.SaveModified());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].type & MB_TYPEMASK, MB_YESNOCANCEL);
    EXPECT_NE(asked[0].text.find(L"boxes.kaf"), std::wstring::npos);
    // Cancel on File > Close keeps the model and its title.
    ASSERT_TRUE(m.frame->OnCommand(57602));
    EXPECT_TRUE(m.doc.HasModel());
    EXPECT_EQ(m.frame->windowTitle(), QStringLiteral("boxes.kaf - Kolta"));
    // Yes saves in place and leaves nothing to ask.
    const auto size = fs::file_size(m.model);
    fs::resize_file(m.model, size + 1);
    asked.clear();
    answer = IDYES;
    EXPECT_TRUE(m.doc.SaveModified());
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(m.doc.IsModified());
    EXPECT_NE(fs::file_size(m.model), size + 1);
    asked.clear();
    EXPECT_TRUE(m.doc.SaveModified());
    EXPECT_TRUE(asked.empty());
    // Embedded or inside an automation call only a converted model would be asked about.
    m.doc.NoteModelChange();
    m.doc.SetEmbedded(true);
    EXPECT_FALSE(m.doc.WillAskToSave());
    m.doc.SetEmbedded(false);
    {
        const CKoltaDoc::AutomationCall call(&m.doc);
        EXPECT_FALSE(m.doc.WillAskToSave());
        EXPECT_TRUE(m.doc.SaveModified());
    }
    EXPECT_TRUE(asked.empty());
    // No drops the changes: the close goes on and asks nothing more.
    answer = IDNO;
    ASSERT_TRUE(m.frame->OnCommand(57602));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(m.doc.HasModel());
    EXPECT_FALSE(m.doc.IsModified());
    // With no model there is nothing a change could mark.
    m.doc.NoteModelChange();
    EXPECT_FALSE(m.doc.IsModified());
}

TEST(DocHandlers, SaveWritesTheModelInPlace) {
    OpenModel m;
    const auto before = fs::last_write_time(m.model);
    const auto size = fs::file_size(m.model);
    ASSERT_TRUE(m.frame->OnCommand(57603));
    EXPECT_TRUE(fs::exists(m.model));
    EXPECT_GE(fs::last_write_time(m.model), before);
    EXPECT_GT(fs::file_size(m.model), size / 2);
    // The saved file opens again.
    CKoltaDoc again;
    EXPECT_TRUE(again.OnOpenDocument(m.model));
    EXPECT_TRUE(again.HasModel());
}

TEST(DocHandlers, AnimationOptionsFromTheConfiguration) {
    OpenModel m;
    NS_AnimEngine::HBhvBehaviorManager* animation = m.doc.GetDocData()->GetCurrentAnimation();
    ASSERT_NE(animation, nullptr);
    NS_AnimEngine::CAnimationAPI* recorder = NS_AnimEngine::CAnimationAPI::GetInstance();
    QComboBox* speed = m.frame->GetRibbon()->FindCombo(ID_ANIM_SPEED);
    ASSERT_NE(speed, nullptr);

    // Absent parameters give their defaults.
    m.config.set_fplayspeed(2);
    m.config.set_bplayscene(true);
    m.config.set_iautokeyframelength(25);
    animation->m_bPlaySound = animation->m_bPlayShowHide = true;
    animation->m_bClearClipPlane = false;
    recorder->m_bAutoSave = false;
    m.doc.ApplyAnimationOptions();
    EXPECT_EQ(animation->m_iTicksPerSecond, 20);
    EXPECT_EQ(speed->currentIndex(), 2);
    EXPECT_TRUE(animation->m_bPlayScene);
    EXPECT_EQ(recorder->m_iAutoKeyFrameLength, 25);
    EXPECT_TRUE(recorder->m_bAutoSave);
    EXPECT_TRUE(animation->IsPlayShowHide() && animation->IsPlayColor() && animation->IsPlayPosRot());
    EXPECT_FALSE(animation->IsPlaySound() || animation->IsPlayPic() || animation->IsPlayClipPlane() ||
                 animation->IsPlayCollision() || animation->IsStopPlayAfterCollision());
    EXPECT_TRUE(animation->IsClearClipPlane());
    EXPECT_EQ(animation->CollisionDelay(), 10);

    // A speed the list does not hold keeps the list and still sets the speed.
    m.config.set_fplayspeed(3);
    m.config.setUserConfigParam("IsPlaySound", true);
    m.config.setUserConfigParam("CollisionDelay", std::int32_t(4));
    m.config.setUserConfigParam("IsAutoSave", false);
    m.doc.ApplyAnimationOptions();
    EXPECT_EQ(animation->m_iTicksPerSecond, 30);
    EXPECT_EQ(speed->currentIndex(), 2);
    EXPECT_TRUE(animation->IsPlaySound());
    EXPECT_EQ(animation->CollisionDelay(), 4);
    EXPECT_FALSE(recorder->m_bAutoSave);
    // A speed of 0 leaves the speed alone.
    m.config.set_fplayspeed(0);
    m.doc.ApplyAnimationOptions();
    EXPECT_EQ(animation->m_iTicksPerSecond, 30);
}

TEST(DocHandlers, SelectionHelpersHideIsolateShowAndColour) {
    OpenModel m;
    m.Select(m.ids.redLeft);
    ASSERT_TRUE(m.frame->OnCommand(33125));
    EXPECT_EQ(m.Visibility(m.ids.redLeft), 0);
    EXPECT_EQ(m.Visibility(m.ids.green), -1);
    EXPECT_EQ(m.doc.GetSceneDocument()->getNumSelected(), 0);  // hiding deselects
    m.doc.ShowAllInstances();
    EXPECT_EQ(m.Visibility(m.ids.redLeft), -1);
    m.Select(m.ids.redLeft);
    ASSERT_TRUE(m.frame->OnCommand(33126));
    EXPECT_EQ(m.Visibility(m.ids.redLeft), -1);
    EXPECT_EQ(m.Visibility(m.ids.green), 0);
    EXPECT_EQ(m.Visibility(m.ids.redRight), 0);
    m.doc.ShowAllInstances();
    EXPECT_EQ(m.Visibility(m.ids.green), -1);

    // The transparency dialog starts from the selection and sets what it reports.
    float started = -1;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<CSetTransDialog*>(w)) {
                started = dialog->GetSlider()->value();
                dialog->OnHScroll(CSetTransDialog::SB_THUMBTRACK, 35);
                dialog->accept();
            }
    });
    ASSERT_TRUE(m.frame->OnCommand(33127));
    EXPECT_EQ(started, 0);
    EXPECT_NEAR(m.Instance(m.ids.redLeft)->getTransparency(), 0.35f, 1e-6);

    // The colour dialog keeps its custom colours for the run.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QColorDialog*>(w)) {
                QColorDialog::setCustomColor(3, QColor(1, 2, 3));
                dialog->setCurrentColor(QColor(0, 255, 0));
                dialog->accept();
            }
    });
    ASSERT_TRUE(m.frame->OnCommand(33128));
    SbColor colour;
    ASSERT_TRUE(m.Instance(m.ids.redLeft)->getInsColor(colour));
    EXPECT_FLOAT_EQ(colour[0], 0);
    EXPECT_FLOAT_EQ(colour[1], 1);
    QColorDialog::setCustomColor(3, QColor(Qt::white));
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QColorDialog*>(w)) dialog->reject();
    });
    ASSERT_TRUE(m.frame->OnCommand(33128));
    EXPECT_EQ(QColorDialog::customColor(3), QColor(1, 2, 3));
}

// A converted model goes through Save As: the document takes the new path, the title follows,
// the conversion and modified flags are cleared.
TEST(DocHandlers, SavingAConvertedModelGoesThroughSaveAs) {
    OpenModel m;
    m.doc.GetDocData()->m_nConvertFlag = 1;
    m.doc.SetModifiedFlag(true);
    const fs::path target = m.folder.path() / "saved.kaf";
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<CFileDialogSaveAs*>(w)) {
                if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(QString::fromStdString(target.string()));
                QMetaObject::invokeMethod(dialog, "accept");
            }
    });
    ASSERT_TRUE(m.frame->OnCommand(57603));
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(m.doc.GetPathName(), target);
    EXPECT_EQ(m.doc.GetDocData()->m_strModelPath, target.wstring());
    EXPECT_EQ(m.doc.GetDocData()->m_nConvertFlag, 0);
    EXPECT_FALSE(m.doc.IsModified());
    EXPECT_EQ(m.frame->windowTitle(), QStringLiteral("saved.kaf - Kolta"));
    // The animation file beside it.
    EXPECT_TRUE(fs::exists(m.folder.path() / "savedAE.xml"));
}
