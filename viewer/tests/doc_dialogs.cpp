// The statistics dialog and the video-memory warning.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include "CDocDialogs.h"
#include "CStringTable.h"
#include "support/ViewerTestSupport.h"

namespace {

TEST(DocDialogs, WarningStoresItsBoxOnlyOnOk) {
    viewer_test::OffscreenApp();
    struct {
        bool untick;
        bool ok;
        int before, after;
    } cases[] = {
        {false, true, 0, 1},   // OK as shown: not again until the program ends
        {true, true, 1, 0},    // unticked first: it appears again
        {false, false, 0, 0},  // Esc or the close box: unchanged
        {true, false, 1, 1},
    };
    for (const auto& c : cases) {
        int flag = c.before;
        CMessageDlg dialog(flag);
        EXPECT_TRUE(dialog.RemindBox()->isChecked());
        if (c.untick) dialog.RemindBox()->setChecked(false);
        if (c.ok)
            dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
        else
            dialog.reject();
        EXPECT_EQ(flag, c.after) << c.untick << c.ok;
        EXPECT_EQ(dialog.result(), c.ok ? QDialog::Accepted : QDialog::Rejected);
    }
}

TEST(DocDialogs, StatisticsShowTheCallersText) {
    viewer_test::OffscreenApp();
    CDispCountDlg dialog;
    EXPECT_EQ(dialog.windowTitle().toStdWString(), CStringTable::LoadString(63027));
    EXPECT_TRUE(dialog.GetText().isEmpty());
    dialog.SetText(QStringLiteral("a: 1 \r\nb: 2"));
    EXPECT_EQ(dialog.GetText(), QStringLiteral("a: 1 \nb: 2"));
    auto* edit = dialog.findChild<QPlainTextEdit*>(QStringLiteral("1022"));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isReadOnly());
}

}  // namespace
