// Animation in the running viewer: a recorded position animation played on an injected clock
// moves the instance through the view's playback callbacks; camera factors, zoom-box names and
// path caching; the zoom box opened from a rubber band, its camera math and its closing.
#include <Inventor/SbBox2s.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/draggers/SoTabPlaneDragger.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QSlider>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AnimationPlayFun.h"
#include "CAnimEngineManager.h"
#include "CAnimationAPI.h"
#include "CAnimationRelated.h"
#include "CCommandHost.h"
#include "CGraphOperation.h"
#include "CImageNoteEditor.h"
#include "CKoltaApp.h"
#include "CKoltaDoc.h"
#include "CKoltaDocData.h"
#include "CKoltaView.h"
#include "CKoltaViewAnimation.h"
#include "CMainFrame.h"
#include "CProcessEmluatorBar.h"
#include "CTDriver.h"
#include "CViewContext.h"
#include "CZoomDialog.h"
#include "HBhvAnimation.h"
#include "HBhvBehaviorManager.h"
#include "KoltaViewerIds.h"
#include "MessageIds.h"
#include "Mox_Platform.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "pmi/SoKAF_ImageKit.h"
#include "pmi/SoKAF_MagneticLineKit.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
using namespace NS_AnimEngine;
using namespace kolta::viewer;
namespace fs = std::filesystem;

namespace {

// The placement path (hexadecimal, short form) of the instance with that name, or empty.
std::string InstancePath(SoKAF_MainDoc* scene, const std::wstring& wanted) {
    const SbBool searching = SoBaseKit::isSearchingChildren();
    SoBaseKit::setSearchingChildren(TRUE);
    SoSearchAction search;
    search.setType(SoKAF_ComponentKit::getClassTypeId());
    search.setInterest(SoSearchAction::ALL);
    search.apply(scene);
    SoBaseKit::setSearchingChildren(searching);
    for (int i = 0; i < search.getPaths().getLength(); ++i) {
        SoPath* path = search.getPaths()[i];
        auto* kit = static_cast<SoKAF_ComponentKit*>(kafFullTail(path));
        if (kit->typeEnum.getValue() != SoKAF_ComponentKit::InstanceComponentType) continue;
        std::wstring name;
        kit->getKAFName(name);
        if (name != wanted) continue;
        std::string text;
        CGraphOperation::GetNodePlcPath(path, text, false);
        return text;
    }
    return {};
}

SbVec3f WorldCentre(SoKAF_MainDoc* scene, const std::string& hexPath) {
    SbMatrix world;
    CGraphOperation::GetInsMatrixByPlcPath(scene, hexPath, world, true, true);
    SbVec3f origin;
    world.multVecMatrix(SbVec3f(0, 0, 0), origin);
    return origin;
}

QImage Shot(QWidget* widget, const char* name) {
    WaitUntilShown(widget);
    ProcessPendingEvents();
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    QImage image =
        widget->screen()->grabWindow(0, at.x(), at.y(), widget->width(), widget->height()).toImage();
    fs::create_directories(KOLTA_SHOT_DIR);
    image.save(QString::fromStdString((fs::path(KOLTA_SHOT_DIR) / name).string()));
    return image;
}

void Send(View3DInventorViewer* viewer, SoEvent& event, SbVec2s position) {
    event.setPosition(position);
    event.setTime(SbTime::getTimeOfDay());
    viewer->sendSoEvent(&event);
}

void Drag(View3DInventorViewer* viewer, SbVec2s from, SbVec2s to) {
    SoLocation2Event move;
    Send(viewer, move, from);
    SoMouseButtonEvent press;
    press.setButton(SoMouseButtonEvent::BUTTON1);
    press.setState(SoButtonEvent::DOWN);
    Send(viewer, press, from);
    Send(viewer, move, SbVec2s(short((from[0] + to[0]) / 2), short((from[1] + to[1]) / 2)));
    Send(viewer, move, to);
    SoMouseButtonEvent release;
    release.setButton(SoMouseButtonEvent::BUTTON1);
    release.setState(SoButtonEvent::UP);
    Send(viewer, release, to);
}

// The zoom camera for areas of a 201 x 101 view (Coin set up by the running viewer).
void CheckZoomCameraMath() {
    const SbViewportRegion region(201, 101);
    auto* main = new SoOrthographicCamera;
    main->ref();
    main->position = SbVec3f(0, 0, 10);
    main->focalDistance = 10;
    main->height = 10;
    auto* zoom = new SoOrthographicCamera;
    zoom->ref();
    zoom->position = main->position.getValue();
    // An empty area: the caller fits all.
    EXPECT_FALSE(CZoomDialog::ZoomToArea(*main, region, SbBox2s(), *zoom));
    // No width and no height: the pose stays, the height too.
    zoom->height = 10;
    EXPECT_TRUE(CZoomDialog::ZoomToArea(*main, region, SbBox2s(40, 40, 40, 40), *zoom));
    EXPECT_EQ(zoom->position.getValue(), SbVec3f(0, 0, 10));
    EXPECT_FLOAT_EQ(zoom->height.getValue(), 10);
    // The centre of the view (x 100 / 200, y (101 - 51) / 100): no move; the height shrinks by
    // the larger share of the area, 50 / 101.
    const float share = 50.0f / 101.0f;
    EXPECT_TRUE(CZoomDialog::ZoomToArea(*main, region, SbBox2s(75, 26, 125, 76), *zoom));
    EXPECT_TRUE(zoom->position.getValue().equals(SbVec3f(0, 0, 10), 1e-4f));
    EXPECT_FLOAT_EQ(zoom->height.getValue(), 10 * share);
    // Right of the centre and up (client y runs down): the camera moves right and up.
    EXPECT_TRUE(CZoomDialog::ZoomToArea(*main, region, SbBox2s(150, 0, 200, 50), *zoom));
    const SbVec3f moved = zoom->position.getValue();
    // The view is 10 high and 10 * 201 / 101 wide; the centre at (175 / 200, (101 - 25) / 100).
    EXPECT_NEAR(moved[0], 10.0f * 201.0f / 101.0f * (175.0f / 200.0f - 0.5f), 0.02f);
    EXPECT_NEAR(moved[1], 10.0f * (76.0f / 100.0f - 0.5f), 0.02f);
    EXPECT_FLOAT_EQ(moved[2], 10);
    // A perspective camera narrows its angle: 2 atan(tan(a / 2) s).
    auto* persp = new SoPerspectiveCamera;
    persp->ref();
    persp->position = SbVec3f(0, 0, 10);
    persp->focalDistance = 10;
    persp->heightAngle = float(M_PI / 2);
    auto* narrowed = new SoPerspectiveCamera;
    narrowed->ref();
    EXPECT_TRUE(CZoomDialog::ZoomToArea(*persp, region, SbBox2s(75, 26, 125, 76), *narrowed));
    EXPECT_NEAR(narrowed->heightAngle.getValue(), 2 * std::atan(share), 1e-5f);
    for (SoNode* node : {static_cast<SoNode*>(main), static_cast<SoNode*>(zoom), static_cast<SoNode*>(persp),
                         static_cast<SoNode*>(narrowed)})
        node->unref();
}

}  // namespace

TEST(AnimationCallbacks, CameraFactorsAndZoomNames) {
    struct Case {
        float v[3], s[3];
        float factor;
    };
    const Case cases[] = {
        {{5, 0, 0}, {2, 100, 50}, 5},      // no window size given: v[0] as it stands
        {{5, 0.5f, 3}, {2, 100, 50}, 5},   // a size below 1 counts as none
        {{6, 200, 50}, {2, 100, 50}, 3},   // the wider side decides: 6 / max(2, 1)
        {{6, 100, 150}, {2, 100, 50}, 2},  // 6 / max(1, 3)
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(CAnimationRelated::CameraFactor(c.v, c.s), c.factor);
    EXPECT_EQ(CAnimationRelated::ZoomBoxKey("ZOOM2"), 2);
    EXPECT_EQ(CAnimationRelated::ZoomBoxKey("ZOOM"), 0);
    EXPECT_EQ(CAnimationRelated::ZoomBoxKey(""), -1);
    EXPECT_EQ(CAnimationRelated::ZoomBoxKey("PATH|0|c"), -1);
}

TEST(RunningAnimation, ATwoKeyPositionAnimationMovesTheInstance) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    RunningViewer running("animation_play", {"Kolta", viewer_test::SampleModel().c_str()});
    ASSERT_EQ(running.status, 0);
    CKoltaDoc* doc = running.doc();
    CKoltaView* view = running.frame()->GetActiveView();
    SoKAF_MainDoc* scene = doc->GetSceneDocument();
    ASSERT_TRUE(doc->HasModel());
    CAnimationRelated* playback = AnimationRelatedOf(view);
    ASSERT_NE(playback, nullptr);
    HBhvBehaviorManager* animation = doc->GetCurrentAnimation();
    ASSERT_NE(animation, nullptr);
    // The open bound the view's callbacks to the document's animation.
    EXPECT_EQ(animation->GetAnimationPlayFun() != nullptr, true);

    const std::string hex = InstancePath(scene, L"Bracket left");
    ASSERT_FALSE(hex.empty());
    std::string target;
    ASSERT_TRUE(CAnimationAPI::ConvertPlcPathToAEPlcPath(hex, target, 16));
    SbMatrix own;
    CGraphOperation::GetInsMatrixByPlcPath(scene, hex, own, false, true);
    const HPoint start(own[3][0], own[3][1], own[3][2]);
    const HPoint end(start.x, start.y + 40, start.z);  // lifted
    CAnimationAPI* recorder = CAnimationAPI::GetInstance();
    recorder->SetAEManager(doc->GetDocData()->GetAnimationManager());
    ASSERT_TRUE(recorder->RecInsPosRot({target}, {"位置"}, {start}, {end}, {HQuat()}, {HQuat()}, {HPoint()},
                                       false, true, animation));
    ASSERT_TRUE(animation->HasAnimations());
    // Binding again caches the instance target's scene path.
    playback->AttachCurrentAnimation();
    EXPECT_TRUE(playback->IsCached("PATH|0|" + hex)) << hex;

    const SbVec3f before = WorldCentre(scene, hex);
    ASSERT_TRUE(view->OnCommand(32784));
    WaitForStandardView(view->GetViewer(), 32784);
    const QImage first = Shot(view->GetViewer()->getGLWidget(), "animation-before.png");

    double now = 100;
    CTDriver* driver = CTDriver::GetDriver();
    ASSERT_NE(driver, nullptr);
    driver->SetClock([&now] { return now; });
    animation->m_iTicksPerSecond = 10;
    animation->m_bShowTrackLine = true;
    animation->Rewind();
    animation->Continue();
    ASSERT_TRUE(animation->m_bPlaying);
    const int last = animation->GetAllAniLastTick();
    ASSERT_GT(last, 0);
    now += 0.5 * last / 10.0;  // half of the keys' span at ten ticks a second
    driver->Tick();
    const SbVec3f half = WorldCentre(scene, hex);
    EXPECT_NEAR((half - before).length(), 20, 1.0f);
    // Trajectories show while playing.
    EXPECT_NE(playback->GetTrajectory(), nullptr);
    // The slider follows the current tick.
    EXPECT_NEAR(running.frame()->GetRibbonBar()->TimeSlider()->value(), 50, 1);
    now += double(last) / 10.0;
    driver->Tick();
    EXPECT_FALSE(animation->m_bPlaying);
    const SbVec3f after = WorldCentre(scene, hex);
    EXPECT_NEAR((after - before).length(), 40, 0.5f);
    WaitForNextFrame(view->GetViewer());
    const QImage played = Shot(view->GetViewer()->getGLWidget(), "animation-played.png");
    int changed = 0;
    for (int y = 0; y < played.height(); y += 3)
        for (int x = 0; x < played.width(); x += 3)
            if (first.pixel(x, y) != played.pixel(x, y)) ++changed;
    EXPECT_GT(changed, 50);
    driver->SetClock(nullptr);

    // The time slider moved by the user (command 1015) puts the part where that share of the
    // animation has it, without playing.
    QSlider* slider = running.frame()->GetRibbonBar()->TimeSlider();
    slider->setValue(50);
    ASSERT_TRUE(running.frame()->OnCommand(1015));
    EXPECT_FALSE(animation->m_bPlaying);
    EXPECT_NEAR((WorldCentre(scene, hex) - before).length(), 20, 1.0f);
    EXPECT_TRUE(scene->enableChangeNotify(1) != 0);  // notification is back on
    EXPECT_FALSE(scene->getKAFState()->getAnimationMovingFlg());
}

TEST(RunningAnimation, ZoomBoxesOpenFromTheBandAndFromAnimationTargets) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    RunningViewer running("animation_zoom", {"Kolta", viewer_test::SampleModel().c_str()});
    ASSERT_EQ(running.status, 0);
    CKoltaView* view = running.frame()->GetActiveView();
    CViewContext* context = view->GetContext();
    CAnimationRelated* playback = AnimationRelatedOf(view);
    CheckZoomCameraMath();
    ASSERT_TRUE(view->OnCommand(32784));
    WaitForStandardView(view->GetViewer(), 32784);
    // Zoom-box mode on, then a band dragged right to left over the middle of the view.
    ASSERT_TRUE(view->OnCommand(33116));
    EXPECT_TRUE(context->GetZoomBoxMode());
    bool enabled = false;
    int check = 0;
    ASSERT_TRUE(view->OnUpdateCommand(33117, enabled, check));
    EXPECT_TRUE(enabled);
    // A left drag right to left over the middle of the view opens box 1 and selects nothing.
    const SbVec2s size = view->GetViewer()->getViewportRegion().getViewportSizePixels();
    const SbVec2s from(short(size[0] / 2 + 60), short(size[1] / 2 - 40)),
        to(short(size[0] / 2 - 60), short(size[1] / 2 + 40));
    Drag(view->GetViewer(), from, to);
    ProcessPendingEvents();
    if (CZoomDialog* opened = CKoltaViewAnimation::Of(view)->FindZoomBox(1); opened && WaitUntilShown(opened))
        WaitForNextFrame(opened->GetZoomViewer());
    EXPECT_EQ(running.doc()->GetSceneDocument()->getNumSelected(), 0);
    CZoomDialog* box = CKoltaViewAnimation::Of(view)->FindZoomBox(1);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetName(), "框选放大");
    EXPECT_EQ(box->width(), CZoomDialog::kWidth);
    // The area as dragged, the corner with the smaller x first (client pixels, y down).
    short x0, y0, x1, y1;
    box->GetArea().getBounds(x0, y0, x1, y1);
    EXPECT_EQ(x0, to[0]);
    EXPECT_EQ(x1, from[0]);
    EXPECT_EQ(y0, short(size[1] - 1 - to[1]));
    EXPECT_EQ(y1, short(size[1] - 1 - from[1]));
    // Magnified: the box's camera sees a smaller height than the view's.
    auto* mainCamera = static_cast<SoOrthographicCamera*>(view->GetViewer()->getCamera());
    auto* zoomCamera = static_cast<SoOrthographicCamera*>(box->GetZoomViewer()->getCamera());
    ASSERT_TRUE(mainCamera->isOfType(SoOrthographicCamera::getClassTypeId()));
    ASSERT_TRUE(zoomCamera->isOfType(SoOrthographicCamera::getClassTypeId()));
    EXPECT_LT(zoomCamera->height.getValue(), mainCamera->height.getValue() * 0.5f);
    box->GetZoomViewer()->render();
    const QImage zoomed = Shot(box->GetZoomViewer()->getGLWidget(), "zoom-box.png");
    const QRgb background = zoomed.pixel(2, 2);
    int drawn = 0;
    for (int y = 0; y < zoomed.height(); y += 4)
        for (int x = 0; x < zoomed.width(); x += 4)
            if (zoomed.pixel(x, y) != background) ++drawn;
    EXPECT_GT(drawn, 100);

    // An animation's ZOOM2 target opens box 2 and closes it again.
    playback->PlayVisible("ZOOM2", "", true, 0);
    EXPECT_NE(CKoltaViewAnimation::Of(view)->FindZoomBox(2), nullptr);
    EXPECT_FALSE(context->GetZoomBoxMode());
    float scale[3], matrix[4][4];
    playback->GetCamera("ZOOM2", scale, matrix);
    EXPECT_GT(scale[0], 0);
    playback->GetCamera("ZOOM7", scale, matrix);  // no such box: identity and 0
    EXPECT_EQ(scale[0], 0);
    EXPECT_EQ(matrix[3][2], 0);
    playback->PlayVisible("ZOOM2", "", false, 0);
    EXPECT_EQ(CKoltaViewAnimation::Of(view)->FindZoomBox(2), nullptr);
    ProcessPendingEvents();

    // Cancelling box 1 closes it and switches the mode off.
    context->SetZoomBoxMode(true);
    box->reject();
    EXPECT_EQ(CKoltaViewAnimation::Of(view)->FindZoomBox(1), nullptr);
    EXPECT_FALSE(context->GetZoomBoxMode());
    ProcessPendingEvents();
}

// Items fixed to the window (a seal, a magnetic line) outside the dragged area stay out of the
// zoom box: its picture is the same with them shown or hidden, while the view shows them.
TEST(RunningAnimation, AZoomBoxShowsNoWindowFixedItemsFromOutsideItsArea) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    RunningViewer running("animation_zoom_overlays", {"Kolta", viewer_test::SampleModel().c_str()});
    ASSERT_EQ(running.status, 0);
    CKoltaView* view = running.frame()->GetActiveView();
    View3DInventorViewer* viewer = view->GetViewer();
    SoKAF_MainDoc* scene = running.doc()->GetSceneDocument();
    ASSERT_TRUE(view->OnCommand(32784));
    WaitForStandardView(viewer, 32784);
    const fs::path stampFile = running.process.home.path() / "stamp.png";
    QImage stamp(40, 20, QImage::Format_RGB32);
    stamp.fill(Qt::red);
    ASSERT_TRUE(stamp.save(QString::fromStdString(stampFile.string())));
    // The seal low on the left, the line across the upper part: both far from the middle.
    SoKAF_NodeKit* sealNode = CGraphOperation::CreateImageNode(
        scene, SbVec2f(0.15f, 0.15f), stampFile.wstring(), L"seal", 40, 20, 10.0, true);
    SoKAF_EntityKit* sealEntity = sealNode ? sealNode->getNodeEnt() : nullptr;
    ASSERT_TRUE(sealEntity && sealEntity->isOfType(SoKAF_FdtKit::getClassTypeId()));
    SoKAF_2dEntityKit* seal = static_cast<SoKAF_FdtKit*>(sealEntity)->getSub2DEntity();
    ASSERT_NE(seal, nullptr);
    const QSize size = viewer->getGLWidget()->size();
    ASSERT_EQ(running.frame()->GetCommandHost()->RunCommand(24719), 1);  // the magnetic-line drawing
    Click(viewer, QPoint(size.width() * 3 / 10, size.height() / 5));
    Mouse(viewer, QEvent::MouseMove, QPoint(size.width() * 7 / 10, size.height() / 5), Qt::NoButton);
    Click(viewer, QPoint(size.width() * 7 / 10, size.height() / 5));
    running.frame()->GetTarget().SendMessage(WM_FRAME_END_COMMANDS, 0, 0);
    ProcessPendingEvents();
    std::vector<SoKAF_EntityKit*> lines;
    CGraphOperation::GetAllMagneticLineKit(scene->getTopPrototype()->getRootNode(), lines);
    ASSERT_EQ(lines.size(), 1u);
    const auto redPixels = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        return n;
    };
    const QImage main = GrabNextFrame(viewer, fs::path(KOLTA_SHOT_DIR) / "zoom-overlays-view.png");
    EXPECT_GT(redPixels(main), 400) << "the view shows the seal";

    // A box over the middle of the view.
    ASSERT_TRUE(view->OnCommand(33116));
    const SbVec2s pixels = viewer->getViewportRegion().getViewportSizePixels();
    const SbVec2s from(short(pixels[0] / 2 - 60), short(pixels[1] / 2 - 40)),
        to(short(pixels[0] / 2 + 60), short(pixels[1] / 2 + 40));
    Drag(viewer, from, to);
    ProcessPendingEvents();
    CZoomDialog* box = CKoltaViewAnimation::Of(view)->FindZoomBox(1);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(WaitUntilShown(box));
    View3DInventorViewer* zoom = box->GetZoomViewer();
    const QImage shown = GrabNextFrame(zoom, fs::path(KOLTA_SHOT_DIR) / "zoom-overlays-box.png");
    EXPECT_EQ(redPixels(shown), 0) << "no seal in the box";
    seal->setVisible(false);
    lines[0]->setVisible(false);
    const QImage hidden = GrabNextFrame(zoom, fs::path(KOLTA_SHOT_DIR) / "zoom-overlays-box-hidden.png");
    ASSERT_EQ(shown.size(), hidden.size());
    int differ = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differ += ColourDistance(shown.pixel(x, y), hidden.pixel(x, y)) > 30;
    EXPECT_LT(differ, 20) << "the box shows what lies outside its area";
    // Shown again, the view has them back.
    seal->setVisible(true);
    lines[0]->setVisible(true);
    EXPECT_GT(redPixels(GrabNextFrame(viewer, {})), 400);
    box->reject();
    ProcessPendingEvents();
}

TEST(RunningAnimation, PictureNotesGetADraggerAndKeepTheirPlacement) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    RunningViewer running("animation_pictures", {"Kolta", viewer_test::SampleModel().c_str()});
    ASSERT_EQ(running.status, 0);
    CKoltaView* view = running.frame()->GetActiveView();
    SoKAF_MainDoc* scene = running.doc()->GetSceneDocument();
    CImageNoteEditor* editor = ImageNoteEditorOf(view);
    ASSERT_NE(editor, nullptr);
    // A picture kept in the model (its pixels stored) and one that only names its file.
    const fs::path folder = running.process.home.path() / "seals";
    fs::create_directories(folder);
    QImage stamp(40, 20, QImage::Format_RGB32);
    stamp.fill(Qt::red);
    ASSERT_TRUE(stamp.save(QString::fromStdString((folder / "stamp.png").string())));
    auto imageOf = [](SoKAF_NodeKit* node) -> SoKAF_ImageKit* {
        SoKAF_EntityKit* entity = node ? node->getNodeEnt() : nullptr;
        if (!entity || !entity->isOfType(SoKAF_FdtKit::getClassTypeId())) return nullptr;
        SoKAF_2dEntityKit* sub = static_cast<SoKAF_FdtKit*>(entity)->getSub2DEntity();
        return sub && sub->isOfType(SoKAF_ImageKit::getClassTypeId()) ? static_cast<SoKAF_ImageKit*>(sub)
                                                                      : nullptr;
    };
    SoKAF_ImageKit* kept = imageOf(CGraphOperation::CreateImageNode(
        scene, SbVec2f(0.3f, 0.3f), (folder / "stamp.png").wstring(), L"kept", 40, 20, 1.0, true));
    SoKAF_ImageKit* named = imageOf(CGraphOperation::CreateImageNode(
        scene, SbVec2f(0.7f, 0.7f), (folder / "stamp.png").wstring(), L"named", 40, 20, 1.0, false));
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(kept->getSaveStyle(), 1);

    // Attached: the picture carries the pin dragger; detached: none.
    ASSERT_TRUE(editor->AttachImageKit(kept));
    EXPECT_NE(kept->getBaseKit(), nullptr);
    editor->DetachImageKit(kept);
    EXPECT_EQ(kept->getBaseKit(), nullptr);
    EXPECT_FALSE(editor->IsAttached(kept));
    // With zoom box 1 open nothing is attached.
    CKoltaViewAnimation::Of(view)->UpdateZoomBox(1, true, false);
    EXPECT_FALSE(editor->AttachImageKit(kept));
    CKoltaViewAnimation::Of(view)->UpdateZoomBox(1, false, false);

    // A drag that would make the picture 0 pixels high keeps its size; a real one changes it.
    ASSERT_TRUE(editor->AttachImageKit(kept));
    view->GetContext()->SetPickedImageKit(kept);
    auto* dragger = new SoTabPlaneDragger;
    dragger->ref();
    const float scale = kept->getScale();
    dragger->scaleFactor = SbVec3f(1, 0, 1);
    editor->OnMotion(dragger);
    EXPECT_FLOAT_EQ(kept->getScale(), scale);
    dragger->scaleFactor = SbVec3f(2, 2, 1);
    editor->OnMotion(dragger);
    EXPECT_NE(kept->getScale(), scale);
    // The end of the drag writes a kept picture back into the model: nothing is recorded.
    HBhvBehaviorManager* animation = running.doc()->GetCurrentAnimation();
    ASSERT_NE(animation, nullptr);
    CAnimationAPI::GetInstance()->SetAEManager(running.doc()->GetDocData()->GetAnimationManager());
    editor->OnFinish();
    EXPECT_FALSE(animation->HasAnimations());
    // A picture that only names its file is recorded into the animation instead.
    editor->DetachImageKit(nullptr);
    ASSERT_TRUE(editor->AttachImageKit(named));
    view->GetContext()->SetPickedImageKit(named);
    editor->OnMotion(dragger);
    editor->OnFinish();
    EXPECT_TRUE(animation->HasAnimations());
    EXPECT_NE(animation->FindAnimation("IMAGE:seals\\stamp.png", "Pos"), nullptr);
    editor->DetachImageKit(nullptr);
    EXPECT_EQ(editor->AttachedCount(), 0u);
    view->GetContext()->SetPickedImageKit(nullptr);
    dragger->unref();
    // Pictures of an animation: shown once while the animation shows pictures, removed by a
    // hidden key.
    CAnimationRelated* playback = AnimationRelatedOf(view);
    SoKAF_NodeKit* root = CGraphOperation::GetRootNodeKit(scene, "");
    ASSERT_NE(root, nullptr);
    const int kits = root->getNumChildNodeKit();
    animation->m_bPlayPic = true;
    const float position[2] = {0, 0}, size[3] = {2, 1.5f, 2};
    playback->PlayImage("", "seals\\stamp.png", position, size, true);
    EXPECT_EQ(root->getNumChildNodeKit(), kits + 1);
    playback->PlayImage("", "seals\\stamp.png", position, size, true);
    EXPECT_EQ(root->getNumChildNodeKit(), kits + 1);
    playback->PlayImage("", "seals\\stamp.png", position, size, false);
    EXPECT_EQ(root->getNumChildNodeKit(), kits);
    // A name that leaves the resource folder shows nothing.
    playback->PlayImage("", "..\\..\\stamp.png", position, size, true);
    EXPECT_EQ(root->getNumChildNodeKit(), kits);
}

// Record Camera in the running viewer: three middle-button orbits record the camera's keys one
// after another, the animation file is written as auto-save says, and playing it moves the camera.
TEST(RunningAnimation, RecordedCameraMovesPlayBack) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    RunningViewer running("animation_camera", {"Kolta", viewer_test::SampleModel().c_str()});
    ASSERT_EQ(running.status, 0);
    CMainFrame* frame = running.frame();
    CKoltaDoc* doc = running.doc();
    CKoltaView* view = frame->GetActiveView();
    View3DInventorViewer* viewer = view->GetViewer();
    ASSERT_TRUE(WaitUntilDrawn(frame));
    CAnimEngineManager* manager = doc->GetDocData()->GetAnimationManager();
    const fs::path file = Mox_Platform::WStringToPath(manager->GetAEFilePath());
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.filename().string().substr(file.filename().string().size() - 6), "AE.xml");
    EXPECT_FALSE(fs::exists(file));
    CAnimationAPI* recorder = CAnimationAPI::GetInstance();
    recorder->m_bAutoSave = true;

    frame->OnCommand(ID_RECORD_TOGGLE);
    ASSERT_TRUE(recorder->IsEnableRec());
    frame->OnCommand(ID_RECORD_CAMERA);
    ASSERT_TRUE(recorder->m_bRecCamera);
    QWidget* gl = viewer->getGLWidget();
    const QPoint centre(gl->width() / 2, gl->height() / 2);
    std::vector<SbRotation> poses{viewer->getCamera()->orientation.getValue()};
    // One middle-button orbit, as a user turns the view.
    auto orbit = [&] {
        Mouse(viewer, QEvent::MouseMove, centre, Qt::NoButton);
        Mouse(viewer, QEvent::MouseButtonPress, centre, Qt::MiddleButton);
        for (int step = 1; step <= 4; ++step) {
            const QPoint at = centre + QPoint(step * 25, step * 10);
            QMouseEvent move(QEvent::MouseMove, at, gl->mapToGlobal(at), Qt::NoButton, Qt::MiddleButton,
                             Qt::NoModifier);
            QApplication::sendEvent(gl, &move);
            ProcessPendingEvents();
        }
        Mouse(viewer, QEvent::MouseButtonRelease, centre + QPoint(100, 40), Qt::MiddleButton);
        ASSERT_TRUE(
            WaitUntil([&] { return viewer->getInteractionMode() == View3DInventorViewer::MODE_IDLE; }));
        poses.push_back(viewer->getCamera()->orientation.getValue());
        EXPECT_FALSE(poses.back().equals(poses[poses.size() - 2], 1e-4f)) << poses.size();
    };
    const auto fileText = [&file] {
        std::ifstream in(file);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    for (int turn = 0; turn < 3; ++turn) orbit();

    HBhvBehaviorManager* animation = doc->GetCurrentAnimation();
    ASSERT_NE(animation, nullptr);
    HBhvAnimation* camera = animation->FindAnimation("CAMERA:", "Pos");
    ASSERT_NE(camera, nullptr);
    // A starting key and one at the end of each orbit, each after the one before.
    const std::vector<int>& ticks = camera->GetTimeline().Ticks();
    ASSERT_EQ(ticks.size(), 4u);
    for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_GT(ticks[i], ticks[i - 1]) << i;
    EXPECT_EQ(ticks.front(), 0);
    EXPECT_GT(animation->GetAllAniLastTick(), 0);
    // Saved as the auto-save option says: the file holds the camera animation.
    ASSERT_TRUE(fs::exists(file));
    const std::string saved = fileText();
    EXPECT_NE(saved.find("CAMERA:"), std::string::npos);
    // Without auto-save a further orbit adds its key and leaves the file alone.
    recorder->m_bAutoSave = false;
    orbit();
    EXPECT_EQ(camera->GetTimeline().Ticks().size(), 5u);
    EXPECT_EQ(fileText(), saved);
    recorder->m_bAutoSave = true;
    frame->OnCommand(ID_RECORD_CAMERA);
    EXPECT_FALSE(recorder->m_bRecCamera);

    // Played from the start on an injected clock, the camera goes back through the poses.
    double now = 100;
    CTDriver* driver = CTDriver::GetDriver();
    ASSERT_NE(driver, nullptr);
    driver->SetClock([&now] { return now; });
    animation->m_iTicksPerSecond = 10;
    animation->Rewind();
    animation->Continue();
    ASSERT_TRUE(animation->m_bPlaying);
    // The same turn, whichever sign its quaternion has.
    const auto samePose = [](const SbRotation& a, const SbRotation& b) {
        for (const SbVec3f& axis : {SbVec3f(1, 0, 0), SbVec3f(0, 1, 0), SbVec3f(0, 0, 1)}) {
            SbVec3f u, v;
            a.multVec(axis, u);
            b.multVec(axis, v);
            if ((u - v).length() > 2e-3f) return false;
        }
        return true;
    };
    driver->Tick();
    EXPECT_TRUE(samePose(viewer->getCamera()->orientation.getValue(), poses.front()));
    now += 1000;
    driver->Tick();
    EXPECT_FALSE(animation->m_bPlaying);
    EXPECT_TRUE(samePose(viewer->getCamera()->orientation.getValue(), poses.back()));
    driver->SetClock(nullptr);
    frame->OnCommand(ID_RECORD_TOGGLE);
}
