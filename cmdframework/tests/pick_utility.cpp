// Pick and projection helpers: the point under a window position, the kind of line set a pick hit,
// the model geometry behind a pick, and the layouts of dimensions and measurement marks.
#include <Inventor/SbPlane.h>
#include <Inventor/SoFullPath.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoTranslation.h>
#include <gtest/gtest.h>

#include <cmath>

#include "BC_Utility.h"
#include "CBaseCmdObj.h"
#include "Mox_Ellipse.h"
#include "Mox_Line.h"
#include "Mox_PolyLine.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "geometry/SoKAF_EdgeKit.h"
#include "geometry/SoKAF_MeshKit.h"
#include "support/CmdScene.h"
#include "support/ViewerHarness.h"

using namespace cmd_test;

namespace {

// A command on the scene's document, for the members that read its selection filter.
class PickCmd : public CBaseCmdObj {
public:
    explicit PickCmd(SoKAF_MainDoc* doc) {
        SetParamValue(L"ModelRoot", SoKAF_Value(static_cast<SoNode*>(doc), ""));
        Init();
    }
    ~PickCmd() override { Finish(); }
};

// ---- the point under a window position ----

// A world point on the camera's focal plane, at (x, y) from the view's centre.
SbVec3f OnFocalPlane(const SoCamera* camera, float x, float y) {
    const SbVec3f centre = camera->position.getValue() + SbVec3f(0, 0, -camera->focalDistance.getValue());
    return centre + SbVec3f(x, y, 0);
}

SbVec2s PixelOf(View3DInventorViewer* viewer, const SbVec3f& world) {
    SbVec3f screen;
    viewer->getViewVolume().projectToScreen(world, screen);
    const SbVec2s size = viewer->getViewportRegion().getViewportSizePixels();
    return SbVec2s(short(std::lround(screen[0] * size[0])), short(std::lround(screen[1] * size[1])));
}

// Round trip through the drawn view: the point under the pixel of a world point is that point, for
// square, wide and tall windows.
TEST(ProjectPoint, ThePointUnderAPixelIsThePointDrawnThere) {
    const struct { int width, height; } sizes[] = {{300, 300}, {480, 240}, {240, 480}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        viewer_test::ViewerWindow w(s.width, s.height);
        View3DInventorViewer* v = w.viewer();
        ASSERT_EQ(v->getViewportRegion().getViewportSizePixels(), SbVec2s(short(s.width), short(s.height)));
        SoCamera* camera = v->getCamera();
        ASSERT_NE(camera, nullptr);
        const float pixel = 2.0f * std::max(v->getViewVolume().getWidth() / s.width,
                                            v->getViewVolume().getHeight() / s.height);
        for (const SbVec2f offset : {SbVec2f(0, 0), SbVec2f(0.3f, -0.2f), SbVec2f(-0.7f, 0.45f)}) {
            const SbVec3f world = OnFocalPlane(camera, offset[0], offset[1]);
            SbVec3f out;
            ASSERT_EQ(BC_Utility::location2ProjectPoint(v, PixelOf(v, world), out, nullptr), 0);
            EXPECT_LT((out - world).length(), pixel) << out[0] << " " << out[1] << " " << out[2];
        }
    }
}

TEST(ProjectPoint, PlanesFallbacksAndFailures) {
    viewer_test::ViewerWindow w(300, 300);
    View3DInventorViewer* v = w.viewer();
    SoCamera* camera = v->getCamera();
    const SbVec3f world = OnFocalPlane(camera, 0.25f, 0.1f);
    const SbVec2s at = PixelOf(v, world);
    const float pixel = 2.0f * v->getViewVolume().getHeight() / 300;
    SbVec3f out;

    // On a given plane facing the camera: the same x and y (parallel view lines), the plane's z.
    const SbPlane front(SbVec3f(0, 0, 1), 0.5f);
    ASSERT_EQ(BC_Utility::location2ProjectPoint(v, at, out, &front), 0);
    EXPECT_NEAR(out[2], 0.5f, 1e-4f);
    EXPECT_LT((SbVec3f(out[0], out[1], world[2]) - world).length(), pixel);
    // A plane along the view line is never met: the focal plane instead.
    const SbPlane along(SbVec3f(1, 0, 0), 0.0f);
    ASSERT_EQ(BC_Utility::location2ProjectPoint(v, at, out, &along), 0);
    EXPECT_LT((out - world).length(), pixel);
    // A focal distance beyond the far distance: the middle of near and far.
    camera->nearDistance = 2;
    camera->farDistance = 6;
    camera->focalDistance = 50;
    ASSERT_EQ(BC_Utility::location2ProjectPoint(v, at, out, nullptr), 0);
    EXPECT_NEAR(out[2], camera->position.getValue()[2] - 4.0f, 1e-4f);

    EXPECT_EQ(BC_Utility::location2ProjectPoint(nullptr, at, out, nullptr), -1);
    View3DInventorViewer empty(nullptr, "empty", TRUE, 3, 0);
    EXPECT_EQ(BC_Utility::location2ProjectPoint(&empty, at, out, nullptr), -2);
}

// ---- line sets ----

// A new node of the type registered under the name.
SoNode* Make(const char* typeName) {
    return static_cast<SoNode*>(SoType::fromName(typeName).createInstance());
}

// A path from a separator through the nodes, each the child of the one before.
SoPath* Chain(std::initializer_list<SoNode*> nodes) {
    auto* head = new SoSeparator;
    auto* path = new SoPath(head);
    SoNode* parent = head;
    for (SoNode* node : nodes) {
        parent->getChildren()->append(node);
        path->append(parent->getChildren()->getLength() - 1);
        parent = node;
    }
    path->ref();
    return path;
}

TEST(LineSetKind, NearestKitAboveALineSetDecides) {
    InitScene();
    using E = BC_Utility::EntType;
    struct Case {
        const char* what;
        std::vector<const char*> chain;  // type names from the head down
        E expected;
    };
    const Case cases[] = {
        {"section line", {"KAF_ClipLineKit", "LineSet"}, BC_Utility::ENT_CLIPLINE},
        {"indexed section line",
         {"Separator", "KAF_ClipLineKit", "Group", "IndexedLineSet"},
         BC_Utility::ENT_CLIPLINE},
        {"wire set", {"KAF_WireSet", "LineSet"}, BC_Utility::ENT_WIRESET},
        {"mesh edge", {"KAF_EdgeKit", "IndexedLineSet"}, BC_Utility::ENT_MESHEDGE},
        {"nearest: section line", {"KAF_WireSet", "KAF_ClipLineKit", "LineSet"}, BC_Utility::ENT_CLIPLINE},
        {"nearest: wire set", {"KAF_ClipLineKit", "KAF_WireSet", "LineSet"}, BC_Utility::ENT_WIRESET},
        {"nearest: mesh edge", {"KAF_WireSet", "KAF_EdgeKit", "LineSet"}, BC_Utility::ENT_MESHEDGE},
        {"a face set", {"KAF_ClipLineKit", "IndexedFaceSet"}, BC_Utility::ENT_NONE},
        {"no kit", {"Separator", "LineSet"}, BC_Utility::ENT_NONE},
        {"ends in the kit", {"KAF_ClipLineKit"}, BC_Utility::ENT_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SoNode*> nodes;
        for (const char* name : c.chain) {
            nodes.push_back(Make(name));
            ASSERT_NE(nodes.back(), nullptr) << name;
        }
        SoPath* path = nullptr;
        switch (nodes.size()) {
            case 1:
                path = Chain({nodes[0]});
                break;
            case 2:
                path = Chain({nodes[0], nodes[1]});
                break;
            case 3:
                path = Chain({nodes[0], nodes[1], nodes[2]});
                break;
            default:
                path = Chain({nodes[0], nodes[1], nodes[2], nodes[3]});
                break;
        }
        EXPECT_EQ(BC_Utility::getLinSetType(path), c.expected);
        path->unref();
    }
    EXPECT_EQ(BC_Utility::getLinSetType(nullptr), BC_Utility::ENT_NONE);
}

// ---- the model behind a pick ----

TEST(PickedModel, MeshVertexPropertyOfThePickedMesh) {
    BoxScene scene;
    SoKAF_BodyKit* box = scene.AddBox(5, 0, 0);
    auto pick = scene.Pick(Pixel(0.2f, 0.3f));
    ASSERT_NE(pick, nullptr);
    SoVertexProperty* vp = BC_Utility::getMeshVertexProp(kafAsFull(pick->getPath()));
    ASSERT_NE(vp, nullptr);
    EXPECT_EQ(vp, box->getMeshByIndex(0)->getMeshVertex());
    SoPath* plain = Chain({new SoSeparator, new SoLineSet});
    EXPECT_EQ(BC_Utility::getMeshVertexProp(kafAsFull(plain)), nullptr);
    plain->unref();
    EXPECT_EQ(BC_Utility::getMeshVertexProp(nullptr), nullptr);
}

TEST(PickedModel, FilterNodeFollowsTheDocumentsFilterBits) {
    BoxScene scene;
    SoNode* component = Make("KAF_ComponentKit");
    ASSERT_NE(component, nullptr);
    scene.doc->addTmpChild(component);
    auto* group = new SoSeparator;
    component->getChildren()->append(group);
    scene.AddBox(5, 0, 0, false, group);
    auto pick = scene.Pick(Pixel(0.2f, 0.3f));
    ASSERT_NE(pick, nullptr);
    SoPath* plain = pick->getPath();
    ASSERT_TRUE(plain->containsNode(component));
    const SoFullPath* path = kafAsFull(plain);
    PickCmd cmd(scene.doc);
    SoKAF_State* state = scene.doc->getKAFState();
    struct Case {
        int bits;
        bool component;  // the component kit, else the face set kit, else nothing (both false)
        bool face;
    };
    const Case cases[] = {{0x10, false, true},  {0x11, false, true},  {0x01, true, false},
                          {0x08, false, false}, {0x04, false, false}, {0x0D, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        state->setSelectionFilterType(c.bits);
        SoNode* node = cmd.GetFilterNode(path);
        if (c.face) {
            ASSERT_NE(node, nullptr);
            EXPECT_TRUE(node->isOfType(SoKAF_FaceSetKit::getClassTypeId()));
        } else if (c.component) {
            EXPECT_EQ(node, component);
        } else {
            EXPECT_EQ(node, nullptr);
        }
    }
    EXPECT_EQ(cmd.GetFilterNode(nullptr), nullptr);
}

TEST(PickedModel, CurePickCutsThePicksOwnPath) {
    BoxScene scene;
    scene.AddBox(5, 0, 0);
    auto pick = scene.Pick(Pixel(0.2f, 0.3f));
    ASSERT_NE(pick, nullptr);
    const int length = kafFullLength(pick->getPath());
    EXPECT_FALSE(CBaseCmdObj::CurePickPnt(nullptr, 0x10));
    EXPECT_FALSE(CBaseCmdObj::CurePickPnt(pick.get(), 0x08));
    EXPECT_EQ(kafFullLength(pick->getPath()), length);
    EXPECT_TRUE(CBaseCmdObj::CurePickPnt(pick.get(), 0x10));
    EXPECT_LT(kafFullLength(pick->getPath()), length);
    EXPECT_TRUE(kafFullTail(pick->getPath())->isOfType(SoKAF_FaceSetKit::getClassTypeId()));
}

TEST(PickedModel, GeometryAndCurveOfFacesAndWires) {
    BoxScene scene;
    auto* moved = new SoSeparator;
    auto* shift = new SoTranslation;
    shift->translation = SbVec3f(0, 0, 2);
    moved->addChild(shift);
    scene.doc->addTmpChild(moved);
    scene.AddBox(5, 0, 0, true, moved);
    scene.doc->getKAFState()->setSelectionFilterType(0x18);
    PickCmd cmd(scene.doc);

    auto face = scene.Pick(Pixel(0.2f, 0.3f));
    ASSERT_NE(face, nullptr);
    Mox_GeometryAttribute* plane = cmd.CheckPickGeometryAttribute(face.get(), true);
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->GetGeoAttrType(), MoxGeoAttrPlane);
    EXPECT_EQ(plane, scene.bodies[0]->GetMeshCom(0)->GetMeshFace(4)->GetGeoAttr());
    EXPECT_EQ(cmd.CheckPickGeometryAttribute(face.get(), false), nullptr);  // the shape's own detail
    EXPECT_EQ(cmd.CheckPickCurve(face.get(), true), nullptr);               // a plane has no curve
    EXPECT_EQ(cmd.CheckPickGeometryAttribute(nullptr, true), nullptr);
    EXPECT_EQ(cmd.CheckPickCurve(nullptr, true), nullptr);

    // The wire: a copy in world coordinates, the model line untouched.
    auto wire = scene.Pick(Pixel(2.0f, 0.2f));
    ASSERT_NE(wire, nullptr);
    EXPECT_EQ(cmd.CheckPickGeometryAttribute(wire.get(), true), nullptr);
    std::unique_ptr<Mox_CurveEntity> curve(cmd.CheckPickCurve(wire.get(), true));
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->GetCurveType(), MoxCurveLine);
    const auto* line = static_cast<const Mox_Line*>(curve.get());
    EXPECT_EQ(line->GetStartPoint().z, 2.0f);
    EXPECT_EQ(line->GetEndPoint().y, 1.0f);
    curve.reset();
    std::unique_ptr<Mox_CurveEntity> again(cmd.CheckPickCurve(wire.get(), true));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(static_cast<const Mox_Line*>(again.get())->GetStartPoint().z, 2.0f);
    EXPECT_EQ(cmd.CheckPickCurve(wire.get(), false), nullptr);
}

TEST(CurveToWorld, PointsDirectionsAndRadiiFollowTheMatrix) {
    SbMatrix matrix;
    matrix.setTransform(SbVec3f(1, 2, 3), SbRotation::identity(), SbVec3f(2, 2, 2));
    auto near = [](MOX_PNT32 p, float x, float y, float z) {
        return std::fabs(p.x - x) < 1e-5f && std::fabs(p.y - y) < 1e-5f && std::fabs(p.z - z) < 1e-5f;
    };
    Mox_Line line;
    line.SetStartPoint({1, 0, 0});
    line.SetEndPoint({0, 1, -1});
    BC_Utility::convertMoxCurveEntityToWord(matrix, &line);
    EXPECT_TRUE(near(line.GetStartPoint(), 3, 2, 3));
    EXPECT_TRUE(near(line.GetEndPoint(), 1, 4, 1));

    Mox_PolyLine poly;
    poly.SetPoints({{0, 0, 0}, {1, 1, 1}});
    BC_Utility::convertMoxCurveEntityToWord(matrix, &poly);
    ASSERT_EQ(poly.GetPoints().size(), 2u);
    EXPECT_TRUE(near(poly.GetPoints()[1], 3, 4, 5));

    Mox_Ellipse arc;
    arc.SetCenterPoint({1, 1, 0});
    arc.SetRadius(2, 1);
    arc.SetNormal({0, 0, 1});
    BC_Utility::convertMoxCurveEntityToWord(matrix, &arc);
    EXPECT_TRUE(near(arc.GetCenterPoint(), 3, 4, 3));
    float major = 0, minor = 0;
    arc.GetRadius(major, minor);
    EXPECT_FLOAT_EQ(major, 4);
    EXPECT_FLOAT_EQ(minor, 2);
    const MOX_DIR32 normal = arc.GetNormal();  // a direction, not normalised again
    EXPECT_TRUE(near({normal.x, normal.y, normal.z}, 0, 0, 2));
    BC_Utility::convertMoxCurveEntityToWord(matrix, nullptr);
}

// ---- layouts ----

MOX_MTX32 AxisMatrix(float x, float y, float z) {
    MOX_MTX32 m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1;
    m.m[2] = x;
    m.m[6] = y;
    m.m[10] = z;
    return m;
}

struct Vec {
    double v[3];
};

::testing::AssertionResult Same(const double* got, Vec want) {
    for (int i = 0; i < 3; ++i)
        if (std::fabs(got[i] - want.v[i]) > 1e-9)
            return ::testing::AssertionFailure()
                   << "(" << got[0] << ", " << got[1] << ", " << got[2] << ") vs (" << want.v[0] << ", "
                   << want.v[1] << ", " << want.v[2] << ")";
    return ::testing::AssertionSuccess();
}

TEST(Layouts, DimensionAndMarkOffsetToOppositeSides) {
    struct Case {
        Vec p1, p2, axis;
        Vec dimension1, dimension3, text;  // PrepareLogic's out[1], out[3], textPos
        Vec mark1, mark3, mid;             // MarkLogic's out[1], out[3], mid
    };
    // clang-format off
    const Case cases[] = {
        // 10 apart along x, the axis z (any length): offsets of 5 along +y and -y.
        {{0, 0, 0}, {10, 0, 0}, {0, 0, 1}, {10, 5, 0}, {0, 5, 0}, {5, 5, 0}, {0, -5, 0}, {10, -5, 0}, {5, -5, 0}},
        {{0, 0, 0}, {10, 0, 0}, {0, 0, 3}, {10, 5, 0}, {0, 5, 0}, {5, 5, 0}, {0, -5, 0}, {10, -5, 0}, {5, -5, 0}},
        {{1, 0, 0}, {1, 4, 0},  {0, 0, 1}, {-1, 4, 0}, {-1, 0, 0}, {-1, 2, 0}, {3, 0, 0}, {3, 4, 0}, {3, 2, 0}},
        // Coinciding points, or a direction along the axis: the ends stay on the points.
        {{2, 2, 2}, {2, 2, 2},  {0, 0, 1}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}, {2, 2, 2}},
        {{0, 0, 0}, {0, 0, 6},  {0, 0, 1}, {0, 0, 6}, {0, 0, 0}, {0, 0, 3}, {0, 0, 0}, {0, 0, 6}, {0, 0, 3}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.p1.v[0] << "," << c.p1.v[1] << " to " << c.p2.v[0] << ","
                                          << c.p2.v[1] << "," << c.p2.v[2]);
        Vec p1 = c.p1, p2 = c.p2;
        const MOX_MTX32 m = AxisMatrix(float(c.axis.v[0]), float(c.axis.v[1]), float(c.axis.v[2]));
        // Both layouts: out[0] and out[2] are the points, out[1] and out[3] the moved ones.
        auto expectLayout = [](const double(&out)[4][3], Vec a, Vec b, Vec movedA, Vec movedB) {
            EXPECT_TRUE(Same(out[0], a));
            EXPECT_TRUE(Same(out[1], movedA));
            EXPECT_TRUE(Same(out[2], b));
            EXPECT_TRUE(Same(out[3], movedB));
        };
        double out[4][3];
        for (auto& row : out) row[0] = row[1] = row[2] = 99;
        SbVec3f text;
        CBaseCmdObj::PrepareLogic(p1.v, p2.v, m, out, text);
        expectLayout(out, c.p2, c.p1, c.dimension1, c.dimension3);
        const double textAsDouble[3] = {text[0], text[1], text[2]};
        EXPECT_TRUE(Same(textAsDouble, c.text));

        double mid[3] = {99, 99, 99};
        for (auto& row : out) row[0] = row[1] = row[2] = 99;
        CBaseCmdObj::MarkLogic(p1.v, p2.v, m, mid, out);
        expectLayout(out, c.p1, c.p2, c.mark1, c.mark3);
        EXPECT_TRUE(Same(mid, c.mid));
    }
}

}  // namespace
