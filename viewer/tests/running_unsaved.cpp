// The running viewer on a copy of the sample: each change that Save writes marks the document
// modified, and closing it, opening another model, Load model, File > New and exit then ask
// Yes/No/Cancel with the model's title first. Cancel keeps the model and its changes, No lets it
// go, Yes saves it; a model just opened or just saved asks nothing, nor does a document driven
// by automation or started with --non-interactive.
#include <Inventor/SbPlane.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPath.h>
#include <Inventor/SoSceneManager.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QTimer>
#include <QTreeWidgetItem>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CAnimationAPI.h"
#include "CAssemblyDlg.h"
#include "CAssemblyTreeSync.h"
#include "CCommandHost.h"
#include "CDragTreeCtrl.h"
#include "CGraphOperation.h"
#include "CKoltaApp.h"
#include "CKoltaAutomation.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "CViewDialog.h"
#include "HBhvBehaviorManager.h"
#include "KoltaViewerIds.h"
#include "MessageIds.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_FeatureKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_MagneticLineKit.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
using namespace kolta::viewer;
namespace fs = std::filesystem;

namespace {

constexpr UINT kFadeOut = 0x6106;      // the assembly plug-in's fade-out recording
constexpr const char* kPin = "4";      // the sample's pin instance
constexpr UINT kMagneticLine = 24719;  // the markup plug-in's magnetic-line drawing
constexpr UINT kClipPlaneXY = 24961;   // the section plug-in's XY clip plane

// The viewer on a fresh copy of the sample, every question recorded and the save question
// answered as the test says (any other Yes).
struct UnsavedViewer {
    explicit UnsavedViewer(QStringList extra = {}) : viewer("running_unsaved", Arguments(extra)) {
        EXPECT_EQ(viewer.status, 0);
        if (viewer.status == 0) WaitUntilDrawn(viewer.frame());
    }
    // Written before the viewer starts: the model it opens.
    QStringList Arguments(const QStringList& extra) {
        copy = home.path() / "bracket-assembly.kaf";
        other = home.path() / "other.kaf";
        for (const fs::path& file : {copy, other})
            fs::copy_file(fs::path(KOLTA_SAMPLES) / "bracket-assembly.kaf", file);
        return QStringList{"Kolta"} << extra << QString::fromStdString(copy.string());
    }
    CMainFrame* frame() const { return viewer.frame(); }
    CKoltaDoc* doc() const { return viewer.doc(); }
    SoKAF_MainDoc* scene() const { return doc()->GetSceneDocument(); }
    void SelectPin() {
        scene()->deselectAll(1);
        SoPath* path = CGraphOperation::GetNodeSoPathByPlcPath(scene(), kPin);
        ASSERT_NE(path, nullptr);
        scene()->select(path);
        path->unref();
    }
    QTreeWidgetItem* PinItem() {
        SoPath* path = CGraphOperation::GetNodeSoPathByPlcPath(scene(), kPin);
        QTreeWidgetItem* item =
            path ? viewer.app.GetAssemblyDlg()->GetSync()->FindInstanceItem(path) : nullptr;
        if (path) path->unref();
        return item;
    }
    // The save questions asked so far.
    std::vector<PromptRequest> SaveQuestions() const {
        std::vector<PromptRequest> out;
        for (const PromptRequest& r : asked)
            if ((r.type & MB_TYPEMASK) == MB_YESNOCANCEL) out.push_back(r);
        return out;
    }

    TempHome home;
    fs::path copy, other;
    RunningViewer viewer;
    std::vector<PromptRequest> asked;
    int saveAnswer = IDCANCEL;
    ScopedPromptHandler answer{[this](const PromptRequest& r) {
        asked.push_back(r);
        return (r.type & MB_TYPEMASK) == MB_YESNOCANCEL ? saveAnswer : IDYES;
    }};
};

// Draws a magnetic line across the view with its command, saves the model, and drags the line
// by its middle through the view's scene, as the mouse does once the pointer has lit it up.
void DragMagneticLine(UnsavedViewer& v) {
    View3DInventorViewer* viewer = v.frame()->GetActiveViewer();
    ASSERT_NE(viewer, nullptr);
    const QSize size = viewer->getGLWidget()->size();
    const int y = size.height() / 2;
    ASSERT_EQ(v.frame()->GetCommandHost()->RunCommand(kMagneticLine), 1);
    Click(viewer, QPoint(size.width() * 3 / 10, y));
    Mouse(viewer, QEvent::MouseMove, QPoint(size.width() * 7 / 10, y), Qt::NoButton);
    Click(viewer, QPoint(size.width() * 7 / 10, y));
    v.frame()->GetTarget().SendMessage(WM_FRAME_END_COMMANDS, 0, 0);
    ProcessPendingEvents();
    SoKAF_MagneticLineKit* line = nullptr;
    SoKAF_NodeKit* root = v.scene()->getTopPrototype()->getRootNode();
    for (int i = 0; root && i < root->getNumChildNodeKit(); ++i) {
        SoKAF_EntityKit* feature = root->getChildNodeKit(i)->getNodeFeat();
        if (feature && feature->isOfType(SoKAF_FeatureKit::getClassTypeId()))
            if (SoKAF_MagneticLineKit* kit = static_cast<SoKAF_FeatureKit*>(feature)->getMagneticLineKit())
                line = kit;
    }
    ASSERT_NE(line, nullptr) << "the command drew a line";
    // Saved with its new line: only the drag is left to ask about.
    ASSERT_TRUE(v.frame()->OnCommand(ID_FILE_SAVE));
    ASSERT_FALSE(v.doc()->IsModified());
    const SbVec2f start = line->getStartPnt();
    const SbViewportRegion region = viewer->getViewportRegion();
    const SbVec2s pixels = region.getViewportSizePixels();
    const auto send = [&](SoEvent& event, float x, float yUp) {
        event.setPosition(SbVec2s(short(x * pixels[0]), short(yUp * pixels[1])));
        SoHandleEventAction action(region);
        action.setEvent(&event);
        action.apply(viewer->getSceneManager()->getSceneGraph());
    };
    const float middleX = (line->getStartPnt()[0] + line->getEndPnt()[0]) / 2;
    const float middleY = (line->getStartPnt()[1] + line->getEndPnt()[1]) / 2;
    line->setHighLight(1);
    SoMouseButtonEvent press;
    press.setButton(SoMouseButtonEvent::BUTTON1);
    press.setState(SoButtonEvent::DOWN);
    send(press, middleX, middleY);
    SoLocation2Event move;
    send(move, middleX, middleY + 0.1f);
    SoMouseButtonEvent release;
    release.setButton(SoMouseButtonEvent::BUTTON1);
    release.setState(SoButtonEvent::UP);
    send(release, middleX, middleY + 0.1f);
    ASSERT_NE(line->getStartPnt(), start) << "the line moved";
}

std::uint32_t g_clock = 1000;
std::uint32_t TestClock() {
    return g_clock;
}

// Cuts the model with the XY section command, saves it, and drags the plane's quad by a point
// inside it through the view's scene, as the mouse does once the pointer has lit it up.
void DragClipPlane(UnsavedViewer& v) {
    View3DInventorViewer* viewer = v.frame()->GetActiveViewer();
    ASSERT_NE(viewer, nullptr);
    ASSERT_EQ(v.frame()->GetCommandHost()->RunCommand(kClipPlaneXY), 1);
    ProcessPendingEvents();
    std::vector<SoKAF_NodeKit*> planes;
    CGraphOperation::GetAllVisibleClipP(v.scene(), planes);
    ASSERT_EQ(planes.size(), 1u);
    const SbBool searching = SoBaseKit::isSearchingChildren();
    SoBaseKit::setSearchingChildren(TRUE);
    SoSearchAction search;
    search.setType(SoKAF_ModelDisplay::getClassTypeId());
    search.apply(planes[0]);
    SoBaseKit::setSearchingChildren(searching);
    ASSERT_NE(search.getPath(), nullptr);
    auto* plane = static_cast<SoKAF_ModelDisplay*>(kafFullTail(search.getPath()));
    auto* face = static_cast<SoIndexedFaceSet*>(plane->getPart("indexedFaceSet", FALSE));
    ASSERT_NE(face, nullptr);
    auto* vertices = static_cast<SoVertexProperty*>(face->vertexProperty.getValue());
    ASSERT_TRUE(vertices && vertices->vertex.getNum() == 4);
    SbVec3f centre(0, 0, 0);
    for (int i = 0; i < 4; ++i) centre += vertices->vertex[i] / 4.0f;
    // Near a corner: inside the quad, outside the parts in front of it.
    const SbVec3f inside = centre * 0.5f + vertices->vertex[0] * 0.5f;
    // Saved with its new plane: only the drag is left to ask about.
    ASSERT_TRUE(v.frame()->OnCommand(ID_FILE_SAVE));
    ASSERT_FALSE(v.doc()->IsModified());
    const SbPlane before = plane->getPlane();
    // Seen at a slant, a cursor motion up the screen has a part along the plane's normal.
    ASSERT_TRUE(v.frame()->OnCommand(ID_VIEW_ISO));
    ASSERT_TRUE(WaitForStandardView(viewer, ID_VIEW_ISO));

    const SbViewportRegion region = viewer->getViewportRegion();
    SbVec3f screen;
    viewer->getCamera()->getViewVolume(region.getViewportAspectRatio()).projectToScreen(inside, screen);
    const SbVec2s pixels = region.getViewportSizePixels();
    const SbVec2s from(short(screen[0] * pixels[0]), short(screen[1] * pixels[1]));
    const auto send = [&](SoEvent& event, SbVec2s at) {
        event.setPosition(at);
        SoHandleEventAction action(region);
        action.setEvent(&event);
        action.apply(viewer->getSceneManager()->getSceneGraph());
    };
    SoKAF_ModelDisplay::setTickClock(TestClock);
    plane->setHighLight(true);
    SoMouseButtonEvent press;
    press.setButton(SoMouseButtonEvent::BUTTON1);
    press.setState(SoButtonEvent::DOWN);
    send(press, from);
    EXPECT_EQ(plane->getMouseState(), 1) << "the press grabbed the plane";
    g_clock += 150;
    SoLocation2Event move;
    const SbVec2s to(from[0], short(from[1] + 40));
    send(move, to);
    EXPECT_EQ(plane->getMouseState(), 2) << "the move dragged it";
    SoMouseButtonEvent release;
    release.setButton(SoMouseButtonEvent::BUTTON1);
    release.setState(SoButtonEvent::UP);
    send(release, to);
    SoKAF_ModelDisplay::setTickClock(nullptr);
    ASSERT_FALSE(plane->getPlane().getNormal() == before.getNormal() &&
                 plane->getPlane().getDistanceFromOrigin() == before.getDistanceFromOrigin())
        << "the plane moved";
}

struct Change {
    const char* what;
    std::function<void(UnsavedViewer&)> make;
};

// The changes a user makes, each through the viewer's own commands and panes.
const Change kChanges[] = {
    {"a part hidden",
     [](UnsavedViewer& v) {
         v.SelectPin();
         ASSERT_TRUE(v.frame()->OnCommand(ID_HIDE_SELECTION));
     }},
    {"a part deleted in the model tree",
     [](UnsavedViewer& v) {
         QTreeWidgetItem* item = v.PinItem();
         ASSERT_NE(item, nullptr);
         v.viewer.app.GetAssemblyDlg()->GetTree()->clearSelection();
         item->setSelected(true);
         v.viewer.app.GetAssemblyDlg()->OnCommand(CAssemblyDlg::ID_DELETE);
         ASSERT_EQ(CGraphOperation::GetChildByPath(v.scene(), kPin), nullptr);
     }},
    {"a part recoloured",
     [](UnsavedViewer& v) {
         v.SelectPin();
         QTimer::singleShot(0, [] {
             for (QWidget* w : QApplication::topLevelWidgets())
                 if (auto* dialog = qobject_cast<QColorDialog*>(w)) {
                     dialog->setCurrentColor(Qt::red);
                     dialog->accept();
                 }
         });
         ASSERT_TRUE(v.frame()->OnCommand(ID_SET_COLOR));
     }},
    {"a saved view added",
     [](UnsavedViewer& v) { v.viewer.app.GetViewsPane()->OnCommand(CViewDialog::ID_ADD_VIEW); }},
    {"a fade-out recorded",
     [](UnsavedViewer& v) {
         NS_AnimEngine::CAnimationAPI::GetInstance()->m_bEnableRec = true;
         v.frame()->UpdateRibbon();
         v.SelectPin();
         ASSERT_EQ(v.frame()->GetCommandHost()->RunCommand(kFadeOut), 1);
         ProcessPendingEvents();
         NS_AnimEngine::CAnimationAPI::GetInstance()->m_bEnableRec = false;
         ASSERT_TRUE(v.doc()->GetCurrentAnimation()->HasAnimations());
     }},
    {"a magnetic line dragged", DragMagneticLine},
    {"a clip plane dragged", DragClipPlane},
};

struct Leave {
    const char* what;
    // True when the model was let go of.
    std::function<bool(UnsavedViewer&)> go;
};

const Leave kLeaves[] = {
    {"File > Close",
     [](UnsavedViewer& v) { return v.frame()->OnCommand(ID_FILE_CLOSE) && !v.doc()->HasModel(); }},
    {"File > New",
     [](UnsavedViewer& v) { return v.viewer.app.OnCommand(ID_FILE_NEW) && !v.doc()->HasModel(); }},
    {"opening another model",
     [](UnsavedViewer& v) {
         return v.viewer.app.OpenDocumentFile(v.other) && v.doc()->GetPathName() == v.other;
     }},
    {"Load model",
     [](UnsavedViewer& v) {
         v.doc()->m_chooseModelFile = [&v] { return v.other.wstring(); };
         return v.frame()->OnCommand(ID_LOAD_MODEL) && v.doc()->GetPathName() == v.other;
     }},
    {"exit", [](UnsavedViewer& v) { return v.frame()->close(); }},
};

}  // namespace

// Each change with one of the ways out in turn (a viewer a case: the scene libraries start once
// in a process).
class RunningUnsaved : public ::testing::TestWithParam<int> {};

TEST_P(RunningUnsaved, EveryChangeAsksBeforeTheModelGoes) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    const Change& change = kChanges[GetParam()];
    const Leave& leave = kLeaves[std::size_t(GetParam()) % std::size(kLeaves)];
    const std::string what = std::string(change.what) + ", then " + leave.what;
    UnsavedViewer v;
    ASSERT_EQ(v.viewer.status, 0);
    ASSERT_FALSE(v.doc()->IsModified()) << what;
    change.make(v);
    ProcessPendingEvents();
    ASSERT_TRUE(v.doc()->IsModified()) << what;
    v.asked.clear();
    // Cancel keeps the model, its title and its changes.
    EXPECT_FALSE(leave.go(v)) << what;
    const std::vector<PromptRequest> questions = v.SaveQuestions();
    ASSERT_EQ(questions.size(), 1u) << what;
    EXPECT_EQ(v.asked.size(), 1u) << what << ": no exit question beside it";
    EXPECT_NE(questions[0].text.find(L"bracket-assembly.kaf"), std::wstring::npos) << what;
    EXPECT_EQ(v.doc()->GetPathName(), v.copy) << what;
    EXPECT_TRUE(v.doc()->HasModel() && v.doc()->IsModified()) << what;
    EXPECT_TRUE(v.frame()->isVisible()) << what;
    // No lets it go, asked once, and the file keeps what it had.
    const auto written = fs::last_write_time(v.copy);
    v.asked.clear();
    v.saveAnswer = IDNO;
    EXPECT_TRUE(leave.go(v)) << what;
    EXPECT_EQ(v.SaveQuestions().size(), 1u) << what;
    EXPECT_EQ(fs::last_write_time(v.copy), written) << what;
}

INSTANTIATE_TEST_SUITE_P(Changes, RunningUnsaved, ::testing::Range(0, int(std::size(kChanges))));

// Yes saves the changes in place; the model saved, and one only opened, asks nothing when it goes.
TEST(RunningUnsavedSave, YesSavesAndASavedModelAsksNothing) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    UnsavedViewer v;
    ASSERT_EQ(v.viewer.status, 0);
    // Opened, closed: nothing to ask.
    EXPECT_TRUE(v.frame()->OnCommand(ID_FILE_CLOSE));
    EXPECT_FALSE(v.doc()->HasModel());
    EXPECT_TRUE(v.SaveQuestions().empty());
    ASSERT_TRUE(v.viewer.app.OpenDocumentFile(v.copy));
    // Hidden, then Yes on File > New: saved with the part hidden, asked once.
    v.SelectPin();
    ASSERT_TRUE(v.frame()->OnCommand(ID_HIDE_SELECTION));
    v.saveAnswer = IDYES;
    EXPECT_TRUE(v.viewer.app.OnCommand(ID_FILE_NEW));
    EXPECT_FALSE(v.doc()->HasModel());
    EXPECT_EQ(v.SaveQuestions().size(), 1u);
    ASSERT_TRUE(v.viewer.app.OpenDocumentFile(v.copy));
    SoPath* pin = CGraphOperation::GetNodeSoPathByPlcPath(v.scene(), kPin);
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(v.scene()->getKAFState()->getDocEleVisible(kafAsFull(pin)), 0)
        << "the saved file hides the pin";
    pin->unref();
    EXPECT_FALSE(v.doc()->IsModified());
    // Changed, saved with File > Save: closing asks nothing more.
    v.asked.clear();
    ASSERT_TRUE(v.frame()->OnCommand(ID_UNHIDE_ALL));
    EXPECT_TRUE(v.doc()->IsModified());
    ASSERT_TRUE(v.frame()->OnCommand(ID_FILE_SAVE));
    EXPECT_FALSE(v.doc()->IsModified());
    EXPECT_TRUE(v.frame()->OnCommand(ID_FILE_CLOSE));
    EXPECT_FALSE(v.doc()->HasModel());
    EXPECT_TRUE(v.SaveQuestions().empty());
}

// A script's calls ask only about a converted model: nobody would answer, and the model goes as
// the caller asked. The user's own close still asks.
TEST(RunningUnsavedAutomation, OpenThroughTheAutomationAsksNothing) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    UnsavedViewer v;
    ASSERT_EQ(v.viewer.status, 0);
    v.SelectPin();
    ASSERT_TRUE(v.frame()->OnCommand(ID_HIDE_SELECTION));
    ASSERT_TRUE(v.doc()->IsModified());
    ASSERT_EQ(
        v.viewer.app.GetAutomation()->Call("Open", {kolta::automation::CAutoValue::Bstr(v.other.wstring())}),
        kolta::automation::S_OK);
    EXPECT_EQ(v.doc()->GetPathName(), v.other);
    EXPECT_TRUE(v.SaveQuestions().empty());
    v.SelectPin();
    ASSERT_TRUE(v.frame()->OnCommand(ID_HIDE_SELECTION));
    EXPECT_TRUE(v.doc()->WillAskToSave());
}

// Started with --non-interactive, the viewer keeps the changes question to a converted model.
TEST(RunningUnsavedAutomation, NonInteractiveStartAsksNothing) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    UnsavedViewer v({"--non-interactive"});
    ASSERT_EQ(v.viewer.status, 0);
    v.SelectPin();
    ASSERT_TRUE(v.frame()->OnCommand(ID_HIDE_SELECTION));
    EXPECT_TRUE(v.doc()->IsModified());
    EXPECT_FALSE(v.doc()->WillAskToSave());
    EXPECT_TRUE(v.frame()->OnCommand(ID_FILE_CLOSE));
    EXPECT_FALSE(v.doc()->HasModel());
    EXPECT_TRUE(v.SaveQuestions().empty());
}
