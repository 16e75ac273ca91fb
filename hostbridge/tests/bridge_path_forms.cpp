// The host bridge's text routines: splitting and the scene and model forms of placement paths.
#include <gtest/gtest.h>

#include "HostBridgeText.h"

using namespace hostbridge;

TEST(BridgeText, SplitKeepsInnerEmptyPiecesAndDropsAnEmptyRest) {
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> pieces;
    } cases[] = {
        {L"a||b|", {L"a", L"", L"b"}}, {L"", {}},      {L"|", {L""}},
        {L"PATH|0", {L"PATH", L"0"}},  {L"x", {L"x"}}, {L"|a", {L"", L"a"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Split(c.text, L"|"), c.pieces) << c.text;
    EXPECT_EQ(Split(L"1;;2", L";"), (std::vector<std::wstring>{L"1", L"", L"2"}));
}

TEST(BridgeText, SceneFormsBecomeModelFormsAndBack) {
    struct Case {
        const wchar_t* scene;
        const wchar_t* model;
    } cases[] = {
        {L"1a|2b", L"PATH|0|26|43"},
        {L"PATH|0|1a|2b", L"PATH|0|26|43"},
        {L"PATH|0|1a", L"PATH|0|26"},
        {L"0", L"PATH|0"},
        {L"", L"PATH|0"},
        {L"PATH|0", L"PATH|0"},
        // Letters are hexadecimal digits, never decimal ones.
        {L"ff", L"PATH|0|255"},
        {L"FF|10", L"PATH|0|255|16"},
        // A piece that does not read counts as 0.
        {L"zz|1", L"PATH|0|0|1"},
    };
    for (const Case& c : cases) EXPECT_EQ(ToModelForm(c.scene), c.model) << c.scene;

    struct Back {
        const wchar_t* model;
        const wchar_t* bare;
    } backs[] = {{L"PATH|0|26|43", L"1a|2b"}, {L"PATH|0|255", L"ff"}, {L"PATH|0", L""}, {L"26|43", L"1a|2b"}};
    for (const Back& b : backs) EXPECT_EQ(ToBareSceneForm(b.model), b.bare) << b.model;
    EXPECT_EQ(ToModelForm(L"PATH|0|" + ToBareSceneForm(L"PATH|0|4096|7")), L"PATH|0|4096|7");
}

TEST(BridgeText, HexPiecesReadWhole) {
    EXPECT_EQ(HexValue(L"1a"), 0x1au);
    EXPECT_EQ(HexValue(L"0"), 0u);
    EXPECT_EQ(HexValue(L"x"), 0u);
    EXPECT_EQ(HexText(0x2b), L"2b");
    EXPECT_EQ(HexText(0), L"0");
}
