// A flat assembly of 10,000 instances of ten parts opened in the whole viewer in this process
// (under Xvfb): the model tree lists every instance in placement order under its part's name, a
// tree selection reaches the scene and the property pane, a part selected in the scene is shown
// in the tree, the views pane stays beside the tree, and the view's camera is the viewer's own.
// The whole program's screenshot of the same model, with Mesa's driver thread and without.
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <Inventor/nodes/SoCamera.h>
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QImage>
#include <QTreeWidgetItem>
#include <map>
#include <string>

#include "CAssemblyDlg.h"
#include "CAssemblyTreeSync.h"
#include "CAssyPropertyDlg.h"
#include "CDragTreeCtrl.h"
#include "CKoltaApp.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "CStringTable.h"
#include "KoltaViewerIds.h"
#include "Mox_DocumentManager.h"
#include "View3DInventorViewer.h"
#include "core/ScnStoreTools.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/AssemblyTreeFixture.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
using namespace kolta::viewer;

namespace {

constexpr int kInstances = 10000;
constexpr int kParts = 10;

std::wstring PartName(int instance) {
    const int part = instance % kParts;
    return part == 0 ? L"Red" : L"Part" + std::to_wstring(part + 1);
}

bool RowShows(const CAssyPropertyDlg& pane, const std::wstring& value) {
    for (const auto& row : pane.Rows())
        if (row.second == value) return true;
    return false;
}

bool WriteFlatModel(const std::filesystem::path& model) {
    std::unique_ptr<Mox_DocumentManager> doc = treefix::FlatTop(L"Top");
    return doc && treefix::PlaceGrid(*doc, treefix::AddParts(*doc, kParts), kInstances) &&
           doc->SaveDocumentAs(model.wstring(), MoxFileSaveOneFile) == MOX_SUCCESS;
}

}  // namespace

TEST(LargeAssembly, PanesShowEveryOneOfTenThousandInstances) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    TempHome files;
    const std::filesystem::path model = files.path() / "flat.kaf";
    ASSERT_TRUE(WriteFlatModel(model));
    RunningViewer running("large_assembly", {"Kolta", QString::fromStdString(model.string())});
    ASSERT_EQ(running.status, 0);
    CMainFrame* frame = running.frame();
    SoKAF_MainDoc* scene = running.doc()->GetSceneDocument();
    ASSERT_TRUE(running.doc()->HasModel());
    WaitUntilDrawn(frame);

    // Every instance in placement order, named after its part.
    auto* tree = static_cast<CAssemblyDlg*>(frame->GetPane(IDW_MODEL_TREE_PANE)->widget());
    ASSERT_NE(tree, nullptr);
    CAssemblyTreeSync& sync = *tree->GetSync();
    QTreeWidgetItem* root = sync.GetRootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "Top");
    ASSERT_EQ(root->childCount(), kInstances);
    int misnamed = 0, misplaced = 0;
    for (int i = 0; i < kInstances; ++i) {
        QTreeWidgetItem* item = root->child(i);
        if (!item->text(0).startsWith(QString::fromStdWString(PartName(i)) + "(")) ++misnamed;
        auto* kit = dynamic_cast<SoKAF_ComponentKit*>(CAssemblyTreeSync::ItemKit(item));
        if (!kit || kit->getPLCID() != unsigned(i + 1)) ++misplaced;
    }
    EXPECT_EQ(misnamed, 0) << root->child(0)->text(0).toStdString();
    EXPECT_EQ(misplaced, 0);

    // A tree selection selects the instance in the scene and names it in the property pane.
    auto* properties = static_cast<CAssyPropertyDlg*>(frame->GetPane(IDW_PROPERTY_PANE)->widget());
    ASSERT_NE(properties, nullptr);
    root->child(4999)->setSelected(true);
    sync.SelectToScene();
    ASSERT_EQ(scene->getNumSelected(), 1);
    EXPECT_EQ(sync.HexPath(root->child(4999)), treefix::Hex(5000));
    EXPECT_TRUE(RowShows(*properties, PartName(4999)));
    tree->GetTree()->clearSelection();
    scene->deselectAll(TRUE);

    // A part selected in the scene is the selected item of the tree.
    auto* path = new SoPath;
    path->ref();
    ASSERT_EQ(ScnStoreTools::StrPathToSoPath(scene, treefix::Hex(7777), *path), 0);
    scene->select(path);
    path->unref();
    const QList<QTreeWidgetItem*> selected = tree->GetTree()->selectedItems();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0], root->child(7776));
    EXPECT_TRUE(RowShows(*properties, PartName(7776)));
    scene->deselectAll(TRUE);

    // The views pane keeps its place beside the tree.
    QDockWidget* views = frame->GetPane(IDW_VIEWS_PANE);
    ASSERT_NE(views, nullptr);
    EXPECT_EQ(views->windowTitle(), QString::fromStdWString(CStringTable::LoadString(IDS_VIEWS_PANE)));
    EXPECT_TRUE(frame->tabifiedDockWidgets(frame->GetPane(IDW_MODEL_TREE_PANE)).contains(views));

    // The view shows the model with a camera of its own, none from inside the scene.
    View3DInventorViewer* viewer = frame->GetActiveView()->GetViewer();
    EXPECT_EQ(viewer->getSceneGraph(), scene);
    ASSERT_NE(viewer->getCamera(), nullptr);
    const SbBool searching = SoBaseKit::isSearchingChildren();
    SoBaseKit::setSearchingChildren(TRUE);
    SoSearchAction cameras;
    cameras.setNode(viewer->getCamera());
    cameras.apply(scene);
    SoBaseKit::setSearchingChildren(searching);
    EXPECT_EQ(cameras.getPath(), nullptr);
}

// The program's screenshot of the model ends the run as soon as it is written, and Mesa's driver
// thread, on unless the user's environment turns it off, changes nothing in it: the same picture
// both ways, with the instances drawn in the view and the tree's rows beside them.
TEST(LargeAssembly, ScreenshotOfTenThousandInstancesIsTheSameWithAndWithoutDriverThread) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    TempHome home;
    const std::filesystem::path model = home.path() / "flat.kaf";
    ASSERT_TRUE(WriteFlatModel(model));
    const std::filesystem::path shotDir = std::filesystem::path(KOLTA_SHOT_DIR);
    std::filesystem::create_directories(shotDir);
    QImage pictures[2];
    const char* const threads[2] = {"", "false"};  // the program's own setting, the user's
    for (int k = 0; k < 2; ++k) {
        const std::filesystem::path shot =
            shotDir / (std::string("kolta-flat-10000-") + (k ? "nothread" : "thread") + ".png");
        std::filesystem::remove(shot);
        std::map<std::string, std::string> env = home.Env();
        env["mesa_glthread"] = threads[k];
        const RunResult run =
            RunProgram(KOLTA_PROGRAM, {"--screenshot", shot.string(), model.string()}, env, 300);
        ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.err;
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("screenshot written to"), std::string::npos) << run.out;
        pictures[k] = QImage(QString::fromStdString(shot.string())).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(pictures[k].isNull());
    }
    const QImage& image = pictures[0];
    ASSERT_EQ(image.size(), pictures[1].size());
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != pictures[1].pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0);

    // The grid of instances in the middle of the view, the background around it.
    const QRgb white = qRgb(255, 255, 255);
    const QRect view(image.width() / 4, image.height() / 6, image.width() * 3 / 4 - 10,
                     image.height() * 2 / 3);
    EXPECT_EQ(image.pixel(view.right() - 5, view.top() + 5), white);
    EXPECT_NE(image.pixel(view.center()), white);
    int drawn = 0, total = 0;
    for (int y = view.top(); y < view.bottom(); y += 4)
        for (int x = view.left(); x < view.right(); x += 4, ++total)
            if (image.pixel(x, y) != white) ++drawn;
    EXPECT_GT(drawn, total / 10) << drawn << " of " << total;
    // The tree's column of rows at the left: dark text on the pane's light ground.
    int text = 0;
    for (int y = image.height() / 6; y < image.height() / 2; ++y)
        for (int x = 40; x < 120; ++x)
            if (qGray(image.pixel(x, y)) < 100) ++text;
    EXPECT_GT(text, 200);
}
