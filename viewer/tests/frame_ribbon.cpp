// The ribbon in the main frame: its elements send their commands through the frame's
// routing, and the idle update applies the frame's update handlers.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "CMainFrame.h"
#include "CProcessEmluatorBar.h"
#include "CRibbonBar.h"
#include "KoltaConfig.pb.h"
#include "KoltaPrompt.h"
#include "KoltaViewerIds.h"
#include "support/ViewerTestSupport.h"

using namespace kolta::viewer;
using Config = QUORIXSOFT::KOLTA::CONFIG::KoltaConfig;

TEST(FrameRibbon, ElementsReachTheFrameAndTheApplication) {
    viewer_test::OffscreenApp();
    Config config;
    config.set_bcollision(true);
    CMainFrame frame(&config);
    ASSERT_EQ(frame.OnCreate(), 0);
    ASSERT_TRUE(frame.GetRibbon());
    EXPECT_EQ(frame.GetRibbonBar()->TabBar()->count(), 6);
    std::vector<UINT> application;
    frame.SetApplicationCommands([&application](UINT id) {
        application.push_back(id);
        return true;
    });
    frame.GetRibbon()->FindMenuAction(ID_FILE_OPEN)->trigger();
    frame.GetRibbon()->FindButton(32785)->click();
    frame.GetRibbon()->FindMenuAction(32942)->trigger();
    // The quick-access Save button.
    auto* save = frame.GetRibbonBar()->findChild<QToolButton*>(QStringLiteral("ribbonQuick57603"));
    ASSERT_TRUE(save);
    save->click();
    EXPECT_EQ(application, (std::vector<UINT>{ID_FILE_OPEN, 32785, 32942, ID_FILE_SAVE}));
    EXPECT_EQ(frame.GetRibbon()->FindEdit(ID_NOTE_SUFFIX)->maxLength(), 20);

    // The text-height combo runs the frame's own check.
    std::vector<std::wstring> boxes;
    ScopedPromptHandler answer([&boxes](const PromptRequest& r) {
        boxes.push_back(r.text);
        return IDOK;
    });
    QComboBox* height = frame.GetRibbon()->FindCombo(ID_TEXT_HEIGHT);
    height->setEditText(QStringLiteral("12pt"));
    emit height->lineEdit()->returnPressed();
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(height->currentText(), QStringLiteral("3.5"));

    // Without a model the markup settings are disabled; the full-screen command stays enabled.
    frame.UpdateRibbon();
    EXPECT_FALSE(height->isEnabled());
    EXPECT_FALSE(frame.GetRibbon()->FindColorButton(ID_TEXT_COLOR)->isEnabled());
    EXPECT_TRUE(frame.GetRibbon()->FindButton(ID_FULL_SCREEN)->isEnabled());
}

TEST(FrameRibbon, DefaultReceiversWithoutDocument) {
    viewer_test::OffscreenApp();
    Config config;
    CMainFrame frame(&config);
    ASSERT_EQ(frame.OnCreate(), 0);
    frame.show();
    QDockWidget* editor = frame.GetPane(IDW_KEY_EDITOR_PANE);
    ASSERT_TRUE(editor);
    editor->show();
    EXPECT_EQ(frame.GetTarget().SendMessage(WM_FRAME_KEY_EDITOR, 0), 0);
    EXPECT_FALSE(editor->isVisible());
    // Standard views and the pick need no view to be safe.
    const std::wstring front = L"前视图";
    EXPECT_EQ(
        frame.GetTarget().SendMessage(WM_FRAME_SELECT_VIEW_BY_NAME, reinterpret_cast<WPARAM>(front.c_str())),
        1);
    EXPECT_FALSE(frame.Receivers().HasActiveScene());
}

// One idle timer updates both the ribbon's elements and the registered command elements.
TEST(FrameRibbon, OneIdleUpdateServesTheRibbonAndTheCommandElements) {
    viewer_test::OffscreenApp();
    Config config;
    CMainFrame frame(&config);
    ASSERT_EQ(frame.OnCreate(), 0);
    int repeating = 0;
    for (QTimer* timer : frame.findChildren<QTimer*>())
        if (timer->isActive() && !timer->isSingleShot() && timer->interval() > 0) ++repeating;
    EXPECT_EQ(repeating, 1);
    ASSERT_NE(frame.GetIdleTimer(), nullptr);
    EXPECT_TRUE(frame.GetIdleTimer()->isActive());

    // Without a model: the markup combo (a ribbon element) and a registered element of a
    // command nobody handles both go disabled at the next tick, and only through the timer.
    QAction element(QStringLiteral("unhandled"), nullptr);
    frame.RegisterCommandElement(40001, &element);
    QComboBox* height = frame.GetRibbon()->FindCombo(ID_TEXT_HEIGHT);
    ASSERT_NE(height, nullptr);
    height->setEnabled(true);
    EXPECT_TRUE(element.isEnabled());
    koltatest::WaitUntil([&] { return !height->isEnabled() && !element.isEnabled(); });
    EXPECT_FALSE(height->isEnabled());
    EXPECT_FALSE(element.isEnabled());
}
