// Frame outlines around screen texts and the margins of text blocks, in pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "pmi/EnvelopeOutline.h"

namespace {

using namespace kafenvelope;

constexpr double kPi = 3.14159265358979323846;

void ExpectPoints(const Outline& got, const std::vector<SbVec2f>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i][0], want[i][0], 1e-4) << "point " << i;
        EXPECT_NEAR(got[i][1], want[i][1], 1e-4) << "point " << i;
    }
}

TEST(EnvelopeOutline, PolygonShapesForBothOrientations) {
    struct Case {
        const char* name;
        Outline got;
        std::vector<SbVec2f> want;
    };
    const Case cases[] = {
        {"rectangle right", rectangle(40, 20, 0), {{0, 0}, {40, 0}, {40, 20}, {0, 20}, {0, 0}}},
        {"rectangle left", rectangle(40, 20, 1), {{0, 0}, {-40, 0}, {-40, 20}, {0, 20}, {0, 0}}},
        {"triangle", triangle(30, 11, 0), {{0, 5.5f}, {60, 5.5f}, {30, 27.5f}, {0, 5.5f}}},
        {"triangle left", triangle(30, 11, 1), {{0, 5.5f}, {-60, 5.5f}, {-30, 27.5f}, {0, 5.5f}}},
        // Half the height is a whole-number division at the ends.
        {"diamond", diamond(30, 11, 0), {{0, 5}, {30, -5.5f}, {60, 5.5f}, {30, 16.5f}, {0, 5}}},
        {"diamond left", diamond(30, 11, 1), {{0, 5}, {-30, -5.5f}, {-60, 5.5f}, {-30, 16.5f}, {0, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPoints(c.got, c.want);
    }
}

TEST(EnvelopeOutline, CircleThroughTheBoxCorners) {
    const Outline right = circle(30, 40, 0);
    ASSERT_EQ(right.size(), 721u);
    EXPECT_NEAR(right.front()[0], 50, 1e-4);
    EXPECT_NEAR(right.front()[1], 20, 1e-4);
    EXPECT_NEAR(right.back()[0], 50, 1e-3);
    EXPECT_NEAR(right.back()[1], 20, 1e-3);
    EXPECT_NEAR(right[180][0], 25, 1e-3);  // 90 degrees: straight above the centre (25, 20)
    EXPECT_NEAR(right[180][1], 45, 1e-3);
    EXPECT_NEAR(right[360][0], 0, 1e-3);  // touches x = 0 at half the height
    EXPECT_NEAR(right[360][1], 20, 1e-3);
    const Outline left = circle(30, 40, 1);
    EXPECT_NEAR(left[0][0], 0, 1e-4);
    EXPECT_NEAR(left[360][0], -50, 1e-3);
}

TEST(EnvelopeOutline, EllipsePassesThroughTheBoxCorners) {
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{60, 20}, Case{20, 60}, Case{33, 17}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const EllipseAxes axes = ellipseAxes(c.w, c.h, true);
        const double x = c.w / 2.0, y = c.h / 2.0;
        EXPECT_NEAR(x * x / (axes.rx * axes.rx) + y * y / (axes.ry * axes.ry), 1.0, 1e-9);
        // The foci lie on the middles of the short sides.
        const double a = std::max(axes.rx, axes.ry), b = std::min(axes.rx, axes.ry);
        EXPECT_NEAR(std::sqrt(a * a - b * b), std::max(c.w, c.h) / 2.0, 1e-9);
    }
}

TEST(EnvelopeOutline, SquareBoxEllipsesLieDifferently) {
    const Outline typed = typedEllipse(20, 20, 0);
    const Outline fine = ellipse721(20, 20, 0);
    ASSERT_EQ(typed.size(), 63u);
    ASSERT_EQ(fine.size(), 721u);
    auto extent = [](const Outline& o, int axis) {
        float lo = 1e9f, hi = -1e9f;
        for (const SbVec2f& p : o) {
            lo = std::min(lo, p[axis]);
            hi = std::max(hi, p[axis]);
        }
        return hi - lo;
    };
    EXPECT_GT(extent(typed, 0), extent(typed, 1));  // wider than high
    EXPECT_LT(extent(fine, 0), extent(fine, 1));    // higher than wide
    // Centred at (rx, half height) so that the left end touches x = 0.
    const EllipseAxes axes = ellipseAxes(20, 20, true);
    EXPECT_NEAR(typed.front()[0], 2 * axes.rx, 1e-4);
    EXPECT_NEAR(typed.front()[1], 10, 1e-4);
    EXPECT_NEAR(typed.back()[0], axes.rx + axes.rx * std::cos(6.2), 1e-4);
}

TEST(EnvelopeOutline, ArchSpansItsAngleRange) {
    double first = 0, last = 0;
    archAngles(30, 10, first, last);
    EXPECT_NEAR(first, kPi / 2 - std::atan(3.0), 1e-12);
    EXPECT_NEAR(last, kPi / 2 + std::atan(3.0), 1e-12);
    archAngles(10, 35, first, last);  // h div w = 3
    EXPECT_NEAR(first, std::atan(3.0), 1e-12);
    EXPECT_NEAR(last, kPi - std::atan(3.0), 1e-12);

    const Outline arc = arch(30, 10, 0);
    ASSERT_GT(arc.size(), 2u);
    const EllipseAxes axes = ellipseAxes(30, 10, true);
    archAngles(30, 10, first, last);
    EXPECT_NEAR(arc.front()[0], axes.rx + axes.rx * std::cos(first), 1e-3);
    EXPECT_NEAR(arc.front()[1], 5 + axes.ry * std::sin(first), 1e-3);
    EXPECT_EQ(arc.size(), static_cast<size_t>(std::floor((last - first) / 0.001 + 1e-9)) + 1);
    for (const SbVec2f& p : arc) EXPECT_GE(p[1], 5.0f);  // the upper part only
    EXPECT_FALSE(isFilledType(Arch));
}

TEST(EnvelopeOutline, TypedOutlinesAndUnknownTypes) {
    EXPECT_EQ(outlineOfType(Rectangle, 10, 5, 0).size(), 5u);
    EXPECT_EQ(outlineOfType(Circle, 10, 5, 0).size(), 721u);
    EXPECT_EQ(outlineOfType(Ellipse, 10, 5, 0).size(), 63u);
    EXPECT_EQ(outlineOfType(Triangle, 10, 5, 0).size(), 4u);
    EXPECT_EQ(outlineOfType(Diamond, 10, 5, 0).size(), 5u);
    EXPECT_TRUE(outlineOfType(6, 10, 5, 0).empty());
    EXPECT_TRUE(outlineOfType(-1, 10, 5, 0).empty());
    EXPECT_FALSE(isFilledType(6));
}

TEST(TextBlockMargins, MarginedHeightAndCentring) {
    struct Case {
        int lines;
        short H;
        short want;
    };
    const Case cases[] = {
        {2, 30, 37},        // q = 15, x = 7.5
        {3, 30, 35},        // q = 10, x = 5
        {1, 30, 45},        // q = 30, x = 15
        {40, 30, 32},       // q = 0: at least 2
        {1, 0, 2},          // an empty block still gets a margin
        {3, 31, 36},        // q = 10, x = 5, truncated
        {1, 26365, 32767},  // a text too tall for the screen: the largest short, not an overflow
    };
    for (const Case& c : cases)
        EXPECT_EQ(marginedHeight(c.lines, c.H), c.want) << c.lines << " lines, H " << c.H;

    struct Shift {
        int type;
        short W, M;
        int side;
        int dx, dy;
    };
    const Shift shifts[] = {
        {Rectangle, 30, 40, 0, 0, 0},
        {Circle, 30, 40, 0, 10, 0},
        {Circle, 30, 40, 1, -10, 0},
        {Triangle, 30, 40, 0, 15, 20},
        {Diamond, 31, 40, 0, 15, 0},
        {7, 30, 40, 0, 0, 0},
        {Ellipse, 60, 20, 0, static_cast<int>(ellipseAxes(60, 20, false).rx) - 30, 0},
    };
    for (const Shift& s : shifts) {
        int dx = -99, dy = -99;
        centringShift(s.type, s.W, s.M, s.side, dx, dy);
        EXPECT_EQ(dx, s.dx) << "type " << s.type;
        EXPECT_EQ(dy, s.dy) << "type " << s.type;
    }
}

}  // namespace
