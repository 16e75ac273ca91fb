// The main frame without a 3-D view (offscreen): its panes, status bar, close question,
// key filter, drops, command routing and the animation controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QUrl>
#include <algorithm>
#include <memory>

#include "CCmdUI.h"
#include "CCommandHost.h"
#include "CKoltaDoc.h"
#include "CMainFrame.h"
#include "CProcessEmluatorBar.h"
#include "CStringTable.h"
#include "HBhvAnimation.h"
#include "HBhvBehaviorManager.h"
#include "KoltaPrompt.h"
#include "KoltaViewerIds.h"
#include "support/ViewerTestSupport.h"

using namespace kolta::viewer;
using Config = QUORIXSOFT::KOLTA::CONFIG::KoltaConfig;
using NS_AnimEngine::HBhvAnimation;
using NS_AnimEngine::HBhvBehaviorManager;
using NS_AnimEngine::HBhvTargetObject;

namespace {

QApplication& App() {
    return viewer_test::OffscreenApp();
}

std::unique_ptr<CMainFrame> MakeFrame(const Config& config, std::unique_ptr<CCommandHost> host = nullptr) {
    App();
    auto frame = std::make_unique<CMainFrame>(&config, nullptr, std::move(host));
    EXPECT_EQ(frame->OnCreate(), 0);
    frame->resize(1200, 900);
    frame->show();
    QCoreApplication::processEvents();
    return frame;
}

// A frame with an open document whose current animation holds one animation.
struct AnimatedFrame {
    Config config;
    std::unique_ptr<CMainFrame> frame = MakeFrame(config);
    CKoltaDoc doc;
    HBhvBehaviorManager animation;
    AnimatedFrame() {
        frame->SetActiveDocument(&doc);
        animation.AddAnimation(std::make_unique<HBhvAnimation>("a", HBhvTargetObject("PLCID", "1")));
        doc.SetCurrentAnimation(&animation);
    }
    ~AnimatedFrame() {
        doc.SetCurrentAnimation(nullptr);
        frame->SetActiveDocument(nullptr);
    }
};

bool Tabbed(CMainFrame& frame, UINT a, UINT b) {
    const QList<QDockWidget*> tabs = frame.tabifiedDockWidgets(frame.GetPane(a));
    return tabs.contains(frame.GetPane(b));
}

}  // namespace

TEST(MainFrame, PanesStandWhereTheyBelongWithTheirCaptions) {
    CStringTable::SetLanguage(UiLanguage::Chinese);
    Config config;
    auto frame = MakeFrame(config);
    struct Case {
        UINT id;
        const wchar_t* caption;
        Qt::DockWidgetArea area;
        bool shown;
    } cases[] = {
        {IDW_MODEL_TREE_PANE, L"装配", Qt::LeftDockWidgetArea, true},
        {IDW_PROPERTY_PANE, L"属性", Qt::LeftDockWidgetArea, true},
        {IDW_VIEWS_PANE, L"视图", Qt::LeftDockWidgetArea, true},
        {IDW_COLLABORATION_PANE, L"协同", Qt::LeftDockWidgetArea, true},
        {IDW_KEY_EDITOR_PANE, L"装配仿真编辑器", Qt::BottomDockWidgetArea, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QDockWidget* pane = frame->GetPane(c.id);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->windowTitle().toStdWString(), c.caption);
        EXPECT_EQ(frame->dockWidgetArea(pane), c.area);
        EXPECT_EQ(!pane->isHidden(), c.shown);
    }
    // The views and collaboration panes are tabs of the model tree, which stays in front.
    EXPECT_TRUE(Tabbed(*frame, IDW_MODEL_TREE_PANE, IDW_VIEWS_PANE));
    EXPECT_TRUE(Tabbed(*frame, IDW_MODEL_TREE_PANE, IDW_COLLABORATION_PANE));
    EXPECT_FALSE(Tabbed(*frame, IDW_MODEL_TREE_PANE, IDW_PROPERTY_PANE));
    EXPECT_FALSE(frame->GetPane(IDW_MODEL_TREE_PANE)->visibleRegion().isEmpty());
    EXPECT_TRUE(frame->GetPane(IDW_VIEWS_PANE)->visibleRegion().isEmpty());
    // The property pane stands below the model tree.
    EXPECT_GT(frame->GetPane(IDW_PROPERTY_PANE)->geometry().top(),
              frame->GetPane(IDW_MODEL_TREE_PANE)->geometry().top());
    // Only the key-frame editor and the clash pane can be closed.
    EXPECT_TRUE(frame->GetPane(IDW_KEY_EDITOR_PANE)->features() & QDockWidget::DockWidgetClosable);
    EXPECT_FALSE(frame->GetPane(IDW_MODEL_TREE_PANE)->features() & QDockWidget::DockWidgetClosable);
    // Without the clash option there is no clash pane.
    EXPECT_EQ(frame->GetPane(IDW_CLASH_RESULT_PANE), nullptr);
}

TEST(MainFrame, ClashOptionAddsAHiddenClashPaneBesideTheKeyEditor) {
    CStringTable::SetLanguage(UiLanguage::English);
    Config config;
    config.set_bcollision(true);
    auto frame = MakeFrame(config);
    QDockWidget* clash = frame->GetPane(IDW_CLASH_RESULT_PANE);
    ASSERT_NE(clash, nullptr);
    EXPECT_EQ(clash->windowTitle(), QStringLiteral("Clash Results"));
    EXPECT_EQ(frame->dockWidgetArea(clash), Qt::BottomDockWidgetArea);
    EXPECT_TRUE(clash->isHidden());
    // Shown, it stands to the right of the key-frame editor.
    frame->GetPane(IDW_KEY_EDITOR_PANE)->show();
    clash->show();
    QCoreApplication::processEvents();
    EXPECT_GT(clash->geometry().left(), frame->GetPane(IDW_KEY_EDITOR_PANE)->geometry().left());
    EXPECT_EQ(frame->GetPane(IDW_KEY_EDITOR_PANE)->windowTitle(), QStringLiteral("Keyframe Editor"));
}

TEST(MainFrame, HighPerformanceModesShowOnlyTheModelTree) {
    for (int mode = 1; mode <= 2; ++mode) {
        SCOPED_TRACE(mode);
        Config config;
        (mode == 1 ? config.set_bhp1model(true) : config.set_bhp2model(true));
        auto frame = MakeFrame(config);
        EXPECT_FALSE(frame->GetPane(IDW_MODEL_TREE_PANE)->isHidden());
        for (UINT id : {IDW_PROPERTY_PANE, IDW_VIEWS_PANE, IDW_COLLABORATION_PANE, IDW_KEY_EDITOR_PANE})
            EXPECT_TRUE(frame->GetPane(id)->isHidden()) << id;
    }
}

TEST(MainFrame, StatusBarHasTheMessageAndScrlPanes) {
    Config config;
    auto frame = MakeFrame(config);
    EXPECT_TRUE(frame->statusBar()->isVisible());
    EXPECT_EQ(frame->GetPaneText(1), L"SCRL");
    EXPECT_EQ(frame->GetPaneText(0), L"");
    const std::wstring tip = L"选择一个面";
    frame->GetTarget().SendMessage(WM_FRAME_STATUS_TEXT, reinterpret_cast<WPARAM>(tip.c_str()));
    EXPECT_EQ(frame->GetPaneText(0), tip);
    const std::wstring second = L"second";
    frame->GetTarget().SendMessage(WM_FRAME_STATUS_PANE_TEXT, 1, reinterpret_cast<LPARAM>(second.c_str()));
    EXPECT_EQ(frame->GetPaneText(1), second);
    frame->GetTarget().SendMessage(WM_FRAME_STATUS_PANE_TEXT, 0, 0);
    EXPECT_EQ(frame->GetPaneText(0), L"");
    // The ribbon area stands above everything, with the five categories every
    // configuration has.
    ASSERT_NE(frame->GetRibbonBar(), nullptr);
    EXPECT_EQ(frame->menuWidget(), frame->GetRibbonBar());
    EXPECT_EQ(frame->GetRibbonBar()->TabBar()->count(), 5);
    EXPECT_GT(frame->GetRibbonBar()->height(), 100);
}

TEST(MainFrame, ClosingAsksOnlyWhenADocumentIsOpenAndNotEmbedded) {
    struct Case {
        const char* what;
        bool document, embedded;
        int answer;
        bool asked, closed;
    } cases[] = {
        {"no document", false, false, IDNO, false, true},
        {"embedded", true, true, IDNO, false, true},
        {"document, No", true, false, IDNO, true, false},
        {"document, Yes", true, false, IDYES, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Config config;
        auto frame = MakeFrame(config);
        CKoltaDoc doc;
        doc.SetEmbedded(c.embedded);
        if (c.document) frame->SetActiveDocument(&doc);
        std::vector<PromptRequest> asked;
        ScopedPromptHandler answer([&](const PromptRequest& r) {
            asked.push_back(r);
            return c.answer;
        });
        frame->close();
        EXPECT_EQ(!asked.empty(), c.asked);
        if (!asked.empty()) {
            EXPECT_EQ(asked[0].text, CStringTable::LoadString(IDS_CONFIRM_EXIT));
            EXPECT_EQ(asked[0].type & MB_TYPEMASK, MB_YESNO);
        }
        EXPECT_EQ(!frame->isVisible(), c.closed);
        frame->SetActiveDocument(nullptr);
    }
}

// A host with one running command that records how the frame ends it.
class RecordingHost : public CCommandHost {
public:
    std::vector<std::string>* log;
    explicit RecordingHost(std::vector<std::string>* l) : log(l) {}
    void TerminateAllCommand() override {
        log->push_back(running ? "terminate running" : "terminate");
        running = false;
    }
    bool HasRunningCommand() const override { return running; }
    bool running = true;
};

// Closing the window ends a running command before the window and its scene go; a
// refused close leaves it running.
TEST(MainFrame, ClosingEndsARunningCommandFirst) {
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer);
        std::vector<std::string> log;
        Config config;
        auto host = std::make_unique<RecordingHost>(&log);
        RecordingHost* recorder = host.get();
        auto frame = MakeFrame(config, std::move(host));
        CKoltaDoc doc;
        frame->SetActiveDocument(&doc);
        ScopedPromptHandler reply([&](const PromptRequest&) {
            log.push_back("asked");
            return answer;
        });
        frame->close();
        if (answer == IDYES) {
            EXPECT_EQ(log, (std::vector<std::string>{"asked", "terminate running"}));
            EXPECT_FALSE(frame->isVisible());
        } else {
            EXPECT_EQ(log, (std::vector<std::string>{"asked"}));
            EXPECT_TRUE(recorder->HasRunningCommand());
            EXPECT_TRUE(frame->isVisible());
        }
        frame->SetActiveDocument(nullptr);
    }
}

TEST(MainFrame, PlayEndsRunningCommandsAndFrameMessagesReachTheHost) {
    std::vector<std::string> log;
    Config config;
    auto frame = MakeFrame(config, std::make_unique<RecordingHost>(&log));
    CKoltaDoc doc;
    frame->SetActiveDocument(&doc);
    EXPECT_TRUE(frame->OnCommand(ID_ANIM_PLAY));
    frame->GetTarget().SendMessage(WM_FRAME_END_COMMANDS);
    EXPECT_EQ(log, (std::vector<std::string>{"terminate running", "terminate"}));
    frame->SetActiveDocument(nullptr);
}

TEST(MainFrame, CtrlNIsSwallowedAndNReachesTheWidget) {
    Config config;
    auto frame = MakeFrame(config);
    QWidget* tree = frame->GetPane(IDW_MODEL_TREE_PANE)->widget();
    struct Recorder : QObject {
        int keys = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress) ++keys;
            return false;
        }
    } recorder;
    tree->installEventFilter(&recorder);
    QKeyEvent ctrlN(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier, QStringLiteral("\x0e"));
    QCoreApplication::sendEvent(tree, &ctrlN);
    EXPECT_EQ(recorder.keys, 0);
    QKeyEvent n(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, QStringLiteral("n"));
    QCoreApplication::sendEvent(tree, &n);
    EXPECT_EQ(recorder.keys, 1);
    tree->removeEventFilter(&recorder);
}

TEST(MainFrame, DroppedFileIsOpenedAndOtherDropsAreIgnored) {
    Config config;
    auto frame = MakeFrame(config);
    std::vector<std::filesystem::path> opened;
    frame->SetOpenFileHandler([&](const std::filesystem::path& p) { opened.push_back(p); });
    auto drop = [&](const QList<QUrl>& urls) {
        QMimeData mime;
        mime.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame.get(), &enter);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame.get(), &event);
        return enter.isAccepted();
    };
    EXPECT_TRUE(frame->acceptDrops());
    EXPECT_FALSE(drop({QUrl(QStringLiteral("https://example.org/a.kaf"))}));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(
        drop({QUrl::fromLocalFile(QStringLiteral("/data/a b.kaf")), QUrl::fromLocalFile("/data/c.kaf")}));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::filesystem::path("/data/a b.kaf"));
}

TEST(MainFrame, AnimationStoppingListFollowsTheRibbon) {
    struct Case {
        bool save, interference;
        std::size_t size;
    } cases[] = {{true, true, 105}, {true, false, 93}, {false, true, 103}};
    for (const Case& c : cases) {
        App();
        CMainFrame frame(nullptr);
        frame.FillAnimationStoppingCommands(c.save, c.interference);
        const std::vector<std::uint32_t>& ids = frame.GetCommandHost()->AnimationStoppingCommands();
        EXPECT_EQ(ids.size(), c.size);
        const std::vector<std::uint32_t> head =
            c.save ? std::vector<std::uint32_t>{57601, 57603, 57604, 57602, 57665}
                   : std::vector<std::uint32_t>{57601, 57602, 57665, 32785};
        EXPECT_TRUE(std::equal(head.begin(), head.end(), ids.begin()));
        EXPECT_EQ(ids[ids.size() - 2], 32908u);
        EXPECT_EQ(ids.back(), 57664u);
        EXPECT_EQ(frame.GetCommandHost()->IsAnimationStoppingCommand(33012), c.interference ? 1 : 0);
        EXPECT_EQ(frame.GetCommandHost()->IsAnimationStoppingCommand(24709), 1);
        EXPECT_EQ(frame.GetCommandHost()->IsAnimationStoppingCommand(24714), 0);
        EXPECT_EQ(frame.GetCommandHost()->IsAnimationStoppingCommand(33016), 0);
    }
}

TEST(MainFrame, CommandsWithoutAModelReachTheFrameAndTheApplication) {
    Config config;
    auto frame = MakeFrame(config);
    CKoltaDoc doc;
    frame->SetActiveDocument(&doc);
    std::vector<UINT> application;
    frame->SetApplicationCommands([&](UINT id) {
        application.push_back(id);
        return id == ID_APP_ABOUT;
    });
    EXPECT_TRUE(frame->OnCommand(ID_APP_ABOUT));
    EXPECT_FALSE(frame->OnCommand(40000));
    EXPECT_EQ(application, (std::vector<UINT>{ID_APP_ABOUT, 40000}));
    // Frame commands without a scene document do nothing and say they were handled.
    EXPECT_TRUE(frame->OnCommand(ID_RESTORE_INITIAL_POSITION));
    EXPECT_TRUE(frame->OnCommand(ID_RECORD_TOGGLE));
    struct Case {
        UINT id;
        bool handled, enabled;
    } updates[] = {
        {ID_MODEL_LOADED_24958, true, false},
        {ID_RESTORE_INITIAL_POSITION, true, false},
        {33063, true, true},
        {32978, true, true},  // an empty handler keeps its button enabled
        {40000, false, true},
    };
    for (const Case& c : updates) {
        SCOPED_TRACE(c.id);
        CCmdUI ui(c.id);
        EXPECT_EQ(frame->OnUpdateCommand(ui), c.handled);
        EXPECT_EQ(ui.m_enabled, c.enabled);
    }
    frame->SetActiveDocument(nullptr);
}

TEST(MainFrame, AnimationControlsFollowTheCurrentAnimation) {
    CStringTable::SetLanguage(UiLanguage::English);
    AnimatedFrame f;
    auto& frame = f.frame;
    auto& doc = f.doc;
    auto& animation = f.animation;
    animation.m_bLoop = true;
    animation.m_bShowTrackLine = true;
    animation.m_bPlayCollision = true;
    animation.m_bPlaySound = false;

    struct Case {
        UINT id;
        bool enabled;
        int check;  // 7: left as it was
    } cases[] = {
        {ID_ANIM_LOOP, true, 1},           {ID_ANIM_RESET, true, 0},        {ID_ANIM_SCENE, true, 0},
        {ID_ANIM_RANGE_MODE, true, 0},     {ID_ANIM_RANGE_BEGIN, false, 7}, {ID_ANIM_RANGE_END, false, 7},
        {ID_ANIM_PLAY_SOUND, true, 0},     {ID_ANIM_PLAY_PICTURE, true, 1}, {ID_ANIM_PLAY_TRACK, true, 1},
        {ID_ANIM_PLAY_COLLISION, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CCmdUI ui(c.id);
        ui.SetCheck(7);
        ASSERT_TRUE(frame->OnUpdateCommand(ui));
        EXPECT_EQ(ui.m_enabled, c.enabled);
        EXPECT_EQ(ui.m_check, c.check);
    }
    // The range edits follow the range mode.
    animation.m_bPlayRange = true;
    CCmdUI begin(ID_ANIM_RANGE_BEGIN);
    frame->OnUpdateCommand(begin);
    EXPECT_TRUE(begin.m_enabled);

    // The play buttons say what a click does.
    struct Texts {
        bool playing, reverse;
        const wchar_t* play;
        const wchar_t* back;
    } texts[] = {{false, false, L"Play", L"Reverse Play"},
                 {true, false, L"Pause", L"Reverse Play"},
                 {true, true, L"Play", L"Pause"}};
    for (const Texts& t : texts) {
        animation.m_bPlaying = t.playing;
        animation.m_bReverse = t.reverse;
        CCmdUI play(ID_ANIM_PLAY), back(ID_ANIM_REVERSE_PLAY);
        frame->OnUpdateCommand(play);
        frame->OnUpdateCommand(back);
        EXPECT_EQ(play.m_text, t.play);
        EXPECT_EQ(back.m_text, t.back);
    }
    animation.m_bPlaying = false;

    // Without animations the controls are off, the slider goes home and the range mode ends.
    HBhvBehaviorManager empty;
    empty.m_bPlayRange = true;
    doc.SetCurrentAnimation(&empty);
    QSlider* slider = frame->GetRibbonBar()->TimeSlider();
    slider->setValue(40);
    CCmdUI loop(ID_ANIM_LOOP);
    loop.SetCheck(1);
    frame->OnUpdateCommand(loop);
    EXPECT_FALSE(loop.m_enabled);
    EXPECT_EQ(loop.m_check, 0);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_FALSE(empty.m_bPlayRange);
}

TEST(MainFrame, LoopAndPlayCommandsDriveTheAnimation) {
    AnimatedFrame f;
    auto& frame = f.frame;
    auto& animation = f.animation;
    EXPECT_TRUE(frame->OnCommand(ID_ANIM_LOOP));
    EXPECT_TRUE(animation.m_bLoop);
    EXPECT_TRUE(frame->GetRibbonBar()->IsLoop());
    EXPECT_TRUE(frame->OnCommand(ID_ANIM_PLAY));
    EXPECT_TRUE(animation.m_bPlaying);
    EXPECT_TRUE(frame->OnCommand(ID_ANIM_PLAY));
    EXPECT_FALSE(animation.m_bPlaying);
    animation.SetCurrentTick(3);
    EXPECT_TRUE(frame->OnCommand(ID_ANIM_RESET));
    EXPECT_EQ(animation.GetCurrentTick(), float(animation.GetAllAniFirstTick()));
}
