#include <gtest/gtest.h>

#include <memory>

#include "CTessCircle.h"
#include "Mox_ComText.h"
#include "Mox_Ellipse.h"
#include "Mox_Extensionline.h"
#include "Mox_Leader.h"
#include "Mox_Line.h"
#include "Mox_OutFrame.h"
#include "Mox_PMI.h"
#include "Mox_PolyLine.h"
#include "Mox_Text.h"

namespace {

using Points = std::vector<MOX_PNT32>;

Mox_PolyLine* PolyLine(const Points& points) {
    auto* line = new Mox_PolyLine();
    line->SetPoints(points);
    return line;
}

Mox_Line* Line(MOX_PNT32 a, MOX_PNT32 b) {
    auto* line = new Mox_Line();
    line->SetStartPoint(a);
    line->SetEndPoint(b);
    return line;
}

Mox_Text* Text(const std::wstring& s, MoxTextTypeEnum usage, float height = 3.5f) {
    auto* text = new Mox_Text();
    text->SetText(s);
    text->SetUsageType(usage);
    text->SetCharWidthHeight(height / 1.41421356f, height);
    return text;
}

// Owns curves made for one test.
struct Curves {
    std::vector<std::unique_ptr<Mox_CurveEntity>> owned;
    std::vector<Mox_CurveEntity*> list;
    void Add(Mox_CurveEntity* c) {
        owned.emplace_back(c);
        list.push_back(c);
    }
};

}  // namespace

TEST(PmiRectify, ExtensionLineEnds) {
    SbVec3f end(10, 0, 0), previous(0, 0, 0);
    CTessCircle::RectifyExtLinData(&end, &previous);
    EXPECT_FLOAT_EQ(end[0], 10.25f);
    SbVec3f far(200, 0, 0);
    CTessCircle::RectifyExtLinData(&far, &previous);
    EXPECT_FLOAT_EQ(far[0], 202.8f);
    SbVec3f same(0, 0, 0);
    CTessCircle::RectifyExtLinData(&same, &previous);  // no direction: unchanged, no NaN
    EXPECT_EQ(same, SbVec3f(0, 0, 0));

    Mox_PMI pmi(nullptr);
    auto* line = new Mox_Extensionline();
    line->SetExLineType(MoxExtensPolyline);
    line->SetCurve(PolyLine({{0, 0, 0}, {0, 10, 0}, {3, 14, 0}}));
    auto* ellipse = new Mox_Extensionline();
    ellipse->SetExLineType(MoxExtensEllipse);
    ellipse->SetCurve(new Mox_Ellipse());
    pmi.SetExLines({line, ellipse, new Mox_Extensionline()});
    CTessCircle::RectifyExtLinData(&pmi);
    const Points& points = static_cast<Mox_PolyLine*>(line->GetCurve())->GetPoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_FLOAT_EQ(points[1].y, 10);
    EXPECT_FLOAT_EQ(points[2].x, 3 + 2.8f * 0.6f);
    EXPECT_FLOAT_EQ(points[2].y, 14 + 2.8f * 0.8f);
}

TEST(PmiRectify, DegreeSignOnAngleTolerances) {
    auto make = [](MoxPMITypeEnum type, Mox_CurveEntity* leaderCurve) {
        auto pmi = std::make_unique<Mox_PMI>(nullptr);
        pmi->SetType(type);
        auto* comText = new Mox_ComText();
        comText->SetTexts({Text(L"30", MoxTextValue), Text(L"+0.5", MoxTextTolerance),
                           Text(L"-0.5\u00B0", MoxTextTolerance)});
        pmi->AddComText(comText);
        if (leaderCurve) {
            auto* leader = new Mox_Leader();
            leader->SetCurve(leaderCurve);
            pmi->SetLeaders({leader});
        }
        return pmi;
    };
    auto texts = [](Mox_PMI& pmi) {
        std::vector<std::wstring> out;
        for (Mox_Text* t : pmi.GetComText().front()->GetTexts()) out.push_back(t->GetText());
        return out;
    };
    auto angular = make(MoxPMIAngularDim, nullptr);
    CTessCircle::RectifyAngleToleranceTxt(angular.get());
    EXPECT_EQ(texts(*angular), (std::vector<std::wstring>{L"30", L"+0.5\u00B0", L"-0.5\u00B0"}));

    auto arcDimension = make(MoxPMIDimension, new Mox_Ellipse());
    CTessCircle::RectifyAngleToleranceTxt(arcDimension.get());
    EXPECT_EQ(texts(*arcDimension)[1], L"+0.5\u00B0");

    auto lineDimension = make(MoxPMIDimension, new Mox_PolyLine());
    CTessCircle::RectifyAngleToleranceTxt(lineDimension.get());
    EXPECT_EQ(texts(*lineDimension)[1], L"+0.5");

    auto linear = make(MoxPMILinearDim, nullptr);
    CTessCircle::RectifyAngleToleranceTxt(linear.get());
    EXPECT_EQ(texts(*linear)[1], L"+0.5");
}

TEST(PmiRectify, DistanceAndDirection) {
    SbVec3f direction;
    EXPECT_FLOAT_EQ(
        static_cast<float>(CTessCircle::ComputeDist(SbVec3f(3, 4, 0), SbVec3f(0, 0, 0), direction)), 5);
    EXPECT_EQ(direction, SbVec3f(0.6f, 0.8f, 0));
    EXPECT_EQ(CTessCircle::ComputeDist(SbVec3f(1, 1, 1), SbVec3f(1, 1, 1), direction), 0);
    EXPECT_EQ(direction, SbVec3f(0, 0, 0));
}

TEST(PmiRectify, ToleranceBoxesBesideTheMainText) {
    std::unique_ptr<Mox_Text> text(Text(L"10", MoxTextValue, 9));
    std::vector<SbXfBox3f> boxes{
        SbXfBox3f(SbVec3f(0, 0, 0), SbVec3f(10, 5, 0)), SbXfBox3f(SbVec3f(14, 3, 0), SbVec3f(18, 5, 0)),
        SbXfBox3f(SbVec3f(10.5f, 0, 0), SbVec3f(14, 2, 0)), SbXfBox3f(SbVec3f(6, 0, 0), SbVec3f(9, 2, 0))};
    std::vector<MOX_DIR32> directions;
    std::vector<double> distances;
    std::vector<int> indices;
    CTessCircle::RectifyDimensionTolerance(boxes, {text.get()}, directions, distances, indices);
    ASSERT_EQ(indices, (std::vector<int>{1, 3}));
    EXPECT_FLOAT_EQ(directions[0].x, -1);
    EXPECT_FLOAT_EQ(directions[0].y, 0);
    EXPECT_NEAR(distances[0], 3, 1e-6);
    EXPECT_FLOAT_EQ(directions[1].x, 1);  // a box inside the main box moves out to the right
    EXPECT_NEAR(distances[1], 3, 1e-6);
}

TEST(PmiRectify, RoughnessTextThreeCurves) {
    const MOX_BOX32 box{{2, 0, 0}, {8, 2, 0}};
    struct Case {
        MOX_PNT32 start;
        double result;
        double direction[3];
    };
    const Case cases[] = {{{0, 5, 0}, 3, {9, 9, 9}}, {{0, -1, 0}, 2.2, {0, 1, 0}}};
    for (const Case& c : cases) {
        Curves polylines;
        polylines.Add(PolyLine({c.start, {1, 1, 0}}));
        polylines.Add(PolyLine({{1, 1, 0}, {2, 2, 0}}));
        polylines.Add(PolyLine({{3, -2, 0}, {3, 6, 0}}));
        double direction[3] = {9, 9, 9};
        EXPECT_NEAR(CTessCircle::RectifyRugnessTxt(polylines.list, box, direction), c.result, 1e-6);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(direction[k], c.direction[k], 1e-9);

        Curves lines;
        lines.Add(Line(c.start, {1, 1, 0}));
        lines.Add(Line({1, 1, 0}, {2, 2, 0}));
        lines.Add(Line({3, -2, 0}, {3, 6, 0}));
        double lineDirection[3] = {9, 9, 9};
        EXPECT_NEAR(CTessCircle::RectifyRugnessTxt(lines.list, box, lineDirection), c.result, 1e-6);
    }

    Curves two;
    two.Add(PolyLine({{0, 5, 0}, {1, 1, 0}}));
    two.Add(PolyLine({{3, -2, 0}, {3, 6, 0}}));
    double direction[3] = {9, 9, 9};
    EXPECT_EQ(CTessCircle::RectifyRugnessTxt(two.list, box, direction), 0);

    Curves mixed;
    mixed.Add(PolyLine({{0, 5, 0}, {1, 1, 0}}));
    mixed.Add(PolyLine({{0, 5, 0}, {1, 1, 0}}));
    mixed.Add(Line({3, -2, 0}, {3, 6, 0}));
    EXPECT_EQ(CTessCircle::RectifyRugnessTxt(mixed.list, box, direction), 0);

    Curves missing;  // the stroke misses the box
    missing.Add(PolyLine({{0, 5, 0}, {1, 1, 0}}));
    missing.Add(PolyLine({{0, 5, 0}, {1, 1, 0}}));
    missing.Add(PolyLine({{30, -2, 0}, {30, 6, 0}}));
    EXPECT_EQ(CTessCircle::RectifyRugnessTxt(missing.list, box, direction), 0);
}

TEST(PmiRectify, RoughnessTextTwoCurves) {
    const MOX_BOX32 box{{2, 0, 0}, {8, 2, 0}};
    // The stroke runs from B = (0, 1) along +x through the box; the symbol starts at P.
    Curves near;
    near.Add(PolyLine({{-5, 6, 0}, {0, 1, 0}}));
    near.Add(PolyLine({{1, 0.5f, 0}, {0, 1, 0}}));
    double direction[3] = {9, 9, 9};
    // P = (1, 0.5): 0.5 from the stroke, 0.5 from the text's bottom: not nearer, no move.
    EXPECT_NEAR(CTessCircle::RectifyRugnessTxt2(near.list, box, direction), 0.5, 1e-6);
    EXPECT_EQ(direction[0], 9);

    Curves below;
    below.Add(PolyLine({{-5, 6, 0}, {0, 1, 0}}));
    below.Add(PolyLine({{1, -0.5f, 0}, {0, 1, 0}}));
    EXPECT_NEAR(CTessCircle::RectifyRugnessTxt2(below.list, box, direction), 0.2 + 1.0, 1e-6);
    EXPECT_NEAR(direction[1], 1, 1e-9);

    Curves parallel;  // the symbol runs along the stroke
    parallel.Add(PolyLine({{-5, 6, 0}, {0, 1, 0}}));
    parallel.Add(PolyLine({{1, 0.5f, 0}, {4, 0.5f, 0}}));
    EXPECT_EQ(CTessCircle::RectifyRugnessTxt2(parallel.list, box, direction), 0);

    Curves three;
    three.Add(PolyLine({{0, 1, 0}}));
    three.Add(PolyLine({{0, 1, 0}}));
    three.Add(PolyLine({{0, 1, 0}}));
    EXPECT_EQ(CTessCircle::RectifyRugnessTxt2(three.list, box, direction), 0);
}

TEST(PmiRectify, Boxes) {
    const SbBox3f a(0, 0, 0, 4, 2, 0), b(3, 0, 0, 7, 2, 0), apart(10, 10, 0, 12, 12, 0);
    EXPECT_TRUE(CTessCircle::CheckOutFrameIntersec(a, b));
    EXPECT_FALSE(CTessCircle::CheckOutFrameIntersec(a, apart));
    std::unique_ptr<SbBox3f> overlap(CTessCircle::ComputeIntersetBox(a, b));
    ASSERT_TRUE(overlap);
    EXPECT_EQ(overlap->getMin(), SbVec3f(3, 0, 0));
    EXPECT_EQ(overlap->getMax(), SbVec3f(4, 2, 0));
    EXPECT_EQ(CTessCircle::ComputeIntersetBox(a, apart), nullptr);

    double distance = -1;
    SbVec3f direction(9, 9, 9);
    EXPECT_TRUE(CTessCircle::ComputeOffsetBox(a, b, distance, direction));
    EXPECT_DOUBLE_EQ(distance, 3);
    EXPECT_EQ(direction, SbVec3f(1, 0, 0));
    const SbBox3f close(0.3f, 0, 0, 4.3f, 2, 0);
    EXPECT_FALSE(CTessCircle::ComputeOffsetBox(a, close, distance, direction));
    EXPECT_EQ(distance, 0);
    EXPECT_EQ(direction, SbVec3f(0, 0, 0));
    // Solid boxes whose overlap is neither of them.
    const SbBox3f solidA(0, 0, 0, 4, 2, 1), solidB(3, 0, 0, 7, 2, 1);
    EXPECT_FALSE(CTessCircle::ComputeOffsetBox(solidA, solidB, distance, direction));
    EXPECT_FALSE(CTessCircle::ComputeOffsetBox(a, apart, distance, direction));

    EXPECT_TRUE(CTessCircle::CheckBoxEqual(a, SbBox3f(0.01f, 0, 0, 4, 2.01f, 0)));
    EXPECT_FALSE(CTessCircle::CheckBoxEqual(a, SbBox3f(0.1f, 0, 0, 4, 2, 0)));
}

TEST(PmiRectify, OuterFramesOfNotes) {
    auto frame = [](float x) {
        auto* f = new Mox_OutFrame();
        f->SetFrameData(PolyLine({{x, 0, 0}, {x + 5, 3, 0}, {x + 5, 0, 0}, {x, 0, 0}, {x, 0, 0}}));
        return f;
    };
    Mox_PMI note(nullptr);
    note.SetType(MoxPMINote);
    note.SetOutFrame(frame(0));
    note.SetOutFrame(frame(0));
    note.SetOutFrame(frame(10));
    auto* open = new Mox_OutFrame();
    open->SetFrameData(PolyLine({{0, 0, 0}, {1, 1, 0}}));
    note.SetOutFrame(open);
    note.SetOutFrame(new Mox_OutFrame());

    std::vector<SbBox3f> boxes{SbBox3f(1, 1, 1, 2, 2, 2)};
    CTessCircle::FilterOutFrame(&note, boxes);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].getMin(), SbVec3f(0, 0, 0));
    EXPECT_EQ(boxes[0].getMax(), SbVec3f(5, 3, 0));
    EXPECT_EQ(boxes[1].getMin(), SbVec3f(10, 0, 0));

    note.SetPMISource(MoxPMIFromViewer);
    CTessCircle::FilterOutFrame(&note, boxes);
    EXPECT_TRUE(boxes.empty());
}
