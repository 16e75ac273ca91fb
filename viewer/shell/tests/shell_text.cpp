// Splitting, the two placement-path forms and the text conversions of the viewer.
#include <gtest/gtest.h>

#include <locale>

#include "ShellText.h"

using namespace kolta::shell;

TEST(ShellText, SplitString) {
    struct Case {
        const wchar_t* text;
        const wchar_t* separator;
        std::vector<std::wstring> pieces;
    } cases[] = {
        {L"a||b|", L"|", {L"a", L"", L"b"}},
        {L"a|b", L"|", {L"a", L"b"}},
        {L"|a", L"|", {L"", L"a"}},
        {L"", L"|", {}},
        {L"|", L"|", {L""}},
        {L"abc", L"|", {L"abc"}},
        {L"x;;y;;", L";;", {L"x", L"y"}},
        {L"abc", L"", {L"abc"}},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> out{L"kept"};
        SplitString(&out, c.text, c.separator);
        std::vector<std::wstring> expected{L"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(out, expected) << '"' << c.text << "\" at \"" << c.separator << '"';
    }
    SplitString(nullptr, L"a|b", L"|");
}

TEST(ShellText, DecimalToHexadecimalPath) {
    struct Case {
        const wchar_t* path;
        const char* hex;
    } cases[] = {
        {L"PATH|0|12|345", "c|159"},    {L"PATH|0", ""},           {L"", ""},
        {L"PATH|0|0|255", "0|ff"},      {L"12|345", "c|159"},  // no "PATH": every piece counts
        {L"PATH|0|-1", "ffffffff"},     {L"PATH|0|12x|+7", "c|7"}, {L"PATH|0|99999999999", "7fffffff"},
        {L"PATH|0|12||345", "c|0|159"},
    };
    for (const Case& c : cases) EXPECT_EQ(NodePathToHexPath(c.path), c.hex) << c.path;
}

TEST(ShellText, HexadecimalToDecimalPath) {
    struct Case {
        const wchar_t* hex;
        const wchar_t* path;
    } cases[] = {
        {L"c|159", L"PATH|0|12|345"},
        {L"0", L"PATH|0"},
        {L"", L"PATH|0"},
        {L"0|0", L"PATH|0|0|0"},
        {L"C|FF", L"PATH|0|12|255"},
        {L"c|159|", L"PATH|0|12|345"},
        {L"7fffffff", L"PATH|0|2147483647"},
    };
    for (const Case& c : cases) EXPECT_EQ(HexPathToNodePath(c.hex), c.path) << c.hex;
}

// A comma-decimal, dot-grouping locale, as Qt may leave behind.
struct GroupedNumbers : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};
struct GroupedWideNumbers : std::numpunct<wchar_t> {
    wchar_t do_decimal_point() const override { return L','; }
    wchar_t do_thousands_sep() const override { return L'.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(ShellText, PathNumbersDoNotDependOnTheLocale) {
    const std::locale grouped(std::locale(std::locale::classic(), new GroupedNumbers),
                              new GroupedWideNumbers);
    const std::locale previous = std::locale::global(grouped);
    const std::string hex = NodePathToHexPath(L"PATH|0|1234567|89");
    const std::wstring path = HexPathToNodePath(L"12d687|59");
    std::locale::global(previous);
    EXPECT_EQ(hex, "12d687|59");
    EXPECT_EQ(path, L"PATH|0|1234567|89");
}

TEST(ShellText, Conversions) {
    EXPECT_EQ(WideToMultiByte(nullptr), "");
    EXPECT_EQ(WideToMultiByte(L"零件"), "\xE9\x9B\xB6\xE4\xBB\xB6");
    EXPECT_EQ(WideToAnsi(L"零件"), "\xE9\x9B\xB6\xE4\xBB\xB6");
    EXPECT_EQ(AnsiToWide("\xE9\x9B\xB6\xE4\xBB\xB6"), L"零件");
    EXPECT_EQ(AnsiToWide("\xC1\xE3\xBC\xFE"), L"零件");  // GBK, as Windows wrote it
    std::string out = "kept";
    WideToUtf8(L"", out);
    EXPECT_EQ(out, "kept");
    std::wstring wide = L"kept";
    Utf8ToWide(wide, "");
    EXPECT_EQ(wide, L"kept");
}
