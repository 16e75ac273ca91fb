// The 3-D view on the sample model (X display): standard views and the names they record,
// fly-to steps, snapshots, frame selection, projection and operation modes.
#include <Inventor/Qt/SoQt.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoCamera.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QImage>
#include <QImageReader>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CStringTable.h"
#include "CViewContext.h"
#include "KoltaTestBytes.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/SampleViewFixture.h"
#include "support/ViewerTestSupport.h"

namespace fs = std::filesystem;

namespace {

struct ShownView : viewer_test::SampleView {
    ShownView() : SampleView("view-test", viewer_test::SampleModel()) {}
    SbVec3f Direction() const {
        SbVec3f d;
        camera()->orientation.getValue().multVec(SbVec3f(0, 0, -1), d);
        return d;
    }
    SbVec3f Up() const {
        SbVec3f u;
        camera()->orientation.getValue().multVec(SbVec3f(0, 1, 0), u);
        return u;
    }
};

::testing::AssertionResult Near(const SbVec3f& a, const SbVec3f& b) {
    if ((a - b).length() < 1e-4f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a[0] << "," << a[1] << "," << a[2] << ") vs (" << b[0]
                                         << "," << b[1] << "," << b[2] << ")";
}

}  // namespace

#define NEED_DISPLAY() \
    if (!viewer_test::HaveDisplay()) GTEST_SKIP() << "no X display"

// Bottom looks up (+Y) and Top looks down (-Y); each records its own id and name.
TEST(View, StandardViewsTurnTheCameraAndRecordTheirOwnNames) {
    NEED_DISPLAY();
    CStringTable::SetLanguage(UiLanguage::English);
    ShownView v;
    struct Case {
        UINT command;
        SbVec3f direction, up;
        int id;
        const wchar_t* name;
    } cases[] = {
        {32785, {0, 0, -1}, {0, 1, 0}, CKoltaView::kFront, L"Front"},
        {32788, {0, 0, 1}, {0, 1, 0}, CKoltaView::kBack, L"Back"},
        {32787, {1, 0, 0}, {0, 1, 0}, CKoltaView::kLeft, L"Left"},
        {32789, {-1, 0, 0}, {0, 1, 0}, CKoltaView::kRight, L"Right"},
        {32790, {0, 1, 0}, {0, 0, 1}, CKoltaView::kBottom, L"Bottom"},
        {32786, {0, -1, 0}, {0, 0, -1}, CKoltaView::kTop, L"Top"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(v.view->OnCommand(c.command));
        EXPECT_TRUE(Near(v.Direction(), c.direction));
        EXPECT_TRUE(Near(v.Up(), c.up));
        EXPECT_EQ(v.doc.m_nCurViewId, c.id);
        EXPECT_EQ(v.doc.m_strCurViewName, c.name);
        // By id the same orientation and name.
        v.view->OnCommand(32788 == c.command ? 32785 : 32788);
        v.view->ApplyViewById(c.id);
        EXPECT_TRUE(Near(v.Direction(), c.direction));
        EXPECT_EQ(v.doc.m_strCurViewName, c.name);
    }
    // The axonometric views look down into the model from the front and from the back.
    ASSERT_TRUE(v.view->OnCommand(32784));
    EXPECT_LT(v.Direction()[1], 0);
    EXPECT_LT(v.Direction()[2], 0);
    ASSERT_TRUE(v.view->OnCommand(32783));
    EXPECT_GT(v.Direction()[2], 0);
    EXPECT_EQ(v.doc.m_nCurViewId, CKoltaView::kBackAxonometric);
}

TEST(View, FlyToTakesMoreTicksTheFurtherItTurns) {
    NEED_DISPLAY();
    ShownView v;
    v.view->GetViewer()->setAnimationEnabled(TRUE);
    CViewContext& context = *v.view->GetContext();
    struct Case {
        SbRotation target;
        int ticks;
    } cases[] = {
        {SbRotation(0, -1, 0, 0), 20},                     // opposite
        {SbRotation(0, 0.70710677f, 0, 0.70710677f), 10},  // 90 degrees
        {SbRotation(SbVec3f(1, 0, 0), 0.2f), 1},           // about 11 degrees
        {SbRotation(0, 0, 0, 1), 0},                       // where it looks already: at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        v.camera()->orientation = SbRotation(0, 0, 0, 1);
        context.FlyToOrientation(c.target);
        int ticks = 0;
        while (context.IsFlying() && ticks < 100) {
            context.FlyTick();
            if (ticks == 0 && c.ticks == 20) {
                // The first step is 5 percent of the way.
                const SbRotation expected = SbRotation::slerp(SbRotation(0, 0, 0, 1), c.target, 0.05f);
                EXPECT_TRUE(v.camera()->orientation.getValue().equals(expected, 1e-4f));
            }
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_TRUE(v.camera()->orientation.getValue().equals(c.target, 1e-4f));
    }
    // With the viewer's animation off the camera turns at once.
    v.view->GetViewer()->setAnimationEnabled(FALSE);
    context.FlyToOrientation(SbRotation(0, -1, 0, 0));
    EXPECT_FALSE(context.IsFlying());
    EXPECT_TRUE(Near(v.Direction(), SbVec3f(0, 0, 1)));
}

TEST(View, SnapshotTakesTheFormatOfTheExtensionTyped) {
    NEED_DISPLAY();
    ShownView v;
    koltatest::TempFolder folder;
    fs::create_directories(fs::path(folder.File("a.b")));
    struct Case {
        const char* typed;
        const char* written;
        const char* format;  // what the file's first bytes say it is
    } cases[] = {{"shot.jpg", "shot.jpg", "jpeg"},      {"shot2.JPG", "shot2.JPG", "jpeg"},
                 {"shot3.jpeg", "shot3.jpeg", "jpeg"},  {"snapA.png", "snapA.png", "png"},
                 {"snapB.PNG", "snapB.PNG", "png"},     {"snapC.bmp", "snapC.bmp", "bmp"},
                 {"plain", "plain.jpg", "jpeg"},        {"model.kaf", "model.kaf.jpg", "jpeg"},
                 {"a.b/noext", "a.b/noext.jpg", "jpeg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(v.view->SaveSnapshot(folder.File(c.typed)));
        QImageReader reader(QString::fromStdString(folder.File(c.written)));
        EXPECT_EQ(reader.format(), QByteArray(c.format));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), v.view->GetViewer()->getWidget()->size());
    }
    // Nothing but what was asked for.
    EXPECT_FALSE(fs::exists(folder.File("snapA.png.jpg")));
    EXPECT_FALSE(fs::exists(folder.File("shot.jpg.jpg")));
    EXPECT_FALSE(v.view->SaveSnapshot(""));
}

TEST(View, EditColourOpensAtTheColourThePartIsShownIn) {
    NEED_DISPLAY();
    ShownView v;
    SoKAF_MainDoc* scene = v.doc.GetSceneDocument();
    SoSearchAction search;
    search.setType(SoKAF_ComponentKit::getClassTypeId());
    search.setInterest(SoSearchAction::ALL);
    search.apply(scene);
    std::vector<SoPath*> parts;
    for (int i = 0; i < search.getPaths().getLength(); ++i) {
        SoNode* tail = kafFullTail(search.getPaths()[i]);
        if (tail->isOfType(SoKAF_ComponentKit::getClassTypeId()) &&
            static_cast<SoKAF_ComponentKit*>(tail)->getPLCID() != 0)
            parts.push_back(search.getPaths()[i]);
    }
    ASSERT_GE(parts.size(), 3u);
    // What the dialog opens at for the selected part (rejected: nothing changes).
    const auto opened = [&](SoPath* part) {
        scene->deselectAll(1);
        scene->select(part);
        QColor at;
        QTimer::singleShot(0, [&at] {
            if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
                at = dialog->currentColor();
                dialog->reject();
            }
        });
        v.doc.OnSetColor();
        return at;
    };
    // The sample's plate, bracket and pin, in their own colours.
    std::vector<QColor> colours;
    for (SoPath* part : parts) colours.push_back(opened(part));
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 &&
               std::abs(a.blue() - b.blue()) <= 1;
    };
    for (const QColor& own : {QColor::fromRgbF(0.55, 0.6, 0.68), QColor::fromRgbF(0.9, 0.55, 0.15),
                              QColor::fromRgbF(0.25, 0.3, 0.35)})
        EXPECT_GE(
            std::count_if(colours.begin(), colours.end(), [&](const QColor& c) { return near(c, own); }), 1)
            << own.name().toStdString();
    for (const QColor& c : colours) EXPECT_NE(c.rgb(), QColor(Qt::black).rgb());
    // A part without a colour of its own opens at its faces' colour.
    auto* kit = static_cast<SoKAF_ComponentKit*>(kafFullTail(parts[0]));
    const QColor before = opened(parts[0]);
    kit->removeColor();
    SbColor faces;
    ASSERT_TRUE(CKoltaDoc::ShownColour(parts[0], faces));
    const QColor after = opened(parts[0]);
    EXPECT_EQ(after.rgb(), QColor::fromRgbF(faces[0], faces[1], faces[2]).rgb());
    EXPECT_NE(after.rgb(), before.rgb());
    // Nothing selected: the dialog's own start.
    scene->deselectAll(1);
    QColor none;
    QTimer::singleShot(0, [&none] {
        if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
            none = dialog->currentColor();
            dialog->reject();
        }
    });
    v.doc.OnSetColor();
    EXPECT_TRUE(none.isValid());
}

TEST(View, FrameSelectionNeedsABandOfTwoPixels) {
    NEED_DISPLAY();
    ShownView v;
    SoKAF_MainDoc* scene = v.doc.GetSceneDocument();
    CViewContext& context = *v.view->GetContext();
    const QSize size = v.view->GetViewer()->getWidget()->size();
    EXPECT_EQ(context.FrameSelect(0, 0, 1, size.height() - 1), 0);
    EXPECT_EQ(context.FrameSelect(0, 0, size.width() - 1, 1), 0);
    EXPECT_EQ(scene->getNumSelected(), 0);
    // The whole window takes every part.
    const int selected = context.FrameSelect(0, 0, size.width() - 1, size.height() - 1);
    EXPECT_GT(selected, 0);
    EXPECT_EQ(scene->getNumSelected(), selected);
    scene->deselectAll(0);
}

TEST(View, InsideTestOfTheBand) {
    const std::vector<SbVec2f> band = {SbVec2f(0.2f, 0.2f), SbVec2f(0.6f, 0.8f)};
    const std::vector<SbVec2f> reversed = {SbVec2f(0.6f, 0.8f), SbVec2f(0.2f, 0.2f)};
    const struct {
        SbVec2f centre;
        bool inside;
    } cases[] = {{{0.4f, 0.5f}, true},  {{0.1f, 0.5f}, false}, {{0.7f, 0.5f}, false},
                 {{0.4f, 0.9f}, false}, {{0.4f, 0.1f}, false}, {{0.59f, 0.21f}, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(CViewContext::IsInside(band, c.centre), c.inside) << c.centre[0] << "," << c.centre[1];
        EXPECT_EQ(CViewContext::IsInside(reversed, c.centre), c.inside) << c.centre[0] << "," << c.centre[1];
    }
    EXPECT_FALSE(CViewContext::IsInside({SbVec2f(0.2f, 0.2f)}, SbVec2f(0.2f, 0.2f)));
}

// Each anti-aliasing choice of the display page: "Close" (0) draws without, "2" to "16" (1 to 4)
// ask for that many samples, whatever was chosen before; values beyond the list draw without.
TEST(View, AntialiasingFollowsEveryChoice) {
    NEED_DISPLAY();
    ShownView v;
    View3DInventorViewer* viewer = v.view->GetViewer();
    struct Step {
        int choice;
        bool on;
        int passes;
    };
    const Step steps[] = {{1, true, 2},   {0, false, 1}, {4, true, 16}, {2, true, 4},
                          {3, true, 8},   {1, true, 2},  {0, false, 1}, {2, true, 4},
                          {-1, false, 1}, {2, true, 4},  {5, false, 1}, {31, false, 1}};
    QUORIXSOFT::KOLTA::CONFIG::KoltaConfig config;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.choice);
        config.set_iantialiasing(step.choice);
        v.view->ApplyConfig(config, true);
        SbBool on = !step.on;
        int passes = 0;
        viewer->getAntialiasing(on, passes);
        EXPECT_EQ(bool(on), step.on);
        EXPECT_EQ(passes, step.passes);
        // Multisampled while on (as many samples as the GL offers), single-sampled while off;
        // the lines stay smoothed either way.
        EXPECT_EQ(viewer->getSampleBuffers() > 1, step.on) << viewer->getSampleBuffers();
        EXPECT_TRUE(viewer->getGLRenderAction()->isSmoothing());
        // A rebuilt GL widget draws the whole view by itself, not only the corner of its first
        // size: the background in all four corners, the model in the middle, with no frame asked
        // for.
        const std::filesystem::path shot = std::filesystem::path(KOLTA_SHOT_DIR) /
                                           ("antialiasing-" + std::to_string(&step - steps) + ".png");
        QImage picture;
        const auto whole = [&picture] {
            const QRgb corner = picture.pixel(2, 2);
            const int w = picture.width(), h = picture.height();
            int model = 0;
            for (int y = h / 3; y < 2 * h / 3; y += 2)
                for (int x = w / 3; x < 2 * w / 3; x += 2) model += picture.pixel(x, y) != corner;
            return picture.pixel(w - 3, 2) == corner && picture.pixel(2, h - 3) == corner &&
                   picture.pixel(w - 3, h - 3) == corner && model > 100;
        };
        EXPECT_TRUE(koltatest::WaitUntil(
            [&] {
                picture = viewer_test::GrabViewerPicture(viewer, shot);
                return !picture.isNull() && whole();
            },
            5000));
    }
}

TEST(View, ProjectionAndOperationModesToggle) {
    NEED_DISPLAY();
    ShownView v;
    bool enabled = false;
    int check = 7;
    EXPECT_FALSE(v.view->IsPerspective());
    ASSERT_TRUE(v.view->OnCommand(225));
    EXPECT_TRUE(v.view->IsPerspective());
    ASSERT_TRUE(v.view->OnUpdateCommand(225, enabled, check));
    EXPECT_EQ(check, 1);
    ASSERT_TRUE(v.view->OnCommand(225));
    EXPECT_FALSE(v.view->IsPerspective());
    for (UINT id : {32901u, 32902u, 32903u}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(v.view->OnCommand(id));
        EXPECT_EQ(v.view->GetViewer()->getObjOperType(), int(id - 32900));
        v.view->OnUpdateCommand(id, enabled, check);
        EXPECT_EQ(check, 1);
        ASSERT_TRUE(v.view->OnCommand(id));
        EXPECT_EQ(v.view->GetViewer()->getObjOperType(), 0);
    }
    // The view scale follows the camera height.
    v.view->StoreInitialCameraHeight();
    v.view->SetViewScale(2);
    EXPECT_NEAR(v.view->GetViewScale()[0], 2.0f, 1e-4f);
    const std::array<float, 16> m = v.view->GetCameraMatrix();
    v.view->SetViewScale(1);
    v.view->OnCommand(32788);
    v.view->SetCameraMatrix(m);
    EXPECT_EQ(v.view->GetCameraMatrix(), m);
    EXPECT_FALSE(v.view->OnCommand(12345));
}
