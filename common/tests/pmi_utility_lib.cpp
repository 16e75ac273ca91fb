#include <gtest/gtest.h>

#include <memory>

#include "CPMIUtilityLib.h"
#include "Mox_Leader.h"
#include "Mox_PolyLine.h"

namespace {

using Points = std::vector<MOX_PNT32>;

std::unique_ptr<Mox_Leader> Leader(const Points& points, MoxLeaderTypeEnum type = MoxLeaderLinear) {
    auto leader = std::make_unique<Mox_Leader>();
    auto* line = new Mox_PolyLine();
    line->SetPoints(points);
    leader->SetCurve(line);
    leader->SetLeaderType(type);
    return leader;
}

void ExpectPoints(const Points& got, const Points& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_FLOAT_EQ(got[i].x, want[i].x) << i;
        EXPECT_FLOAT_EQ(got[i].y, want[i].y) << i;
        EXPECT_FLOAT_EQ(got[i].z, want[i].z) << i;
    }
}

MOX_BOX32 Box(float x1, float y1, float x2, float y2) {
    return {{x1, y1, 0}, {x2, y2, 0}};
}

}  // namespace

TEST(PmiUtilityLib, EndSymbolDirection) {
    struct Case {
        Points first, second;
        std::vector<int> want;
    };
    const Case cases[] = {
        // Meeting point between the first points: both point inwards.
        {{{0, 0, 0}, {5, 5, 0}}, {{10, 0, 0}, {5, 5, 0}}, {1, 1}},
        // Meeting point beyond the second leader's first point.
        {{{0, 0, 0}, {15, 5, 0}}, {{10, 0, 0}, {15, 5, 0}}, {1, -1}},
        // Beyond the first, leaders given right to left.
        {{{10, 0, 0}, {15, 5, 0}}, {{0, 0, 0}, {15, 5, 0}}, {-1, 1}},
        // Equal x: decided along y.
        {{{0, 0, 0}, {3, -4, 0}}, {{0, 10, 0}, {3, -4, 0}}, {-1, 1}},
        // Meeting points that differ.
        {{{0, 0, 0}, {15, 5, 0}}, {{10, 0, 0}, {15, 6, 0}}, {1, 1}},
    };
    for (const Case& c : cases) {
        auto a = Leader(c.first), b = Leader(c.second);
        std::vector<int> directions{7};  // not cleared
        ASSERT_TRUE(CPMIUtilityLib::GetEndSymbolDirection({a.get(), b.get()}, directions));
        EXPECT_EQ(directions, (std::vector<int>{7, c.want[0], c.want[1]}));
    }

    auto a = Leader({{0, 0, 0}, {5, 5, 0}}), b = Leader({{10, 0, 0}, {5, 5, 0}});
    auto c = Leader({{0, 0, 0}, {5, 5, 0}});
    auto arc = Leader({{0, 0, 0}, {5, 5, 0}}, MoxLeaderAngular);
    std::vector<int> directions;
    EXPECT_FALSE(CPMIUtilityLib::GetEndSymbolDirection({a.get(), b.get(), c.get()}, directions));
    EXPECT_FALSE(CPMIUtilityLib::GetEndSymbolDirection({a.get(), arc.get()}, directions));
    EXPECT_FALSE(CPMIUtilityLib::GetEndSymbolDirection({a.get(), nullptr}, directions));
    EXPECT_TRUE(directions.empty());
}

TEST(PmiUtilityLib, DivideLeaderCutsAtTheFirstBoxEdge) {
    Points result{{99, 99, 99}};
    ASSERT_TRUE(CPMIUtilityLib::DivideLeader(2, {Box(4, -1, 6, 1)}, {{0, 0, 0}, {10, 0, 0}}, result));
    ExpectPoints(result, {{0, 0, 0}, {4, 0, 0}});

    ASSERT_TRUE(CPMIUtilityLib::DivideLeader(2, {Box(4, -1, 6, 1)}, {{10, 0, 0}, {0, 0, 0}}, result));
    ExpectPoints(result, {{10, 0, 0}, {6, 0, 0}});

    // Corners given the other way round.
    ASSERT_TRUE(CPMIUtilityLib::DivideLeader(2, {Box(6, 1, 4, -1)}, {{0, 0, 0}, {10, 0, 0}}, result));
    ExpectPoints(result, {{0, 0, 0}, {4, 0, 0}});

    ASSERT_TRUE(CPMIUtilityLib::DivideLeader(2, {Box(4, -1, 6, 1)}, {{0, 5, 0}, {10, 5, 0}}, result));
    EXPECT_TRUE(result.empty());

    ASSERT_TRUE(CPMIUtilityLib::DivideLeader(2, {Box(4, -1, 6, 1), Box(8, -1, 9, 1)}, {{0, 0, 0}, {10, 0, 0}},
                                             result));
    ExpectPoints(result, {{0, 0, 0}, {4, 0, 0}, {0, 0, 0}, {8, 0, 0}});

    // A bent leader: the first segment passes beside the box, the second enters it.
    ASSERT_TRUE(
        CPMIUtilityLib::DivideLeader(2, {Box(4, 4, 6, 6)}, {{0, 0, 0}, {0, 5, 0}, {10, 5, 0}}, result));
    ExpectPoints(result, {{0, 0, 0}, {0, 5, 0}, {4, 5, 0}});
}

TEST(PmiUtilityLib, DivideLeaderRefusals) {
    Points result{{1, 1, 1}};
    EXPECT_TRUE(CPMIUtilityLib::DivideLeader(2, {Box(4, -1, 6, 1)}, {{0, 0, 0}, {10, 0, 1}}, result));
    EXPECT_TRUE(result.empty());
    EXPECT_FALSE(CPMIUtilityLib::DivideLeader(3, {Box(4, -1, 6, 1)}, {{0, 0, 0}, {10, 0, 0}}, result));
    EXPECT_TRUE(CPMIUtilityLib::DivideLeader(2, {Box(4, -1, 6, 1)}, {}, result));
    EXPECT_TRUE(result.empty());
    EXPECT_TRUE(CPMIUtilityLib::DivideLeader(2, {Box(4, -1, 6, 1)}, {{5, 0, 0}}, result));
    EXPECT_TRUE(result.empty());
}

TEST(PmiUtilityLib, SegmentFlags) {
    std::vector<bool> flags{true, true, true, true};
    const Points line{{0, 0, 0}, {3, 0, 0}, {3, 5, 0}, {10, 5, 0}};
    EXPECT_TRUE(CPMIUtilityLib::CheckPntFrmInter(2, line, Box(2, -1, 4, 1), flags));
    EXPECT_EQ(flags, (std::vector<bool>{true, true, false}));
    // Touching within 2e-10 counts.
    EXPECT_TRUE(CPMIUtilityLib::CheckPntFrmInter(2, {{0, 0, 0}, {1, 0, 0}}, Box(1, -1, 2, 1), flags));
    EXPECT_FALSE(CPMIUtilityLib::CheckPntFrmInter(2, {{0, 0, 0}, {1, 0, 0}}, Box(1.001f, -1, 2, 1), flags));
    EXPECT_EQ(flags, std::vector<bool>{false});
    EXPECT_FALSE(CPMIUtilityLib::CheckPntFrmInter(3, line, Box(2, -1, 4, 1), flags));
    EXPECT_EQ(flags, std::vector<bool>{false});  // untouched
}

TEST(PmiUtilityLib, LineCrossPoint) {
    struct Case {
        MOX_PNT32 a[2], b[2];
        bool result;
        unsigned kind;
        MOX_PNT32 crossing;
    };
    const unsigned invalid = static_cast<unsigned>(-1);
    const Case cases[] = {
        {{{0, 0, 0}, {10, 0, 0}}, {{5, -5, 0}, {5, 5, 0}}, true, 2, {5, 0, 0}},
        {{{0, 0, 0}, {10, 0, 0}}, {{5, 1, 0}, {5, 5, 0}}, false, 2, {5, 0, 0}},
        {{{0, 0, 0}, {10, 0, 0}}, {{0, 3, 0}, {10, 3, 0}}, true, 0, {0, 0, 0}},
        {{{2, 2, 0}, {2, 2, 0}}, {{0, 3, 0}, {10, 3, 0}}, false, invalid, {0, 0, 0}},
        {{{5, -5, 0}, {5, 5, 0}}, {{0, 0, 0}, {10, 0, 0}}, true, 2, {5, 0, 0}},
        {{{0, 0, 0}, {0, 5, 0}}, {{1, 0, 0}, {1, 5, 0}}, true, 0, {0, 0, 0}},
        {{{0, 0, 0}, {0, 5, 0}}, {{0, 2, 0}, {0, 9, 0}}, false, 1, {0, 0, 0}},
        {{{0, 3, 0}, {0, 5, 0}}, {{0, 2, 0}, {0, 9, 0}}, true, 1, {0, 3, 0}},
        {{{0, 0, 0}, {4, 4, 0}}, {{0, 4, 0}, {4, 0, 0}}, true, 2, {2, 2, 0}},
        {{{0, 0, 0}, {1, 1, 0}}, {{0, 4, 0}, {4, 0, 0}}, false, 2, {2, 2, 0}},
        {{{0, 0, 0}, {4, 4, 0}}, {{0, 0, 0}, {2, 2, 0}}, true, 1, {0, 0, 0}},
        {{{0, 0, 0}, {4, 4, 0}}, {{1, 1, 0}, {2, 2, 0}}, false, 1, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        MOX_PNT32 a[2] = {c.a[0], c.a[1]}, b[2] = {c.b[0], c.b[1]};
        unsigned kind = 77;
        MOX_PNT32 crossing{9, 9, 9};
        EXPECT_EQ(CPMIUtilityLib::GetLineCrossPoint(2, a, b, kind, crossing), c.result);
        EXPECT_EQ(kind, c.kind);
        EXPECT_FLOAT_EQ(crossing.x, c.crossing.x);
        EXPECT_FLOAT_EQ(crossing.y, c.crossing.y);
        EXPECT_FLOAT_EQ(crossing.z, 0);
    }
    MOX_PNT32 a[2] = {{0, 0, 0}, {10, 0, 0}}, b[2] = {{5, -5, 0}, {5, 5, 0}};
    unsigned kind = 77;
    MOX_PNT32 crossing{9, 9, 9};
    EXPECT_FALSE(CPMIUtilityLib::GetLineCrossPoint(3, a, b, kind, crossing));
    EXPECT_EQ(kind, 77u);
}

TEST(PmiUtilityLib, TextBoxAndEndSymbolData) {
    const MOX_BOX32 box = CPMIUtilityLib::ResetTextBox({{6, 1, 3}, {4, -1, 5}});
    ExpectPoints({box.p1, box.p2}, {{4, -1, 0}, {6, 1, 0}});
    EXPECT_TRUE(CPMIUtilityLib::GetTextBox(nullptr).empty());

    MOX_PNT32 anchor{7, 7, 7};
    MOX_DIR32 direction{7, 7, 7};
    auto three = Leader({{3, 4, 0}, {0, 0, 0}, {9, 9, 0}});
    CPMIUtilityLib::ResetEndSymData(three.get(), anchor, direction);
    ExpectPoints({anchor}, {{3, 4, 0}});
    EXPECT_FLOAT_EQ(direction.x, 0.6f);
    EXPECT_FLOAT_EQ(direction.y, 0.8f);

    // Two points or fewer, or coincident first points: the direction stays.
    MOX_DIR32 kept{1, 2, 3};
    auto two = Leader({{3, 4, 0}, {0, 0, 0}});
    CPMIUtilityLib::ResetEndSymData(two.get(), anchor, kept);
    EXPECT_FLOAT_EQ(kept.x, 1);
    auto coincident = Leader({{3, 4, 0}, {3, 4, 0}, {9, 9, 0}});
    CPMIUtilityLib::ResetEndSymData(coincident.get(), anchor, kept);
    EXPECT_FLOAT_EQ(kept.x, 1);
    EXPECT_FLOAT_EQ(kept.z, 3);
    Mox_Leader empty;
    CPMIUtilityLib::ResetEndSymData(&empty, anchor, kept);
    CPMIUtilityLib::ResetEndSymData(nullptr, anchor, kept);
    EXPECT_FLOAT_EQ(kept.y, 2);
}
