// The compact window of the running viewer (started with --compact): its bars and panes with
// the main frame's dialogs and the view, the frame messages that show and hide them, toolbar
// items enabled by the document's item states, commands forwarded to the main frame, full
// screen and the animation time label.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QSlider>
#include <QToolBar>
#include <QWidgetAction>
#include <memory>

#include "CAnimEngineManager.h"
#include "CAnimationAPI.h"
#include "CAssemblyDlg.h"
#include "CCmdUI.h"
#include "CInPlaceFrame.h"
#include "CIpProcessEmluatorBar.h"
#include "CKoltaApp.h"
#include "CKoltaDoc.h"
#include "CKoltaDocData.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "CMessageTarget.h"
#include "CStringTable.h"
#include "CToolbarLabel.h"
#include "CViewDialog.h"
#include "HBhvBehaviorManager.h"
#include "KoltaViewerIds.h"
#include "MessageIds.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
using namespace kolta::viewer;
using NS_AnimEngine::CAnimationAPI;
using NS_AnimEngine::CAnimEngineManager;
using NS_AnimEngine::HBhvBehaviorManager;
using NS_AnimEngine::HPoint;
using NS_AnimEngine::HQuat;

namespace {

struct CompactRun {
    explicit CompactRun(const char* name) : running(name, {"Kolta", "--compact"}) {}
    CInPlaceFrame* compact() const { return running.app.GetCompactFrame(); }
    LRESULT Send(UINT message, WPARAM w = 0, LPARAM l = 0) {
        return ::SendMessage(compact()->GetTarget().GetSafeHwnd(), message, w, l);
    }
    bool Visible(CInPlaceFrame::Bar bar) const { return compact()->GetBar(bar)->isVisible(); }
    bool PaneVisible(UINT id) const { return compact()->GetPane(id)->isVisible(); }
    bool Enabled(UINT id) {
        compact()->OnIdleUpdate();
        QAction* item = compact()->FindItem(id);
        return item && item->isEnabled();
    }
    RunningViewer running;
};

}  // namespace

TEST(CompactFrame, ShowsTheViewAndTheLentDialogsAsThePropertiesStand) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    CompactRun run("compact_start");
    ASSERT_EQ(run.running.status, 0);
    CInPlaceFrame* compact = run.compact();
    ASSERT_NE(compact, nullptr);
    WaitUntilShown(compact);
    EXPECT_TRUE(compact->isVisible());
    EXPECT_FALSE(run.running.frame()->isVisible());
    EXPECT_EQ(compact->centralWidget(), run.running.frame()->GetActiveView());
    EXPECT_TRUE(run.running.doc()->IsEmbedded());
    // ShowToolBar, ShowAssemblyPanel and ShowViewPanel start true; everything else is hidden.
    EXPECT_TRUE(run.Visible(CInPlaceFrame::Standard));
    for (CInPlaceFrame::Bar bar :
         {CInPlaceFrame::Markup, CInPlaceFrame::Section, CInPlaceFrame::Animation, CInPlaceFrame::FullScreen,
          CInPlaceFrame::Assembly, CInPlaceFrame::Clash, CInPlaceFrame::Record})
        EXPECT_FALSE(run.Visible(bar)) << bar;
    EXPECT_TRUE(run.PaneVisible(IDW_MODEL_TREE_PANE));
    EXPECT_TRUE(run.PaneVisible(IDW_VIEWS_PANE));
    EXPECT_FALSE(run.PaneVisible(IDW_KEY_EDITOR_PANE));
    // The main frame's dialogs live in the compact panes now.
    EXPECT_EQ(compact->GetPane(IDW_MODEL_TREE_PANE)->widget(),
              static_cast<QWidget*>(run.running.app.GetAssemblyDlg()));
    EXPECT_EQ(compact->GetPane(IDW_VIEWS_PANE)->widget(),
              static_cast<QWidget*>(run.running.app.GetViewsPane()));
    EXPECT_EQ(run.running.frame()->GetPane(IDW_MODEL_TREE_PANE)->widget(), nullptr);
    // The markup bar's combo starts at its seventh height, the animation bar's label at zero.
    ASSERT_NE(compact->FindCombo(33021), nullptr);
    EXPECT_EQ(compact->FindCombo(33021)->currentText(), QStringLiteral("14"));
    ASSERT_NE(compact->GetAnimationBar()->GetTimeLabel(), nullptr);
    EXPECT_EQ(compact->GetAnimationBar()->GetTimeLabel()->text(), QStringLiteral("00:00:00.00"));
}

TEST(CompactFrame, EveryItemShowsItsShortLabelWithItsLongTextAsTheToolTip) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    CompactRun run("compact_labels");
    ASSERT_EQ(run.running.status, 0);
    CInPlaceFrame* compact = run.compact();
    compact->OnIdleUpdate();
    const QRegularExpression number(QStringLiteral("^\\d+$"));
    int items = 0;
    for (int bar = 0; bar < CInPlaceFrame::BarCount; ++bar)
        for (QAction* action : compact->GetBar(CInPlaceFrame::Bar(bar))->actions()) {
            if (action->isSeparator() || qobject_cast<QWidgetAction*>(action)) continue;
            ++items;
            SCOPED_TRACE(action->data().toUInt());
            EXPECT_FALSE(action->text().isEmpty());
            EXPECT_FALSE(action->text().contains(QLatin1Char('\n'))) << action->text().toStdString();
            EXPECT_FALSE(number.match(action->text()).hasMatch()) << "a label, not the command's number";
            EXPECT_FALSE(action->toolTip().isEmpty());
        }
    EXPECT_GT(items, 60);
    // "long text\nshort label": the label on the button, the long text in its tool-tip.
    struct Case {
        UINT id;
        const char* label;
        const char* tip;
    } cases[] = {{ID_TOGGLE_PMI, "PMI", "Unhide/Hide PMI"},
                 {ID_APP_ABOUT, "About", "Show program information, version and copyright"},
                 {ID_ANIM_REVERSE_PLAY, "Reverse Play", "Reverse Play"}};
    for (const Case& c : cases) {
        const std::wstring text = CStringTable::LoadString(c.id);
        const std::size_t cut = text.find(L'\n');
        const QString label =
            QString::fromStdWString(cut == std::wstring::npos ? text : text.substr(cut + 1));
        QString tip = QString::fromStdWString(cut == std::wstring::npos ? text : text.substr(0, cut));
        if (tip.isEmpty()) tip = label;
        QAction* item = compact->FindItem(c.id);
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(item->text(), label);
        EXPECT_EQ(item->toolTip(), tip);
        if (CStringTable::GetLanguage() == UiLanguage::English) {
            EXPECT_EQ(item->text(), QString::fromUtf8(c.label));
            EXPECT_EQ(item->toolTip(), QString::fromUtf8(c.tip));
        }
    }
    // The toolbars' context menu names every bar.
    std::unique_ptr<QMenu> menu(compact->createPopupMenu());
    ASSERT_NE(menu, nullptr);
    int bars = 0;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        ++bars;
        EXPECT_FALSE(action->text().trimmed().isEmpty());
    }
    EXPECT_GE(bars, int(CInPlaceFrame::BarCount));
}

TEST(CompactFrame, FrameMessagesAndCommandsShowAndHideBarsAndPanes) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    CompactRun run("compact_messages");
    ASSERT_EQ(run.running.status, 0);
    struct BarCase {
        UINT message;
        CInPlaceFrame::Bar bar;
    };
    const BarCase bars[] = {{WM_FRAME_SHOW_TOOLBAR, CInPlaceFrame::Standard},
                            {WM_FRAME_SHOW_PMI_TOOLBAR, CInPlaceFrame::Markup},
                            {WM_FRAME_SHOW_CLIP_TOOLBAR, CInPlaceFrame::Section},
                            {WM_FRAME_SHOW_REC_TOOLBAR, CInPlaceFrame::Animation},
                            {WM_FRAME_SHOW_ASSY_TOOLBAR, CInPlaceFrame::Assembly},
                            {WM_FRAME_SHOW_COLLISION_TOOLBAR, CInPlaceFrame::Clash}};
    for (const BarCase& c : bars) {
        EXPECT_EQ(run.Send(c.message, 1), 0);
        EXPECT_TRUE(run.Visible(c.bar)) << c.message;
        EXPECT_EQ(run.Send(c.message, 0), 0);
        EXPECT_FALSE(run.Visible(c.bar)) << c.message;
    }
    EXPECT_EQ(run.Send(WM_FRAME_SHOW_MODEL_TREE_PANE, 0), 1);
    EXPECT_FALSE(run.PaneVisible(IDW_MODEL_TREE_PANE));
    EXPECT_EQ(run.Send(WM_FRAME_SHOW_VIEWS_PANE, 0), 1);
    EXPECT_FALSE(run.PaneVisible(IDW_VIEWS_PANE));
    EXPECT_EQ(run.Send(WM_FRAME_SHOW_USER_NOTE_PANE, 1), 1);
    EXPECT_EQ(run.Send(WM_FRAME_SHOW_ORDERS_PANE, 1), 1);

    // The toggle commands, and WM_COMMAND reaches them too.
    struct ToggleCase {
        UINT command;
        CInPlaceFrame::Bar bar;
    };
    const ToggleCase toggles[] = {{32958, CInPlaceFrame::Standard}, {33036, CInPlaceFrame::Markup},
                                  {33041, CInPlaceFrame::Section},  {33043, CInPlaceFrame::Animation},
                                  {33070, CInPlaceFrame::Assembly}, {33072, CInPlaceFrame::Clash}};
    for (const ToggleCase& c : toggles) {
        const bool before = run.Visible(c.bar);
        EXPECT_TRUE(run.compact()->OnCommand(c.command));
        EXPECT_NE(run.Visible(c.bar), before) << c.command;
        run.Send(WM_COMMAND, c.command);
        EXPECT_EQ(run.Visible(c.bar), before) << c.command;
    }
    for (UINT pane : {33042u, 33048u, 33076u, 32957u}) EXPECT_TRUE(run.compact()->OnCommand(pane)) << pane;
    EXPECT_TRUE(run.PaneVisible(IDW_VIEWS_PANE));
    EXPECT_TRUE(run.PaneVisible(IDW_PROPERTY_PANE));
    EXPECT_TRUE(run.PaneVisible(IDW_MODEL_TREE_PANE));

    // Messages the main frame answers are passed on; the clip-plane option is the document's.
    run.Send(WM_FRAME_SELECTION_FLAG, 1);
    EXPECT_TRUE(run.running.frame()->GetEmbeddedSelectionFlag());
    run.compact()->OnCommand(33135);
    EXPECT_EQ(run.running.doc()->m_nClipPlaneCreOption, 2);
    run.compact()->OnCommand(33134);
    EXPECT_EQ(run.running.doc()->m_nClipPlaneCreOption, 1);

    // A picked PMI's heights: a height the combo holds is selected, another one typed in.
    QComboBox* heights = run.compact()->FindCombo(33021);
    std::vector<std::wstring> list{L"5"};
    run.Send(WM_FRAME_TEXT_HEIGHT_LIST, 0, reinterpret_cast<LPARAM>(&list));
    EXPECT_EQ(heights->currentIndex(), 3);
    list = {L"4.2", L"5"};
    run.Send(WM_FRAME_TEXT_HEIGHT_LIST, 0, reinterpret_cast<LPARAM>(&list));
    EXPECT_EQ(heights->currentText(), QStringLiteral("4.2"));
    run.Send(WM_FRAME_TEXT_HEIGHT_LIST, 0, 0);
    EXPECT_EQ(heights->currentText(), QStringLiteral("4.2"));
}

TEST(CompactFrame, ToolbarItemsFollowTheDocumentsItemStates) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    CompactRun run("compact_states");
    ASSERT_EQ(run.running.status, 0);
    ASSERT_TRUE(run.running.app.OpenDocumentFile(viewer_test::SampleModel()));
    CKoltaDoc* doc = run.running.doc();
    // The document's known items start enabled.
    EXPECT_TRUE(run.Enabled(32785));
    doc->SetToolBarItemEnable("ViewFront", 0);
    EXPECT_FALSE(run.Enabled(32785));
    doc->SetToolBarItemEnable("ViewFront", 1);
    EXPECT_TRUE(run.Enabled(32785));
    struct Case {
        UINT id;
        const char* name;
    };
    const Case standard[] = {{223, "BackGroundColor"},
                             {32858, "SavePicture"},
                             {32959, "OpenModel"},
                             {32957, "ShowAssemblyPanel"},
                             {33123, "CustomScreenShot"}};
    for (const Case& c : standard) {
        doc->SetToolBarItemEnable(c.name, 1);
        EXPECT_TRUE(run.Enabled(c.id)) << c.name;
        doc->SetToolBarItemEnable(c.name, 0);
        EXPECT_FALSE(run.Enabled(c.id)) << c.name;
    }
    // The command items also need the model; a running command would tick them.
    CCmdUI cmdUI(24710);
    run.compact()->UpdateCommandState(cmdUI, 24710, 1, false);
    EXPECT_TRUE(cmdUI.m_enabled);
    EXPECT_EQ(cmdUI.m_check, 0);
    run.compact()->UpdateCommandState(cmdUI, 24710, 0, false);
    EXPECT_FALSE(cmdUI.m_enabled);
    run.compact()->UpdateCommandState(cmdUI, 24710, 1, true);
    EXPECT_FALSE(cmdUI.m_enabled);
    // The text-height combo is always enabled; the suffix edit with a scene state.
    EXPECT_TRUE(run.Enabled(33021));
    EXPECT_TRUE(run.Enabled(33094));
    // Scene mode without animations is off whatever its state says.
    doc->SetToolBarItemEnable("AnimationMode", 1);
    CCmdUI scene(1017);
    scene.m_check = 1;
    run.compact()->OnUpdateToolbarItem(scene);
    EXPECT_FALSE(scene.m_enabled);
    EXPECT_EQ(scene.m_check, 0);
}

TEST(CompactFrame, FullScreenHidesEverythingButItsBarAndComesBack) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    CompactRun run("compact_full_screen");
    ASSERT_EQ(run.running.status, 0);
    CInPlaceFrame* compact = run.compact();
    run.Send(WM_FRAME_SHOW_CLIP_TOOLBAR, 1);
    WaitUntilShown(compact);
    ProcessPendingEvents();
    const QRect normal = compact->geometry();
    EXPECT_TRUE(compact->OnCommand(226));
    WaitUntil([compact] { return compact->geometry().size() == compact->screen()->geometry().size(); });
    EXPECT_TRUE(compact->IsFullScreen());
    EXPECT_TRUE(run.Visible(CInPlaceFrame::FullScreen));
    EXPECT_FALSE(run.Visible(CInPlaceFrame::Standard));
    EXPECT_FALSE(run.Visible(CInPlaceFrame::Section));
    EXPECT_FALSE(run.PaneVisible(IDW_MODEL_TREE_PANE));
    EXPECT_EQ(run.running.doc()->m_IsShowContextMenu, 0);
    EXPECT_EQ(compact->geometry().size(), compact->screen()->geometry().size());

    EXPECT_TRUE(compact->OnCommand(33069));
    WaitUntil([compact, normal] { return compact->geometry() == normal; });
    EXPECT_FALSE(compact->IsFullScreen());
    EXPECT_FALSE(run.Visible(CInPlaceFrame::FullScreen));
    EXPECT_TRUE(run.Visible(CInPlaceFrame::Standard));
    EXPECT_TRUE(run.Visible(CInPlaceFrame::Section));
    EXPECT_FALSE(run.Visible(CInPlaceFrame::Markup));
    EXPECT_TRUE(run.PaneVisible(IDW_MODEL_TREE_PANE));
    EXPECT_EQ(run.running.doc()->m_IsShowContextMenu, 1);
    EXPECT_EQ(compact->geometry(), normal);
}

TEST(CompactFrame, TheTimeLabelReadsHoursMinutesAndSeconds) {
    struct Case {
        float tick;
        int tps;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0, 10, L"00:00:00.00"},
        {125, 10, L"00:00:12.50"},
        {37235, 10, L"01:02:03.50"},
        {360000, 10, L"10:00:00.00"},
        {5, 100, L"00:00:00.05"},
        // Rounded before it is split: never "00:00:010.00" or "00:00:60.00".
        {9999, 1000, L"00:00:10.00"},
        {59996, 1000, L"00:01:00.00"},
        {-5, 10, L"00:00:00.00"},
        {50, 0, L"00:00:00.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CInPlaceFrame::AnimationTimeText(c.tick, c.tps), c.text) << c.tick << " at " << c.tps;
}

TEST(CompactFrame, ClosingTheWindowEndsTheEmbeddedViewerWithoutAsking) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    CompactRun run("compact_close");
    ASSERT_EQ(run.running.status, 0);
    WaitUntilShown(run.compact());
    ASSERT_TRUE(run.compact()->isVisible());
    // Embedded, the main frame closes without its exit question.
    EXPECT_TRUE(run.compact()->close());
    EXPECT_FALSE(run.compact()->isVisible());
    EXPECT_TRUE(run.running.process.prompts.empty());
}

TEST(CompactFrame, TheAnimationBarsRangeSliderAndLabelWorkOnTheAnimation) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    CompactRun run("compact_animation");
    ASSERT_EQ(run.running.status, 0);
    ASSERT_TRUE(run.running.app.OpenDocumentFile(viewer_test::SampleModel()));
    CInPlaceFrame* compact = run.compact();
    CIpProcessEmluatorBar* bar = compact->GetAnimationBar();
    // Without animations the play controls are off and the label reads zero.
    EXPECT_FALSE(run.Enabled(ID_ANIM_PLAY));
    EXPECT_EQ(bar->GetTimeLabel()->text(), QStringLiteral("00:00:00.00"));

    CAnimEngineManager* manager = run.running.doc()->GetDocData()->GetAnimationManager();
    HBhvBehaviorManager* animation = manager->GetCurrentAE();
    ASSERT_NE(animation, nullptr);
    CAnimationAPI* recorder = CAnimationAPI::GetInstance();
    recorder->SetAEManager(manager);
    recorder->m_iAutoKeyFrameLength = 20;
    ASSERT_TRUE(recorder->RecInsPosRot({"PLCID:1"}, {"m"}, {HPoint(0, 0, 0)}, {HPoint(4, 0, 0)}, {HQuat()},
                                       {HQuat()}, {HPoint()}, false, true, animation));
    animation->m_iTicksPerSecond = 10;
    EXPECT_TRUE(run.Enabled(ID_ANIM_PLAY));
    // Each play button says what it does.
    EXPECT_EQ(compact->FindItem(ID_ANIM_PLAY)->text(),
              QString::fromStdWString(CStringTable::LoadString(IDS_PLAY)));
    EXPECT_EQ(compact->FindItem(ID_ANIM_REVERSE_PLAY)->text(),
              QString::fromStdWString(CStringTable::LoadString(IDS_REVERSE_PLAY)));
    EXPECT_NE(compact->FindItem(ID_ANIM_REVERSE_PLAY)->text(), compact->FindItem(ID_ANIM_PLAY)->text());
    // The range edits are this bar's: switching the range on fills them, an edit applies.
    QLineEdit* begin = compact->FindEdit(ID_ANIM_RANGE_BEGIN);
    QLineEdit* end = compact->FindEdit(ID_ANIM_RANGE_END);
    ASSERT_TRUE(begin && end);
    EXPECT_FALSE(run.Enabled(ID_ANIM_RANGE_BEGIN));
    EXPECT_TRUE(compact->OnCommand(ID_ANIM_RANGE_MODE));
    EXPECT_TRUE(animation->m_bPlayRange);
    EXPECT_EQ(begin->text(), QStringLiteral("0.00"));
    EXPECT_EQ(end->text(), QStringLiteral("2.00"));
    EXPECT_TRUE(run.Enabled(ID_ANIM_RANGE_BEGIN));
    begin->setText(QStringLiteral("0.5"));
    end->setText(QStringLiteral("1.5"));
    EXPECT_EQ(run.Send(WM_FRAME_APPLY_PLAY_RANGE), 1);
    EXPECT_EQ(animation->m_fRangeStart, 5);
    EXPECT_EQ(animation->m_fRangeEnd, 15);
    EXPECT_EQ(run.Send(WM_FRAME_PLAY_RANGE_END), 1);
    EXPECT_EQ(end->text(), QStringLiteral("2.00"));
    EXPECT_EQ(animation->m_fRangeEnd, 20);
    // A toolbar-item state holds play back.
    run.running.doc()->SetToolBarItemEnable("Play", 0);
    EXPECT_FALSE(run.Enabled(ID_ANIM_PLAY));
    run.running.doc()->SetToolBarItemEnable("Play", 1);

    // The slider follows the animation and the label shows its time.
    animation->SetCurrentTick(15);
    compact->OnIdleUpdate();
    EXPECT_EQ(bar->GetSlider()->value(), int(animation->GetCurrentTickByPercentage()));
    EXPECT_EQ(bar->GetTimeLabel()->text(), QStringLiteral("00:00:01.50"));
    // The label never looks greyed, whatever the bar's state.
    bar->setEnabled(false);
    EXPECT_EQ(bar->GetTimeLabel()->palette().color(QPalette::Disabled, QPalette::WindowText),
              bar->GetTimeLabel()->palette().color(QPalette::Active, QPalette::WindowText));
    bar->setEnabled(true);
}
