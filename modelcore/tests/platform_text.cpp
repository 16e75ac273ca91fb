#include <gtest/gtest.h>

#include <filesystem>
#include <locale>
#include <stdexcept>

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

// What XML readers hand to TinyXML: invalid bytes replaced as the decoder reads them, whole
// characters (a cut one at the end too) never reaching past the text.
TEST(PlatformText, ValidUtf8ReplacesWhatTheDecoderReplaces) {
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"<a>plain</a>", "<a>plain</a>"},
        {"\xE4\xB8\xAD\xF0\x9F\x98\x80", "\xE4\xB8\xAD\xF0\x9F\x98\x80"},  // kept whole
        {"<a>\xC3", "<a>" + replacement},
        {"<a>\xEE", "<a>" + replacement},
        {"<a b=\"\xEE", "<a b=\"" + replacement},
        {"<a>&\xEE", "<a>&" + replacement},
        {"<a>\xE9\x80", "<a>" + replacement + replacement},
        {"\xF0\x9F\x98", replacement + replacement + replacement},
        {"a\x80"
         "b",
         "a" + replacement + "b"},                                  // stray continuation
        {"\xC0\xAF", replacement + replacement},                    // overlong
        {"\xED\xA0\x80", replacement + replacement + replacement},  // surrogate
        {"\xF8\x88\x80\x80\x80",
         std::string() + replacement + replacement + replacement + replacement + replacement},
        {std::string("\xC3\0b", 3), replacement + std::string("\0b", 2)},  // cut by a zero byte
    };
    for (const auto& c : cases) {
        const std::string out = Mox_Platform::ValidUtf8(c.in.data(), c.in.size());
        EXPECT_EQ(out, c.out) << c.in;
        EXPECT_EQ(Mox_Platform::StringToWString(out), Mox_Platform::StringToWString(c.in)) << c.in;
    }
    EXPECT_EQ(Mox_Platform::ValidUtf8(nullptr, 0), "");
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

// Names sort by their UTF-16 units: beyond U+FFFF as surrogates, so before U+E000..U+FFFF and
// after a lone low surrogate.
TEST(PlatformText, Utf16OrderComparesUnits) {
    struct Case {
        std::wstring a, b;
        bool less;
    };
    const Case cases[] = {
        {L"a", L"b", true},
        {L"ab", L"a", false},
        {L"a", L"ab", true},
        {L"\U00010000", L"\uE000", true},
        {L"\uFFFF", L"\U0010FFFF", false},
        {L"\uD7FF", L"\U00010000", true},
        {std::wstring(1, wchar_t(0xDC00)), L"\U00010000", false},
        {std::wstring(1, wchar_t(0xD800)), L"\U00010000", true},
        {L"\U00010000", L"\U00010001", true},
        {L"same", L"same", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mox_Platform::Utf16Less(c.a, c.b), c.less) << Mox_Platform::WStringToString(c.a);
        if (c.less) {
            EXPECT_FALSE(Mox_Platform::Utf16Less(c.b, c.a));
        }
    }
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

// Cutting to a number of UTF-16 units keeps whole characters only.
TEST(PlatformText, CutUtf16KeepsWholeCharacters) {
    struct Case {
        const wchar_t* text;
        std::size_t maxUnits;
        std::u16string expected;
    };
    const Case cases[] = {
        {L"abc", 5, u"abc"},       {L"abc", 3, u"abc"},
        {L"abc", 2, u"ab"},        {L"abc", 0, u""},
        {L"a\U0001F600", 2, u"a"}, {L"a\U0001F600", 3, u"a\U0001F600"},
        {L"\U0001F600b", 1, u""},  {L"\U0001F600b", 2, u"\U0001F600"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mox_Platform::CutUtf16(c.text, c.maxUnits), c.expected) << c.maxUnits;
}

// Paths are the UTF-8 bytes of their wide text under any locale; bytes that are no UTF-8 come
// back as they were, so a name found on disk opens again.
TEST(PlatformText, PathsAreUtf8BytesWhateverTheLocale) {
    struct Case {
        std::wstring wide;
        std::string bytes;
    };
    const Case cases[] = {
        {L"", ""},
        {L"/tmp/模型/é.kaf", "/tmp/\xE6\xA8\xA1\xE5\x9E\x8B/\xC3\xA9.kaf"},
        {L"Kolta 模型/xé.kaf", "Kolta \xE6\xA8\xA1\xE5\x9E\x8B/x\xC3\xA9.kaf"},
        {L"a\U0001F600", "a\xF0\x9F\x98\x80"},
        // GBK bytes of "大" and a lone continuation byte, as a Windows-made archive leaves them.
        {L"a\xDCB4\xDCF3.kaf", "a\xB4\xF3.kaf"},
        {L"x\xDC80y", "x\x80y"},
    };
    const std::locale kept = std::locale();
    for (const char* name : {"C", "C.UTF-8"}) {
        try {
            std::locale::global(std::locale(name));
        } catch (const std::runtime_error&) {
            continue;  // a locale the machine does not have
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + c.bytes);
            EXPECT_EQ(Mox_Platform::WStringToPath(c.wide).native(), c.bytes);
            EXPECT_EQ(Mox_Platform::PathToWString(std::filesystem::path(c.bytes)), c.wide);
        }
    }
    std::locale::global(kept);
    // A lone surrogate outside the escaped bytes is no character: it becomes U+FFFD.
    EXPECT_EQ(Mox_Platform::WStringToPath(L"a\xD800").native(), "a\xEF\xBF\xBD");
    // Escaped bytes are no text: the text conversion shows them as U+FFFD.
    EXPECT_EQ(Mox_Platform::WStringToString(L"a\xDCB4"), "a\xEF\xBF\xBD");
}
