// The small kits: weld spots, the axis triad and the distance read-out; their parts and fields,
// and drawing under Xvfb.
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoFontStyle.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoMarkerSet.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoPickStyle.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSphere.h>
#include <Inventor/nodes/SoText2.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoTranslation.h>
#include <gtest/gtest.h>

#include "KoltaTestAlone.h"
#include "RenderTest.h"
#include "SceneTestEnv.h"
#include "core/SoKAF_InfoKit.h"
#include "doc/SceneStoreInit.h"
#include "geometry/MeasureDistanceKit.h"
#include "geometry/SoAxisCross.h"
#include "geometry/SoKAF_WeldKit.h"
#include "support/KitTestSupport.h"

namespace {

using kittest::ExpectKitType;
using kittest::FrontCamera;
using kittest::Init;
using kittest::Ref;

TEST(SmallKitTypes, RegisteredByTheLibraryExceptTheReadOut) {
    Init();
    ExpectKitType("KAF_WeldKit", SoKAF_EntityKit::getClassTypeId());
    ExpectKitType("AxisCross", SoShape::getClassTypeId());
    if (!SoType::fromName("asureDistanceKit").isBad()) {
        // Other tests of the program register the read-out themselves: alone, in a process of its
        // own, the test shows what the library's registration makes.
        ASSERT_FALSE(koltatest::RunningAlone()) << "the library's registration made the read-out";
        EXPECT_EQ(koltatest::RunThisTestAlone(), 0);
        return;
    }
    MeasureDistanceKit::initClass();
    const SoType readOut = SoType::fromName("asureDistanceKit");
    ASSERT_FALSE(readOut.isBad());
    EXPECT_EQ(readOut.getParent(), SoKAF_BaseKit::getClassTypeId());
}

TEST(WeldKit, PaleUnlitSphereOfTheKitsRadius) {
    Init();
    Ref<SoKAF_WeldKit> kit(new SoKAF_WeldKit);
    auto* sphere = static_cast<SoSphere*>(kit->getPart("weldCylinder", FALSE));
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->radius.getValue(), 3.0f);
    EXPECT_EQ(kit->height.getValue(), 0.6f);
    auto* light = static_cast<SoLightModel*>(kit->getPart("information.lightModel", FALSE));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->model.getValue(), int(SoLightModel::BASE_COLOR));
    EXPECT_TRUE(light->isOverride());
    SbColor colour;
    ASSERT_TRUE(kit->getBaseColor(colour));
    EXPECT_EQ(colour, SbColor(0.94f, 0.96f, 1.0f));
    EXPECT_EQ(kit->getAttchHandOrders(), nullptr);
    EXPECT_EQ(kit->initData(reinterpret_cast<CHanOrders*>(kit.p)), 1);
    EXPECT_EQ(kit->getAttchHandOrders(), reinterpret_cast<CHanOrders*>(kit.p));

    SoSFFloat radius, height;
    radius = 1.5f;
    height = 2.0f;
    kit->setCylinder(radius, height);
    EXPECT_EQ(sphere->radius.getValue(), 1.5f);
    EXPECT_EQ(kit->radius.getValue(), 1.5f);
    EXPECT_EQ(kit->height.getValue(), 2.0f);
    EXPECT_EQ(kit->getPart("transMat", FALSE), nullptr);
    SoTransform* made = kit->getTransform();
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(made, kit->getPart("transMat", FALSE));
}

TEST(WeldKit, DrawsWhereItsTransformPutsIt) {
    Init();
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    Ref<SoKAF_WeldKit> kit(new SoKAF_WeldKit);
    SoSFFloat radius, height;
    radius = 0.5f;
    height = 0.6f;
    kit->setCylinder(radius, height);
    kit->getTransform()->translation.setValue(1, 1, 0);
    Ref<SoSeparator> root(rendertest::MakeViewRoot(kit.p, FrontCamera(6.0f)));
    const QImage image = rendertest::Render(root.p, 300, 300);
    ASSERT_FALSE(image.isNull());
    rendertest::SavePng(image, "weld-kit");
    // 50 pixels a unit: the sphere of radius 25 pixels about (200, 100), unlit pale blue-white.
    EXPECT_TRUE(rendertest::IsColor(image, 200, 100, SbColor(0.94f, 0.96f, 1.0f), 6));
    EXPECT_TRUE(rendertest::IsColor(image, 200 + 20, 100, SbColor(0.94f, 0.96f, 1.0f), 6));
    EXPECT_TRUE(rendertest::IsColor(image, 150, 150, SbColor(0, 0, 0), 6));
    EXPECT_TRUE(rendertest::IsColor(image, 200 + 30, 100, SbColor(0, 0, 0), 6));
}

TEST(AxisCross, AddsNoBoundsAndIsNeverPicked) {
    Init();
    Ref<SoSeparator> root(new SoSeparator);
    auto* cube = new SoCube;
    root->addChild(cube);
    auto* cross = new SoAxisCross;
    EXPECT_EQ(cross->axiscrossSize.getValue(), 10);
    EXPECT_EQ(cross->axiscrossMatrix.getValue(), SbMatrix::identity());
    SbMatrix far;
    far.setTranslate(SbVec3f(50, 50, 50));
    cross->axiscrossMatrix = far;
    root->addChild(cross);
    SoGetBoundingBoxAction box(SbViewportRegion(100, 100));
    box.apply(root.p);
    EXPECT_EQ(box.getBoundingBox().getMax(), SbVec3f(1, 1, 1));
    SoRayPickAction pick(SbViewportRegion(100, 100));
    pick.setRay(SbVec3f(50, 50, 100), SbVec3f(0, 0, -1));
    pick.apply(cross);
    EXPECT_EQ(pick.getPickedPoint(), nullptr);
}

// Red, green and blue arrows of the triad: where each shows, and that only the triad's viewport
// is drawn into.
struct TriadPixels {
    QRect red, green, blue;
    int yellow = 0;
};

TriadPixels Triad(const QImage& image) {
    TriadPixels t;
    t.red = rendertest::ColorBounds(image, SbColor(0.5f, 0.125f, 0.125f), 20);
    t.green = rendertest::ColorBounds(image, SbColor(0.125f, 0.5f, 0.125f), 20);
    t.blue = rendertest::ColorBounds(image, SbColor(0.125f, 0.125f, 0.5f), 20);
    t.yellow = rendertest::CountColor(image, SbColor(0.8f, 0.8f, 0.0f), 20);
    return t;
}

TEST(AxisCross, TriadInItsOwnViewportTurnedByCameraAndFrame) {
    Init();
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    auto* cross = new SoAxisCross;
    cross->axiscrossSize = 50;
    auto* camera = FrontCamera(8.0f);
    Ref<SoSeparator> root(rendertest::MakeViewRoot(cross, camera));
    const rendertest::RenderSettings white{SbColor(1, 1, 1), nullptr};

    // Seen from +z: x to the right, y up, z towards the viewer (a short blue stub at the centre).
    const QImage front = rendertest::Render(root.p, 400, 300, white);
    ASSERT_FALSE(front.isNull());
    rendertest::SavePng(front, "axis-cross-front");
    TriadPixels t = Triad(front);
    // The triad's viewport: 150 pixels square about the image centre (200, 150).
    const QRect viewport(125, 75, 150, 150);
    for (const QRect& r : {t.red, t.green, t.blue}) {
        ASSERT_FALSE(r.isEmpty());
        EXPECT_TRUE(viewport.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
    EXPECT_GT(t.red.center().x(), 200 + 20);
    EXPECT_NEAR(t.red.center().y(), 150, 10);
    EXPECT_LT(t.green.center().y(), 150 - 20);
    EXPECT_NEAR(t.green.center().x(), 200, 10);
    EXPECT_LT(t.blue.width(), 30);
    EXPECT_GT(t.yellow, 20);  // the letters

    // Frame turned 90 degrees about z: x points up.
    SbMatrix turned;
    turned.setRotate(SbRotation(SbVec3f(0, 0, 1), float(M_PI / 2)));
    cross->axiscrossMatrix = turned;
    const QImage rotated = rendertest::Render(root.p, 400, 300, white);
    rendertest::SavePng(rotated, "axis-cross-turned");
    t = Triad(rotated);
    EXPECT_LT(t.red.center().y(), 150 - 20);
    EXPECT_LT(t.green.center().x(), 200 - 20);

    // A translation alone moves the triad without turning it: one unit right is 37.5 pixels.
    SbMatrix moved;
    moved.setTranslate(SbVec3f(1, 0, 0));
    cross->axiscrossMatrix = moved;
    const QImage shifted = rendertest::Render(root.p, 400, 300, white);
    t = Triad(shifted);
    EXPECT_NEAR(t.green.center().x(), 237, 6);
    EXPECT_GT(t.red.center().x(), 237 + 20);

    // The camera looking down from +y: z now points down the screen.
    camera->position.setValue(0, 20, 0);
    camera->orientation.setValue(SbRotation(SbVec3f(1, 0, 0), float(-M_PI / 2)));
    cross->axiscrossMatrix = SbMatrix::identity();
    const QImage top = rendertest::Render(root.p, 400, 300, white);
    rendertest::SavePng(top, "axis-cross-from-above");
    t = Triad(top);
    EXPECT_GT(t.blue.center().y(), 150 + 20);

    // Size 0: nothing drawn.
    cross->axiscrossSize = 0;
    const QImage none = rendertest::Render(root.p, 400, 300, white);
    EXPECT_EQ(rendertest::CountColor(none, SbColor(1, 1, 1), 4), 400 * 300);
}

TEST(MeasureDistanceKit, LaidOutPartsAndTheirLook) {
    Init();
    MeasureDistanceKit::initClass();
    Ref<MeasureDistanceKit> kit(new MeasureDistanceKit);
    for (const char* part : {"transMat", "translation", "textLabel"})
        EXPECT_EQ(kit->getPart(part, FALSE), nullptr) << part;
    // The line and text groups below the top separator (Coin hands out leaf parts only).
    SoSearchAction groups;
    groups.setType(SoSeparator::getClassTypeId());
    groups.setInterest(SoSearchAction::ALL);
    groups.setSearchingAll(TRUE);
    groups.apply(kit.p);
    EXPECT_EQ(groups.getPaths().getLength(), 3);
    auto* pick = static_cast<SoPickStyle*>(kit->getPart("linePS", FALSE));
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->style.getValue(), int(SoPickStyle::UNPICKABLE));
    EXPECT_EQ(static_cast<SoDrawStyle*>(kit->getPart("lineDS", FALSE))->lineWidth.getValue(), 1.2f);
    EXPECT_EQ(static_cast<SoBaseColor*>(kit->getPart("color", FALSE))->rgb[0], SbColor(0, 0, 1));
    auto* coords = static_cast<SoCoordinate3*>(kit->getPart("coords", FALSE));
    ASSERT_EQ(coords->point.getNum(), 4);
    EXPECT_EQ(coords->point[3], SbVec3f(0, 0, 0));
    auto* lines = static_cast<SoIndexedLineSet*>(kit->getPart("lines", FALSE));
    const std::vector<int> indices(lines->coordIndex.getValues(0), lines->coordIndex.getValues(0) + 9);
    EXPECT_EQ(indices, (std::vector<int>{0, 2, -1, 1, 3, -1, 2, 3, -1}));
    auto* markers = static_cast<SoMarkerSet*>(kit->getPart("markerSet", FALSE));
    EXPECT_EQ(markers->markerIndex[0], int(SoMarkerSet::CROSS_9_9));
    EXPECT_EQ(markers->numPoints.getValue(), 2);
    EXPECT_EQ(static_cast<SoBaseColor*>(kit->getPart("textColor", FALSE))->rgb[0], SbColor(1, 1, 0));
    EXPECT_EQ(static_cast<SoFontStyle*>(kit->getPart("textFont", FALSE))->size.getValue(), 18.0f);
}

// Points (-1, 0) and (1, 0) measured along a dimension line at y = 1, moved by the kit's
// transform one unit up; a cube after the kit stays where it is.
TEST(MeasureDistanceKit, DrawsLinesCrossesAndLabelAndIsNotPicked) {
    Init();
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    MeasureDistanceKit::initClass();
    auto* content = new SoSeparator;
    auto* kit = new MeasureDistanceKit;
    content->addChild(kit);
    auto* coords = static_cast<SoCoordinate3*>(kit->getPart("coords", FALSE));
    const SbVec3f points[4] = {SbVec3f(-1, 0, 0), SbVec3f(1, 0, 0), SbVec3f(-1, 1, 0), SbVec3f(1, 1, 0)};
    coords->point.setValues(0, 4, points);
    kit->set("transMat", "translation 0 1 0");
    kit->set("translation", "translation 0 1.2 0");
    kit->set("textLabel", "string \"2.00\"");
    auto* small = new SoSeparator;
    auto* cubeAt = new SoTranslation;
    cubeAt->translation.setValue(0, -2, 0);
    small->addChild(cubeAt);
    auto* cube = new SoCube;
    cube->width = cube->height = cube->depth = 0.4f;
    small->addChild(cube);
    content->addChild(small);
    Ref<SoSeparator> root(rendertest::MakeViewRoot(content, FrontCamera(6.0f)));
    const QImage image = rendertest::Render(root.p, 300, 300);
    ASSERT_FALSE(image.isNull());
    rendertest::SavePng(image, "distance-read-out");
    // 50 pixels a unit about (150, 150); everything one unit (50 pixels) up.
    const SbColor blue(0, 0, 1), yellow(1, 1, 0);
    EXPECT_GT(rendertest::CountColor(image, blue, 40, QRect(100, 46, 100, 9)), 60);   // dimension line y = 2
    EXPECT_GT(rendertest::CountColor(image, blue, 40, QRect(96, 50, 9, 50)), 30);     // left leg
    EXPECT_GT(rendertest::CountColor(image, blue, 40, QRect(94, 94, 13, 13)), 12);    // a cross at (-1, 1)
    EXPECT_GT(rendertest::CountColor(image, yellow, 60, QRect(140, 0, 80, 50)), 10);  // label at y = 2.2
    EXPECT_FALSE(rendertest::IsColor(image, 150, 250, SbColor(0, 0, 0), 10));         // the cube, unmoved

    SoRayPickAction pick(SbViewportRegion(300, 300));
    pick.setRay(SbVec3f(0, 2, 50), SbVec3f(0, 0, -1));
    pick.setRadius(3.0f);
    pick.apply(kit);
    EXPECT_EQ(pick.getPickedPoint(), nullptr);
}

}  // namespace
