// Camera helpers of the viewer: fitting the scene, camera types, window sizes and the
// conversion of event positions into normalised screen coordinates.
#include <Inventor/SbBox2f.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/SoSceneManager.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoScale.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <QWidget>
#include <cmath>

#include "View3DInventorViewer.h"
#include "support/ViewerHarness.h"

using namespace viewer_test;

namespace {

SoSeparator* ScaledCube(float x, float y, float z, float scale) {
    EnsureApplication();
    auto* root = new SoSeparator;
    root->ref();
    auto* s = new SoScale;
    s->scaleFactor = SbVec3f(scale, scale, scale);
    root->addChild(s);
    SoSeparator* cube = MakeCubeScene(x / scale, y / scale, z / scale);
    root->addChild(cube);
    cube->unref();
    return root;
}

}  // namespace

// After viewAll every corner of the scene's box is in view and the box fills a good part of
// it, for scenes far from the origin, tiny and huge ones, in wide and tall windows, with both
// camera types and from two sides.
TEST(ViewerCamera, ViewAllPutsTheSceneInView) {
    const struct {
        const char* name;
        SbVec3f center;
        float scale;
        int width, height;
    } scenes[] = {
        {"unit cube", SbVec3f(0, 0, 0), 1, 640, 480},
        {"far from the origin", SbVec3f(12000, -3500, 800), 1, 640, 480},
        {"a millimetre", SbVec3f(0.01f, 0, 0), 0.001f, 640, 480},
        {"ten kilometres", SbVec3f(0, 5000, 0), 10000, 640, 480},
        {"tall window", SbVec3f(0, 0, 0), 1, 360, 600},
    };
    const SbRotation views[] = {SbRotation::identity(),
                                SbRotation(-0.27984396f, 0.36470398f, 0.11591448f, 0.88047838f)};
    for (const auto& scene : scenes) {
        ViewerWindow w(scene.width, scene.height,
                       ScaledCube(scene.center[0], scene.center[1], scene.center[2], scene.scale));
        View3DInventorViewer* v = w.viewer();
        SoGetBoundingBoxAction bbox(v->getViewportRegion());
        bbox.apply(v->getSceneGraph());
        const SbBox3f box = bbox.getBoundingBox();
        for (SoType type : {SoOrthographicCamera::getClassTypeId(), SoPerspectiveCamera::getClassTypeId()}) {
            v->setCameraType(type);
            ASSERT_TRUE(v->getCameraType() == type);
            ASSERT_TRUE(v->getCamera()->isOfType(type));
            for (const SbRotation& view : views) {
                SCOPED_TRACE(std::string(scene.name) + ", " + type.getName().getString());
                v->getCamera()->orientation = view;
                v->viewAll();
                v->render();  // the clipping planes follow the scene when it is drawn
                const SbViewVolume volume = v->getViewVolume();
                SbBox2f onScreen;
                for (int i = 0; i < 8; ++i) {
                    const SbVec3f corner((i & 1 ? box.getMax() : box.getMin())[0],
                                         (i & 2 ? box.getMax() : box.getMin())[1],
                                         (i & 4 ? box.getMax() : box.getMin())[2]);
                    SbVec3f s;
                    volume.projectToScreen(corner, s);
                    EXPECT_GE(s[0], 0.0f);
                    EXPECT_LE(s[0], 1.0f);
                    EXPECT_GE(s[1], 0.0f);
                    EXPECT_LE(s[1], 1.0f);
                    EXPECT_GE(s[2], -1e-4f) << "not before the near plane";
                    EXPECT_LE(s[2], 1.0f + 1e-4f) << "not behind the far plane";
                    onScreen.extendBy(SbVec2f(s[0], s[1]));
                }
                float sx, sy;
                onScreen.getSize(sx, sy);
                EXPECT_GT(std::max(sx, sy), 0.3f) << "the scene fills a good part of the view";
            }
        }
        // And it is drawn: the middle of the view shows the cube.
        v->getCamera()->orientation = SbRotation::identity();
        v->setCameraType(SoOrthographicCamera::getClassTypeId());
        v->viewAll();
        const QImage shot = w.Grab();
        EXPECT_TRUE(Near(shot.pixel(shot.width() / 2, shot.height() / 2), kFaceColors[0])) << scene.name;
    }
}

TEST(ViewerCamera, ViewAllOnAnEmptySceneKeepsAUsableCamera) {
    EnsureApplication();
    auto* empty = new SoSeparator;
    empty->ref();
    ViewerWindow w(640, 480, empty);
    View3DInventorViewer* v = w.viewer();
    v->viewAll();
    const SbVec3f p = v->getCamera()->position.getValue();
    EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
    EXPECT_TRUE(Near(w.Grab().pixel(320, 240), kBackground));
}

// getGLPolygon turns event positions (viewport pixels, y up) into the coordinates of
// SbViewVolume::projectToScreen: a scene point picked under a position projects there, in
// wide and tall windows.
TEST(ViewerCamera, GlPolygonMatchesPickedPoints) {
    for (const QSize size : {QSize(640, 480), QSize(360, 600)}) {
        SCOPED_TRACE(size.width());
        ViewerWindow w(size.width(), size.height());
        View3DInventorViewer* v = w.viewer();
        v->getCamera()->orientation = SbRotation(-0.27984396f, 0.36470398f, 0.11591448f, 0.88047838f);
        v->viewAll();
        const short cx = short(size.width() / 2), cy = short(size.height() / 2);
        const std::vector<SbVec2s> positions = {SbVec2s(cx, cy), SbVec2s(cx - 50, cy - 40),
                                                SbVec2s(cx + 50, cy + 45), SbVec2s(cx + 5, cy - 70)};
        const std::vector<SbVec2f> polygon = v->getGLPolygon(positions);
        ASSERT_EQ(polygon.size(), positions.size());
        for (size_t i = 0; i < positions.size(); ++i) {
            SCOPED_TRACE(i);
            SoRayPickAction pick(v->getViewportRegion());
            pick.setPoint(positions[i]);
            pick.apply(v->getSceneManager()->getSceneGraph());
            const SoPickedPoint* picked = pick.getPickedPoint();
            ASSERT_NE(picked, nullptr);
            SbVec3f s;
            v->getViewVolume().projectToScreen(picked->getPoint(), s);
            EXPECT_NEAR(polygon[i][0], s[0], 1.0f / size.width());
            EXPECT_NEAR(polygon[i][1], s[1], 1.0f / size.height());
        }
        EXPECT_TRUE(v->getGLPolygon({}).empty());
    }
}

// sizeChanged resizes the viewer's window; the viewport follows.
TEST(ViewerCamera, WindowSizeFollowsSizeChanged) {
    EnsureApplication();
    QWidget parent;
    parent.resize(800, 600);
    SoSeparator* scene = MakeCubeScene();
    auto* v = new View3DInventorViewer(&parent, "KoltaView", TRUE, 3, 0);
    v->setDecoration(FALSE);
    v->setSceneGraph(scene);
    parent.show();
    koltatest::ProcessPendingEvents();
    for (const SbVec2s size : {SbVec2s(500, 400), SbVec2s(320, 200)}) {
        v->sizeChanged(size[0], size[1]);
        koltatest::WaitUntil([v, size] {
            return v->getGLSize() == size && v->getWidget()->size() == QSize(size[0], size[1]);
        });
        EXPECT_EQ(v->getGLSize(), size);
        EXPECT_EQ(v->getViewportRegion().getWindowSize(), size);
        EXPECT_EQ(v->getWidget()->size(), QSize(size[0], size[1]));
    }
    v->setSceneGraph(nullptr);
    delete v;
    scene->unref();
}
