// The shared helpers of the measure commands as tables: how two lines relate, which feature point a
// point snaps to on a line and on a circle, the camera matrix and plane, the face foot, note ids and
// GUID texts.
#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>

#include "MarkupTools.h"
#include "Mox_Ellipse.h"
#include "Mox_Line.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/UserNoteGroup.h"

namespace {

Mox_Line Line(MOX_PNT32 a, MOX_PNT32 b) {
    Mox_Line line;
    line.SetStartPoint(a);
    line.SetEndPoint(b);
    return line;
}

// A full circle of radius r about c in the plane normal to z, starting on +x.
Mox_Ellipse Circle(MOX_PNT32 c, float r) {
    Mox_Ellipse circle;
    circle.SetCenterPoint(c);
    circle.SetRadius(r, r);
    circle.SetXYZDir({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    circle.SetCoordiantePnt({c.x + r, c.y, c.z}, {c.x + r, c.y, c.z});
    return circle;
}

TEST(MarkupTools, LineRelations) {
    struct Case {
        const char* what;
        Mox_Line p, q;
        int relation;
    } cases[] = {
        {"sharing an end point", Line({0, 0, 0}, {2, 0, 0}), Line({2, 0, 0}, {2, 3, 0}), LINES_MEET},
        {"crossing inside", Line({-1, 0, 0}, {1, 0, 0}), Line({0, -1, 0}, {0, 1, 0}), LINES_MEET},
        {"meeting beyond their ends", Line({0, 0, 0}, {1, 0, 0}), Line({5, 1, 0}, {5, 2, 0}), LINES_MEET},
        {"within the meeting tolerance", Line({0, 0, 0}, {1, 0, 0}), Line({0, 1, 0.09f}, {0, 2, 0.09f}),
         LINES_MEET},
        {"top and bottom edges of a box", Line({-1, 1, 1}, {1, 1, 1}), Line({1, -1, -1}, {1, 1, -1}),
         LINES_SKEW},
        {"parallel edges 1 apart", Line({0, 0, 0}, {4, 0, 0}), Line({0, 1, 0}, {4, 1, 0}), LINES_PARALLEL},
        {"parallel, opposite ways", Line({0, 0, 0}, {4, 0, 0}), Line({4, 0, 2}, {0, 0, 2}), LINES_PARALLEL},
        {"a line with itself", Line({1, 2, 3}, {4, 5, 6}), Line({1, 2, 3}, {4, 5, 6}), LINES_COLLINEAR},
        {"collinear, apart along the line", Line({0, 0, 0}, {1, 0, 0}), Line({3, 0, 0}, {5, 0, 0}),
         LINES_COLLINEAR},
        // Float model points on a slanted line never lie exactly on it.
        {"collinear, slanted", Line({0, 0, 0}, {0.3f, 0.7f, 0.1f}),
         Line({0.9f, 2.1f, 0.3f}, {1.5f, 3.5f, 0.5f}), LINES_COLLINEAR},
    };
    for (const Case& c : cases) EXPECT_EQ(LineRelation(&c.p, &c.q), c.relation) << c.what;
    const Mox_Line any = Line({0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(LineRelation(nullptr, &any), LINES_MISSING);
    EXPECT_EQ(LineRelation(&any, nullptr), LINES_MISSING);
}

TEST(MarkupTools, FootOnTheInfiniteLine) {
    const Mox_Line line = Line({0, 0, 0}, {2, 0, 0});
    const double beyond[3] = {5, 3, 0};
    double foot[3];
    ASSERT_TRUE(FootOnLine(&line, beyond, foot));
    EXPECT_DOUBLE_EQ(foot[0], 5);
    EXPECT_DOUBLE_EQ(foot[1], 0);
    EXPECT_FALSE(FootOnLine(nullptr, beyond, foot));
}

TEST(MarkupTools, SnapsToTheFirstFeaturePointWithinAPointOne) {
    const Mox_Line line = Line({0, 0, 0}, {4, 0, 0});
    const Mox_Ellipse circle = Circle({0, 0, 0}, 10);
    const double s = std::sqrt(0.5) * 10;
    struct Case {
        const char* what;
        const Mox_CurveEntity* curve;
        double point[3];
        bool snaps;
        double at[3];
    } cases[] = {
        {"0.05 from the line's midpoint", &line, {2.05, 0, 0}, true, {2, 0, 0}},
        {"0.05 from the start, across", &line, {0, 0.05, 0}, true, {0, 0, 0}},
        {"0.099 from the end", &line, {4.099, 0, 0}, true, {4, 0, 0}},
        {"just past 0.1 from the end", &line, {4.1001, 0, 0}, false, {}},
        {"0.15 from every feature point", &line, {1.0, 0.15, 0}, false, {}},
        {"on the circle at 0 degrees", &circle, {10.02, 0, 0}, true, {10, 0, 0}},
        {"0.05 from the point at 90 degrees", &circle, {0, 9.95, 0}, true, {0, 10, 0}},
        {"near 45 degrees", &circle, {s + 0.03, s, 0}, true, {s, s, 0}},
        {"near 225 degrees", &circle, {-s, -s - 0.04, 0}, true, {-s, -s, 0}},
        {"near 315 degrees", &circle, {s, -s + 0.04, 0.02}, true, {s, -s, 0}},
        {"between feature points", &circle, {std::cos(0.4) * 10, std::sin(0.4) * 10, 0}, false, {}},
        {"the centre is no feature point", &circle, {0, 0, 0}, false, {}},
    };
    for (const Case& c : cases) {
        double out[3] = {-99, -99, -99};
        ASSERT_EQ(SnapToCurveFeature(c.curve, c.point, out), c.snaps) << c.what;
        if (!c.snaps) continue;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.at[i], 1e-5) << c.what << " axis " << i;
    }
    double out[3];
    const double p[3] = {0, 0, 0};
    EXPECT_FALSE(SnapToCurveFeature(nullptr, p, out));
    EXPECT_FALSE(SnapToFeaturePoint(nullptr, out));
}

// In a view the reach is a few pixels on the screen: a 200 pixel square showing 20 units, so that
// a pixel is 0.1 units across the screen, looking down -z.
TEST(MarkupTools, InAViewAPickSnapsWithinAFewPixelsOnTheScreen) {
    SnapReach reach;
    reach.view = true;
    reach.volume.ortho(-10, 10, -10, 10, 1, 100);
    reach.viewport = SbVec2s(200, 200);
    const Mox_Line across = Line({0, 0, -50}, {4, 0, -50});
    // Nearly along the view: 40 units deep for 4 across the screen.
    const Mox_Line steep = Line({0, 0, -10}, {4, 0, -50});
    struct Case {
        const char* what;
        const Mox_Line* line;
        double point[3];
        bool snaps;
        double at[3];
    } cases[] = {
        {"5 pixels from the end", &across, {3.5, 0, -50}, true, {4, 0, -50}},
        {"7 pixels from every feature point", &across, {1.3, 0, -50}, false, {}},
        {"4 pixels from the end on the screen, 4 units in the model",
         &steep,
         {3.6, 0, -46},
         true,
         {4, 0, -50}},
        {"8 pixels from the midpoint on the screen", &steep, {1.2, 0, -22}, false, {}},
    };
    for (const Case& c : cases) {
        double out[3] = {-99, -99, -99};
        ASSERT_EQ(SnapToCurveFeature(c.line, c.point, out, reach), c.snaps) << c.what;
        if (!c.snaps) continue;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.at[i], 1e-5) << c.what << " axis " << i;
    }
    // Without the view only the model distance counts.
    reach.view = false;
    double out[3];
    const double near[3] = {3.5, 0, -50};
    EXPECT_FALSE(SnapToCurveFeature(&across, near, out, reach));
}

TEST(MarkupTools, ArcFeaturePointsTurnFromTheArcStart) {
    // A circle in the y-z plane whose arc starts at +y: the 90 degree point lies on v x n.
    Mox_Ellipse arc;
    arc.SetCenterPoint({1, 0, 0});
    arc.SetRadius(2, 2);
    arc.SetXYZDir({0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    arc.SetCoordiantePnt({1, 2, 0}, {1, 0, 2});
    const double near90[3] = {1, 0, -1.97};  // (0, 2, 0) x (1, 0, 0) = (0, 0, -2)
    double out[3];
    ASSERT_TRUE(SnapToCurveFeature(&arc, near90, out));
    EXPECT_NEAR(out[0], 1, 1e-6);
    EXPECT_NEAR(out[1], 0, 1e-6);
    EXPECT_NEAR(out[2], -2, 1e-6);
}

TEST(MarkupTools, CameraMatrixHoldsTheCameraAxisInItsThirdColumn) {
    const MOX_MTX32 identity = CameraRotationMatrix(nullptr);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(identity.m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;

    if (!SoDB::isInitialized()) SoDB::init();
    SoOrthographicCamera* camera = new SoOrthographicCamera;
    camera->ref();
    // Looking along -x: the camera's own z axis is +x.
    camera->orientation = SbRotation(SbVec3f(0, 0, 1), SbVec3f(1, 0, 0));
    const MOX_MTX32 m = CameraRotationMatrix(camera);
    EXPECT_NEAR(m.m[2], 1, 1e-6);
    EXPECT_NEAR(m.m[6], 0, 1e-6);
    EXPECT_NEAR(m.m[10], 0, 1e-6);

    const SbPlane plane = CameraPlaneThroughMidpoint(camera, SbVec3f(2, 0, 0), SbVec3f(4, 6, 0));
    EXPECT_NEAR(std::fabs(plane.getNormal()[0]), 1, 1e-6);
    EXPECT_NEAR(plane.getDistance(SbVec3f(3, 3, 0)), 0, 1e-5);
    EXPECT_NEAR(std::fabs(plane.getDistance(SbVec3f(0, 3, 0))), 3, 1e-5);
    camera->unref();
}

TEST(MarkupTools, NextUserNoteIdCountsUpWithoutWrapping) {
    auto noteKit = reinterpret_cast<SoKAF_NodeKit*>(0x1);  // the groups never read their kits here
    struct Case {
        const char* what;
        std::vector<std::vector<std::int32_t>> groups;
        unsigned int next;
    } cases[] = {
        {"no groups", {}, 500001},
        {"empty groups", {{}, {}}, 500001},
        {"notes 500001 and 500002", {{500001}, {500002}}, 500003},
        {"ids below the start", {{7, 12}}, 500001},
        {"the largest of every group", {{500010, 500002}, {500004}, {}}, 500011},
        {"a negative id", {{-5}}, 500001},
        {"the last id a note map can file", {{INT32_MAX - 1}}, unsigned(INT32_MAX)},
        {"no id left", {{INT32_MAX}}, 0},
    };
    for (const Case& c : cases) {
        std::vector<UserNoteGroup> storage(c.groups.size());
        std::vector<UserNoteGroup*> groups;
        for (std::size_t g = 0; g < c.groups.size(); ++g) {
            for (std::int32_t id : c.groups[g]) {
                // AddPMINode files by the kit's information id; the map is filled the same way here.
                const_cast<std::map<std::int32_t, SoKAF_NodeKit*>&>(storage[g].GetPMIList())[id] = noteKit;
            }
            groups.push_back(&storage[g]);
        }
        EXPECT_EQ(NextUserNoteId(groups), c.next) << c.what;
    }
    EXPECT_EQ(NextUserNoteId({nullptr}), 500001u);
}

TEST(MarkupTools, GuidTextsAreUpperCaseAndNew) {
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string text = NewGuidText();
        ASSERT_EQ(text.size(), 36u);
        EXPECT_TRUE(std::regex_match(text, form)) << text;
        for (std::size_t dash : {8u, 13u, 18u, 23u}) EXPECT_EQ(text[dash], '-');
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 50u);
}

TEST(MarkupTools, Texts) {
    EXPECT_EQ(LocaleToWideText(nullptr), L"");
    EXPECT_EQ(LocaleToWideText("1|1a"), L"1|1a");
    std::wstring out = L"kept";
    Utf8ToWideText(out, "");
    EXPECT_EQ(out, L"kept");
    Utf8ToWideText(out, "\xE5\x9B\xBE\xE7\xAB\xA0");
    EXPECT_EQ(out, L"图章");
    const std::wstring now = LocalTimeText();
    ASSERT_EQ(now.size(), 19u);
    EXPECT_EQ(now[4], L'-');
    EXPECT_EQ(now[10], L' ');
    EXPECT_EQ(now[13], L':');
}

}  // namespace
