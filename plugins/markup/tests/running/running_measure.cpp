// The whole viewer in this process with the plug-in it loads from its own folder: the distance
// button of the ribbon starts the point-to-point measure, mouse events on the drawing widget pick
// two parts of the sample and place the text, and the model gains the measurement.
#include <Inventor/SoPickedPoint.h>
#include <Inventor/SoSceneManager.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/misc/SoChildList.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CBaseCmdObj.h"
#include "CCommandHost.h"
#include "CCommandMgr.h"
#include "CGraphOperation.h"
#include "CKoltaApp.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "CRibbonBar.h"
#include "CTaggingDlg.h"
#include "KoltaPrompt.h"
#include "Mox_ComText.h"
#include "Mox_Node.h"
#include "Mox_NodeConnector.h"
#include "Mox_PMI.h"
#include "Mox_ProtoType.h"
#include "Mox_Text.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeKit.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
namespace fs = std::filesystem;

namespace {

// Whether a ray through the widget pixel (y down) hits the model.
bool HitsModel(View3DInventorViewer* viewer, QPoint pixel) {
    const QWidget* gl = viewer->getGLWidget();
    SoRayPickAction pick(viewer->getViewportRegion());
    pick.setPoint(SbVec2s(short(pixel.x()), short(gl->height() - 1 - pixel.y())));
    pick.apply(viewer->getSceneManager()->getSceneGraph());
    return pick.getPickedPoint() != nullptr;
}

// A pixel on the model with its neighbours, scanning rows from the top or the bottom.
QPoint ModelPixel(View3DInventorViewer* viewer, bool fromTop) {
    const QWidget* gl = viewer->getGLWidget();
    for (int row = 20; row < gl->height() - 20; row += 6) {
        const int y = fromTop ? row : gl->height() - 1 - row;
        for (int x = 20; x < gl->width() - 20; x += 6)
            if (HitsModel(viewer, {x, y}) && HitsModel(viewer, {x + 8, y}) && HitsModel(viewer, {x, y + 8}) &&
                HitsModel(viewer, {x - 8, y}) && HitsModel(viewer, {x, y - 8}))
                return {x, y};
    }
    return {-1, -1};
}

QImage Picture(View3DInventorViewer* viewer, const char* shot) {
    WaitForNextFrame(viewer);
    QWidget* gl = viewer->getGLWidget();
    const QPoint at = gl->mapToGlobal(QPoint(0, 0));
    QImage image = gl->screen()->grabWindow(0, at.x(), at.y(), gl->width(), gl->height()).toImage();
    fs::create_directories(KOLTA_SHOT_DIR);
    image.save(QString::fromStdString((fs::path(KOLTA_SHOT_DIR) / shot).string()));
    return image;
}

TEST(RunningMeasure, TheDistanceButtonMeasuresBetweenTwoParts) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    RunningViewer running("running_measure", {"Kolta", viewer_test::SampleModel().c_str()});
    ASSERT_EQ(running.status, 0);
    CMainFrame* frame = running.frame();
    CKoltaDoc* doc = running.doc();
    ASSERT_TRUE(doc->HasModel());
    CKoltaView* view = frame->GetActiveView();
    View3DInventorViewer* viewer = view->GetViewer();
    SoKAF_MainDoc* scene = doc->GetSceneDocument();
    Mox_ProtoType* top = scene->getTopPrototype()->getMoxProto();
    ASSERT_NE(top, nullptr);
    const std::size_t before = top->GetPMI().size();
    ASSERT_TRUE(view->OnCommand(32784));  // axonometric
    WaitUntilShown(frame);
    WaitForStandardView(viewer, 32784);

    // The plug-in is loaded: the button is live and starts the command.
    frame->OnIdleUpdate();
    QToolButton* distance = frame->GetRibbon()->FindButton(24705);
    ASSERT_NE(distance, nullptr);
    ASSERT_TRUE(distance->isEnabled());
    distance->click();
    ProcessPendingEvents();
    CBaseCmdObj* cmd = frame->GetCommandHost()->GetCommandMgr()->GetCurrentCmd();
    ASSERT_NE(cmd, nullptr);
    EXPECT_STREQ(cmd->GetRuntimeClass()->ClassName(), "CMeasureDistanceCmd");
    EXPECT_EQ(scene->getKAFState()->getSelectionFilterType(), 28);
    EXPECT_EQ(frame->GetPaneText(0), L"Pick a point.");

    const QPoint first = ModelPixel(viewer, true), second = ModelPixel(viewer, false);
    ASSERT_GE(first.x(), 0);
    ASSERT_GE(second.x(), 0);
    Click(viewer, first);
    ASSERT_EQ(cmd->GetNumPickedPoint(), 1);
    Mouse(viewer, QEvent::MouseMove, second, Qt::NoButton);
    EXPECT_EQ(frame->GetPaneText(0), L"Pick a second point.");
    Click(viewer, second);
    ASSERT_EQ(cmd->GetNumPickedPoint(), 2);
    const QPoint text(40, 40);
    ASSERT_FALSE(HitsModel(viewer, text));
    Mouse(viewer, QEvent::MouseMove, text, Qt::NoButton);
    Picture(viewer, "running-measure-preview.png");
    Click(viewer, text);

    const std::vector<Mox_PMI*> pmis = top->GetPMI();
    ASSERT_EQ(pmis.size(), before + 1);
    Mox_PMI* pmi = pmis.back();
    EXPECT_EQ(pmi->GetType(), MoxPMIMeasurePointPoint);
    EXPECT_EQ(pmi->GetPMISource(), MoxPMIFromViewer);
    ASSERT_NE(pmi->GetNode(), nullptr);
    ASSERT_EQ(pmi->GetNode()->GetNodeConnectorNum(), 2u);
    // Both ends lie on placed parts of the assembly: the connectors name the instance paths.
    for (std::uint64_t i = 0; i < 2; ++i) {
        const Mox_NodeConnector* connector = pmi->GetNode()->GetNodeConnectorByIndex(i);
        EXPECT_TRUE(connector->IsLinkProto()) << i;
        EXPECT_FALSE(connector->GetLinkProto().empty()) << i;
        EXPECT_EQ(connector->GetSubEntity().size(), 1u);
    }
    EXPECT_EQ(cmd->GetNumPickedPoint(), 0);
    EXPECT_EQ(frame->GetPaneText(0), L"Ready");
    Mouse(viewer, QEvent::MouseMove, QPoint(2, 2), Qt::NoButton);
    const QImage done = Picture(viewer, "running-measure.png");
    ASSERT_FALSE(done.isNull());

    // Clicked again, the button ends the command and the earlier filter returns.
    distance->click();
    ProcessPendingEvents();
    EXPECT_EQ(frame->GetCommandHost()->GetCommandMgr()->GetCurrentCmd(), nullptr);
    EXPECT_NE(scene->getKAFState()->getSelectionFilterType(), 28);
    EXPECT_EQ(top->GetPMI().size(), before + 1);

    // The measurement is a change Save writes: closing the model asks about it first, and
    // Cancel keeps it.
    EXPECT_TRUE(doc->IsModified());
    std::vector<PromptRequest> asked;
    {
        const ScopedPromptHandler cancel([&](const PromptRequest& r) {
            asked.push_back(r);
            return IDCANCEL;
        });
        EXPECT_FALSE(doc->OnFileClose());
    }
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].type & MB_TYPEMASK, MB_YESNOCANCEL);
    EXPECT_NE(asked[0].text.find(L"bracket-assembly.kaf"), std::wstring::npos);
    EXPECT_EQ(top->GetPMI().size(), before + 1);
}

// The serial-number button numbers the parts clicked in turn: each click on a part and then beside
// the model makes a balloon with the next number, linked to the part.
TEST(RunningMeasure, TheSerialNumberButtonNumbersThePartsInTurn) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    RunningViewer running("running_balloons", {"Kolta", viewer_test::SampleModel().c_str()});
    ASSERT_EQ(running.status, 0);
    CMainFrame* frame = running.frame();
    CKoltaDoc* doc = running.doc();
    ASSERT_TRUE(doc->HasModel());
    View3DInventorViewer* viewer = frame->GetActiveView()->GetViewer();
    Mox_ProtoType* top = doc->GetSceneDocument()->getTopPrototype()->getMoxProto();
    ASSERT_TRUE(frame->GetActiveView()->OnCommand(32784));  // axonometric
    WaitUntilShown(frame);
    WaitForStandardView(viewer, 32784);
    frame->OnIdleUpdate();
    QToolButton* button = frame->GetRibbon()->FindButton(24720);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    button->click();
    ProcessPendingEvents();
    const QPoint parts[] = {ModelPixel(viewer, true), ModelPixel(viewer, false)};
    const QPoint places[] = {QPoint(40, 40), QPoint(60, 300)};
    std::vector<std::wstring> numbers;
    for (int i = 0; i < 2; ++i) {
        ASSERT_GE(parts[i].x(), 0);
        ASSERT_FALSE(HitsModel(viewer, places[i]));
        const std::size_t before = top->GetPMI().size();
        Click(viewer, parts[i]);
        Mouse(viewer, QEvent::MouseMove, places[i], Qt::NoButton);
        Click(viewer, places[i]);
        ASSERT_EQ(top->GetPMI().size(), before + 1) << i;
        Mox_PMI* balloon = top->GetPMI().back();
        EXPECT_EQ(balloon->GetType(), MoxPMIComponentBalloon);
        ASSERT_FALSE(balloon->GetComText().empty());
        ASSERT_FALSE(balloon->GetComText().front()->GetTexts().empty());
        numbers.push_back(balloon->GetComText().front()->GetTexts().front()->GetText());
        ASSERT_EQ(balloon->GetNode()->GetNodeConnectorNum(), 1u) << "linked to the part";
    }
    EXPECT_EQ(numbers, (std::vector<std::wstring>{L"1", L"2"}));
    EXPECT_TRUE(doc->IsModified()) << "the balloons are changes Save writes";
    Picture(viewer, "running-balloons.png");
    button->click();
    ProcessPendingEvents();

    // Settings > Suffix "-A", then Suffix (Add) on balloon 1: it alone takes the suffix, numbered
    // among the notes of "-A" with one "-"; balloon 2 keeps its number, here and in the pane.
    const std::vector<Mox_PMI*> all = top->GetPMI();
    const std::vector<Mox_PMI*> balloons(all.end() - 2, all.end());
    QLineEdit* suffix = frame->GetRibbon()->FindEdit(32602);
    ASSERT_NE(suffix, nullptr);
    suffix->setText(QStringLiteral("-A"));
    frame->OnCommand(32602);
    QToolButton* add = frame->GetRibbon()->FindButton(24722);
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(add->isEnabled());
    add->click();
    ProcessPendingEvents();
    CBaseCmdObj* adding = frame->GetCommandHost()->GetCommandMgr()->GetCurrentCmd();
    ASSERT_NE(adding, nullptr);
    EXPECT_STREQ(adding->GetRuntimeClass()->ClassName(), "CNoteSuffixAddCmd");
    SoKAF_MainDoc* scene = doc->GetSceneDocument();
    SoKAF_NodeKit* first = CGraphOperation::GetPMINodeKitById(scene, "", balloons[0]->GetNode()->GetID());
    ASSERT_NE(first, nullptr);
    scene->select(first->getNodeEnt());
    ProcessPendingEvents();
    auto numberOf = [](Mox_PMI* pmi) { return pmi->GetComText().front()->GetTexts().front()->GetText(); };
    EXPECT_EQ(numberOf(balloons[0]), L"1-A");
    EXPECT_EQ(numberOf(balloons[1]), L"2") << "the balloon not picked keeps its number";
    EXPECT_TRUE(running.process.prompts.empty());
    QTreeWidgetItem* serials =
        running.app.GetCollaborationPane()->GetGroup(CTaggingDlg::GroupComponentSerial);
    ASSERT_NE(serials, nullptr);
    std::map<QString, QStringList> filed;
    for (int i = 0; i < serials->childCount(); ++i)
        for (int k = 0; k < serials->child(i)->childCount(); ++k)
            filed[serials->child(i)->text(0)] << serials->child(i)->child(k)->text(0);
    EXPECT_EQ(filed, (std::map<QString, QStringList>{{"*", {"2"}}, {"-A", {"1"}}}));
    add->click();
    ProcessPendingEvents();
}

// Every node under the viewer's root, node kits' parts included, each time it is reached.
int CountNodes(SoNode* node) {
    if (!node) return 0;
    int count = 1;
    if (const SoChildList* children = node->getChildren())
        for (int i = 0; i < children->getLength(); ++i) count += CountNodes((*children)[i]);
    return count;
}

int SceneNodes(View3DInventorViewer* viewer) {
    return CountNodes(viewer->getSceneManager()->getSceneGraph());
}

void Key(QWidget* target, QEvent::Type type, int code) {
    QKeyEvent event(type, code, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
    ProcessPendingEvents();
}

// Each markup command, started and half done, ends in each of the ways a user ends it; afterwards
// a click on a part still selects it and the scene holds the nodes it held before.
TEST(RunningMeasure, EndedCommandsLeaveTheViewPickableAndTheSceneAsItWas) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    const fs::path model = viewer_test::SampleModel();
    RunningViewer running("running_command_endings", {"Kolta", model.c_str()});
    ASSERT_EQ(running.status, 0);
    CMainFrame* frame = running.frame();
    ASSERT_TRUE(running.doc()->HasModel());
    CCommandHost* host = frame->GetCommandHost();
    CCommandMgr* commands = host->GetCommandMgr();
    View3DInventorViewer* viewer = nullptr;
    SoKAF_MainDoc* scene = nullptr;
    QPoint part, empty(40, 40);
    int nodes = 0;
    // The model in view, a pick, and a measure begun and ended, which makes the parts the
    // document keeps its commands' event and marker nodes in: the scene then holds what it
    // holds after any command.
    const auto settle = [&] {
        viewer = frame->GetActiveView()->GetViewer();
        scene = running.doc()->GetSceneDocument();
        ASSERT_TRUE(frame->GetActiveView()->OnCommand(32784));  // axonometric
        WaitUntilShown(frame);
        WaitForStandardView(viewer, 32784);
        frame->OnIdleUpdate();
        part = ModelPixel(viewer, true);
        ASSERT_GE(part.x(), 0);
        ASSERT_FALSE(HitsModel(viewer, empty));
        Click(viewer, part);
        ASSERT_GT(scene->getNumSelected(), 0);
        scene->deselectAll(TRUE);
        ASSERT_EQ(host->RunCommand(24705), 1);
        Click(viewer, part);
        ASSERT_EQ(host->RunCommand(24705), 1);
        ProcessPendingEvents();
        ASSERT_EQ(commands->GetNumRunningCmd(), 0);
        scene->deselectAll(TRUE);
        ProcessPendingEvents();
        nodes = SceneNodes(viewer);
    };
    ASSERT_NO_FATAL_FAILURE(settle());

    enum Ending { kEsc, kOwnButton, kOtherCommand, kCloseDocument };
    struct Command {
        UINT id;
        const char* name;
        int midway;  // 0: started only, 1: a click beside the model and a move, 2: a part and a move
    };
    const Command kCommands[] = {
        {24719, "magnetic line", 1}, {24711, "note", 1},       {24715, "component note", 2},
        {24720, "serial number", 2}, {24722, "suffix add", 0}, {24723, "suffix edit", 0},
        {24705, "distance", 2},
    };
    const char* kEndings[] = {"Esc", "its own button", "another command", "closing the document"};
    for (const Command& command : kCommands)
        for (Ending ending : {kEsc, kOwnButton, kOtherCommand, kCloseDocument}) {
            const std::string where = std::string(command.name) + ", " + kEndings[ending];
            SCOPED_TRACE(where);
            ASSERT_EQ(host->RunCommand(command.id), 1);
            ProcessPendingEvents();
            ASSERT_EQ(commands->GetNumRunningCmd(), 1);
            if (command.midway == 1) {
                Click(viewer, empty);
                Mouse(viewer, QEvent::MouseMove, empty + QPoint(80, 40), Qt::NoButton);
            } else if (command.midway == 2) {
                Click(viewer, part);
                Mouse(viewer, QEvent::MouseMove, empty, Qt::NoButton);
            }
            ProcessPendingEvents();
            switch (ending) {
                case kEsc: {
                    QWidget* gl = viewer->getGLWidget();
                    Key(gl, QEvent::KeyPress, Qt::Key_Escape);
                    Key(gl, QEvent::KeyRelease, Qt::Key_Escape);
                    break;
                }
                case kOwnButton:
                    if (QToolButton* button = frame->GetRibbon()->FindButton(command.id);
                        button && button->isVisible())
                        button->click();
                    else
                        host->RunCommand(command.id);
                    break;
                case kOtherCommand: {
                    const UINT other = command.id == 24705 ? 24719 : 24705;
                    ASSERT_EQ(host->RunCommand(other), 1);
                    ProcessPendingEvents();
                    ASSERT_EQ(commands->GetNumRunningCmd(), 1);
                    host->RunCommand(other);
                    break;
                }
                case kCloseDocument: {
                    const ScopedPromptHandler no([](const PromptRequest&) { return IDNO; });
                    ASSERT_TRUE(running.doc()->OnFileClose());
                    ProcessPendingEvents();
                    ASSERT_TRUE(running.app.OpenDocumentFile(model));
                    ASSERT_NO_FATAL_FAILURE(settle());
                    break;
                }
            }
            for (int i = 0; i < 50 && commands->GetNumRunningCmd() != 0; ++i) ProcessPendingEvents();
            ASSERT_EQ(commands->GetNumRunningCmd(), 0);
            scene->deselectAll(TRUE);
            ProcessPendingEvents();
            EXPECT_EQ(SceneNodes(viewer), nodes);
            Click(viewer, part);
            EXPECT_GT(scene->getNumSelected(), 0) << "a part is picked in the view";
            scene->deselectAll(TRUE);
            ProcessPendingEvents();
        }

    // An edit with no note selected ends by itself, and leaves no empty note behind.
    ASSERT_EQ(host->RunCommand(24714), 1);
    for (int i = 0; i < 50 && commands->GetNumRunningCmd() != 0; ++i) ProcessPendingEvents();
    EXPECT_EQ(commands->GetNumRunningCmd(), 0);
    EXPECT_EQ(SceneNodes(viewer), nodes);
    Click(viewer, part);
    EXPECT_GT(scene->getNumSelected(), 0);
}

}  // namespace

namespace {

// A magnetic line drawn with its button is picked in the view as a note is: a left click on its
// dash selects it, and a right click there offers the line's menu.
TEST(RunningMeasure, AMagneticLineIsPickedOnItsDash) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    const fs::path model = viewer_test::SampleModel();
    RunningViewer running("running_magnetic_pick", {"Kolta", model.c_str()});
    ASSERT_EQ(running.status, 0);
    CMainFrame* frame = running.frame();
    CKoltaView* view = frame->GetActiveView();
    View3DInventorViewer* viewer = view->GetViewer();
    SoKAF_MainDoc* scene = running.doc()->GetSceneDocument();
    ASSERT_TRUE(view->OnCommand(32784));  // axonometric
    WaitUntilShown(frame);
    WaitForStandardView(viewer, 32784);
    frame->OnIdleUpdate();
    CCommandHost* host = frame->GetCommandHost();
    const QPoint start(60, 30), end(360, 30);
    ASSERT_FALSE(HitsModel(viewer, start));
    ASSERT_EQ(host->RunCommand(24719), 1);
    Click(viewer, start);
    Mouse(viewer, QEvent::MouseMove, end, Qt::NoButton);
    Click(viewer, end);
    ProcessPendingEvents();
    host->RunCommand(24719);
    ProcessPendingEvents();
    ASSERT_EQ(host->GetCommandMgr()->GetNumRunningCmd(), 0);
    Picture(viewer, "running-magnetic-line.png");
    // The items of each menu as it shows: a late deactivation from the X server may close the
    // popup again before the test looks.
    struct ShownMenus : QObject {
        std::vector<UINT> ids;
        bool shown = false;
        bool eventFilter(QObject* object, QEvent* event) override {
            if (auto* menu = qobject_cast<QMenu*>(object); menu && event->type() == QEvent::Show) {
                shown = true;
                ids.clear();
                for (QAction* action : menu->actions()) ids.push_back(action->data().toUInt());
            }
            return false;
        }
    } menus;
    qApp->installEventFilter(&menus);
    // Each time the mouse comes over the dash as a user's does, then clicks with either button.
    const auto pickAlong = [&](const char* where) {
        for (int x : {120, 200, 300}) {
            SCOPED_TRACE(testing::Message() << where << " at " << x);
            scene->deselectAll(TRUE);
            const QPoint at(x, 30);
            Mouse(viewer, QEvent::MouseMove, at + QPoint(0, 1), Qt::NoButton);
            Mouse(viewer, QEvent::MouseMove, at, Qt::NoButton);
            Click(viewer, at);
            ASSERT_EQ(scene->getNumSelected(), 1);
            EXPECT_NE(CGraphOperation::GetMagneticLineKit(scene->getPath(0)), nullptr);
            menus.shown = false;
            Mouse(viewer, QEvent::MouseButtonPress, at, Qt::RightButton);
            Mouse(viewer, QEvent::MouseButtonRelease, at, Qt::RightButton);
            ProcessPendingEvents();
            ASSERT_TRUE(menus.shown);
            if (QMenu* menu = view->GetContextMenu()) menu->close();
            EXPECT_NE(std::find(menus.ids.begin(), menus.ids.end(), 33091u), menus.ids.end())
                << "the line's properties";
        }
    };
    ASSERT_FALSE(view->IsPerspective());
    pickAlong("orthographic");
    ASSERT_TRUE(view->OnCommand(225));
    ASSERT_TRUE(view->IsPerspective());
    pickAlong("perspective");
    // The line saved and read back.
    scene->deselectAll(TRUE);
    ASSERT_TRUE(running.doc()->OnFileSave());
    ASSERT_TRUE(running.doc()->OnFileClose());
    ASSERT_TRUE(running.app.OpenDocumentFile(model));
    view = frame->GetActiveView();
    viewer = view->GetViewer();
    scene = running.doc()->GetSceneDocument();
    WaitUntilDrawn(frame);
    pickAlong("read back");
    qApp->removeEventFilter(&menus);
    // Beside the dash, a click selects nothing.
    scene->deselectAll(TRUE);
    Click(viewer, QPoint(200, 60));
    EXPECT_EQ(scene->getNumSelected(), 0);
}

}  // namespace

namespace {

// Dark pixels (lines, text) of a picture inside a rectangle.
int DarkPixels(const QImage& image, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 110) ++count;
    return count;
}

// Points of a straight line between two pixels, within rows top to bottom, that have a dark
// pixel beside them.
int DarkAlong(const QImage& image, QPoint from, QPoint to, int top, int bottom) {
    int count = 0;
    for (int i = 0; i <= 40; ++i) {
        const QPoint at = from + (to - from) * i / 40;
        if (at.y() < top || at.y() > bottom) continue;
        if (DarkPixels(image, QRect(at - QPoint(2, 2), QSize(5, 5))) > 0) ++count;
    }
    return count;
}

// A section cuts a framed note made in the view as one piece, before and after its Reverse, and
// the selection tint of a part being dragged covers only what the cut part shows.
TEST(RunningMeasure, ASectionCutsANoteWholeAndTheTintAsThePart) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    const fs::path model = viewer_test::SampleModel();
    RunningViewer running("running_clip_notes", {"Kolta", model.c_str()});
    ASSERT_EQ(running.status, 0);
    CMainFrame* frame = running.frame();
    CKoltaView* view = frame->GetActiveView();
    View3DInventorViewer* viewer = view->GetViewer();
    SoKAF_MainDoc* scene = running.doc()->GetSceneDocument();
    ASSERT_TRUE(view->OnCommand(32784));  // axonometric
    WaitUntilShown(frame);
    WaitForStandardView(viewer, 32784);
    frame->OnIdleUpdate();
    CCommandHost* host = frame->GetCommandHost();

    // A note with a leader from the front corner of the plate and its text in a frame, top right.
    const QPoint anchor = ModelPixel(viewer, false), textAt(700, 150);
    ASSERT_GE(anchor.x(), 0);
    ASSERT_EQ(host->RunCommand(24711), 1);
    Click(viewer, anchor);
    QWidget* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->findChild<QPlainTextEdit*>(QStringLiteral("text")))
            dialog = widget;
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPlainTextEdit*>(QStringLiteral("text"))->setPlainText(QStringLiteral("Framed note"));
    for (const char* option : {"frame", "leader"}) {
        auto* box = dialog->findChild<QCheckBox*>(QString::fromLatin1(option));
        ASSERT_NE(box, nullptr) << option;
        box->setChecked(true);
    }
    dialog->findChild<QPushButton*>(QStringLiteral("ok"))->click();
    ProcessPendingEvents();
    Mouse(viewer, QEvent::MouseMove, textAt, Qt::NoButton);
    Click(viewer, textAt);
    ProcessPendingEvents();
    host->RunCommand(24711);
    ProcessPendingEvents();
    ASSERT_EQ(host->GetCommandMgr()->GetNumRunningCmd(), 0);
    scene->deselectAll(TRUE);
    Mouse(viewer, QEvent::MouseMove, QPoint(2, 2), Qt::NoButton);
    const QImage whole = Picture(viewer, "running-clip-note-whole.png");

    // An XY section, cutting, keeps the side of the note's anchor: the whole note shows.
    std::vector<SoKAF_NodeKit*> before;
    CGraphOperation::GetAllClipPlaneKit(scene->getTopPrototype()->getRootNode(), before);
    ASSERT_EQ(host->RunCommand(24961), 1);
    ProcessPendingEvents();
    std::vector<SoKAF_NodeKit*> kits;
    CGraphOperation::GetAllClipPlaneKit(scene->getTopPrototype()->getRootNode(), kits);
    ASSERT_EQ(kits.size(), before.size() + 1);
    auto* section = static_cast<SoKAF_ModelDisplay*>(kits.back()->getNodeEnt());
    for (SoKAF_NodeKit* kit : kits)
        static_cast<SoKAF_ModelDisplay*>(kit->getNodeEnt())->setClipPlaneCutting(false);
    section->setClipPlaneCutting(true);
    scene->deselectAll(TRUE);
    ProcessPendingEvents();
    const QImage cut = Picture(viewer, "running-clip-note-cut.png");
    const QRect note(textAt - QPoint(10, 20), QSize(200, 40));
    const int noteInk = DarkPixels(whole, note), leaderInk = DarkAlong(whole, anchor, textAt, 160, 260);
    ASSERT_GT(noteInk, 150) << "the frame and its text";
    ASSERT_GT(leaderInk, 5);
    EXPECT_GT(DarkPixels(cut, note), noteInk * 9 / 10) << "the text stays with its frame";
    EXPECT_EQ(DarkAlong(cut, anchor, textAt, 160, 260), leaderInk);

    // Reversed, the anchor's side is cut away: text, leader and frame go together.
    SoPath* path = nullptr;
    {
        SoSearchAction search;
        search.setNode(section);
        search.setSearchingAll(TRUE);
        search.apply(scene);
        ASSERT_NE(search.getPath(), nullptr);
        path = search.getPath()->copy();
    }
    path->ref();
    scene->select(path);
    path->unref();
    ASSERT_EQ(host->RunCommand(24968), 1);
    ProcessPendingEvents();
    scene->deselectAll(TRUE);
    const QImage reversed = Picture(viewer, "running-clip-note-reversed.png");
    EXPECT_LT(DarkPixels(reversed, note), noteInk / 20);
    EXPECT_EQ(DarkAlong(reversed, anchor, textAt, 160, 260), 0);

    // The plate is dragged: its tint stays off the part the section cuts away.
    const QImage& again = reversed;
    // The rightmost pixel of the kept plate, clear of the section's quad, its neighbours shown too.
    QPoint plate(-1, -1);
    const auto shown = [&](QPoint at) {
        const QRgb p = again.pixel(at);
        return qRed(p) < 200 && HitsModel(viewer, at);
    };
    for (int x = again.width() - 20; x > 20 && plate.x() < 0; x -= 4)
        for (int y = 20; y < again.height() - 20 && plate.x() < 0; y += 4)
            if (shown({x, y}) && shown({x + 8, y}) && shown({x - 8, y}) && shown({x, y - 8}) &&
                shown({x, y + 8}))
                plate = QPoint(x - 8, y);
    ASSERT_GE(plate.x(), 0);
    ASSERT_EQ(host->RunCommand(24834), 1);
    ProcessPendingEvents();
    Mouse(viewer, QEvent::MouseMove, plate, Qt::NoButton);
    Click(viewer, plate);
    ASSERT_EQ(scene->getNumSelected(), 1);
    Mouse(viewer, QEvent::MouseMove, QPoint(2, 2), Qt::NoButton);
    // The drag's dialog out of the picture, wherever it was placed.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(widget) && widget->isVisible()) widget->hide();
    const QImage dragged = Picture(viewer, "running-clip-tint-drag.png");
    host->RunCommand(24834);
    ProcessPendingEvents();
    // Pixels where the uncut model showed and the cut one shows the background stay background.
    int cutAway = 0, tinted = 0, keptTinted = 0;
    for (int y = 0; y < whole.height(); y += 3)
        for (int x = 0; x < whole.width(); x += 3) {
            const QRgb was = whole.pixel(x, y), now = again.pixel(x, y), drag = dragged.pixel(x, y);
            const bool model = qRed(was) < 200 || qGreen(was) < 200;
            if (!model) continue;
            if (qRed(now) > 215 && qGreen(now) > 215 && qBlue(now) > 215) {
                ++cutAway;
                if (ColourDistance(now, drag) > 40) ++tinted;
            } else if (qRed(drag) > qGreen(drag) + 80) {
                ++keptTinted;
            }
        }
    EXPECT_GT(cutAway, 100);
    EXPECT_GT(keptTinted, 100) << "the kept part of the plate is tinted";
    EXPECT_LT(tinted, cutAway / 50) << "tint on the cut-away half";
}

}  // namespace
