// The views pane and the tabbed view in the running viewer under Xvfb, on a model with saved
// views: the views land under their groups by usage, a tab per view moves the camera, new views
// are named after their ids, links to PMI and magnetic lines are made, moved and removed, and the
// change-view dialog asks only when the section state of the view being left changed.
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <cmath>
#include <filesystem>

#include "CAnimationAPI.h"
#include "CChangeViewDlg.h"
#include "CCommandHost.h"
#include "CDragTreeCtrl.h"
#include "CGraphOperation.h"
#include "CImageNoteEditor.h"
#include "CKoltaApp.h"
#include "CKoltaAutomation.h"
#include "CKoltaDoc.h"
#include "CKoltaDocData.h"
#include "CKoltaView.h"
#include "CKoltaViewAnimation.h"
#include "CMainFrame.h"
#include "CStringTable.h"
#include "CTabbedView.h"
#include "CTaggingDlg.h"
#include "CVIEWListDlg.h"
#include "CViewDialog.h"
#include "HBhvAnimation.h"
#include "HBhvBehaviorManager.h"
#include "MessageIds.h"
#include "Mox_Camera.h"
#include "Mox_NodeConnector.h"
#include "Mox_ProtoType.h"
#include "Mox_View.h"
#include "View3DInventorViewer.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeConnector.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "pmi/SoKAF_ImageKit.h"
#include "support/ViewerTestSupport.h"
#include "support/ViewsFixture.h"

using namespace viewer_test;
namespace fs = std::filesystem;

namespace {

// The running viewer with a views model opened through the application.
struct ViewsRun {
    explicit ViewsRun(const char* name, const viewsfix::Options& options = {}) : running(name, {"Kolta"}) {
        model = running.process.home.path() / "views.kaf";
        ok = running.status == 0 &&
             viewsfix::WriteThreeViews(viewer_test::SampleModel(), model, options, &ids) &&
             running.app.OpenDocumentFile(model);
        if (ok) WaitUntilDrawn(frame(), viewer());
    }
    CMainFrame* frame() const { return running.frame(); }
    CViewDialog* pane() const { return running.app.GetViewsPane(); }
    CTabbedView* tabs() const { return frame()->GetCommandHost()->GetTabbedView(); }
    SoKAF_MainDoc* scene() const { return running.doc()->GetSceneDocument(); }
    View3DInventorViewer* viewer() const { return frame()->GetActiveView()->GetViewer(); }
    QTreeWidgetItem* Item(QTreeWidgetItem* group, const QString& label) const {
        for (int i = 0; group && i < group->childCount(); ++i)
            if (group->child(i)->text(0) == label) return group->child(i);
        return nullptr;
    }
    // The node kit of a view or PMI by its name.
    SoKAF_NodeKit* Kit(const wchar_t* name) const {
        for (QTreeWidgetItem* group :
             {pane()->GetBasicViews(), pane()->GetCustomViews(), pane()->GetAllPmi()})
            if (QTreeWidgetItem* item = Item(group, QString::fromWCharArray(name)))
                return pane()->FindNodeKit(CViewDialog::ItemId(item));
        return nullptr;
    }
    SoKAF_ModelDisplay* View(const wchar_t* name) const {
        SoKAF_NodeKit* kit = Kit(name);
        return kit ? static_cast<SoKAF_ModelDisplay*>(kit->getNodeEnt()) : nullptr;
    }
    int TabOf(const QString& label) const {
        for (int i = 0; i < tabs()->GetTabBar()->count(); ++i)
            if (tabs()->GetTabBar()->tabText(i) == label) return i;
        return -1;
    }
    QStringList Children(QTreeWidgetItem* item) const {
        QStringList out;
        for (int i = 0; item && i < item->childCount(); ++i) out << item->child(i)->text(0);
        return out;
    }

    RunningViewer running;
    fs::path model;
    viewsfix::Ids ids;
    bool ok = false;
};

QImage Picture(View3DInventorViewer* viewer, const char* shot) {
    return GrabNextFrame(viewer, fs::path(KOLTA_SHOT_DIR) / shot);
}

// The pixels that differ clearly between two pictures of one size.
int Changed(const QImage& a, const QImage& b) {
    int changed = 0;
    for (int y = 0; y < a.height() && y < b.height(); y += 2)
        for (int x = 0; x < a.width() && x < b.width(); x += 2) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                    std::abs(qBlue(p) - qBlue(q)) >
                60)
                ++changed;
        }
    return changed;
}

int LinksTo(const Mox_View* view, std::uint32_t node, MoxEntityTypeEnum target) {
    int count = 0;
    for (const Mox_NodeConnector* connector : view->GetNodeConnector()) {
        MoxEntityTypeEnum owner = MoxEntityTypeNone, type = MoxEntityTypeNone;
        connector->GetEntityType(owner, type);
        if (connector->GetLinkNode() == node && type == target) ++count;
    }
    return count;
}

int KitLinksTo(SoKAF_NodeKit* view, std::uint32_t node) {
    int count = 0;
    for (int i = 0; i < view->getNumNodeConnector(); ++i)
        if (static_cast<SoKAF_NodeConnector*>(view->getNodeConnector(i))->getAssocNodeID() == node) ++count;
    return count;
}

#define NEED_DISPLAY() \
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)"

}  // namespace

TEST(RunningViews, ThreeSavedViewsGiveFourTabsAndATabMovesTheCamera) {
    NEED_DISPLAY();
    ViewsRun run("running_views_tabs");
    ASSERT_TRUE(run.ok);
    ASSERT_NE(run.tabs(), nullptr);
    EXPECT_EQ(run.frame()->centralWidget(), run.tabs());
    // The panes keep their width: the view has most of the window.
    WaitUntil([&run] { return run.frame()->GetActiveView()->width() > run.frame()->width() / 2; });
    EXPECT_GT(run.frame()->GetActiveView()->width(), run.frame()->width() / 2);
    QTabBar* bar = run.tabs()->GetTabBar();
    ASSERT_EQ(bar->count(), 4);
    EXPECT_EQ(bar->tabText(0), QString::fromStdWString(CStringTable::LoadString(62999)));
    EXPECT_EQ(bar->tabText(1), QStringLiteral("Isometric"));
    EXPECT_EQ(bar->tabText(2), QStringLiteral("Section at the pin"));
    EXPECT_EQ(bar->tabText(3), QStringLiteral("Front base"));
    // The 32792 command asks the pane for the current view: that of the active tab.
    EXPECT_EQ(run.frame()->GetCommandHost()->GetViewsPane(), run.pane());

    SoKAF_NodeKit* note = run.Kit(L"Pin note");
    ASSERT_NE(note, nullptr);
    const QImage start = Picture(run.viewer(), "running-views-default.png");
    bar->setCurrentIndex(3);
    ProcessPendingEvents();
    EXPECT_EQ(run.pane()->GetCurrentViewEntity(), run.View(L"Front base"));
    SoCamera* camera = run.viewer()->getCamera();
    SbVec3f look;
    camera->orientation.getValue().multVec(SbVec3f(0, 0, -1), look);
    EXPECT_NEAR(look[2], -1.0f, 1e-3);
    EXPECT_NEAR(camera->position.getValue()[2], 200.0f, 1e-3);
    // Front base links no PMI: the note is hidden.
    EXPECT_FALSE(note->getVisibleFlg());
    const QImage front = Picture(run.viewer(), "running-views-front-base.png");

    bar->setCurrentIndex(1);
    ProcessPendingEvents();
    camera = run.viewer()->getCamera();
    SoCamera* stored = run.View(L"Isometric")->getCamera();
    EXPECT_TRUE(camera->orientation.getValue().equals(stored->orientation.getValue(), 1e-4f));
    EXPECT_EQ(camera->position.getValue(), SbVec3f(120, 110, 120));
    EXPECT_TRUE(note->getVisibleFlg());
    const QImage iso = Picture(run.viewer(), "running-views-isometric.png");
    EXPECT_GT(Changed(front, iso), 500);
    EXPECT_GT(Changed(start, front), 500);

    // The views pane as the user sees it.
    QDockWidget* dock = run.frame()->GetPane(32794);
    ASSERT_NE(dock, nullptr);
    dock->raise();
    run.pane()->GetTree()->expandAll();
    ProcessPendingEvents();
    fs::create_directories(KOLTA_SHOT_DIR);
    run.frame()->screen()->grabWindow(0).save(
        QString::fromStdString((fs::path(KOLTA_SHOT_DIR) / "running-views-pane.png").string()));

    // A click on a view item activates its tab.
    run.pane()->OnItemClick(run.Item(run.pane()->GetBasicViews(), QStringLiteral("Front base")));
    EXPECT_EQ(bar->currentIndex(), 3);
    EXPECT_EQ(run.running.doc()->m_strCurViewName, L"Front base");
}

TEST(RunningViews, SavedViewsLandUnderTheirGroupsByUsage) {
    NEED_DISPLAY();
    viewsfix::Options options;
    options.clipPlaneView = true;
    options.spareNote = true;
    ViewsRun run("running_views_groups", options);
    ASSERT_TRUE(run.ok);
    CViewDialog* pane = run.pane();
    EXPECT_EQ(pane->GetRootItem()->text(0), QString::fromStdWString(CStringTable::LoadString(32794)));
    EXPECT_EQ(run.Children(pane->GetRootItem()),
              QStringList({QString::fromStdWString(CStringTable::LoadString(62201)),
                           QString::fromStdWString(CStringTable::LoadString(63000)),
                           QString::fromStdWString(CStringTable::LoadString(63002))}));
    // Usage 2 is a basic view, 3 and 4 custom ones, the user clip plane (9) gets no item.
    EXPECT_EQ(run.Children(pane->GetBasicViews()), QStringList({"Front base"}));
    EXPECT_EQ(run.Children(pane->GetCustomViews()), QStringList({"Isometric", "Section at the pin"}));
    EXPECT_EQ(run.Children(pane->GetAllPmi()), QStringList({"Pin note", "Spare note"}));
    // Each view lists the PMI linked to it.
    EXPECT_EQ(run.Children(run.Item(pane->GetCustomViews(), "Isometric")), QStringList({"Pin note"}));
    EXPECT_TRUE(run.Children(run.Item(pane->GetBasicViews(), "Front base")).isEmpty());
    // The clip plane is no tab either.
    EXPECT_EQ(run.tabs()->GetTabBar()->count(), 4);

    // The list of views: eight standard ones, then every model view with 0x2000000.
    std::vector<std::wstring> list;
    pane->GetModelViewList(list);
    // The four views written, and the clip-plane view the sample's old clip view became.
    ASSERT_EQ(list.size(), 13u);
    EXPECT_EQ(list.front(), L"16777217," + CStringTable::LoadString(62202));
    EXPECT_EQ(list[7], L"16777224," + CStringTable::LoadString(62210));
    Mox_ProtoType* proto = run.scene()->getDefaultMoxProto();
    EXPECT_EQ(list[8],
              std::to_wstring(0x2000000 | proto->GetView(0)->GetID()) + L"," + proto->GetView(0)->GetName());

    // The context menus by item.
    const std::vector<UINT> none;
    EXPECT_EQ(pane->OnRightClick(pane->GetRootItem()), std::vector<UINT>({CViewDialog::ID_REFRESH}));
    EXPECT_EQ(
        pane->OnRightClick(pane->GetCustomViews()),
        std::vector<UINT>({CViewDialog::ID_ADD_VIEW, CViewDialog::ID_SHOW_ALL_PMI, CViewDialog::ID_REFRESH}));
    EXPECT_EQ(
        pane->OnRightClick(run.Item(pane->GetBasicViews(), "Front base")),
        std::vector<UINT>({CViewDialog::ID_DELETE, CViewDialog::ID_SHOW_ALL_PMI, CViewDialog::ID_REFRESH,
                           CViewDialog::ID_ACTIVATE, CViewDialog::ID_DEFAULT_VIEW}));
    run.tabs()->GetTabBar()->setCurrentIndex(3);
    ProcessPendingEvents();
    // The current view (a basic one) has no update.
    EXPECT_EQ(
        pane->OnRightClick(run.Item(pane->GetBasicViews(), "Front base")),
        std::vector<UINT>({CViewDialog::ID_ZOOM_FACTOR, CViewDialog::ID_DELETE, CViewDialog::ID_SHOW_ALL_PMI,
                           CViewDialog::ID_REFRESH, CViewDialog::ID_DEFAULT_VIEW}));
    // A basic view is not deleted.
    pane->GetTree()->clearSelection();
    run.Item(pane->GetBasicViews(), "Front base")->setSelected(true);
    pane->OnCommand(CViewDialog::ID_DELETE);
    EXPECT_EQ(run.Children(pane->GetBasicViews()), QStringList({"Front base"}));

    // The default view is kept in the model and applied by the next open.
    pane->OnCommand(CViewDialog::ID_DEFAULT_VIEW);
    ASSERT_TRUE(run.running.doc()->OnFileSave());
    ASSERT_TRUE(run.running.app.OpenDocumentFile(run.model));
    WaitUntilDrawn(run.frame(), run.viewer());
    EXPECT_EQ(run.tabs()->GetTabBar()->currentIndex(), 3);
    SbVec3f look;
    run.viewer()->getCamera()->orientation.getValue().multVec(SbVec3f(0, 0, -1), look);
    EXPECT_NEAR(look[2], -1.0f, 1e-3);
}

TEST(RunningViews, NewViewsAreNamedAfterTheirIdsAndGetTabs) {
    NEED_DISPLAY();
    ViewsRun run("running_views_add");
    ASSERT_TRUE(run.ok);
    CViewDialog* pane = run.pane();
    Mox_ProtoType* proto = run.scene()->getDefaultMoxProto();
    const std::uint64_t before = proto->GetViewNum();
    pane->OnCommand(CViewDialog::ID_ADD_VIEW);
    pane->OnCommand(CViewDialog::ID_ADD_VIEW);
    ASSERT_EQ(proto->GetViewNum(), before + 2);
    Mox_View* first = proto->GetView(before);
    Mox_View* second = proto->GetView(before + 1);
    const std::wstring prefix = CStringTable::LoadString(63000);
    EXPECT_EQ(first->GetName(), prefix + std::to_wstring(first->GetID()));
    EXPECT_EQ(second->GetName(), prefix + std::to_wstring(second->GetID()));
    EXPECT_EQ(second->GetID(), first->GetID() + 1);
    ASSERT_NE(first->GetCamera(), nullptr);
    EXPECT_EQ(first->GetCamera()->GetProjectType(), 1u);
    const QStringList custom = run.Children(pane->GetCustomViews());
    ASSERT_EQ(custom.size(), 4);
    EXPECT_EQ(custom[2], QString::fromStdWString(first->GetName()));
    EXPECT_EQ(custom[3], QString::fromStdWString(second->GetName()));
    // Each has its tab, the last one current.
    QTabBar* bar = run.tabs()->GetTabBar();
    ASSERT_EQ(bar->count(), 6);
    EXPECT_EQ(bar->tabText(5), QString::fromStdWString(second->GetName()));
    EXPECT_EQ(bar->currentIndex(), 5);

    // Renamed in the tree: the node, the model view and the tab follow; an empty name is kept.
    QTreeWidgetItem* item = run.Item(pane->GetCustomViews(), QString::fromStdWString(first->GetName()));
    pane->OnEndLabelEdit(item, QStringLiteral("Detail"));
    EXPECT_EQ(first->GetName(), L"Detail");
    EXPECT_EQ(bar->tabText(4), QStringLiteral("Detail"));
    pane->OnEndLabelEdit(item, QString());
    EXPECT_EQ(first->GetName(), L"");
    EXPECT_EQ(item->text(0), QString());
    // The tree's own edit ends the same way.
    item->setText(0, QStringLiteral("Edited"));
    EXPECT_EQ(first->GetName(), L"Edited");
    EXPECT_EQ(bar->tabText(4), QStringLiteral("Edited"));

    // Deleting a custom view removes its item, its tab and its model view.
    pane->GetTree()->clearSelection();
    item->setSelected(true);
    pane->OnCommand(CViewDialog::ID_DELETE);
    EXPECT_EQ(run.Children(pane->GetCustomViews()).size(), 3);
    EXPECT_EQ(bar->count(), 5);
    EXPECT_EQ(proto->GetViewNum(), before + 1);
}

TEST(RunningViews, TheDefaultNamedViewHidesAllPmi) {
    NEED_DISPLAY();
    ViewsRun run("running_views_default");
    ASSERT_TRUE(run.ok);
    SoKAF_NodeKit* note = run.Kit(L"Pin note");
    SoKAF_ModelDisplay* iso = run.View(L"Isometric");
    ASSERT_TRUE(note && iso);
    run.pane()->ApplyView(iso);
    EXPECT_TRUE(note->getVisibleFlg());
    run.pane()->OnEndLabelEdit(run.Item(run.pane()->GetCustomViews(), "Isometric"),
                               QStringLiteral("DEFAULT"));
    run.pane()->ApplyView(iso);
    EXPECT_FALSE(note->getVisibleFlg());
    // "Display All PMI" shows it again.
    run.pane()->OnCommand(CViewDialog::ID_SHOW_ALL_PMI);
    EXPECT_TRUE(note->getVisibleFlg());

    // A view saved without a zoom factor keeps the camera's size instead of dividing by zero.
    run.tabs()->GetTabBar()->setCurrentIndex(run.TabOf("Front base"));
    ProcessPendingEvents();
    SoKAF_ModelDisplay* front = run.View(L"Front base");
    front->getMoxView()->GetCamera()->SetZoomFactor(0);
    front->serializeFromMOX_View(front->getMoxView(), false);
    ASSERT_EQ(front->getZoomFactor(), 0.0f);
    const float height = static_cast<SoOrthographicCamera*>(run.viewer()->getCamera())->height.getValue();
    run.pane()->ApplyView(front);
    ASSERT_TRUE(run.viewer()->getCamera()->isOfType(SoOrthographicCamera::getClassTypeId()));
    EXPECT_EQ(static_cast<SoOrthographicCamera*>(run.viewer()->getCamera())->height.getValue(), height);
}

TEST(RunningViews, LinkingTwiceSaysTheLinkExists) {
    NEED_DISPLAY();
    viewsfix::Options options;
    options.spareNote = true;
    ViewsRun run("running_views_link", options);
    ASSERT_TRUE(run.ok);
    CViewDialog* pane = run.pane();
    SoKAF_NodeKit* spare = run.Kit(L"Spare note");
    ASSERT_NE(spare, nullptr);
    // Without a view tab there is no target.
    EXPECT_FALSE(pane->LinkEntityToView(spare->getID(), CViewDialog::PmiKitType()));
    pane->OnItemClick(run.Item(pane->GetBasicViews(), "Front base"));
    run.running.process.prompts.clear();
    ASSERT_TRUE(pane->LinkEntityToView(spare->getID(), CViewDialog::PmiKitType()));
    EXPECT_TRUE(run.running.process.prompts.empty());
    EXPECT_EQ(run.Children(run.Item(pane->GetBasicViews(), "Front base")), QStringList({"Spare note"}));
    Mox_View* model = run.View(L"Front base")->getMoxView();
    EXPECT_EQ(LinksTo(model, spare->getID(), MoxEntityTypePMI), 1);
    EXPECT_FALSE(pane->LinkEntityToView(spare->getID(), CViewDialog::PmiKitType()));
    ASSERT_EQ(run.running.process.prompts.size(), 1u);
    EXPECT_EQ(run.running.process.prompts[0].text, CStringTable::LoadString(63004));
    EXPECT_EQ(LinksTo(model, spare->getID(), MoxEntityTypePMI), 1);
    // The same PMI linked to another view gets an item there too.
    pane->OnItemClick(run.Item(pane->GetCustomViews(), "Isometric"));
    ASSERT_TRUE(pane->LinkEntityToView(spare->getID(), CViewDialog::PmiKitType()));
    EXPECT_EQ(run.Children(run.Item(pane->GetCustomViews(), "Isometric")),
              QStringList({"Pin note", "Spare note"}));
    // A PMI created by a command (-71) lands under "All PMI" and is linked to the active tab's view.
    NMHDR created{};
    created.code = -71;
    created.idFrom = run.Kit(L"Pin note")->getID();
    pane->OnItemClick(run.Item(pane->GetBasicViews(), "Front base"));
    run.frame()->GetCommandHost()->OnCommandNotify(&created);
    EXPECT_EQ(run.Children(run.Item(pane->GetBasicViews(), "Front base")),
              QStringList({"Spare note", "Pin note"}));
}

TEST(RunningViews, DraggingALinkMovesItBetweenViews) {
    NEED_DISPLAY();
    ViewsRun run("running_views_drag");
    ASSERT_TRUE(run.ok);
    CViewDialog* pane = run.pane();
    QTreeWidgetItem* iso = run.Item(pane->GetCustomViews(), "Isometric");
    QTreeWidgetItem* front = run.Item(pane->GetBasicViews(), "Front base");
    SoKAF_NodeKit* note = run.Kit(L"Pin note");
    ASSERT_TRUE(iso && front && note);
    pane->DropItems({iso->child(0)}, front);
    EXPECT_TRUE(run.Children(iso).isEmpty());
    EXPECT_EQ(run.Children(front), QStringList({"Pin note"}));
    EXPECT_EQ(LinksTo(run.View(L"Isometric")->getMoxView(), note->getID(), MoxEntityTypePMI), 0);
    EXPECT_EQ(LinksTo(run.View(L"Front base")->getMoxView(), note->getID(), MoxEntityTypePMI), 1);
    EXPECT_EQ(KitLinksTo(run.Kit(L"Isometric"), note->getID()), 0);
    EXPECT_EQ(KitLinksTo(run.Kit(L"Front base"), note->getID()), 1);
    // The moved link is what applying the views shows.
    run.pane()->ApplyView(run.View(L"Isometric"));
    EXPECT_FALSE(note->getVisibleFlg());
    run.pane()->ApplyView(run.View(L"Front base"));
    EXPECT_TRUE(note->getVisibleFlg());
    // Dropped on a group, the link goes and the PMI is hidden.
    pane->DropItems({front->child(0)}, pane->GetAllPmi());
    EXPECT_TRUE(run.Children(front).isEmpty());
    EXPECT_FALSE(note->getVisibleFlg());
    EXPECT_EQ(LinksTo(run.View(L"Front base")->getMoxView(), note->getID(), MoxEntityTypePMI), 0);
    // A PMI from "All PMI" dropped on a view is linked to it.
    pane->DropItems({pane->GetAllPmi()->child(0)}, iso);
    EXPECT_EQ(run.Children(iso), QStringList({"Pin note"}));
}

TEST(RunningViews, ARemovedMagneticLineLosesItsConnectors) {
    NEED_DISPLAY();
    viewsfix::Options options;
    options.magneticLine = true;
    ViewsRun run("running_views_magnetic", options);
    ASSERT_TRUE(run.ok);
    const std::uint32_t line = run.ids.magneticLine;
    ASSERT_NE(line, 0u);
    SoKAF_NodeKit* front = run.Kit(L"Front base");
    ASSERT_NE(front, nullptr);
    ASSERT_EQ(KitLinksTo(front, line), 1);
    // A new link of the line to another view.
    run.pane()->OnItemClick(run.Item(run.pane()->GetCustomViews(), "Isometric"));
    run.pane()->LinkMagneticLineToCurrentView(line);
    ASSERT_EQ(LinksTo(run.View(L"Isometric")->getMoxView(), line, MoxEntityTypeBody), 1);
    // The line removed (WM_USER+158): no view keeps a link, in the scene or in the model.
    run.frame()->GetTarget().SendMessage(WM_FRAME_REMOVE_MAGLINE_LINKS, line, 0);
    front = run.Kit(L"Front base");
    EXPECT_EQ(KitLinksTo(front, line), 0);
    EXPECT_EQ(KitLinksTo(run.Kit(L"Isometric"), line), 0);
    EXPECT_EQ(LinksTo(run.View(L"Front base")->getMoxView(), line, MoxEntityTypeBody), 0);
    EXPECT_EQ(LinksTo(run.View(L"Isometric")->getMoxView(), line, MoxEntityTypeBody), 0);
    // The PMI links stay.
    EXPECT_EQ(run.Children(run.Item(run.pane()->GetCustomViews(), "Isometric")), QStringList({"Pin note"}));
}

TEST(RunningViews, TheChangeViewDialogAsksOnlyWhenTheClipStateDiffers) {
    NEED_DISPLAY();
    viewsfix::Options options;
    options.clipPlaneView = true;
    ViewsRun run("running_views_change", options);
    ASSERT_TRUE(run.ok);
    CTabbedView* tabs = run.tabs();
    QTabBar* bar = tabs->GetTabBar();
    std::vector<SoKAF_NodeKit*> planes;
    CGraphOperation::GetAllClipPlaneKit(CGraphOperation::GetRootNodeKit(run.scene(), ""), planes);
    // The model's own plane, and the one the sample's old clip view was converted into.
    ASSERT_EQ(planes.size(), 2u);
    SoKAF_NodeKit* plane = planes.front();
    std::wstring planeName;
    plane->getKAFName(planeName);
    ASSERT_EQ(planeName, L"Cut plane");
    const int iso = run.TabOf("Isometric"), front = run.TabOf("Front base");

    // Nothing stored, nothing visible: no question.
    plane->setVisible(false, true);
    bar->setCurrentIndex(iso);
    ProcessPendingEvents();
    bar->setCurrentIndex(front);
    ProcessPendingEvents();
    EXPECT_EQ(tabs->GetCurrentTab(), front);
    EXPECT_TRUE(!tabs->GetChangeViewDlg() || !tabs->GetChangeViewDlg()->isVisible());

    // A plane shown since: leaving the view asks, the main window waits.
    plane->setVisible(true, true);
    bar->setCurrentIndex(iso);
    WaitUntil([tabs] { return tabs->GetChangeViewDlg() != nullptr; }) &&
        WaitUntilShown(tabs->GetChangeViewDlg());
    ProcessPendingEvents();
    CChangeViewDlg* dialog = tabs->GetChangeViewDlg();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(run.frame()->isEnabled());
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_EQ(tabs->GetCurrentTab(), front);
    fs::create_directories(KOLTA_SHOT_DIR);
    run.frame()->screen()->grabWindow(0).save(
        QString::fromStdString((fs::path(KOLTA_SHOT_DIR) / "running-views-change-dialog.png").string()));
    // "更新": the view keeps the plane, the switch completes.
    dialog->GetButton(CChangeViewDlg::IDC_UPDATE)->click();
    ProcessPendingEvents();
    EXPECT_TRUE(run.frame()->isEnabled());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(tabs->GetCurrentTab(), iso);
    EXPECT_EQ(KitLinksTo(run.Kit(L"Front base"), plane->getID()), 1);
    // The applied view's clip state is shown: Isometric stores no plane.
    EXPECT_FALSE(plane->getVisibleFlg());
    // A plane shown since: leaving Isometric asks, "取消" stores nothing and completes the
    // switch, and Front base shows its plane.
    plane->setVisible(true, true);
    bar->setCurrentIndex(front);
    WaitUntil([tabs] { return tabs->GetChangeViewDlg() && tabs->GetChangeViewDlg()->isVisible(); });
    dialog = tabs->GetChangeViewDlg();
    ASSERT_TRUE(dialog && dialog->isVisible());
    dialog->GetButton(2)->click();
    ProcessPendingEvents();
    EXPECT_EQ(tabs->GetCurrentTab(), front);
    EXPECT_TRUE(run.frame()->isEnabled());
    EXPECT_EQ(KitLinksTo(run.Kit(L"Isometric"), plane->getID()), 0);
    EXPECT_TRUE(plane->getVisibleFlg());
    // Leaving the updated view with its plane shown: no question.
    bar->setCurrentIndex(iso);
    ProcessPendingEvents();
    EXPECT_EQ(tabs->GetCurrentTab(), iso);
    EXPECT_FALSE(tabs->GetChangeViewDlg() && tabs->GetChangeViewDlg()->isVisible());

    // Isometric is left quietly; Front base with its plane hidden since asks, and "另存" saves a
    // new view with the state, and the tabs show it.
    EXPECT_FALSE(plane->getVisibleFlg());
    bar->setCurrentIndex(front);
    ProcessPendingEvents();
    EXPECT_EQ(tabs->GetCurrentTab(), front);
    EXPECT_TRUE(plane->getVisibleFlg());
    Mox_ProtoType* proto = run.scene()->getDefaultMoxProto();
    const std::uint64_t views = proto->GetViewNum();
    plane->setVisible(false, true);
    bar->setCurrentIndex(iso);
    WaitUntil([tabs] { return tabs->GetChangeViewDlg() && tabs->GetChangeViewDlg()->isVisible(); });
    dialog = tabs->GetChangeViewDlg();
    ASSERT_TRUE(dialog && dialog->isVisible());
    dialog->GetButton(CChangeViewDlg::IDC_SAVE_AS)->click();
    ProcessPendingEvents();
    EXPECT_TRUE(run.frame()->isEnabled());
    ASSERT_EQ(proto->GetViewNum(), views + 1);
    Mox_View* saved = proto->GetView(views);
    EXPECT_EQ(saved->GetName(), CStringTable::LoadString(63000) + std::to_wstring(saved->GetID()));
    EXPECT_TRUE(run.Item(run.pane()->GetCustomViews(), QString::fromStdWString(saved->GetName())));
    EXPECT_EQ(bar->tabText(bar->currentIndex()), QString::fromStdWString(saved->GetName()));
    EXPECT_EQ(KitLinksTo(run.Kit(L"Front base"), plane->getID()), 1);
}

TEST(RunningViews, TheViewListLinksTheSelectedPmiToTheTickedViews) {
    NEED_DISPLAY();
    viewsfix::Options options;
    options.spareNote = true;
    ViewsRun run("running_views_list", options);
    ASSERT_TRUE(run.ok);
    SoKAF_NodeKit* pin = run.Kit(L"Pin note");
    SoKAF_NodeKit* spare = run.Kit(L"Spare note");
    ASSERT_TRUE(pin && spare);
    // Two PMI selected, the second linked to Isometric and Section: those start ticked.
    CGraphOperation::HeightLightPMI(nullptr, run.scene(), "", spare->getID(), 1);
    CGraphOperation::HeightLightPMI(nullptr, run.scene(), "", pin->getID(), 0);
    ASSERT_EQ(run.scene()->getNumSelected(), 2);
    ASSERT_TRUE(run.frame()->OnCommand(33044));
    ProcessPendingEvents();
    const QList<CVIEWListDlg*> dialogs = run.frame()->findChildren<CVIEWListDlg*>();
    ASSERT_EQ(dialogs.size(), 1);
    CVIEWListDlg* dialog = dialogs.front();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QString::fromStdWString(CStringTable::LoadString(63031)));
    QTreeWidget* tree = dialog->GetTree();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Isometric"));
    EXPECT_EQ(tree->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(tree->topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(tree->topLevelItem(2)->text(0), QStringLiteral("Front base"));
    EXPECT_EQ(tree->topLevelItem(2)->checkState(0), Qt::Unchecked);
    // Isometric unticked, Front base ticked: both PMI move.
    tree->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    tree->topLevelItem(2)->setCheckState(0, Qt::Checked);
    dialog->GetOk()->click();
    ProcessPendingEvents();
    EXPECT_EQ(LinksTo(run.View(L"Isometric")->getMoxView(), pin->getID(), MoxEntityTypePMI), 0);
    EXPECT_EQ(LinksTo(run.View(L"Section at the pin")->getMoxView(), pin->getID(), MoxEntityTypePMI), 1);
    EXPECT_EQ(LinksTo(run.View(L"Section at the pin")->getMoxView(), spare->getID(), MoxEntityTypePMI), 1);
    EXPECT_EQ(LinksTo(run.View(L"Front base")->getMoxView(), pin->getID(), MoxEntityTypePMI), 1);
    EXPECT_EQ(LinksTo(run.View(L"Front base")->getMoxView(), spare->getID(), MoxEntityTypePMI), 1);
    // The pane was rebuilt from the links.
    EXPECT_EQ(run.Children(run.Item(run.pane()->GetBasicViews(), "Front base")).size(), 2);
    EXPECT_TRUE(run.Children(run.Item(run.pane()->GetCustomViews(), "Isometric")).isEmpty());

    // With nothing selected OK changes nothing.
    run.scene()->deselectAll(1);
    ASSERT_TRUE(run.frame()->OnCommand(33044));
    ProcessPendingEvents();
    CVIEWListDlg* second = nullptr;
    for (CVIEWListDlg* d : run.frame()->findChildren<CVIEWListDlg*>())
        if (d->isVisible()) second = d;
    ASSERT_NE(second, nullptr);
    for (int i = 0; i < second->GetTree()->topLevelItemCount(); ++i)
        EXPECT_EQ(second->GetTree()->topLevelItem(i)->checkState(0), Qt::Unchecked);
    second->GetTree()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    second->GetOk()->click();
    ProcessPendingEvents();
    EXPECT_EQ(LinksTo(run.View(L"Isometric")->getMoxView(), pin->getID(), MoxEntityTypePMI), 0);
}

TEST(RunningViews, TheFrameSelectsViewsByNameAndTheSceneSelectionMarksItems) {
    NEED_DISPLAY();
    ViewsRun run("running_views_by_name");
    ASSERT_TRUE(run.ok);
    // WM_USER+130: a model view by its name is selected and applied.
    run.frame()->GetTarget().SendMessage(WM_FRAME_SELECT_VIEW_BY_NAME,
                                         reinterpret_cast<WPARAM>(L"Front base"), 0);
    EXPECT_EQ(run.pane()->GetSelectedViewItem(), run.Item(run.pane()->GetBasicViews(), "Front base"));
    EXPECT_EQ(run.viewer()->getCamera()->position.getValue(), SbVec3f(0, 20, 200));
    // WM_USER+132: the item of a view entity.
    run.frame()->GetTarget().SendMessage(WM_FRAME_SELECT_VIEW_ITEM, 0,
                                         reinterpret_cast<LPARAM>(run.View(L"Isometric")));
    EXPECT_EQ(run.pane()->GetSelectedViewItem(), run.Item(run.pane()->GetCustomViews(), "Isometric"));
    EXPECT_EQ(run.viewer()->getCamera()->position.getValue(), SbVec3f(120, 110, 120));
    // A PMI picked in the scene marks its items under "All PMI" and under the views.
    SoKAF_NodeKit* pin = run.Kit(L"Pin note");
    run.pane()->GetTree()->clearSelection();
    CGraphOperation::HeightLightPMI(nullptr, run.scene(), "", pin->getID(), 1);
    EXPECT_TRUE(run.Item(run.pane()->GetAllPmi(), "Pin note")->isSelected());
    EXPECT_TRUE(run.Item(run.Item(run.pane()->GetCustomViews(), "Isometric"), "Pin note")->isSelected());
    run.scene()->deselectAll(1);
    EXPECT_FALSE(run.Item(run.pane()->GetAllPmi(), "Pin note")->isSelected());
}

TEST(RunningViews, RemovingTheLastButOneViewTabUnwrapsTheView) {
    NEED_DISPLAY();
    // The sample: two custom views, so three tabs.
    RunningViewer running("running_views_unwrap", {"Kolta", viewer_test::SampleModel().c_str()});
    ASSERT_EQ(running.status, 0);
    CCommandHost* host = running.frame()->GetCommandHost();
    ASSERT_NE(host->GetTabbedView(), nullptr);
    ASSERT_EQ(host->GetViewTabs()->count(), 3);
    CViewDialog* pane = running.app.GetViewsPane();
    QTreeWidgetItem* custom = pane->GetCustomViews();
    ASSERT_EQ(custom->childCount(), 2);
    pane->GetTree()->clearSelection();
    custom->child(0)->setSelected(true);
    pane->OnCommand(CViewDialog::ID_DELETE);
    ProcessPendingEvents();
    ASSERT_NE(host->GetTabbedView(), nullptr);
    EXPECT_EQ(host->GetViewTabs()->count(), 2);
    pane->GetTree()->clearSelection();
    custom->child(0)->setSelected(true);
    pane->OnCommand(CViewDialog::ID_DELETE);
    ProcessPendingEvents();
    EXPECT_EQ(host->GetTabbedView(), nullptr);
    EXPECT_EQ(running.frame()->centralWidget(), running.frame()->GetActiveView());
    EXPECT_EQ(custom->childCount(), 0);
    // The view still draws the model, at its full width.
    EXPECT_GT(running.frame()->GetActiveView()->width(), running.frame()->width() / 2);
}

TEST(RunningViews, ANewPmiIsRecordedAndARenamedOneRenamesItsItemsAndAnimation) {
    NEED_DISPLAY();
    viewsfix::Options options;
    options.spareNote = true;
    ViewsRun run("running_views_record", options);
    ASSERT_TRUE(run.ok);
    NS_AnimEngine::CAnimationAPI* recorder = NS_AnimEngine::CAnimationAPI::GetInstance();
    recorder->SetAEManager(run.running.doc()->GetDocData()->GetAnimationManager());
    NS_AnimEngine::HBhvBehaviorManager* manager = recorder->GetCurBehaviorManager();
    ASSERT_NE(manager, nullptr);
    SoKAF_NodeKit* spare = run.Kit(L"Spare note");
    SoKAF_NodeKit* pin = run.Kit(L"Pin note");
    const std::string key = "PMI:" + std::to_string(spare->getID());
    // Not recording: nothing is recorded.
    run.pane()->AddEntityItem(spare->getID());
    EXPECT_EQ(manager->FindAnimation(key, "Visible"), nullptr);
    recorder->m_bEnableRec = true;
    run.pane()->AddEntityItem(spare->getID());
    recorder->m_bEnableRec = false;
    NS_AnimEngine::HBhvAnimation* fade = manager->FindAnimation(key, "Visible");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->GetName(), "Spare note");

    // Renamed (-74): every item of the PMI and its animation take the new name.
    pin->setKAFName(L"Pin fit");
    spare->setKAFName(L"Spare fit");
    NMHDR changed{};
    changed.code = -74;
    for (SoKAF_NodeKit* kit : {pin, spare}) {
        changed.idFrom = kit->getID();
        run.frame()->GetCommandHost()->OnCommandNotify(&changed);
    }
    EXPECT_EQ(run.Children(run.pane()->GetAllPmi()),
              QStringList({"Pin fit", "Spare fit", "Spare fit", "Spare fit"}));
    EXPECT_EQ(run.Children(run.Item(run.pane()->GetCustomViews(), "Isometric")), QStringList({"Pin fit"}));
    EXPECT_EQ(fade->GetName(), "Spare fit");
    recorder->SetAEManager(nullptr);
}

TEST(RunningViews, UpdatingACustomViewStoresTheCamera) {
    NEED_DISPLAY();
    ViewsRun run("running_views_update");
    ASSERT_TRUE(run.ok);
    CViewDialog* pane = run.pane();
    QTreeWidgetItem* iso = run.Item(pane->GetCustomViews(), "Isometric");
    pane->OnItemClick(iso);
    ProcessPendingEvents();
    SoCamera* camera = run.viewer()->getCamera();
    camera->position = SbVec3f(10, 150, 90);
    camera->orientation = SbRotation(SbVec3f(1, 0, 0), -1.0f);
    pane->GetTree()->clearSelection();
    iso->setSelected(true);
    pane->OnCommand(CViewDialog::ID_UPDATE_VIEW);
    const Mox_Camera* stored = run.View(L"Isometric")->getMoxView()->GetCamera();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetOriginPoint().y, 150.0f);
    EXPECT_NEAR(stored->GetTargetVector().y, -std::sin(1.0f), 1e-4);
    EXPECT_NEAR(stored->GetZoomFactor(), run.frame()->GetActiveView()->GetViewScale()[0], 1e-5);
    // Another tab and back: the view shows the stored camera.
    run.tabs()->GetTabBar()->setCurrentIndex(run.TabOf("Front base"));
    ProcessPendingEvents();
    EXPECT_EQ(run.viewer()->getCamera()->position.getValue(), SbVec3f(0, 20, 200));
    run.tabs()->GetTabBar()->setCurrentIndex(run.TabOf("Isometric"));
    ProcessPendingEvents();
    EXPECT_EQ(run.viewer()->getCamera()->position.getValue(), SbVec3f(10, 150, 90));
    EXPECT_TRUE(
        run.viewer()->getCamera()->orientation.getValue().equals(SbRotation(SbVec3f(1, 0, 0), -1.0f), 1e-4f));
}

namespace {

// The clip planes a view stores: its connectors to clip-plane views.
int StoredClipPlanes(SoKAF_NodeKit* view) {
    int count = 0;
    for (int i = 0; view && i < view->getNumNodeConnector(); ++i) {
        SbMatrix matrix;
        SoKAF_NodeKit* linked =
            static_cast<SoKAF_NodeConnector*>(view->getNodeConnector(i))->getAssocNode(matrix);
        SoKAF_EntityKit* entity = linked ? linked->getNodeEnt() : nullptr;
        if (entity && entity->isOfType(SoKAF_ModelDisplay::getClassTypeId())) ++count;
    }
    return count;
}

int VisibleClipPlanes(SoKAF_MainDoc* scene) {
    std::vector<SoKAF_NodeKit*> visible;
    CGraphOperation::GetAllVisibleClipP(scene, visible);
    return int(visible.size());
}

// Records the automation's events.
struct EventLog : kolta::automation::IAutomationEventSink {
    std::vector<std::pair<kolta::automation::DISPID, std::vector<kolta::automation::CAutoValue>>> events;
    kolta::automation::HRESULT OnEvent(kolta::automation::DISPID id, const std::string&,
                                       const std::vector<kolta::automation::CAutoValue>& args) override {
        events.emplace_back(id, args);
        return kolta::automation::S_OK;
    }
    // The view names of the view-changed events.
    std::vector<std::wstring> ViewChanges() const {
        std::vector<std::wstring> names;
        for (const auto& [id, args] : events)
            if (id == 107 && !args.empty()) names.push_back(args[0].AsBstr());
        return names;
    }
};

kolta::automation::CAutoValue Call(ViewsRun& run, const std::string& name,
                                   std::vector<kolta::automation::CAutoValue> args = {}) {
    kolta::automation::CAutoValue result;
    EXPECT_EQ(run.running.app.GetAutomation()->Call(name, std::move(args), &result), kolta::automation::S_OK);
    return result;
}

}  // namespace

// Deleting the view whose tab is current makes the tab bar show the next one: that view is applied,
// and leaving it asks nothing and keeps what it stores.
TEST(RunningViews, DeletingTheCurrentViewAppliesTheTabThatTakesItsPlace) {
    NEED_DISPLAY();
    ViewsRun run("running_views_delete_current");
    ASSERT_TRUE(run.ok);
    CTabbedView* tabs = run.tabs();
    QTabBar* bar = tabs->GetTabBar();
    SoKAF_NodeKit* section = run.Kit(L"Section at the pin");
    const int stored = StoredClipPlanes(section);
    ASSERT_GE(stored, 1);
    bar->setCurrentIndex(run.TabOf("Isometric"));
    ProcessPendingEvents();
    ASSERT_EQ(VisibleClipPlanes(run.scene()), 0);

    CViewDialog* pane = run.pane();
    pane->GetTree()->clearSelection();
    run.Item(pane->GetCustomViews(), "Isometric")->setSelected(true);
    pane->OnCommand(CViewDialog::ID_DELETE);
    ProcessPendingEvents();
    ASSERT_EQ(run.TabOf("Isometric"), -1);
    EXPECT_EQ(bar->tabText(bar->currentIndex()), QStringLiteral("Section at the pin"));
    EXPECT_EQ(pane->GetCurrentViewEntity(), run.View(L"Section at the pin"));
    // Its section is what the view shows.
    EXPECT_EQ(VisibleClipPlanes(run.scene()), stored);
    Picture(run.viewer(), "running-views-deleted-current.png");

    bar->setCurrentIndex(run.TabOf("Front base"));
    ProcessPendingEvents();
    EXPECT_FALSE(tabs->GetChangeViewDlg() && tabs->GetChangeViewDlg()->isVisible());
    EXPECT_TRUE(run.frame()->isEnabled());
    EXPECT_EQ(bar->tabText(bar->currentIndex()), QStringLiteral("Front base"));
    EXPECT_EQ(StoredClipPlanes(section), stored);
    // Back on it, it cuts again.
    bar->setCurrentIndex(run.TabOf("Section at the pin"));
    ProcessPendingEvents();
    EXPECT_EQ(VisibleClipPlanes(run.scene()), stored);
}

// Embedded, a click on a view applies it and tells the container; a right click on a PMI linked
// to a view makes that view current and tells it too.
TEST(RunningViews, EmbeddedViewChoicesRaiseTheViewChangedEvent) {
    NEED_DISPLAY();
    ViewsRun run("running_views_events");
    ASSERT_TRUE(run.ok);
    auto log = std::make_shared<EventLog>();
    ASSERT_NE(run.running.app.GetAutomation()->Events().Advise(log), 0u);
    CViewDialog* pane = run.pane();
    // Standalone, a click goes through the tabs: no event.
    pane->OnItemClick(run.Item(pane->GetBasicViews(), "Front base"));
    ProcessPendingEvents();
    EXPECT_TRUE(log->ViewChanges().empty());

    pane->isEmbedded = [] { return true; };
    pane->OnItemClick(run.Item(pane->GetCustomViews(), "Isometric"));
    ProcessPendingEvents();
    EXPECT_EQ(log->ViewChanges(), std::vector<std::wstring>{L"Isometric"});
    EXPECT_EQ(run.viewer()->getCamera()->position.getValue(), SbVec3f(120, 110, 120));
    EXPECT_EQ(run.running.doc()->m_strCurViewName, L"Isometric");

    QTreeWidgetItem* linked = run.Item(run.Item(pane->GetCustomViews(), "Section at the pin"), "Pin note");
    ASSERT_NE(linked, nullptr);
    pane->OnRightClick(linked);
    EXPECT_EQ(log->ViewChanges(), (std::vector<std::wstring>{L"Isometric", L"Section at the pin"}));
    EXPECT_EQ(run.running.doc()->m_strCurViewName, L"Section at the pin");
    EXPECT_EQ(pane->GetSelectedViewItem(), run.Item(pane->GetCustomViews(), "Section at the pin"));
}

// The automation's view list is the pane's (model views by their own id | 0x2000000), and its
// ShowDefaultView applies the view set as the model's default.
TEST(RunningViews, TheAutomationListsViewsAndShowsTheDefaultOneThroughThePane) {
    NEED_DISPLAY();
    ViewsRun run("running_views_automation");
    ASSERT_TRUE(run.ok);
    std::vector<std::wstring> entries;
    run.pane()->GetModelViewList(entries);
    std::wstring joined;
    for (const std::wstring& entry : entries) joined += (joined.empty() ? L"" : L";") + entry;
    EXPECT_EQ(Call(run, "GetModelViewList").AsBstr(), joined);
    Mox_ProtoType* proto = run.scene()->getDefaultMoxProto();
    for (std::uint64_t i = 0; i < proto->GetViewNum(); ++i) {
        Mox_View* view = proto->GetView(i);
        const std::wstring entry = std::to_wstring(int(0x2000000 | view->GetID())) + L"," + view->GetName();
        EXPECT_NE(joined.find(entry), std::wstring::npos) << QString::fromStdWString(entry).toStdString();
    }

    QTabBar* bar = run.tabs()->GetTabBar();
    // No default view yet: nothing moves.
    bar->setCurrentIndex(run.TabOf("Isometric"));
    ProcessPendingEvents();
    Call(run, "ShowDefaultView");
    ProcessPendingEvents();
    EXPECT_EQ(bar->currentIndex(), run.TabOf("Isometric"));
    // "Front base" made the default view.
    run.pane()->OnRightClick(run.Item(run.pane()->GetBasicViews(), "Front base"));
    run.pane()->OnCommand(CViewDialog::ID_DEFAULT_VIEW);
    Call(run, "ShowDefaultView");
    ProcessPendingEvents();
    EXPECT_EQ(bar->currentIndex(), run.TabOf("Front base"));
    SbVec3f look;
    run.viewer()->getCamera()->orientation.getValue().multVec(SbVec3f(0, 0, -1), look);
    EXPECT_NEAR(look[2], -1.0f, 1e-3);
}

// Deleting a PMI under "All PMI" takes its collaboration item and a picture's dragger with it;
// embedded with events asked for, the container is told and nothing is deleted.
TEST(RunningViews, DeletingAPmiUnderAllPmiReachesTheOtherPanes) {
    NEED_DISPLAY();
    viewsfix::Options options;
    options.spareNote = true;
    ViewsRun run("running_views_delete_pmi", options);
    ASSERT_TRUE(run.ok);
    CViewDialog* pane = run.pane();
    CTaggingDlg* collaboration = run.running.app.GetCollaborationPane();
    SoKAF_NodeKit* spare = run.Kit(L"Spare note");
    ASSERT_NE(spare, nullptr);
    const unsigned int id = spare->getID();
    ASSERT_NE(collaboration->FindItemByData(id, nullptr), nullptr);
    const auto deleteItem = [&](const QString& label) {
        pane->GetTree()->clearSelection();
        QTreeWidgetItem* item = run.Item(pane->GetAllPmi(), label);
        if (!item) return false;
        item->setSelected(true);
        pane->OnCommand(CViewDialog::ID_DELETE);
        ProcessPendingEvents();
        return true;
    };

    auto log = std::make_shared<EventLog>();
    ASSERT_NE(run.running.app.GetAutomation()->Events().Advise(log), 0u);
    pane->isEmbedded = [] { return true; };
    run.running.doc()->m_IsActivateEvent = 1;
    ASSERT_TRUE(deleteItem("Spare note"));
    ASSERT_EQ(log->events.size(), 1u);
    EXPECT_EQ(log->events[0].first, 108);
    EXPECT_EQ(log->events[0].second, (std::vector<kolta::automation::CAutoValue>{
                                         kolta::automation::CAutoValue::Bstr(std::to_wstring(id)),
                                         kolta::automation::CAutoValue::Bstr(L"Spare note")}));
    EXPECT_NE(CGraphOperation::GetPMINodeKitById(run.scene(), "", id), nullptr);
    EXPECT_NE(run.Item(pane->GetAllPmi(), "Spare note"), nullptr);

    pane->isEmbedded = nullptr;
    run.running.doc()->m_IsActivateEvent = 0;
    ASSERT_TRUE(deleteItem("Spare note"));
    EXPECT_EQ(CGraphOperation::GetPMINodeKitById(run.scene(), "", id), nullptr);
    EXPECT_EQ(collaboration->FindItemByData(id, nullptr), nullptr);
    EXPECT_EQ(run.Item(pane->GetAllPmi(), "Spare note"), nullptr);

    // A picture note kept in the model, its dragger attached.
    const fs::path image = run.running.process.home.path() / "stamp.png";
    QImage stamp(32, 24, QImage::Format_RGB32);
    stamp.fill(Qt::red);
    ASSERT_TRUE(stamp.save(QString::fromStdString(image.string())));
    SoKAF_NodeKit* picture = CGraphOperation::CreateImageNode(run.scene(), SbVec2f(0.2f, 0.2f),
                                                              image.wstring(), L"Stamp", 32, 24, 1.0, true);
    ASSERT_NE(picture, nullptr);
    pane->AddEntityItem(picture->getID());
    auto* pictureKit = static_cast<SoKAF_FdtKit*>(picture->getNodeEnt());
    auto* imageKit = static_cast<SoKAF_ImageKit*>(pictureKit->getSub2DEntity());
    CImageNoteEditor* editor = ImageNoteEditorOf(run.frame()->GetActiveView());
    ASSERT_TRUE(editor->AttachImageKit(imageKit));
    const unsigned int pictureId = picture->getID();
    ASSERT_TRUE(deleteItem("Stamp"));
    EXPECT_EQ(editor->AttachedCount(), 0u);
    EXPECT_EQ(CGraphOperation::GetPMINodeKitById(run.scene(), "", pictureId), nullptr);
}
