// The clash check command in the running viewer on generated assemblies of boxes (two red boxes of
// half size 1 on the x axis, a green one above them): the plug-in is the real libClashCmds.so, the
// engine the document's "CollisionManager", and the clash pane a dock widget of the frame as the
// clash option makes it.
#include <Inventor/SbViewVolume.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "CCalculatingDialog.h"
#include "CCollisionIgnoreDialog.h"
#include "CCollisionInputDialog.h"
#include "CCollisionManager.h"
#include "CCollisionOptionCmd.h"
#include "CCollisionOptionDialog.h"
#include "CCollisionResultDialog.h"
#include "CCommandHost.h"
#include "CCommandMgr.h"
#include "CGraphOperation.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "CMessageTarget.h"
#include "KafModelFixture.h"
#include "KoltaTestWait.h"
#include "SoKAF_MainDoc.h"
#include "SoKAF_State.h"
#include "View3DInventorViewer.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
using koltatest::WaitUntil;
namespace fs = std::filesystem;

namespace {

constexpr UINT kClashCmd = 25217;

std::string Hex(std::uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", id);
    return text;
}

std::wstring Text(QTreeWidget* list, int row, int column) {
    return list->topLevelItem(row)->text(column).toStdWString();
}

// The widget pixel a world point is drawn at.
QPoint PixelOf(View3DInventorViewer* viewer, const SbVec3f& point) {
    const QWidget* gl = viewer->getGLWidget();
    const SbViewVolume volume = viewer->getCamera()->getViewVolume(float(gl->width()) / float(gl->height()));
    SbVec3f screen;
    volume.projectToScreen(point, screen);
    return QPoint(int(screen[0] * gl->width()), int((1.0f - screen[1]) * gl->height()));
}

// The smallest green value within two pixels of a point.
int LeastGreenNear(const QImage& image, QPoint at) {
    int least = 255;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (image.valid(at.x() + dx, at.y() + dy))
                least = std::min(least, qGreen(image.pixel(at.x() + dx, at.y() + dy)));
    return least;
}

struct StatusText {
    std::wstring text;
    std::thread::id thread;
};

class ClashCheck : public ::testing::Test {
protected:
    void Open(const kafmodel::Layout& layout) {
        if (!HaveDisplay()) GTEST_SKIP() << "needs the X display";
        ASSERT_TRUE(kafmodel::WriteAssembly((m_home.path() / "boxes.kaf").wstring(), m_ids, L"", layout));
        m_viewer = std::make_unique<RunningViewer>(
            "clash_command",
            QStringList{"Kolta", QString::fromStdString((m_home.path() / "boxes.kaf").string())});
        ASSERT_EQ(m_viewer->status, 0);
        // The pane the frame makes with the clash option, hidden at the bottom.
        m_pane = new QDockWidget(QStringLiteral("Interfere result"), m_viewer->frame());
        m_viewer->frame()->addDockWidget(Qt::BottomDockWidgetArea, m_pane);
        m_pane->hide();
        // The frame's status text, recorded with the thread that set it.
        CMessageTarget* frame = CMessageTarget::FromHandle(Manager()->GetParent());
        ASSERT_NE(frame, nullptr);
        CMainFrame* main = m_viewer->frame();
        frame->OnMessage(WM_FRAME_STATUS_TEXT, [this, main](WPARAM w, LPARAM) -> LRESULT {
            const std::wstring text = w ? reinterpret_cast<const wchar_t*>(w) : L"";
            m_status.push_back({text, std::this_thread::get_id()});
            main->SetPaneText(0, text);
            return 0;
        });
        Settle();
    }
    void TearDown() override { m_viewer.reset(); }

    SoKAF_MainDoc* Scene() const { return m_viewer->doc()->GetSceneDocument(); }
    CCommandMgr* Manager() const { return m_viewer->frame()->GetCommandHost()->GetCommandMgr(); }
    View3DInventorViewer* Viewer() const { return m_viewer->frame()->GetActiveView()->GetViewer(); }
    std::vector<PromptRequest>& Prompts() const { return m_viewer->process.prompts; }
    int PromptsSaying(const std::wstring& text) const {
        int n = 0;
        for (const PromptRequest& r : Prompts()) n += r.text == text;
        return n;
    }

    // The command as the manager makes it, with the document and the clash pane.
    CCollisionOptionCmd* Start() {
        auto* cmd = dynamic_cast<CCollisionOptionCmd*>(Manager()->CreateCommand(kClashCmd, Viewer()));
        if (!cmd) return nullptr;
        Manager()->SetCurrentCmdParamValue(L"ModelRoot", SoKAF_Value(static_cast<SoNode*>(Scene()), ""));
        Manager()->SetCurrentCmdParamValue(L"CollisionPane", SoKAF_Value(static_cast<void*>(m_pane), ""));
        Manager()->RunCurrentCmd();
        return cmd;
    }
    void Select(std::initializer_list<std::uint32_t> plcIds) {
        Scene()->deselectAll(1);
        for (std::uint32_t id : plcIds) {
            SoPath* path = CGraphOperation::GetNodeSoPathByPlcPath(Scene(), Hex(id));
            ASSERT_NE(path, nullptr);
            Scene()->select(path);
            path->unref();
        }
    }
    // Runs the check on the whole assembly and waits until its end has been handled.
    void RunOnAssembly(CCollisionOptionCmd* cmd, int mode) {
        CCollisionOptionDialog* options = cmd->GetOptionDialog();
        options->InputPage()->OnCommand(32004);
        options->Mode()->setCurrentIndex(mode);
        const int runs = cmd->GetHandledRuns();
        options->OKButton()->click();
        ASSERT_TRUE(WaitUntil([&] { return cmd->GetHandledRuns() == runs + 1; }));
        Settle(50);
    }

    TempHome m_home;
    kafmodel::Assembly m_ids;
    std::unique_ptr<RunningViewer> m_viewer;
    QDockWidget* m_pane = nullptr;
    std::vector<StatusText> m_status;
};

// The red boxes overlap by a 1 x 2 x 2 block; the green one stands apart.
kafmodel::Layout Overlapping() {
    kafmodel::Layout layout;
    layout.redRightX = -2.0f;
    return layout;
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
    EXPECT_EQ(options->Mode()->currentText(), QStringLiteral("快速干涉"));
    EXPECT_EQ(options->InputPage()->ListA()->topLevelItemCount(), 0);
    EXPECT_FALSE(options->OKButton()->isEnabled());
    EXPECT_EQ(m_pane->windowTitle(), QStringLiteral("干涉结果"));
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
    EXPECT_EQ(Text(rows, 0, 4), L"装配结构");
    EXPECT_EQ(Text(rows, 0, 5), L"Red");
    EXPECT_EQ(Text(rows, 0, 6), L"装配结构");
    EXPECT_EQ(Text(rows, 0, 7), L"计算失败");
    EXPECT_EQ(Text(rows, 0, 8), L"0.00");
    EXPECT_TRUE(rows->topLevelItem(0)->isSelected());
    EXPECT_TRUE(m_pane->isVisible());
    EXPECT_EQ(m_pane->widget(), cmd->GetResultDialog());
    EXPECT_EQ(PromptsSaying(L"没有检测到干涉！"), 0);

    // Every progress text came on the user-interface thread, the last pair's among them, then "就绪".
    ASSERT_GE(m_status.size(), 2u);
    for (const StatusText& s : m_status) EXPECT_EQ(s.thread, ui);
    EXPECT_EQ(m_status.back().text, L"就绪");
    EXPECT_EQ(m_status[m_status.size() - 2].text, L"干涉检查进度：3/3");
    for (size_t i = 0; i + 1 < m_status.size(); ++i)
        EXPECT_EQ(m_status[i].text.rfind(L"干涉检查进度：", 0), 0u);

    // The row shown: the camera fits the pair. The picture and the pane are looked at.
    rows->topLevelItem(0)->setSelected(true);
    cmd->GetResultDialog()->OnClickRow(0);
    EXPECT_EQ(Viewer()->getCamera()->getTypeId(), SoOrthographicCamera::getClassTypeId());
    Viewer()->getWidget()->window()->resize(1200, 900);
    Settle(200);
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
    EXPECT_EQ(m_viewer->frame()->GetPaneText(0), L"就绪");
}

TEST_F(ClashCheck, SeparatedBoxesSayNoClashOnce) {
    Open({});
    CCollisionOptionCmd* cmd = Start();
    ASSERT_NE(cmd, nullptr);
    RunOnAssembly(cmd, 0);
    Settle(200);
    EXPECT_EQ(PromptsSaying(L"没有检测到干涉！"), 1);
    // The empty list is still shown.
    EXPECT_EQ(cmd->GetResultDialog()->List()->topLevelItemCount(), 0);
    EXPECT_TRUE(m_pane->isVisible());
    EXPECT_EQ(m_viewer->frame()->GetPaneText(0), L"就绪");
}

// A probe of the engine's memory guard that stands for slow pairs: each pair waits a random time
// of up to 3 ms on the worker, and the memory is always plenty.
CCollisionManager::MemoryProbe SlowPairs() {
    return [] {
        thread_local std::minstd_rand random(std::hash<std::thread::id>()(std::this_thread::get_id()));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        return ~std::uint64_t(0);
    };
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
        EXPECT_EQ(m_viewer->frame()->GetPaneText(0), L"就绪");
    }
    Settle(100);
    // Every finished run found the clash; a stopped one says nothing about a clash-free model.
    EXPECT_EQ(PromptsSaying(L"没有检测到干涉！"), 0);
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
    EXPECT_EQ(m_viewer->frame()->GetPaneText(0), L"就绪");
    Settle(200);
    EXPECT_EQ(PromptsSaying(L"没有检测到干涉！"), 0);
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
    Settle(200);
    EXPECT_EQ(PromptsSaying(L"剩余内存过少，继续计算系统可能崩溃，计算被中止！"), 1);
    EXPECT_EQ(PromptsSaying(L"没有检测到干涉！"), 0);
}
