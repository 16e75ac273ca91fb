// The model tree beside the 3-D view on the bracket sample (X display): a double click on an
// item frames its part in the view; a picture of both is written for a look.
#include <Inventor/SbBox3f.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QTreeWidgetItem>
#include <filesystem>

#include "CAssemblyDlg.h"
#include "CAssemblyTreeSync.h"
#include "CDragTreeCtrl.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "View3DInventorViewer.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/ViewerTestSupport.h"

using viewer_test::WaitForNextFrame;
using viewer_test::WaitUntil;
using viewer_test::WaitUntilDrawn;

namespace {

// The first point of the item's row that hits its label.
QPoint LabelPoint(CDragTreeCtrl* tree, QTreeWidgetItem* item) {
    const QRect row = tree->visualItemRect(item);
    for (int x = 0; x < tree->viewport()->width(); ++x) {
        CDragTreeCtrl::HitPart part;
        const QPoint pos(x + 4, row.center().y());
        if (tree->HitTest(pos, part) == item && part == CDragTreeCtrl::HitLabel) return pos;
    }
    return QPoint(-1, -1);
}

void Mouse(QWidget* target, QEvent::Type type, const QPoint& pos) {
    QMouseEvent event(type, pos, target->mapToGlobal(pos), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

QImage Grab(QWidget* widget) {
    const QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    return widget->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

int Distance(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

}  // namespace

TEST(TreeView, DoubleClickOnAnItemFramesItsPart) {
    if (!viewer_test::HaveDisplay()) GTEST_SKIP() << "no X display";
    viewer_test::DisplayApp("tree-view-test");
    CKoltaDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(viewer_test::SampleModel()));
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pane = new CAssemblyDlg(nullptr, &window);
    pane->setFixedWidth(260);
    auto* view = new CKoltaView(&window);
    layout->addWidget(pane);
    layout->addWidget(view, 1);
    window.resize(900, 600);
    window.show();
    view->SetDocument(&doc);
    SoKAF_MainDoc* scene = doc.GetSceneDocument();
    pane->RebuildTree(scene);
    pane->SetViewTarget(view->GetTarget().GetSafeHwnd());
    WaitUntilDrawn(&window, view->GetViewer());

    CDragTreeCtrl* tree = pane->GetTree();
    QTreeWidgetItem* root = pane->GetSync()->GetRootItem();
    ASSERT_NE(root, nullptr);
    QTreeWidgetItem* item = nullptr;
    for (int i = 0; i < root->childCount() && !item; ++i)
        if (CAssemblyTreeSync::IsInstanceItem(root->child(i))) item = root->child(i);
    ASSERT_NE(item, nullptr);
    view->ZoomFit();
    auto* camera = dynamic_cast<SoOrthographicCamera*>(view->GetViewer()->getCamera());
    ASSERT_NE(camera, nullptr);
    const float allHeight = camera->height.getValue();

    const QPoint label = LabelPoint(tree, item);
    ASSERT_GE(label.x(), 0);
    Mouse(tree->viewport(), QEvent::MouseButtonPress, label);
    Mouse(tree->viewport(), QEvent::MouseButtonRelease, label);
    ASSERT_EQ(scene->getNumSelected(), 1);
    Mouse(tree->viewport(), QEvent::MouseButtonDblClick, label);
    Mouse(tree->viewport(), QEvent::MouseButtonRelease, label);
    // The fit is posted to the view.
    WaitUntil([camera, allHeight] { return camera->height.getValue() < allHeight; });

    // The camera looks at the middle of the part, from closer than the whole model.
    SoGetBoundingBoxAction box(view->GetViewer()->getViewportRegion());
    box.apply(scene->getPath(0));
    const SbVec3f centre = box.getBoundingBox().getCenter();
    SbVec3f direction;
    camera->orientation.getValue().multVec(SbVec3f(0, 0, -1), direction);
    const SbVec3f aim = camera->position.getValue() + direction * camera->focalDistance.getValue();
    EXPECT_LT((aim - centre).length(), 1e-3f * allHeight + 1e-4f);
    EXPECT_LT(camera->height.getValue(), allHeight);

    // The part fills the middle of the view; the corner keeps the background.
    view->GetViewer()->render();
    WaitForNextFrame(view->GetViewer());
    const QImage shot = Grab(view);
    ASSERT_FALSE(shot.isNull());
    const QRgb corner = shot.pixel(3, 3), middle = shot.pixel(shot.width() / 2, shot.height() / 2);
    EXPECT_GT(Distance(corner, middle), 60);
    std::filesystem::create_directories(KOLTA_SHOT_DIR);
    Grab(&window).save(QString::fromStdString(std::string(KOLTA_SHOT_DIR) + "/tree-view.png"), "PNG");
}
