// The command manager with test plug-ins: module loading, the life of commands, Esc, and the
// routing of the commands' notifications to the frame.
#include <Inventor/SoDB.h>
#include <Inventor/sensors/SoSensorManager.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "CBaseCmdObj.h"
#include "CCommandMgr.h"
#include "KoltaTestBytes.h"
#include "KoltaTestWait.h"
#include "TestCommand.h"
#include "View3DInventorViewer.h"
#include "support/ViewerHarness.h"

namespace fs = std::filesystem;

namespace {

const fs::path kPlugins = CMD_TEST_PLUGINS;

View3DInventorViewer* Viewer() {
    viewer_test::EnsureApplication();
    static View3DInventorViewer* viewer = new View3DInventorViewer(nullptr, "cmdtest", TRUE, 3, 0);
    return viewer;
}

void ProcessPosted() {
    QCoreApplication::sendPostedEvents();
}

// Coin's idle processing, where the Esc sensor runs.
void ProcessIdle() {
    SoDB::getSensorManager()->processDelayQueue(TRUE);
}

// The main frame as the manager sees it: records the notifications and status texts it gets.
struct Frame {
    struct Notice {
        int code;
        std::uintptr_t idFrom;
        WPARAM id;
        bool senderAlive;  // the sending command still existed
        std::vector<std::string> logThen;
    };
    CMessageTarget target;
    std::vector<Notice> notices;
    std::vector<std::wstring> texts;

    Frame() {
        target.CreateTarget(nullptr, 0, L"frame");
        target.OnMessage(WM_NOTIFY, [this](WPARAM id, LPARAM lParam) -> LRESULT {
            const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
            notices.push_back({hdr->code, hdr->idFrom, id,
                               CMessageTarget::FromHandle(hdr->hwndFrom) != nullptr, CmdTestLog()});
            return 0;
        });
        target.OnMessage(WM_FRAME_STATUS_TEXT, [this](WPARAM text, LPARAM) -> LRESULT {
            texts.emplace_back(reinterpret_cast<const wchar_t*>(text));
            return 0;
        });
    }
    HWND hwnd() const { return target.GetSafeHwnd(); }
};

// A manager on the test plug-ins under a frame, with a clean log.
struct Fixture {
    Frame frame;
    std::unique_ptr<CCommandMgr> mgr;
    explicit Fixture(const fs::path& folder = kPlugins) {
        Viewer();
        CmdTestLog().clear();
        mgr = std::make_unique<CCommandMgr>(folder);
        EXPECT_EQ(mgr->Create(IDW_COMMAND_MANAGER, frame.hwnd()), 1);
        CmdTestLog().clear();
    }
    CBaseCmdObj* Start(UINT id) {
        CBaseCmdObj* cmd = mgr->CreateCommand(id, Viewer());
        if (cmd) mgr->RunCurrentCmd();
        return cmd;
    }
    std::vector<UINT> RunningIds() const {
        std::vector<UINT> ids;
        // The running list has no accessor of its own: the ids are found by look-up.
        for (UINT id : {24705u, 24706u, 24833u, 24835u, 24836u, 24961u, 25217u, 25473u, 25474u}) {
            CBaseCmdObj* cmd = nullptr;
            mgr->GetRunningCmdByID(id, cmd);
            if (cmd) ids.push_back(id);
        }
        return ids;
    }
};

std::vector<std::string> Loads() {
    std::vector<std::string> loads;
    for (const std::string& e : CmdTestLog())
        if (e.rfind("load:", 0) == 0) loads.push_back(e.substr(5));
    return loads;
}

TEST(CommandModules, LoadInTheirOrderAndSkipMissingOnes) {
    Viewer();
    CmdTestLog().clear();
    CCommandMgr mgr(kPlugins);
    // RemarkCmds lacks the export and ShapeDiff is missing: neither leaves a record.
    EXPECT_EQ(Loads(), (std::vector<std::string>{"MarkupCmds", "AssemblyOps", "SectionPlanes", "ClashCmds",
                                                 "UtilityCmds"}));
    std::vector<UINT> ids;
    for (const __CmdModInfo* module : mgr.GetModules()) ids.push_back(module->moduleId);
    EXPECT_EQ(ids, (std::vector<UINT>{24704, 24832, 24960, 25216, 25472}));
    EXPECT_EQ(CCommandMgr::GetCmdInstance(), &mgr);

    // Look-ups answer from the first module in load order.
    const CRuntimeClass* record = nullptr;
    ASSERT_EQ(mgr.LookupCmd(990, record), 1);
    EXPECT_STREQ(record->ClassName(), "CMarkupSharedIdCmd");
    EXPECT_EQ(mgr.LookupCmd(25089, record), 0);  // a RemarkCmds id
    std::wstring text;
    ASSERT_EQ(mgr.GetMessageFromID(100, text), 1);
    EXPECT_EQ(text, L"选择第一个点");
    EXPECT_EQ(mgr.GetMessageFromID(555, text), 0);
    ASSERT_EQ(mgr.LookupCmdName(24705, text), 1);
    EXPECT_EQ(text, L"Distance");
    ASSERT_EQ(mgr.LookupCmdName(25473, text), 1);
    EXPECT_EQ(text, L"Screenshot");
    UINT id = 0;
    ASSERT_EQ(mgr.LookupCmdID(L"CUtilitySaveAsCmd", id), 1);
    EXPECT_EQ(id, 25474u);
    EXPECT_EQ(mgr.LookupCmdID(L"cutilitysaveascmd", id), 0);
    EXPECT_EQ(mgr.LookupCmdID(L"CUtilitySharedIdCmd", id), 1);
    EXPECT_EQ(id, 990u);

    std::vector<UINT> imageIds;
    std::vector<QImage> large, small;
    EXPECT_EQ(mgr.GetModCmdImage(0x6300, imageIds, large, small), 0);  // ShapeDiff
    ASSERT_EQ(mgr.GetModCmdImage(25472, imageIds, large, small), 1);
    EXPECT_EQ(imageIds, (std::vector<UINT>{25473, 25474}));
    ASSERT_EQ(large.size(), 2u);
    ASSERT_EQ(small.size(), 2u);
    EXPECT_EQ(large[1].size(), QSize(32, 32));
    EXPECT_EQ(small[0].size(), QSize(16, 16));
    EXPECT_EQ(small[1].pixel(3, 3), qRgb(0, 255, 0));
    ASSERT_EQ(mgr.GetModCmdImage(24704, imageIds, large, small), 1);
    EXPECT_TRUE(imageIds.empty());
}

// Only the plug-in folder is searched, by full path: a file under a module's name that is no
// module is skipped, and a folder without modules (or a relative one) loads nothing.
TEST(CommandModules, UnloadableFilesAreSkippedAndOnlyThePluginFolderIsSearched) {
    koltatest::TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    for (const char* name : {"MarkupCmds", "SectionPlanes", "UtilityCmds"})
        fs::create_symlink(kPlugins / (std::string("lib") + name + ".so"),
                           folder.path() / (std::string("lib") + name + ".so"));
    for (const char* name : {"AssemblyOps", "ShapeDiff"}) {
        std::ofstream(folder.path() / (std::string("lib") + name + ".so")) << "not a shared object";
    }
    fs::create_directory(folder.path() / "libClashCmds.so");
    Viewer();
    CmdTestLog().clear();
    {
        CCommandMgr mgr(folder.path());
        EXPECT_EQ(Loads(), (std::vector<std::string>{"MarkupCmds", "SectionPlanes", "UtilityCmds"}));
        EXPECT_EQ(mgr.GetModules().size(), 3u);
        EXPECT_EQ(mgr.CreateCommand(24833, Viewer()), nullptr);
        ASSERT_NE(mgr.CreateCommand(24961, Viewer()), nullptr);
    }
    CmdTestLog().clear();
    koltatest::TempFolder empty;
    const fs::path previous = fs::current_path();
    fs::current_path(kPlugins);
    for (const fs::path& where : {empty.path(), fs::path("."), fs::path()}) {
        CCommandMgr mgr(where);
        EXPECT_TRUE(mgr.GetModules().empty()) << where;
    }
    fs::current_path(previous);
    EXPECT_TRUE(Loads().empty());
}

// By default the plug-ins are looked for beside the program, whatever the current folder.
TEST(CommandModules, DefaultFolderIsTheProgramsFolder) {
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path();
    EXPECT_EQ(CCommandMgr::DefaultPluginFolder(), program);
    EXPECT_TRUE(CCommandMgr::DefaultPluginFolder().is_absolute());
}

const std::vector<std::string> kAllLoads{"MarkupCmds", "AssemblyOps", "SectionPlanes", "ClashCmds",
                                         "UtilityCmds"};

// A manager that loads when asked loads nothing at first, and its modules come one at a time in
// their order; the buttons' look-up answers from those loaded so far and loads nothing.
TEST(CommandModules, WhenAskedModulesComeOneAtATimeInTheirOrder) {
    Viewer();
    CmdTestLog().clear();
    CCommandMgr mgr(kPlugins, CCommandMgr::ModuleLoading::WhenAsked);
    EXPECT_TRUE(Loads().empty());
    EXPECT_TRUE(mgr.HasPendingModules());
    EXPECT_FALSE(mgr.IsCmdLoaded(24705));
    ASSERT_TRUE(mgr.LoadNextModule());
    EXPECT_EQ(Loads(), std::vector<std::string>{"MarkupCmds"});
    EXPECT_TRUE(mgr.IsCmdLoaded(24705));
    EXPECT_FALSE(mgr.IsCmdLoaded(24961));
    EXPECT_EQ(Loads(), std::vector<std::string>{"MarkupCmds"});
    // RemarkCmds (no export) and ShapeDiff (missing) take a step each and leave nothing.
    int steps = 1;
    while (mgr.LoadNextModule()) ++steps;
    EXPECT_EQ(steps, 7);
    EXPECT_FALSE(mgr.HasPendingModules());
    EXPECT_EQ(Loads(), kAllLoads);
    EXPECT_TRUE(mgr.IsCmdLoaded(25474));
    EXPECT_EQ(mgr.GetModules().size(), 5u);

    // A folder that is not usable has nothing pending.
    CCommandMgr none(fs::path("relative"), CCommandMgr::ModuleLoading::WhenAsked);
    EXPECT_FALSE(none.HasPendingModules());
    EXPECT_FALSE(none.LoadNextModule());
}

// Whatever is asked of the manager before its modules came loads those still pending, in their
// order, and answers as a manager that loaded them at once: nothing asked for is missed.
TEST(CommandModules, WhenAskedEveryRequestLoadsThePendingModulesFirst) {
    using Request = std::function<bool(CCommandMgr&)>;
    const std::vector<std::pair<const char*, Request>> requests = {
        {"LookupCmd",
         [](CCommandMgr& m) {
             const CRuntimeClass* record = nullptr;
             return m.LookupCmd(25474, record) == 1 &&
                    std::string(record->ClassName()) == "CUtilitySaveAsCmd";
         }},
        {"LookupCmdID",
         [](CCommandMgr& m) {
             UINT id = 0;
             return m.LookupCmdID(L"CClashTestCmd", id) == 1 && id == 25217u;
         }},
        {"LookupCmdName",
         [](CCommandMgr& m) {
             std::wstring name;
             return m.LookupCmdName(25473, name) == 1 && name == L"Screenshot";
         }},
        {"GetMessageFromID",
         [](CCommandMgr& m) {
             std::wstring text;
             return m.GetMessageFromID(100, text) == 1 && text == L"选择第一个点";
         }},
        {"GetModCmdImage",
         [](CCommandMgr& m) {
             std::vector<UINT> ids;
             std::vector<QImage> large, small;
             return m.GetModCmdImage(25472, ids, large, small) == 1 && ids.size() == 2;
         }},
        {"GetModules", [](CCommandMgr& m) { return m.GetModules().size() == 5; }},
        {"GetModuleExport",
         [](CCommandMgr& m) { return m.GetModuleExport("SectionPlanes", kGetCmdModInfoExport); }},
        {"CreateCommand by id", [](CCommandMgr& m) { return m.CreateCommand(24961, Viewer()) != nullptr; }},
        {"CreateCommand by name",
         [](CCommandMgr& m) { return m.CreateCommand(L"CUtilityTestCmd", Viewer()) != nullptr; }},
        {"StartBackgroundCmd",
         [](CCommandMgr& m) {
             m.StartBackgroundCmd(Viewer());
             return m.GetNumRunningCmd() == 2;
         }},
    };
    Viewer();
    for (const auto& [name, request] : requests) {
        CmdTestLog().clear();
        CCommandMgr mgr(kPlugins, CCommandMgr::ModuleLoading::WhenAsked);
        ASSERT_TRUE(mgr.LoadNextModule()) << name;
        EXPECT_TRUE(request(mgr)) << name;
        EXPECT_EQ(Loads(), kAllLoads) << name;
        EXPECT_FALSE(mgr.HasPendingModules()) << name;
        mgr.TerminateAllCommand();
    }
}

// Actions asked for until the modules are all loaded run once, in their order, right after the
// last one, whether the turns or a request load it; with none pending an action runs at once.
TEST(CommandModules, ActionsWaitingForTheModulesRunOnceAfterTheLast) {
    Viewer();
    for (bool byRequest : {false, true}) {
        SCOPED_TRACE(byRequest);
        CmdTestLog().clear();
        CCommandMgr mgr(kPlugins, CCommandMgr::ModuleLoading::WhenAsked);
        std::vector<std::string> ran;
        mgr.CallWhenModulesLoaded([&] { ran.push_back("first:" + std::to_string(Loads().size())); });
        ASSERT_TRUE(mgr.LoadNextModule());
        mgr.CallWhenModulesLoaded([&] { ran.push_back("second:" + std::to_string(Loads().size())); });
        EXPECT_TRUE(ran.empty());
        if (byRequest) {
            UINT id = 0;
            EXPECT_EQ(mgr.LookupCmdID(L"CUtilityTestCmd", id), 1);
        } else {
            while (mgr.LoadNextModule()) {
            }
        }
        EXPECT_EQ(ran, (std::vector<std::string>{"first:5", "second:5"}));
        mgr.CallWhenModulesLoaded([&] { ran.push_back("now"); });
        EXPECT_EQ(ran.back(), "now");
        mgr.LoadPendingModules();
        EXPECT_EQ(ran.size(), 3u);
    }
}

// Loading in turns takes one module a pass of the event loop and tells after each (a skipped one
// too), in their order; modules a request loaded meanwhile are not loaded twice, and the turns
// stop once none is left; they end with the manager too.
TEST(CommandModules, LoadingInTurnsTakesOneModuleAPassAndStopsWithTheManager) {
    Viewer();
    enum Ask { Never, BeforeTheTurns, AtTheFirstCall };
    // The number of modules loaded at each call.
    auto run = [](Ask ask) {
        CmdTestLog().clear();
        std::vector<std::size_t> seen;
        CCommandMgr mgr(kPlugins, CCommandMgr::ModuleLoading::WhenAsked);
        mgr.LoadModulesInTurns([&] {
            seen.push_back(Loads().size());
            if (ask == AtTheFirstCall && seen.size() == 1) {
                EXPECT_EQ(mgr.GetModules().size(), 5u);
            }
        });
        EXPECT_TRUE(Loads().empty());  // not before the event loop runs
        if (ask == BeforeTheTurns) {
            EXPECT_EQ(mgr.GetModules().size(), 5u);
        }
        EXPECT_TRUE(koltatest::WaitUntil([&] { return !mgr.HasPendingModules() && !seen.empty(); }));
        koltatest::ProcessPendingEvents();
        EXPECT_EQ(Loads(), kAllLoads);
        return seen;
    };
    // RemarkCmds and ShapeDiff load nothing but take their turns.
    EXPECT_EQ(run(Never), (std::vector<std::size_t>{1, 2, 3, 4, 4, 4, 5}));
    EXPECT_EQ(run(BeforeTheTurns), std::vector<std::size_t>{5});
    EXPECT_EQ(run(AtTheFirstCall), std::vector<std::size_t>{1});

    // A manager ended before its turns came loads nothing.
    CmdTestLog().clear();
    int calls = 0;
    {
        CCommandMgr mgr(kPlugins, CCommandMgr::ModuleLoading::WhenAsked);
        mgr.LoadModulesInTurns([&calls] { ++calls; });
    }
    koltatest::ProcessPendingEvents();
    EXPECT_TRUE(Loads().empty());
    EXPECT_EQ(calls, 0);
}

TEST(CommandManager, CreatingACommandEndsOrdinaryOnesAndKeepsBackgroundOnes) {
    Fixture f;
    CBaseCmdObj* editor = f.Start(24835);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetPriority(), 0);
    CBaseCmdObj* first = f.Start(24705);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetPriority(), -1);
    EXPECT_EQ(first->GetState(), 1);
    EXPECT_EQ(f.RunningIds(), (std::vector<UINT>{24705, 24835}));

    CmdTestLog().clear();
    CBaseCmdObj* second = f.Start(24833);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetPriority(), 3);
    EXPECT_EQ(CmdTestLog(),
              (std::vector<std::string>{"finish:24705", "delete:24705", "init:24833", "run:24833"}));
    EXPECT_EQ(f.RunningIds(), (std::vector<UINT>{24833, 24835}));
    EXPECT_EQ(f.mgr->GetCurrentCmd(), second);
    EXPECT_EQ(f.mgr->GetCurrentCmdID(), 24833u);
    EXPECT_EQ(f.mgr->GetCurrentCmdName(), L"CAssemblyTestCmd");
    EXPECT_EQ(f.mgr->GetCurrentCmdState(), 1);
    EXPECT_EQ(second->GetIVOViewer(), Viewer());
    EXPECT_EQ(second->GetParent(), f.mgr->GetSafeHwnd());
    EXPECT_EQ(second->GetDlgCtrlID(), 24833u);

    // A null viewer or an unknown id changes nothing.
    CmdTestLog().clear();
    EXPECT_EQ(f.mgr->CreateCommand(24961, nullptr), nullptr);
    EXPECT_EQ(f.mgr->CreateCommand(12345, Viewer()), nullptr);
    EXPECT_EQ(f.mgr->CreateCommand(L"NoSuchCmd", Viewer()), nullptr);
    EXPECT_EQ(f.mgr->CreateCommand(L"csectiontestcmd", Viewer()), nullptr);
    EXPECT_TRUE(CmdTestLog().empty());
    EXPECT_EQ(f.mgr->GetCurrentCmd(), second);

    // By class name; a second background command joins the first.
    CBaseCmdObj* byName = f.mgr->CreateCommand(L"CSectionTestCmd", Viewer());
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->GetID(), 24961u);
    f.mgr->StartBackgroundCmd(Viewer());
    EXPECT_EQ(f.RunningIds(), (std::vector<UINT>{24835, 24836}));
    CBaseCmdObj* found = nullptr;
    EXPECT_EQ(f.mgr->GetRunningCmdByID(24835, found), 0);
    EXPECT_EQ(found, editor);
    EXPECT_EQ(f.mgr->GetRunningCmdByID(24705, found), 3);  // the editor twice and the watch command
    EXPECT_EQ(found, nullptr);
}

TEST(CommandManager, RunParametersAndEnding) {
    Fixture f;
    EXPECT_EQ(f.mgr->RunCurrentCmd(), -2);
    CBaseCmdObj* cmd = f.mgr->CreateCommand(24961, Viewer());
    ASSERT_NE(cmd, nullptr);
    f.mgr->SetCurrentCmdParamValue(L"UserName", SoKAF_Value(std::wstring(L"王工"), ""));
    EXPECT_EQ(f.mgr->RunCurrentCmd(), 0);
    EXPECT_EQ(f.mgr->RunCurrentCmd(), 1);  // already running: its state
    EXPECT_EQ(CmdTestLog(), (std::vector<std::string>{"init:24961", "run:24961"}));
    f.mgr->SetCurrentCmdParamValue(L"UserName", SoKAF_Value(std::wstring(L"dropped"), ""));
    SoKAF_Value value;
    std::wstring name;
    ASSERT_EQ(cmd->GetParamValue(L"UserName", value), 0);
    ASSERT_EQ(value.getValue(name), 0);
    EXPECT_EQ(name, L"王工");

    // Ending a command that is not the current one still leaves no current command.
    f.mgr->TerminateAllCommand();
    CBaseCmdObj* editor = f.Start(24835);
    f.mgr->StartBackgroundCmd(Viewer());  // a second editor and the watch command, not run
    ASSERT_NE(f.Start(24961), nullptr);
    EXPECT_EQ(f.mgr->GetNumRunningCmd(), 4);
    EXPECT_EQ(f.mgr->TerminateCommandByID(24836), 0);
    EXPECT_EQ(f.mgr->GetCurrentCmd(), nullptr);
    EXPECT_EQ(f.mgr->GetCurrentCmdID(), 0u);
    EXPECT_EQ(f.mgr->GetCurrentCmdName(), L"");
    EXPECT_EQ(f.mgr->TerminateCommandByID(24836), -1);
    EXPECT_EQ(f.mgr->TerminateCommandByID(0), 0);   // the newest ordinary one
    EXPECT_EQ(f.mgr->TerminateCommandByID(0), -1);  // only background commands left
    CBaseCmdObj* found = nullptr;
    EXPECT_EQ(f.mgr->GetRunningCmdByID(24835, found), 0);
    EXPECT_EQ(found, editor);

    // All of them, newest first; commands that never ran end too.
    CmdTestLog().clear();
    f.mgr->TerminateAllCommand();
    EXPECT_EQ(CmdTestLog(),
              (std::vector<std::string>{"finish:24835", "delete:24835", "finish:24835", "delete:24835"}));
    EXPECT_EQ(f.mgr->GetNumRunningCmd(), 0);

    // The manager's end ends what still runs.
    f.Start(24705);
    CmdTestLog().clear();
    f.mgr.reset();
    EXPECT_EQ(CmdTestLog(), (std::vector<std::string>{"finish:24705", "delete:24705"}));
    EXPECT_EQ(CCommandMgr::GetCmdInstance(), nullptr);
}

// Starting a command stops the spin of the view it was created for, even when nothing starts.
TEST(CommandManager, RunningStopsTheViewsSpin) {
    Fixture f;
    viewer_test::ViewerWindow w;
    View3DInventorViewer* v = w.viewer();
    v->setAnimationEnabled(TRUE);
    ASSERT_NE(f.mgr->CreateCommand(24961, v), nullptr);
    w.Drag(Qt::MiddleButton, 300, 260, 380, 200);
    ASSERT_TRUE(v->isAnimating());
    EXPECT_EQ(f.mgr->RunCurrentCmd(), 0);
    EXPECT_FALSE(v->isAnimating());
    w.Drag(Qt::MiddleButton, 300, 260, 380, 200);
    ASSERT_TRUE(v->isAnimating());
    f.mgr->TerminateAllCommand();
    EXPECT_EQ(f.mgr->RunCurrentCmd(), -2);
    EXPECT_FALSE(v->isAnimating());
}

TEST(CommandManager, WindowAndEscFilterAreMadeOncePerProcess) {
    Viewer();
    Frame frame;
    CCommandMgr first(kPlugins);
    EXPECT_EQ(first.Create(IDW_COMMAND_MANAGER, nullptr), 0);
    ASSERT_EQ(first.Create(IDW_COMMAND_MANAGER, frame.hwnd()), 1);
    EXPECT_EQ(first.GetWindowText(), L"CommandManager");
    EXPECT_EQ(first.GetDlgCtrlID(), IDW_COMMAND_MANAGER);
    EXPECT_EQ(frame.target.GetDlgItem(IDW_COMMAND_MANAGER), first.GetSafeHwnd());
    CCommandMgr second(kPlugins);
    EXPECT_EQ(second.Create(IDW_COMMAND_MANAGER, frame.hwnd()), 0);
}

void SendKey(QEvent::Type type, int key, bool autoRepeat = false) {
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(Viewer()->getWidget(), &event);
}

TEST(CommandManager, EscReleaseEndsTheNewestOrdinaryCommandOnly) {
    Fixture f;
    CBaseCmdObj* editor = f.Start(24835);
    f.Start(24705);
    ASSERT_EQ(f.RunningIds(), (std::vector<UINT>{24705, 24835}));
    CmdTestLog().clear();

    // Neither the press nor a repeated release ends anything; nothing ends before idle time.
    SendKey(QEvent::KeyPress, Qt::Key_Escape);
    SendKey(QEvent::KeyRelease, Qt::Key_Escape, true);
    SendKey(QEvent::KeyRelease, Qt::Key_Enter);
    ProcessIdle();
    EXPECT_TRUE(CmdTestLog().empty());
    SendKey(QEvent::KeyRelease, Qt::Key_Escape);
    EXPECT_TRUE(CmdTestLog().empty());
    ProcessIdle();
    EXPECT_EQ(CmdTestLog(), (std::vector<std::string>{"finish:24705", "delete:24705"}));
    EXPECT_EQ(f.RunningIds(), (std::vector<UINT>{24835}));
    EXPECT_EQ(f.mgr->GetCurrentCmd(), nullptr);

    // With only background commands running Esc ends nothing.
    SendKey(QEvent::KeyRelease, Qt::Key_Escape);
    ProcessIdle();
    EXPECT_EQ(f.RunningIds(), (std::vector<UINT>{24835}));
    EXPECT_EQ(editor->GetState(), 1);
}

TEST(CommandNotifications, EndedReachesTheFrameAfterFinishAndBeforeDeletion) {
    Fixture f;
    CBaseCmdObj* cmd = f.Start(24961);
    ASSERT_NE(cmd, nullptr);
    CmdTestLog().clear();
    cmd->PostNotify(static_cast<UINT>(CMDN_FINISHED), 0);
    EXPECT_TRUE(CmdTestLog().empty()) << "posted, not yet handled";
    ProcessPosted();
    ASSERT_EQ(f.frame.notices.size(), 1u);
    const Frame::Notice& notice = f.frame.notices[0];
    EXPECT_EQ(notice.code, CMDN_FINISHED);
    EXPECT_EQ(notice.id, 24961u);
    EXPECT_TRUE(notice.senderAlive);
    EXPECT_EQ(notice.logThen, (std::vector<std::string>{"finish:24961"}));
    EXPECT_EQ(CmdTestLog(), (std::vector<std::string>{"finish:24961", "delete:24961"}));
    EXPECT_EQ(f.mgr->GetNumRunningCmd(), 0);
    EXPECT_EQ(f.mgr->GetCurrentCmd(), nullptr);
}

// A -4 still queued when its command has already been ended (by a new command, Esc or the frame)
// ends nothing: not the next command with the same id either, and the frame does not hear it.
TEST(CommandNotifications, LateEndedOfADeletedCommandIsIgnored) {
    Fixture f;
    CBaseCmdObj* old = f.Start(24961);
    old->PostNotify(static_cast<UINT>(CMDN_FINISHED), 0);
    old->PostNotify(static_cast<UINT>(CMDN_FINISHED), 0);
    CBaseCmdObj* successor = f.Start(24961);  // ends and deletes the first one
    ASSERT_NE(successor, nullptr);
    CBaseCmdObj* other = nullptr;
    f.mgr->GetRunningCmdByID(24961, other);
    ASSERT_EQ(other, successor);
    CmdTestLog().clear();
    ProcessPosted();
    EXPECT_TRUE(f.frame.notices.empty());
    EXPECT_TRUE(CmdTestLog().empty());
    EXPECT_EQ(f.mgr->GetCurrentCmd(), successor);
    EXPECT_EQ(successor->GetState(), 1);

    // Its own -4 ends it, once; a second one finds nothing.
    successor->PostNotify(static_cast<UINT>(CMDN_FINISHED), 0);
    successor->PostNotify(static_cast<UINT>(CMDN_FINISHED), 0);
    ProcessPosted();
    EXPECT_EQ(f.frame.notices.size(), 1u);
    EXPECT_EQ(CmdTestLog(), (std::vector<std::string>{"finish:24961", "delete:24961"}));
}

// Each post carries its own copy of the record: a second post or a change of the record made before
// the first is handled alters nothing already queued.
TEST(CommandNotifications, PostedRecordsAreCopiedWhenPosted) {
    Fixture f;
    CBaseCmdObj* cmd = f.Start(24705);
    cmd->PostNotify(static_cast<UINT>(CMDN_PMI_CREATED), 0x501);
    cmd->PostNotify(static_cast<UINT>(CMDN_ENTITY_CHANGED), 0x502);
    cmd->PostNotify(static_cast<UINT>(CMDN_USERNOTE_CREATED), 0x503);
    ProcessPosted();
    ASSERT_EQ(f.frame.notices.size(), 3u);
    const std::pair<int, std::uintptr_t> expected[] = {
        {CMDN_PMI_CREATED, 0x501}, {CMDN_ENTITY_CHANGED, 0x502}, {CMDN_USERNOTE_CREATED, 0x503}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(f.frame.notices[i].code, expected[i].first);
        EXPECT_EQ(f.frame.notices[i].idFrom, expected[i].second);
        EXPECT_EQ(f.frame.notices[i].id, 24705u);
    }
    EXPECT_EQ(f.mgr->GetCurrentCmd(), cmd) << "forwarded codes do not end the command";

    // A command that ends with its notes imported posts both codes itself.
    f.frame.notices.clear();
    cmd->PostNotify(static_cast<UINT>(CMDN_FINISHED), 0);
    cmd->PostNotify(static_cast<UINT>(CMDN_NOTES_IMPORTED), 0x77);
    ProcessPosted();
    ASSERT_EQ(f.frame.notices.size(), 2u);
    EXPECT_EQ(f.frame.notices[0].code, CMDN_FINISHED);
    EXPECT_EQ(f.frame.notices[1].code, CMDN_NOTES_IMPORTED);
    EXPECT_EQ(f.frame.notices[1].idFrom, 0x77u);
    EXPECT_FALSE(f.frame.notices[1].senderAlive);
}

TEST(CommandNotifications, TipsBecomeStatusTextsAndAreNotForwarded) {
    Fixture f;
    CBaseCmdObj* cmd = f.Start(24705);
    cmd->SendTips(100);
    cmd->SendTips(101);  // an empty text shows nothing
    cmd->SendTips(555);  // no module knows it
    EXPECT_EQ(f.frame.texts, (std::vector<std::wstring>{L"选择第一个点"}));
    EXPECT_TRUE(f.frame.notices.empty());
    // Synchronous notifications reach the frame at once.
    cmd->SendNotify(static_cast<UINT>(CMDN_MAGNETICLINE_CREATED), 9);
    ASSERT_EQ(f.frame.notices.size(), 1u);
    EXPECT_EQ(f.frame.notices[0].code, CMDN_MAGNETICLINE_CREATED);
    // A -24 posted as a plain notification is read as a tip without message.
    cmd->PostNotify(static_cast<UINT>(CMDN_TIP), 100);
    ProcessPosted();
    EXPECT_EQ(f.frame.texts.size(), 1u);
    // Without its window a command sends nothing.
    cmd->DestroyTarget();
    cmd->SendTips(100);
    cmd->SendNotify(static_cast<UINT>(CMDN_PMI_CREATED), 1);
    EXPECT_EQ(f.frame.texts.size(), 1u);
    EXPECT_EQ(f.frame.notices.size(), 1u);
}

}  // namespace
