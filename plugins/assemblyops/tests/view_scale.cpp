// The view-scale command in the running viewer on a model with saved views: the arrows zoom the
// camera live in steps of 0.1 within 0.2 to 100, OK checks the typed factor, stores it in the
// model view (kit and model camera) and zooms, relative to the camera height the model was first
// shown at.
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <cmath>
#include <filesystem>

#include "CChangeViewScaleCmd.h"
#include "CChangeViewScaleDialog.h"
#include "CCommandHost.h"
#include "CCommandMgr.h"
#include "CGraphOperation.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "CTabbedView.h"
#include "CViewDialog.h"
#include "KoltaTestWait.h"
#include "KoltaViewerIds.h"
#include "Mox_Camera.h"
#include "Mox_View.h"
#include "View3DInventorViewer.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeKit.h"
#include "support/ViewerTestSupport.h"
#include "support/ViewsFixture.h"

namespace fs = std::filesystem;

namespace {

class ViewScale : public ::testing::Test {
protected:
    void SetUp() override {
        if (!viewer_test::HaveDisplay()) GTEST_SKIP() << "needs the X display";
        m_viewer =
            std::make_unique<viewer_test::RunningViewer>("assemblyops_view_scale", QStringList{"Kolta"});
        ASSERT_EQ(m_viewer->status, 0);
        const fs::path model = m_viewer->process.home.path() / "views.kaf";
        ASSERT_TRUE(viewsfix::WriteThreeViews(viewer_test::SampleModel(), model));
        ASSERT_TRUE(m_viewer->app.OpenDocumentFile(model));
        viewer_test::WaitUntilDrawn(m_viewer->frame());
        m_view = FindView(L"Front base");
        ASSERT_NE(m_view, nullptr);
        ASSERT_NE(m_view->getCamera(), nullptr);
        // The command works on the view of the active tab.
        QTabBar* bar = m_viewer->frame()->GetCommandHost()->GetTabbedView()->GetTabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == QStringLiteral("Front base")) bar->setCurrentIndex(i);
        viewer_test::ProcessPendingEvents();
        ASSERT_EQ(m_viewer->app.GetViewsPane()->GetCurrentViewEntity(), m_view);
    }
    void TearDown() override { m_viewer.reset(); }

    SoKAF_ModelDisplay* FindView(const wchar_t* name) const {
        CViewDialog* pane = m_viewer->app.GetViewsPane();
        for (QTreeWidgetItem* group : {pane->GetBasicViews(), pane->GetCustomViews()})
            for (int i = 0; group && i < group->childCount(); ++i)
                if (group->child(i)->text(0) == QString::fromWCharArray(name))
                    if (SoKAF_NodeKit* kit = pane->FindNodeKit(CViewDialog::ItemId(group->child(i))))
                        return static_cast<SoKAF_ModelDisplay*>(kit->getNodeEnt());
        return nullptr;
    }
    CChangeViewScaleCmd* Start() {
        EXPECT_TRUE(m_viewer->frame()->OnCommand(ID_VIEW_SCALE));
        viewer_test::ProcessPendingEvents();
        return dynamic_cast<CChangeViewScaleCmd*>(Manager()->GetCurrentCmd());
    }
    CCommandMgr* Manager() const { return m_viewer->frame()->GetCommandHost()->GetCommandMgr(); }
    View3DInventorViewer* Viewer() const { return m_viewer->frame()->GetActiveView()->GetViewer(); }
    std::vector<PromptRequest>& Prompts() const { return m_viewer->process.prompts; }

    // The zoom the camera shows relative to the first camera height.
    float CameraFactor() const {
        SoCamera* camera = Viewer()->getCamera();
        const float initial = CGraphOperation::GetInitCameraHeight();
        if (camera->isOfType(SoOrthographicCamera::getClassTypeId()))
            return initial / static_cast<SoOrthographicCamera*>(camera)->height.getValue();
        const float angle = static_cast<SoPerspectiveCamera*>(camera)->heightAngle.getValue();
        return initial / (2.0f * std::tan(angle / 2.0f)) / camera->focalDistance.getValue();
    }

    std::unique_ptr<viewer_test::RunningViewer> m_viewer;
    SoKAF_ModelDisplay* m_view = nullptr;
};

}  // namespace

TEST_F(ViewScale, StartsOnTheCurrentViewWithItsStoredFactor) {
    CChangeViewScaleCmd* cmd = Start();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->GetModelView(), m_view);
    EXPECT_FLOAT_EQ(cmd->GetInitCameraHeight(), CGraphOperation::GetInitCameraHeight());
    CChangeViewScaleDialog* dialog = cmd->GetDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("View Scale"));
    EXPECT_EQ(dialog->ScaleEdit()->text(), QStringLiteral("1.0000"));
    EXPECT_EQ(dialog->Position(), 10);
}

// Every step zooms the camera and shows the factor; the arrows stop at 0.2 and 100; nothing is
// stored in the model view, and closing keeps the zoom but stores nothing.
TEST_F(ViewScale, ArrowsZoomLiveInTenthsBetweenTheLimits) {
    CChangeViewScaleCmd* cmd = Start();
    ASSERT_NE(cmd, nullptr);
    CChangeViewScaleDialog* dialog = cmd->GetDialog();
    auto* up = dialog->findChild<QToolButton*>(QStringLiteral("up"));
    ASSERT_NE(up, nullptr);
    up->click();
    EXPECT_EQ(dialog->ScaleEdit()->text(), QStringLiteral("1.1000"));
    EXPECT_NEAR(CameraFactor(), 1.1f, 1e-3f);
    for (int i = 0; i < 1200; ++i) dialog->OnDeltaPos(1);
    EXPECT_EQ(dialog->Position(), 1000);
    EXPECT_EQ(dialog->ScaleEdit()->text(), QStringLiteral("100.0000"));
    EXPECT_NEAR(CameraFactor(), 100.0f, 0.1f);
    for (int i = 0; i < 1200; ++i) dialog->OnDeltaPos(-1);
    EXPECT_EQ(dialog->Position(), 2);
    EXPECT_EQ(dialog->ScaleEdit()->text(), QStringLiteral("0.2000"));
    EXPECT_NEAR(CameraFactor(), 0.2f, 1e-4f);
    EXPECT_TRUE(Prompts().empty());
    EXPECT_FLOAT_EQ(m_view->getZoomFactor(), 1.0f);

    dialog->close();
    EXPECT_TRUE(koltatest::WaitUntil([&] { return Manager()->GetCurrentCmd() == nullptr; }));
    EXPECT_FLOAT_EQ(m_view->getZoomFactor(), 1.0f);
    EXPECT_FLOAT_EQ(m_view->getMoxView()->GetCamera()->GetZoomFactor(), 1.0f);
    EXPECT_NEAR(CameraFactor(), 0.2f, 1e-4f);
}

TEST_F(ViewScale, OkRefusesFactorsOutsideTheRangeAndStoresOthers) {
    CChangeViewScaleCmd* cmd = Start();
    ASSERT_NE(cmd, nullptr);
    CChangeViewScaleDialog* dialog = cmd->GetDialog();
    for (const char* refused : {"0", "-2", "10000.01", "abc", ""}) {
        SCOPED_TRACE(refused);
        Prompts().clear();
        dialog->ScaleEdit()->setText(QString::fromLatin1(refused));
        dialog->accept();
        ASSERT_EQ(Prompts().size(), 1u);
        EXPECT_EQ(Prompts()[0].text, L"The scale must lie between 0 and 10000.");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(Manager()->GetCurrentCmd(), cmd);
        EXPECT_FLOAT_EQ(m_view->getZoomFactor(), 1.0f);
    }
    Prompts().clear();
    dialog->ScaleEdit()->setText(QStringLiteral("10000"));
    dialog->accept();
    EXPECT_TRUE(Prompts().empty());
    EXPECT_FLOAT_EQ(m_view->getZoomFactor(), 10000.0f);
    EXPECT_TRUE(koltatest::WaitUntil([&] { return Manager()->GetCurrentCmd() == nullptr; }));

    // Again with 2.5: kit and model camera keep it, the camera shows the model 2.5 times as
    // large; a factor of 1 then brings back the size of the first view.
    cmd = Start();
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->GetDialog()->ScaleEdit()->text(), QStringLiteral("10000.0000"));
    EXPECT_EQ(cmd->GetDialog()->Position(), 1000);
    cmd->GetDialog()->ScaleEdit()->setText(QStringLiteral("2.5"));
    cmd->GetDialog()->accept();
    EXPECT_FLOAT_EQ(m_view->getZoomFactor(), 2.5f);
    EXPECT_FLOAT_EQ(m_view->getMoxView()->GetCamera()->GetZoomFactor(), 2.5f);
    EXPECT_NEAR(CameraFactor(), 2.5f, 1e-3f);
    EXPECT_TRUE(koltatest::WaitUntil([&] { return Manager()->GetCurrentCmd() == nullptr; }));
    cmd = Start();
    ASSERT_NE(cmd, nullptr);
    cmd->GetDialog()->ScaleEdit()->setText(QStringLiteral("1"));
    cmd->GetDialog()->accept();
    EXPECT_NEAR(CameraFactor(), 1.0f, 1e-4f);
}
