// The clash check command in the running viewer on generated assemblies of boxes (two red boxes of
// half size 1 on the x axis, a green one above them): the plug-in is the real libClashCmds.so, the
// engine the document's "CollisionManager", and the clash pane a dock widget of the frame as the
// clash option makes it.
#include "CStringTable.h"
#include "support/ClashViewerFixture.h"

using namespace clashtest;

namespace {

// A probe of the engine's memory guard that stands for slow pairs: each pair waits a random time
// of up to 3 ms on the worker, and the memory is always plenty.
CCollisionManager::MemoryProbe SlowPairs() {
    return [] {
        thread_local std::minstd_rand random(std::hash<std::thread::id>()(std::this_thread::get_id()));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        return ~std::uint64_t(0);
    };
}

}  // namespace

TEST_F(ClashCheck, ManagerLoadsTheClashRecord) {
    Open({});
    const __CmdModInfo* module = nullptr;
    for (const __CmdModInfo* m : Manager()->GetModules())
        if (m->moduleId == 25216) module = m;
    ASSERT_NE(module, nullptr);
    ASSERT_EQ(module->commands.size(), 1u);
    EXPECT_STREQ(module->commands.at(kClashCmd)->ClassName(), "CCollisionOptionCmd");
    EXPECT_EQ(module->imageCmdIds, std::vector<UINT>{kClashCmd});
    EXPECT_TRUE(module->names.empty() && module->messages.empty() && module->priorities.empty());
    EXPECT_TRUE(module->largeImages.empty() && module->smallImages.empty());
    using Fill = void (*)(__CmdModInfo*);
    auto fill = reinterpret_cast<Fill>(Manager()->GetModuleExport("ClashCmds", "GetCmdModInfo"));
    ASSERT_NE(fill, nullptr);
    fill(nullptr);
}

TEST_F(ClashCheck, OverlappingBoxesGiveOneResultRow) {
    Open(Overlapping());
    SoKAF_State* state = Scene()->getKAFState();
    state->setSelectionFilterType(513);
    Scene()->deselectAll(1);
    CCollisionOptionCmd* cmd = Start();
    ASSERT_NE(cmd, nullptr);
    CCollisionManager* engine = cmd->GetEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(CCollisionManager::Find(Scene(), "CollisionManager"), engine);
    EXPECT_EQ(state->getSelectionFilterType(), 1);
    EXPECT_TRUE(Viewer()->isCustomRotCenterEnabled());

    // Nothing selected: group A starts empty and the check cannot start.
    CCollisionOptionDialog* options = cmd->GetOptionDialog();
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->isVisible());
    EXPECT_EQ(options->Tolerance()->text(), QStringLiteral("0.1"));
    EXPECT_EQ(options->Mode()->currentText(), QStringLiteral("Fast"));
    EXPECT_EQ(options->InputPage()->ListA()->topLevelItemCount(), 0);
    EXPECT_FALSE(options->OKButton()->isEnabled());
    EXPECT_EQ(m_pane->windowTitle(), QStringLiteral("Clash Results"));
    EXPECT_TRUE(m_pane->isHidden());

    const std::thread::id ui = std::this_thread::get_id();
    RunOnAssembly(cmd, 0);
    EXPECT_TRUE(options->isHidden());
    EXPECT_FALSE(options->InputsEnabled());
    EXPECT_TRUE(Viewer()->isAutoRedraw());
    EXPECT_FALSE(cmd->GetCalculatingDialog() && cmd->GetCalculatingDialog()->isVisible());

    // One row: the two red boxes inside the assembly structure; a fast run has no volume.
    QTreeWidget* rows = cmd->GetResultDialog()->List();
    ASSERT_EQ(rows->topLevelItemCount(), 1);
    EXPECT_EQ(Text(rows, 0, 1), L"N");
    EXPECT_EQ(Text(rows, 0, 2), L"1");
    EXPECT_EQ(Text(rows, 0, 3), L"Red");
    EXPECT_EQ(Text(rows, 0, 4), L"Assembly structure");
    EXPECT_EQ(Text(rows, 0, 5), L"Red");
    EXPECT_EQ(Text(rows, 0, 6), L"Assembly structure");
    EXPECT_EQ(Text(rows, 0, 7), L"Not computed");
    EXPECT_EQ(Text(rows, 0, 8), L"0.00");
    EXPECT_TRUE(rows->topLevelItem(0)->isSelected());
    EXPECT_TRUE(m_pane->isVisible());
    EXPECT_EQ(m_pane->widget(), cmd->GetResultDialog());
    EXPECT_EQ(PromptsSaying(L"No clashes found!"), 0);

    // Every progress text came on the user-interface thread, the last pair's among them, then "Ready".
    ASSERT_GE(m_status.size(), 2u);
    for (const StatusText& s : m_status) EXPECT_EQ(s.thread, ui);
    EXPECT_EQ(m_status.back().text, L"Ready");
    EXPECT_EQ(m_status[m_status.size() - 2].text, L"Clash check: 3/3");
    for (size_t i = 0; i + 1 < m_status.size(); ++i)
        EXPECT_EQ(m_status[i].text.rfind(L"Clash check: ", 0), 0u);

    // The row shown: the camera fits the pair. The picture and the pane are looked at.
    rows->topLevelItem(0)->setSelected(true);
    cmd->GetResultDialog()->OnClickRow(0);
    EXPECT_EQ(Viewer()->getCamera()->getTypeId(), SoOrthographicCamera::getClassTypeId());
    Viewer()->getWidget()->window()->resize(1200, 900);
    WaitUntil([this] { return Viewer()->getWidget()->window()->size() == QSize(1200, 900); });
    const QImage view = GrabNextFrame(Viewer(), fs::path(KOLTA_SHOT_DIR) / "clash_result.png");
    ASSERT_FALSE(view.isNull());
    // The clash display outlines the shared block in pure red on the boxes' front face; the face of a
    // box alone keeps its lit red.
    const QPoint edge = PixelOf(Viewer(), SbVec3f(-3.0f, 0.0f, 1.0f));
    const QPoint face = PixelOf(Viewer(), SbVec3f(-3.6f, 0.0f, 1.0f));
    ASSERT_TRUE(view.valid(edge) && view.valid(face));
    EXPECT_GT(qRed(view.pixel(face)), 200);
    EXPECT_GT(qGreen(view.pixel(face)), 90);
    EXPECT_LT(LeastGreenNear(view, edge), 60);
    QScreen* screen = QGuiApplication::primaryScreen();
    screen->grabWindow(0).save(
        QString::fromStdString((fs::path(KOLTA_SHOT_DIR) / "clash_window.png").string()));

    // The same run in exact mode measures the block the boxes share.
    ASSERT_EQ(cmd->SendMessage(WM_CLASH_SHOW_OPTIONS), 0);
    EXPECT_TRUE(options->isVisible());
    EXPECT_TRUE(options->InputsEnabled());
    options->Mode()->setCurrentIndex(1);
    options->OKButton()->click();
    ASSERT_TRUE(WaitUntil([&] { return cmd->GetHandledRuns() == 2; }));
    ASSERT_EQ(rows->topLevelItemCount(), 1);
    EXPECT_EQ(Text(rows, 0, 1), L"Y");
    EXPECT_EQ(Text(rows, 0, 7), L"≈4.00");

    // Ended: the engine and its display go, the filter and the status come back.
    ASSERT_EQ(Manager()->TerminateCommandByID(kClashCmd), 0);
    EXPECT_EQ(CCollisionManager::Find(Scene(), "CollisionManager"), nullptr);
    EXPECT_EQ(CCollisionManager::GetCollisionManagerNode(Scene(), "CollisionManager"), nullptr);
    EXPECT_EQ(state->getSelectionFilterType(), 513);
    EXPECT_TRUE(m_pane->isHidden());
    EXPECT_EQ(m_pane->widget(), nullptr);
    EXPECT_FALSE(Viewer()->isCustomRotCenterEnabled());
    EXPECT_EQ(m_viewer->frame()->GetPaneText(0), L"Ready");
}

TEST_F(ClashCheck, SeparatedBoxesSayNoClashOnce) {
    Open({});
    CCollisionOptionCmd* cmd = Start();
    ASSERT_NE(cmd, nullptr);
    RunOnAssembly(cmd, 0);
    ProcessPendingEvents();
    EXPECT_EQ(PromptsSaying(L"No clashes found!"), 1);
    // The empty list is still shown.
    EXPECT_EQ(cmd->GetResultDialog()->List()->topLevelItemCount(), 0);
    EXPECT_TRUE(m_pane->isVisible());
    EXPECT_EQ(m_viewer->frame()->GetPaneText(0), L"Ready");
}

// Runs that end on their own and runs cancelled at random times, one after the other: every run's
// end reaches the user-interface thread, the progress dialog closes, drawing comes back on, and
// nothing waits for anything for good.
TEST_F(ClashCheck, StartAndCancelCyclesEndEveryRun) {
    Open(Overlapping());
    CCollisionOptionCmd* cmd = Start();
    ASSERT_NE(cmd, nullptr);
    CCollisionManager* engine = cmd->GetEngine();
    engine->SetMemoryProbe(SlowPairs());
    CCollisionOptionDialog* options = cmd->GetOptionDialog();
    options->InputPage()->OnCommand(32004);
    std::mt19937 random(61);
    int cancelled = 0;
    for (int cycle = 0; cycle < 100; ++cycle) {
        SCOPED_TRACE(cycle);
        if (cycle > 0) cmd->SendMessage(WM_CLASH_SHOW_OPTIONS);
        ASSERT_TRUE(options->isVisible() && options->InputsEnabled());
        options->Mode()->setCurrentIndex(cycle % 2);
        const int runs = cmd->GetHandledRuns();
        options->OKButton()->click();
        QPointer<CCalculatingDialog> progress = cmd->GetCalculatingDialog();
        ASSERT_FALSE(progress.isNull());
        QTimer::singleShot(int(random() % 8), progress, [progress] {
            if (progress->isVisible()) progress->CancelButton()->click();
        });
        ASSERT_TRUE(WaitUntil([&] { return cmd->GetHandledRuns() == runs + 1; }, 10000));
        EXPECT_FALSE(progress->isVisible());
        EXPECT_FALSE(engine->IsRunning());
        EXPECT_TRUE(Viewer()->isAutoRedraw());
        const int rows = cmd->GetResultDialog()->List()->topLevelItemCount();
        if (progress->IsCancelled()) {
            ++cancelled;
            EXPECT_LE(rows, 1);
        } else {
            EXPECT_EQ(rows, 1);
        }
        EXPECT_EQ(m_viewer->frame()->GetPaneText(0), L"Ready");
    }
    ProcessPendingEvents();
    // Every finished run found the clash; a stopped one says nothing about a clash-free model.
    EXPECT_EQ(PromptsSaying(L"No clashes found!"), 0);
    EXPECT_GT(cancelled, 0);
    EXPECT_EQ(cmd->GetStartedRuns(), 100);
    EXPECT_EQ(cmd->GetHandledRuns(), 100);
}

// Ending the command while the worker is inside a pair: the worker is stopped and gone before the
// engine is destroyed (the probe reads the engine until the stop), and the queued messages of the
// run find no command.
TEST_F(ClashCheck, EndingTheCommandDuringARunStopsTheWorkerFirst) {
    Open(Overlapping());
    CCollisionOptionCmd* cmd = Start();
    ASSERT_NE(cmd, nullptr);
    CCollisionManager* engine = cmd->GetEngine();
    std::atomic<bool> inPair{false}, leftOnStop{false};
    engine->SetMemoryProbe([engine, &inPair, &leftOnStop] {
        inPair = true;
        while (!engine->GetStopFlg()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        leftOnStop = true;
        return ~std::uint64_t(0);
    });
    cmd->GetOptionDialog()->InputPage()->OnCommand(32004);
    cmd->GetOptionDialog()->OKButton()->click();
    QPointer<CCalculatingDialog> progress = cmd->GetCalculatingDialog();
    ASSERT_TRUE(WaitUntil([&] { return inPair.load(); }));
    EXPECT_TRUE(engine->IsRunning());
    EXPECT_TRUE(progress && progress->isVisible());
    EXPECT_FALSE(Viewer()->isAutoRedraw());

    ASSERT_EQ(Manager()->TerminateCommandByID(kClashCmd), 0);
    EXPECT_TRUE(leftOnStop);
    EXPECT_EQ(CCollisionManager::Find(Scene(), "CollisionManager"), nullptr);
    EXPECT_TRUE(progress.isNull());
    EXPECT_TRUE(Viewer()->isAutoRedraw());
    EXPECT_EQ(m_viewer->frame()->GetPaneText(0), L"Ready");
    ProcessPendingEvents();
    EXPECT_EQ(PromptsSaying(L"No clashes found!"), 0);
    EXPECT_EQ(Manager()->GetNumRunningCmd(), 0);
}

// The memory guard's warning is shown from the event loop, and a run it stopped is not called
// clash-free.
TEST_F(ClashCheck, MemoryGuardWarnsWithoutCallingTheModelClashFree) {
    Open({});
    CCollisionOptionCmd* cmd = Start();
    ASSERT_NE(cmd, nullptr);
    cmd->GetEngine()->SetMemoryProbe([] { return std::uint64_t(0); });
    RunOnAssembly(cmd, 0);
    ProcessPendingEvents();
    EXPECT_EQ(
        PromptsSaying(
            L"Too little memory is left: going on could crash the system, so the clash check was stopped!"),
        1);
    EXPECT_EQ(PromptsSaying(L"No clashes found!"), 0);
}

// The volume column tells a volume never computed (fast runs, in one or two groups) from an exact
// run's failed measure.
TEST_F(ClashCheck, VolumeColumnTellsNotComputedFromFailed) {
    struct Case {
        UiLanguage language;
        bool exact;
        float volume;
        const wchar_t* text;
    };
    const UiLanguage was = CStringTable::GetLanguage();
    for (const Case& c : std::vector<Case>{{UiLanguage::English, false, 0.0f, L"Not computed"},
                                           {UiLanguage::Chinese, false, 0.0f, L"未计算"},
                                           {UiLanguage::English, false, -1.0f, L"Not computed"},
                                           {UiLanguage::English, true, 0.0f, L"≈0.00"},
                                           {UiLanguage::English, true, 2.345f, L"≈2.35"},
                                           {UiLanguage::English, true, -1.0f, L"Calculation failed"},
                                           {UiLanguage::Chinese, true, -1.0f, L"计算失败"}}) {
        CStringTable::SetLanguage(c.language);
        EXPECT_EQ(CCollisionResultDialog::VolumeText(c.exact, c.volume).toStdWString(), c.text)
            << c.exact << " " << c.volume;
    }
    CStringTable::SetLanguage(was);

    // Two groups, the left red box against the right one.
    Open(Overlapping());
    CCollisionOptionCmd* cmd = Start();
    ASSERT_NE(cmd, nullptr);
    CCollisionOptionDialog* options = cmd->GetOptionDialog();
    CCollisionInputDialog* page = options->InputPage();
    page->OnCommand(32012);
    Select({m_ids.redLeft});
    page->OnCommand(32003);
    Select({m_ids.redRight});
    page->OnCommand(32007);
    QTreeWidget* rows = cmd->GetResultDialog()->List();
    for (int mode : {0, 1}) {
        if (mode == 1) {
            ASSERT_EQ(cmd->SendMessage(WM_CLASH_SHOW_OPTIONS), 0);
            ASSERT_TRUE(options->InputsEnabled());
        }
        options->Mode()->setCurrentIndex(mode);
        const int runs = cmd->GetHandledRuns();
        options->OKButton()->click();
        ASSERT_TRUE(WaitUntil([&] { return cmd->GetHandledRuns() == runs + 1; }));
        ProcessPendingEvents();
        ASSERT_EQ(rows->topLevelItemCount(), 1) << mode;
        EXPECT_EQ(Text(rows, 0, 1), mode ? L"Y" : L"N");
        EXPECT_EQ(Text(rows, 0, 7), mode ? L"≈4.00" : L"Not computed");
    }
}
