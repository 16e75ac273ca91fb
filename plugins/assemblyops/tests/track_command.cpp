// The track command in the running viewer on the generated assembly: the instance field and the
// track field switch what picks select, the buttons wait for both, and nothing is recorded
// without a track.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "AssemblyViewerFixture.h"
#include "CAssyTrackCmd.h"
#include "CAssyTrackDialog.h"
#include "CTransformEdit.h"
#include "HBhvBehaviorManager.h"
#include "Mox_GeometryAttribute.h"
#include "Mox_Mesh_Edge.h"
#include "TrackPolyline.h"
#include "core/SoKAF_EntityDetail.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"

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
    EXPECT_EQ(dialog->TrackEdit()->text(), "Track");
    EXPECT_TRUE(dialog->OkButton()->isEnabled());
    EXPECT_TRUE(dialog->PreviewButton()->isEnabled());

    // No curve was picked: no track, and nothing is recorded.
    EXPECT_FALSE(cmd->BuildTrack());
    dialog->OkButton()->click();
    viewer_test::WaitUntil([this] { return Manager()->GetCurrentCmd() == nullptr; });
    EXPECT_FALSE(Animation()->HasAnimations());
    EXPECT_EQ(Manager()->GetCurrentCmd(), nullptr);
    EXPECT_EQ(Scene()->getKAFState()->getSelectionFilterType(), filter);
}

TEST_F(Tracking, TheTopModelIsRefusedAsInstance) {
    auto* cmd = Start<CAssyTrackCmd>(kTrack);
    ASSERT_NE(cmd, nullptr);
    Scene()->select(static_cast<SoNode*>(Scene()->getActiveComp()));
    viewer_test::WaitUntil([this] { return !Prompts().empty(); });
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].text, L"The top assembly cannot be animated!");
    EXPECT_EQ(Scene()->getNumSelected(), 0);
    EXPECT_EQ(cmd->GetDialog()->NamesEdit()->text(), "Select the parts");
}

// Mesh edges of the right red box (placed at x = +3) as the pick details carry them: a quarter arc
// about its origin, then a straight edge on from the arc's end.
TEST_F(Tracking, EdgesOfAnInstanceGiveWorldFitPointsAndJoin) {
    Mox_Mesh_Edge arcEdge(nullptr), lineEdge(nullptr);
    auto* arc = new Mox_EllipseAttribute;
    arc->SetXYZDir({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    arc->SetCenterPoint({0, 0, 0});
    arc->SetStartPoint({1, 0, 0});
    arc->SetEndPoint({0, 1, 0});
    arc->SetMinorRadius(1);
    arcEdge.SetGeoAttr(arc);
    auto* line = new Mox_LineAttribute;
    line->SetStartPoint({0, 3, 0});
    line->SetEndPoint({0, 1, 0});
    lineEdge.SetGeoAttr(line);
    SoKAF_EntityDetail arcPick, linePick, facePick;
    arcPick.setMoxEntity(&arcEdge, KAF_ENTITY_MESH_EDGE);
    linePick.setMoxEntity(&lineEdge, KAF_ENTITY_MESH_EDGE);
    facePick.setMoxEntity(&lineEdge, KAF_ENTITY_MESH_FACE);  // an attribute, but no edge

    SoPath* path = CGraphOperation::GetNodeSoPathByPlcPath(Scene(), Hex(m_ids.redRight));
    ASSERT_NE(path, nullptr);
    const std::vector<SbVec3f> arcPoints = CAssyTrackCmd::TrackPoints(&arcPick, path);
    const std::vector<SbVec3f> linePoints = CAssyTrackCmd::TrackPoints(&linePick, path);
    EXPECT_TRUE(CAssyTrackCmd::TrackPoints(&facePick, path).empty());
    path->unref();
    const float h = std::sqrt(0.5f);
    ASSERT_EQ(arcPoints.size(), 3u);
    EXPECT_LT((arcPoints[0] - SbVec3f(4, 0, 0)).length(), 1e-5f);
    EXPECT_LT((arcPoints[1] - SbVec3f(3 + h, h, 0)).length(), 1e-5f);
    EXPECT_LT((arcPoints[2] - SbVec3f(3, 1, 0)).length(), 1e-5f);
    ASSERT_EQ(linePoints.size(), 2u);
    EXPECT_LT((linePoints[0] - SbVec3f(3, 3, 0)).length(), 1e-5f);

    std::vector<NS_AnimEngine::HPoint> track;
    std::vector<int> ends;
    std::vector<SbVec3f> values;
    ASSERT_TRUE(assemblyops::FitKnotValues(arcPoints, values));
    ASSERT_EQ(assemblyops::JoinTrackCurve(track, ends, values), assemblyops::TrackJoin::Joined);
    const std::size_t arcCount = values.size();
    ASSERT_TRUE(assemblyops::FitKnotValues(linePoints, values));
    // The straight edge runs towards the arc: it joins turned round, its end point first.
    ASSERT_EQ(assemblyops::JoinTrackCurve(track, ends, values), assemblyops::TrackJoin::Joined);
    ASSERT_EQ(track.size(), arcCount + values.size());
    EXPECT_TRUE(track.front().Equal(NS_AnimEngine::HPoint(4, 0, 0), 1e-4f));
    EXPECT_TRUE(track[arcCount - 1].Equal(track[arcCount], 1e-5f));
    EXPECT_TRUE(track.back().Equal(NS_AnimEngine::HPoint(3, 3, 0), 1e-4f));
    EXPECT_EQ(ends, (std::vector<int>{int(arcCount) - 1, int(track.size()) - 1}));
}

}  // namespace
