// The transform editor, the drag command and its dialog in the running viewer on the generated
// assembly (two red boxes at x = -3 and +3, a green one at y = +3): placements change as the
// draggers' values change, typed values follow the dialog's step rules, and a mouse drag made
// through the X server records its start and end.
#include <Inventor/SbViewVolume.h>
#include <Inventor/SoPath.h>
#include <Inventor/nodes/SoCamera.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "AssemblyViewerFixture.h"
#include "CAnimationAPI.h"
#include "CAssyDragCmd.h"
#include "CAssyDragDialog.h"
#include "CCommandHost.h"
#include "CCommandMgr.h"
#include "CGraphOperation.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "CTransformEdit.h"
#include "HBhvAnimation.h"
#include "HBhvBehaviorManager.h"
#include "HBhvInterpolator.h"
#include "KafModelFixture.h"
#include "KoltaTestWait.h"
#include "SoCenterballDragger2.h"
#include "SoDraggerPackKit.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/ViewerTestSupport.h"

using namespace assemblytest;
using namespace viewer_test;
using NS_AnimEngine::CAnimationAPI;
using NS_AnimEngine::HBhvAnimation;
using NS_AnimEngine::HBhvBehaviorManager;
namespace fs = std::filesystem;

namespace {

constexpr UINT kDrag = 0x6102;
constexpr UINT kAxonometric = 32784;  // the view command of the axonometric view
constexpr float kPi = 3.1415926f;

void ExpectNear(const SbVec3f& actual, const SbVec3f& expected, float tolerance = 1e-3f) {
    EXPECT_LT((actual - expected).length(), tolerance)
        << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ") vs (" << expected[0] << ", "
        << expected[1] << ", " << expected[2] << ")";
}

class Dragging : public AssemblyViewer {
protected:
    void SetUp() override {
        AssemblyViewer::SetUp();
        if (!IsSkipped() && !HasFatalFailure()) StartRecording();
    }

    SbMatrix World(std::uint32_t plcId) const {
        SbMatrix m;
        EXPECT_TRUE(CGraphOperation::GetInsMatrixByPlcPath(Scene(), Hex(plcId), m, true, true));
        return m;
    }
    SbVec3f Origin(std::uint32_t plcId) const {
        const SbMatrix m = World(plcId);
        return SbVec3f(m[3][0], m[3][1], m[3][2]);
    }
    CAssyDragCmd* StartDrag() { return Start<CAssyDragCmd>(kDrag); }
    // Enter pressed in a control of the dialog.
    static void Enter(QWidget* control) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(control, &press);
    }
    HBhvAnimation* PlacementOf(std::uint32_t plcId) const {
        return Animation()->FindAnimation(EngineTarget(plcId), "Pos");
    }
    int Keys(std::uint32_t plcId) const {
        HBhvAnimation* a = PlacementOf(plcId);
        return a ? a->GetTimeline().GetTimelineArrayLength() : 0;
    }
};

TEST_F(Dragging, CentreballMovesBothInstancesByOneWorldVector) {
    Select({m_ids.redLeft, m_ids.redRight});
    CTransformEdit editor(Viewer(), Scene()->getMoxDocManager());
    editor.m_mode = CTransformEdit::ModeTranslate;
    editor.m_userDisplacement = 1;
    editor.CreateCenterball();
    ASSERT_EQ(editor.m_count, 2);
    ASSERT_NE(editor.m_pCenterball, nullptr);
    // At the bounding-box centre of the last selected instance, axes along the world's.
    const SbMatrix placement = editor.GetDraggerPlacement();
    ExpectNear(SbVec3f(placement[3][0], placement[3][1], placement[3][2]), SbVec3f(3, 0, 0));

    const SbMatrix leftBefore = World(m_ids.redLeft), rightBefore = World(m_ids.redRight);
    editor.ApplyTranslationValue(SbVec3f(1.5f, -2, 0.5f));
    ExpectNear(Origin(m_ids.redLeft), SbVec3f(-1.5f, -2, 0.5f));
    ExpectNear(Origin(m_ids.redRight), SbVec3f(4.5f, -2, 0.5f));
    // The first keeps its pose relative to the last.
    const SbMatrix relative = World(m_ids.redLeft) * World(m_ids.redRight).inverse();
    const SbMatrix relativeBefore = leftBefore * rightBefore.inverse();
    EXPECT_TRUE(relative.equals(relativeBefore, 1e-4f));
    SbVec3f value;
    SbRotation turn;
    editor.GetDragValue(value, turn);
    ExpectNear(value, SbVec3f(1.5f, -2, 0.5f));
    // As user displacements the instances' own placements stay.
    SbMatrix own;
    ASSERT_TRUE(CGraphOperation::GetInsMatrixByPlcPath(Scene(), Hex(m_ids.redLeft), own, false, false));
    ExpectNear(SbVec3f(own[3][0], own[3][1], own[3][2]), SbVec3f(-3, 0, 0));

    editor.RemoveCenterball();
    EXPECT_EQ(editor.m_pPackKit, nullptr);
    editor.ClearSelection();
    EXPECT_TRUE(editor.m_paths.empty() && editor.m_worldStartT.empty() && editor.m_localStartS.empty());
}

TEST_F(Dragging, RotationTurnsAboutTheLastInstancesBoxCentre) {
    Select({m_ids.redLeft, m_ids.redRight});
    CTransformEdit editor(Viewer(), Scene()->getMoxDocManager());
    editor.m_mode = CTransformEdit::ModeTranslate;
    editor.CreateCenterball();
    // A typed rotation in translate mode switches to rotation first.
    editor.ApplyRotationValue(SbRotation(SbVec3f(0, 0, 1), kPi / 2));
    EXPECT_EQ(editor.m_mode, CTransformEdit::ModeRotate);
    ExpectNear(Origin(m_ids.redRight), SbVec3f(3, 0, 0));
    ExpectNear(Origin(m_ids.redLeft), SbVec3f(3, -6, 0));
    SbVec3f x;
    World(m_ids.redRight).multDirMatrix(SbVec3f(1, 0, 0), x);
    ExpectNear(x, SbVec3f(0, 1, 0));
    SbVec3f value;
    SbRotation turn;
    editor.GetDragValue(value, turn);
    SbVec3f axis;
    float angle = 0;
    turn.getValue(axis, angle);
    ExpectNear(axis * angle, SbVec3f(0, 0, kPi / 2));

    // Nothing held: typed values only ask for a selection.
    Scene()->deselectAll(1);
    editor.RemoveCenterball();
    editor.LoadSelection();
    editor.ApplyTranslationValue(SbVec3f(1, 0, 0));
    editor.ApplyRotationValue(SbRotation(SbVec3f(0, 0, 1), 1));
    ASSERT_EQ(Prompts().size(), 2u);
    EXPECT_EQ(Prompts()[0].text, L"Select the parts to move first!");
    EXPECT_EQ(Prompts()[1].text, L"Select the parts to rotate first!");
    EXPECT_FALSE(editor.CreateAxisDragger(SbVec3f(1, 0, 0), SbVec3f(0, 0, 0)));
}

TEST_F(Dragging, OrientationOnlyTurnsTheFrameAndLeavesTheParts) {
    Select({m_ids.redRight});
    CTransformEdit editor(Viewer(), Scene()->getMoxDocManager());
    editor.m_mode = CTransformEdit::ModeRotate;
    editor.CreateCenterball();
    editor.m_orientationOnly = 1;
    const SbMatrix before = World(m_ids.redRight);
    editor.ApplyRotationValue(SbRotation(SbVec3f(0, 0, 1), kPi / 2));
    EXPECT_TRUE(World(m_ids.redRight).equals(before, 1e-5f));
    // When the turn ends the frame is the turned ball's.
    CTransformEdit::OnDraggerFinish(&editor, editor.m_pCenterball);
    SbVec3f x;
    editor.m_frameRotation.multVec(SbVec3f(1, 0, 0), x);
    ExpectNear(x, SbVec3f(0, 1, 0));
    ExpectNear(editor.m_frameOrigin, SbVec3f(3, 0, 0));
    editor.RemoveCenterball();
}

TEST_F(Dragging, AxisDraggerSwitchKeepsTheMovedAxisLine) {
    Select({m_ids.green});
    CTransformEdit editor(Viewer(), Scene()->getMoxDocManager());
    editor.LoadSelection();
    editor.m_mode = CTransformEdit::ModeTranslate;
    ASSERT_TRUE(editor.PlaceAxisDragger(SbVec3f(0, 3, 0), SbVec3f(0, 0, 1)));
    editor.ApplyTranslationValue(SbVec3f(0, 0, 2));
    ExpectNear(Origin(m_ids.green), SbVec3f(0, 3, 2));
    ASSERT_TRUE(editor.SwitchAxisDragger(2));
    EXPECT_EQ(editor.m_mode, CTransformEdit::ModeRotate);
    // The rotation axis runs through the moved axis point, along the same line.
    ExpectNear(editor.m_frameOrigin, SbVec3f(0, 3, 2));
    SbVec3f axis;
    editor.m_frameRotation.multVec(SbVec3f(0, 1, 0), axis);
    EXPECT_NEAR(std::fabs(axis[2]), 1.0f, 1e-4f);
    SbVec3f pivot;
    editor.GetPivot(pivot, editor.WorldStart(0));
    ExpectNear(pivot, SbVec3f(0, 0, 0));
    editor.RemoveDragger();
}

TEST_F(Dragging, TypedAnglesTurnInStepsOfAtMostHalfATurnEachAKey) {
    Select({m_ids.redRight});
    CAssyDragCmd* cmd = StartDrag();
    ASSERT_NE(cmd, nullptr);
    CAssyDragDialog* dialog = cmd->GetDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Free Drag");
    QWidget* main = m_viewer->frame();
    EXPECT_TRUE(assemblytest::InMainCorner(main, dialog))
        << assemblytest::CornerOffset(main, dialog).x() << ","
        << assemblytest::CornerOffset(main, dialog).y();
    EXPECT_EQ(dialog->NamesEdit()->text(), "Red");
    ASSERT_EQ(cmd->GetEditor()->m_count, 1);

    dialog->RotateButton()->click();
    dialog->AngleEdit()->setText("400");
    Enter(dialog->AngleEdit());
    EXPECT_FLOAT_EQ(dialog->m_angleBase, 400.0f);
    // Three steps of 133.33 degrees, each a new key after the last: six keys.
    EXPECT_EQ(Keys(m_ids.redRight), 6);
    SbVec3f y;
    World(m_ids.redRight).multDirMatrix(SbVec3f(0, 1, 0), y);
    ExpectNear(y, SbVec3f(0, std::cos(40 * kPi / 180), std::sin(40 * kPi / 180)));
    ExpectNear(Origin(m_ids.redRight), SbVec3f(3, 0, 0));

    // Enter on another control does nothing.
    Enter(dialog->DirectionList());
    EXPECT_EQ(Keys(m_ids.redRight), 6);

    // 90 then 120 about the same axis: 120 from the start, the second recording at the
    // current key (no new key).
    dialog->ResetControls();
    cmd->GetEditor()->LoadSelection();
    const SbMatrix start = World(m_ids.redRight);
    dialog->AngleEdit()->setText("90");
    Enter(dialog->AngleEdit());
    const int keys = Keys(m_ids.redRight);
    EXPECT_EQ(keys, 8);
    dialog->AngleEdit()->setText("120");
    Enter(dialog->AngleEdit());
    EXPECT_EQ(Keys(m_ids.redRight), keys + 1);
    SbMatrix turned;
    turned.setRotate(SbRotation(SbVec3f(1, 0, 0), 120 * kPi / 180));
    SbMatrix expected = turned * start;
    EXPECT_TRUE(World(m_ids.redRight).equals(expected, 1e-3f));
}

// With recording off a typed move changes the part's own placement, which Save writes: the
// document is modified and closing it asks to save.
TEST_F(Dragging, WithRecordingOffATypedMoveChangesTheModel) {
    NS_AnimEngine::CAnimationAPI::GetInstance()->m_bEnableRec = false;
    m_viewer->frame()->UpdateRibbon();
    ASSERT_FALSE(m_viewer->doc()->IsModified());
    Select({m_ids.redRight});
    CAssyDragCmd* cmd = StartDrag();
    ASSERT_NE(cmd, nullptr);
    CAssyDragDialog* dialog = cmd->GetDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->TranslateButton()->click();
    dialog->DistanceEdit()->setText("2");
    Enter(dialog->DistanceEdit());
    SbMatrix own;
    ASSERT_TRUE(CGraphOperation::GetInsMatrixByPlcPath(Scene(), Hex(m_ids.redRight), own, false, false));
    EXPECT_GT((SbVec3f(own[3][0], own[3][1], own[3][2]) - SbVec3f(3, 0, 0)).length(), 1.9f);
    EXPECT_EQ(Keys(m_ids.redRight), 0);
    EXPECT_TRUE(m_viewer->doc()->IsModified());
    Prompts().clear();
    {
        const ScopedPromptHandler cancel([this](const PromptRequest& r) {
            Prompts().push_back(r);
            return IDCANCEL;
        });
        EXPECT_FALSE(m_viewer->doc()->OnFileClose());
    }
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].type & MB_TYPEMASK, MB_YESNOCANCEL);
    EXPECT_NE(Prompts()[0].text.find(L"assembly.kaf"), std::wstring::npos);
    EXPECT_TRUE(m_viewer->doc()->HasModel());
}

TEST_F(Dragging, DialogRefusesBadNumbersAndShowsTurnsWithinHalfATurn) {
    Select({m_ids.redLeft});
    CAssyDragCmd* cmd = StartDrag();
    ASSERT_NE(cmd, nullptr);
    CAssyDragDialog* dialog = cmd->GetDialog();
    ASSERT_NE(dialog, nullptr);

    struct Case {
        QLineEdit* edit;
        const char* text;
        const wchar_t* message;  // null: accepted
    };
    const Case cases[] = {
        {dialog->DistanceEdit(), "2.0e9", L"The distance must be a number!"},
        {dialog->DistanceEdit(), "2000000000", L"The distance must be less than 1.0e9."},
        {dialog->DistanceEdit(), "abc", L"The distance must be a number!"},
        {dialog->AngleEdit(), "1.2.3", L"The angle must be a number!"},
        {dialog->AngleEdit(), "10801", L"The angle cannot be greater than 10800 degrees."},
        {dialog->DistanceEdit(), "-", nullptr},
        {dialog->DistanceEdit(), "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Prompts().clear();
        c.edit->setText(QString::fromLatin1(c.text));
        Enter(c.edit);
        if (c.message) {
            ASSERT_EQ(Prompts().size(), 1u);
            EXPECT_EQ(Prompts()[0].text, c.message);
        } else {
            EXPECT_TRUE(Prompts().empty());
        }
        ExpectNear(Origin(m_ids.redLeft), SbVec3f(-3, 0, 0));
    }
    dialog->DistanceEdit()->setText("2.5");
    Enter(dialog->DistanceEdit());
    ExpectNear(Origin(m_ids.redLeft), SbVec3f(-0.5f, 0, 0));

    // 270 degrees about an axis read as -90 about the same axis.
    dialog->ShowRotation(SbRotation(SbVec3f(0, 0, 1), 270 * kPi / 180));
    EXPECT_EQ(dialog->AngleEdit()->text(), "-90.00");
    EXPECT_EQ(dialog->DirectionText()->text(), "0.00,0.00,1.00");
    dialog->ShowTranslation(SbVec3f(0, 3, 4));
    EXPECT_EQ(dialog->DistanceEdit()->text(), "5.00");
    EXPECT_EQ(dialog->DirectionText()->text(), "0.00,0.60,0.80");
    EXPECT_EQ(dialog->AngleEdit()->text(), "0.00");
    // A turn back about the last axis keeps its own sign.
    dialog->ShowRotation(SbRotation(SbVec3f(0, -0.6f, -0.8f), kPi / 2));
    EXPECT_EQ(dialog->AngleEdit()->text(), "-90.00");
    EXPECT_EQ(dialog->DirectionText()->text(), "0.00,0.60,0.80");
}

TEST_F(Dragging, ReferenceElementNeedsASelectionAndThePartFrameTurnsTheAxes) {
    Scene()->deselectAll(1);
    CAssyDragCmd* cmd = StartDrag();
    ASSERT_NE(cmd, nullptr);
    CAssyDragDialog* dialog = cmd->GetDialog();
    dialog->DirectionList()->setCurrentIndex(3);
    emit dialog->DirectionList()->activated(3);
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].text, L"Select the parts to record first.");
    EXPECT_EQ(dialog->DirectionList()->currentIndex(), 0);
    EXPECT_EQ(dialog->m_state, CAssyDragDialog::Ready);
    EXPECT_FALSE(dialog->m_referenceMode);

    // A part turned a quarter about z: its own X axis is the world's Y.
    Select({m_ids.green});
    SbMatrix quarter;
    quarter.setTransform(SbVec3f(0, 3, 0), SbRotation(SbVec3f(0, 0, 1), kPi / 2), SbVec3f(1, 1, 1));
    CGraphOperation::SetInsMatrixByPlcPath(Scene(), Hex(m_ids.green), quarter, true);
    ProcessPendingEvents();
    ASSERT_GE(cmd->GetEditor()->m_count, 1);
    dialog->ReferenceList()->setCurrentIndex(1);
    emit dialog->ReferenceList()->activated(1);
    EXPECT_EQ(cmd->GetEditor()->m_frameOrientation, 1);
    ASSERT_NE(cmd->GetEditor()->m_pCenterball, nullptr);
    EXPECT_EQ(dialog->DirectionText()->text(), "0.00,1.00,0.00");
}

TEST_F(Dragging, AClickReplacesTheHeldPartAndRecordsWhereItIs) {
    Select({m_ids.redLeft});
    CAssyDragCmd* cmd = StartDrag();
    ASSERT_NE(cmd, nullptr);
    ASSERT_EQ(cmd->GetEditor()->m_count, 1);
    // A second part picked without Ctrl replaces the first; with recording on its place is
    // recorded as it is taken.
    SoPath* right = CGraphOperation::GetNodeSoPathByPlcPath(Scene(), Hex(m_ids.redRight));
    ASSERT_NE(right, nullptr);
    Scene()->select(right);
    right->unref();
    EXPECT_EQ(Scene()->getNumSelected(), 1);
    ASSERT_EQ(cmd->GetEditor()->m_count, 1);
    const SoNode* held = kafFullTail(cmd->GetEditor()->m_paths[0]);
    EXPECT_EQ(held, CGraphOperation::GetChildByPath(Scene(), Hex(m_ids.redRight)));
    EXPECT_EQ(Keys(m_ids.redRight), 2);
    ASSERT_NE(cmd->GetEditor()->m_pCenterball, nullptr);
    const SbMatrix placement = cmd->GetEditor()->GetDraggerPlacement();
    ExpectNear(SbVec3f(placement[3][0], placement[3][1], placement[3][2]), SbVec3f(3, 0, 0));

    // Closing the dialog ends the command and takes the dragger away.
    cmd->GetDialog()->close();
    WaitUntil([this] { return Manager()->GetNumRunningCmd() == 0; });
    EXPECT_EQ(Manager()->GetNumRunningCmd(), 0);
}

// Screen pixel (from the top left of the screen) of a world point in the viewer.
QPoint ScreenPixel(View3DInventorViewer* viewer, const SbVec3f& world) {
    const SbViewportRegion region = viewer->getViewportRegion();
    const SbVec2s size = region.getViewportSizePixels();
    SbVec3f screen;
    viewer->getCamera()->getViewVolume(float(size[0]) / float(size[1])).projectToScreen(world, screen);
    QWidget* gl = viewer->getGLWidget();
    return gl->mapToGlobal(QPoint(int(screen[0] * size[0]), int((1 - screen[1]) * size[1])));
}

TEST_F(Dragging, MouseDragThroughTheServerRecordsAStartAndAnEndKey) {
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    if (xdotool.isEmpty()) GTEST_SKIP() << "needs xdotool";
    Select({m_ids.redRight});
    CAssyDragCmd* cmd = StartDrag();
    ASSERT_NE(cmd, nullptr);
    CTransformEdit* editor = cmd->GetEditor();
    ASSERT_NE(editor->m_pCenterball, nullptr);
    // Seen from the front, the dialog out of the way; the pack kit takes its screen size at the
    // next frame. Then the head of the X centre changer is gripped.
    const fs::path shots =
        fs::path(QCoreApplication::applicationDirPath().toStdString()).parent_path() / "test-images";
    WaitUntilShown(cmd->GetDialog());
    WaitForNextFrame(Viewer());
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QString::fromStdString((shots / "drag-dialog.png").string()));
    cmd->GetDialog()->move(0, 0);
    Viewer()->getCamera()->orientation = SbRotation::identity();
    Viewer()->viewAll();
    const QImage before = GrabNextFrame(Viewer(), shots / "drag-centreball.png");
    const SbMatrix pack = editor->GetDraggerPlacement();
    const float scale = editor->m_pPackKit->getScale();
    const SbVec3f centre(pack[3][0], pack[3][1], pack[3][2]);
    const QPoint from = ScreenPixel(Viewer(), centre + SbVec3f(1.15f * scale, 0, 0));
    const QPoint to = ScreenPixel(Viewer(), centre + SbVec3f(2.15f * scale, 0, 0));
    ASSERT_GT((to - from).manhattanLength(), 10);

    QProcess mouse;
    QStringList args{"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"};
    for (int i = 1; i <= 5; ++i)
        args << "mousemove" << QString::number(from.x() + (to.x() - from.x()) * i / 5)
             << QString::number(from.y() + (to.y() - from.y()) * i / 5) << "sleep"
             << "0.05";
    args << "mouseup"
         << "1";
    mouse.start(xdotool, args);
    ASSERT_TRUE(koltatest::WaitUntil([&] { return mouse.state() == QProcess::NotRunning; }));
    EXPECT_EQ(mouse.exitCode(), 0);
    WaitUntil([this] { return Keys(m_ids.redRight) == 2; });

    // The instance moved along world x, and the finished drag became two keys.
    const SbVec3f moved = Origin(m_ids.redRight) - SbVec3f(3, 0, 0);
    EXPECT_GT(moved[0], 0.5f * scale);
    EXPECT_NEAR(moved[1], 0.0f, 1e-3f);
    EXPECT_NEAR(moved[2], 0.0f, 1e-3f);
    ASSERT_EQ(Keys(m_ids.redRight), 2);
    const auto& positions = PlacementOf(m_ids.redRight)->GetInterpolator("Pos")->GetArray();
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_NEAR(positions[0].v[0], 3.0f, 1e-3f);
    EXPECT_NEAR(positions[1].v[0], 3.0f + moved[0], 1e-3f);
    EXPECT_EQ(cmd->GetDialog()->DistanceEdit()->text(), QString::asprintf("%.2f", double(moved[0])));
    // Drawn moved: beside the box's old right face the view now shows the box.
    const QImage after = GrabNextFrame(Viewer(), shots / "drag-centreball-moved.png");
    const QPoint probe =
        Viewer()->getGLWidget()->mapFromGlobal(ScreenPixel(Viewer(), SbVec3f(4 + moved[0] / 2, -0.7f, 0)));
    EXPECT_GT(ColourDistance(after.pixel(probe), before.pixel(probe)), 60);
}

// Pressing the dragger's X arrow and moving it a few pixels, seen along the axonometric view,
// leaves no band rectangle where the button went down: the screen shows the frame as the
// viewer draws it for a picture (which never has the band).
TEST_F(Dragging, PressingTheArrowLeavesNoBandRectangleBehind) {
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    if (xdotool.isEmpty()) GTEST_SKIP() << "needs xdotool";
    Select({m_ids.redRight});
    CAssyDragCmd* cmd = StartDrag();
    ASSERT_NE(cmd, nullptr);
    CTransformEdit* editor = cmd->GetEditor();
    ASSERT_NE(editor->m_pCenterball, nullptr);
    WaitUntilShown(cmd->GetDialog());
    cmd->GetDialog()->move(0, 0);
    ASSERT_TRUE(m_viewer->frame()->GetActiveView()->OnCommand(kAxonometric));
    ASSERT_TRUE(WaitForStandardView(Viewer(), kAxonometric));
    WaitForNextFrame(Viewer());
    const fs::path shots = fs::path(KOLTA_SHOT_DIR);
    fs::create_directories(shots);
    // Along the arrow from near its base outwards (parts of the pack kit's scale).
    for (float along : {0.3f, 0.6f, 1.15f}) {
        SCOPED_TRACE(along);
        const SbMatrix pack = editor->GetDraggerPlacement();
        const float scale = editor->m_pPackKit->getScale();
        const SbVec3f centre(pack[3][0], pack[3][1], pack[3][2]);
        const QPoint from = ScreenPixel(Viewer(), centre + SbVec3f(along * scale, 0, 0));
        QProcess mouse;
        mouse.start(xdotool, {"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown",
                              "1", "sleep", "0.05", "mousemove", QString::number(from.x() + 5),
                              QString::number(from.y() + 2), "sleep", "0.05", "mousemove",
                              QString::number(from.x() + 9), QString::number(from.y() + 5), "sleep", "0.05",
                              "mouseup", "1"});
        ASSERT_TRUE(koltatest::WaitUntil([&] { return mouse.state() == QProcess::NotRunning; }));
        ASSERT_EQ(mouse.exitCode(), 0);
        ProcessPendingEvents();
        const std::string stem = "drag-press-" + std::to_string(int(along * 100));
        const QImage shown = GrabNextFrame(Viewer(), shots / (stem + ".png"));
        const fs::path pictureFile = shots / (stem + "-picture.png");
        ASSERT_TRUE(Viewer()->savePicture(pictureFile.string().c_str(), "png"));
        const QImage picture(QString::fromStdString(pictureFile.string()));
        ASSERT_EQ(shown.size(), picture.size());
        const QPoint at = Viewer()->getGLWidget()->mapFromGlobal(from);
        int differ = 0;
        for (int y = at.y() - 15; y <= at.y() + 20; ++y)
            for (int x = at.x() - 15; x <= at.x() + 25; ++x)
                if (shown.rect().contains(x, y))
                    differ += ColourDistance(shown.pixel(x, y), picture.pixel(x, y)) > 40;
        EXPECT_EQ(differ, 0) << "a rectangle is left where the button went down";
    }
}

}  // namespace
