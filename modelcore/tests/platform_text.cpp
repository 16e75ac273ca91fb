#include <gtest/gtest.h>

#include "Mox_Object.h"
#include "Mox_Platform.h"

TEST(PlatformText, EmptyRoundTrips) {
    EXPECT_EQ(Mox_Platform::WStringToString(L""), "");
    EXPECT_EQ(Mox_Platform::StringToWString(""), L"");
}

TEST(PlatformText, Utf8RoundTripsChineseAndAstral) {
    const std::wstring text = L"零件\U0001F600-abc";
    const std::string narrow = Mox_Platform::WStringToString(text);
    EXPECT_EQ(narrow, "\xE9\x9B\xB6\xE4\xBB\xB6\xF0\x9F\x98\x80-abc");
    EXPECT_EQ(Mox_Platform::StringToWString(narrow), text);
}

TEST(PlatformText, InvalidUtf8BecomesReplacement) {
    struct Case {
        std::string in;
        std::wstring out;
    } cases[] = {
        {"a\xFF"
         "b",
         L"a\uFFFDb"},
        {"\xE4\xBB", L"\uFFFD\uFFFD"},            // truncated sequence
        {"\xC0\xAF", L"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},  // surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(Mox_Platform::StringToWString(c.in), c.out) << c.in;
}

TEST(PlatformText, Utf16FieldStopsAtZeroAndAtFieldEnd) {
    unsigned char field[8] = {'A', 0, 'B', 0, 0, 0, 'C', 0};
    EXPECT_EQ(Mox_Platform::ReadUtf16Field(field, 4), L"AB");
    unsigned char full[4] = {'X', 0, 'Y', 0};  // no terminating zero
    EXPECT_EQ(Mox_Platform::ReadUtf16Field(full, 2), L"XY");
}

TEST(PlatformText, Utf16FieldWriteCutsOnCharacterBoundary) {
    unsigned char field[6];
    Mox_Platform::WriteUtf16Field(L"a\U0001F600", field, 3);  // pair would need units 1 and 2, zero unit 3
    EXPECT_EQ(Mox_Platform::ReadUtf16Field(field, 3), L"a");
    Mox_Platform::WriteUtf16Field(L"ab", field, 3);
    EXPECT_EQ(Mox_Platform::ReadUtf16Field(field, 3), L"ab");
    EXPECT_EQ(field[4], 0);
    EXPECT_EQ(Mox_Platform::Utf16Length(L"a\U0001F600"), 3u);
}

namespace {
struct TestEntity : Mox_Entity {};
}  // namespace

TEST(EntityRoot, FreshEntityHasNoIdAndNoPrototype) {
    TestEntity e;
    EXPECT_EQ(e.GetID(), 0u);
    EXPECT_EQ(e.GetProtoType(), nullptr);
    EXPECT_EQ(e.SetID(42), MOX_SUCCESS);
    EXPECT_EQ(e.GetID(), 42u);
}
