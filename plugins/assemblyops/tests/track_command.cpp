// The track command in the running viewer on the generated assembly: the instance field and the
// track field switch what picks select, the buttons wait for both, and nothing is recorded
// without a track.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "AssemblyViewerFixture.h"
#include "CAssyTrackCmd.h"
#include "CAssyTrackDialog.h"
#include "CTransformEdit.h"
#include "HBhvBehaviorManager.h"
#include "SoKAF_ComponentKit.h"
#include "SoKAF_State.h"

using namespace assemblytest;

namespace {

constexpr UINT kTrack = 0x610D;

class Tracking : public AssemblyViewer {};

TEST_F(Tracking, FieldsSwitchThePickKindAndButtonsWaitForATrack) {
    Select({m_ids.redRight, m_ids.green});
    const int filter = Scene()->getKAFState()->getSelectionFilterType();
    auto* cmd = Start<CAssyTrackCmd>(kTrack);
    ASSERT_NE(cmd, nullptr);
    CAssyTrackDialog* dialog = cmd->GetDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(cmd->GetEditor()->m_count, 2);
    EXPECT_EQ(dialog->NamesEdit()->text(), "Red,Green");
    EXPECT_TRUE(dialog->m_instancesChosen);
    EXPECT_FALSE(dialog->OkButton()->isEnabled());
    EXPECT_FALSE(dialog->PreviewButton()->isEnabled());
    EXPECT_EQ(Scene()->getKAFState()->getSelectionFilterType(), 1);

    dialog->activateWindow();
    dialog->TrackEdit()->setFocus();
    QApplication::processEvents();
    if (dialog->TrackEdit()->hasFocus()) {
        EXPECT_EQ(dialog->m_state, CAssyTrackDialog::ChoosingTrack);
        EXPECT_EQ(Scene()->getKAFState()->getSelectionFilterType(), 8);
    }
    dialog->SetTrackChosen(true);
    EXPECT_EQ(dialog->TrackEdit()->text(), "轨迹线");
    EXPECT_TRUE(dialog->OkButton()->isEnabled());
    EXPECT_TRUE(dialog->PreviewButton()->isEnabled());

    // No curve was picked: no track, and nothing is recorded.
    EXPECT_FALSE(cmd->BuildTrack());
    dialog->OkButton()->click();
    viewer_test::Settle(100);
    EXPECT_FALSE(Animation()->HasAnimations());
    EXPECT_EQ(Manager()->GetCurrentCmd(), nullptr);
    EXPECT_EQ(Scene()->getKAFState()->getSelectionFilterType(), filter);
}

TEST_F(Tracking, TheTopModelIsRefusedAsInstance) {
    auto* cmd = Start<CAssyTrackCmd>(kTrack);
    ASSERT_NE(cmd, nullptr);
    Scene()->select(static_cast<SoNode*>(Scene()->getActiveComp()));
    viewer_test::Settle(100);
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].text, L"不能录制顶级模型的动画！");
    EXPECT_EQ(Scene()->getNumSelected(), 0);
    EXPECT_EQ(cmd->GetDialog()->NamesEdit()->text(), "选择模型");
}

}  // namespace
