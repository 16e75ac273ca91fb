#include <gtest/gtest.h>

#include "Mox_PlacementPath.h"
#include "Mox_Utility.h"

TEST(PlacementPath, FormatsDecimalForm) {
    EXPECT_EQ(Mox_PlacementPath().ToDecimalText(), L"PATH|0");
    EXPECT_EQ(Mox_PlacementPath({2, 4}).ToDecimalText(), L"PATH|0|2|4");
    // IDs are shown as signed 32-bit numbers.
    EXPECT_EQ(Mox_PlacementPath({0xFFFFFFFFu}).ToDecimalText(), L"PATH|0|-1");
    EXPECT_EQ(Mox_PlacementPath::AppendDecimal(L"", 5), L"PATH|0|5");
    EXPECT_EQ(Mox_PlacementPath::AppendDecimal(L"PATH|0|2", 5), L"PATH|0|2|5");
    EXPECT_EQ(Mox_PlacementPath({2, 4}).Parent(), Mox_PlacementPath({2}));
    EXPECT_EQ(Mox_PlacementPath().Parent(), Mox_PlacementPath());
}

TEST(PlacementPath, ResolverLevelsFollowLooseRules) {
    struct Case {
        std::wstring text;
        std::vector<std::int64_t> levels;
    } cases[] = {
        {L"", {}},
        {L"PATH|0", {}},
        {L"PATH|0|2|4", {2, 4}},
        {L"PATH||0|2", {2}},  // empty pieces do not count
        {L"|PATH|0|2|", {2}},
        {L"X|Y|5", {5}},  // the first two pieces are not examined
        {L"PATH|0| 7x|-3|abc", {7, -3, 0}},
        {L"PATH|0|+12", {12}},
        {L"PATH|0|99999999999", {2147483649LL}},  // past any placement ID
        {L"PATH|0|-99999999999", {-2147483649LL}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mox_PlacementPath::ParseDecimalLevels(c.text), c.levels)
            << std::string(c.text.begin(), c.text.end());
    }
    EXPECT_TRUE(Mox_PlacementPath::LevelMatches(-1, 0xFFFFFFFFu));
    EXPECT_TRUE(Mox_PlacementPath::LevelMatches(-2147483648LL, 0x80000000u));
    EXPECT_FALSE(Mox_PlacementPath::LevelMatches(-2147483649LL, 0x7FFFFFFFu));
    EXPECT_FALSE(Mox_PlacementPath::LevelMatches(2147483649LL, 1u));
}

TEST(PlacementPath, StrictParseAcceptsOnlyBuiltForm) {
    Mox_PlacementPath path;
    ASSERT_TRUE(Mox_PlacementPath::FromDecimalText(L"PATH|0|2|-1", path));
    EXPECT_EQ(path, Mox_PlacementPath({2, 0xFFFFFFFFu}));
    ASSERT_TRUE(Mox_PlacementPath::FromDecimalText(L"PATH|0", path));
    EXPECT_TRUE(path.IsTop());
    for (const wchar_t* bad : {L"", L"PATH|1|2", L"PATH|0|", L"PATH|0||2", L"PATH|0|2x", L"PATH|0|4294967296",
                               L"PATH|0|-", L"path|0|1"}) {
        EXPECT_FALSE(Mox_PlacementPath::FromDecimalText(bad, path)) << std::wstring(bad).size();
    }
}

TEST(PlacementPath, TextHelpers) {
    EXPECT_TRUE(Mox_PlacementPath::IsDecimalTop(L""));
    EXPECT_TRUE(Mox_PlacementPath::IsDecimalTop(L"PATH|0"));
    EXPECT_FALSE(Mox_PlacementPath::IsDecimalTop(L"PATH|0|1"));
    EXPECT_EQ(Mox_PlacementPath::ParentText(L"PATH|0|2|4"), L"PATH|0|2");
    EXPECT_EQ(Mox_PlacementPath::ParentText(L"PATH|0|2"), L"PATH|0");
    EXPECT_EQ(Mox_PlacementPath::ParentText(L"PATH"), L"");
}

TEST(PlacementPath, HexadecimalForm) {
    struct Case {
        std::vector<std::uint32_t> levels;
        const char* hex;
    } cases[] = {
        {{}, ""},
        {{12, 345}, "c|159"},
        {{0, 0xABCDEF}, "0|abcdef"},
        {{0xFFFFFFFFu}, "ffffffff"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mox_PlacementPath(c.levels).ToHexText(), c.hex);
        std::wstring wide(c.hex, c.hex + std::char_traits<char>::length(c.hex));
        EXPECT_EQ(Mox_PlacementPath::ParseHexLevels(wide), c.levels) << c.hex;
    }

    struct Parse {
        const wchar_t* text;
        std::vector<std::uint32_t> levels;
    } parses[] = {
        {L"0", {}},
        {L"0|0", {0, 0}},
        {L"C|159", {12, 345}},
        {L"c||159", {12, 0, 345}},
        {L"c|159|", {12, 345}},
        {L"c|zz|1g", {12, 0, 1}},
        {L"123456789", {0xFFFFFFFFu}},
    };
    for (const Parse& p : parses) EXPECT_EQ(Mox_PlacementPath::ParseHexLevels(p.text), p.levels) << p.text;

    EXPECT_EQ(Mox_PlacementPath::DecimalLevelID(12), 12u);
    EXPECT_EQ(Mox_PlacementPath::DecimalLevelID(-1), 0xFFFFFFFFu);
    EXPECT_EQ(Mox_PlacementPath::DecimalLevelID(std::int64_t(1) << 40), 0x7FFFFFFFu);
    EXPECT_EQ(Mox_PlacementPath::DecimalLevelID(-(std::int64_t(1) << 40)), 0x80000000u);
}

TEST(PlacementPath, DecimalTextsBecomeHexadecimalTexts) {
    struct Case {
        const wchar_t* decimal;
        const char* hex;
    } cases[] = {
        {L"PATH|0|26|43", "1a|2b"},     {L"26|43", "1a|2b"},        {L"PATH|0", ""},      {L"", ""},
        {L"PATH|0|12||345", "c|0|159"}, {L"PATH|0|-1", "ffffffff"}, {L"PATH|0|12x", "c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mox_PlacementPath::DecimalTextToHexText(c.decimal), c.hex) << c.decimal;
}

TEST(PlacementPath, SplitTextKeepsInnerEmptyPieces) {
    using Pieces = std::vector<std::wstring>;
    EXPECT_EQ(Mox_Utility::SplitText(L"a||b|", L"|"), (Pieces{L"a", L"", L"b"}));
    EXPECT_EQ(Mox_Utility::SplitText(L"", L"|"), Pieces{});
    EXPECT_EQ(Mox_Utility::SplitText(L"a::b", L"::"), (Pieces{L"a", L"b"}));
    EXPECT_EQ(Mox_Utility::SplitText(L"a|b", L""), Pieces{L"a|b"});
}
