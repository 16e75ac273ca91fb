// Dimension text drags: a distance dimension's line moves parallel through the dragged point,
// a radius or diameter turns its leader about the centre (with a stub outside the circle), an
// arc length changes its radius; the texts follow and keep their values.

#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoText2.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CDimSymUitity.h"
#include "Mox_Leader.h"
#include "SceneTestEnv.h"
#include "SceneTestKits.h"
#include "geometry/SoKAF_CurveKit.h"
#include "pmi/DimensionDragEdit.h"
#include "pmi/SoKAF_CompositeTextKit.h"
#include "pmi/SoKAF_DimensionKit.h"
#include "pmi/SoKAF_LeaderKit.h"
#include "pmi/SoKAF_TextKit.h"

namespace {

void ExpectNear(const SbVec3f& got, const SbVec3f& want, float tolerance = 1e-3f) {
    EXPECT_NEAR(got[0], want[0], tolerance);
    EXPECT_NEAR(got[1], want[1], tolerance);
    EXPECT_NEAR(got[2], want[2], tolerance);
}

// The polylines of the extension line kit.
std::vector<std::vector<SbVec3f>> ExtensionLines(SoKAF_DimensionKit* kit) {
    std::vector<std::vector<SbVec3f>> lines;
    auto* curve = static_cast<SoKAF_CurveKit*>(kit->getPart("extensionLineSet", FALSE));
    if (!curve || !curve->getGeomsCurve() || !curve->getVertexProp()) return lines;
    const SoLineSet* set = curve->getGeomsCurve();
    int at = 0;
    for (int i = 0; i < set->numVertices.getNum(); ++i) {
        std::vector<SbVec3f> line;
        for (int k = 0; k < set->numVertices[i]; ++k) line.push_back(curve->getVertexProp()->vertex[at + k]);
        at += set->numVertices[i];
        lines.push_back(line);
    }
    return lines;
}

class DimensionDragTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitSceneForTests(); }
    void SetUp() override {
        kit = new SoKAF_DimensionKit;
        kit->ref();
        // The leader set of a built dimension holds its terminator faces.
        auto* leaders = static_cast<SoKAF_LeaderKit*>(kit->getPart("leaderSet", TRUE));
        static_cast<SoFaceSet*>(leaders->getPart("terminator", TRUE))->vertexProperty = new SoVertexProperty;
        static_cast<SoLineSet*>(leaders->getPart("geomsPolyline", TRUE))->vertexProperty =
            new SoVertexProperty;
        auto* composite = static_cast<SoKAF_CompositeTextKit*>(kit->getPart("compositeText", TRUE));
        auto* list = static_cast<SoGroup*>(composite->getPart("textList", TRUE));
        text = new SoKAF_TextKit;
        text->textPrep = SoKAF_TextKit::TEXT2D;
        static_cast<SoText2*>(text->getPart("label2d", TRUE))->string.setValue("R5");
        list->addChild(text);
    }
    void TearDown() override { kit->unref(); }
    SoKAF_LeaderKit* Leaders() { return static_cast<SoKAF_LeaderKit*>(kit->getPart("leaderSet", FALSE)); }
    SoTransform* TextPlace() { return static_cast<SoTransform*>(text->getPart("trans", FALSE)); }
    float TextTurn() {
        SbVec3f axis;
        float angle = 0;
        TextPlace()->rotation.getValue().getValue(axis, angle);
        return angle;
    }

    SoKAF_DimensionKit* kit = nullptr;
    SoKAF_TextKit* text = nullptr;
};

TEST_F(DimensionDragTest, DistanceLineMovesParallelThroughThePoint) {
    KafDimensionDrag::UpdateExtendLine(kit, {SbVec3f(0, 0, 0), SbVec3f(0, 2, 0)},
                                       {SbVec3f(10, 0, 0), SbVec3f(10, 2, 0)});
    ASSERT_EQ(ExtensionLines(kit).size(), 2u);
    SbVec3f p(3, 5, 0);
    KafDimensionDrag::EditDistanceDim(kit, p);
    ExpectNear(p, SbVec3f(3, 5, 0));
    const auto lines = ExtensionLines(kit);
    ASSERT_EQ(lines.size(), 2u);
    ExpectNear(lines[0].front(), SbVec3f(0, 0, 0));
    ExpectNear(lines[0].back(), SbVec3f(0, 5, 0));
    ExpectNear(lines[1].back(), SbVec3f(10, 5, 0));
    const std::vector<SbVec3f> points = Leaders()->getPoints();
    ASSERT_EQ(points.size(), 4u);
    ExpectNear(points[0], SbVec3f(0, 5, 0));
    ExpectNear(points[1], SbVec3f(3, 5, 0));
    ExpectNear(points[2], SbVec3f(10, 5, 0));
    ExpectNear(points[3], SbVec3f(3, 5, 0));
    ASSERT_NE(TextPlace(), nullptr);
    ExpectNear(TextPlace()->translation.getValue(), SbVec3f(3, 5, 0));
    EXPECT_NEAR(TextTurn(), 0.0f, 1e-6f);
    EXPECT_STREQ(static_cast<SoText2*>(text->getPart("label2d", FALSE))->string[0].getString(), "R5");

    // A point off the dimension line's normal lands on it.
    p = SbVec3f(4, 7, 1);
    KafDimensionDrag::EditDistanceDim(kit, p);
    EXPECT_NEAR(p[1], 7.0f, 1e-3f);
    ExpectNear(ExtensionLines(kit)[1].back(), SbVec3f(10, 7, 1));
}

TEST_F(DimensionDragTest, DistanceWithoutExtensionLinesStays) {
    SbVec3f p(3, 5, 0);
    KafDimensionDrag::EditDistanceDim(kit, p);
    EXPECT_TRUE(Leaders()->getPoints().empty());
    EXPECT_TRUE(ExtensionLines(kit).empty());
    EXPECT_EQ(TextPlace(), nullptr);
}

TEST_F(DimensionDragTest, RadiusAndDiameterTurnAboutTheCentre) {
    struct Case {
        int type;
        SbVec3f to;
        std::vector<SbVec3f> points;  // leader vertices, polylines one after another
        bool stub;
        float turn;
    };
    const Case cases[] = {
        {SoKAF_DimensionKit::RadiusDimension, {10, 0, 0}, {{5, 0, 0}, {10, 0, 0}}, true, 0},
        {SoKAF_DimensionKit::RadiusDimension, {2, 0, 0}, {{5, 0, 0}, {0, 0, 0}}, false, 0},
        {SoKAF_DimensionKit::RadiusDimension, {-10, 0, 0}, {{-5, 0, 0}, {-10, 0, 0}}, true, float(M_PI)},
        {SoKAF_DimensionKit::DiameterDimension,
         {0, 10, 0},
         {{0, 5, 0}, {0, 0, 0}, {0, -5, 0}, {0, 10, 0}},
         true,
         0},
        {SoKAF_DimensionKit::DiameterDimension,
         {0, 2, 0},
         {{0, 5, 0}, {0, 0, 0}, {0, -5, 0}, {0, 0, 0}},
         false,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        KafDimensionDrag::EditRdsOrDiaDim(kit, SbVec3f(0, 0, 0), 5.0f, c.to, c.type);
        const std::vector<SbVec3f> points = Leaders()->getPoints();
        ASSERT_EQ(points.size(), c.points.size());
        for (std::size_t i = 0; i < points.size(); ++i) ExpectNear(points[i], c.points[i], 1e-2f);
        EXPECT_EQ(Leaders()->getPart("stubline", FALSE) != nullptr, c.stub);
        ExpectNear(TextPlace()->translation.getValue(), c.to);
        EXPECT_NEAR(TextTurn(), c.turn, 1e-5f);
    }
}

// A measured dimension's arrows are sized for the view it was made in; a drag of its text keeps
// the size its arrows are drawn with, as a save and reopen does.
TEST_F(DimensionDragTest, ArrowsKeepTheirDrawnSizeThroughADrag) {
    // The widest span of the first terminator drawn.
    const auto arrowSpan = [this]() {
        auto* faces = static_cast<SoFaceSet*>(Leaders()->getPart("terminator", FALSE));
        auto* vp = faces ? static_cast<SoVertexProperty*>(faces->vertexProperty.getValue()) : nullptr;
        if (!vp || faces->numVertices.getNum() == 0) return 0.0f;
        const int n = std::min(faces->numVertices[0], vp->vertex.getNum());
        float span = 0;
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < n; ++k) span = std::max(span, (vp->vertex[i] - vp->vertex[k]).length());
        return span;
    };
    for (int type : {int(SoKAF_DimensionKit::RadiusDimension), int(SoKAF_DimensionKit::DiameterDimension)})
        for (const SbVec3f& to : {SbVec3f(0, 10, 0), SbVec3f(-2, 1, 0)}) {
            SCOPED_TRACE(type);
            std::vector<Mox_Leader*> made;
            CDimSymUitity::FillLeaderData({MOX_PNT32{5, 0, 0}, MOX_PNT32{10, 0, 0}}, MOX_PNT32{5, 0, 0}, made,
                                          true, true);
            ASSERT_EQ(made.size(), 1u);
            MoxTermTypeEnum term = 0;
            float along = 0, across = 0;
            MOX_PNT32 tip{};
            MOX_DIR32 direction{};
            made[0]->GetTerminator(term, along, across, tip, direction);
            ASSERT_NE(term, 0);
            made[0]->SetTerminator(term, 0.9f, 0.3f, tip, direction);
            Leaders()->serializeFromMOX_Lead(made, SbBox3f(SbVec3f(0, 0, 0), SbVec3f(0, 0, 0)), 0, false,
                                             false);
            for (Mox_Leader* leader : made) delete leader;
            const float before = arrowSpan();
            ASSERT_GT(before, 0.5f);
            ASSERT_LT(before, 1.5f);
            KafDimensionDrag::EditRdsOrDiaDim(kit, SbVec3f(0, 0, 0), 5.0f, to, type);
            EXPECT_NEAR(arrowSpan(), before, 1e-3f);
        }
}

TEST_F(DimensionDragTest, ArcLengthChangesItsRadiusAndKeepsItsText) {
    // A quarter arc of radius 5 dragged out to radius 8.
    const SbVec3f c(0, 0, 0), s(5, 0, 0), t(0, 5, 0);
    const SbVec3f p = SbVec3f(1, 1, 0) * (8.0f / std::sqrt(2.0f));
    KafDimensionDrag::EditArcLengthDim(kit, c, s, t, p);
    const auto lines = ExtensionLines(kit);
    ASSERT_EQ(lines.size(), 2u);
    ExpectNear(lines[0].back(), SbVec3f(8, 0, 0));
    ExpectNear(lines[1].back(), SbVec3f(0, 8, 0));
    const std::vector<SbVec3f> points = Leaders()->getPoints();
    ASSERT_FALSE(points.empty());
    for (const SbVec3f& v : points) EXPECT_NEAR(v.length(), 8.0f, 0.05f);
    ExpectNear(TextPlace()->translation.getValue(), p);
    EXPECT_STREQ(static_cast<SoText2*>(text->getPart("label2d", FALSE))->string[0].getString(), "R5");
}

TEST_F(DimensionDragTest, AngleArcFollowsThePointAndShowsItsAngle) {
    const SbVec3f first[2] = {SbVec3f(0, 0, 0), SbVec3f(10, 0, 0)};
    const SbVec3f second[2] = {SbVec3f(0, 0, 0), SbVec3f(0, 10, 0)};
    const SbVec3f p(6, 8, 0);
    KafDimensionDrag::EditAngleDim(kit, first, second, p);
    const std::string shown = static_cast<SoText2*>(text->getPart("label2d", FALSE))->string[0].getString();
    EXPECT_EQ(shown, "90\xC2\xB0");
    ExpectNear(TextPlace()->translation.getValue(), p);
    // The arc leaders lie on the circle through the point about the lines' vertex.
    const std::vector<SbVec3f> points = Leaders()->getPoints();
    ASSERT_FALSE(points.empty());
    for (const SbVec3f& v : points) EXPECT_NEAR(v.length(), 10.0f, 0.05f);
}

}  // namespace
