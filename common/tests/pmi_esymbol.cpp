#include <gtest/gtest.h>

#include <cmath>

#include "CPMIESymbol.h"

namespace {

struct Symbol {
    std::vector<_point> first, second;
};

// Anchor (10, 20, 30), pointing along +x, across +y, width 4, height 2.
Symbol Build(int type, double w = 4, double h = 2) {
    double P[3] = {10, 20, 30}, d[3] = {1, 0, 0}, side[3] = {0, 1, 0};
    Symbol s;
    EXPECT_EQ(CPMIESymbol().SetESymbolInfo(w, h, P, d, side, type, s.first, s.second), 0);
    return s;
}

void ExpectPoints(const std::vector<_point>& got, const std::vector<_point>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << "point " << i;
        EXPECT_NEAR(got[i].z, want[i].z, 1e-9) << "point " << i;
    }
}

}  // namespace

TEST(PmiESymbol, WorkedExamples) {
    EXPECT_TRUE(Build(0).first.empty());
    EXPECT_TRUE(Build(0).second.empty());

    ExpectPoints(Build(1).first, {{14, 21, 30}, {10, 20, 30}, {14, 19, 30}});
    ExpectPoints(Build(2).first, {{14, 21, 30}, {10, 20, 30}, {14, 19, 30}, {14, 21, 30}});

    const double m = std::sqrt(17.0);
    ExpectPoints(Build(7).first,
                 {{8, 20 + m, 30}, {4, 20 + m, 30}, {4, 20 - m, 30}, {8, 20 - m, 30}, {8, 20 + m, 30}});
    ExpectPoints(Build(8).first, {{8, 20 + m, 30}, {4, 20 + m, 30}, {4, 20 - m, 30}, {8, 20 - m, 30}});
    const Symbol diagonals = Build(15);
    ExpectPoints(diagonals.first, {{8, 20 + m, 30}, {4, 20 - m, 30}});
    ExpectPoints(diagonals.second, {{4, 20 + m, 30}, {8, 20 - m, 30}});

    ExpectPoints(Build(22).first, {{10, 21, 30}, {14, 20, 30}, {10, 19, 30}, {10, 21, 30}});
    ExpectPoints(Build(23).first, {{10, 21, 30}, {14, 20, 30}, {10, 19, 30}});
    // The unit offset, not the width.
    ExpectPoints(Build(24).first, {{11, 19, 30}, {11, 21, 30}, {11, 21, 30}});
    ExpectPoints(Build(12).first, {{10, 19, 30}, {12, 21, 30}, {8, 21, 30}, {10, 19, 30}});
    ExpectPoints(Build(14).first, {{9, 20, 30}, {11, 20, 30}, {10, 20, 30}, {10, 18, 30}, {10, 22, 30}});
    // Unknown types draw the bar across the anchor.
    ExpectPoints(Build(99).first, {{10, 20 + m, 30}, {10, 20, 30}, {10, 20 - m, 30}, {10, 20 + m, 30}});
}

TEST(PmiESymbol, CirclesAndPolygons) {
    const Symbol circle = Build(5);
    ASSERT_EQ(circle.first.size(), 37u);
    EXPECT_NEAR(circle.first.front().x, circle.first.back().x, 1e-12);
    EXPECT_NEAR(circle.first.front().y, circle.first.back().y, 1e-12);
    EXPECT_NEAR(circle.first[9].y, 21, 1e-12);  // 90 degrees, radius h/2
    EXPECT_EQ(Build(10).first.size(), 37u);
    const Symbol hexagon = Build(6);
    ASSERT_EQ(hexagon.first.size(), 6u);
    EXPECT_NEAR(hexagon.first[0].x, 11, 1e-12);
    EXPECT_NEAR(hexagon.first[3].x, 9, 1e-12);
}

TEST(PmiESymbol, SlashAndDoubleArrows) {
    // Slash of length sqrt(w^2 + h^2) along +45 degrees.
    const double L = std::sqrt(20.0), c = std::cos(M_PI / 4) * L / 2;
    ExpectPoints(Build(9).first, {{10 + c, 20 + c, 30}, {10 - c, 20 - c, 30}});

    const double W = 8.0 / 3;
    const Symbol twin = Build(18);
    ExpectPoints(twin.first, {{10 + W, 21, 30}, {10, 20, 30}, {10 + W, 19, 30}});
    ExpectPoints(twin.second, {{10 + 1.5 * W, 21, 30}, {10 + W / 2, 20, 30}, {10 + 1.5 * W, 19, 30}});

    const double mx = (10 + 1.5 * W + 10 + W / 2) / 2;
    const Symbol filled = Build(19);
    ExpectPoints(filled.first, {{10 + W, 21, 30}, {10, 20, 30}, {10 + W, 19, 30}, {10 + W, 21, 30}});
    ExpectPoints(filled.second, {{10 + 1.5 * W, 21, 30},
                                 {10 + 1.5 * W, 19, 30},
                                 {mx, 19.5, 30},
                                 {mx, 20.5, 30},
                                 {10 + 1.5 * W, 21, 30}});
    ExpectPoints(Build(20).first, {{10 + W, 21, 30},
                                   {10, 20, 30},
                                   {10 + W, 19, 30},
                                   {mx, 19.5, 30},
                                   {10 + 1.5 * W, 19, 30},
                                   {10 + 1.5 * W, 21, 30},
                                   {mx, 20.5, 30}});
    const double n = (10 + 10 + W) / 2;
    ExpectPoints(Build(21).first, {{10 + 4.0 / 3, 19, 30},
                                   {14, 20, 30},
                                   {10 + 4.0 / 3, 21, 30},
                                   {n, 20.5, 30},
                                   {10, 21, 30},
                                   {10, 19, 30},
                                   {n, 19.5, 30}});
}

TEST(PmiESymbol, ArrowsUseTheSideNormalisedAndTheGivenDirection) {
    double P[3] = {0, 0, 0}, d[3] = {0, 1, 0}, side[3] = {5, 0, 0};
    std::vector<_point> first, second;
    CPMIESymbol().SetESymbolInfo(3, 1, P, d, side, 1, first, second);
    ExpectPoints(first, {{0.5, 3, 0}, {0, 0, 0}, {-0.5, 3, 0}});
    EXPECT_TRUE(second.empty());

    std::vector<_point> none;
    EXPECT_EQ(CPMIESymbol().SetESymbolInfo(3, 1, nullptr, d, side, 1, none, none), 0);
    EXPECT_TRUE(none.empty());
}
