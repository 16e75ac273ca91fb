// Measurement marks: which markers the builders hand to the PMI kit and which curves and points
// each marker holds, for arcs, circles, points, lines and face frames, and the inputs refused.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Mox_Ellipse.h"
#include "Mox_Line.h"
#include "Mox_PolyLine.h"
#include "SceneTestKits.h"
#include "core/KafMarkerHooks.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_EntityDetail.h"
#include "doc/SoKAF_NodeKit.h"
#include "support/KitHooksScope.h"
#include "support/TestPmiKit.h"

namespace {

// What a marker received, curve by curve.
struct MarkCurve {
    MoxCurveTypeEnum type;
    MoxCurveDispTypeEnum display;
    bool endPoints;
    SbVec3f start, end;  // of a line, or of an arc's coordinate points
    SbVec3f centre, z;   // of an arc
    float radius = 0.0f;
};

struct FakeMarker {
    std::vector<MarkCurve> curves;
    std::vector<SbVec3f> points;
    int planes = 0;
    int color = -1;  // 1 red, 0 yellow
    bool cleared = false;
    bool fromDetail = false;
    SbMatrix transform = SbMatrix::identity();
};

struct FakePmi {
    std::vector<std::unique_ptr<FakeMarker>> markers;
};

FakePmi g_nodePmi;  // the PMI kit every test PMI node kit stands for
int g_live = 0;     // markers made and not yet handed over or freed

FakeMarker* M(SoKAF_Marker* marker) {
    return reinterpret_cast<FakeMarker*>(marker);
}
SoKAF_FdtKit* AsPmi(FakePmi& pmi) {
    return reinterpret_cast<SoKAF_FdtKit*>(&pmi);
}
SbVec3f V(const MOX_PNT32& p) {
    return SbVec3f(p.x, p.y, p.z);
}

void RegisterFakes() {
    KafMarkerHooks hooks;
    hooks.create = [](SoKAF_State*) {
        ++g_live;
        return reinterpret_cast<SoKAF_Marker*>(new FakeMarker);
    };
    hooks.discard = [](SoKAF_Marker* marker) {
        --g_live;
        delete M(marker);
    };
    hooks.clear = [](SoKAF_Marker* marker, bool notify) { M(marker)->cleared = !notify; };
    hooks.appendFromEntityDetail = [](SoKAF_Marker* marker, const SoKAF_EntityDetail&) {
        M(marker)->fromDetail = true;
    };
    hooks.setTransMat = [](SoKAF_Marker* marker, const SbMatrix& matrix) { M(marker)->transform = matrix; };
    hooks.appendCurve = [](SoKAF_Marker* marker, const Mox_CurveEntity* curve, bool endPoints) {
        MarkCurve mark{curve->GetCurveType(), curve->GetCurveDispType(), endPoints, {}, {}, {}, {}};
        if (curve->GetCurveType() == MoxCurveLine) {
            const auto* line = static_cast<const Mox_Line*>(curve);
            mark.start = V(line->GetStartPoint());
            mark.end = V(line->GetEndPoint());
        } else if (curve->GetCurveType() == MoxCurveEllipse) {
            const auto* arc = static_cast<const Mox_Ellipse*>(curve);
            MOX_PNT32 s{}, e{};
            arc->GetCoordinatePnt(s, e);
            mark.start = V(s);
            mark.end = V(e);
            mark.centre = V(arc->GetCenterPoint());
            MOX_DIR32 x{}, y{}, z{};
            arc->GetXYZDir(x, y, z);
            mark.z = SbVec3f(z.x, z.y, z.z);
            float minor = 0.0f;
            arc->GetRadius(mark.radius, minor);
        }
        M(marker)->curves.push_back(mark);
        return 0;
    };
    hooks.appendPoint = [](SoKAF_Marker* marker, const SbVec3f& point) {
        M(marker)->points.push_back(point);
    };
    hooks.setColor = [](SoKAF_Marker* marker, bool red) { M(marker)->color = red ? 1 : 0; };
    hooks.appendPlane = [](SoKAF_Marker* marker, const SbVec3f&, const SbVec3f&, double) {
        ++M(marker)->planes;
    };
    hooks.appendToPmi = [](SoKAF_FdtKit* pmi, SoKAF_Marker* marker) {
        --g_live;
        reinterpret_cast<FakePmi*>(pmi)->markers.emplace_back(M(marker));
        return 0;
    };
    hooks.pmiKitOf = [](SoKAF_EntityKit* entity) -> SoKAF_FdtKit* {
        return entity->isOfType(SoKAF_TestPmiKit::getClassTypeId()) ? AsPmi(g_nodePmi) : nullptr;
    };
    kafSetMarkerHooks(hooks);
}

std::unique_ptr<Mox_Ellipse> Circle(SbVec3f centre, float radius) {
    auto arc = std::make_unique<Mox_Ellipse>();
    arc->SetCenterPoint({centre[0], centre[1], centre[2]});
    arc->SetXYZDir({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    arc->SetNormal({0, 0, 1});
    arc->SetRadius(radius, radius);
    arc->SetCoordiantePnt({centre[0] + radius, centre[1], centre[2]},
                          {centre[0], centre[1] + radius, centre[2]});
    return arc;
}

std::unique_ptr<Mox_Line> Line(SbVec3f a, SbVec3f b) {
    auto line = std::make_unique<Mox_Line>();
    line->SetStartPoint({a[0], a[1], a[2]});
    line->SetEndPoint({b[0], b[1], b[2]});
    return line;
}

float Length(const MarkCurve& c) {
    return (c.end - c.start).length();
}

class MarksTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitSceneForTests();
        SoKAF_TestPmiKit::initClass();
    }
    void SetUp() override {
        RegisterFakes();
        g_live = 0;
        g_nodePmi.markers.clear();
        state = new SoKAF_State;
        state->ref();
    }
    void TearDown() override {
        EXPECT_EQ(g_live, 0);  // every marker made was handed over or freed
        state->unref();
    }
    // A detail of the curve; the curve stays with the test.
    SoKAF_EntityDetail* Detail(Mox_CurveEntity* curve) {
        details.push_back(std::make_unique<SoKAF_EntityDetail>());
        details.back()->setMoxEntity(curve, KAF_ENTITY_CURVE);
        return details.back().get();
    }

    SoKAF_State* state = nullptr;
    FakePmi pmi;
    std::vector<std::unique_ptr<SoKAF_EntityDetail>> details;
    KitHooksScope keptHooks;  // the real kits' hooks come back after the test
};

TEST_F(MarksTest, ArcGetsCrossLinesAndItsDashedRest) {
    std::unique_ptr<Mox_Ellipse> arc = Circle({1, 2, 3}, 3);
    SbMatrix moved;
    moved.setTranslate(SbVec3f(10, 0, 0));
    FakeMarker marker;
    auto* target = reinterpret_cast<SoKAF_Marker*>(&marker);
    ASSERT_TRUE(ScnStoreTools::AppendMarkForArc(target, Detail(arc.get()), moved, state));
    ASSERT_EQ(marker.curves.size(), 4u);
    const MarkCurve& picked = marker.curves[0];
    EXPECT_EQ(picked.type, MoxCurveEllipse);
    EXPECT_TRUE(picked.endPoints);
    EXPECT_EQ(picked.centre, SbVec3f(11, 2, 3));
    // Cross lines of length 2 through the centre along X and Y.
    const SbVec3f along[2] = {{1, 0, 0}, {0, 1, 0}};
    for (int i = 0; i < 2; ++i) {
        const MarkCurve& cross = marker.curves[1 + i];
        EXPECT_EQ(cross.type, MoxCurveLine);
        EXPECT_TRUE(cross.endPoints);
        EXPECT_NEAR(Length(cross), 2.0f, 1e-5f);
        EXPECT_TRUE(((cross.start + cross.end) * 0.5f).equals(SbVec3f(11, 2, 3), 1e-5f));
        EXPECT_NEAR(std::fabs((cross.end - cross.start).dot(along[i])), 2.0f, 1e-5f);
    }
    const MarkCurve& rest = marker.curves[3];
    EXPECT_EQ(rest.type, MoxCurveEllipse);
    EXPECT_EQ(rest.display, MoxCurveDispDashed);
    EXPECT_EQ(rest.start, picked.start);
    EXPECT_EQ(rest.end, picked.end);
    EXPECT_EQ(rest.z, -picked.z);
    EXPECT_EQ(rest.radius, 3.0f);

    // A picked line, a detail without a curve and missing inputs are refused.
    std::unique_ptr<Mox_Line> line = Line({0, 0, 0}, {1, 0, 0});
    SoKAF_EntityDetail empty;
    EXPECT_FALSE(ScnStoreTools::AppendMarkForArc(target, Detail(line.get()), moved, state));
    EXPECT_FALSE(ScnStoreTools::AppendMarkForArc(target, &empty, moved, state));
    EXPECT_FALSE(ScnStoreTools::AppendMarkForArc(target, Detail(arc.get()), moved, nullptr));
    EXPECT_FALSE(ScnStoreTools::AppendMarkForArc(static_cast<SoKAF_Marker*>(nullptr), Detail(arc.get()),
                                                 moved, state));
    EXPECT_EQ(marker.curves.size(), 4u);
}

TEST_F(MarksTest, ArcOrLineOfANodesPmiKit) {
    SoKAF_TestPmiKit::registerAsPmiKit(nullptr);
    SoKAF_NodeKit* parent = new SoKAF_NodeKit;
    parent->ref();
    SoKAF_NodeKit* pmiNode = SoKAF_NodeKit::createNode(SoKAF_NodeKit::FdtType, parent, nullptr);
    SoKAF_NodeKit* bare = parent;  // a node kit without an entity
    ASSERT_NE(pmiNode, nullptr);
    ASSERT_NE(pmiNode->getNodeEnt(), nullptr);
    std::unique_ptr<Mox_Ellipse> arc = Circle({0, 0, 0}, 2);
    std::unique_ptr<Mox_Line> line = Line({0, 0, 0}, {4, 0, 0});
    std::unique_ptr<Mox_PolyLine> poly = std::make_unique<Mox_PolyLine>();
    const SbMatrix id = SbMatrix::identity();
    EXPECT_TRUE(ScnStoreTools::AppendMarkForArc(pmiNode, Detail(arc.get()), id, state));
    EXPECT_TRUE(ScnStoreTools::AppendMarkForArc(pmiNode, Detail(line.get()), id, state));
    EXPECT_FALSE(ScnStoreTools::AppendMarkForArc(pmiNode, Detail(poly.get()), id, state));
    EXPECT_FALSE(ScnStoreTools::AppendMarkForArc(bare, Detail(arc.get()), id, state));  // no PMI kit
    ASSERT_EQ(g_nodePmi.markers.size(), 2u);
    EXPECT_EQ(g_nodePmi.markers[0]->curves.size(), 4u);
    ASSERT_EQ(g_nodePmi.markers[1]->curves.size(), 1u);
    EXPECT_EQ(g_nodePmi.markers[1]->curves[0].type, MoxCurveLine);
    g_nodePmi.markers.clear();
    parent->unref();
    kafSetPmiKitHooks(KafPmiKitHooks());
}

TEST_F(MarksTest, TwoCirclesWithTheLineBetweenOrTheirAxes) {
    std::unique_ptr<Mox_Ellipse> first = Circle({0, 0, 0}, 1);
    std::unique_ptr<Mox_Ellipse> near = Circle({5, 0, 0}, 1);
    std::unique_ptr<Mox_Ellipse> high = Circle({5, 0, 10}, 1);  // its centre's foot lies beyond the axis
    const std::vector<SbMatrix> ids(2, SbMatrix::identity());
    struct Case {
        Mox_Ellipse* second;
        bool axis;
        std::size_t curvesPerCircle;
        std::vector<SbVec3f> lastLines;  // start, end of each line of the last marker
    };
    const Case cases[] = {
        {near.get(), false, 4, {{0, 0, 0}, {5, 0, 0}}},
        {near.get(), true, 5, {{5, 0, 0}, {0, 0, 0}}},
        {high.get(), true, 5, {{5, 0, 10}, {0, 0, 10}, {0, 0, -2}, {0, 0, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis " << c.axis << " lines " << c.lastLines.size() / 2);
        pmi.markers.clear();
        ASSERT_TRUE(ScnStoreTools::AppendAidedMarkForC2C({Detail(first.get()), Detail(c.second)}, ids,
                                                         AsPmi(pmi), state, c.axis));
        ASSERT_EQ(pmi.markers.size(), 3u);
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(pmi.markers[i]->curves.size(), c.curvesPerCircle);
            if (c.axis) {
                const MarkCurve& axis = pmi.markers[i]->curves[1];
                EXPECT_EQ(axis.display, MoxCurveDispDashed);
                EXPECT_NEAR(Length(axis), 4.0f, 1e-5f);  // 4 r
            }
        }
        const std::vector<MarkCurve>& last = pmi.markers[2]->curves;
        ASSERT_EQ(last.size() * 2, c.lastLines.size());
        for (std::size_t k = 0; k < last.size(); ++k) {
            EXPECT_EQ(last[k].display, MoxCurveDispDashed);
            EXPECT_TRUE(last[k].endPoints);
            EXPECT_TRUE(last[k].start.equals(c.lastLines[2 * k], 1e-5f));
            EXPECT_TRUE(last[k].end.equals(c.lastLines[2 * k + 1], 1e-5f));
        }
    }

    // Wrong counts add nothing; a second pick that is no circle leaves the first circle's marker.
    pmi.markers.clear();
    EXPECT_FALSE(ScnStoreTools::AppendAidedMarkForC2C({Detail(first.get())}, ids, AsPmi(pmi), state, false));
    EXPECT_FALSE(ScnStoreTools::AppendAidedMarkForC2C({Detail(first.get()), Detail(near.get())},
                                                      std::vector<SbMatrix>(3, SbMatrix::identity()),
                                                      AsPmi(pmi), state, false));
    EXPECT_TRUE(pmi.markers.empty());
    std::unique_ptr<Mox_Line> line = Line({0, 0, 0}, {1, 0, 0});
    EXPECT_FALSE(ScnStoreTools::AppendAidedMarkForC2C({Detail(first.get()), Detail(line.get())}, ids,
                                                      AsPmi(pmi), state, false));
    EXPECT_EQ(pmi.markers.size(), 1u);
}

TEST_F(MarksTest, PointsAndTheLineBetween) {
    ASSERT_TRUE(ScnStoreTools::AppendAidedMarkForP2P({0, 0, 0}, {1, 2, 3}, AsPmi(pmi), state, true));
    ASSERT_EQ(pmi.markers.size(), 2u);
    EXPECT_EQ(pmi.markers[0]->points.size(), 2u);
    EXPECT_EQ(pmi.markers[0]->color, 1);
    ASSERT_EQ(pmi.markers[1]->curves.size(), 1u);
    EXPECT_EQ(pmi.markers[1]->curves[0].display, MoxCurveDispDashed);
    EXPECT_FALSE(pmi.markers[1]->curves[0].endPoints);
    EXPECT_FALSE(ScnStoreTools::AppendAidedMarkForP2P({0, 0, 0}, {1, 2, 3}, AsPmi(pmi), nullptr, true));
    EXPECT_FALSE(ScnStoreTools::AppendAidedMarkForP2P({0, 0, 0}, {1, 2, 3}, nullptr, state, true));
    EXPECT_EQ(pmi.markers.size(), 2u);
}

TEST_F(MarksTest, PointToLineExtendsThePickedSegmentOnlyWhenThePointLiesBeyond) {
    std::unique_ptr<Mox_Line> picked = Line({0, 0, 0}, {10, 0, 0});
    const double p1[3] = {3, 5, 0};
    struct Case {
        double p0[3];
        bool red;
        std::size_t lines;
        SbVec3f extensionFrom;
    };
    const Case cases[] = {
        {{4, 0, 0}, false, 1, {}},
        {{0.3, 0, 0}, true, 1, {}},
        {{14, 0, 0}, false, 2, {10, 0, 0}},
        {{-2, 0, 0}, true, 2, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p0[0]);
        pmi.markers.clear();
        ASSERT_TRUE(ScnStoreTools::AppendAidedMarkForL2L(c.p0, p1, Detail(picked.get()), SbMatrix::identity(),
                                                         AsPmi(pmi), state, c.red));
        ASSERT_EQ(pmi.markers.size(), 2u);
        EXPECT_EQ(pmi.markers[0]->points.size(), 2u);
        EXPECT_EQ(pmi.markers[0]->color, c.red ? 1 : 0);
        const std::vector<MarkCurve>& lines = pmi.markers[1]->curves;
        ASSERT_EQ(lines.size(), c.lines);
        for (const MarkCurve& line : lines) EXPECT_EQ(line.endPoints, !c.red);
        if (c.lines == 2) {
            EXPECT_EQ(lines[1].start, c.extensionFrom);
            EXPECT_EQ(lines[1].end, SbVec3f(float(c.p0[0]), 0, 0));
        }
    }
    // Without a picked curve the point marker stays and the line marker is dropped.
    pmi.markers.clear();
    SoKAF_EntityDetail empty;
    EXPECT_FALSE(
        ScnStoreTools::AppendAidedMarkForL2L(p1, p1, &empty, SbMatrix::identity(), AsPmi(pmi), state, false));
    EXPECT_EQ(pmi.markers.size(), 1u);
    EXPECT_FALSE(ScnStoreTools::AppendAidedMarkForL2L(nullptr, p1, &empty, SbMatrix::identity(), AsPmi(pmi),
                                                      state, false));
    EXPECT_EQ(pmi.markers.size(), 1u);
}

TEST_F(MarksTest, FrameBetweenParallelFaces) {
    const double points[2][3] = {{0, 0, 0}, {3, 0, 5}};
    const double parallel[2][3] = {{0, 0, 1}, {0, 0, 1}};
    double out[4][3] = {};
    ASSERT_EQ(ScnStoreTools::ComputeAdiedElmForPlane(points, parallel, out), 0);
    const SbVec3f expected[4] = {{0, 0, 0}, {3, 0, 0}, {3, 0, 5}, {0, 0, 5}};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(SbVec3f(float(out[i][0]), float(out[i][1]), float(out[i][2])).equals(expected[i], 1e-9f))
            << i;

    const double tilted[2][3] = {{0, 0, 1}, {std::sin(0.01), 0, std::cos(0.01)}};
    EXPECT_EQ(ScnStoreTools::ComputeAdiedElmForPlane(points, tilted, out), -2);
    const double nullNormal[2][3] = {{0, 0, 1}, {0, 0, 0}};
    EXPECT_EQ(ScnStoreTools::ComputeAdiedElmForPlane(points, nullNormal, out), -2);
    // P1 straight above P0, and P1 in P0's plane: no frame.
    const double above[2][3] = {{1, 1, 1}, {1, 1, 6}};
    EXPECT_EQ(ScnStoreTools::ComputeAdiedElmForPlane(above, parallel, out), -3);
    EXPECT_EQ(out[3][2], 6.0);
    const double level[2][3] = {{1, 1, 1}, {4, 1, 1}};
    EXPECT_EQ(ScnStoreTools::ComputeAdiedElmForPlane(level, parallel, out), -3);
    ASSERT_EQ(ScnStoreTools::ComputeAdiedElmForPlane(points, parallel, out), 0);

    for (bool middle : {false, true}) {
        pmi.markers.clear();
        ASSERT_TRUE(ScnStoreTools::AppendAidedMarkForXX2Face(out, state, AsPmi(pmi), middle));
        ASSERT_EQ(pmi.markers.size(), 1u);
        const std::vector<MarkCurve>& lines = pmi.markers[0]->curves;
        ASSERT_EQ(lines.size(), middle ? 5u : 4u);
        const MoxCurveDispTypeEnum sides[4] = {MoxCurveDispSolid, MoxCurveDispDashed, MoxCurveDispSolid,
                                               MoxCurveDispDashed};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(lines[i].display, sides[i]);
            EXPECT_FALSE(lines[i].endPoints);
        }
        if (middle) {
            EXPECT_TRUE(lines[4].endPoints);
        }
    }
    pmi.markers.clear();
    ASSERT_TRUE(ScnStoreTools::AppendMarkForPlane({0, 0, 0}, {0, 0, 1}, 10.0, state, AsPmi(pmi)));
    ASSERT_EQ(pmi.markers.size(), 1u);
    EXPECT_EQ(pmi.markers[0]->planes, 1);
}

TEST_F(MarksTest, DetailAndAngleMarkers) {
    std::unique_ptr<Mox_Line> line = Line({0, 0, 0}, {1, 0, 0});
    SbMatrix moved;
    moved.setTranslate(SbVec3f(0, 7, 0));
    ScnStoreTools::AppendMarkForDetail(Detail(line.get()), moved, state, AsPmi(pmi));
    ASSERT_EQ(pmi.markers.size(), 1u);
    EXPECT_TRUE(pmi.markers[0]->cleared);
    EXPECT_TRUE(pmi.markers[0]->fromDetail);
    EXPECT_EQ(pmi.markers[0]->transform, moved);
    ScnStoreTools::AppendMarkForDetail(static_cast<const SoKAF_EntityDetail*>(nullptr), moved, state,
                                       AsPmi(pmi));
    EXPECT_EQ(pmi.markers.size(), 1u);

    FakeMarker marker;
    ScnStoreTools::AppendMarkForDetail(Detail(line.get()), moved, state,
                                       reinterpret_cast<SoKAF_Marker*>(&marker));
    ASSERT_EQ(marker.curves.size(), 1u);
    EXPECT_TRUE(marker.curves[0].endPoints);
    EXPECT_EQ(marker.curves[0].end, SbVec3f(1, 7, 0));

    pmi.markers.clear();
    Mox_Line side;
    ScnStoreTools::AppendMarkForAngle(Detail(line.get()), moved, state, AsPmi(pmi), &side);
    ScnStoreTools::AppendMarkForAngle(Detail(line.get()), moved, state, AsPmi(pmi), nullptr);
    EXPECT_EQ(pmi.markers.size(), 3u);
}

TEST_F(MarksTest, WithoutAMarkerKitNothingIsMarked) {
    kafSetMarkerHooks(KafMarkerHooks());
    std::unique_ptr<Mox_Ellipse> arc = Circle({0, 0, 0}, 1);
    EXPECT_FALSE(ScnStoreTools::AppendAidedMarkForP2P({0, 0, 0}, {1, 0, 0}, AsPmi(pmi), state, false));
    EXPECT_FALSE(ScnStoreTools::AppendAidedMarkForC2C({Detail(arc.get()), Detail(arc.get())},
                                                      std::vector<SbMatrix>(2, SbMatrix::identity()),
                                                      AsPmi(pmi), state, false));
    EXPECT_TRUE(pmi.markers.empty());
}

}  // namespace
