// The running viewer under Xvfb, driven with mouse events on its drawing widget: an STL file
// opens from the command line and is drawn; a click on a part of the sample tints it in the
// selection colour and shows it in the property pane, the mouse over another part outlines
// it, and with the PMI-only selection filter a click on a body selects nothing; neither tint
// covers a part in front of the one it marks.
#include <Inventor/SoPath.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/SoSceneManager.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/lists/SoPickedPointList.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <filesystem>
#include <map>
#include <string>

#include "CAssyPropertyDlg.h"
#include "CKoltaApp.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "KoltaViewerIds.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/SoFilledHighlightRenderAction.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
namespace fs = std::filesystem;

namespace {

// A real STL file of Debian's Open CASCADE samples, or empty when none is installed.
fs::path SampleStl() {
    return OcctSample({"stl/bearing.stl", "stl/head.stl"});
}

QImage Picture(View3DInventorViewer* viewer, const char* shot) {
    return GrabNextFrame(viewer, fs::path(KOLTA_SHOT_DIR) / shot);
}

int Distance(QRgb a, QRgb b) {
    return ColourDistance(a, b);
}

// The instance (by name) the viewer shows at a widget pixel, empty for none.
std::wstring InstanceAt(View3DInventorViewer* viewer, QPoint pixel) {
    // The viewer's own root holds the camera.
    SoNode* scene = viewer->getSceneManager()->getSceneGraph();
    const QWidget* gl = viewer->getGLWidget();
    SoRayPickAction pick(viewer->getViewportRegion());
    pick.setPoint(SbVec2s(short(pixel.x()), short(gl->height() - 1 - pixel.y())));
    pick.apply(scene);
    const SoPickedPoint* point = pick.getPickedPoint();
    if (!point) return {};
    const SoPath* path = point->getPath();
    for (int i = kafFullLength(path) - 1; i >= 0; --i) {
        SoNode* node = path->getNode(i);
        if (!node->isOfType(SoKAF_ComponentKit::getClassTypeId())) continue;
        auto* kit = static_cast<SoKAF_ComponentKit*>(node);
        if (kit->typeEnum.getValue() != SoKAF_ComponentKit::InstanceComponentType) continue;
        std::wstring name;
        kit->getKAFName(name);
        return name;
    }
    return {};
}

// True when the instance (by name) lies anywhere along the ray through a widget pixel, in
// front of or behind others.
bool InstanceAlong(View3DInventorViewer* viewer, QPoint pixel, const std::wstring& wanted) {
    SoNode* scene = viewer->getSceneManager()->getSceneGraph();
    const QWidget* gl = viewer->getGLWidget();
    SoRayPickAction pick(viewer->getViewportRegion());
    pick.setPickAll(TRUE);
    pick.setPoint(SbVec2s(short(pixel.x()), short(gl->height() - 1 - pixel.y())));
    pick.apply(scene);
    const SoPickedPointList& points = pick.getPickedPointList();
    for (int p = 0; p < points.getLength(); ++p) {
        const SoPath* path = points[p]->getPath();
        for (int i = kafFullLength(path) - 1; i >= 0; --i) {
            auto* kit = dynamic_cast<SoKAF_ComponentKit*>(path->getNode(i));
            if (!kit || kit->typeEnum.getValue() != SoKAF_ComponentKit::InstanceComponentType) continue;
            std::wstring name;
            kit->getKAFName(name);
            if (name == wanted) return true;
            break;
        }
    }
    return false;
}

// The pixels of the 5 x 5 square around a pixel whose colour differs by more than 6 between two
// pictures (a screen-door fill changes only some of them).
int ChangedAround(const QImage& a, const QImage& b, QPoint at) {
    int changed = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (Distance(a.pixel(at + QPoint(dx, dy)), b.pixel(at + QPoint(dx, dy))) > 6) ++changed;
    return changed;
}

// A pixel inside each instance, well away from its edges (all four neighbours 6 pixels off
// show the same instance).
std::map<std::wstring, QPoint> InstancePixels(View3DInventorViewer* viewer) {
    std::map<std::wstring, QPoint> found;
    const QWidget* gl = viewer->getGLWidget();
    for (int y = 10; y < gl->height() - 10; y += 7)
        for (int x = 10; x < gl->width() - 10; x += 7) {
            const std::wstring name = InstanceAt(viewer, {x, y});
            if (name.empty() || found.count(name)) continue;
            bool inside = true;
            for (QPoint d : {QPoint(6, 0), QPoint(-6, 0), QPoint(0, 6), QPoint(0, -6)})
                inside = inside && InstanceAt(viewer, QPoint(x, y) + d) == name;
            if (inside) found[name] = {x, y};
        }
    return found;
}

}  // namespace

TEST(RunningPick, AnStlFileOpensFromTheCommandLineAndIsDrawn) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    const fs::path stl = SampleStl();
    if (stl.empty()) GTEST_SKIP() << "no STL sample of occt-misc";
    RunningViewer running("running_pick_stl", {"Kolta", QString::fromStdString(stl.string())});
    ASSERT_EQ(running.status, 0);
    CKoltaApp& app = running.app;
    ViewerProcess& process = running.process;
    CMainFrame* frame = app.GetMainFrame();
    CKoltaDoc* doc = app.GetDocument();
    EXPECT_TRUE(process.prompts.empty());
    ASSERT_TRUE(doc->HasModel());
    EXPECT_EQ(doc->GetLastOpenResult(), 0);
    EXPECT_EQ(doc->GetPathName(), stl);
    EXPECT_EQ(frame->windowTitle(),
              QString::fromStdString(stl.filename().string()) + QStringLiteral(" - Kolta"));
    View3DInventorViewer* viewer = frame->GetActiveView()->GetViewer();
    EXPECT_EQ(viewer->getSceneGraph(), doc->GetSceneDocument());
    WaitUntilDrawn(frame, viewer);
    const QImage picture = Picture(viewer, "running-stl.png");
    ASSERT_FALSE(picture.isNull());
    // The mesh fills the middle of the view; the corner is the background.
    const QRgb background = picture.pixel(3, 3);
    int drawn = 0;
    for (int y = picture.height() / 3; y < picture.height() * 2 / 3; y += 4)
        for (int x = picture.width() / 3; x < picture.width() * 2 / 3; x += 4)
            if (Distance(picture.pixel(x, y), background) > 60) ++drawn;
    EXPECT_GT(drawn, 100);
    // A click on the mesh selects it as a whole: tinted towards the selection colour.
    QPoint centre(-1, -1);
    for (int y = picture.height() / 3; y < picture.height() * 2 / 3 && centre.x() < 0; y += 4)
        for (int x = picture.width() / 3; x < picture.width() * 2 / 3 && centre.x() < 0; x += 4)
            if (Distance(picture.pixel(x, y), background) > 60) centre = QPoint(x, y);
    ASSERT_GE(centre.x(), 0);
    Click(viewer, centre);
    EXPECT_EQ(doc->GetSceneDocument()->getNumSelected(), 1);
    Mouse(viewer, QEvent::MouseMove, QPoint(2, 2), Qt::NoButton);
    const QImage selected = Picture(viewer, "running-stl-selected.png");
    EXPECT_GT(qRed(selected.pixel(centre)) - qGreen(selected.pixel(centre)),
              qRed(picture.pixel(centre)) - qGreen(picture.pixel(centre)) + 30);
    // Opening it again through the application (File > Open and a drop go this way) works too.
    EXPECT_TRUE(app.OpenDocumentFile(stl));
    EXPECT_TRUE(process.prompts.empty());
}

TEST(RunningPick, AClickTintsAPartAndTheMouseOverAnotherOutlinesIt) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    RunningViewer running("running_pick_sample", {"Kolta", viewer_test::SampleModel().c_str()});
    ASSERT_EQ(running.status, 0);
    CKoltaApp& app = running.app;
    CMainFrame* frame = app.GetMainFrame();
    CKoltaDoc* doc = app.GetDocument();
    ASSERT_TRUE(doc->HasModel());
    CKoltaView* view = frame->GetActiveView();
    View3DInventorViewer* viewer = view->GetViewer();
    SoKAF_MainDoc* scene = doc->GetSceneDocument();
    WaitUntilDrawn(frame, viewer);
    // The view draws with the highlight render action, set up from the configuration.
    auto* action = dynamic_cast<SoFilledHighlightRenderAction*>(viewer->getGLRenderAction());
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isPreview());
    EXPECT_EQ(action->getSelColor(), SbColor(1, 0, 0));

    ASSERT_TRUE(view->OnCommand(32784));  // axonometric: every part in sight
    WaitForStandardView(viewer, 32784);
    const std::map<std::wstring, QPoint> parts = InstancePixels(viewer);
    ASSERT_TRUE(parts.count(L"Base plate"));
    ASSERT_TRUE(parts.count(L"Bracket left"));
    const QPoint plate = parts.at(L"Base plate"), bracket = parts.at(L"Bracket left");
    // The mouse away from the model, then the picture before any pick.
    Mouse(viewer, QEvent::MouseMove, QPoint(2, 2), Qt::NoButton);
    const QImage before = Picture(viewer, "running-pick-before.png");

    // A click on the plate selects it: tinted towards red, and named in the property pane.
    Click(viewer, plate);
    ASSERT_EQ(scene->getNumSelected(), 1);
    const QImage selected = Picture(viewer, "running-pick-selected.png");
    const QRgb was = before.pixel(plate), now = selected.pixel(plate);
    EXPECT_GT(Distance(was, now), 40) << std::hex << was << " " << now;
    EXPECT_GT(qRed(now) - qGreen(now), qRed(was) - qGreen(was) + 30) << std::hex << was << " " << now;
    auto* properties = static_cast<CAssyPropertyDlg*>(frame->GetPane(IDW_PROPERTY_PANE)->widget());
    ASSERT_NE(properties, nullptr);
    bool named = false;
    for (const auto& row : properties->Rows()) named = named || row.second == L"Base plate";
    EXPECT_TRUE(named);

    // The mouse over the bracket pre-highlights it: a green outline around it.
    Mouse(viewer, QEvent::MouseMove, bracket, Qt::NoButton);
    ASSERT_EQ(scene->getNumHighlighted(), 1);
    const QImage hovered = Picture(viewer, "running-pick-hover.png");
    int green = 0;
    for (int y = std::max(0, bracket.y() - 80); y < std::min(hovered.height(), bracket.y() + 80); ++y)
        for (int x = std::max(0, bracket.x() - 80); x < std::min(hovered.width(), bracket.x() + 80); ++x) {
            const QRgb c = hovered.pixel(x, y);
            if (qGreen(c) > 150 && qGreen(c) > qRed(c) + 80 && qGreen(c) > qBlue(c) + 80) ++green;
        }
    EXPECT_GT(green, 20);
    // The plate stays tinted.
    EXPECT_LT(Distance(hovered.pixel(plate), now), 30);

    // Pre-selection off (command 228): no outline, and the configuration keeps the choice.
    ASSERT_TRUE(view->OnCommand(228));
    EXPECT_FALSE(action->isPreview());
    EXPECT_FALSE(app.m_pConfig->bhighlightvisible());
    ASSERT_TRUE(view->OnCommand(228));

    // Only PMI selectable: a click on the bracket selects nothing and clears the selection.
    ASSERT_TRUE(frame->OnCommand(32880));
    EXPECT_EQ(scene->getKAFState()->getSelectionFilterType(), 512);
    Click(viewer, bracket);
    EXPECT_EQ(scene->getNumSelected(), 0);
    Picture(viewer, "running-pick-pmi-only.png");
    // Instances again: the bracket is picked.
    ASSERT_TRUE(frame->OnCommand(32872));
    Click(viewer, bracket);
    ASSERT_EQ(scene->getNumSelected(), 1);
    EXPECT_EQ(InstanceAt(viewer, bracket), L"Bracket left");
}

// The selection tint and the pre-highlight cover only what their part shows: a bracket standing
// in front of the selected (or hovered) base plate keeps its own colour, in both shaded modes.
TEST(RunningPick, TheTintStaysOnWhatThePartShows) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    RunningViewer running("running_pick_depth", {"Kolta", viewer_test::SampleModel().c_str()});
    ASSERT_EQ(running.status, 0);
    CMainFrame* frame = running.app.GetMainFrame();
    CKoltaView* view = frame->GetActiveView();
    View3DInventorViewer* viewer = view->GetViewer();
    SoKAF_MainDoc* scene = running.app.GetDocument()->GetSceneDocument();
    WaitUntilDrawn(frame, viewer);
    ASSERT_TRUE(view->OnCommand(32784));  // axonometric: the brackets stand on the plate
    WaitForStandardView(viewer, 32784);
    const std::map<std::wstring, QPoint> parts = InstancePixels(viewer);
    ASSERT_TRUE(parts.count(L"Base plate"));
    const QPoint plate = parts.at(L"Base plate");
    // A pixel of the right bracket with the plate behind it, its neighbours the same.
    QPoint bracket(-1, -1);
    const QWidget* gl = viewer->getGLWidget();
    for (int y = 10; y < gl->height() - 10 && bracket.x() < 0; y += 5)
        for (int x = 10; x < gl->width() - 10 && bracket.x() < 0; x += 5) {
            bool inside = true;
            for (QPoint d : {QPoint(0, 0), QPoint(5, 0), QPoint(-5, 0), QPoint(0, 5), QPoint(0, -5)})
                inside = inside && InstanceAt(viewer, QPoint(x, y) + d) == L"Bracket right" &&
                         InstanceAlong(viewer, QPoint(x, y) + d, L"Base plate");
            if (inside) bracket = QPoint(x, y);
        }
    ASSERT_GE(bracket.x(), 0) << "no pixel of the right bracket in front of the plate";

    struct Case {
        UINT command;
        const char* shot;
    };
    for (const Case& c : {Case{kolta::viewer::ID_RENDER_SHADED, "running-pick-depth-shaded"},
                          Case{kolta::viewer::ID_RENDER_SHADED_EDGES, "running-pick-depth-edges"}}) {
        SCOPED_TRACE(c.shot);
        ASSERT_TRUE(frame->OnCommand(c.command));
        scene->deselectAll(1);
        Mouse(viewer, QEvent::MouseMove, QPoint(2, 2), Qt::NoButton);
        const QImage before = Picture(viewer, (std::string(c.shot) + "-before.png").c_str());
        // Hovered: the plate gets its screen-door fill, the bracket in front stays as it was.
        Mouse(viewer, QEvent::MouseMove, plate, Qt::NoButton);
        ASSERT_EQ(scene->getNumHighlighted(), 1);
        const QImage hovered = Picture(viewer, (std::string(c.shot) + "-hovered.png").c_str());
        EXPECT_GT(ChangedAround(before, hovered, plate), 5);
        EXPECT_EQ(ChangedAround(before, hovered, bracket), 0)
            << std::hex << before.pixel(bracket) << " " << hovered.pixel(bracket);
        // Selected: the plate tinted, the bracket as it was.
        Click(viewer, plate);
        ASSERT_EQ(scene->getNumSelected(), 1);
        Mouse(viewer, QEvent::MouseMove, QPoint(2, 2), Qt::NoButton);
        const QImage selected = Picture(viewer, (std::string(c.shot) + "-selected.png").c_str());
        const QRgb was = before.pixel(plate), now = selected.pixel(plate);
        EXPECT_GT(qRed(now) - qGreen(now), qRed(was) - qGreen(was) + 30) << std::hex << was << " " << now;
        EXPECT_EQ(ChangedAround(before, selected, bracket), 0)
            << std::hex << before.pixel(bracket) << " " << selected.pixel(bracket);
    }
}
