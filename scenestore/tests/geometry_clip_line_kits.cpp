// Clip line kits: lines over a point list, their section curves, rebuilds, the set kit, and
// drawing over the model and through clip planes under Xvfb.
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoClipPlane.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoDepthBuffer.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

#include "Mox_Ellipse.h"
#include "Mox_GeometryAttribute.h"
#include "Mox_Line.h"
#include "RenderTest.h"
#include "SceneTestEnv.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoKAF_State.h"
#include "doc/SceneStoreInit.h"
#include "geometry/SoKAF_ClipLineKit.h"
#include "geometry/SoKAF_ClipLineSetKit.h"
#include "geometry/SoKAF_CurveKit.h"
#include "support/KitTestSupport.h"

namespace {

using kittest::ExpectKitType;
using kittest::FrontCamera;
using kittest::Init;
using kittest::Ref;

// Corners of the unit square at z = 0, anticlockwise from the origin.
const std::vector<_vtx> kSquare{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

SoGroup* LinesOf(SoKAF_ClipLineKit* kit) {
    return static_cast<SoGroup*>(kit->getPart("clipLineList", FALSE));
}

SoIndexedLineSet* LineAt(SoKAF_ClipLineKit* kit, int i) {
    return static_cast<SoIndexedLineSet*>(LinesOf(kit)->getChild(i));
}

std::vector<int> IndicesOf(const SoIndexedLineSet* lines) {
    return std::vector<int>(lines->coordIndex.getValues(0),
                            lines->coordIndex.getValues(0) + lines->coordIndex.getNum());
}

TEST(ClipLineKitTypes, RegisteredUnderTheEntityKit) {
    Init();
    for (const char* name : {"KAF_ClipLineKit", "KAF_ClipLineSetKit"})
        ExpectKitType(name, SoKAF_EntityKit::getClassTypeId());
    // A new kit draws on top: its depth buffer passes every fragment.
    Ref<SoKAF_ClipLineKit> kit(new SoKAF_ClipLineKit);
    auto* depth = static_cast<SoDepthBuffer*>(kit->getPart("depthBuf", FALSE));
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->function.getValue(), int(SoDepthBuffer::ALWAYS));
    EXPECT_EQ(depth->range.getValue(), SbVec2f(0, 0));
}

TEST(ClipLineKitBuild, OneLineSetPerPolylineOverSharedPoints) {
    Init();
    Ref<SoKAF_ClipLineKit> kit(new SoKAF_ClipLineKit);
    EXPECT_EQ(kit->serializeFromTools_ClipLine({}, {{0, 1}}, false), -1);
    EXPECT_EQ(kit->serializeFromTools_ClipLine(kSquare, {}, false), -1);
    EXPECT_EQ(kit->serializeFromTools_ClipLine(kSquare, {{}, {}}, false), -3);
    // A number beyond the point list would be drawn from past its end: that polyline is left out.
    EXPECT_EQ(kit->serializeFromTools_ClipLine(kSquare, {{0, 4}, {-2, 1}}, false), -3);
    EXPECT_EQ(LinesOf(kit.p), nullptr);

    ASSERT_EQ(kit->serializeFromTools_ClipLine(kSquare, {{0, 1, 2, 3, 0}}, false), 0);
    ASSERT_EQ(LinesOf(kit.p)->getNumChildren(), 1);
    EXPECT_EQ(IndicesOf(LineAt(kit.p, 0)), (std::vector<int>{0, 1, 2, 3, 0}));
    auto* vp = static_cast<SoVertexProperty*>(LineAt(kit.p, 0)->vertexProperty.getValue());
    ASSERT_NE(vp, nullptr);
    EXPECT_EQ(vp->vertex.getNum(), 4);
    EXPECT_EQ(vp->vertex[2], SbVec3f(1, 1, 0));
    SbColor colour;
    ASSERT_TRUE(kit->getBaseColor(colour));
    EXPECT_EQ(colour, SbColor(0, 0, 0));
    ASSERT_NE(kit->getDrawStyle(), nullptr);
    EXPECT_EQ(kit->getDrawStyle()->lineWidth.getValue(), 1.5f);
    EXPECT_TRUE(kit->getSectionCurves().empty());

    // A rebuild replaces the group; an empty polyline beside a full one is skipped.
    SoGroup* first = LinesOf(kit.p);
    ASSERT_EQ(kit->serializeFromTools_ClipLine(kSquare, {{}, {1, 2}}, false), 0);
    ASSERT_NE(LinesOf(kit.p), first);
    ASSERT_EQ(LinesOf(kit.p)->getNumChildren(), 1);
    EXPECT_EQ(IndicesOf(LineAt(kit.p, 0)), (std::vector<int>{1, 2}));
    // Hiding through the draw style and showing again keep the line width.
    kit->setVisbile(false);
    EXPECT_EQ(kit->getDrawStyle()->style.getValue(), int(SoDrawStyle::INVISIBLE));
    EXPECT_TRUE(kit->getDrawStyle()->isOverride());
    kit->setVisbile(true);
    ASSERT_NE(kit->getDrawStyle(), nullptr);
    EXPECT_EQ(kit->getDrawStyle()->style.getValue(), int(SoDrawStyle::FILLED));
    EXPECT_FALSE(kit->getDrawStyle()->isOverride());
    EXPECT_EQ(kit->getDrawStyle()->lineWidth.getValue(), 1.5f);
}

TEST(ClipLineKitBuild, SectionCurveFollowsTheCutFace) {
    Init();
    // A quarter circle of radius 1 about the origin in the plane z = 0, and a straight run.
    std::vector<_vtx> arc;
    for (int i = 0; i <= 8; ++i) arc.push_back({std::cos(i * M_PI / 16), std::sin(i * M_PI / 16), 0});
    const std::vector<std::vector<int>> quarter{{0, 1, 2, 3, 4, 5, 6, 7, 8}};
    auto revolved = [](std::unique_ptr<Mox_RevolutionFaceAttribute> a, MOX_DIR32 axis) {
        a->SetRevoAxis(axis);
        return std::unique_ptr<Mox_GeometryAttribute>(std::move(a));
    };
    struct Case {
        const char* name;
        std::unique_ptr<Mox_GeometryAttribute> attribute;
        int curveType;  // 0: none
    };
    Case cases[] = {
        {"plane", std::make_unique<Mox_PlaneFaceAttribute>(), MoxCurveLine},
        {"cylinder along", revolved(std::make_unique<Mox_CylinderFaceAttribute>(), {0, 0, 1}),
         MoxCurveEllipse},
        {"cylinder across", revolved(std::make_unique<Mox_CylinderFaceAttribute>(), {1, 0, 0}), MoxCurveLine},
        {"cylinder oblique", revolved(std::make_unique<Mox_CylinderFaceAttribute>(), {0, 1, 1}), 0},
        {"cone along", revolved(std::make_unique<Mox_ConicalFaceAttribute>(), {0, 0, -1}), MoxCurveEllipse},
        {"revolution across", revolved(std::make_unique<Mox_RevolutionFaceAttribute>(), {1, 0, 0}), 0},
        {"sphere", std::make_unique<Mox_SphereFaceAttribute>(), MoxCurveEllipse},
        {"torus", std::make_unique<Mox_ToroidalFaceAttribute>(), 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<SoKAF_ClipLineKit> kit(new SoKAF_ClipLineKit);
        ASSERT_EQ(kit->serializeFromTools_ClipLine(arc, quarter, SbVec3f(0, 0, 1), c.attribute.get(), false),
                  0);
        auto* curve = static_cast<Mox_CurveEntity*>(LineAt(kit.p, 0)->getUserData());
        if (c.curveType == 0) {
            EXPECT_EQ(curve, nullptr);
            EXPECT_TRUE(kit->getSectionCurves().empty());
            continue;
        }
        ASSERT_NE(curve, nullptr);
        ASSERT_EQ(kit->getSectionCurves().size(), 1u);
        EXPECT_EQ(kit->getSectionCurves()[0], curve);
        ASSERT_EQ(int(curve->GetCurveType()), c.curveType);
        if (c.curveType == MoxCurveLine) {
            EXPECT_NEAR(static_cast<Mox_Line*>(curve)->GetStartPoint().x, 1.0f, 1e-6f);
            EXPECT_NEAR(static_cast<Mox_Line*>(curve)->GetEndPoint().y, 1.0f, 1e-6f);
        } else {
            float major = 0, minor = 0;
            static_cast<Mox_Ellipse*>(curve)->GetRadius(major, minor);
            EXPECT_NEAR(major, 1.0f, 1e-4f);
            const MOX_PNT32 centre = static_cast<Mox_Ellipse*>(curve)->GetCenterPoint();
            EXPECT_NEAR(std::hypot(centre.x, centre.y), 0.0f, 1e-4f);
        }
    }

    // A closed section loop still gives its circle: its first and last points are the same.
    std::vector<_vtx> ring;
    for (int i = 0; i < 12; ++i) ring.push_back({2 * std::cos(i * M_PI / 6), 2 * std::sin(i * M_PI / 6), 0});
    Mox_CylinderFaceAttribute cylinder;
    cylinder.SetRevoAxis({0, 0, 1});
    Ref<SoKAF_ClipLineKit> kit(new SoKAF_ClipLineKit);
    ASSERT_EQ(kit->serializeFromTools_ClipLine(ring, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}},
                                               SbVec3f(0, 0, 1), &cylinder, false),
              0);
    ASSERT_EQ(kit->getSectionCurves().size(), 1u);
    float major = 0, minor = 0;
    static_cast<Mox_Ellipse*>(kit->getSectionCurves()[0])->GetRadius(major, minor);
    EXPECT_NEAR(major, 2.0f, 1e-4f);
}

// A failed rebuild keeps the lines shown and the curves they name; a successful one replaces
// both together. Reading a deleted curve here is what the address sanitizer reports.
TEST(ClipLineKitBuild, AFailedRebuildLeavesNoLineNamingADeletedCurve) {
    Init();
    Mox_PlaneFaceAttribute plane;
    Ref<SoKAF_ClipLineKit> kit(new SoKAF_ClipLineKit);
    ASSERT_EQ(kit->serializeFromTools_ClipLine(kSquare, {{0, 1}, {2, 3}}, SbVec3f(0, 0, 1), &plane, false),
              0);
    ASSERT_EQ(kit->getSectionCurves().size(), 2u);
    for (int result :
         {kit->serializeFromTools_ClipLine(kSquare, {{}}, SbVec3f(0, 0, 1), &plane, false),
          kit->serializeFromTools_ClipLine({}, {{0, 1}}, SbVec3f(0, 0, 1), &plane, false),
          kit->serializeFromTools_ClipLine(kSquare, {{7, 8}}, SbVec3f(0, 0, 1), &plane, false)}) {
        EXPECT_LT(result, 0);
        ASSERT_EQ(LinesOf(kit.p)->getNumChildren(), 2);
        ASSERT_EQ(kit->getSectionCurves().size(), 2u);
        for (int i = 0; i < 2; ++i) {
            auto* curve = static_cast<Mox_CurveEntity*>(LineAt(kit.p, i)->getUserData());
            ASSERT_EQ(curve, kit->getSectionCurves()[std::size_t(i)]);
            EXPECT_EQ(curve->GetCurveType(), MoxCurveLine);
        }
    }
    // A line set held beyond the rebuild, or beyond the kit, names no curve once its curve is gone.
    Ref<SoNode> held(LineAt(kit.p, 0));
    ASSERT_EQ(kit->serializeFromTools_ClipLine(kSquare, {{3, 0}}, SbVec3f(0, 0, 1), &plane, false), 0);
    EXPECT_EQ(held->getUserData(), nullptr);
    ASSERT_EQ(kit->getSectionCurves().size(), 1u);
    EXPECT_EQ(LineAt(kit.p, 0)->getUserData(), kit->getSectionCurves()[0]);
    EXPECT_EQ(static_cast<Mox_Line*>(kit->getSectionCurves()[0])->GetStartPoint().y, 1.0f);
    Ref<SoNode> last(LineAt(kit.p, 0));
    kit->unref();
    kit.p = nullptr;
    EXPECT_EQ(last->getUserData(), nullptr);
}

TEST(ClipLineSetKit, GroupsKitsOrShowsCurvesOnTop) {
    Init();
    Ref<SoKAF_ClipLineSetKit> set(new SoKAF_ClipLineSetKit);
    EXPECT_EQ(set->initData(), 1);
    EXPECT_EQ(set->serializeFromClipLine({}, false), -1);
    EXPECT_EQ(set->serializeFromClipLine({nullptr}, false), 0);
    EXPECT_EQ(set->getPart("clipLineSetList", FALSE), nullptr);
    Ref<SoKAF_ClipLineKit> kit(new SoKAF_ClipLineKit);
    ASSERT_EQ(set->serializeFromClipLine({nullptr, kit.p}, false), 0);
    auto* list = static_cast<SoGroup*>(set->getPart("clipLineSetList", FALSE));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getNumChildren(), 1);
    EXPECT_EQ(list->getChild(0), kit.p);

    Mox_Line line;
    line.SetStartPoint({0, 0, 0});
    line.SetEndPoint({1, 0, 0});
    std::vector<Mox_CurveEntity*> curves{&line};
    ASSERT_EQ(set->serializeFromMOX_Curve(curves, false), 0);
    auto* curveKit = static_cast<SoKAF_CurveKit*>(set->getPart("clipLineSet", FALSE));
    ASSERT_NE(curveKit, nullptr);
    EXPECT_EQ(curveKit->wireType.getValue(), 2);
    EXPECT_EQ(curveKit->getDetailLength(), 1);
}

// A grey cube of side 2 at the origin, its front half cut away by a clip plane keeping z < -0.5;
// a square clip line at z = 1, in front of the cut, from -0.5 to 0.5. The lines show black over
// the cube although the plane would cut them and the base colour asks for red.
TEST(ClipLineKitDrawing, LinesShowBlackOverTheModelThroughClipPlanes) {
    Init();
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    auto* content = new SoSeparator;
    auto* clip = new SoClipPlane;
    clip->plane = SbPlane(SbVec3f(0, 0, -1), 0.5f);
    content->addChild(clip);
    auto* grey = new SoMaterial;
    grey->diffuseColor.setValue(0, 0, 0);
    grey->emissiveColor.setValue(0.6f, 0.6f, 0.6f);  // the inside shows grey too
    content->addChild(grey);
    auto* cube = new SoCube;
    cube->width = cube->height = cube->depth = 2.0f;
    content->addChild(cube);
    auto* kit = new SoKAF_ClipLineKit;
    content->addChild(kit);
    const std::vector<_vtx> square{{-0.5, -0.5, 1}, {0.5, -0.5, 1}, {0.5, 0.5, 1}, {-0.5, 0.5, 1}};
    ASSERT_EQ(kit->serializeFromTools_ClipLine(square, {{0, 1, 2, 3, 0}}, false), 0);
    kit->setBaseColor(SbColor(1, 0, 0));
    auto* camera = FrontCamera(4.0f);
    Ref<SoSeparator> root(rendertest::MakeViewRoot(content, camera));
    rendertest::RenderSettings settings;
    settings.background = SbColor(1, 1, 1);
    const QImage image = rendertest::Render(root.p, 200, 200, settings);
    ASSERT_FALSE(image.isNull());
    rendertest::SavePng(image, "clip-line-kit-over-cut-cube");
    // 50 pixels a unit: the square runs from 75 to 125; the cube fills 50 to 150.
    EXPECT_GT(rendertest::CountColor(image, SbColor(0, 0, 0), 60, QRect(76, 72, 48, 6)), 40);
    EXPECT_GT(rendertest::CountColor(image, SbColor(0, 0, 0), 60, QRect(72, 76, 6, 48)), 40);
    EXPECT_EQ(rendertest::CountColor(image, SbColor(1, 0, 0), 80), 0);
    EXPECT_FALSE(rendertest::IsColor(image, 100, 100, SbColor(0, 0, 0), 60));  // inside: the cube
    EXPECT_FALSE(rendertest::IsColor(image, 100, 100, SbColor(1, 1, 1), 10));
    EXPECT_TRUE(rendertest::IsColor(image, 20, 20, SbColor(1, 1, 1), 10));

    // Hidden: only the cube.
    kit->setVisible(false);
    const QImage hidden = rendertest::Render(root.p, 200, 200, settings);
    EXPECT_LT(rendertest::CountColor(hidden, SbColor(0, 0, 0), 60, QRect(72, 72, 56, 56)), 5);
}

// A square clip line inside a clip line set kit, beside a model line the set shows itself (x from
// -1 to 1 at y = -0.8). Either kit hides through its draw style and shows again.
TEST(ClipLineKitDrawing, HiddenThroughTheDrawStyleAndShownAgain) {
    Init();
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    auto* square = new SoKAF_ClipLineKit;
    Ref<SoKAF_ClipLineKit> keep(square);
    const std::vector<_vtx> corners{{-0.5, -0.5, 0}, {0.5, -0.5, 0}, {0.5, 0.5, 0}, {-0.5, 0.5, 0}};
    ASSERT_EQ(square->serializeFromTools_ClipLine(corners, {{0, 1, 2, 3, 0}}, false), 0);
    auto* set = new SoKAF_ClipLineSetKit;
    ASSERT_EQ(set->serializeFromClipLine({square}, false), 0);
    Mox_Line line;
    line.SetStartPoint({-1, -0.8f, 0});
    line.SetEndPoint({1, -0.8f, 0});
    line.SetColor({0, 0, 0, -1});
    std::vector<Mox_CurveEntity*> curves{&line};
    ASSERT_EQ(set->serializeFromMOX_Curve(curves, false), 0);
    Ref<SoSeparator> root(rendertest::MakeViewRoot(set, FrontCamera(4.0f)));
    rendertest::RenderSettings settings;
    settings.background = SbColor(1, 1, 1);
    // 50 pixels a unit: the square's lower side at y 125, the model line at 140.
    const QRect squareSide(80, 122, 40, 6), modelLine(60, 137, 80, 6);
    auto draw = [&](const char* name) {
        const QImage image = rendertest::Render(root.p, 200, 200, settings);
        rendertest::SavePng(image, name);
        return std::make_pair(rendertest::CountColor(image, SbColor(0, 0, 0), 60, squareSide),
                              rendertest::CountColor(image, SbColor(0, 0, 0), 60, modelLine));
    };
    const auto shown = draw("clip-line-set-shown");
    EXPECT_GT(shown.first, 30);
    EXPECT_GT(shown.second, 60);
    struct Case {
        const char* name;
        SoKAF_EntityKit* kit;
        bool squareHidden, lineHidden;
    };
    for (const Case& c :
         {Case{"clip-line-hidden", square, true, false}, Case{"clip-line-set-hidden", set, true, true}}) {
        SCOPED_TRACE(c.name);
        c.kit->setVisbile(false);
        const auto hidden = draw(c.name);
        EXPECT_EQ(hidden.first < 5, c.squareHidden) << hidden.first;
        EXPECT_EQ(hidden.second < 5, c.lineHidden) << hidden.second;
        c.kit->setVisbile(true);
        EXPECT_EQ(draw("clip-line-set-shown-again"), shown);
    }
}

}  // namespace
