// The command host on the real command manager with a recording plug-in (the 3-D view needs
// an X display: Xvfb under ctest): the
// parameters a command starts with, a second click, the button states, the notifications,
// the tabbed view and closing the window with a running command.
#include <Inventor/Qt/SoQt.h>
#include <Inventor/SoFullPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CAnimationAPI.h"
#include "CCmdUI.h"
#include "CCommandHost.h"
#include "CCommandMgr.h"
#include "CGraphOperation.h"
#include "CKoltaDoc.h"
#include "CKoltaDocData.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "CRibbonBar.h"
#include "CStringTable.h"
#include "CTabbedView.h"
#include "CViewContext.h"
#include "KoltaPrompt.h"
#include "KoltaTestWait.h"
#include "KoltaUserParams.h"
#include "KoltaViewerIds.h"
#include "MessageIds.h"
#include "TestCommand.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeKit.h"
#include "support/ViewerTestSupport.h"

using namespace kolta::viewer;
using Config = QUORIXSOFT::KOLTA::CONFIG::KoltaConfig;

namespace {

void Init() {
    viewer_test::DisplayApp("command-host-test");
}

// A frame on the real host with the recording plug-in, a document and a 3-D view.
struct HostFrame {
    std::filesystem::path sample = viewer_test::SampleModel();
    Config config;
    std::unique_ptr<CMainFrame> frame;
    CKoltaDoc doc;
    CKoltaView* view = nullptr;

    // With arrived the plug-ins are loaded, as the application has them once its first frame is
    // drawn; without, none has come yet.
    explicit HostFrame(bool model = true, std::unique_ptr<CCommandHost> custom = nullptr,
                       bool arrived = true) {
        Init();
        CmdTestLog().clear();
        frame = std::make_unique<CMainFrame>(
            &config, nullptr,
            custom ? std::move(custom) : std::make_unique<CCommandHost>(VIEWER_TEST_PLUGINS));
        EXPECT_EQ(frame->OnCreate(), 0);
        if (model) {
            EXPECT_TRUE(doc.OnOpenDocument(sample));
        }
        view = new CKoltaView;
        view->SetDocument(&doc);
        frame->SetActiveDocument(&doc);
        frame->SetActiveView(view);
        frame->resize(900, 700);
        frame->show();
        QCoreApplication::processEvents();
        if (arrived) host().GetCommandMgr()->LoadPendingModules();
    }
    ~HostFrame() {
        host().TerminateAllCommand();
        frame.reset();
    }
    CCommandHost& host() { return *frame->GetCommandHost(); }
    // The parameter lines the plug-in recorded for id, without their "param:<id>:" prefix.
    std::vector<std::string> Params(UINT id) const {
        const std::string prefix = "param:" + std::to_string(id) + ":";
        std::vector<std::string> out;
        for (const std::string& line : CmdTestLog())
            if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
        return out;
    }
    std::string Param(UINT id, const std::string& key) const {
        for (const std::string& p : Params(id))
            if (p.rfind(key + "=", 0) == 0) return p.substr(key.size() + 1);
        return "<absent>";
    }
    std::vector<std::string> Steps() const {
        std::vector<std::string> out;
        for (const std::string& line : CmdTestLog())
            if (line.rfind("param:", 0) != 0 && line.rfind("load:", 0) != 0) out.push_back(line);
        return out;
    }
};

std::string Hex(const void* p) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%p", p);
    return buffer;
}

CCmdUI Update(CCommandHost& host, UINT id) {
    CCmdUI ui(id);
    ui.m_enabled = true;
    ui.m_check = 7;
    host.UpdateCommandUI(&ui, id);
    return ui;
}

}  // namespace

#define NEED_DISPLAY() \
    if (!viewer_test::HaveDisplay()) GTEST_SKIP() << "no X display"

TEST(CommandHost, EveryCommandGetsTheCommonParameters) {
    NEED_DISPLAY();
    HostFrame f;
    auto* pmi = f.config.mutable_pmi();
    pmi->mutable_rgb_pmihighlightcolor()->set_ir(200);
    pmi->mutable_rgb_pmihighlightcolor()->set_ig(10);
    pmi->mutable_rgb_pmihighlightcolor()->set_ib(30);
    pmi->mutable_rgb_notedispcolor()->set_ig(255);
    f.config.setUserConfigParam("PMIEnvelopeBackColor", std::int32_t(0x123456));
    ASSERT_EQ(f.host().RunCommand(24705), 1);
    const std::string scene = Hex(f.doc.GetSceneDocument());
    // Types: 7 node, 8 pointer, 2 float, 11 colour, 1 int.
    EXPECT_EQ(f.Param(24705, "SceneRoot"), "7:" + scene);
    EXPECT_EQ(f.Param(24705, "ModelRoot"), "7:" + scene);
    EXPECT_EQ(f.Param(24705, "ViewFlg"), "8:" + Hex(&f.doc.m_nViewFlag));
    EXPECT_EQ(f.Param(24705, "InitCamHeight").substr(0, 2), "2:");
    EXPECT_EQ(f.Param(24705, "KoltaCfg_PMI_HLColor"), "11:200,10,30,0");
    EXPECT_EQ(f.Param(24705, "KoltaCfg_PMI_DispColor"), "11:0,0,0,0");
    EXPECT_EQ(f.Param(24705, "KoltaCfg_UserNote_DispColor"), "11:0,255,0,0");
    EXPECT_EQ(f.Param(24705, "KoltaCfg_PMI_EnvelopeBackColor"), "1:" + std::to_string(0x123456));
    EXPECT_EQ(f.Param(24705, "KoltaCfg_PMI_EnvelopeFrameColor"), "1:0");
    EXPECT_EQ(f.Param(24705, "CollisionPane"), "8:" + Hex(nullptr));
    // Without "IncludeShapeDiff" the comparison parameters stay away, as do the particular ones.
    for (const char* key : {"ActiveView", "ActiveDoc", "FrameWnd", "OpenFilePath", "SealIndex",
                            "ClipPlaneType", "susername", "KoltaCfg_PMI_Suffix"})
        EXPECT_EQ(f.Param(24705, key), "<absent>") << key;
    EXPECT_EQ(f.Steps(), (std::vector<std::string>{"init:24705", "run:24705"}));
}

TEST(CommandHost, ShapeDiffParametersOnlyWhenSwitchedOn) {
    NEED_DISPLAY();
    HostFrame f;
    f.config.setUserConfigParam("IncludeShapeDiff", true);
    f.host().SetCompareColours(0x0000FF, -1);
    ASSERT_EQ(f.host().RunCommand(24705), 1);
    EXPECT_EQ(f.Param(24705, "ActiveView"), "8:" + Hex(f.view));
    EXPECT_EQ(f.Param(24705, "ActiveDoc"), "8:" + Hex(&f.doc));
    EXPECT_EQ(f.Param(24705, "FrameWnd"), "8:" + Hex(f.frame.get()));
    EXPECT_EQ(f.Param(24705, "Mold1Color"), "11:1,0,0,0");
    EXPECT_EQ(f.Param(24705, "Mold2Color"), "<absent>");
    // The path text outlives the command's start.
    const std::string path = f.Param(24705, "OpenFilePath");
    ASSERT_EQ(path.substr(0, 2), "8:");
    void* address = nullptr;
    std::sscanf(path.c_str() + 2, "%p", &address);
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(*static_cast<std::wstring*>(address), f.sample.wstring());
}

TEST(CommandHost, ParticularCommandsGetTheirOwnParameters) {
    NEED_DISPLAY();
    HostFrame f;
    f.config.setUserConfigParam("SuffixValue", std::string("\xc3\x98 h7"));
    f.config.setUserConfigParam("ClipPlaneColor", std::int32_t(77));
    f.config.mutable_pmi()->set_susername("\xe5\xbc\xa0\xe4\xb8\x89");
    f.config.mutable_pmi()->set_srole("checker");
    f.config.set_bsaveusernotetokaf(true);
    f.doc.m_nClipPlaneCreOption = 2;
    f.host().SetLastSealItem(3);
    struct Case {
        UINT id;
        std::vector<std::pair<const char*, std::string>> params;
    } cases[] = {
        {24716, {{"SealIndex", "1:3"}, {"susername", "<absent>"}}},
        {24722, {{"KoltaCfg_PMI_Suffix", "10:\xc3\x98 h7"}, {"SealIndex", "<absent>"}}},
        {24729,
         {{"susername", "4:\xe5\xbc\xa0\xe4\xb8\x89"},
          {"sdepartment", "4:"},
          {"srole", "4:checker"},
          {"saveusernotetokaf", "12:true"},
          {"UserNodeGroupList", "8:" + Hex(nullptr)}}},
        {24736, {{"susername", "4:\xe5\xbc\xa0\xe4\xb8\x89"}, {"saveusernotetokaf", "<absent>"}}},
        {24961, {{"ClipPlaneType", "1:24961"}, {"ClipPlaneCreOption", "1:2"}, {"ClipPlaneColor", "1:77"}}},
        {24969, {{"ClipLineColor", "1:255"}, {"ClipPlaneType", "<absent>"}}},
        // Without a views pane there is no view entity to pass.
        {24972, {{"ModelDisplay", "<absent>"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_EQ(f.host().RunCommand(c.id), 1);
        for (const auto& [key, value] : c.params) EXPECT_EQ(f.Param(c.id, key), value) << key;
    }
}

TEST(CommandHost, SecondClickEndsTheRunningCommandAndTheCheckMarkFollows) {
    NEED_DISPLAY();
    HostFrame f;
    EXPECT_EQ(Update(f.host(), 24705).m_check, 0);
    ASSERT_EQ(f.host().RunCommand(24705), 1);
    EXPECT_TRUE(f.host().HasRunningCommand());
    EXPECT_EQ(Update(f.host(), 24705).m_check, 1);
    EXPECT_EQ(Update(f.host(), 24961).m_check, 0);
    // A click on another command replaces it.
    ASSERT_EQ(f.host().RunCommand(24961), 1);
    EXPECT_EQ(Update(f.host(), 24705).m_check, 0);
    EXPECT_EQ(Update(f.host(), 24961).m_check, 1);
    // The second click ends it without starting it again.
    ASSERT_EQ(f.host().RunCommand(24961), 1);
    EXPECT_FALSE(f.host().HasRunningCommand());
    EXPECT_EQ(Update(f.host(), 24961).m_check, 0);
    EXPECT_EQ(f.Steps(),
              (std::vector<std::string>{"init:24705", "run:24705", "finish:24705", "delete:24705",
                                        "init:24961", "run:24961", "finish:24961", "delete:24961"}));
    // An id no plug-in registers starts nothing.
    EXPECT_EQ(f.host().RunCommand(24999), 0);
    EXPECT_FALSE(f.host().LookupCmd(24999));
    EXPECT_TRUE(f.host().LookupCmd(24705));
}

TEST(CommandHost, WithoutAModelOnlyTheScreenshotButtonIsEnabled) {
    NEED_DISPLAY();
    HostFrame f(false);
    for (UINT id : {24705u, 24716u, 24961u, 24966u, 24970u}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Update(f.host(), id).m_enabled);
        EXPECT_EQ(f.host().RunCommand(id), 0);
    }
    const CCmdUI shot = Update(f.host(), ID_SCREENSHOT);
    EXPECT_TRUE(shot.m_enabled);
    EXPECT_EQ(shot.m_check, 7);  // untouched
    EXPECT_FALSE(f.host().HasRunningCommand());
    // No document at all: the button is left alone.
    f.frame->SetActiveDocument(nullptr);
    EXPECT_EQ(Update(f.host(), 24705).m_check, 7);
    EXPECT_TRUE(Update(f.host(), 24705).m_enabled);
    EXPECT_EQ(f.host().RunCommand(ID_SCREENSHOT), 0);
}

TEST(CommandHost, ButtonStatesWithAModel) {
    NEED_DISPLAY();
    HostFrame f;
    EXPECT_TRUE(Update(f.host(), 24705).m_enabled);
    // The seal button needs a seal: a first start's library holds the default seals, an emptied
    // one none.
    EXPECT_TRUE(Update(f.host(), 24716).m_enabled);
    f.host().SetSealCount([] { return 0; });
    EXPECT_FALSE(Update(f.host(), 24716).m_enabled);
    f.host().SetSealCount([] { return 1; });
    EXPECT_TRUE(Update(f.host(), 24716).m_enabled);
    // No clip plane: cutting, capping, union and related view are off; the check marks of
    // the plane-bound buttons stay as they were.
    for (UINT id : {24966u, 24967u, 24968u, 24969u, 24970u, 24971u, 24972u}) {
        SCOPED_TRACE(id);
        const CCmdUI ui = Update(f.host(), id);
        EXPECT_FALSE(ui.m_enabled);
        EXPECT_EQ(ui.m_check, id == 24970 ? 0 : 7);
    }
    // Through the frame's routing the same rules hold.
    CCmdUI routed(24716);
    EXPECT_TRUE(f.frame->OnUpdateCommand(routed));
    EXPECT_TRUE(routed.m_enabled);
}

// Before the plug-ins come, their buttons are disabled and no module is loaded for them; loaded
// in turns, each module's buttons come on as it arrives (the idle update stopped), and no command
// asked for before then waits: a click and a start by class name load the plug-ins at once and
// run. The key-frame editor's message waits for them while recording is off (the recorder takes
// the document's animations at once) and the latest reaches the assembly plug-in's export once
// they come; with recording on it loads them at once.
TEST(CommandHost, PluginButtonsComeOnAsTheirModulesArriveAndRequestsNeverWait) {
    NEED_DISPLAY();
    {
        HostFrame f(true, nullptr, false);
        auto* idle = f.frame->findChild<QTimer*>(QStringLiteral("idleUpdate"));
        ASSERT_NE(idle, nullptr);
        idle->stop();
        CCommandMgr* manager = f.host().GetCommandMgr();
        QToolButton* distance = f.frame->GetRibbon()->FindButton(24705);
        ASSERT_NE(distance, nullptr);
        f.frame->OnIdleUpdate();
        EXPECT_FALSE(distance->isEnabled());
        CCmdUI routed(24705);
        EXPECT_TRUE(f.frame->OnUpdateCommand(routed));
        EXPECT_FALSE(routed.m_enabled);
        EXPECT_TRUE(manager->HasPendingModules());
        EXPECT_TRUE(CmdTestLog().empty());

        f.host().LoadPluginsInTurns();
        EXPECT_TRUE(koltatest::WaitUntil([&] { return distance->isEnabled(); }));
        EXPECT_TRUE(koltatest::WaitUntil([&] { return !manager->HasPendingModules(); }));
        EXPECT_FALSE(f.host().HasRunningCommand());
    }
    using Request = std::function<void(HostFrame&)>;
    const std::vector<std::pair<const char*, Request>> requests = {
        {"click", [](HostFrame& f) { EXPECT_TRUE(f.frame->OnCommand(24705)); }},
        {"class name",
         [](HostFrame& f) { EXPECT_TRUE(f.frame->Receivers().StartCommand("CParamRecordingCmd", {})); }},
    };
    for (const auto& [name, request] : requests) {
        SCOPED_TRACE(name);
        HostFrame f(true, nullptr, false);
        ASSERT_TRUE(f.host().GetCommandMgr()->HasPendingModules());
        request(f);
        EXPECT_FALSE(f.host().GetCommandMgr()->HasPendingModules());
        EXPECT_TRUE(f.host().HasRunningCommand());
        ASSERT_FALSE(f.Steps().empty());
        EXPECT_EQ(f.Steps().front().rfind("init:", 0), 0u) << f.Steps().front();
    }
    NS_AnimEngine::CAnimationAPI* recorder = NS_AnimEngine::CAnimationAPI::GetInstance();
    for (bool recording : {false, true}) {
        SCOPED_TRACE(recording);
        HostFrame f(true, nullptr, false);
        CCommandMgr* manager = f.host().GetCommandMgr();
        recorder->m_bEnableRec = recording;
        CmdTestLog().clear();
        f.frame->GetTarget().SendMessage(WM_FRAME_KEY_EDITOR, 0, 0);
        f.frame->GetTarget().SendMessage(WM_FRAME_KEY_EDITOR,
                                         reinterpret_cast<WPARAM>(f.doc.GetSceneDocument()), 0);
        EXPECT_EQ(manager->HasPendingModules(), !recording);
        // The recorder has the document's animations at once either way.
        EXPECT_EQ(recorder->GetAEManager(), f.doc.GetDocData()->GetAnimationManager());
        if (recording) {
            EXPECT_EQ(f.Steps(),
                      (std::vector<std::string>{"ShowKeyEditor:1:1:0:same", "ShowKeyEditor:1:1:1:same"}));
        } else {
            // The later message took the place of the first.
            EXPECT_TRUE(f.Steps().empty());
            manager->LoadPendingModules();
            EXPECT_EQ(f.Steps(), std::vector<std::string>{"ShowKeyEditor:1:1:1:same"});
            manager->LoadPendingModules();
            EXPECT_EQ(f.Steps().size(), 1u);
        }
        EXPECT_EQ(recorder->GetAEManager(), f.doc.GetDocData()->GetAnimationManager());
        recorder->m_bEnableRec = false;
        recorder->SetAEManager(nullptr);
    }
}

// What the panes were asked to do.
struct RecordingPanes : CViewsPaneLink, CCollaborationPaneLink {
    std::vector<std::string> log;
    void Add(const char* what, std::uintptr_t id) {
        log.push_back(std::string(what) + ":" + std::to_string(id));
    }
    void RebuildTree(SoNode* scene) override {
        log.push_back(scene ? "views.rebuild" : "views.rebuild(null)");
    }
    void AddEntityItem(std::uintptr_t id) override { Add("views.add", id); }
    void LinkPmiToCurrentView(std::uintptr_t id) override { Add("views.linkPmi", id); }
    void RefreshPmiItem(std::uintptr_t id) override { Add("refreshPmi", id); }
    void LinkMagneticLineToCurrentView(std::uintptr_t id) override { Add("views.linkLine", id); }
    SoNode* GetCurrentViewEntity() const override { return nullptr; }
    void AddPmiItemById(std::uintptr_t id) override { Add("collab.addPmi", id); }
    void AddMagneticLineItem(std::uintptr_t id) override { Add("collab.addLine", id); }
    void AddClipPlaneItem(std::uintptr_t id) override { Add("collab.addPlane", id); }
    void AddClipLineItem(std::uintptr_t id) override { Add("collab.addClipLine", id); }
    void AddUserNoteGroupItem(std::uintptr_t id) override { Add("collab.addGroup", id); }
    void RefreshUserNoteGroupNames() override { log.push_back("collab.groupNames"); }
    void* UserNoteGroupList() override { return this; }
};

TEST(CommandHost, NotificationsReachThePanes) {
    NEED_DISPLAY();
    HostFrame f;
    RecordingPanes panes;
    f.host().SetViewsPane(&panes);
    f.host().SetCollaborationPane(&panes);
    std::vector<std::wstring> reports;
    f.host().SetItemReport([&](const std::wstring& text) { reports.push_back(text); });
    const std::wstring item = L"PATH|0|c|22";
    struct Case {
        int code;
        std::uintptr_t id;
        std::vector<std::string> calls;
    } cases[] = {
        {-4, 5, {}},
        {-70, 5, {"views.rebuild"}},
        {-71, 5, {"views.add:5", "views.linkPmi:5", "collab.addPmi:5"}},
        {-78, 6, {"views.add:6", "views.linkPmi:6", "collab.addPmi:6"}},
        {-72, reinterpret_cast<std::uintptr_t>(item.c_str()), {}},
        {-73, 7, {"views.linkPmi:7"}},
        {-74, 8, {"refreshPmi:8", "refreshPmi:8"}},
        {-75, 9, {"collab.addLine:9", "views.linkLine:9"}},
        {-76, 10, {"collab.addPlane:10"}},
        {-77, 11, {"collab.addClipLine:11"}},
        {-81, 12, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        panes.log.clear();
        NMHDR hdr;
        hdr.code = c.code;
        hdr.idFrom = c.id;
        // The route of a command's notification: manager's parent, the frame's target.
        EXPECT_EQ(f.frame->GetTarget().SendMessage(WM_NOTIFY, c.id, reinterpret_cast<LPARAM>(&hdr)), 0);
        EXPECT_EQ(panes.log, c.calls);
    }
    EXPECT_EQ(reports, std::vector<std::wstring>{item});
    // The user-note group notifications end every command, background ones included.
    for (int code : {-79, -80}) {
        SCOPED_TRACE(code);
        ASSERT_EQ(f.host().RunCommand(24705), 1);
        NMHDR hdr;
        hdr.code = code;
        hdr.idFrom = 3;
        f.host().OnCommandNotify(&hdr);
        EXPECT_FALSE(f.host().HasRunningCommand());
    }
    // Without the collaboration pane they do nothing at all.
    f.host().SetCollaborationPane(nullptr);
    ASSERT_EQ(f.host().RunCommand(24705), 1);
    NMHDR hdr;
    hdr.code = -79;
    f.host().OnCommandNotify(&hdr);
    EXPECT_TRUE(f.host().HasRunningCommand());
}

// A host whose document has two model views while it has a model.
class ViewsHost : public CCommandHost {
public:
    ViewsHost() : CCommandHost(VIEWER_TEST_PLUGINS) {
        Init();
        for (const wchar_t* name : {L"Front view", L"Detail A"}) {
            auto* view = new SoKAF_ModelDisplay;
            view->ref();
            view->setKAFName(name);
            m_views.push_back(view);
        }
    }
    ~ViewsHost() override {
        for (SoKAF_ModelDisplay* view : m_views) view->unref();
    }

protected:
    std::vector<SoNode*> CollectModelViews(CKoltaDoc* document) const override {
        if (!document || !document->HasModel()) return {};
        return {m_views.begin(), m_views.end()};
    }

private:
    std::vector<SoKAF_ModelDisplay*> m_views;
};

TEST(CommandHost, ModelViewsWrapTheViewInTabsOnce) {
    NEED_DISPLAY();
    HostFrame f(true, std::make_unique<ViewsHost>());
    CCommandHost& host = f.host();
    EXPECT_EQ(host.UnwrapView(), 1);  // nothing to unwrap
    EXPECT_EQ(f.frame->centralWidget(), f.view);
    ASSERT_EQ(f.frame->GetTarget().SendMessage(WM_FRAME_WRAP_VIEW_IN_TABS, reinterpret_cast<WPARAM>(&f.doc),
                                               reinterpret_cast<LPARAM>(f.view)),
              1);
    QWidget* tabs = host.GetTabbedView();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(f.frame->centralWidget(), tabs);
    EXPECT_EQ(f.view->parentWidget(), tabs);
    // The default view's tab comes first.
    ASSERT_EQ(host.GetViewTabs()->count(), 3);
    EXPECT_EQ(host.GetViewTabs()->tabText(2), QStringLiteral("Detail A"));
    // Wrapping again replaces the tabbed view.
    QPointer<QWidget> first(tabs);
    EXPECT_EQ(host.WrapViewInTabs(nullptr, nullptr), 1);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(f.frame->centralWidget(), host.GetTabbedView());
    ASSERT_EQ(f.frame->GetTarget().SendMessage(WM_FRAME_UNWRAP_VIEW), 1);
    EXPECT_EQ(host.GetTabbedView(), nullptr);
    EXPECT_EQ(f.frame->centralWidget(), f.view);
    EXPECT_EQ(f.frame->GetActiveView(), f.view);
    // A document without model views leaves the view alone.
    f.doc.DeleteContents();
    EXPECT_EQ(host.WrapViewInTabs(&f.doc, f.view), 1);
    EXPECT_EQ(host.GetTabbedView(), nullptr);
    f.frame->SetActiveDocument(nullptr);
    EXPECT_EQ(host.WrapViewInTabs(nullptr, f.view), 0);
}

// Closing the window with a running command ends the command first; a refused close
// leaves it running.
TEST(CommandHost, ClosingTheWindowEndsTheRunningCommand) {
    NEED_DISPLAY();
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        HostFrame f;
        ASSERT_EQ(f.host().RunCommand(24705), 1);
        ScopedPromptHandler reply([&](const PromptRequest&) {
            CmdTestLog().push_back("asked");
            return answer;
        });
        f.frame->close();
        const std::vector<std::string> steps = f.Steps();
        if (answer == IDYES) {
            EXPECT_EQ(steps, (std::vector<std::string>{"init:24705", "run:24705", "asked", "finish:24705",
                                                       "delete:24705"}));
            EXPECT_FALSE(f.host().HasRunningCommand());
        } else {
            EXPECT_EQ(steps, (std::vector<std::string>{"init:24705", "run:24705", "asked"}));
            EXPECT_TRUE(f.host().HasRunningCommand());
        }
    }
}

TEST(CommandHost, IdleUpdateSetsTheRibbonElements) {
    NEED_DISPLAY();
    HostFrame f;
    QAction seal(QStringLiteral("Seal")), distance(QStringLiteral("Distance")), unknown(QStringLiteral("?"));
    distance.setCheckable(true);
    f.frame->RegisterCommandElement(24716, &seal);
    f.frame->RegisterCommandElement(24705, &distance);
    f.frame->RegisterCommandElement(24999, &unknown);
    // A library without seals.
    f.host().SetSealCount([] { return 0; });
    f.frame->UpdateCommandElements();
    EXPECT_FALSE(seal.isEnabled());
    EXPECT_TRUE(distance.isEnabled());
    EXPECT_FALSE(distance.isChecked());
    EXPECT_FALSE(unknown.isEnabled());
    // A click goes through the frame's routing; the next pass shows the check mark.
    distance.trigger();
    EXPECT_TRUE(f.host().HasRunningCommand());
    f.frame->UpdateCommandElements();
    EXPECT_TRUE(distance.isChecked());
}

// The frame's receivers on the real host: a command started by its registered class name gets
// the scene and its parameters, the end-commands message with its id ends it, a sub-command of
// a split button restyles the button to repeat it, and the record and restore-position
// commands act on the scene.
TEST(CommandHost, FrameReceiversStartByClassNameAndEndById) {
    NEED_DISPLAY();
    HostFrame f;
    IFrameReceivers& receivers = f.frame->Receivers();
    // The plug-in registers the class as it loads; no class of that name: nothing starts.
    EXPECT_FALSE(receivers.StartCommand("CNoSuchCmd", {}));
    ASSERT_TRUE(
        receivers.StartCommand("CParamRecordingCmd", {{L"Extra", SoKAF_Value(std::wstring(L"value"), "")}}));
    CCommandMgr* manager = f.host().GetCommandMgr();
    ASSERT_NE(manager->GetCurrentCmd(), nullptr);
    const UINT id = manager->GetCurrentCmdID();
    EXPECT_EQ(f.Param(id, "ModelRoot").empty(), false);
    EXPECT_NE(f.Param(id, "Extra").find("value"), std::string::npos) << f.Param(id, "Extra");
    // +103 with another id ends nothing; with the command's id it ends it.
    f.frame->GetTarget().SendMessage(WM_FRAME_END_COMMANDS, 24999, 0);
    EXPECT_EQ(manager->GetNumRunningCmd(), 1);
    f.frame->GetTarget().SendMessage(WM_FRAME_END_COMMANDS, id, 0);
    EXPECT_EQ(manager->GetNumRunningCmd(), 0);

    // The distance split button repeats the last sub-command chosen from it.
    ribbon::CRibbonBar* ribbon = f.frame->GetRibbon();
    QToolButton* distance = ribbon->FindButton(24705);
    ASSERT_NE(distance, nullptr);
    distance->setText(QStringLiteral("x"));
    ASSERT_TRUE(f.frame->OnCommand(24705));
    f.host().TerminateAllCommand();
    EXPECT_EQ(ribbon->ElementId(distance), 24705u);
    EXPECT_EQ(distance->text().toStdWString(), CStringTable::LoadString(62406));
    EXPECT_EQ(distance->toolTip().toStdWString(), CStringTable::LoadString(62407));
    // Another sub-command: the button shows it and a click on the button repeats it.
    ASSERT_TRUE(f.frame->OnCommand(24712));
    f.host().TerminateAllCommand();
    EXPECT_EQ(ribbon->ElementId(distance), 24712u);
    EXPECT_EQ(distance->toolTip().toStdWString(), CStringTable::LoadString(62408));
    // The modules the commands loaded enable the button as soon as events are processed.
    ASSERT_TRUE(koltatest::WaitUntil([&] { return distance->isEnabled(); }));
    CmdTestLog().clear();
    distance->click();
    EXPECT_EQ(f.host().GetCommandMgr()->GetCurrentCmdID(), 24712u);
    f.host().TerminateAllCommand();
    // The zoom box goes off before the effect that records it.
    f.view->GetContext()->SetZoomBoxMode(true);
    ASSERT_TRUE(f.frame->OnCommand(ID_ZOOM_BOX_OFF));
    EXPECT_FALSE(f.view->GetContext()->GetZoomBoxMode());
    EXPECT_EQ(f.host().GetCommandMgr()->GetCurrentCmdID(), UINT(ID_ZOOM_BOX_OFF));
    f.host().TerminateAllCommand();

    // Restore initial position: a moved part goes back.
    SoKAF_MainDoc* scene = f.doc.GetSceneDocument();
    SoKAF_State* state = scene->getKAFState();
    ASSERT_NE(state, nullptr);
    SoSearchAction search;
    search.setType(SoKAF_ComponentKit::getClassTypeId());
    search.setInterest(SoSearchAction::ALL);
    search.apply(scene);
    SoPath* moved = nullptr;
    for (int i = 0; i < search.getPaths().getLength() && !moved; ++i) {
        auto* kit = static_cast<SoKAF_ComponentKit*>(kafFullTail(search.getPaths()[i]));
        if (kit->typeEnum.getValue() == SoKAF_ComponentKit::InstanceComponentType)
            moved = search.getPaths()[i]->copy();
    }
    ASSERT_NE(moved, nullptr);
    moved->ref();
    SbMatrix shift;
    shift.setTranslate(SbVec3f(5, 0, 0));
    state->setUserMatrix(kafAsFull(moved), shift, false);
    SbMatrix held;
    ASSERT_TRUE(state->getUserMatrix(kafAsFull(moved), held));
    ASSERT_TRUE(f.frame->OnCommand(ID_RESTORE_INITIAL_POSITION));
    EXPECT_FALSE(state->getUserMatrix(kafAsFull(moved), held));
    moved->unref();
    // Record: the recorder's switch goes on and off.
    NS_AnimEngine::CAnimationAPI* recorder = NS_AnimEngine::CAnimationAPI::GetInstance();
    const bool before = recorder->IsEnableRec();
    ASSERT_FALSE(before);
    static const wchar_t begin[] = L"Begin";
    // Clip planes go into a recording only while one runs.
    EXPECT_EQ(
        f.frame->GetTarget().SendMessage(WM_FRAME_RECORD_CLIP_PLANES, 0, reinterpret_cast<LPARAM>(begin)), 0);
    ASSERT_TRUE(f.frame->OnCommand(ID_RECORD_TOGGLE));
    EXPECT_TRUE(recorder->IsEnableRec());
    EXPECT_EQ(
        f.frame->GetTarget().SendMessage(WM_FRAME_RECORD_CLIP_PLANES, 0, reinterpret_cast<LPARAM>(begin)), 1);
    ASSERT_TRUE(f.frame->OnCommand(ID_RECORD_TOGGLE));
    EXPECT_FALSE(recorder->IsEnableRec());
}

// View scale (32792) starts the view-scale command by its class name on the model view the
// views pane shows, with the scene, the view and the initial camera height.
TEST(CommandHost, ViewScaleStartsItsCommandOnTheCurrentModelView) {
    NEED_DISPLAY();
    HostFrame f;
    struct Views : RecordingPanes {
        SoNode* current = nullptr;
        SoNode* GetCurrentViewEntity() const override { return current; }
    } views;
    f.host().SetViewsPane(&views);
    // No current model view: nothing starts.
    ASSERT_TRUE(f.frame->OnCommand(ID_VIEW_SCALE));
    EXPECT_TRUE(f.Params(24790).empty());
    // A model view without a camera starts nothing either; with one it does.
    auto* display = new SoKAF_ModelDisplay;
    display->ref();
    views.current = display;
    ASSERT_TRUE(f.frame->OnCommand(ID_VIEW_SCALE));
    EXPECT_TRUE(f.Params(24790).empty());
    display->kaf_Camera.setValue(new SoOrthographicCamera);
    ASSERT_NE(views.current, nullptr);
    ASSERT_TRUE(f.frame->OnCommand(ID_VIEW_SCALE));
    EXPECT_EQ(f.host().GetCommandMgr()->GetCurrentCmdID(), 24790u);
    EXPECT_NE(f.Param(24790, "ViewP").find(Hex(views.current)), std::string::npos) << f.Param(24790, "ViewP");
    EXPECT_NE(f.Param(24790, "ModelRoot"), "<absent>");
    EXPECT_NE(f.Param(24790, "InitCameraHeight"), "<absent>");
    f.host().TerminateAllCommand();
    f.host().SetViewsPane(nullptr);
    display->unref();
}

// The key-frame editor message: the assembly plug-in's export is called with the pane, the
// viewer and the scene twice, and the recorder gets the document's animations; with no scene
// the recorder lets go of them first.
TEST(CommandHost, KeyEditorMessageCallsTheAssemblyPluginsExport) {
    NEED_DISPLAY();
    HostFrame f;
    NS_AnimEngine::CAnimationAPI* recorder = NS_AnimEngine::CAnimationAPI::GetInstance();
    CmdTestLog().clear();
    f.frame->GetTarget().SendMessage(WM_FRAME_KEY_EDITOR, reinterpret_cast<WPARAM>(f.doc.GetSceneDocument()),
                                     0);
    EXPECT_EQ(f.Steps(), std::vector<std::string>{"ShowKeyEditor:1:1:1:same"});
    EXPECT_EQ(recorder->GetAEManager(), f.doc.GetDocData()->GetAnimationManager());
    CmdTestLog().clear();
    f.frame->GetTarget().SendMessage(WM_FRAME_KEY_EDITOR, 0, 0);
    EXPECT_EQ(f.Steps(), std::vector<std::string>{"ShowKeyEditor:1:1:0:same"});
    recorder->SetAEManager(nullptr);
}
