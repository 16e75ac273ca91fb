// The snapping filter and its marker: the candidates of line and circle edges, the marker and
// the scene state's pick data after mouse moves over a document, de-highlighting, the path
// filters, the marker's life with its filters, and the marker drawn over the model.

#include <Inventor/SoPickedPoint.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTransform.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Mox_GeometryAttribute.h"
#include "RenderTest.h"
#include "SnappingFilter.h"
#include "SoKAF_Tracker.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "geometry/SoKAF_CurveKit.h"
#include "geometry/SoKAF_EdgeKit.h"
#include "support/DraggerScenes.h"
#include "support/SelectScenes.h"

using namespace seltest;

namespace {

MOX_PNT32 Pnt(float x, float y, float z) {
    return MOX_PNT32{x, y, z};
}

std::unique_ptr<Mox_GeometryAttribute> Line(const SbVec3f& from, const SbVec3f& to) {
    auto line = std::make_unique<Mox_LineAttribute>();
    line->SetStartPoint(Pnt(from[0], from[1], from[2]));
    line->SetEndPoint(Pnt(to[0], to[1], to[2]));
    return line;
}

// A full circle about the centre in the plane z = centre.z, starting at +x, axis +z.
std::unique_ptr<Mox_GeometryAttribute> Circle(const SbVec3f& centre, float radius) {
    auto circle = std::make_unique<Mox_EllipseAttribute>();
    const MOX_PNT32 start = Pnt(centre[0] + radius, centre[1], centre[2]);
    circle->SetCenterPoint(Pnt(centre[0], centre[1], centre[2]));
    circle->SetStartPoint(start);
    circle->SetEndPoint(start);
    circle->SetMajorRadius(radius);
    circle->SetMinorRadius(radius);
    circle->SetXYZDir(MOX_DIR32{1, 0, 0}, MOX_DIR32{0, 1, 0}, MOX_DIR32{0, 0, 1});
    return circle;
}

// A document drawn with outlines (edges pick only then) whose snapping lists get `second`, with
// edges in instances; the filter is the document's pick filter.
struct SnapScene : DocScene {
    std::vector<std::unique_ptr<Mox_GeometryAttribute>> geometry;
    std::unique_ptr<SnappingFilter> filter;
    std::unique_ptr<dragtest::MouseDriver> mouse;

    explicit SnapScene(const std::string& second) : DocScene(30.0f, 600, 600) {
        state()->setRenderMod(SoKAF_State::RM_FILLED_WITH_OUTLINE);
        if (!second.empty()) state()->setSnappingFilterType("INS", second, "ALL");
        filter = std::make_unique<SnappingFilter>(doc);
        doc->setPickFilterCallback(&SnappingFilter::SnappingFilterCB, filter.get());
        mouse = std::make_unique<dragtest::MouseDriver>(root, viewport);
    }
    ~SnapScene() { doc->setPickFilterCallback(nullptr); }

    // An edge kit in an instance at the translation; its line set carries the geometry.
    SoLineSet* AddEdge(std::unique_ptr<Mox_GeometryAttribute> attribute, const std::vector<SbVec3f>& points,
                       const SbVec3f& translation = SbVec3f(0, 0, 0)) {
        SoKAF_ComponentKit* instance = Instance(state(), translation);
        auto* edge = new SoKAF_EdgeKit(state());
        SoLineSet* lines = Polyline(points);
        lines->setUserData(attribute.get());
        geometry.push_back(std::move(attribute));
        TopOf(edge)->addChild(lines);
        ChildrenOf(instance)->addChild(edge);
        add(instance);
        return lines;
    }
    void MoveOver(const SbVec3f& world) { mouse->Move(pixelOf(world)); }

    SbVec3f Marker() const { return filter->getTracker()->getCoordinate()->point[0]; }
    bool MarkerShown() const { return filter->getTracker()->getSwitch()->whichChild.getValue() == 0; }
    const PICKDATA& Picked() const { return state()->getPickData(); }
};

std::vector<SbVec3f> Segment(const SbVec3f& from, const SbVec3f& to) {
    return {from, to};
}

void ExpectNear(const SbVec3f& actual, const SbVec3f& expected, float tolerance = 1e-4f) {
    EXPECT_LT((actual - expected).length(), tolerance)
        << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ") expected (" << expected[0] << ", "
        << expected[1] << ", " << expected[2] << ")";
}

SbVec3f Target(const PICKDATA& data) {
    return SbVec3f(data.targetPoint[0], data.targetPoint[1], data.targetPoint[2]);
}

class Snapping : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitTypes(); }
};

TEST_F(Snapping, DefaultListsSnapNothing) {
    SnapScene scene("");
    SoLineSet* line =
        scene.AddEdge(Line(SbVec3f(0, 0, 0), SbVec3f(10, 0, 0)), Segment({0, 0, 0}, {10, 0, 0}));
    // The marker waits hidden among the temporary children.
    SoSwitch* marker = scene.filter->getTracker()->getSwitch();
    EXPECT_STREQ(marker->getName().getString(), "SnappingSoSwitch");
    EXPECT_TRUE(scene.filter->getTracker()->isInserted());
    EXPECT_FALSE(scene.MarkerShown());

    const SoPickedPoint* picked = scene.pick(SbVec3f(2, 0, 0));
    ASSERT_NE(picked, nullptr);
    ASSERT_TRUE(EndsAt(picked->getPath(), line));
    EXPECT_EQ(scene.filter->Snapping(picked), nullptr);
    EXPECT_TRUE(scene.filter->getCandidates().empty());
    scene.MoveOver(SbVec3f(2, 0, 0));
    EXPECT_FALSE(scene.MarkerShown());
    EXPECT_FALSE(scene.Picked().bValid);
    EXPECT_EQ(scene.doc->getNumHighlighted(), 0);
}

TEST_F(Snapping, MovesSnapToTheKindsOfKnownEdges) {
    const SbVec3f centre(1, 2, 3);
    const auto onCircle = [&](double degrees) {
        const double a = degrees * M_PI / 180.0;
        return centre + SbVec3f(5.0f * float(std::cos(a)), 5.0f * float(std::sin(a)), 0.0f);
    };
    enum Edge { kLine, kCircle };
    struct Case {
        const char* lists;
        Edge edge;
        SbVec3f translation;
        SbVec3f over;    // where the mouse moves, on the placed edge
        SbVec3f target;  // where the marker goes
        std::size_t candidates;
        bool anyPicked;  // the target is the picked point itself
    } cases[] = {
        {"PNT|MID", kLine, {0, 0, 0}, {2, 0, 0}, {5, 0, 0}, 1, false},
        {"PNT|MID", kLine, {0, 3, 0}, {2, 3, 0}, {5, 3, 0}, 1, false},  // the instance's placement
        {"PNT|VTX", kLine, {0, 0, 0}, {8, 0, 0}, {10, 0, 0}, 2, false},
        {"PNT|END", kLine, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, 2, false},
        {"PNT|MID|END", kLine, {0, 0, 0}, {4, 0, 0}, {5, 0, 0}, 3, false},
        {"PNT|CENT", kCircle, {0, 0, 0}, onCircle(30), centre, 16, false},
        {"PNT|CENT", kCircle, {0, 0, 0}, onCircle(200), centre, 16, false},
        {"PNT|CENT",
         kCircle,
         {4, 0, 0},
         onCircle(120) + SbVec3f(4, 0, 0),
         centre + SbVec3f(4, 0, 0),
         16,
         false},
        // Turned clockwise seen from the axis tip: 90 degrees from +x is -y.
        {"PNT|ANG", kCircle, {0, 0, 0}, onCircle(-85), centre + SbVec3f(0, -5, 0), 8, false},
        {"PNT|VTX", kCircle, {0, 0, 0}, onCircle(10), centre + SbVec3f(5, 0, 0), 2, false},
        // "ANY" alone decides on an edge, even before kinds that would add more.
        {"PNT|ANY|MID|END", kLine, {0, 0, 0}, {2, 0, 0}, {2, 0, 0}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lists) + (c.edge == kLine ? " line" : " circle"));
        SnapScene scene(c.lists);
        SoLineSet* lines =
            c.edge == kLine
                ? scene.AddEdge(Line({0, 0, 0}, {10, 0, 0}), Segment({0, 0, 0}, {10, 0, 0}), c.translation)
                : scene.AddEdge(Circle(centre, 5), CirclePoints(centre, 5, 180), c.translation);
        scene.MoveOver(c.over);
        ASSERT_EQ(scene.doc->getNumHighlighted(), 1);
        EXPECT_TRUE(EndsAt(scene.doc->getHighlightPath(0), lines));
        EXPECT_EQ(scene.filter->getCandidates().size(), c.candidates);
        EXPECT_TRUE(scene.MarkerShown());
        const PICKDATA& data = scene.Picked();
        EXPECT_TRUE(data.bValid);
        const SbVec3f target =
            c.anyPicked ? SbVec3f(data.pickPoint[0], data.pickPoint[1], data.pickPoint[2]) : c.target;
        ExpectNear(Target(data), target);
        ExpectNear(scene.Marker(), target);
        ExpectNear(SbVec3f(data.pickPoint[0], data.pickPoint[1], data.pickPoint[2]), c.over, 0.5f);
        if (c.anyPicked) {
            EXPECT_EQ(scene.filter->getCandidates()[0].kind, "ANY");
        }
    }
}

// A user displacement of the instance moves the snapped points with the drawn edge.
TEST_F(Snapping, UserDisplacementOfTheInstanceMovesTheTarget) {
    SnapScene scene("PNT|MID");
    SoLineSet* line = scene.AddEdge(Line({0, 0, 0}, {10, 0, 0}), Segment({0, 0, 0}, {10, 0, 0}));
    const SoPickedPoint* picked = scene.pick(SbVec3f(2, 0, 0));
    ASSERT_TRUE(picked && EndsAt(picked->getPath(), line));
    SoPath* toInstance = kafAsFull(picked->getPath())->copy();
    toInstance->ref();
    while (!kafFullTail(toInstance)->isOfType(SoKAF_ComponentKit::getClassTypeId())) toInstance->pop();
    SbMatrix moved;
    moved.setTranslate(SbVec3f(0, 2, 0));
    scene.state()->setUserMatrix(kafAsFull(toInstance), moved, false);

    scene.MoveOver(SbVec3f(2, 2, 0));
    ASSERT_EQ(scene.doc->getNumHighlighted(), 1);
    EXPECT_TRUE(EndsAt(scene.doc->getHighlightPath(0), line));
    ExpectNear(scene.Marker(), SbVec3f(5, 2, 0));
    scene.state()->clearUserMat();
    toInstance->unref();
}

TEST_F(Snapping, KindsThatDoNotFitTheEdgeAddNothing) {
    enum Shape { kLineShape, kCircleShape, kEllipseShape };
    struct Case {
        const char* lists;
        Shape shape;
    } cases[] = {{"PNT|MID", kCircleShape},
                 {"PNT|ANG|CENT", kLineShape},
                 {"PNT|ANG|CENT", kEllipseShape},  // points on a circle only
                 {"PNT|FOO", kLineShape},
                 {"MID|END", kLineShape}};  // no "PNT": no snapping at all
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lists);
        SnapScene scene(c.lists);
        if (c.shape == kLineShape) {
            scene.AddEdge(Line({0, 0, 0}, {10, 0, 0}), Segment({0, 0, 0}, {10, 0, 0}));
        } else {
            std::unique_ptr<Mox_GeometryAttribute> curve = Circle({0, 0, 0}, 5);
            if (c.shape == kEllipseShape) static_cast<Mox_EllipseAttribute*>(curve.get())->SetMinorRadius(3);
            scene.AddEdge(std::move(curve), CirclePoints({0, 0, 0}, 5, 180));
        }
        scene.MoveOver(c.shape == kLineShape ? SbVec3f(2, 0, 0) : SbVec3f(5, 0, 0));
        EXPECT_TRUE(scene.filter->getCandidates().empty());
        EXPECT_FALSE(scene.MarkerShown());
        EXPECT_FALSE(scene.Picked().bValid);
    }
}

// Candidates stay from pick to pick until a de-highlight; the nearest of all wins.
TEST_F(Snapping, LaterPicksCanSnapToEarlierCandidatesUntilDeHighlight) {
    SnapScene scene("PNT|END");
    scene.AddEdge(Line({0, 0, 0}, {10, 0, 0}), Segment({0, 0, 0}, {10, 0, 0}));
    SoLineSet* upright = scene.AddEdge(Line({12, -6, 0}, {12, 6, 0}), Segment({12, -6, 0}, {12, 6, 0}));
    scene.MoveOver(SbVec3f(9, 0, 0));
    ExpectNear(scene.Marker(), SbVec3f(10, 0, 0));

    const SoPickedPoint* picked = scene.pick(SbVec3f(12, 0.5f, 0));
    ASSERT_TRUE(picked && EndsAt(picked->getPath(), upright));
    EXPECT_EQ(scene.filter->Snapping(picked), picked->getPath());
    EXPECT_EQ(scene.filter->getCandidates().size(), 4u);
    ExpectNear(scene.Marker(), SbVec3f(10, 0, 0));
    EXPECT_EQ(scene.Picked().path, picked->getPath());

    SnappingFilter::DeHighlightPathCB(scene.filter.get(), nullptr);
    EXPECT_TRUE(scene.filter->getCandidates().empty());
    EXPECT_FALSE(scene.MarkerShown());
    EXPECT_FALSE(scene.Picked().bValid);
    EXPECT_EQ(scene.Picked().path, nullptr);
    scene.filter->Snapping(scene.pick(SbVec3f(12, 0.5f, 0)));
    ExpectNear(scene.Marker(), SbVec3f(12, 6, 0));

    // Without a filter or a pick the callbacks do nothing.
    SnappingFilter::DeHighlightPathCB(nullptr, nullptr);
    EXPECT_EQ(SnappingFilter::SnappingFilterCB(nullptr, nullptr), nullptr);
    EXPECT_EQ(scene.filter->Snapping(nullptr), nullptr);
}

// Wired into the document as its pick filter and de-highlight callback: a press snaps and
// selects the edge, the release keeps the pick data, a move off the model clears it.
TEST_F(Snapping, PressAndReleaseThroughTheDocumentKeepThePickData) {
    SnapScene scene("PNT|MID|END");
    SoLineSet* line =
        scene.AddEdge(Line({0, 0, 0}, {10, 0, 0}), Segment({0, 0, 0}, {10, 0, 0}), SbVec3f(0, -4, 0));
    scene.doc->addDehighlightCallback(&SnappingFilter::DeHighlightPathCB, scene.filter.get());
    scene.doc->addHighlightCallback(&SnappingFilter::HighlightPathCB, scene.filter.get());

    scene.mouse->Press(scene.pixelOf(SbVec3f(6, -4, 0)));
    scene.mouse->Release(scene.pixelOf(SbVec3f(6, -4, 0)));
    ASSERT_EQ(scene.doc->getNumSelected(), 1);
    EXPECT_TRUE(EndsAt(scene.doc->getPath(0), line));
    const PICKDATA& data = scene.Picked();
    EXPECT_TRUE(data.bValid);
    ExpectNear(Target(data), SbVec3f(5, -4, 0));
    ExpectNear(SbVec3f(data.pickPoint[0], data.pickPoint[1], data.pickPoint[2]), SbVec3f(6, -4, 0), 0.5f);
    EXPECT_TRUE(scene.MarkerShown());
    ExpectNear(scene.Marker(), SbVec3f(5, -4, 0));
    EXPECT_FALSE(scene.filter->getCandidates().empty());

    // Moving over the edge highlights it; moving off it de-highlights and clears the snap.
    scene.MoveOver(SbVec3f(6, -4, 0));
    ASSERT_EQ(scene.doc->getNumHighlighted(), 1);
    EXPECT_TRUE(scene.Picked().bValid);
    scene.MoveOver(SbVec3f(-12, 8, 0));
    EXPECT_FALSE(scene.Picked().bValid);
    EXPECT_FALSE(scene.MarkerShown());
    EXPECT_TRUE(scene.filter->getCandidates().empty());
    scene.doc->removeDehighlightCallback(&SnappingFilter::DeHighlightPathCB, scene.filter.get());
    scene.doc->removeHighlightCallback(&SnappingFilter::HighlightPathCB, scene.filter.get());
    scene.doc->deselectAll(0);
}

// The marker sits where the mouse is; the next move over it must still find the edge.
TEST_F(Snapping, MarkerDoesNotTakeThePickFromTheEdge) {
    SnapScene scene("PNT|MID");
    SoLineSet* line = scene.AddEdge(Line({0, 0, 0}, {10, 0, 0}), Segment({0, 0, 0}, {10, 0, 0}));
    scene.MoveOver(SbVec3f(4.8f, 0, 0));
    ASSERT_TRUE(scene.MarkerShown());
    const SoPickedPoint* picked = scene.pick(SbVec3f(5, 0, 0));
    ASSERT_NE(picked, nullptr);
    EXPECT_TRUE(EndsAt(picked->getPath(), line));
    scene.MoveOver(SbVec3f(5, 0, 0));
    ASSERT_EQ(scene.doc->getNumHighlighted(), 1);
    EXPECT_TRUE(EndsAt(scene.doc->getHighlightPath(0), line));
}

TEST_F(Snapping, PathFiltersCutAtTheirKits) {
    SnapScene scene("PNT|MID");
    SoLineSet* line = scene.AddEdge(Line({0, 0, 0}, {10, 0, 0}), Segment({0, 0, 0}, {10, 0, 0}));
    auto* curve = new SoKAF_CurveKit(scene.state());
    curve->wireType = SoKAF_CurveKit::WIRE_TYPE_DRAWING;
    auto* curveLines = static_cast<SoLineSet*>(curve->getPart("geomsCurve", TRUE));
    SoLineSet* drawn = Polyline(Segment({0, 5, 0}, {10, 5, 0}));
    drawn->ref();
    curveLines->vertexProperty = drawn->vertexProperty.getValue();
    curveLines->numVertices.setValue(2);
    drawn->unref();
    scene.add(curve);
    scene.state()->setSelectionFilterType(0x8);

    SoPath* edgePath = kafAsFull(scene.pick(SbVec3f(2, 0, 0))->getPath())->copy();
    edgePath->ref();
    ASSERT_TRUE(EndsAt(edgePath, line));
    SoPath* curvePath = kafAsFull(scene.pick(SbVec3f(2, 5, 0))->getPath())->copy();
    curvePath->ref();
    ASSERT_TRUE(EndsAt(curvePath, curveLines));

    SnappingFilter& f = *scene.filter;
    EXPECT_EQ(f.SnappingFilterCurve(edgePath), edgePath);
    EXPECT_EQ(f.SnappingFilterCurve(curvePath), nullptr);  // a curve kit is no edge
    EXPECT_EQ(f.SnappingFilterSurface(edgePath), nullptr);
    EXPECT_EQ(f.SnappingFilterClipCurve(edgePath), nullptr);
    EXPECT_EQ(f.SnappingFilterPMI(edgePath), nullptr);
    SoPath* instance = f.SnappingFilterIns(edgePath);
    ASSERT_NE(instance, nullptr);
    instance->ref();
    EXPECT_TRUE(kafFullTail(instance)->isOfType(SoKAF_ComponentKit::getClassTypeId()));
    EXPECT_NE(instance, edgePath);
    instance->unref();
    EXPECT_EQ(f.SnappingFilterIns(curvePath), nullptr);

    // Without a document the instance filter keeps the whole path.
    SnappingFilter unbound(nullptr);
    SoPath* whole = unbound.SnappingFilterIns(curvePath);
    ASSERT_NE(whole, nullptr);
    whole->ref();
    EXPECT_TRUE(*whole == *curvePath);
    whole->unref();
    EXPECT_EQ(unbound.Snapping(scene.pick(SbVec3f(2, 0, 0))), nullptr);
    edgePath->unref();
    curvePath->unref();
}

// Copies share the marker; the document is released and the marker taken out when the last
// filter goes (a marker left behind would keep the document alive with its model).
TEST_F(Snapping, LastFilterReleasesTheMarkerAndTheDocument) {
    DocScene scene;
    const int refs = scene.doc->getRefCount();
    const int children = scene.doc->getNumTempChildren();
    {
        SnappingFilter first(scene.doc);
        EXPECT_EQ(scene.doc->getNumTempChildren(), children + 1);
        SnappingFilter copy(first);
        SnappingFilter assigned(nullptr);
        assigned = copy;
        EXPECT_EQ(copy.getTracker(), first.getTracker());
        EXPECT_EQ(assigned.getTracker(), first.getTracker());
        EXPECT_EQ(scene.doc->getNumTempChildren(), children + 1);
        EXPECT_GT(scene.doc->getRefCount(), refs);
    }
    EXPECT_EQ(scene.doc->getNumTempChildren(), children);
    EXPECT_EQ(scene.doc->getRefCount(), refs);
}

TEST_F(Snapping, TrackerSwitchesAndPlacesItsMarker) {
    DocScene scene;
    SoKAF_PointTracker tracker(scene.doc);
    EXPECT_EQ(tracker.getSwitch()->whichChild.getValue(), 0);
    EXPECT_FALSE(tracker.isInserted());
    tracker.insert();
    tracker.insert();
    EXPECT_EQ(scene.doc->getNumTempChildren(), 1);
    tracker.Off();
    EXPECT_EQ(tracker.getSwitch()->whichChild.getValue(), SO_SWITCH_NONE);
    tracker.On();
    SbMatrix move;
    move.setTranslate(SbVec3f(0, 0, 1));
    tracker.SetPosition(SbVec3f(1, 2, 3), move);
    EXPECT_EQ(tracker.getCoordinate()->point[0], SbVec3f(1, 2, 3));
    EXPECT_EQ(tracker.getTransform()->translation.getValue(), SbVec3f(0, 0, 1));
    SoKAF_PointTracker other(nullptr);
    other = tracker;
    EXPECT_EQ(other.getSwitch(), tracker.getSwitch());
    tracker.remove();
    tracker.remove();
    EXPECT_EQ(scene.doc->getNumTempChildren(), 0);
}

// The marker is drawn over a part that stands in front of the snapped point.
TEST_F(Snapping, MarkerIsDrawnRedInFrontOfTheModel) {
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    SnapScene scene("PNT|MID");
    scene.AddEdge(Line({0, 0, 0}, {10, 0, 0}), Segment({0, 0, 0}, {10, 0, 0}));
    scene.MoveOver(SbVec3f(3, 0, 0));
    ASSERT_TRUE(scene.MarkerShown());
    const SbColor grey(0.6f, 0.6f, 0.6f);
    scene.add(dragtest::ColouredCube(SbVec3f(5, 0, 3), 4.0f, grey));  // between camera and marker

    rendertest::RenderSettings white;
    white.background = SbColor(1, 1, 1);
    const QImage image = rendertest::Render(scene.root, 600, 600, white);
    ASSERT_FALSE(image.isNull());
    rendertest::SavePng(image, "snapping_marker_over_part");
    const SbVec2s at = scene.pixelOf(SbVec3f(5, 0, 0));
    const QPoint centre = rendertest::FromViewport(image, at[0], at[1]);
    EXPECT_TRUE(rendertest::IsColor(image, centre.x(), centre.y(), SbColor(1, 0, 0)));
    const QRect red = rendertest::ColorBounds(image, SbColor(1, 0, 0));
    EXPECT_GE(red.width(), 7);
    EXPECT_LE(red.width(), 11);
    EXPECT_TRUE(red.contains(centre));
    // Beside the marker the cube is drawn, and the edge beyond the cube.
    EXPECT_TRUE(rendertest::IsColor(image, centre.x() + 20, centre.y(), grey));
    const SbVec2s edge = scene.pixelOf(SbVec3f(1, 0, 0));
    const QPoint onEdge = rendertest::FromViewport(image, edge[0], edge[1]);
    EXPECT_GT(
        rendertest::CountColor(image, SbColor(0, 0, 0), 80, QRect(onEdge.x() - 1, onEdge.y() - 2, 3, 5)), 0);
}

}  // namespace
