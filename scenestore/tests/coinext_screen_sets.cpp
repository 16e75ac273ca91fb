// The screen-space sets: placed at the screen position of a 3-D point, fixed pixel size while the
// camera zooms, picked where they show.
#include <Inventor/SoPickedPoint.h>
#include <Inventor/SoPrimitiveVertex.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGetPrimitiveCountAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/details/SoFaceDetail.h>
#include <Inventor/details/SoLineDetail.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoClipPlane.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPerspectiveCamera.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTest.h"
#include "coinext/SoFace2DSet.h"
#include "coinext/SoLine2DSet.h"
#include "support/CoinFixtures.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 160;
const SbColor kYellow(1, 1, 0);
const SbColor kCyan(0, 1, 1);
const SbColor kGrey(0.5f, 0.5f, 0.5f);

SoVertexProperty* Points(const std::vector<SbVec2f>& points) {
    auto* vp = new SoVertexProperty;
    for (size_t i = 0; i < points.size(); ++i) vp->vertex.set1Value(int(i), points[i][0], points[i][1], 0.0f);
    vp->normal = SbVec3f(0, 0, -1);
    vp->normalBinding = SoVertexProperty::OVERALL;
    return vp;
}

// A filled 30 x 20 pixel rectangle whose lower left corner shows at the anchor.
SoFace2DSet* Rectangle(const SbVec3f& anchor) {
    auto* set = new SoFace2DSet;
    set->setCoordType(1);
    set->vertexProperty = Points({{0, 0}, {30, 0}, {30, 20}, {0, 20}, {0, 0}});
    set->numVertices = 5;
    set->setStartPosition(anchor);
    set->setLocationFlag(true);
    return set;
}

// A grey 1-unit cube at the origin behind a yellow rectangle anchored at (1, 1, 0).
struct Scene {
    SoSeparator* content = new SoSeparator;
    SoSeparator* root = nullptr;
    SoFace2DSet* rectangle = Rectangle(SbVec3f(1, 1, 0));

    explicit Scene(SoCamera* camera) {
        content->addChild(fixtures::ColouredCube(SbVec3f(0, 0, 0), 1.0f, kGrey));
        auto* colour = new SoBaseColor;
        colour->rgb = kYellow;
        content->addChild(colour);
        content->addChild(rectangle);
        root = rendertest::MakeViewRoot(content, camera);
        root->ref();
    }
    ~Scene() { root->unref(); }

    // The pick at a viewport pixel: the picked shape, or null, and the face index of its face
    // detail (-1 without one).
    SoNode* PickAt(int x, int y, int* faceIndex = nullptr) {
        SoRayPickAction pick{SbViewportRegion(kWidth, kHeight)};
        pick.setPoint(SbVec2s(short(x), short(y)));
        pick.apply(root);
        const SoPickedPoint* point = pick.getPickedPoint();
        const SoDetail* detail = point ? point->getDetail() : nullptr;
        if (faceIndex)
            *faceIndex = detail && detail->isOfType(SoFaceDetail::getClassTypeId())
                             ? static_cast<const SoFaceDetail*>(detail)->getFaceIndex()
                             : -1;
        return point ? point->getPath()->getTail() : nullptr;
    }
};

// Screen position of a world point for the scene's camera, in viewport pixels.
SbVec2f ScreenOf(SoCamera* camera, const SbVec3f& world) {
    const SbViewVolume volume = camera->getViewVolume(float(kWidth) / kHeight);
    SbVec3f screen;
    volume.projectToScreen(world, screen);
    return SbVec2f(screen[0] * kWidth, screen[1] * kHeight);
}

struct ZoomCase {
    const char* name;
    bool perspective;
    double cubeGrowth;  // of the cube's front face on screen
};

class ScreenSetZoom : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ScreenSetZoom, KeepsItsPixelSizeAndIsPickedWhereItShows) {
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    fixtures::InitCoin();
    const ZoomCase& param = GetParam();
    SoCamera* camera = nullptr;
    if (param.perspective) {
        auto* perspective = new SoPerspectiveCamera;
        perspective->position = SbVec3f(0, 0, 8);
        camera = perspective;
    } else {
        auto* ortho = new SoOrthographicCamera;
        ortho->position = SbVec3f(0, 0, 8);
        ortho->height = 6;
        camera = ortho;
    }
    camera->nearDistance = 1;
    camera->farDistance = 20;
    Scene scene(camera);

    int cubeWidth[2] = {0, 0};
    for (int zoom = 0; zoom < 2; ++zoom) {
        if (zoom == 1) {
            // Zoom in by two: the cube doubles on screen, the rectangle must not.
            if (param.perspective)
                camera->position = SbVec3f(0, 0, 4);
            else
                static_cast<SoOrthographicCamera*>(camera)->height = 3;
        }
        const QImage image = rendertest::Render(scene.root, kWidth, kHeight);
        ASSERT_FALSE(image.isNull());
        rendertest::SavePng(image, std::string("screen_set_") + param.name + "_zoom" + std::to_string(zoom));

        const QRect rect = rendertest::ColorBounds(image, kYellow, 40);
        EXPECT_NEAR(rect.width(), 30, 1) << "zoom " << zoom;
        EXPECT_NEAR(rect.height(), 20, 1) << "zoom " << zoom;
        // Its lower left corner sits on the anchor's screen position.
        const SbVec2f anchor = ScreenOf(camera, SbVec3f(1, 1, 0));
        const QPoint corner = rendertest::FromViewport(image, int(anchor[0]), int(anchor[1]));
        EXPECT_NEAR(rect.left(), corner.x(), 1.5) << "zoom " << zoom;
        EXPECT_NEAR(rect.bottom(), corner.y(), 1.5) << "zoom " << zoom;
        cubeWidth[zoom] = rendertest::ColorBounds(image, kGrey, 40).width();

        // Picked inside the rectangle, with its face detail; not just outside it.
        int face = -1;
        EXPECT_EQ(scene.PickAt(int(anchor[0]) + 15, int(anchor[1]) + 10, &face), scene.rectangle);
        EXPECT_EQ(face, 0);
        EXPECT_NE(scene.PickAt(int(anchor[0]) + 40, int(anchor[1]) + 10), scene.rectangle);
    }
    EXPECT_GT(cubeWidth[0], 10);
    EXPECT_NEAR(cubeWidth[1], param.cubeGrowth * cubeWidth[0], 3);
}

INSTANTIATE_TEST_SUITE_P(Cameras, ScreenSetZoom,
                         ::testing::Values(ZoomCase{"ortho", false, 2.0},
                                           // the front face at z = 0.5 from 7.5 to 3.5 away
                                           ZoomCase{"perspective", true, 7.5 / 3.5}),
                         [](const auto& info) { return std::string(info.param.name); });

// Placement operations: normalised coordinates, moves that add up, rotation, clearing.
TEST(ScreenSetPlacement, MovesAddUpAndRotationTurnsTheOutline) {
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    fixtures::InitCoin();
    auto* camera = new SoOrthographicCamera;
    camera->position = SbVec3f(0, 0, 5);
    auto* content = new SoSeparator;
    auto* colour = new SoBaseColor;
    colour->rgb = kCyan;
    content->addChild(colour);
    // An arrow-like 20 x 6 bar along +x from its origin, not placed at a 3-D point.
    auto* bar = new SoFace2DSet;
    bar->setCoordType(1);
    bar->vertexProperty = Points({{0, -3}, {20, -3}, {20, 3}, {0, 3}});
    bar->numVertices = 4;
    bar->setRenderOnTopFlag(true);
    content->addChild(bar);
    SoSeparator* root = rendertest::MakeViewRoot(content, camera);
    root->ref();

    struct Case {
        const char* name;
        void (*place)(SoFace2DSet*);
        QRect expected;  // viewport pixels: x, y of lower left, width, height
    };
    const Case cases[] = {
        {"normalised_move", [](SoFace2DSet* s) { s->setTranslateVec(0, SbVec2f(0.5f, 0.5f)); },
         QRect(100, 77, 20, 6)},
        {"moves_add_up",
         [](SoFace2DSet* s) {
             s->setTranslateVec(0, SbVec2f(0.5f, 0.5f));
             s->setTranslateVec(1, SbVec2f(10, 0));
             s->setTranslateVec(1, SbVec2f(5, 20));
         },
         QRect(115, 97, 20, 6)},
        {"rotated_up",
         [](SoFace2DSet* s) {
             s->setTranslateVec(0, SbVec2f(0.5f, 0.5f));
             s->setRotation(SbVec2f(1, 0), 0, SbVec2f(0.2f, 0.2f), SbVec2f(0.2f, 0.9f));
         },
         QRect(97, 80, 6, 20)},
        {"cleared", [](SoFace2DSet*) {}, QRect(0, -3, 20, 6)},
    };
    for (const Case& c : cases) {
        bar->loadIndentity();
        c.place(bar);
        const QImage image = rendertest::Render(root, kWidth, kHeight);
        ASSERT_FALSE(image.isNull());
        rendertest::SavePng(image, std::string("screen_set_placement_") + c.name);
        const QRect drawn = rendertest::ColorBounds(image, kCyan, 40);
        const QRect inImage(c.expected.x(), kHeight - (c.expected.y() + c.expected.height()),
                            c.expected.width(), c.expected.height());
        const QRect visible = inImage.intersected(image.rect());
        EXPECT_NEAR(drawn.left(), visible.left(), 1) << c.name;
        EXPECT_NEAR(drawn.top(), visible.top(), 1) << c.name;
        EXPECT_NEAR(drawn.width(), visible.width(), 1) << c.name;
        EXPECT_NEAR(drawn.height(), visible.height(), 1) << c.name;
    }
    root->unref();
}

// A line set is picked within the pick radius of its segments, with its line detail.
TEST(ScreenSetPick, LineSetPickedNearItsSegments) {
    fixtures::InitCoin();
    auto* camera = new SoOrthographicCamera;
    camera->position = SbVec3f(0, 0, 5);
    auto* line = new SoLine2DSet;
    // Normalised coordinates: a polyline across the middle, then up.
    line->vertexProperty = Points({{0.2f, 0.5f}, {0.6f, 0.5f}, {0.6f, 0.9f}});
    line->numVertices = 3;
    SoSeparator* root = rendertest::MakeViewRoot(line, camera);
    root->ref();
    struct Case {
        int x, y;
        bool hit;
        int segment;
    };
    const Case cases[] = {{80, 80, true, 0}, {80, 84, true, 0}, {80, 90, false, -1}, {120, 130, true, 1}};
    for (const Case& c : cases) {
        SoRayPickAction pick{SbViewportRegion(kWidth, kHeight)};
        pick.setPoint(SbVec2s(short(c.x), short(c.y)));
        pick.apply(root);
        const SoPickedPoint* point = pick.getPickedPoint();
        ASSERT_EQ(point != nullptr, c.hit) << c.x << "," << c.y;
        if (!point) continue;
        EXPECT_EQ(point->getPath()->getTail(), line);
        const auto* detail = static_cast<const SoLineDetail*>(point->getDetail());
        ASSERT_TRUE(detail && detail->isOfType(SoLineDetail::getClassTypeId()));
        EXPECT_EQ(detail->getPartIndex(), c.segment);
    }
    root->unref();
}

// A placed set is hidden as a whole when a clip plane cuts its anchor away, and never cut partly.
TEST(ScreenSetClip, ClippedAtItsAnchorAsAWhole) {
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    fixtures::InitCoin();
    auto* camera = new SoOrthographicCamera;
    camera->position = SbVec3f(0, 0, 8);
    camera->height = 6;
    auto* content = new SoSeparator;
    auto* clip = new SoClipPlane;
    clip->plane = SbPlane(SbVec3f(-1, 0, 0), -0.5f);  // keeps x <= 0.5
    content->addChild(clip);
    auto* colour = new SoBaseColor;
    colour->rgb = kYellow;
    content->addChild(colour);
    SoFace2DSet* kept = Rectangle(SbVec3f(0, 0, 0));      // reaches past the plane on screen
    SoFace2DSet* cutAway = Rectangle(SbVec3f(1, -2, 0));  // anchor on the cut side
    content->addChild(kept);
    content->addChild(cutAway);
    SoSeparator* root = rendertest::MakeViewRoot(content, camera);
    root->ref();
    const QImage image = rendertest::Render(root, kWidth, kHeight);
    ASSERT_FALSE(image.isNull());
    rendertest::SavePng(image, "screen_set_clip");
    const QRect drawn = rendertest::ColorBounds(image, kYellow, 40);
    EXPECT_NEAR(drawn.width(), 30, 1);   // the whole rectangle, past x = 0.5
    EXPECT_NEAR(drawn.height(), 20, 1);  // and only the kept one
    EXPECT_EQ(rendertest::CountColor(image, kYellow, 40), 30 * 20);

    SoRayPickAction pick{SbViewportRegion(kWidth, kHeight)};
    const SbVec2f cut = ScreenOf(camera, SbVec3f(1, -2, 0));
    pick.setPoint(SbVec2s(short(cut[0] + 15), short(cut[1] + 10)));
    pick.apply(root);
    EXPECT_EQ(pick.getPickedPoint(), nullptr);
    root->unref();
}

}  // namespace

namespace {

// Depth: a set placed behind a cube is hidden by it unless it renders on top, even when the cube
// is drawn after it.
TEST(ScreenSetDepth, RenderOnTopDrawsOverLaterGeometry) {
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    fixtures::InitCoin();
    for (bool onTop : {false, true}) {
        auto* camera = new SoOrthographicCamera;
        camera->position = SbVec3f(0, 0, 8);
        camera->height = 6;
        camera->nearDistance = 1;
        camera->farDistance = 20;
        auto* content = new SoSeparator;
        auto* colour = new SoBaseColor;
        colour->rgb = kYellow;
        content->addChild(colour);
        SoFace2DSet* rectangle = Rectangle(SbVec3f(0, 0, -2));  // behind the cube
        rectangle->setRenderOnTopFlag(onTop);
        content->addChild(rectangle);
        content->addChild(fixtures::ColouredCube(SbVec3f(0.5f, 0.5f, 0), 3.0f, kGrey));
        SoSeparator* root = rendertest::MakeViewRoot(content, camera);
        root->ref();
        const QImage image = rendertest::Render(root, kWidth, kHeight);
        root->unref();
        ASSERT_FALSE(image.isNull());
        rendertest::SavePng(image, onTop ? "screen_set_on_top" : "screen_set_behind");
        EXPECT_EQ(rendertest::CountColor(image, kYellow, 40), onTop ? 30 * 20 : 0) << "on top " << onTop;
    }
}

}  // namespace

namespace {

// Callback actions (section lines, counts) see a set where it shows: at the anchor's depth,
// its pixel outline turned back into scene coordinates.
TEST(ScreenSetPrimitives, TrianglesLieWhereTheSetShows) {
    fixtures::InitCoin();
    auto* camera = new SoOrthographicCamera;
    camera->position = SbVec3f(0, 0, 8);
    camera->height = 8;  // 160 pixels high: 20 pixels per unit
    camera->nearDistance = 1;
    camera->farDistance = 20;
    SoFace2DSet* rectangle = Rectangle(SbVec3f(1, 1, -2));
    SoSeparator* root = rendertest::MakeViewRoot(rectangle, camera);
    root->ref();

    SoGetPrimitiveCountAction count{SbViewportRegion(kWidth, kHeight)};
    count.apply(root);
    EXPECT_EQ(count.getTriangleCount(), 3);  // five points, the last closing the outline

    struct Collected {
        SbBox3f box;
        int triangles = 0;
    } collected;
    SoCallbackAction callback{SbViewportRegion(kWidth, kHeight)};
    callback.addTriangleCallback(
        SoFace2DSet::getClassTypeId(),
        [](void* data, SoCallbackAction*, const SoPrimitiveVertex* a, const SoPrimitiveVertex* b,
           const SoPrimitiveVertex* c) {
            auto* out = static_cast<Collected*>(data);
            ++out->triangles;
            for (const SoPrimitiveVertex* v : {a, b, c}) out->box.extendBy(v->getPoint());
        },
        &collected);
    callback.apply(root);
    root->unref();
    EXPECT_GE(collected.triangles, 2);
    // 30 x 20 pixels are 1.5 x 1 units from the anchor, at its depth.
    EXPECT_TRUE(collected.box.getMin().equals(SbVec3f(1, 1, -2), 1e-3f));
    EXPECT_TRUE(collected.box.getMax().equals(SbVec3f(2.5f, 2, -2), 1e-3f));
}

}  // namespace
