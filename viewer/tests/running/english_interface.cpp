// The English interface of the running viewer, walked as a user walks it, with every plug-in
// beside it: each ribbon category and every button and menu item in it, the main menu, the panes
// and their context menus, the view's context menus, the options sheet page by page, the dialogs
// the commands open (the note dialog after its two clicks, the clash check and its results, the
// key-frame editor with recording on), the compact window, the status bar and every message box.
// No text shown may hold a CJK character. Pictures of the windows go to viewer-shots/english/.
#include <Inventor/SoPickedPoint.h>
#include <Inventor/SoSceneManager.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidgetAction>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CAnimationAPI.h"
#include "CAssemblyDlg.h"
#include "CCommandHost.h"
#include "CCommandMgr.h"
#include "CDragTreeCtrl.h"
#include "CInPlaceFrame.h"
#include "CKoltaApp.h"
#include "CKoltaConfigOption.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CKoltaViewAnimation.h"
#include "CMainFrame.h"
#include "CMyPropertySheet.h"
#include "CProcessEmluatorBar.h"
#include "CRibbonBar.h"
#include "CStringTable.h"
#include "CTaggingDlg.h"
#include "CViewDialog.h"
#include "KoltaTextWalk.h"
#include "KoltaViewerIds.h"
#include "MessageIds.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
using namespace kolta::viewer;
namespace fs = std::filesystem;

namespace {

std::string Utf8(const QString& text) {
    return text.toStdString();
}

// Walks and closes the modal dialogs and pop-up menus that come up while it lives (a command's
// dialog runs its own event loop, so it is met from a timer).
class ModalWalker {
public:
    explicit ModalWalker(koltatest::TextWalk& walk) : m_walk(walk) {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }
    QString step;
    bool closing = true;  // false: a dialog is walked and left to end by itself
    int met = 0;

private:
    void Poll() {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            m_walk.Window(step + " popup", popup);
            ++met;
            popup->close();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        m_walk.Window(step + " " + QString::fromLatin1(modal->metaObject()->className()), modal);
        ++met;
        if (!closing) return;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(modal, "close", Qt::QueuedConnection);
    }

    koltatest::TextWalk& m_walk;
    QTimer m_timer;
};

std::set<QWidget*> VisibleWindows() {
    std::set<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) out.insert(w);
    return out;
}

// A pixel of the view (y down) whose ray hits the model.
QPoint ModelPixel(View3DInventorViewer* viewer) {
    const QWidget* gl = viewer->getGLWidget();
    for (int y = gl->height() / 2; y < gl->height() - 20; y += 5)
        for (int x = 20; x < gl->width() - 20; x += 5) {
            SoRayPickAction pick(viewer->getViewportRegion());
            pick.setPoint(SbVec2s(short(x), short(gl->height() - 1 - y)));
            pick.apply(viewer->getSceneManager()->getSceneGraph());
            if (pick.getPickedPoint()) return {x, y};
        }
    return {gl->width() / 2, gl->height() / 2};
}

// The viewer of this test: the sample in English with every category of the ribbon (the clash
// check, the model comparison, the PDM integration) switched on.
class EnglishInterface : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
        m_process = std::make_unique<ViewerProcess>("english_interface");
        {
            CKoltaConfigOption store;
            CKoltaConfigOption::KoltaConfig* config = store.ReadFromFile();
            ASSERT_NE(config, nullptr);
            config->set_bcollision(true);
            config->set_bpdm(true);
            config->setUserConfigParam("IncludeShapeDiff", true);
            ASSERT_TRUE(store.WriteToConfigFile(config));
        }
        // A copy: the walk saves the model's animation file beside it.
        const fs::path model = m_process->home.path() / "bracket-assembly.kaf";
        fs::copy_file(fs::path(KOLTA_SAMPLES) / "bracket-assembly.kaf", model);
        m_app = std::make_unique<CKoltaApp>();
        ASSERT_EQ(m_app->InitInstance({"Kolta", QString::fromStdString(model.string())}), 0);
        ASSERT_EQ(CStringTable::GetLanguage(), UiLanguage::English);
        Frame()->resize(1600, 1000);
        ASSERT_TRUE(WaitUntilDrawn(Frame()));
        m_modal = std::make_unique<ModalWalker>(m_walk);
    }
    void TearDown() override {
        m_modal.reset();
        if (m_app) {
            NS_AnimEngine::CAnimationAPI::GetInstance()->m_bEnableRec = false;
            if (Frame()) Frame()->close();
            m_app->ExitInstance(0);
        }
        m_app.reset();
        m_process.reset();
    }

    CMainFrame* Frame() const { return m_app->GetMainFrame(); }
    View3DInventorViewer* Viewer() const { return Frame()->GetActiveView()->GetViewer(); }
    CCommandMgr* Manager() const { return Frame()->GetCommandHost()->GetCommandMgr(); }

    // One step of the walk: whatever it shows is walked, new windows are pictured and closed, and
    // the commands it started end.
    void Step(const QString& name, const std::function<void()>& action) {
        SCOPED_TRACE(Utf8(name));
        m_modal->step = name;
        const std::set<QWidget*> before = VisibleWindows();
        const std::size_t prompts = m_process->prompts.size();
        action();
        ProcessPendingEvents();
        for (QWidget* window : VisibleWindows())
            if (!before.count(window)) m_walk.Window(name + " " + window->windowTitle(), window);
        m_walk.Check(name + " (status bar)", Frame()->GetPaneText(0));
        m_walk.Check(name + " (status message)", Frame()->statusBar()->currentMessage());
        for (std::size_t i = prompts; i < m_process->prompts.size(); ++i) {
            m_walk.Check(name + " (message box)", m_process->prompts[i].text);
            m_walk.Check(name + " (message box title)", m_process->prompts[i].caption);
        }
        Manager()->TerminateAllCommand();
        ProcessPendingEvents();
        if (Frame()->isFullScreen()) Frame()->OnCommand(ID_FULL_SCREEN);
        for (QWidget* window : VisibleWindows())
            if (!before.count(window) && window != Frame()) window->close();
        ProcessPendingEvents();
    }

    // The first part of the assembly, selected in the scene, and its item in the model tree.
    void SelectFirstPart() {
        SoKAF_MainDoc* scene = m_app->GetDocument()->GetSceneDocument();
        SoSearchAction search;
        search.setType(SoKAF_ComponentKit::getClassTypeId());
        search.setInterest(SoSearchAction::ALL);
        search.apply(scene);
        scene->deselectAll(1);
        for (int i = 0; i < search.getPaths().getLength(); ++i) {
            SoPath* path = search.getPaths()[i];
            // The found kit ends the full path (the path's own tail is the first public node).
            SoNode* tail = kafFullTail(path);
            if (!tail->isOfType(SoKAF_ComponentKit::getClassTypeId()) ||
                static_cast<SoKAF_ComponentKit*>(tail)->getPLCID() == 0)
                continue;
            scene->select(path);
            break;
        }
        ProcessPendingEvents();
    }

    // The first part clicked in the model tree.
    void ClickFirstPartInTree() {
        CDragTreeCtrl* tree = m_app->GetAssemblyDlg()->GetTree();
        QTreeWidgetItem* top = tree->topLevelItem(0);
        ASSERT_TRUE(top && top->childCount() > 0);
        tree->onClick(top->child(0), CDragTreeCtrl::HitLabel, Qt::LeftButton);
        ProcessPendingEvents();
    }

    // Clicks every button and menu item of the ribbon's category, one step each, but those that
    // would end the session.
    void WalkCategory(int index) {
        ribbon::CRibbonBar* ribbon = Frame()->GetRibbon();
        QTabBar* tabs = Frame()->GetRibbonBar()->TabBar();
        tabs->setCurrentIndex(index);
        ProcessPendingEvents();
        const QString category = tabs->tabText(index);
        QWidget* page = Frame()->GetRibbonBar()->Panels()->widget(index);
        ASSERT_NE(page, nullptr);
        m_walk.Window("ribbon " + category, Frame());
        // Record has steps of its own.
        static const std::set<UINT> kSkipped = {ID_FILE_CLOSE, ID_APP_EXIT, 1016};
        std::vector<std::pair<UINT, QString>> commands;
        for (QToolButton* button : page->findChildren<QToolButton*>()) {
            const UINT id = ribbon->ElementId(button);
            if (id && button->isEnabled()) commands.emplace_back(id, button->text());
            if (button->menu())
                for (QAction* action : button->menu()->actions())
                    if (!action->isSeparator() && action->isEnabled())
                        commands.emplace_back(0, action->text());
        }
        for (const auto& [id, text] : commands) {
            if (kSkipped.count(id)) continue;
            Step(category + " > " + text, [&, id = id, text = text] {
                SelectFirstPart();
                if (id) {
                    if (QToolButton* button = ribbon->FindButton(id)) button->click();
                    return;
                }
                for (QToolButton* button : page->findChildren<QToolButton*>())
                    if (button->menu())
                        for (QAction* action : button->menu()->actions())
                            if (action->text() == text) {
                                action->trigger();
                                return;
                            }
            });
        }
    }

    std::unique_ptr<ViewerProcess> m_process;
    std::unique_ptr<CKoltaApp> m_app;
    koltatest::TextWalk m_walk{fs::path(KOLTA_SHOT_DIR) / "english"};
    std::unique_ptr<ModalWalker> m_modal;
};

void ExpectNoFindings(const koltatest::TextWalk& walk) {
    for (const std::string& finding : walk.Findings()) ADD_FAILURE() << finding;
}

}  // namespace

TEST_F(EnglishInterface, EveryWindowMenuAndMessageIsEnglish) {
    Step("main window", [&] { m_walk.Window("main window", Frame()); });

    // The main menu, its commands and the quick-access buttons.
    ribbon::CRibbonBar* ribbon = Frame()->GetRibbon();
    m_walk.Menu("main menu", ribbon->MainButton()->menu());
    for (UINT id : {UINT(57601), UINT(57604), UINT(33050), UINT(33052), UINT(33051)})
        Step(QStringLiteral("main menu %1").arg(id), [&, id] {
            if (QAction* action = ribbon->FindMenuAction(id)) action->trigger();
        });

    // Every category, every button.
    const int categories = ribbon->CategoryCount();
    EXPECT_GE(categories, 8);
    for (int i = 0; i < categories; ++i) WalkCategory(i);

    // The tab row: help menu, options and about.
    for (QToolButton* button : Frame()->GetRibbonBar()->TabRowArea()->findChildren<QToolButton*>()) {
        const UINT id = ribbon->ElementId(button);
        if (id && id != ID_OPTIONS) Step("tab row " + button->text(), [button] { button->click(); });
        if (button->menu())
            for (QAction* action : button->menu()->actions())
                if (!action->isSeparator())
                    Step("tab row " + action->text(), [action] { action->trigger(); });
    }

    // The options sheet, page by page.
    Step("options", [&] {
        Frame()->OnCommand(ID_OPTIONS);
        ProcessPendingEvents();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* tree = window->isVisible() ? window->findChild<QTreeWidget*>() : nullptr;
            if (!tree || window == Frame()) continue;
            QTreeWidgetItemIterator it(tree);
            for (; *it; ++it) {
                tree->setCurrentItem(*it);
                ProcessPendingEvents();
                m_walk.Window("options " + (*it)->text(0), window);
            }
        }
    });

    // The seal page with a seal added (its name), and the play page's interval refused (its
    // message): the texts that show only after an action.
    Step("options, a seal added and a bad interval", [&] {
        const fs::path picture = m_process->home.path() / "stamp.png";
        QImage stamp(40, 20, QImage::Format_RGB32);
        stamp.fill(Qt::red);
        ASSERT_TRUE(stamp.save(QString::fromStdString(picture.string())));
        Frame()->OnCommand(ID_OPTIONS);
        ProcessPendingEvents();
        CMyPropertySheet* sheet = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* found = dynamic_cast<CMyPropertySheet*>(window); found && found->isVisible())
                sheet = found;
        ASSERT_NE(sheet, nullptr);
        sheet->SetActivePage(&sheet->m_SealPage);
        sheet->m_SealPage.AddSealFile(picture.wstring());
        ProcessPendingEvents();
        QListWidget* seals = sheet->m_SealPage.GetList();
        ASSERT_GT(seals->count(), 0);
        EXPECT_TRUE(seals->item(seals->count() - 1)->text().startsWith(QStringLiteral("Seal")));
        m_walk.Window("options, seal added", sheet);
        sheet->SetActivePage(&sheet->m_PlayPage);
        const std::size_t prompts = m_process->prompts.size();
        sheet->m_PlayPage.Control<QLineEdit>(1351)->setText(QStringLiteral("99999"));
        sheet->m_PlayPage.CheckDelay();
        EXPECT_EQ(m_process->prompts.size(), prompts + 1) << "the range message";
        m_walk.Window("options, interval refused", sheet);
        sheet->GetButton(CPropertySheetBase::kCancel)->click();
    });
    // The ribbon's text height refused.
    Step("text height refused", [&] {
        const std::size_t prompts = m_process->prompts.size();
        QComboBox* height = Frame()->GetRibbon()->FindCombo(ID_TEXT_HEIGHT);
        ASSERT_NE(height, nullptr);
        height->setEditText(QStringLiteral("5abc"));
        Frame()->OnCommand(ID_TEXT_HEIGHT);
        EXPECT_EQ(m_process->prompts.size(), prompts + 1);
    });
    // A zoom box over the view.
    Step("zoom box", [&] {
        CKoltaViewAnimation* parts = CKoltaViewAnimation::Of(Frame()->GetActiveView());
        ASSERT_NE(parts, nullptr);
        parts->UpdateZoomBox(1, true, false);
        ProcessPendingEvents();
        bool shown = false;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->objectName() == QLatin1String("ZoomDialog413")) {
                shown = true;
                EXPECT_EQ(window->windowTitle(), QStringLiteral("Zoom Box"));
                m_walk.Window("zoom box", window);
            }
        EXPECT_TRUE(shown);
        parts->UpdateZoomBox(1, false, false);
    });

    // The view's context menus: empty space, a part, the note.
    CKoltaView* view = Frame()->GetActiveView();
    const QPoint centre = Viewer()->getGLWidget()->mapToGlobal(Viewer()->getGLWidget()->rect().center());
    Step("view menu, nothing selected", [&] {
        m_app->GetDocument()->GetSceneDocument()->deselectAll(1);
        view->ShowContextMenu(centre);
        m_walk.Window("view menu, nothing selected", view->GetContextMenu());
    });
    Step("view menu, a part", [&] {
        ClickFirstPartInTree();
        view->ShowContextMenu(centre);
        m_walk.Window("view menu, a part", view->GetContextMenu());
        // Its dialogs: transparency and colour.
        if (QMenu* menu = view->GetContextMenu())
            for (QAction* action : menu->actions())
                if (!action->isSeparator() && !action->menu()) m_walk.Action("view menu, a part", action);
    });
    for (UINT id : {UINT(63011), UINT(63012)})
        Step(QStringLiteral("view menu item %1").arg(id), [&, id] {
            ClickFirstPartInTree();
            view->ShowContextMenu(centre);
            if (QMenu* menu = view->GetContextMenu())
                for (QAction* action : menu->actions())
                    if (action->text() == QString::fromStdWString(CStringTable::LoadString(id))) {
                        menu->close();
                        action->trigger();
                        break;
                    }
        });

    // The model tree's context menu, and the views and collaboration panes' menus on each item.
    Step("model tree menu", [&] {
        CDragTreeCtrl* tree = m_app->GetAssemblyDlg()->GetTree();
        tree->onClick(tree->topLevelItem(0)->child(0), CDragTreeCtrl::HitLabel, Qt::RightButton);
    });
    for (CDragTreeCtrl* tree : {m_app->GetViewsPane()->GetTree(), m_app->GetCollaborationPane()->GetTree()}) {
        std::vector<QTreeWidgetItem*> items;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) items.push_back(*it);
        for (QTreeWidgetItem* item : items)
            Step("pane menu on " + item->text(0),
                 [tree, item] { tree->onClick(item, CDragTreeCtrl::HitLabel, Qt::RightButton); });
    }

    // A 3-D note: the two clicks, then its dialog.
    Step("3D note", [&] {
        Frame()->GetCommandHost()->RunCommand(24711);
        ProcessPendingEvents();
        const QPoint at = ModelPixel(Viewer());
        Click(Viewer(), at);
        Click(Viewer(), at + QPoint(80, -60));
        WaitUntil([] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->objectName() == QLatin1String("CSymbolDlg")) return true;
            return false;
        });
    });

    // Recording on: the record panel and the key-frame editor; each record button.
    Step("record", [&] {
        if (!NS_AnimEngine::CAnimationAPI::GetInstance()->m_bEnableRec) Frame()->OnCommand(1016);
    });
    EXPECT_TRUE(NS_AnimEngine::CAnimationAPI::GetInstance()->m_bEnableRec);
    m_walk.Window("key-frame editor", Frame()->GetPane(IDW_KEY_EDITOR_PANE));
    WalkCategory(1);
    // The key-frame editor's menus on its tree's items (the animations the walk recorded).
    if (QDockWidget* pane = Frame()->GetPane(IDW_KEY_EDITOR_PANE))
        for (QTreeWidget* tree : pane->findChildren<QTreeWidget*>()) {
            if (!tree->isVisible()) continue;
            std::vector<QTreeWidgetItem*> items;
            for (QTreeWidgetItemIterator it(tree); *it; ++it) items.push_back(*it);
            EXPECT_GT(items.size(), 1u);
            for (QTreeWidgetItem* item : items)
                Step("key-frame editor menu on " + item->text(0), [tree, item] {
                    emit tree->customContextMenuRequested(tree->visualItemRect(item).center());
                });
        }
    Step("record off", [&] { Frame()->OnCommand(1016); });

    // The clash check run on the sample: its settings, progress, results and status.
    Step("clash check", [&] {
        SelectFirstPart();
        Frame()->GetCommandHost()->RunCommand(25217);
        ProcessPendingEvents();
        QPushButton* calculate = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || window == Frame()) continue;
            m_walk.Window("clash settings", window);
            if (auto* tabs = window->findChild<QTabWidget*>())
                for (int i = 0; i < tabs->count(); ++i) {
                    tabs->setCurrentIndex(i);
                    m_walk.Window("clash settings " + tabs->tabText(i), window);
                }
            for (QPushButton* button : window->findChildren<QPushButton*>())
                if (button->isDefault()) calculate = button;
            // The whole assembly is the input.
            for (QToolBar* bar : window->findChildren<QToolBar*>())
                for (QAction* action : bar->actions())
                    if (action->data().toUInt() == 32004) action->trigger();
        }
        ASSERT_NE(calculate, nullptr);
        // The run ends by itself.
        m_modal->closing = false;
        const std::size_t prompts = m_process->prompts.size();
        calculate->click();
        QDockWidget* results = Frame()->GetPane(IDW_CLASH_RESULT_PANE);
        EXPECT_TRUE(WaitUntil([&] {
            return !QApplication::activeModalWidget() &&
                   ((results && results->isVisible()) || m_process->prompts.size() > prompts);
        }));
        m_modal->closing = true;
        m_walk.Window("clash results", results);
    });

    // The compact window that programs driving the viewer open, over the same document: its bars
    // and panes, and the general menu an embedded document's view adds.
    Step("compact window", [&] {
        m_app->GetDocument()->SetEmbedded(true);
        CInPlaceFrame compact(*Frame(), *m_app->GetDocument());
        compact.OnCreateControlBars();
        compact.resize(1200, 800);
        compact.show();
        WaitUntilShown(&compact);
        m_walk.Window("compact window", &compact);
        // Every item shows its label, the toolbars' menu names every bar.
        for (QToolBar* bar : compact.findChildren<QToolBar*>()) {
            for (QAction* action : bar->actions()) {
                if (action->isSeparator() || qobject_cast<QWidgetAction*>(action)) continue;
                EXPECT_FALSE(action->text().isEmpty() || action->text().contains(QLatin1Char('\n')))
                    << Utf8(action->text());
            }
        }
        std::unique_ptr<QMenu> bars(compact.createPopupMenu());
        if (bars) {
            m_walk.Menu("compact window, toolbars menu", bars.get());
            for (QAction* action : bars->actions()) {
                if (!action->isSeparator()) {
                    EXPECT_FALSE(action->text().trimmed().isEmpty());
                }
            }
        }
        m_app->GetDocument()->GetSceneDocument()->deselectAll(1);
        view->ShowContextMenu(centre);
        m_walk.Window("view menu, embedded", view->GetContextMenu());
        if (view->GetContextMenu()) view->GetContextMenu()->close();
        m_app->GetDocument()->SetEmbedded(false);
    });

    // The status bar and every message box were checked at each step.
    EXPECT_GT(m_walk.Texts(), 1000);
    EXPECT_GT(m_walk.Windows(), 20);
    EXPECT_GT(m_modal->met, 10);
    ExpectNoFindings(m_walk);
}
