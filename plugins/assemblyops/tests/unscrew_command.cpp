// The unscrew command: its step arithmetic and limits, the stepped motion about an axis, and the
// command in the running viewer on the generated assembly (two red boxes at x = -3 and +3, a
// green one at y = +3) recording into the current animation and previewing.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <cmath>
#include <filesystem>

#include "AssemblyViewerFixture.h"
#include "CAnimationAPI.h"
#include "CStringTable.h"
#include "CXcrewCmd.h"
#include "CXcrewDialog.h"
#include "HBhvAnimation.h"
#include "HBhvBehaviorManager.h"
#include "HBhvInterpolator.h"
#include "KoltaTestWait.h"

using namespace assemblytest;
using NS_AnimEngine::CAnimationAPI;
using NS_AnimEngine::HBhvAnimation;
using NS_AnimEngine::HBhvBehaviorManager;
namespace fs = std::filesystem;

namespace {

constexpr UINT kUnscrew = 0x610A;

TEST(UnscrewSteps, StepsAndSpacingFollowTheTurns) {
    const struct {
        double turns;
        int steps;
    } steps[] = {{0, 1}, {0.2, 1}, {0.5, 2}, {1, 3}, {-1, 3}, {30, 61}};
    for (const auto& c : steps) EXPECT_EQ(CXcrewDialog::StepCount(c.turns), c.steps) << c.turns;

    const struct {
        int spacing, steps, reduced;
    } spacings[] = {{12, 3, 5}, {12, 1, 12}, {30, 3, 10}, {3, 1, 5}, {10, 61, 5}};
    for (const auto& c : spacings)
        EXPECT_EQ(CXcrewDialog::StepSpacing(c.spacing, c.steps), c.reduced) << c.spacing << "/" << c.steps;
}

TEST(UnscrewSteps, AmountsAreNumbersWithinLimits) {
    CStringTable::SetLanguage(UiLanguage::English);  // the refusals of the English interface
    const wchar_t* const notNumbers = L"The distance and the turns must be numbers!";
    const struct {
        const wchar_t *translation, *turns, *refusal;
        double distance, count;
    } cases[] = {
        {L"12.5", L"1.0", nullptr, 12.5, 1},
        {L"-3", L"-0.5", nullptr, -3, -0.5},
        {L"", L"", nullptr, 0, 0},
        {L"abc", L"1", notNumbers, 0, 0},
        {L"1", L"1e3", notNumbers, 0, 0},
        {L"+1", L"1", notNumbers, 0, 0},
        {L"1000000000", L"30", nullptr, 1e9, 30},
        {L"1000000000.5", L"1", L"The distance must be less than 1.0e9.", 0, 0},
        {L"-1000000001", L"1", L"The distance must be less than 1.0e9.", 0, 0},
        {L"1", L"30.01", L"The turns cannot be more than 30.", 0, 0},
        {L"1", L"-31", L"The turns cannot be more than 30.", 0, 0},
    };
    for (const auto& c : cases) {
        double distance = -7, count = -7;
        const wchar_t* refusal = CXcrewDialog::ReadAmounts(c.translation, c.turns, distance, count);
        if (!c.refusal) {
            EXPECT_EQ(refusal, nullptr) << std::wstring(c.translation).size();
            EXPECT_DOUBLE_EQ(distance, c.distance);
            EXPECT_DOUBLE_EQ(count, c.count);
        } else {
            ASSERT_NE(refusal, nullptr);
            EXPECT_EQ(std::wstring(refusal), std::wstring(c.refusal));
        }
    }
}

TEST(UnscrewSteps, AStepTurnsAboutTheCentreAndTravelsAlongTheAxis) {
    SbMatrix placement, parent;
    placement.setTranslate(SbVec3f(3, 0, 0));
    parent.setTranslate(SbVec3f(0, 0, 5));
    SbMatrix world = placement;
    world.multRight(parent);
    const SbMatrix moved =
        CXcrewDialog::StepWorld(world, SbVec3f(3, 0, 5), SbVec3f(0, 0, 1), 2, static_cast<float>(M_PI / 2));
    SbVec3f p;
    moved.multVecMatrix(SbVec3f(1, 0, 0), p);  // (4, 0, 5) turned a quarter about z through the centre
    EXPECT_LT((p - SbVec3f(3, 1, 7)).length(), 1e-5f);
    const SbMatrix local = CXcrewDialog::StepPlacement(moved, placement, world);
    local.multVecMatrix(SbVec3f(1, 0, 0), p);
    EXPECT_LT((p - SbVec3f(3, 1, 2)).length(), 1e-5f);
}

class Unscrewing : public AssemblyViewer {
protected:
    CXcrewDialog* StartWith(std::initializer_list<std::uint32_t> plcIds) {
        Select(plcIds);
        auto* cmd = Start<CXcrewCmd>(kUnscrew);
        EXPECT_NE(cmd, nullptr);
        return cmd ? cmd->GetDialog() : nullptr;
    }
    HBhvAnimation* PositionsOf(HBhvBehaviorManager* manager, std::uint32_t plcId) const {
        HBhvAnimation* found = manager->FindAnimation(EngineTarget(plcId), "Pos");
        return found;
    }
};

TEST_F(Unscrewing, CoupledGroupRecordsStepsAboutItsCommonCentre) {
    CXcrewDialog* dialog = StartWith({m_ids.redLeft, m_ids.redRight});
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->AddAction()->isEnabled());
    EXPECT_TRUE(dialog->CoupledAddAction()->isEnabled());
    dialog->AutoPreviewBox()->setChecked(false);
    dialog->FadeBox()->setChecked(false);
    dialog->CoupledAddAction()->trigger();
    ASSERT_EQ(dialog->Groups().size(), 1u);
    ASSERT_EQ(dialog->List()->topLevelItemCount(), 1);
    EXPECT_EQ(dialog->List()->topLevelItem(0)->text(0), "1");
    EXPECT_EQ(dialog->List()->topLevelItem(0)->text(1), "Red,Red");
    // The translation becomes the group's diagonal: 8 x 2 x 2.
    EXPECT_EQ(dialog->TranslationEdit()->text(), QString::asprintf("%.2f", std::sqrt(72.0)));
    EXPECT_FALSE(dialog->AddAction()->isEnabled());
    EXPECT_TRUE(dialog->OkButton()->isEnabled());

    // Half a turn about Y in two steps through the common centre (0, 0, 0), 4 along Y.
    dialog->AxisList()->setCurrentIndex(1);
    emit dialog->AxisList()->activated(1);
    dialog->TranslationEdit()->setText("4");
    dialog->TurnsEdit()->setText("0.5");
    CAnimationAPI* recorder = CAnimationAPI::GetInstance();
    recorder->m_iAutoKeyFrameLength = 12;
    dialog->OkButton()->click();
    viewer_test::WaitUntil([this] { return Manager()->GetCurrentCmd() == nullptr; });
    EXPECT_EQ(recorder->m_iAutoKeyFrameLength, 12);
    EXPECT_EQ(Manager()->GetCurrentCmd(), nullptr);

    HBhvAnimation* right = PositionsOf(Animation(), m_ids.redRight);
    ASSERT_NE(right, nullptr);
    // A start key and two steps, spaced 12 / 2 = 6 ticks.
    const std::vector<int>& ticks = right->GetTimeline().Ticks();
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks[1] - ticks[0], 6);
    EXPECT_EQ(ticks[2] - ticks[1], 6);
    const auto& keys = right->GetInterpolator("Pos")->GetArray();
    const struct { float x, y, z; } expected[] = {{3, 0, 0}, {0, 2, -3}, {-3, 4, 0}};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(keys[k].v[0], expected[k].x, 1e-4f) << k;
        EXPECT_NEAR(keys[k].v[1], expected[k].y, 1e-4f) << k;
        EXPECT_NEAR(keys[k].v[2], expected[k].z, 1e-4f) << k;
    }
    ASSERT_NE(PositionsOf(Animation(), m_ids.redLeft), nullptr);
    EXPECT_EQ(PositionsOf(Animation(), m_ids.green), nullptr);
}

TEST_F(Unscrewing, RefusedAmountsRecordNothing) {
    CXcrewDialog* dialog = StartWith({m_ids.green});
    ASSERT_NE(dialog, nullptr);
    dialog->AutoPreviewBox()->setChecked(false);
    dialog->AddAction()->trigger();
    ASSERT_EQ(dialog->Groups().size(), 1u);
    dialog->TurnsEdit()->setText("30.5");
    dialog->PreviewButton()->click();
    dialog->TurnsEdit()->setText("x");
    dialog->PreviewButton()->click();
    dialog->AxisList()->setCurrentIndex(3);
    emit dialog->AxisList()->activated(3);
    dialog->TurnsEdit()->setText("1");
    dialog->PreviewButton()->click();
    ASSERT_EQ(Prompts().size(), 3u);
    EXPECT_EQ(Prompts()[0].text, L"The turns cannot be more than 30.");
    EXPECT_EQ(Prompts()[1].text, L"The distance and the turns must be numbers!");
    EXPECT_EQ(Prompts()[2].text, L"Pick a reference element!");
    EXPECT_FALSE(dialog->PreviewManager()->HasAnimations());
    EXPECT_EQ(dialog->ReferenceList()->itemText(0), "Pick a reference element");
}

TEST_F(Unscrewing, InstancesAlreadyInAGroupAreNoCandidates) {
    CXcrewDialog* dialog = StartWith({m_ids.redRight});
    ASSERT_NE(dialog, nullptr);
    dialog->AutoPreviewBox()->setChecked(false);
    dialog->AddAction()->trigger();
    Select({m_ids.redRight});
    dialog->UpdateToolbar(true);
    EXPECT_FALSE(dialog->AddAction()->isEnabled());
    Select({m_ids.redRight, m_ids.green});
    dialog->UpdateToolbar(true);
    EXPECT_TRUE(dialog->AddAction()->isEnabled());
    EXPECT_FALSE(dialog->CoupledAddAction()->isEnabled());  // not every selected path is a candidate
}

TEST_F(Unscrewing, FadeOutFollowsTheLastStepAtTheRecordersOwnSpacing) {
    CXcrewDialog* dialog = StartWith({m_ids.green});
    ASSERT_NE(dialog, nullptr);
    dialog->AutoPreviewBox()->setChecked(false);
    dialog->AddAction()->trigger();
    dialog->TurnsEdit()->setText("0");  // one step
    CAnimationAPI::GetInstance()->m_iAutoKeyFrameLength = 8;
    dialog->OkButton()->click();
    viewer_test::WaitUntil([this] { return Manager()->GetCurrentCmd() == nullptr; });
    HBhvAnimation* moves = PositionsOf(Animation(), m_ids.green);
    HBhvAnimation* fade = Animation()->FindAnimation(EngineTarget(m_ids.green), "Visible");
    ASSERT_NE(moves, nullptr);
    ASSERT_NE(fade, nullptr);
    const std::vector<int>& steps = moves->GetTimeline().Ticks();
    ASSERT_EQ(steps.size(), 2u);  // start and full translation
    EXPECT_EQ(steps[1] - steps[0], 8);
    const std::vector<int>& fading = fade->GetTimeline().Ticks();
    ASSERT_EQ(fading.size(), 2u);
    EXPECT_EQ(fading[0], steps[1]);
    EXPECT_EQ(fading[1] - fading[0], 8);
}

TEST_F(Unscrewing, PreviewPlaysTheMotionInTheScene) {
    CXcrewDialog* dialog = StartWith({m_ids.redRight});
    ASSERT_NE(dialog, nullptr);
    dialog->FadeBox()->setChecked(false);
    dialog->AutoPreviewBox()->setChecked(false);
    dialog->AddAction()->trigger();
    dialog->AxisList()->setCurrentIndex(1);
    emit dialog->AxisList()->activated(1);
    dialog->TranslationEdit()->setText("3");
    dialog->TurnsEdit()->setText("0.125");
    dialog->PreviewButton()->click();
    HBhvBehaviorManager* preview = dialog->PreviewManager();
    ASSERT_TRUE(preview->HasAnimations());
    EXPECT_FALSE(Animation()->HasAnimations());  // nothing in the current animation before OK
    ASSERT_TRUE(koltatest::WaitUntil([&] { return !preview->m_bPlaying; }));
    viewer_test::ProcessPendingEvents();
    SbMatrix world;
    ASSERT_TRUE(CGraphOperation::GetInsMatrixByPlcPath(Scene(), Hex(m_ids.redRight), world, true, true));
    EXPECT_NEAR(world[3][1], 3.0f, 1e-3f);
    fs::create_directories(KOLTA_SHOT_DIR);
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QString::fromStdString((fs::path(KOLTA_SHOT_DIR) / "unscrew-preview.png").string()));
    // Cancel puts the instance back where it started.
    dialog->close();
    viewer_test::WaitUntil([this] { return Manager()->GetCurrentCmd() == nullptr; });
    ASSERT_TRUE(CGraphOperation::GetInsMatrixByPlcPath(Scene(), Hex(m_ids.redRight), world, true, true));
    EXPECT_NEAR(world[3][1], 0.0f, 1e-3f);
}

}  // namespace
