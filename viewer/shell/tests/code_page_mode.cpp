// The character-code mode and the byte classes of double-byte names.
#include <gtest/gtest.h>

#include <cstdlib>

#include "CodePageMode.h"
#include "KoltaConfigPaths.h"
#include "ShellText.h"

using namespace kolta::shell;

TEST(CodePageMode, ValuesAreComparedExactlyAndAnnounced) {
    struct Case {
        const char* value;
        int mode;
        const char* line;
    } cases[] = {
        {nullptr, kCodePageSjis, ""},
        {"SJIS", kCodePageSjis, "Language mode set to SJIS\n"},
        {"GBK", kCodePageGbk, "Language mode set to CHINESE(GLOBAL)\n"},
        {"gbk", kCodePageNotSet, "Language mode not set\n"},
        {"BIG5", kCodePageBig5, "Language mode set to CHINESE\n"},
        {"UHC", kCodePageKorean, "Language mode set to KOREAN\n"},
        {"", kCodePageNotSet, "Language mode not set\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        const int mode = CodePageModeOf(c.value);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line) << (c.value ? c.value : "(absent)");
        EXPECT_EQ(mode, c.mode) << (c.value ? c.value : "(absent)");
    }
}

TEST(CodePageMode, ByteClasses) {
    struct Case {
        unsigned char byte;
        int sjis, big5, gbk, notSet;
    } cases[] = {
        {0x00, -1, -1, -1, -1}, {0x41, 1, 1, 1, 1},    {0x7F, 1, 1, 1, 1},    {0x80, -1, -1, -1, -1},
        {0x81, 2, -1, 2, 2},    {0x9F, 2, -1, 2, 2},   {0xA0, -1, -1, 2, -1}, {0xA1, 1, 2, 2, 1},
        {0xA5, 1, 2, 2, 1},     {0xC6, 1, 2, 2, 1},    {0xC7, 1, -1, 2, 1},   {0xC9, 1, 2, 2, 1},
        {0xDF, 1, 2, 2, 1},     {0xE0, 2, 2, 2, 2},    {0xF9, 2, 2, 2, 2},    {0xFA, 2, -1, 2, 2},
        {0xFC, 2, -1, 2, 2},    {0xFD, -1, -1, 2, -1}, {0xFE, -1, -1, 2, -1}, {0xFF, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MbcsByteType(c.byte, kCodePageSjis), c.sjis) << std::hex << int(c.byte);
        EXPECT_EQ(MbcsByteType(c.byte, kCodePageBig5), c.big5) << std::hex << int(c.byte);
        EXPECT_EQ(MbcsByteType(c.byte, kCodePageGbk), c.gbk) << std::hex << int(c.byte);
        EXPECT_EQ(MbcsByteType(c.byte, kCodePageKorean), c.gbk) << std::hex << int(c.byte);
        EXPECT_EQ(MbcsByteType(c.byte, kCodePageNotSet), c.notSet) << std::hex << int(c.byte);
    }
}

TEST(CodePageMode, ModeIsFixedOnFirstUse) {
    const int first = GetCodePageMode();
    EXPECT_GE(first, kCodePageNotSet);
    EXPECT_LE(first, kCodePageGbk);
    EXPECT_EQ(GetCodePageMode(), first);
    EXPECT_EQ(GetMbcsByteType(0xA5), MbcsByteType(0xA5, first));
}

TEST(CodePageMode, NamesDecodeWithTheModesCodePage) {
    EXPECT_STREQ(CodePageName(kCodePageGbk), "CP936");
    EXPECT_STREQ(CodePageName(kCodePageBig5), "CP950");
    EXPECT_STREQ(CodePageName(kCodePageNotSet), "CP932");
}

TEST(CodePageMode, AnExplicitCodePageReadsWindowsTexts) {
    struct Case {
        const char* value;  // null: unset
        const char* codePage;
    } cases[] = {{"BIG5", "CP950"}, {"GBK", "CP936"}, {nullptr, "CP936"}, {"gbk", "CP936"}};
    for (const Case& c : cases) {
        kolta::config::SetLegacyCodePage(nullptr);
        if (c.value)
            setenv("PELVAR_CHAR_CODE", c.value, 1);
        else
            unsetenv("PELVAR_CHAR_CODE");
        ApplyLegacyCodePage();
        EXPECT_EQ(kolta::config::LegacyCodePage(), c.codePage) << (c.value ? c.value : "(unset)");
    }
    setenv("PELVAR_CHAR_CODE", "BIG5", 1);
    ApplyLegacyCodePage();
    EXPECT_EQ(AnsiToWide("\xB9\x73\xA5\xF3"), L"零件");
    unsetenv("PELVAR_CHAR_CODE");
    kolta::config::SetLegacyCodePage(nullptr);
    EXPECT_EQ(AnsiToWide("\xC1\xE3\xBC\xFE"), L"零件");
}
