// The quick-assembly command in the running viewer on the generated assembly (two red boxes at
// x = -3 and +3, a green one at y = +3): coordinate systems taken from whole instances, the live
// preview, offsets in the target frame and their arrows, Apply, OK and Cancel, and the
// references it refuses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include <filesystem>

#include "AssemblyViewerFixture.h"
#include "CLightAssemblyOps.h"
#include "CLightAssyDialog.h"
#include "core/SoKAF_State.h"

using namespace assemblytest;
namespace fs = std::filesystem;

namespace {

constexpr UINT kAssemble = 0x6101;

class QuickAssembly : public AssemblyViewer {
protected:
    SbVec3f Origin(std::uint32_t plcId) const {
        SbMatrix m;
        EXPECT_TRUE(CGraphOperation::GetInsMatrixByPlcPath(Scene(), Hex(plcId), m, true, true));
        return SbVec3f(m[3][0], m[3][1], m[3][2]);
    }
    // The red box on the right as the instance (its own coordinate system the source).
    CLightAssyDialog* StartOnRightBox() {
        auto* cmd = Start<CLightAssemblyOps>(kAssemble);
        EXPECT_NE(cmd, nullptr);
        if (!cmd) return nullptr;
        CLightAssyDialog* dialog = cmd->GetDialog();
        Select({m_ids.redRight});
        EXPECT_EQ(dialog->InstanceEdit()->text(), "Red");
        EXPECT_EQ(dialog->SourceList()->currentIndex(), 1);
        EXPECT_EQ(dialog->m_sourceFlag, 1);
        return dialog;
    }
};

#define EXPECT_AT(plcId, x, y, z)                                        \
    do {                                                                 \
        const SbVec3f at_ = Origin(plcId);                               \
        EXPECT_LT((at_ - SbVec3f(x, y, z)).length(), 1e-4f)              \
            << "(" << at_[0] << ", " << at_[1] << ", " << at_[2] << ")"; \
    } while (0)

TEST_F(QuickAssembly, FrameOntoAnotherInstancePreviewsAndOkKeepsIt) {
    CLightAssyDialog* dialog = StartOnRightBox();
    ASSERT_NE(dialog, nullptr);
    dialog->OnTargetChosen(0);
    dialog->m_role = CLightAssyDialog::RoleTarget;
    Select({m_ids.green});
    ASSERT_EQ(dialog->m_targetFlag, 1);
    EXPECT_EQ(dialog->TargetList()->currentText(), "Green");
    EXPECT_NE(dialog->Cross(CLightAssyDialog::RoleTarget), nullptr);
    EXPECT_AT(m_ids.redRight, 0, 3, 0);  // mate: onto the green box's frame

    dialog->OffsetEdit(0)->setText("2");
    dialog->Recompute();
    EXPECT_AT(m_ids.redRight, 2, 3, 0);
    EXPECT_NE(dialog->Cross(CLightAssyDialog::RoleSource), nullptr);
    dialog->move(0, 0);  // the saved place of the source frame shows
    viewer_test::ProcessPendingEvents();
    viewer_test::WaitUntilDrawn(m_viewer->frame());
    fs::create_directories(KOLTA_SHOT_DIR);
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QString::fromStdString((fs::path(KOLTA_SHOT_DIR) / "quick-assembly-preview.png").string()));
    dialog->PreviewBox()->click();  // off: the saved placement shows
    EXPECT_AT(m_ids.redRight, 3, 0, 0);
    dialog->PreviewBox()->click();
    EXPECT_AT(m_ids.redRight, 2, 3, 0);

    dialog->OnOk();
    viewer_test::WaitUntil([this] { return Manager()->GetCurrentCmd() == nullptr; });
    EXPECT_EQ(Manager()->GetCurrentCmd(), nullptr);
    EXPECT_AT(m_ids.redRight, 2, 3, 0);
    EXPECT_AT(m_ids.redLeft, -3, 0, 0);
}

TEST_F(QuickAssembly, GlobalFrameTargetAndCancelRestores) {
    CLightAssyDialog* dialog = StartOnRightBox();
    ASSERT_NE(dialog, nullptr);
    dialog->TargetList()->setCurrentIndex(1);
    dialog->OnTargetChosen(1);
    EXPECT_AT(m_ids.redRight, 0, 0, 0);
    // Locate ignores the angles; orient keeps the position.
    dialog->OffsetEdit(5)->setText("90");
    dialog->OnModeChosen(0);
    EXPECT_AT(m_ids.redRight, 0, 0, 0);
    EXPECT_FALSE(dialog->OffsetEdit(5)->isEnabled());
    dialog->OnModeChosen(1);
    EXPECT_AT(m_ids.redRight, 3, 0, 0);
    EXPECT_FALSE(dialog->OffsetEdit(0)->isEnabled());
    dialog->OnCancel();
    viewer_test::WaitUntil([this] { return Manager()->GetCurrentCmd() == nullptr; });
    EXPECT_EQ(Manager()->GetCurrentCmd(), nullptr);
    EXPECT_AT(m_ids.redRight, 3, 0, 0);
}

// "应用" keeps the placement it applies and clears the dialog for the next assembly; the command
// goes on, and ending it afterwards moves nothing back.
TEST_F(QuickAssembly, ApplyKeepsThePlacementForTheNextAssembly) {
    CLightAssyDialog* dialog = StartOnRightBox();
    ASSERT_NE(dialog, nullptr);
    dialog->TargetList()->setCurrentIndex(1);
    dialog->OnTargetChosen(1);  // the world's frame
    EXPECT_AT(m_ids.redRight, 0, 0, 0);
    dialog->OnApply();
    EXPECT_AT(m_ids.redRight, 0, 0, 0);
    EXPECT_NE(Manager()->GetCurrentCmd(), nullptr);
    EXPECT_TRUE(dialog->InstanceEdit()->text().isEmpty());
    EXPECT_EQ(dialog->SourceList()->currentIndex(), 0);
    EXPECT_EQ(dialog->TargetList()->currentIndex(), 0);
    EXPECT_EQ(dialog->m_sourceFlag + dialog->m_targetFlag, 0);
    EXPECT_EQ(dialog->Cross(CLightAssyDialog::RoleSource), nullptr);
    EXPECT_EQ(dialog->Cross(CLightAssyDialog::RoleTarget), nullptr);
    EXPECT_EQ(Scene()->getNumSelected(), 0);
    EXPECT_EQ(Scene()->getKAFState()->getSelectionFilterType(), 1);

    // The next assembly starts from the applied placement; Cancel goes back to it.
    Select({m_ids.redRight});
    EXPECT_EQ(dialog->InstanceEdit()->text(), "Red");
    dialog->TargetList()->setCurrentIndex(1);
    dialog->OffsetEdit(1)->setText("5");
    dialog->OnTargetChosen(1);
    EXPECT_AT(m_ids.redRight, 0, 5, 0);
    dialog->OnCancel();
    viewer_test::WaitUntil([this] { return Manager()->GetCurrentCmd() == nullptr; });
    EXPECT_AT(m_ids.redRight, 0, 0, 0);
    EXPECT_AT(m_ids.redLeft, -3, 0, 0);
}

// The instance picked in its own role, in coordinate-system method, brings its frame as the
// source; the arrows beside the offsets step them with the mouse as the keys do, and follow the
// mode's enabled offsets.
TEST_F(QuickAssembly, AnInstancePickTakesItsFrameAndTheArrowsStepTheOffsets) {
    auto* cmd = Start<CLightAssemblyOps>(kAssemble);
    ASSERT_NE(cmd, nullptr);
    CLightAssyDialog* dialog = cmd->GetDialog();
    dialog->m_role = CLightAssyDialog::RoleInstance;
    Select({m_ids.redRight});
    EXPECT_EQ(dialog->InstanceEdit()->text(), "Red");
    EXPECT_EQ(dialog->SourceList()->currentIndex(), 1);
    EXPECT_EQ(dialog->m_sourceFlag, 1);
    EXPECT_NE(dialog->Cross(CLightAssyDialog::RoleSource), nullptr);
    dialog->TargetList()->setCurrentIndex(1);
    dialog->OnTargetChosen(1);
    EXPECT_AT(m_ids.redRight, 0, 0, 0);

    // A click: press and release of the left button on the arrow.
    const auto click = [](QWidget* arrows, const char* which) {
        auto* button = arrows ? arrows->findChild<QToolButton*>(QString::fromLatin1(which)) : nullptr;
        ASSERT_NE(button, nullptr) << which;
        const QPoint at = button->rect().center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, button->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(button, &event);
        }
    };
    struct Step {
        int offset;
        const char* arrow;
        const char* text;
        SbVec3f at;
    };
    const Step steps[] = {
        {0, "up", "1.00", {1, 0, 0}},
        {0, "down", "0.00", {0, 0, 0}},
        {0, "down", "-1.00", {-1, 0, 0}},
        {2, "up", "1.00", {-1, 0, 1}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.arrow) + " " + std::to_string(step.offset));
        click(dialog->OffsetSpin(step.offset), step.arrow);
        EXPECT_EQ(dialog->OffsetEdit(step.offset)->text(), step.text);
        EXPECT_AT(m_ids.redRight, step.at[0], step.at[1], step.at[2]);
    }
    click(dialog->OffsetSpin(5), "up");
    EXPECT_EQ(dialog->OffsetEdit(5)->text(), "15.00");
    // Orient: the position offsets and their arrows are off, the angles on.
    dialog->OnModeChosen(1);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(dialog->OffsetSpin(i)->isEnabled(), i >= 3) << i;
        EXPECT_EQ(dialog->OffsetEdit(i)->isEnabled(), i >= 3) << i;
    }
    dialog->OnOk();
    viewer_test::WaitUntil([this] { return Manager()->GetCurrentCmd() == nullptr; });
}

TEST_F(QuickAssembly, RefusedReferencesLeaveTheInstanceAlone) {
    CLightAssyDialog* dialog = StartOnRightBox();
    ASSERT_NE(dialog, nullptr);
    // A source elsewhere than on the instance.
    dialog->OnSourceChosen(0);
    Select({m_ids.green});
    EXPECT_EQ(dialog->m_sourceFlag, 0);
    EXPECT_EQ(dialog->SourceList()->currentIndex(), 0);
    // A target whose instance is gone is no frame to solve against.
    EXPECT_FALSE(dialog->TakeReference(CLightAssyDialog::RoleTarget, RefEnt{L"PATH|0|fffff", 0, 0}));
    EXPECT_EQ(dialog->m_targetFlag, 0);
    viewer_test::WaitUntil([this] { return Prompts().size() >= 2u; });
    ASSERT_EQ(Prompts().size(), 2u);
    EXPECT_EQ(Prompts()[0].text, L"Assembly failed: the source must be on the instance!");
    EXPECT_EQ(Prompts()[1].text, L"The picked element has no geometry data.");
    EXPECT_AT(m_ids.redRight, 3, 0, 0);
}

}  // namespace
