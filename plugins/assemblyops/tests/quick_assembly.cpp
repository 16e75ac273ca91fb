// The quick-assembly command in the running viewer on the generated assembly (two red boxes at
// x = -3 and +3, a green one at y = +3): coordinate systems taken from whole instances, the live
// preview, offsets in the target frame, OK and Cancel, and the references it refuses.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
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
